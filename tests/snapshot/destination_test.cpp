// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Where quillmere-snapshot writes: all of its files or none, whatever the destinations are
// (folders, devices, FIFOs, symbolic links, standard output, long names), under a file-size
// limit, when a signal stops it and when a file takes a destination's place after its check.
// Each case compares the folder entry by entry before and after the run: names, types, sizes
// and digests; and the permissions of new files.
#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "snapshot_fixture.h"
#include "tests/case_name.h"

namespace {

// Exit statuses of the tool: drawing or writing failed; bad input.
const int failedStatus = 1;
const int badInputStatus = 2;

// The bytes a FIFO can hold unread: far more than the small pictures written into one.
const size_t fifoCapacity = 65536;

// The picture that was there before the run.
const char older[] = "the picture from before";

// The block major numbers kept for local and experimental use; a node of one that no driver
// has taken (/proc/devices) opens with ENXIO, so that nothing written can reach a disk.
const unsigned int firstLocalBlockMajor = 240;
const unsigned int lastLocalBlockMajor = 254;

// What a case makes in the work folder before the run.
struct Made {
    char type;          // 'f' file, 'd' folder, 'l' symbolic link, 'c' character device,
                        // 'b' block device of no driver, 'p' FIFO
    std::string name;   // relative to the work folder
    std::string value;  // a file's content, a link's target, a character device's "major,minor"
};

struct DestinationCase {
    const char *name;
    std::vector<Made> made;
    std::vector<std::string> arguments;
    int status;                        // the exit status; for a stop, the signal's 128 + number
    std::string message;               // in the one line of error when the status is not 0
    std::vector<std::string> changed;  // the entries that must hold a new picture afterwards
    const char *stdoutPicture;         // "png" or "gif" when standard output must hold one
    const char *fifo;                  // a FIFO made here whose reader must get a PNG, or
                                       // nothing when the run fails; or ""
    long fileSizeLimit;                // bytes a written file may hold, 0 for no limit
    int stopSignal;                    // sent once the tool has started writing; 0 for none
    const char *immutable;             // an entry made immutable (chattr +i) for the run; or ""
    int runUmask = -1;                 // the umask the tool runs with; -1 for the test's own
    int newMode = -1;                  // the permissions every changed entry must get; -1: any
    const char *swappedIn = "";        // a destination that a file holding older replaces
                                       // just before the tool opens it; or ""
};

// A local block major number that no driver has taken now; 0 if every one has a driver.
unsigned int driverlessBlockMajor()
{
    std::ifstream devices("/proc/devices");
    std::set<unsigned int> taken;
    bool blockPart = false;
    for (std::string line; std::getline(devices, line);) {
        if (line == "Block devices:")
            blockPart = true;
        else if (blockPart)
            taken.insert((unsigned int)strtoul(line.c_str(), nullptr, 10));
    }
    for (unsigned int major = firstLocalBlockMajor; major <= lastLocalBlockMajor; ++major)
        if (!taken.count(major))
            return major;
    return 0;
}

// A chain of count symbolic links, "link-count" to "link-1", and the file "target.png" that
// the last of them names.
std::vector<Made> linkChain(int count)
{
    std::vector<Made> chain = { { 'f', "target.png", older } };
    for (int link = 1; link <= count; ++link)
        chain.push_back({ 'l', "link-" + std::to_string(link),
                          link == 1 ? "target.png" : "link-" + std::to_string(link - 1) });
    return chain;
}

// Sets the process's umask for as long as it lives, when told one; the old one comes back.
struct UmaskForRun {
    int old = -1;
    explicit UmaskForRun(int mask)
    {
        if (mask >= 0)
            old = (int)umask((mode_t)mask);
    }
    ~UmaskForRun()
    {
        if (old >= 0)
            umask((mode_t)old);
    }
};

// Marks path immutable, or clears the mark; false where that needs a privilege or a file
// system the test does not have.
bool setImmutable(const std::string &path, bool immutable)
{
    const int descriptor = open(path.c_str(), O_RDONLY);
    if (descriptor < 0)
        return false;
    int flags = 0;
    bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    close(descriptor);
    return done;
}

// Clears an immutable mark when the test ends, however it ends, so that the folder can go.
struct ImmutableMark {
    std::string path;
    ~ImmutableMark()
    {
        if (!path.empty())
            setImmutable(path, false);
    }
};

// Checks that path holds a whole picture of the kind given ("png" or "gif").
void expectPicture(const std::string &path, const std::string &kind)
{
    std::string error;
    if (kind == "gif") {
        Animation animation;
        EXPECT_TRUE(readGif(path, &animation, &error)) << path << ": " << error;
    } else {
        Picture picture;
        EXPECT_TRUE(readPng(path, &picture, &error)) << path << ": " << error;
    }
}

// The entries but those named in names.
std::vector<Entry> without(std::vector<Entry> all, const std::vector<std::string> &names)
{
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&](const Entry &entry) {
                                 return std::find(names.begin(), names.end(), entry.name) != names.end();
                             }),
              all.end());
    return all;
}

class SnapshotDestination : public Snapshot, public ::testing::WithParamInterface<DestinationCase> {
protected:
    // Makes what the case asks for in the work folder; skips the test where it needs root.
    void make(const Made &made)
    {
        const std::string path = work + "/" + made.name;
        switch (made.type) {
        case 'f':
            std::ofstream(path, std::ios::binary) << made.value;
            break;
        case 'd':
            ASSERT_TRUE(std::filesystem::create_directory(path)) << path;
            break;
        case 'l':
            std::filesystem::create_symlink(made.value, path);
            break;
        case 'p':
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
            break;
        case 'c': {
            if (geteuid() != 0)
                GTEST_SKIP() << "makes a device node with mknod, which needs root";
            unsigned int major = 0, minor = 0;
            ASSERT_EQ(sscanf(made.value.c_str(), "%u,%u", &major, &minor), 2) << made.value;
            ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0644, makedev(major, minor)), 0) << path;
            break;
        }
        case 'b': {
            if (geteuid() != 0)
                GTEST_SKIP() << "makes a device node with mknod, which needs root";
            const unsigned int major = driverlessBlockMajor();
            ASSERT_NE(major, 0u) << "every local block major number has a driver";
            ASSERT_EQ(mknod(path.c_str(), S_IFBLK | 0644, makedev(major, 0)), 0) << path;
            const int probe = open(path.c_str(), O_WRONLY);
            if (probe >= 0) {
                close(probe);
                FAIL() << "a driver has taken block major " << major;
            }
            // A container's device rules refuse the open before any driver is looked for.
            if (errno != ENXIO)
                GTEST_SKIP() << "opens a block device node, which this machine refuses: " << strerror(errno);
            break;
        }
        default:
            FAIL() << "no way to make type " << made.type;
        }
    }

    // Runs the tool; with a stop signal, sends it as soon as something new shows in the folder.
    ToolRun runCase(const DestinationCase &c, const std::vector<Entry> &before)
    {
        std::vector<std::string> settings;
        if (*c.swappedIn) {
            std::ofstream(root + "/swapped-in", std::ios::binary) << older;
            settings = { "LD_PRELOAD=" SWAP_ON_OPEN, std::string("QUILLMERE_SWAP_PATH=") + c.swappedIn,
                         "QUILLMERE_SWAP_FROM=" + root + "/swapped-in" };
#ifdef QUILLMERE_PRELOAD_SETTING
            settings.push_back(QUILLMERE_PRELOAD_SETTING);
#endif
        }
        const UmaskForRun mask(c.runUmask);
        if (!c.stopSignal)
            return run(c.arguments, c.fileSizeLimit, settings);
        ChildProcess started = startTool(c.arguments, work, c.fileSizeLimit, settings);
        EXPECT_TRUE(startsWriting(work, before.size()));
        kill(started.pid, c.stopSignal);
        return finishTool(&started);
    }
};

TEST_P(SnapshotDestination, WritesEveryFileOrNoneAndLeavesTheRestAsItWas)
{
    const DestinationCase &c = GetParam();
    for (const Made &made : c.made) {
        make(made);
        if (IsSkipped() || HasFatalFailure())
            return;
    }
    ImmutableMark mark;
    if (*c.immutable) {
        if (!setImmutable(work + "/" + c.immutable, true))
            GTEST_SKIP() << "marks a file immutable (chattr +i), which needs root and a file system "
                            "that has the mark";
        mark.path = work + "/" + c.immutable;
    }
    // The reader end, open before the run so that the tool's open finds a reader.
    const int reader = *c.fifo ? open((work + "/" + c.fifo).c_str(), O_RDONLY | O_NONBLOCK) : -1;
    if (*c.fifo) {
        ASSERT_GE(reader, 0);
    }
    const std::vector<Entry> before = entries(work);

    const ToolRun result = runCase(c, before);

    if (c.stopSignal)
        EXPECT_EQ(result.signal, c.stopSignal) << "status " << result.status << ": " << result.errors;
    else
        EXPECT_EQ(result.status, c.status) << result.errors;
    if (c.status == 0) {
        EXPECT_EQ(result.errors, "");
    } else {
        EXPECT_EQ(result.errors.rfind("quillmere-snapshot: ", 0), 0u) << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    }
    if (*c.stdoutPicture) {
        std::ofstream(root + "/from-stdout", std::ios::binary) << result.output;
        expectPicture(root + "/from-stdout", c.stdoutPicture);
    } else {
        EXPECT_EQ(result.output, "");
    }
    if (*c.fifo) {
        std::string bytes(fifoCapacity, '\0');
        const ssize_t length = read(reader, bytes.data(), bytes.size());
        close(reader);
        if (c.status != 0) {
            EXPECT_EQ(length, 0) << "a failed run wrote into the FIFO";
            return;
        }
        ASSERT_GT(length, 0) << "the FIFO's reader got nothing";
        bytes.resize((size_t)length);
        std::ofstream(root + "/from-fifo.png", std::ios::binary) << bytes;
        expectPicture(root + "/from-fifo.png", "png");
    }

    const std::vector<Entry> after = entries(work);
    std::vector<std::string> elsewhere = c.changed;
    if (*c.swappedIn) {
        elsewhere.push_back(c.swappedIn);
        EXPECT_EQ(readWhole(work + "/" + c.swappedIn), older) << "the file swapped in was written over";
    }
    EXPECT_EQ(without(after, elsewhere), without(before, elsewhere));
    for (const std::string &name : c.changed) {
        SCOPED_TRACE(name);
        const auto entry = std::find_if(after.begin(), after.end(), [&](const Entry &e) { return e.name == name; });
        ASSERT_NE(entry, after.end()) << "not written";
        EXPECT_EQ(entry->type, 'f');
        expectPicture(work + "/" + name, name.size() > 4 && name.substr(name.size() - 4) == ".gif" ? "gif" : "png");
        if (c.newMode >= 0) {
            struct stat info;
            ASSERT_EQ(stat((work + "/" + name).c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, (mode_t)c.newMode) << std::oct << "mode " << (info.st_mode & 07777);
        }
    }
}

// A file name of length bytes, ending in ".png".
std::string nameOfLength(size_t length)
{
    return std::string(length - 4, 'n') + ".png";
}

// Where a rename fails part-way, a file already replaced must be put back; 248 bytes is the
// shortest name that a temporary named after it would push past the folder's 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotDestination,
    ::testing::Values(
        DestinationCase{ "severalWithAFolderAmongThem", { { 'f', "shot-0.png", older }, { 'd', "shot-1.png", "" } },
                         { "-s", "8x8", "-f", "0,1", "-o", "shot.png" }, failedStatus,
                         "\"shot-1.png\": Is a directory", {}, "", "", 0, 0, "" },
        DestinationCase{ "severalWithALinkToAFolderLast",
                         { { 'f', "shot-0.png", older }, { 'd', "d", "" }, { 'l', "shot-7.png", "d" } },
                         { "-s", "8x8", "-f", "0-1,7", "-o", "shot.png" }, failedStatus,
                         "\"shot-7.png\": Is a directory", {}, "", "", 0, 0, "" },
        // Every frame's destination is checked before the first is drawn, the last of a range
        // too: the FIFO, which is written directly, gets nothing.
        DestinationCase{ "severalWithAFolderAfterAFifo", { { 'p', "shot-0.png", "" }, { 'd', "shot-1.png", "" } },
                         { "-s", "8x8", "-f", "0-1", "-o", "shot.png" }, failedStatus,
                         "\"shot-1.png\": Is a directory", {}, "", "shot-0.png", 0, 0, "" },
        // Changes to that check that nothing here can see, each the same run seen from outside:
        // checking the first frame's file a second time (a FIFO or device is then opened twice,
        // and the exit closes the spare descriptor); reading a listed name with a leading zero as
        // a frame (it is that frame's own file that is checked); listing the folder by its name
        // without the final slash (the same folder, but for "/", where a frame's existing file is
        // then checked just before it is started, and nothing is replaced either way); and the
        // guard leaving the checked but unstarted frames alone (they hold no temporary, only the
        // descriptor of a device or FIFO, which the exit closes).
        DestinationCase{ "severalRenameFailsPartWay",
                         { { 'f', "shot-0.png", older }, { 'f', "shot-1.png", older }, { 'f', "shot-2.png", older } },
                         { "-s", "8x8", "-f", "0-2", "-o", "shot.png" }, failedStatus,
                         "\"shot-1.png\": Operation not permitted", {}, "", "", 0, 0, "shot-1.png" },
        // Two names of one file, both replaced before the third fails: put back last first, the
        // file ends with what it held, not with the first new picture.
        DestinationCase{ "twoNamesOfOneFileThenARenameFails",
                         { { 'f', "target.png", older }, { 'l', "shot-0.png", "target.png" },
                           { 'l', "shot-1.png", "target.png" }, { 'f', "shot-2.png", older } },
                         { "-s", "8x8", "-f", "0-2", "-o", "shot.png" }, failedStatus,
                         "\"shot-2.png\": Operation not permitted", {}, "", "", 0, 0, "shot-2.png" },
        DestinationCase{ "fileSizeLimitStill", { { 'f', "big.png", older } }, { "-s", "200x200", "-o", "big.png" },
                         failedStatus, "\"big.png\": File too large", {}, "", "", 1024, 0, "" },
        DestinationCase{ "fileSizeLimitAnimation", {}, { "-a", "-s", "60x80", "-f", "0-9", "-o", "bounce.gif" },
                         failedStatus, "\"bounce.gif\": File too large", {}, "", "", 4096, 0, "" },
        DestinationCase{ "characterDevice", { { 'c', "null", "1,3" } }, { "-s", "8x8", "-o", "null" }, 0, "", {}, "",
                         "", 0, 0, "" },
        // Opened directly as the character devices are: its open's own error shows it was.
        DestinationCase{ "blockDevice", { { 'b', "disk", "" } }, { "-s", "8x8", "-o", "disk" }, failedStatus,
                         "\"disk\": No such device or address", {}, "", "", 0, 0, "" },
        DestinationCase{ "fullCharacterDevice", { { 'c', "full", "1,7" } }, { "-s", "8x8", "-o", "full" },
                         failedStatus, "\"full\": No space left on device", {}, "", "", 0, 0, "" },
        DestinationCase{ "fifo", { { 'p', "pipe", "" } }, { "-s", "8x8", "-o", "pipe" }, 0, "", {}, "", "pipe", 0, 0,
                         "" },
        // A file put in place of the FIFO after the check must not be written over in place.
        DestinationCase{ "fileSwappedInForAFifo", { { 'p', "pipe", "" } }, { "-s", "8x8", "-o", "pipe" },
                         failedStatus, "\"pipe\": it changed while it was opened", {}, "", "", 0, 0, "", -1, -1,
                         "pipe" },
        DestinationCase{ "linkToAFile", { { 'f', "target.png", older }, { 'l', "link.png", "target.png" } },
                         { "-s", "8x8", "-o", "link.png" }, 0, "", { "target.png" }, "", "", 0, 0, "" },
        DestinationCase{ "linkIntoAnotherFolder",
                         { { 'd', "sub", "" }, { 'f', "sub/target.png", older }, { 'l', "link.png", "sub/target.png" } },
                         { "-s", "8x8", "-o", "link.png" }, 0, "", { "sub/target.png" }, "", "", 0, 0, "" },
        DestinationCase{ "danglingLink", { { 'l', "link.png", "new.png" } }, { "-s", "8x8", "-o", "link.png" }, 0, "",
                         { "new.png" }, "", "", 0, 0, "" },
        DestinationCase{ "chainOfLinksAnimation",
                         { { 'f', "c.gif", older }, { 'l', "b.gif", "c.gif" }, { 'l', "a.gif", "b.gif" } },
                         { "-a", "-s", "8x8", "-f", "0-2", "-o", "a.gif" }, 0, "", { "c.gif" }, "", "", 0, 0, "" },
        // The kernel follows 40 links in one lookup and refuses the 41st.
        DestinationCase{ "chainOf40Links", linkChain(40), { "-s", "8x8", "-o", "link-40" }, 0, "", { "target.png" },
                         "", "", 0, 0, "" },
        DestinationCase{ "chainOf41Links", linkChain(41), { "-s", "8x8", "-o", "link-41" }, failedStatus,
                         "\"link-41\": Too many levels of symbolic links", {}, "", "", 0, 0, "" },
        // New files get 0666 less the umask, not the temporary's 0600.
        DestinationCase{ "newStillsUmask022", {}, { "-s", "8x8", "-f", "0,1", "-o", "shot.png" }, 0, "",
                         { "shot-0.png", "shot-1.png" }, "", "", 0, 0, "", 022, 0644 },
        DestinationCase{ "newAnimationUmask007", {}, { "-a", "-s", "8x8", "-f", "0-1", "-o", "a.gif" }, 0, "",
                         { "a.gif" }, "", "", 0, 0, "", 007, 0660 },
        DestinationCase{ "standardOutputStill", { { 'f', "-", older } }, { "-s", "8x8", "-o", "-" }, 0, "", {}, "png",
                         "", 0, 0, "" },
        DestinationCase{ "standardOutputAnimation", {}, { "-a", "-s", "8x8", "-f", "0-2", "-o", "-" }, 0, "", {},
                         "gif", "", 0, 0, "" },
        DestinationCase{ "standardOutputSeveralStills", {}, { "-s", "8x8", "-f", "0,1", "-o", "-" }, badInputStatus,
                         "--output \"-\": several PNG frames", {}, "", "", 0, 0, "" },
        // DEL is escaped, and a backslash too, so that a backslash and an n read as two.
        DestinationCase{ "controlCharactersInAPath", {}, { "-s", "8x8", "-o", "a\nb\tc\x1b" "d\x7f" "e\\n/shot.png" },
                         failedStatus, "\"a\\nb\\tc\\x1bd\\x7fe\\\\n/shot.png\": No such file or directory", {}, "",
                         "", 0, 0, "" },
        DestinationCase{ "controlCharactersInBadInput", {}, { "-s", "8\nx8" }, badInputStatus,
                         "--size \"8\\nx8\": ", {}, "", "", 0, 0, "" },
        DestinationCase{ "name248Bytes", {}, { "-s", "8x8", "-o", nameOfLength(248) }, 0, "", { nameOfLength(248) },
                         "", "", 0, 0, "" },
        DestinationCase{ "name255BytesOverAnOlderFile", { { 'f', nameOfLength(255), older } },
                         { "-s", "8x8", "-o", nameOfLength(255) }, 0, "", { nameOfLength(255) }, "", "", 0, 0, "" },
        DestinationCase{ "stopTermWhileAStillIsWritten", {}, { "-s", "4096x4096", "-o", "shot.png" }, 128 + SIGTERM,
                         "stopped", {}, "", "", 0, SIGTERM, "" },
        DestinationCase{ "stopIntWhileAStillReplacesAnOlder", { { 'f', "shot.png", older } },
                         { "-s", "4096x4096", "-o", "shot.png" }, 128 + SIGINT, "stopped", {}, "", "", 0, SIGINT,
                         "" }),
    CaseName());

}  // namespace
