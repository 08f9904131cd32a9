// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The room check's sums over file systems that the test makes up (their statvfs figures and
// device numbers given, not asked): a run that fits to the last block or file passes and one
// more is refused; every file counts two folder entries, each as long as the longer of its name
// and its temporary's; the folders of one file system share its room; a file system that
// counts no files has no limit on them.
#include <gtest/gtest.h>

#include "snapshot/room.h"
#include "tests/case_name.h"

namespace {

// A folder, its files, and the file system that holds it: which one, its block, the blocks
// free, the files it counts (0 for none) and the files still free.
struct MadeRoom {
    const char *folder;
    long long files;
    size_t nameLength;
    dev_t device;
    unsigned long block;
    unsigned long freeBlocks;
    unsigned long countedFiles;
    unsigned long freeFiles;
};

struct RoomCheckCase {
    const char *name;
    std::vector<MadeRoom> rooms;
    unsigned long long fileBytes;
    bool fits;
    // When it does not: the folder named, whether files are short rather than blocks, and
    // the bytes of the blocks needed.
    const char *shortFolder = "";
    bool ofFiles = false;
    unsigned long long neededBytes = 0;
};

class RoomCheck : public ::testing::TestWithParam<RoomCheckCase> {};

TEST_P(RoomCheck, SumsEachFileSystemsBlocksAndFiles)
{
    const RoomCheckCase &c = GetParam();
    std::vector<FolderRoom> rooms;
    for (const MadeRoom &made : c.rooms) {
        FolderRoom room{ FolderNeed{ made.folder, made.files, made.nameLength }, made.device, {} };
        room.room.f_frsize = made.block;
        room.room.f_bsize = made.block;
        room.room.f_bavail = made.freeBlocks;
        room.room.f_bfree = made.freeBlocks;
        room.room.f_files = made.countedFiles;
        room.room.f_favail = made.freeFiles;
        room.room.f_ffree = made.freeFiles;
        rooms.push_back(room);
    }
    RoomShortfall shortfall{};
    ASSERT_EQ(roomFits(rooms, c.fileBytes, &shortfall), c.fits);
    if (c.fits)
        return;
    EXPECT_EQ(shortfall.folder, c.shortFolder);
    EXPECT_EQ(shortfall.ofFiles, c.ofFiles);
    if (!c.ofFiles) {
        EXPECT_EQ(shortfall.neededBytes, c.neededBytes);
    }
}

// With blocks of 4096 bytes, ten files of one block and names of 20 bytes take 11 blocks: one
// for their 20 entries of 28 bytes. With blocks of 512, ten names of 5 bytes need 20 entries of
// 28 bytes, the temporary's name being 17, which take 2 blocks; sized by their own names, or
// one entry a file, they would take 1. Names of 40 bytes make entries of 48: 30 files take 6
// blocks of them, where the temporary's length would give 4.
INSTANTIATE_TEST_SUITE_P(
    Sums, RoomCheck,
    ::testing::Values(
        RoomCheckCase{ "fitsToTheLastBlock", { { "a/", 10, 20, 1, 4096, 11, 1000, 1000 } }, 4096, true },
        RoomCheckCase{ "oneBlockShort", { { "a/", 10, 20, 1, 4096, 10, 1000, 1000 } }, 4096, false, "a/", false,
                       11 * 4096 },
        RoomCheckCase{ "bytesRoundedUpToBlocks", { { "", 10, 20, 1, 4096, 20, 1000, 1000 } }, 4097, false, ".",
                       false, 21 * 4096 },
        RoomCheckCase{ "twoEntriesOfTheTemporarysLength", { { "a/", 10, 5, 1, 512, 11, 1000, 1000 } }, 512, false,
                       "a/", false, 12 * 512 },
        RoomCheckCase{ "twoEntriesOfTheTemporarysLengthFit", { { "a/", 10, 5, 1, 512, 12, 1000, 1000 } }, 512, true },
        RoomCheckCase{ "entriesOfALongName", { { "a/", 30, 40, 1, 512, 35, 1000, 1000 } }, 512, false, "a/", false,
                       36 * 512 },
        RoomCheckCase{ "fitsToTheLastFile", { { "a/", 10, 20, 1, 4096, 100, 50, 10 } }, 4096, true },
        RoomCheckCase{ "oneFileShort", { { "a/", 10, 20, 1, 4096, 100, 50, 9 } }, 4096, false, "a/", true },
        // btrfs, NFS and a tmpfs with nr_inodes=0 count no files, and say 0 are free.
        RoomCheckCase{ "noLimitOnFiles", { { "a/", 10, 20, 1, 4096, 100, 0, 0 } }, 4096, true },
        // Each folder alone fits in 7 blocks; together they need 13 of the 11.
        RoomCheckCase{ "twoFoldersShareTheirFileSystem",
                       { { "a/", 6, 20, 1, 4096, 11, 1000, 1000 }, { "b/", 6, 20, 1, 4096, 11, 1000, 1000 } }, 4096,
                       false, "a/", false, 13 * 4096 },
        RoomCheckCase{ "twoFoldersShareTheirFiles",
                       { { "a/", 6, 20, 1, 4096, 100, 50, 11 }, { "b/", 6, 20, 1, 4096, 100, 50, 11 } }, 4096, false,
                       "a/", true },
        RoomCheckCase{ "twoFileSystemsEachWithItsOwn",
                       { { "a/", 6, 20, 1, 4096, 7, 1000, 1000 }, { "b/", 6, 20, 2, 4096, 7, 1000, 1000 } }, 4096,
                       true },
        RoomCheckCase{ "theSecondFileSystemShort",
                       { { "a/", 6, 20, 1, 4096, 7, 1000, 1000 }, { "b/", 6, 20, 2, 4096, 6, 1000, 1000 } }, 4096,
                       false, "b/", false, 7 * 4096 }),
    CaseName());

}  // namespace
