// The machine's disk port: its listing on a made-up /sys/block and /dev, and its transfers on a real file
// and, where the machine lets a test attach one, a loop device, also as the disk a 1.4 dongle's raw flash
// access finds and takes.
#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "lib/device/TWDevBlock.h"
#include "lib/device/TWDevV14.h"
#include "platform/disk/LinuxDiskPort.h"
#include "platform/sys/FakeClock.h"
#include "tests/settings/TempFolder.h"

namespace {

// As long as a 1.0 dongle's command window (0xFFFFFFFF sectors); its last sector lies beyond 32-bit offsets.
constexpr std::uint64_t kWindowLength = 0x1FFFFFFFE00;
constexpr std::uint64_t kLastSector = kWindowLength - 512;

// A sparse file as long as the command window.
std::filesystem::path sparseDisk(const TempFolder& root) {
    const auto path = root.path() / "disk";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(kWindowLength)), 0);
    ::close(fd);
    return path;
}

// 512 recognisable bytes, one byte into the buffer so that they sit off any alignment.
std::vector<std::uint8_t> offsetSector(std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(513, 0);
    for (std::size_t i = 1; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(seed + 5 * i);
    return bytes;
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path, std::uint64_t offset) {
    std::ifstream file(path, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(offset));
    std::vector<std::uint8_t> bytes(512);
    file.read(reinterpret_cast<char*>(bytes.data()), 512);
    return bytes;
}

// A loop device over a file, detached by the kernel when its last handle closes; no path when the machine
// does not let this process attach one.
struct LoopDevice {
    std::string path;
    int fd = -1;

    explicit LoopDevice(const std::filesystem::path& backing) {
        const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        const int file = ::open(backing.c_str(), O_RDWR | O_CLOEXEC);
        // Another program may take the free device between the question and the attach.
        for (int attempt = 0; control >= 0 && file >= 0 && fd < 0 && attempt < 5; ++attempt) {
            const int n = ::ioctl(control, LOOP_CTL_GET_FREE);
            if (n < 0) break;
            const std::string candidate = "/dev/loop" + std::to_string(n);
            const int device = ::open(candidate.c_str(), O_RDWR | O_CLOEXEC);
            if (device < 0) break;
            loop_config config{};
            config.fd = static_cast<__u32>(file);
            config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
            if (::ioctl(device, LOOP_CONFIGURE, &config) == 0) {
                fd = device;
                path = candidate;
            } else {
                const int error = errno;
                ::close(device);
                if (error != EBUSY) break;
            }
        }
        if (file >= 0) ::close(file);
        if (control >= 0) ::close(control);
    }
    ~LoopDevice() {
        if (fd >= 0) ::close(fd);
    }
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;
};

TEST(LinuxDiskPort, ListsOnlyDisksMarkedRemovable) {
    TempFolder root;
    const auto block = root.path() / "sys-block";
    struct Entry {
        const char* name;
        const char* removable;  // null: no flag file
    };
    const Entry entries[] = {{"sda", "0\n"}, {"sdb", "1\n"}, {"mmcblk0", "1"}, {"loop0", nullptr}, {"sr0", "x"}};
    for (const Entry& e : entries) {
        std::filesystem::create_directories(block / e.name);
        if (e.removable) std::ofstream(block / e.name / "removable") << e.removable;
    }
    tw::disk::LinuxDiskPort port({block, root.path() / "dev"});
    auto disks = port.removableDisks();
    std::sort(disks.begin(), disks.end());
    const std::vector<std::string> expected = {(root.path() / "dev" / "mmcblk0").string(),
                                               (root.path() / "dev" / "sdb").string()};
    EXPECT_EQ(disks, expected);
    EXPECT_EQ(port.open(expected[0]), nullptr) << "no such device node";
}

TEST(LinuxDiskPort, MissingBlockFolderListsNothing) {
    tw::disk::LinuxDiskPort port({"/nonexistent/sys/block", "/dev"});
    EXPECT_TRUE(port.removableDisks().empty());
}

TEST(LinuxDiskPort, UncachedTransfersAtSixtyFourBitOffsetsFromUnalignedBuffers) {
    TempFolder root;
    const auto file = sparseDisk(root);
    tw::disk::LinuxDiskPort port;
    auto writer = port.open(file.string());
    if (!writer) GTEST_SKIP() << "the temporary folder's file system refuses direct I/O";
    auto reader = port.open(file.string());
    ASSERT_TRUE(reader) << "a second handle shares the disk";

    const auto out = offsetSector(17);
    EXPECT_EQ(writer->writeAt(kLastSector, out.data() + 1, 512), 512);
    EXPECT_EQ(fileBytes(file, kLastSector), std::vector<std::uint8_t>(out.begin() + 1, out.end()));
    EXPECT_EQ(fileBytes(file, kLastSector & 0xFFFFFFFF), std::vector<std::uint8_t>(512, 0)) << "not cut to 32 bits";

    std::vector<std::uint8_t> in(513, 0xEE);
    EXPECT_EQ(reader->readAt(kLastSector, in.data() + 1, 512), 512);
    EXPECT_EQ(in[0], 0xEE) << "nothing before the buffer is touched";
    EXPECT_TRUE(std::equal(in.begin() + 1, in.end(), out.begin() + 1));
    EXPECT_EQ(reader->readAt(kWindowLength, in.data(), 512), 0) << "nothing behind the end";
}

TEST(LinuxDiskPort, LoopDeviceGivesItsLengthAndOneExclusiveHolder) {
    TempFolder root;
    const auto file = sparseDisk(root);
    LoopDevice loop(file);
    if (loop.path.empty()) GTEST_SKIP() << "no loop device can be attached here (needs root and /dev/loop-control)";
    tw::disk::LinuxDiskPort port;
    auto first = port.open(loop.path);
    auto second = port.open(loop.path);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->length(), kWindowLength);

    const auto out = offsetSector(90);
    const std::vector<std::uint8_t> sector(out.begin() + 1, out.end());
    ASSERT_EQ(first->writeAt(kLastSector, out.data() + 1, 512), 512);
    std::vector<std::uint8_t> in(512);
    EXPECT_EQ(second->readAt(kLastSector, in.data(), 512), 512);
    EXPECT_EQ(in, sector) << "the second handle reads the disk, not a cache";

    EXPECT_TRUE(first->lockExclusive());
    EXPECT_FALSE(second->lockExclusive()) << "one exclusive holder at a time";
    std::fill(in.begin(), in.end(), 0);
    EXPECT_EQ(second->readAt(kLastSector, in.data(), 512), 512) << "the refused handle is unchanged";
    EXPECT_EQ(in, sector);
    std::fill(in.begin(), in.end(), 0);
    EXPECT_EQ(first->readAt(kLastSector, in.data(), 512), 512) << "the locked handle still moves sectors";
    EXPECT_EQ(in, sector);
    first.reset();
    EXPECT_TRUE(second->lockExclusive()) << "free again once the holder closes";
    EXPECT_EQ(second->readAt(kWindowLength, in.data(), 512), 0) << "nothing behind the end";
}

// A loop device marked removable in a made-up /sys/block, over a disk whose sector 8 carries the 1.4
// mailbox marker, as the process's disk port.
TEST(LinuxDiskPort, MailboxDiskIsFoundTakenAloneAndCarriesTheRequests) {
    TempFolder root;
    const auto file = sparseDisk(root);
    {
        std::fstream disk(file, std::ios::in | std::ios::out | std::ios::binary);
        const char marker[] = "TOVAK TECHNOLOGY - SFM Data TxRx";
        for (std::uint64_t at : {8 * 512, 8 * 512 + 480}) {
            disk.seekp(static_cast<std::streamoff>(at));
            disk.write(marker, 32);
        }
    }
    LoopDevice loop(file);
    if (loop.path.empty()) GTEST_SKIP() << "no loop device can be attached here (needs root and /dev/loop-control)";
    const auto block = root.path() / "sys-block";
    const auto name = std::filesystem::path(loop.path).filename();
    std::filesystem::create_directories(block / name);
    std::ofstream(block / name / "removable") << "1\n";
    struct InstalledPort {
        tw::disk::LinuxDiskPort port;
        explicit InstalledPort(tw::disk::LinuxDiskPort::Places places) : port(std::move(places)) {
            tw::disk::setProcessDiskPort(&port);
        }
        ~InstalledPort() { tw::disk::setProcessDiskPort(nullptr); }
    } installed({block, "/dev"});

    tw::sys::FakeClock clock;
    CTWDevV14 updater(clock);
    CTWDevV14 other(clock);
    ASSERT_TRUE(updater.SFOpen());
    EXPECT_FALSE(other.SFOpen()) << "the disk carries one program's commands at a time";
    EXPECT_EQ(other.GetError(), tw::dev::kErrNoHandle);

    std::vector<std::uint8_t> data(512);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 3 + 1);
    ASSERT_TRUE(updater.SFProgSect(7, std::span<const std::uint8_t, 512>(data.data(), 512)));
    const auto commit = fileBytes(file, 16 * 512);
    const auto secondHalf = fileBytes(file, 17 * 512);
    EXPECT_EQ(tw::dev::getWord(commit.data(), 16), 2);
    EXPECT_EQ(tw::dev::getWord(commit.data(), 17), 7);
    EXPECT_EQ(tw::dev::getWord(secondHalf.data(), 16), 1);
    EXPECT_TRUE(std::equal(secondHalf.begin() + 128, secondHalf.begin() + 384, data.begin() + 256));

    updater.SFClose();
    EXPECT_TRUE(other.SFOpen()) << "free again once the first program closes";
    other.SFClose();
}

}  // namespace
