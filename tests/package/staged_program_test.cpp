// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The program as installed into the staging folder, started on a virtual X server of its own the
// way its menu entry starts it: by the name on the entry's Exec line, found in PATH, with only
// the stage's bin/ there. It must show its window, animate, and end with status 0 on the up key.
#include <string>
#include <vector>

#include "tests/window/running_program.h"

#include <X11/keysym.h>

namespace {

// The installed program, by the name that the menu entry runs.
const Program installed = { "installed", "quillmere", true, "(Compatibility Profile)" };

class InstalledProgram : public RunningProgram {
protected:
    const Program &programUnderTest() const override
    {
        return installed;
    }

    std::vector<std::string> programCommand() const override
    {
        return commandFor(installed, server.display,
                          { std::string("PATH=") + QUILLMERE_STAGED_BIN });
    }
};

TEST_F(InstalledProgram, StartsFromTheStageShowsItsWindowAndEndsOnTheUpKey)
{
    tapKeyOrFail(XK_Up);
    EXPECT_TRUE(endsWithStatusZero());
}

} // namespace
