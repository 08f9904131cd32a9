// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The window's GL context and frames, found out from outside the program, which asks GL nothing
// itself: a reporter preloaded into it (context_report.cpp) notes the context's version and
// stencil bits at the first swap, and reads the frames just before they are shown. Each build
// gets the context it is made for with a stencil buffer; the stencil buffer keeps the mirror
// image off the background below the floor; and, drawn by the same rasteriser, the two builds'
// frames are the same pixel for pixel.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// The fixtures first: they include GoogleTest before Xlib, whose macros None and Bool would
// break names of GoogleTest's own.
#include "running_program.h"
#include "x_session.h"

#include <X11/keysym.h>

#include "floor_samples.h"
#include "programs.h"
#include "tests/case_name.h"
#include "tests/support/child_process.h"
#include "tests/support/wait_until.h"
#include "view_oracle.h"
#include "x_window.h"

namespace {

// How long the program may take to show its first frames, seconds.
const double reportTimeout = 60.0;

// Frames read from each build for the comparison: one whole bounce of 104 and a few more, so
// the cube is seen at the top and the bottom of it.
const int framesCompared = 110;

// Pictures of the running window looked at below the floor: each a new picture, so that
// together they come from several bounces.
const int mirrorCaptures = 120;

// How long one new picture may take, seconds.
const double captureTimeout = 10.0;

// The highest and the lowest height of the cube's centre, world units.
const double topHeight = 2.019999;
const double bottomHeight = 0.98;

// The radius of the ball that the cube always fills, half its edge, and of the ball that always
// holds it, half its diagonal (with a little to spare), world units.
const double cubeInnerRadius = 0.5;
const double cubeOuterRadius = 0.87;

// Heights at which the real cube's reach is checked, between the lowest and the highest.
const int heightsChecked = 105;

// The bytes of one pixel of a frame as read: red, green, blue, alpha.
const int bytesPerPixel = 4;

// A fixture that starts the programs with the reporter preloaded, and gives it a directory of
// its own for its files.
class ReportedRun : public XSession {
protected:
    void SetUp() override
    {
        XSession::SetUp();
        if (HasFatalFailure())
            return;
        char pattern[] = "/tmp/quillmere-report-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr) << "cannot make a directory: " << strerror(errno);
        directory = pattern;
    }

    void TearDown() override
    {
        for (ChildProcess &child : children)
            stopChild(&child);
        for (const std::string &file : files) {
            unlink(file.c_str());
            unlink((file + ".partial").c_str());
        }
        if (!directory.empty())
            rmdir(directory.c_str());
        XSession::TearDown();
    }

    // A file in the fixture's directory, removed after the test.
    std::string fileNamed(const std::string &name)
    {
        files.push_back(directory + "/" + name);
        return files.back();
    }

    // Starts the program with the reporter preloaded, the settings given for it, and arguments
    // for freeglut; the child is the last of children.
    ::testing::AssertionResult startReported(const Program &program,
                                             const std::vector<std::string> &settings,
                                             const std::vector<std::string> &arguments)
    {
        std::vector<std::string> preloaded = { "LD_PRELOAD=" QUILLMERE_CONTEXT_REPORTER };
#ifdef QUILLMERE_PRELOAD_SETTING
        preloaded.push_back(QUILLMERE_PRELOAD_SETTING);
#endif
        preloaded.insert(preloaded.end(), settings.begin(), settings.end());
        std::vector<std::string> argv = commandFor(program, server.display, preloaded);
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        children.emplace_back();
        std::string error;
        if (!startChild(argv, {}, &children.back(), &error))
            return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess();
    }

    // Waits for the file that the last child writes, and reads it.
    ::testing::AssertionResult readWhenWritten(const std::string &path, std::string *content)
    {
        ChildProcess &child = children.back();
        const bool written = waitUntil(reportTimeout, [&] {
            return hasEnded(&child) || access(path.c_str(), F_OK) == 0;
        });
        if (access(path.c_str(), F_OK) != 0)
            return ::testing::AssertionFailure()
                   << (written ? "the program " + describeEnd(child) : "nothing") << " within "
                   << reportTimeout << " s instead of writing " << path << ":\n"
                   << childOutput(child);
        std::ifstream file(path, std::ios::binary);
        content->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return ::testing::AssertionSuccess();
    }

    std::string directory;
    std::vector<std::string> files;
    std::vector<ChildProcess> children;
};

// The OpenGL ES program linked with the desktop build of the library is the same program: the
// library makes the same calls either way, and freeglut's ES build and OpenGL ES, first on the
// link line, answer them all, so the toolchain's --as-needed leaves desktop GL's libraries out.
class ContextTest : public ReportedRun, public ::testing::WithParamInterface<Program> {};

TEST_P(ContextTest, IsTheBuildsKindWithAStencilBuffer)
{
    const Program &program = GetParam();
    const std::string report = fileNamed("context");
    ASSERT_TRUE(startReported(program, { "QUILLMERE_CONTEXT_REPORT=" + report }, {}));
    std::string content;
    ASSERT_TRUE(readWhenWritten(report, &content));

    std::istringstream lines(content);
    std::string version;
    int stencilBits = -1;
    ASSERT_TRUE(std::getline(lines, version) && lines >> stencilBits)
        << "the report is not a version and a number of bits: " << content;
    EXPECT_NE(version.find(program.contextVersion), std::string::npos)
        << "GL_VERSION is \"" << version << "\", without \"" << program.contextVersion << "\"";
    EXPECT_GE(stencilBits, 1) << "GL_STENCIL_BITS of the window's context";
}

INSTANTIATE_TEST_SUITE_P(Programs, ContextTest, ::testing::ValuesIn(programs()), CaseName());

// The pixels below the floor's near edge, where nothing but the background may show: the floor
// is the lowest thing on the screen but for the mirror image, which the stencil mask confines to
// it, and the real cube stays far above.
class MirrorTest : public RunningProgramWith<Program> {};

TEST_P(MirrorTest, StaysOffTheBackgroundBelowTheFloorsNearEdge)
{
    const Geometry place = geometryOf(display, window);
    // The near edge runs level across the screen; the band starts `margin` pixels below it.
    const double bandTop = projectToWindow(nearLeft, place.width, place.height).y + margin;
    std::vector<WindowPoint> band;
    int reachedByMirror = 0;
    for (int y = (int)ceil(bandTop); y < place.height; ++y)
        for (int x = 0; x < place.width; ++x) {
            const WindowPoint at = { x + 0.5, y + 0.5 };
            for (int step = 0; step < heightsChecked; ++step) {
                const double height =
                    bottomHeight + (topHeight - bottomHeight) * step / (heightsChecked - 1);
                ASSERT_GT(distanceFromSightLine(at, { 0.0, height, 0.0 }, place.width,
                                                place.height),
                          cubeOuterRadius)
                    << "the real cube can reach pixel (" << x << ", " << y << ")";
            }
            if (distanceFromSightLine(at, { 0.0, -topHeight, 0.0 }, place.width, place.height) <
                cubeInnerRadius)
                ++reachedByMirror;
            band.push_back(at);
        }
    // Without the mask the mirror image would cover these at the top of the bounce, whatever
    // its turn; so a frame drawn there without a stencil buffer shows it.
    ASSERT_GT(reachedByMirror, 0) << "at " << place.width << " x " << place.height
                                  << " the mirror image cannot reach below the near edge";

    int wrongCaptures = 0;
    std::string firstWrong;
    Picture last;
    ASSERT_TRUE(readPicture(display, window, &last));
    for (int capture = 0; capture < mirrorCaptures; ++capture) {
        Picture picture;
        ASSERT_TRUE(waitUntil(captureTimeout, [&] {
            return hasEnded(&program) ||
                   (readPicture(display, window, &picture) && picture.rgb != last.rgb);
        })) << "no new picture within "
            << captureTimeout << " s";
        ASSERT_TRUE(stillRuns());
        for (const WindowPoint &at : band) {
            uint32_t rgb = 0;
            if (!pixelAt(picture, (int)at.x, (int)at.y, &rgb) || hasLevel(rgb, 0))
                continue;
            ++wrongCaptures;
            if (firstWrong.empty()) {
                char line[120];
                snprintf(line, sizeof line, "capture %d: pixel (%d, %d) is %06x", capture,
                         (int)at.x, (int)at.y, (unsigned)rgb);
                firstWrong = line;
            }
            break;
        }
        last = std::move(picture);
    }
    EXPECT_EQ(wrongCaptures, 0) << "of " << mirrorCaptures
                                << " pictures, these show more than black below the floor's "
                                   "near edge; the first: "
                                << firstWrong;
    tapKeyOrFail(XK_Up);
    EXPECT_TRUE(endsWithStatusZero());
}

INSTANTIATE_TEST_SUITE_P(Programs, MirrorTest, ::testing::ValuesIn(programs()), CaseName());

#ifdef QUILLMERE_GLES_PROGRAM

// Frames read from one run: their size and their RGBA bytes, bottom row first.
struct FrameDump {
    int width = 0;
    int height = 0;
    int frames = 0;
    std::string pixels;
};

// Splits the reporter's dump into its header and its frames; false if it is not one.
bool parseDump(const std::string &content, FrameDump *dump)
{
    const size_t lineEnd = content.find('\n');
    if (lineEnd == std::string::npos ||
        sscanf(content.substr(0, lineEnd).c_str(), "%d %d %d", &dump->width, &dump->height,
               &dump->frames) != 3)
        return false;
    dump->pixels = content.substr(lineEnd + 1);
    return dump->pixels.size() ==
           (size_t)dump->width * (size_t)dump->height * bytesPerPixel * (size_t)dump->frames;
}

// A window size asked for on the command line, or none: freeglut's own.
struct FrameSize {
    const char *name;
    const char *geometry;
};

class SameFramesTest : public ReportedRun, public ::testing::WithParamInterface<FrameSize> {};

TEST_P(SameFramesTest, BothBuildsDrawTheSameFramesPixelForPixel)
{
    const FrameSize &size = GetParam();
    const std::vector<std::string> arguments =
        size.geometry ? std::vector<std::string>{ "-geometry", size.geometry }
                      : std::vector<std::string>{};
    std::vector<FrameDump> dumps;
    for (const Program &program : programs()) {
        const std::string path = fileNamed(std::string("frames-") + program.name);
        ASSERT_TRUE(startReported(program,
                                  { "QUILLMERE_FRAME_DUMP=" + path,
                                    "QUILLMERE_FRAME_COUNT=" + std::to_string(framesCompared) },
                                  arguments));
        std::string content;
        ASSERT_TRUE(readWhenWritten(path, &content));
        stopChild(&children.back());
        dumps.emplace_back();
        ASSERT_TRUE(parseDump(content, &dumps.back())) << program.name << ": not a frame dump";
        ASSERT_EQ(dumps.back().frames, framesCompared)
            << program.name << ": the window changed size while its frames were read";
    }

    const FrameDump &desktop = dumps.front();
    const size_t frameBytes = (size_t)desktop.width * (size_t)desktop.height * bytesPerPixel;
    // The frames follow the animation, so equal dumps compare moving pictures.
    for (int frame = 1; frame < framesCompared; ++frame)
        ASSERT_NE(desktop.pixels.compare(frame * frameBytes, frameBytes, desktop.pixels,
                                         (frame - 1) * frameBytes, frameBytes),
                  0)
            << "frame " << frame << " is the same as the frame before it";
    for (size_t other = 1; other < dumps.size(); ++other) {
        const FrameDump &dump = dumps[other];
        ASSERT_EQ(dump.width, desktop.width);
        ASSERT_EQ(dump.height, desktop.height);
        for (int frame = 0; frame < framesCompared; ++frame) {
            const auto first = desktop.pixels.begin() + (long)(frame * frameBytes);
            const auto last = first + (long)frameBytes;
            const auto differs =
                std::mismatch(first, last, dump.pixels.begin() + (first - desktop.pixels.begin()));
            if (differs.first == last)
                continue;
            const size_t pixel = (size_t)(differs.first - first) / bytesPerPixel;
            FAIL() << programs()[other].name << ": frame " << frame << " differs first at pixel ("
                   << pixel % (size_t)desktop.width << ", "
                   << (size_t)desktop.height - 1 - pixel / (size_t)desktop.width
                   << ") counted from the top left";
        }
    }
}

// freeglut's own size, the device's portrait screen, and a strip far from square.
INSTANTIATE_TEST_SUITE_P(Sizes, SameFramesTest,
                         ::testing::Values(FrameSize{ "asOpened", nullptr },
                                           FrameSize{ "device", "240x320" },
                                           FrameSize{ "veryThin", "640x80" }),
                         CaseName());

#endif

} // namespace
