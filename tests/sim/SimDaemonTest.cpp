// The daemon form: the socket server with its control commands, the socket-backed HID port, image files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "platform/hid/SimDeviceWatch.h"
#include "platform/hid/SimSocketBus.h"
#include "platform/hid/SimSocketDiskPort.h"
#include "platform/sys/FakeClock.h"
#include "sim/MappedImage.h"
#include "sim/SimServer.h"

namespace tw::sim {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const BdAddr kPhone{0x11, 0x22, 0x33, 0x44, 0x55, 0x66};

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tw-sim-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(m_path); }
    fs::path path() const { return m_path; }

private:
    fs::path m_path;
};

class SimDaemon : public ::testing::Test {
protected:
    SimDaemon() {
        bus.addDongle();
        DongleOptions oneX;
        oneX.version = InterfaceVersion::V10;
        bus.addDongle(oneX);
        clock.advance(1s);
        std::string error;
        EXPECT_TRUE(server.listen(socket, error)) << error;
        serving = std::thread([this] { server.serve(); });
    }
    ~SimDaemon() override {
        server.stop();
        serving.join();
    }
    int ctl(std::vector<std::string> words, std::string* text = nullptr) {
        hid::SimSocketBus client(socket);
        std::string out;
        const int status = client.control(words, out);
        if (text) *text = out;
        return status;
    }

    TempDir dir;
    std::string socket = (dir.path() / "sim.sock").string();
    sys::FakeClock clock;
    SimBus bus{clock};
    SimControl control{bus, clock};
    SimServer server{bus, control};
    std::thread serving;
};

TEST_F(SimDaemon, ProgramsSeeTheDaemonsDonglesThroughTheHidPort) {
    auto port = hid::createSimSocketPort(socket);
    const auto infos = port->enumerate(kVendorId, kProduct2x);
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(port->enumerate(kVendorId, 0).size(), 6u);
    auto device = port->open(infos[2].path);
    ASSERT_NE(device, nullptr);
    std::uint8_t request[17] = {1, 0x00, 0xEB, 0x00, 0x80};
    EXPECT_EQ(device->sendFeatureReport(request, sizeof request), 17);
    std::uint8_t reply[513] = {};
    ASSERT_EQ(device->readInputReport(reply, sizeof reply, 3000), 17);
    EXPECT_EQ(std::string(reply + 9, reply + 17), "TW V 2.1");
    const auto before = clock.now();
    EXPECT_EQ(device->readInputReport(reply, sizeof reply, 3000), 0);
    EXPECT_EQ(clock.now() - before, 3s);

    auto oneX = port->open(port->enumerate(kVendorId, kProduct1x)[2].path);
    std::uint8_t block[65] = {0};
    EXPECT_EQ(oneX->getFeatureReport(block, sizeof block), 65);
    EXPECT_EQ(block[1] | block[2] << 8, 0x2ABF);

    ASSERT_EQ(ctl({"unplug"}), 0);
    EXPECT_EQ(device->sendFeatureReport(request, sizeof request), -1);
    EXPECT_EQ(port->open("sim:0:2#1"), nullptr);
}

TEST_F(SimDaemon, ProgramsSeeTheOneXDonglesDisksThroughTheDiskPort) {
    hid::SimSocketDiskPort port(socket);
    ASSERT_EQ(port.removableDisks(), std::vector<std::string>{"simdisk:1#1"});
    EXPECT_EQ(port.open("simdisk:0#1"), nullptr) << "a 2.x dongle has no disk";
    auto disk = port.open("simdisk:1#1");
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(disk->length(), bus.dongle(1).options().flash.diskSize);
    EXPECT_TRUE(disk->lockExclusive());
    std::vector<std::uint8_t> sector(512, 0x6B);
    EXPECT_EQ(disk->writeAt(400 * 512, sector.data(), 512), 512);
    std::vector<std::uint8_t> back(512);
    EXPECT_EQ(disk->readAt(400 * 512, back.data(), 512), 512);
    EXPECT_EQ(back, sector);
    bus.dongle(1).disk().setFaults({.refuseWrites = true});
    EXPECT_EQ(disk->writeAt(0, sector.data(), 512), -EACCES);
    bus.dongle(1).unplug();
    EXPECT_EQ(disk->length(), 0u);
    EXPECT_TRUE(port.removableDisks().empty());
}

TEST_F(SimDaemon, ControlCommandsDriveClientsFaultsAndTheLog) {
    std::string text;
    EXPECT_EQ(ctl({"client-add", "66:55:44:33:22:11"}), 0);
    EXPECT_EQ(ctl({"client-new", "01:02:03:04:05:06", "--pin", "0000"}), 0);
    EXPECT_EQ(ctl({"client-connect", "66:55:44:33:22:11"}), 0);
    EXPECT_EQ(bus.dongle(0).module().connectedClient(), kPhone);
    EXPECT_EQ(ctl({"client-connect", "01:02:03:04:05:06"}), 1) << "not paired";
    EXPECT_EQ(ctl({"client-lock", "66:55:44:33:22:11", "caps"}), 0);
    EXPECT_EQ(bus.dongle(0).module().clientLedWord(), 0x82);
    EXPECT_EQ(ctl({"client-lock", "66:55:44:33:22:11"}, &text), 2);
    EXPECT_EQ(text, "client-lock wants num, caps or scroll\n");
    EXPECT_EQ(ctl({"clients"}, &text), 0);
    EXPECT_NE(text.find("66:55:44:33:22:11  paired slot 0  in range  connected"), std::string::npos) << text;

    for (const auto& [name, status] : std::vector<std::pair<std::string, std::uint16_t>>{
             {"bit11", 0x4800}, {"bit10", 0x0400}, {"silent", 0}, {"none", 0x8003}}) {
        EXPECT_EQ(ctl({"module-fail", name}), 0) << name;
        EXPECT_EQ(bus.dongle(0).module().statusWord() & ~0x0080, status) << name;
    }
    EXPECT_EQ(ctl({"module-fail", "sometimes"}), 2);

    EXPECT_EQ(ctl({"-d", "1", "fault", "busy", "--group", "1", "--command", "0x8001", "--amount", "4"}), 0);
    EXPECT_EQ(bus.dongle(1).faults().pending(), 1u);
    EXPECT_EQ(ctl({"fault", "clear"}), 0);
    EXPECT_EQ(ctl({"fault", "sideways"}), 2);
    for (const auto& [option, value] : std::vector<std::pair<std::string, std::string>>{
             {"--group", "0x1EB01"}, {"--amount", "4294967296"}, {"--times", "4294967296"}, {"--amount", "-1"}}) {
        EXPECT_EQ(ctl({"fault", "busy", option, value}), 2) << option << " " << value;
    }
    EXPECT_EQ(bus.dongle(0).faults().pending(), 0u) << "nothing scripted from a number that does not fit";
    for (const std::string rate : {"0.5x", "nan", "1.5", ""}) EXPECT_EQ(ctl({"fault", "random", "7", rate}), 2) << rate;
    EXPECT_EQ(ctl({"fault", "random", "7", "0.25"}), 0);
    EXPECT_EQ(ctl({"fault", "clear"}), 0);
    EXPECT_EQ(ctl({"client-add", "not-an-address"}), 2);
    EXPECT_EQ(ctl({"-d", "7", "clients"}), 1);

    // Words a command does not take are refused, and the command does nothing.
    const std::pair<std::vector<std::string>, const char*> misfits[] = {
        {{"client-add", "0a:0b:0c:0d:0e:0f", "--bogus", "x"}, "client-add has no option --bogus\n"},
        {{"client-new", "0a:0b:0c:0d:0e:0f", "--pin", "1", "--pin", "2"}, "--pin is given twice\n"},
        {{"client-add", "0a:0b:0c:0d:0e:0f", "0a:0b:0c:0d:0e:10"}, "client-add does not take 0a:0b:0c:0d:0e:10\n"},
        {{"fault", "busy", "--times"}, "--times wants a value\n"},
        {{"fault", "clear", "--group", "1"}, "fault has no option --group\n"},
        {{"log", "--verbose"}, "log has no option --verbose\n"},
        {{"unplug", "now"}, "unplug does not take now\n"},
    };
    for (const auto& [words, message] : misfits) {
        EXPECT_EQ(ctl(words, &text), 2) << words[0];
        EXPECT_EQ(text, message);
    }
    EXPECT_EQ(bus.dongle(0).module().client({0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A}), nullptr);
    EXPECT_TRUE(bus.dongle(0).plugged());

    const std::uint16_t words[] = {0x2404, 0x2504};
    ASSERT_TRUE(bus.dongle(0).module().execute(words, 2, nullptr));
    EXPECT_EQ(ctl({"log", "--json"}, &text), 0);
    EXPECT_EQ(text,
              "{\"time\":1.000,\"dongle\":0,\"client\":\"66:55:44:33:22:11\",\"word\":\"0x2404\","
              "\"meaning\":\"key down 0x04\"}\n"
              "{\"time\":1.000,\"dongle\":0,\"client\":\"66:55:44:33:22:11\",\"word\":\"0x2504\","
              "\"meaning\":\"key up 0x04\"}\n");
}

TEST_F(SimDaemon, SurvivesMalformedRequests) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket.c_str());
    const std::vector<std::vector<std::uint8_t>> garbage = {
        {0xFF, 0xFF, 0xFF, 0xFF},          // a frame far over the limit
        {3, 0, 0, 0, 'S', 1, 2},           // a report request cut short
        {1, 0, 0, 0, '?'},                 // an unknown operation
        {9, 0, 0, 0, 'R', 1, 0, 0, 0, 0, 0, 0, 0},  // a read without its length
    };
    for (const auto& bytes : garbage) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        char sink;
        EXPECT_EQ(::recv(fd, &sink, 1, 0), 0) << "the connection is closed";
        ::close(fd);
    }
    std::string text;
    EXPECT_EQ(ctl({"dongles"}, &text), 0);
    EXPECT_NE(text.find("0  interface 2.1  plugged  status 0x8002  led -"), std::string::npos) << text;
}

TEST_F(SimDaemon, SurvivesEveryFaultKindOnEveryRequest) {
    auto port = hid::createSimSocketPort(socket);
    hid::SimSocketDiskPort disks(socket);
    // A report: ID byte, then 16-bit words least significant byte first, padded to the block size.
    auto report = [](std::uint8_t id, std::size_t size, std::initializer_list<std::uint16_t> words) {
        std::vector<std::uint8_t> r(size + 1, 0);
        r[0] = id;
        std::size_t i = 1;
        for (std::uint16_t w : words) r[i++] = w & 0xFF, r[i++] = w >> 8;
        return r;
    };
    const std::vector<std::vector<std::uint8_t>> twoX = {
        report(1, 16, {0xEB00, 0x8000}),          report(1, 16, {0xEB01, 0x0000, 0, 1, 0x2404}),
        report(1, 16, {0xEB02, 0x8000, 0, 2, 0, 0x300}), report(1, 16, {0xEB02, 0x0002, 0, 2, 0, 0x300}),
        report(1, 16, {0xEB02, 0x0000, 0, 2, 0, 0x300}), report(6, 512, {0x1234}),
        report(1, 16, {0xEB04, 0x7000, 1}),       report(1, 16, {0xEB04, 0x0000, 0x40}),
        report(3, 64, {0x5678}),                   report(1, 16, {0xEB04, 0x8000, 0x40}),
    };
    const std::vector<std::vector<std::uint8_t>> oneX = {
        report(0, 64, {0x2ABF, 0, 0, 0x0000}),     report(0, 64, {0x2ABF, 0, 3, 0x0000}),
        report(0, 64, {0x2ABF, 0, 2, 0x8100, 0, 0x300}), report(0, 64, {0x2ABF, 0, 2, 0x0003}),
        report(0, 64, {0x2ABF, 0, 1, 0x8001, 0x2404}),   report(0, 64, {0x2ABF, 0, 3, 0x8021}),
        report(0, 64, {0x2ABF, 0, 3, 0x8011}),     report(0, 64, {0x2ABF, 0, 4, 0x0110, 0x40}),
    };
    auto exchange = [&](std::size_t dongle) {
        const auto infos = port->enumerate(kVendorId, dongle == 0 ? kProduct2x : kProduct1x);
        if (infos.size() != 3) return;  // unplugged
        auto device = port->open(infos[2].path);
        if (!device) return;
        std::uint8_t in[513];
        for (auto r : dongle == 0 ? twoX : oneX) {
            device->sendFeatureReport(r.data(), r.size());
            if (dongle == 0) {
                device->readInputReport(in, sizeof in, 3000);
            } else {
                in[0] = 0;
                device->getFeatureReport(in, 65);
            }
        }
        for (const auto& path : disks.removableDisks()) {
            auto disk = disks.open(path);
            std::vector<std::uint8_t> sector(512, 0x3C);
            if (disk) disk->writeAt(0x40000ull * 512, sector.data(), sector.size());
            if (disk) disk->readAt(0x20300ull * 512, sector.data(), sector.size());
        }
    };
    for (int k = 0; k <= static_cast<int>(FaultKind::EepromWriteFail); ++k) {
        const std::string kind(faultName(static_cast<FaultKind>(k)));
        for (const std::string dongle : {"0", "1"}) {
            ASSERT_EQ(ctl({"-d", dongle, "fault", kind, "--times", "-1", "--amount", "3500"}), 0) << kind;
            exchange(std::stoul(dongle));
            ASSERT_EQ(ctl({"-d", dongle, "fault", "clear"}), 0) << kind;
            ASSERT_EQ(ctl({"-d", dongle, "unplug"}), 0) << kind;
            ASSERT_EQ(ctl({"-d", dongle, "replug"}), 0) << kind;
        }
    }
    // Both dongles answer their signature exchange again on fresh handles.
    auto twoXDevice = port->open(port->enumerate(kVendorId, kProduct2x).at(2).path);
    ASSERT_NE(twoXDevice, nullptr);
    ASSERT_EQ(twoXDevice->sendFeatureReport(twoX[0].data(), twoX[0].size()), 17);
    std::uint8_t in[513] = {};
    ASSERT_EQ(twoXDevice->readInputReport(in, sizeof in, 3000), 17);
    EXPECT_EQ(std::string(in + 9, in + 17), "TW V 2.1");
    auto oneXDevice = port->open(port->enumerate(kVendorId, kProduct1x).at(2).path);
    ASSERT_NE(oneXDevice, nullptr);
    ASSERT_EQ(oneXDevice->sendFeatureReport(oneX[0].data(), oneX[0].size()), 65);
    in[0] = 0;
    ASSERT_EQ(oneXDevice->getFeatureReport(in, 65), 65);
    EXPECT_EQ(in[7] | in[8] << 8, 0) << "complete";
    EXPECT_EQ(std::string(in + 9, in + 41), "-- TOVAK Smart Keyboard/Mouse --");
}

TEST_F(SimDaemon, RefusesASecondDaemonOnALiveSocket) {
    SimServer second(bus, control);
    std::string error;
    EXPECT_FALSE(second.listen(socket, error));
    EXPECT_NE(error.find("another daemon"), std::string::npos);
    const std::string plainFile = (dir.path() / "plain").string();
    std::FILE* plain = std::fopen(plainFile.c_str(), "w");
    ASSERT_NE(plain, nullptr);
    std::fclose(plain);
    EXPECT_FALSE(second.listen(plainFile, error)) << "never replaces what is not a socket";
}

TEST(SimImageFile, KeepsExactlyTheMemorysBytesAcrossRestarts) {
    TempDir dir;
    const std::string path = (dir.path() / "dongle0.flash").string();
    sys::FakeClock clock;
    bool created = false;
    std::string error;
    {
        auto image = MappedImage::open(path, SimFlash::kSize, created, error);
        ASSERT_TRUE(image) << error;
        EXPECT_TRUE(created);
    }
    EXPECT_TRUE(fs::is_empty(dir.path())) << "a new image never committed leaves nothing behind";
    {
        auto image = MappedImage::open(path, SimFlash::kSize, created, error);
        ASSERT_TRUE(image) << error;
        EXPECT_TRUE(created);
        DongleOptions options;
        options.flashStorage = image->bytes();
        options.eepromStorage = {};
        options.formatStorage = true;
        SimDongle dongle(clock, options);
        EXPECT_FALSE(fs::exists(path)) << "a new image has its name only once it is whole";
        ASSERT_TRUE(image->commit(error)) << error;
        dongle.flash().eraseBlockOf(0x200);
        const std::vector<std::uint8_t> data(512, 0x5A);
        dongle.flash().programSector(0x200, data.data());
    }
    EXPECT_EQ(fs::file_size(path), SimFlash::kSize);
    {
        auto image = MappedImage::open(path, SimFlash::kSize, created, error);
        ASSERT_TRUE(image);
        EXPECT_FALSE(created);
        DongleOptions options;
        options.flashStorage = image->bytes();
        SimDongle dongle(clock, options);
        EXPECT_EQ(dongle.flash().bytes(0x200 * 512, 2), (std::vector<std::uint8_t>{0x5A, 0x5A}));
        EXPECT_EQ(dongle.flash().bytes(0, 16), std::vector<std::uint8_t>(std::begin("TVK SERIAL FLASH"),
                                                                          std::end("TVK SERIAL FLASH") - 1));
    }
    EXPECT_FALSE(MappedImage::open(path, 2048, created, error)) << "a file of another size is not this memory";
}

// What a watcher heard, for a test to wait on.
class HeardEvents {
public:
    void operator()(const sys::DeviceEvent& event) {
        std::lock_guard guard(m_lock);
        m_events.push_back(event);
        m_changed.notify_all();
    }
    std::vector<sys::DeviceEvent> awaitCount(std::size_t count) {
        std::unique_lock guard(m_lock);
        m_changed.wait_for(guard, 10s, [&] { return m_events.size() >= count; });
        return m_events;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<sys::DeviceEvent> m_events;
};

TEST_F(SimDaemon, WatchersHearUnplugAndReplugAsRemovalsAndArrivalsUnderNewPaths) {
    HeardEvents heard;
    hid::SimDeviceWatch watch(socket);
    ASSERT_TRUE(watch.start(std::ref(heard)));
    ASSERT_EQ(ctl({"-d", "1", "unplug"}), 0);
    auto events = heard.awaitCount(3);
    ASSERT_EQ(events.size(), 3u) << "the three interfaces of the 1.0 dongle";
    for (const auto& event : events) {
        EXPECT_EQ(event.action, sys::DeviceEvent::Action::Removal);
        EXPECT_EQ(event.kind, sys::DeviceEvent::Kind::Interface);
        EXPECT_EQ(event.vendorId, 0x1D54);
        EXPECT_EQ(event.productId, 0xB001);
        EXPECT_EQ(event.path.rfind("sim:1:", 0), 0u) << event.path;
    }
    ASSERT_EQ(ctl({"-d", "1", "replug"}), 0);
    events = heard.awaitCount(6);
    ASSERT_EQ(events.size(), 6u);
    for (std::size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(events[i].action, sys::DeviceEvent::Action::Arrival);
        EXPECT_NE(events[i].path, events[i - 3].path) << "a re-plugged dongle comes back under new paths";
    }
    watch.stop();
    EXPECT_EQ(heard.awaitCount(0).size(), 6u) << "stopping is not a removal";

    // A daemon that goes away takes its dongles with it.
    HeardEvents last;
    hid::SimDeviceWatch second(socket);
    ASSERT_TRUE(second.start(std::ref(last)));
    server.stop();
    EXPECT_EQ(last.awaitCount(6).size(), 6u);
}

TEST(SimDeviceWatch, FailsToStartWithoutADaemon) {
    hid::SimDeviceWatch watch("/nonexistent/tw-sim.sock");
    EXPECT_FALSE(watch.start([](const sys::DeviceEvent&) {}));
}

}  // namespace
}  // namespace tw::sim
