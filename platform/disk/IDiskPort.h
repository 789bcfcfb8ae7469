#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tw::disk {

// One open disk, moved in 512-byte sectors at 64-bit byte offsets, bypassing any cache: a 1.x dongle's
// disk answers a read of a command sector with what the dongle says now, not with what was read before.
class IDisk {
public:
    virtual ~IDisk() = default;

    // Bytes on the medium; 0 when there is no medium or the length cannot be had.
    virtual std::uint64_t length() = 0;
    // Bytes moved (short when the disk ends), or a negative errno.
    virtual long readAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) = 0;
    virtual long writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) = 0;
    // Takes the disk for this handle alone: no mounted file system, no other exclusive user. False, with
    // the handle unchanged, when the disk is in use.
    virtual bool lockExclusive() = 0;
};

// The removable disks of the machine, by path.
class IDiskPort {
public:
    virtual ~IDiskPort() = default;

    // The removable disks present now, whether or not they hold a medium.
    virtual std::vector<std::string> removableDisks() = 0;
    // Opens a disk for reading and writing, shared with other users; null when it cannot be opened.
    virtual std::unique_ptr<IDisk> open(const std::string& path) = 0;
};

// The port the device library looks for disks on: the machine's block devices unless a test or a tool
// installs another. Installing null brings the machine's back. The port must outlive its use.
IDiskPort& processDiskPort();
void setProcessDiskPort(IDiskPort* port);

}  // namespace tw::disk
