// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The room on the destinations' file systems, from statvfs, against what the files take: the
// most they can, the least, and between the two an estimate.
#include "snapshot/room.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>

#include "snapshot/figures.h"
#include "snapshot/pending_file.h"

// Bytes of a folder entry around its name, and the multiple that it is rounded up to, as ext4
// keeps them. Every file has two entries at worst: its temporary's, and its own name's.
static const size_t entryHeaderBytes = 8;
static const size_t entryAlignment = 4;
static const unsigned long long entriesPerFile = 2;

// The least bytes a file takes: one, which still fills a block.
static const unsigned long long leastFileBytes = 1;

namespace {

// What one file system gets from the run, and what it has.
struct DeviceNeed {
    dev_t device;
    std::string folder;             // the first of its folders, for the message
    unsigned long long block;       // bytes of a block, the unit of its room
    long long files;                // the files the run keeps there until it ends
    unsigned long long blocks;      // the blocks that they take
    unsigned long long entryBytes;  // the most bytes that their folder entries add
    struct statvfs room;
};

}  // namespace

// "1 file" or "N files".
static std::string filesText(unsigned long long files)
{
    return countText(files) + (files == 1 ? " file" : " files");
}

bool findRoom(const std::vector<FolderNeed> &needs, std::vector<FolderRoom> *rooms, std::string *error)
{
    for (const FolderNeed &need : needs) {
        if (need.files <= 0)
            continue;
        const std::string folder = need.folder.empty() ? "." : need.folder;
        struct stat info;
        FolderRoom room{ need, 0, {} };
        if (stat(folder.c_str(), &info) != 0 || statvfs(folder.c_str(), &room.room) != 0) {
            *error = "cannot find the room in \"" + folder + "\": " + strerror(errno);
            return false;
        }
        room.device = info.st_dev;
        rooms->push_back(room);
    }
    return true;
}

// Adds a folder's files of fileBytes each to the file system that holds the folder.
static void addNeed(const FolderRoom &folder, unsigned long long fileBytes, std::vector<DeviceNeed> *devices)
{
    auto device = std::find_if(devices->begin(), devices->end(),
                               [&](const DeviceNeed &d) { return d.device == folder.device; });
    if (device == devices->end()) {
        const struct statvfs &room = folder.room;
        // Some file systems give no fragment size, the unit of f_bavail, but the block size.
        const unsigned long long block = room.f_frsize ? room.f_frsize : room.f_bsize ? room.f_bsize : 1;
        const std::string name = folder.need.folder.empty() ? "." : folder.need.folder;
        devices->push_back(DeviceNeed{ folder.device, name, block, 0, 0, 0, room });
        device = devices->end() - 1;
    }
    const FolderNeed &need = folder.need;
    const size_t name = std::max(need.nameLength, strlen(temporaryName));
    const size_t entry = (entryHeaderBytes + name + entryAlignment - 1) / entryAlignment * entryAlignment;
    // A file takes whole blocks. At most 2^31 files of at most 2^30 bytes each: far within 64 bits.
    const unsigned long long block = device->block;
    device->files += need.files;
    device->blocks += (unsigned long long)need.files * ((fileBytes + block - 1) / block);
    device->entryBytes += (unsigned long long)need.files * entriesPerFile * entry;
}

bool roomFits(const std::vector<FolderRoom> &rooms, unsigned long long fileBytes, RoomShortfall *shortfall)
{
    std::vector<DeviceNeed> devices;
    for (const FolderRoom &folder : rooms)
        addNeed(folder, fileBytes, &devices);
    for (const DeviceNeed &device : devices) {
        const unsigned long long block = device.block;
        const unsigned long long blocks = device.blocks + (device.entryBytes + block - 1) / block;
        const bool blocksShort = blocks > device.room.f_bavail;
        // A file system that counts no files (f_files 0) has no limit on them.
        const bool filesShort =
            device.room.f_files != 0 && (unsigned long long)device.files > device.room.f_favail;
        if (blocksShort || filesShort) {
            *shortfall = RoomShortfall{ device.device, device.folder, device.files, !blocksShort, blocks * block,
                                        device.room.f_bavail * block, device.room.f_favail };
            return false;
        }
    }
    return true;
}

// The refusal for a shortfall, whose files need "at least", "about" or "up to" (how) its bytes;
// with a remark in brackets after them, if any.
static std::string refusal(const RoomShortfall &shortfall, const std::string &how, const std::string &remark)
{
    const std::string where = "not enough room in \"" + shortfall.folder + "\": ";
    if (shortfall.ofFiles)
        return where + "needs " + filesText((unsigned long long)shortfall.files) + ", room for " +
               countText(shortfall.freeFiles) + " more";
    return where + "needs " + how + " " + sizeText(shortfall.neededBytes, true) + " for " +
           filesText((unsigned long long)shortfall.files) + (remark.empty() ? "" : " (" + remark + ")") + ", " +
           sizeText(shortfall.freeBytes, false) + " free";
}

bool checkRoom(const std::vector<FolderNeed> &needs, unsigned long long worstBytes,
               const std::function<bool(unsigned long long *bytes, std::string *error)> &estimate,
               const std::string &estimateSource, std::string *error)
{
    std::vector<FolderRoom> rooms;
    if (!findRoom(needs, &rooms, error))
        return false;
    RoomShortfall worst;
    if (roomFits(rooms, worstBytes, &worst))
        return true;
    RoomShortfall least;
    if (!roomFits(rooms, std::min(worstBytes, leastFileBytes), &least)) {
        *error = refusal(least, "at least", "");
        return false;
    }
    unsigned long long bytes = 0;
    if (!estimate(&bytes, error))
        return false;
    RoomShortfall likely;
    if (roomFits(rooms, std::min(bytes, worstBytes), &likely))
        return true;
    // The worst case of the file system that the estimate does not fit, which need not be the
    // first that the worst case did not.
    std::vector<FolderRoom> there;
    std::copy_if(rooms.begin(), rooms.end(), std::back_inserter(there),
                 [&](const FolderRoom &folder) { return folder.device == likely.device; });
    roomFits(there, worstBytes, &worst);
    *error = refusal(likely, "about", estimateSource + "; up to " + sizeText(worst.neededBytes, true) + " at worst");
    return false;
}
