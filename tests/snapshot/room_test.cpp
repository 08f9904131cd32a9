// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// quillmere-snapshot on a small file system: a run that cannot fit, in bytes or in files, is
// refused at once with nothing written; a run that fits still works; what is not a file in a
// folder (a device, standard output) is not measured; a link's file is measured where it lies.
#include <errno.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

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

// Runs the tool in a tmpfs of its own, "small" in the test's folder, mounted for the test.
class SnapshotRoom : public Snapshot, public ::testing::WithParamInterface<RoomCase> {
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

// 1 MB of tmpfs is 256 blocks of 4096 bytes; a PNG of 8x8 takes one block, a GIF of 200 frames
// of 64x64 up to 1.2 MB (the frames of the scene take far less). With nr_inodes=11 the tmpfs
// holds 10 files beside its own folder.
INSTANTIATE_TEST_SUITE_P(
    Runs, SnapshotRoom,
    ::testing::Values(
        RoomCase{ "everyFrame", "size=1m", { "--frames", "0-2147483647" },
                  { "in \".\": needs up to ", " for 2,147,483,648 files, 1.04 MB free" }, 0 },
        RoomCase{ "everyFrameAnimated", "size=1m", { "-a", "--frames", "0-2147483647" },
                  { "in \".\": needs up to ", " for 1 file, 1.04 MB free" }, 0 },
        // One block more than the room, which not even the smallest pictures could fit in.
        RoomCase{ "oneBlockOverTheRoom", "size=1m", { "-s", "8x8", "-f", "0-256" },
                  { "needs up to ", " for 257 files, 1.04 MB free" }, 0 },
        RoomCase{ "nearlyAllTheRoom", "size=1m", { "-s", "8x8", "-f", "0-239" }, {}, 240 },
        RoomCase{ "theDeviceScreen", "size=1m", { "-f", "0,51,103" }, {}, 3 },
        RoomCase{ "oneFileOverTheFiles", "size=1m,nr_inodes=11", { "-s", "8x8", "-f", "0-10" },
                  { "needs 11 files, room for 10 more" }, 0 },
        RoomCase{ "allTheFiles", "size=1m,nr_inodes=11", { "-s", "8x8", "-f", "0-9" }, {}, 10 },
        RoomCase{ "animationToADevice", "size=1m", { "-a", "-s", "64x64", "-f", "0-199", "-o", "null" }, {}, 1, true },
        RoomCase{ "animationToStandardOutput", "size=1m", { "-a", "-s", "64x64", "-f", "0-199", "-o", "-" }, {}, 0 },
        // The link lies beside the tmpfs, on the test's own disk; the file it names lies in it.
        RoomCase{ "animationThroughALink", "size=1m", { "-a", "-s", "64x64", "-f", "0-199", "-o", "../into-small.gif" },
                  { "in \"../small/\": needs up to ", " for 1 file, 1.04 MB free" }, 0, false, "into-small.gif" }),
    CaseName());

}  // namespace
