// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// quillmere-snapshot on a small file system: a run that cannot fit, in bytes or in files, is
// refused at once with nothing written, whether not even a block a file fits or the estimate from
// the first frame does not; a run that fits by that estimate, though not at worst, is written;
// what is not a file in a folder (a device, standard output) is not measured; a link's file is
// measured where it lies; a disk that another process fills during a run leaves no new file and
// the old ones kept.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "snapshot_fixture.h"
#include "tests/case_name.h"

namespace {

// Exit status of the tool when drawing or writing failed, or would.
const int failedStatus = 1;

// How long a refusal may take, seconds: the tool's start, one look at the folder and one at its
// file system, on a loaded machine; the drawing it saves would take days.
const double refusalLimit = 1.0;

struct RoomCase {
    const char *name;
    const char *room;                    // the mount options of the tmpfs the tool writes into
    std::vector<std::string> arguments;
    std::vector<std::string> says;       // in the one line of a refusal; none for a run that works
    size_t entriesAfter;                 // in the tmpfs after a run that works
    bool nullDevice = false;             // a node of /dev/null named "null" in the tmpfs first
    const char *linkBeside = "";         // a link of this name beside the tmpfs's folder, to
                                         // "small/shot.gif" in it; or ""
};

// The picture that was there before the run.
const char older[] = "the picture from before";

// Runs the tool in a tmpfs of its own, "small" in the test's folder, mounted for the test.
class SmallDisk : public Snapshot {
protected:
    void TearDown() override
    {
        if (mounted)
            umount2(small.c_str(), MNT_DETACH);
        Snapshot::TearDown();
    }

    // Mounts the tmpfs with these options; skips the test where mounting is not allowed.
    void mountRoom(const char *options)
    {
        small = root + "/small";
        ASSERT_TRUE(std::filesystem::create_directory(small));
        if (mount("tmpfs", small.c_str(), "tmpfs", 0, options) != 0) {
            ASSERT_TRUE(errno == EPERM || errno == EACCES) << strerror(errno);
            GTEST_SKIP() << "mounts a tmpfs, which needs root (CAP_SYS_ADMIN): " << strerror(errno);
        }
        mounted = true;
    }

    std::string small;
    bool mounted = false;
};

class SnapshotRoom : public SmallDisk, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(SnapshotRoom, RefusesAtOnceWhatCannotFitAndWritesWhatCan)
{
    const RoomCase &c = GetParam();
    mountRoom(c.room);
    if (IsSkipped() || HasFatalFailure())
        return;
    if (c.nullDevice) {
        ASSERT_EQ(mknod((small + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << strerror(errno);
    }
    if (*c.linkBeside)
        std::filesystem::create_symlink("small/shot.gif", root + "/" + c.linkBeside);
    const std::vector<Entry> before = entries(small);

    const auto start = std::chrono::steady_clock::now();
    const ToolRun result = runTool(c.arguments, small);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    if (c.says.empty()) {
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(listing(small).size(), c.entriesAfter);
        return;
    }
    EXPECT_EQ(result.status, failedStatus) << result.errors;
    EXPECT_EQ(result.errors.rfind("quillmere-snapshot: not enough room in \"", 0), 0u) << result.errors;
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    for (const std::string &words : c.says)
        EXPECT_NE(result.errors.find(words), std::string::npos) << words << " in: " << result.errors;
    EXPECT_EQ(entries(small), before);
    EXPECT_LT(took.count(), refusalLimit) << "seconds to refuse";
}

// 1 MiB of tmpfs is 256 blocks of 4096 bytes. A PNG of 8x8 takes one block, at worst too; one of
// 240x320 up to 228 KiB, but the scene's take 3.4 to 5.9 KiB, two blocks, and twice the first
// frame's (3.5 KiB) too. A GIF of 200 frames of 64x64 takes up to 1.2 MiB, the scene's 109 KiB,
// 220 KiB by the estimate; one of 240x320, 2 MiB by the estimate. With nr_inodes=11 the tmpfs
// holds 10 files beside its own folder; with nr_inodes=0 it counts none.
INSTANTIATE_TEST_SUITE_P(
    Runs, SnapshotRoom,
    ::testing::Values(
        RoomCase{ "everyFrame", "size=1m", { "--frames", "0-2147483647" },
                  { "in \".\": needs at least 8.13 TiB for 2,147,483,648 files, 1.00 MiB free" }, 0 },
        RoomCase{ "everyFrameAnimated", "size=1m", { "-a", "--frames", "0-2147483647" },
                  { "in \".\": needs about ", " for 1 file (twice the first frame's bytes a frame; up to ",
                    " at worst), 1.00 MiB free" }, 0 },
        // One block more than the room, which not even the smallest pictures could fit in.
        RoomCase{ "oneBlockOverTheRoom", "size=1m", { "-s", "8x8", "-f", "0-256" },
                  { "needs at least 1.02 MiB for 257 files, 1.00 MiB free" }, 0 },
        RoomCase{ "nearlyAllTheRoom", "size=1m", { "-s", "8x8", "-f", "0-239" }, {}, 240 },
        RoomCase{ "theDeviceScreen", "size=1m", { "-f", "0,51,103" }, {}, 3 },
        RoomCase{ "hundredFramesByTheEstimate", "size=1m", { "-f", "0-99" }, {}, 100 },
        RoomCase{ "twoHundredFramesOverTheEstimate", "size=1m", { "-f", "0-199" },
                  { "in \".\": needs about 1.58 MiB for 200 files (twice the first frame's bytes a frame; up to "
                    "44.6 MiB at worst), 1.00 MiB free" }, 0 },
        RoomCase{ "thousandFramesOverOneBlockEach", "size=1m", { "-f", "0-999" },
                  { "in \".\": needs at least 3.97 MiB for 1,000 files, 1.00 MiB free" }, 0 },
        RoomCase{ "oneFileOverTheFiles", "size=1m,nr_inodes=11", { "-s", "8x8", "-f", "0-10" },
                  { "needs 11 files, room for 10 more" }, 0 },
        RoomCase{ "allTheFiles", "size=1m,nr_inodes=11", { "-s", "8x8", "-f", "0-9" }, {}, 10 },
        RoomCase{ "noLimitOnFiles", "size=1m,nr_inodes=0", { "-s", "8x8", "-f", "0-9" }, {}, 10 },
        RoomCase{ "animationByTheEstimate", "size=1m", { "-a", "-s", "64x64", "-f", "0-199" }, {}, 1 },
        RoomCase{ "bounceAt640x480", "size=64m", { "-a", "-s", "640x480", "-f", "0-103" }, {}, 1 },
        RoomCase{ "animationToADevice", "size=1m", { "-a", "-s", "240x320", "-f", "0-199", "-o", "null" }, {}, 1, true },
        RoomCase{ "animationToStandardOutput", "size=1m", { "-a", "-s", "240x320", "-f", "0-199", "-o", "-" }, {}, 0 },
        // The link lies beside the tmpfs, on the test's own disk; the file it names lies in it.
        RoomCase{ "animationThroughALink", "size=1m", { "-a", "-s", "240x320", "-f", "0-199", "-o", "../into-small.gif" },
                  { "in \"../small/\": needs about ", " for 1 file (", "), 1.00 MiB free" }, 0, false, "into-small.gif" }),
    CaseName());

// The tool is held still once it has begun writing while the test fills the disk, so that the
// rest of its files cannot be written, whatever the estimate said.
TEST_F(SmallDisk, FilledByAnotherProcessDuringARunLeavesTheOldFiles)
{
    mountRoom("size=1m");
    if (IsSkipped() || HasFatalFailure())
        return;
    {
        std::ofstream file(small + "/shot-5.png", std::ios::binary);
        file << older;
    }
    const std::vector<Entry> before = entries(small);
    ChildProcess started = startTool({ "-f", "0-99", "-o", "shot.png" }, small);
    ASSERT_TRUE(startsWriting(small, before.size()));
    ASSERT_EQ(kill(started.pid, SIGSTOP), 0) << strerror(errno);
    const std::string filler = small + "/filler";
    const int fill = open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fill, 0) << strerror(errno);
    const std::vector<char> block(4096, 'x');
    while (write(fill, block.data(), block.size()) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    close(fill);
    ASSERT_EQ(kill(started.pid, SIGCONT), 0) << strerror(errno);

    const ToolRun result = finishTool(&started);

    EXPECT_EQ(result.status, failedStatus) << result.errors;
    EXPECT_EQ(result.errors.rfind("quillmere-snapshot: cannot write \"shot-", 0), 0u) << result.errors;
    EXPECT_NE(result.errors.find("\": No space left on device\n"), std::string::npos) << result.errors;
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    ASSERT_EQ(unlink(filler.c_str()), 0) << strerror(errno);
    EXPECT_EQ(entries(small), before);
}

}  // namespace
