// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// quillmere-snapshot on bad input and failing writes: one line that names the bad value, a
// non-zero exit, and nothing left behind; its help and its version.
#include <signal.h>

#include <algorithm>
#include <fstream>

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include "gles.h"
#include "snapshot_fixture.h"
#include "tests/case_name.h"

namespace {

// Exit statuses of the tool: drawing or writing failed; bad input.
const int failedStatus = 1;
const int badInputStatus = 2;

// Checks that errors is one line from the tool that quotes value and gives reason.
void expectOneLineNaming(const std::string &errors, const std::string &value, const std::string &reason)
{
    EXPECT_EQ(errors.rfind("quillmere-snapshot: ", 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(errors.back(), '\n') << errors;
    EXPECT_NE(errors.find("\"" + value + "\""), std::string::npos) << errors;
    EXPECT_NE(errors.find(reason), std::string::npos) << errors;
}

struct BadInputCase {
    const char *name;
    std::vector<std::string> arguments;
    const char *value;   // the bad value, which the message must quote
    const char *reason;  // what the message must say of it
};

class SnapshotBadInput : public Snapshot, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(SnapshotBadInput, SaysWhatIsWrongAndWritesNothing)
{
    const BadInputCase &c = GetParam();
    const ToolRun result = run(c.arguments);

    EXPECT_EQ(result.status, badInputStatus);
    expectOneLineNaming(result.errors, c.value, c.reason);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(listing(work), std::vector<std::string>{});
}

// Values that a lenient parser (strtol, atoi, a 32-bit product) would take: a leading space or
// sign, trailing text, and numbers that wrap round to a valid one (2^32 + 240, 2^32).
INSTANTIATE_TEST_SUITE_P(
    Arguments, SnapshotBadInput,
    ::testing::Values(
        BadInputCase{ "sizeZero", { "--size", "0x320" }, "0x320", "at least 1" },
        BadInputCase{ "sizeZeroHeight", { "--size", "240x0" }, "240x0", "at least 1" },
        BadInputCase{ "sizeNegative", { "--size=-240x320" }, "-240x320", "not a whole number" },
        BadInputCase{ "sizeSign", { "-s", "+240x320" }, "+240x320", "not a whole number" },
        BadInputCase{ "sizeLeadingSpace", { "-s", " 240x320" }, " 240x320", "not a whole number" },
        BadInputCase{ "sizeOneNumber", { "-s", "240" }, "240", "expected WxH" },
        BadInputCase{ "sizeNoHeight", { "-s", "240x" }, "240x", "not a whole number" },
        BadInputCase{ "sizeThreeParts", { "-s", "240x320x8" }, "240x320x8", "not a whole number" },
        BadInputCase{ "sizeFraction", { "-s", "240.5x320" }, "240.5x320", "not a whole number" },
        BadInputCase{ "sizeWrapsRound", { "-s", "4294967536x320" }, "4294967536x320", "too large" },
        BadInputCase{ "framesNegative", { "--frames", "-1" }, "-1", "negative" },
        BadInputCase{ "framesWord", { "-f", "first" }, "first", "not a whole number" },
        BadInputCase{ "framesFraction", { "-f", "1.5" }, "1.5", "not a whole number" },
        BadInputCase{ "framesEmpty", { "--frames=" }, "", "not a whole number" },
        BadInputCase{ "framesEmptyItem", { "-f", "1,,2" }, "1,,2", "not a whole number" },
        BadInputCase{ "framesTrailingComma", { "-f", "0,51," }, "0,51,", "not a whole number" },
        BadInputCase{ "framesOpenRange", { "-f", "5-" }, "5-", "not a whole number" },
        BadInputCase{ "framesBackwards", { "-f", "0,103-51" }, "103-51", "runs backwards" },
        BadInputCase{ "framesPastIntMax", { "-f", "2147483648" }, "2147483648", "too large" },
        BadInputCase{ "framesWrapRound", { "-f", "0-4294967296" }, "4294967296", "too large" },
        BadInputCase{ "unknownOption", { "--colour", "red" }, "--colour", "unknown option" },
        BadInputCase{ "unknownShortOption", { "-x" }, "-x", "unknown option" },
        BadInputCase{ "missingValue", { "--frames", "0", "--output" }, "--output", "needs a value" },
        BadInputCase{ "valueForAFlag", { "--animate=yes" }, "--animate=yes", "takes no value" },
        BadInputCase{ "valueForQuiet", { "--quiet=1" }, "--quiet=1", "takes no value" },
        BadInputCase{ "valueForVersion", { "--version=2" }, "--version=2", "takes no value" },
        BadInputCase{ "passesZero", { "--passes", "0" }, "0", "expected 1 to 4" },
        BadInputCase{ "passesFive", { "-p", "5" }, "5", "expected 1 to 4" },
        BadInputCase{ "passesWord", { "--passes=two" }, "two", "not a whole number" },
        BadInputCase{ "passesMissing", { "--passes" }, "--passes", "needs a value" },
        BadInputCase{ "maskAnimated", { "-a", "-p", "1" }, "1", "with --animate" },
        BadInputCase{ "strayArgument", { "picture.png" }, "picture.png", "unexpected argument" },
        BadInputCase{ "emptyOutput", { "--output=" }, "", "empty" }),
    CaseName());

// The largest pbuffer side that EGL reports for the current context's configuration.
void pbufferLimits(EGLint *width, EGLint *height)
{
    const EGLDisplay display = eglGetCurrentDisplay();
    EGLint id = 0, found = 0;
    eglQueryContext(display, eglGetCurrentContext(), EGL_CONFIG_ID, &id);
    const EGLint wanted[] = { EGL_CONFIG_ID, id, EGL_NONE };
    EGLConfig config = nullptr;
    ASSERT_TRUE(eglChooseConfig(display, wanted, &config, 1, &found) && found == 1);
    ASSERT_TRUE(eglGetConfigAttrib(display, config, EGL_MAX_PBUFFER_WIDTH, width));
    ASSERT_TRUE(eglGetConfigAttrib(display, config, EGL_MAX_PBUFFER_HEIGHT, height));
}

TEST_F(Snapshot, RefusesSizesBeyondTheViewportAndPbufferLimits)
{
    GLint viewport[2] = { 0, 0 };
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    EGLint pbufferWidth = 0, pbufferHeight = 0;
    pbufferLimits(&pbufferWidth, &pbufferHeight);
    ASSERT_GT(pbufferWidth, 0);
    ASSERT_GT(pbufferHeight, 0);
    // Mesa's pbuffers are smaller than its viewports: the first two sizes pass the viewport
    // limit and only the pbuffer limit refuses them. The largest number the size takes is
    // refused by the GL's limit too, not as too large to read.
    const std::vector<std::string> sizes = {
        std::to_string(pbufferWidth + 1) + "x1",
        "1x" + std::to_string(pbufferHeight + 1),
        std::to_string(viewport[0] + 1) + "x" + std::to_string(viewport[1] + 1),
        "2147483647x1",
        "1x2147483647",
    };
    for (const std::string &size : sizes) {
        SCOPED_TRACE(size);
        const ToolRun result = run({ "--size", size });
        EXPECT_EQ(result.status, badInputStatus);
        expectOneLineNaming(result.errors, size, "larger than this GL can draw");
        EXPECT_EQ(listing(work), std::vector<std::string>{});
    }
}

struct UnwritableCase {
    const char *name;
    std::vector<std::string> arguments;
    const char *path;    // the output path, which the message must quote
    const char *reason;  // the system's reason
    std::vector<std::string> before;  // files ('/' ending: folders) made before the run
};

class SnapshotUnwritable : public Snapshot, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(SnapshotUnwritable, FailsNamingThePathAndLeavesTheFolderAsItWas)
{
    const UnwritableCase &c = GetParam();
    for (const std::string &path : c.before)
        if (path.back() == '/')
            std::filesystem::create_directory(work + "/" + path);
        else
            std::ofstream(work + "/" + path) << "not a folder";
    const std::vector<std::string> before = listing(work);

    const ToolRun result = run(c.arguments);

    EXPECT_EQ(result.status, failedStatus);
    expectOneLineNaming(result.errors, c.path, c.reason);
    EXPECT_EQ(listing(work), before);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SnapshotUnwritable,
    ::testing::Values(
        UnwritableCase{ "missingFolder", { "-o", "missing/shot.png" }, "missing/shot.png", "No such file or directory", {} },
        UnwritableCase{ "folderIsAFile", { "-o", "plain/shot.png" }, "plain/shot.png", "Not a directory", { "plain" } },
        UnwritableCase{ "pathIsAFolder", { "-o", "taken" }, "taken", "Is a directory", { "taken/" } },
        UnwritableCase{ "animationPathIsAFolder", { "-a", "-s", "8x8", "-o", "taken" }, "taken", "Is a directory", { "taken/" } },
        // The largest frame number is taken: the run gets as far as the destination.
        UnwritableCase{ "largestFrame", { "-f", "2147483647", "-o", "missing/shot.png" }, "missing/shot.png",
                        "No such file or directory", {} },
        UnwritableCase{ "severalIntoMissingFolder", { "-f", "0-2", "-o", "missing/shot.png" }, "missing/shot-0.png",
                        "No such file or directory", {} },
        // The last frame the list takes, as one and as a range's end: the destination is checked,
        // and refused, before the first of 2^31 steps.
        UnwritableCase{ "lastFrameIntoMissingFolder", { "-f", "2147483647", "-o", "missing/shot.png" },
                        "missing/shot.png", "No such file or directory", {} },
        UnwritableCase{ "rangeToTheLastFrameIntoMissingFolder", { "-f", "2147483646-2147483647", "-o", "missing/shot.png" },
                        "missing/shot-2147483646.png", "No such file or directory", {} }),
    CaseName());

struct WriteFailureCase {
    const char *name;
    std::vector<std::string> arguments;
    const char *path;      // the output path, which holds an older file before the run
    long fileSizeLimit;    // bytes a file may hold before writes fail
};

class SnapshotWriteFailure : public Snapshot, public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(SnapshotWriteFailure, KeepsTheOlderFileAndRemovesTheTemporary)
{
    const WriteFailureCase &c = GetParam();
    const std::string older = "the picture from before";
    std::ofstream(work + "/" + c.path) << older;

    const ToolRun result = run(c.arguments, c.fileSizeLimit);

    EXPECT_EQ(result.status, failedStatus);
    expectOneLineNaming(result.errors, c.path, "File too large");
    EXPECT_EQ(listing(work), std::vector<std::string>{ c.path });
    EXPECT_EQ(readWhole(work + "/" + c.path), older);
}

// A small PNG fails only when it is flushed at the end; a large one, and the animation, fail in
// the middle of libpng's and giflib's writing.
INSTANTIATE_TEST_SUITE_P(
    Limits, SnapshotWriteFailure,
    ::testing::Values(WriteFailureCase{ "smallStill", { "-o", "shot.png" }, "shot.png", 1000 },
                      WriteFailureCase{ "largeStill", { "-s", "800x800", "-o", "shot.png" }, "shot.png", 8192 },
                      WriteFailureCase{ "animation", { "-a", "-s", "120x160", "-o", "bounce.gif" }, "bounce.gif", 20000 },
                      WriteFailureCase{ "severalStills", { "-f", "0-2", "-o", "shot.png" }, "shot-0.png", 1000 }),
    CaseName());

struct StopCase {
    const char *name;
    std::vector<std::string> arguments;
};

class SnapshotStopped : public Snapshot, public ::testing::WithParamInterface<StopCase> {};

TEST_P(SnapshotStopped, RemovesEveryTemporaryAndEndsByTheSignal)
{
    ChildProcess started = startTool(GetParam().arguments, work);
    ASSERT_TRUE(startsWriting(work, 0));
    kill(started.pid, SIGTERM);

    const ToolRun result = finishTool(&started);

    EXPECT_EQ(result.signal, SIGTERM);
    EXPECT_EQ(listing(work), std::vector<std::string>{});
}

// Far more frames than can be drawn before the signal comes, and few enough that the room they
// may need (a block each for the stills, 391 MiB) is there, or the tool would refuse to start.
INSTANTIATE_TEST_SUITE_P(
    Runs, SnapshotStopped,
    ::testing::Values(StopCase{ "stills", { "-s", "8x8", "-f", "0-100000" } },
                      StopCase{ "animation", { "-a", "-s", "8x8", "-f", "0-100000" } }),
    CaseName());

TEST_F(Snapshot, HelpNamesEveryOptionAndWritesNothing)
{
    for (const char *help : { "--help", "-h" }) {
        SCOPED_TRACE(help);
        const ToolRun result = run({ help });
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, "");
        for (const char *option : { "-s, --size WxH", "-f, --frames LIST", "-a, --animate", "-o, --output PATH",
                                    "-p, --passes N", "-q, --quiet", "-h, --help",
                                    "-V, --version" })
            EXPECT_NE(result.output.find(option), std::string::npos) << option;
        // The numbers it states, retyped: the bounce's period and its frames, the largest frame
        // number and the device's screen.
        for (const char *number : { "repeats every 104 steps", "0-103, one whole bounce", "from 0 to 2147483647 ",
                                    "(default 240x320,", "powers of 1024, as df -h counts them: KiB, MiB, GiB" })
            EXPECT_NE(result.output.find(number), std::string::npos) << number;
        EXPECT_EQ(listing(work), std::vector<std::string>{});
    }
}

TEST_F(Snapshot, VersionIsTheProjectsAndWritesNothing)
{
    for (const char *version : { "--version", "-V" }) {
        SCOPED_TRACE(version);
        const ToolRun result = run({ version });
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(result.output, "quillmere-snapshot (Quillmere) " QUILLMERE_VERSION "\n");
        EXPECT_EQ(listing(work), std::vector<std::string>{});
    }
}

}  // namespace
