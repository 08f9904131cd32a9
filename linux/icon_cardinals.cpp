// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// quillmere-icon-cardinals OUTPUT PICTURE...: writes the PNG pictures, in the order given, as
// the values of an X _NET_WM_ICON property, for a C array's initialiser: for each picture its
// width and height, then its pixels row by row from the top, each 0xAARRGGBB. A build tool: the
// program's window carries the icon without reading a file.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <png.h>

// Values written on one line of the output.
static const int valuesPerLine = 8;

// Reads a PNG as 0xAARRGGBB pixels, top row first; false with libpng's reason in *error.
static bool readArgb(const char *path, std::vector<unsigned long> *pixels, png_uint_32 *width,
                     png_uint_32 *height, std::string *error)
{
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        *error = image.message;
        return false;
    }
    image.format = PNG_FORMAT_ARGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        *error = image.message;
        png_image_free(&image);
        return false;
    }
    *width = image.width;
    *height = image.height;
    pixels->clear();
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        pixels->push_back((unsigned long)bytes[i] << 24 | (unsigned long)bytes[i + 1] << 16 |
                          (unsigned long)bytes[i + 2] << 8 | (unsigned long)bytes[i + 3]);
    return true;
}

// Writes one picture's entry: its size, then its pixels.
static void writeEntry(FILE *output, png_uint_32 width, png_uint_32 height,
                       const std::vector<unsigned long> &pixels)
{
    fprintf(output, "%lu, %lu,\n", (unsigned long)width, (unsigned long)height);
    for (size_t i = 0; i < pixels.size(); ++i)
        fprintf(output, "0x%08lx,%c", pixels[i],
                (i + 1) % valuesPerLine == 0 || i + 1 == pixels.size() ? '\n' : ' ');
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: quillmere-icon-cardinals OUTPUT PICTURE...\n");
        return 2;
    }
    const char *outputPath = argv[1];
    FILE *output = fopen(outputPath, "w");
    if (!output) {
        fprintf(stderr, "quillmere-icon-cardinals: cannot write %s: %s\n", outputPath,
                strerror(errno));
        return 1;
    }
    fprintf(output, "// Made by quillmere-icon-cardinals from the picture tool's icons.\n");
    bool written = true;
    for (int i = 2; i < argc && written; ++i) {
        std::vector<unsigned long> pixels;
        png_uint_32 width = 0;
        png_uint_32 height = 0;
        std::string error;
        written = readArgb(argv[i], &pixels, &width, &height, &error);
        if (written)
            writeEntry(output, width, height, pixels);
        else
            fprintf(stderr, "quillmere-icon-cardinals: %s: %s\n", argv[i], error.c_str());
    }
    if (fclose(output) != 0 && written) {
        fprintf(stderr, "quillmere-icon-cardinals: cannot write %s: %s\n", outputPath,
                strerror(errno));
        written = false;
    }
    // No half-written output is left for the next build to take as made.
    if (!written)
        remove(outputPath);
    return written ? 0 : 1;
}
