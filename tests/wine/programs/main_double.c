/* SPDX-FileCopyrightText: 2026 The Quillmere developers
 * SPDX-License-Identifier: Zlib */

/* Stands in for the program's main: writes what it was given to the file named by the
 * environment variable QUILLMERE_MAIN_REPORT, as the line "argc N" and then a line
 * "argvI HEX" for each entry, HEX its bytes in lower-case hexadecimal, and returns mainStatus. */
#include <stdio.h>
#include <stdlib.h>

/* What main returns, so that a test sees its result come back as the exit status; neither 0
 * (a hand-off) nor 1 (a failed start). */
static const int mainStatus = 7;

/* Status when the report cannot be written. */
static const int reportFailed = 99;

int main(int argc, char **argv)
{
    const wchar_t *name = _wgetenv(L"QUILLMERE_MAIN_REPORT");
    FILE *report = name != NULL ? _wfopen(name, L"wb") : NULL;
    if (report == NULL) {
        return reportFailed;
    }
    fprintf(report, "argc %d\n", argc);
    for (int i = 0; i < argc; ++i) {
        fprintf(report, "argv%d ", i);
        for (const unsigned char *byte = (const unsigned char *)argv[i]; *byte != 0; ++byte) {
            fprintf(report, "%02x", *byte);
        }
        fprintf(report, "\n");
    }
    return fclose(report) == 0 ? mainStatus : reportFailed;
}
