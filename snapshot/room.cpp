// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The room on the destinations' file systems, from statvfs, against the most the files can take.
#include "snapshot/room.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>

#include "snapshot/figures.h"
#include "snapshot/pending_file.h"

// Bytes of a folder entry around its name, and the multiple that it is rounded up to, as ext4
// keeps them. Every file has two entries at worst: its temporary's, and its own name's.
static const size_t entryHeaderBytes = 8;
static const size_t entryAlignment = 4;
static const unsigned long long entriesPerFile = 2;

namespace {

// What one file system gets from the run, and what it has.
struct DeviceNeed {
    dev_t device;
    std::string folder;             // the first of its folders, for the message
    unsigned long long block;       // bytes of a block, the unit of its room
    long long files;                // the files the run keeps there until it ends
    unsigned long long blocks;      // the most blocks of room that they take
    unsigned long long entryBytes;  // the most bytes that their folder entries add
    struct statvfs room;
};

}  // namespace

// "1 file" or "N files".
static std::string filesText(unsigned long long files)
{
    return countText(files) + (files == 1 ? " file" : " files");
}

// Adds the need to the file system that holds its folder. Fails, with the system's reason, if
// the folder's file system cannot be asked.
static bool addNeed(const FolderNeed &need, std::vector<DeviceNeed> *devices, std::string *error)
{
    const std::string folder = need.folder.empty() ? "." : need.folder;
    struct stat info;
    struct statvfs room;
    if (stat(folder.c_str(), &info) != 0 || statvfs(folder.c_str(), &room) != 0) {
        *error = "cannot find the room in \"" + folder + "\": " + strerror(errno);
        return false;
    }
    auto device = std::find_if(devices->begin(), devices->end(),
                               [&](const DeviceNeed &d) { return d.device == info.st_dev; });
    if (device == devices->end()) {
        // Some file systems give no fragment size, the unit of f_bavail, but the block size.
        const unsigned long long block = room.f_frsize ? room.f_frsize : room.f_bsize ? room.f_bsize : 1;
        devices->push_back(DeviceNeed{ info.st_dev, folder, block, 0, 0, 0, room });
        device = devices->end() - 1;
    }
    const size_t name = std::max(need.nameLength, strlen(temporaryName));
    const size_t entry = (entryHeaderBytes + name + entryAlignment - 1) / entryAlignment * entryAlignment;
    // A file takes whole blocks. At most 2^31 files of at most 2^30 bytes each: far within 64 bits.
    const unsigned long long block = device->block;
    device->files += need.files;
    device->blocks += (unsigned long long)need.files * ((need.fileBytes + block - 1) / block);
    device->entryBytes += (unsigned long long)need.files * entriesPerFile * entry;
    return true;
}

bool checkRoom(const std::vector<FolderNeed> &needs, std::string *error)
{
    std::vector<DeviceNeed> devices;
    for (const FolderNeed &need : needs)
        if (need.files > 0 && !addNeed(need, &devices, error))
            return false;
    for (const DeviceNeed &device : devices) {
        const unsigned long long block = device.block;
        const unsigned long long blocks = device.blocks + (device.entryBytes + block - 1) / block;
        const std::string where = "not enough room in \"" + device.folder + "\": ";
        if (blocks > device.room.f_bavail) {
            *error = where + "needs up to " + sizeText(blocks * block, true) + " for " +
                     filesText((unsigned long long)device.files) + ", " +
                     sizeText(device.room.f_bavail * block, false) + " free";
            return false;
        }
        // A file system that counts no files (f_files 0) has no limit on them.
        if (device.room.f_files != 0 && (unsigned long long)device.files > device.room.f_favail) {
            *error = where + "needs " + filesText((unsigned long long)device.files) + ", room for " +
                     countText(device.room.f_favail) + " more";
            return false;
        }
    }
    return true;
}
