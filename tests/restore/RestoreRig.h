#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lib/base/LangLibrary.h"
#include "lib/device/HIDTrans.h"
#include "lib/device/TWDevice.h"
#include "lib/flash/TkAccessMemory.h"
#include "lib/keys/KeyMapV20.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/hid/SimSocketBus.h"
#include "platform/sys/FakeClock.h"
#include "platform/sys/SystemServices.h"
#include "restore/CTWRestore.h"
#include "sim/FactoryImage.h"
#include "sim/SimBus.h"
#include "sim/SimControl.h"
#include "sim/SimServer.h"
#include "tests/log/NoticeRecorder.h"
#include "tests/settings/TempFolder.h"
#include "tests/settings/XdgFolders.h"

// One virtual dongle served over the daemon's socket, on virtual time shared by the dongle and the code
// under test, and a calling program with its Lib/restore.tk in a folder of its own. Each run() is a start
// of the updater: a fresh flash layer, configuration store and restore object on the same dongle and PC.
struct RestoreRig {
    static constexpr char kBackupOn[] = "[COMMON]\nUserBackup=1\n";
    static constexpr char kBackupOff[] = "[COMMON]\nUserBackup=0\n";

    XdgFolders xdg;
    TempFolder program;
    tw::sys::FakeClock clock;
    tw::sim::SimBus bus{clock};
    tw::sim::SimControl control{bus, clock};
    tw::sim::SimServer server{bus, control};
    std::thread serving;
    std::unique_ptr<tw::hid::IHidPort> port;
    CTWDevice devices;
    CHIDTrans trans{devices};
    NoticeRecorder notices;
    CLangLibrary language;
    std::unique_ptr<CTkAccMem> memory;
    std::unique_ptr<CConfigMgr> config;
    std::unique_ptr<CBCMMgr> manager;
    std::unique_ptr<CTWRestore> restore;

    explicit RestoreRig(tw::sim::InterfaceVersion version = tw::sim::InterfaceVersion::V21,
                        const std::string& settings = kBackupOn) {
        tw::sys::setProcessClock(&clock);
        tw::sim::DongleOptions options;
        options.version = version;
        bus.addDongle(options);
        const std::string socket = (program.path() / "sim.sock").string();
        std::string error;
        EXPECT_TRUE(server.listen(socket, error)) << error;
        serving = std::thread([this] { server.serve(); });
        port = tw::hid::createSimSocketPort(socket);
        devices.SetHidPort(port.get());
        writeSettings(settings);
        run();
    }
    ~RestoreRig() {
        restore.reset();
        devices.CloseDevices();
        server.stop();
        serving.join();
        tw::sys::setProcessClock(nullptr);
    }

    tw::sim::SimDongle& dongle() { return bus.dongle(0); }

    void writeSettings(const std::string& text,
                       std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_write) {
        std::filesystem::create_directories(program.path() / "Lib");
        const auto path = program.path() / CRestoreSettings::kFileName;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        std::filesystem::permissions(path, mode);
    }

    // A new start of the updater on the same dongle and PC.
    void run() {
        restore.reset();
        memory = std::make_unique<CTkAccMem>(devices);
        config = std::make_unique<CConfigMgr>(*memory, notices, language);
        manager = std::make_unique<CBCMMgr>(trans, *memory);
        manager->attachConfig(*config);
        restore = std::make_unique<CTWRestore>(RestoreSite{.device = trans,
                                                           .memory = *memory,
                                                           .config = *config,
                                                           .manager = *manager,
                                                           .notice = notices,
                                                           .language = language,
                                                           .entries = tw::sys::autoStart(),
                                                           .programFolder = program.path(),
                                                           .databaseLibrary = databaseLibrary});
    }

    // What an update leaves: a fresh flash image (the user areas erased) and the module's EEPROM loaded
    // with device function 1 and the given identity.
    void update(const BDAddr& address = {0x01, 0x00, 0x5E, 0x77, 0x0A, 0x00}) {
        tw::sim::DongleOptions options = dongle().options();
        options.address = {address[0], address[1], address[2], address[3], address[4], address[5]};
        tw::sim::writeFactoryImage(dongle().flash(), dongle().eeprom(), options);
    }

    // The agent's side: settings and key maps on the dongle as a user leaves them. Each value is
    // {section, key, value}.
    struct Value {
        const wchar_t* section;
        const wchar_t* key;
        std::wstring value;
    };
    void configure(const std::vector<Value>& values) {
        ASSERT_TRUE(trans.Device_Connect() == 0);
        ASSERT_EQ(config->InitConfig(0), 0);
        for (const auto& v : values) config->SetValueText(0, v.section, v.key, v.value);
        ASSERT_EQ(config->UpdateConfig(0, true), 0);
        trans.Device_DisConnect();
    }
    void mapKeys() {
        ASSERT_TRUE(trans.Device_Connect() == 0);
        ASSERT_TRUE(memory->RefreshMemInfo(0));
        CKeyMapV20 map(*memory, *config, notices, language);
        ASSERT_EQ(map.Load(0), 0);
        map.ActiveKeymapGrp(0);
        map.SetKeyMapInfo(0, 0, 0x41, 1, 0, 0x41, 4, 2, 0x1E, 30);
        map.ActiveKeymapGrp(2);
        map.SetKeyMapInfo(0, 2, 0x42, 1, 4, 0x42, 5, 0, 0x30, 48);
        ASSERT_EQ(map.Save(0), 0);
        // The front-end's own map in area 3.
        std::vector<std::uint8_t> mac(4096);
        for (std::size_t i = 0; i < mac.size(); ++i) mac[i] = static_cast<std::uint8_t>(i * 13 + 5);
        CUserData areas(*memory);
        ASSERT_EQ(areas.SaveUserData(0, USERDATA_BLOCK2, mac.data(), 0), 0);
        trans.Device_DisConnect();
    }

    std::uint32_t userStart() { return dongle().options().flash.userEnd - 16384; }
    // User areas 2 and 3 (the key maps), straight from the flash.
    std::vector<std::uint8_t> keyMapAreas() { return dongle().flash().bytes(userStart() + 4096, 8192); }
    // The configuration text in the dongle's block, as the store wrote it.
    std::string dongleText() {
        const auto bytes = dongle().flash().bytes(userStart(), 4096);
        const auto header =
            tw::flash::USER0_HDR::fromBytes(std::span<const std::uint8_t, 128>(bytes.data(), 128));
        if (!header.hasSignature()) return {};
        return std::string(bytes.begin() + 512,
                           bytes.begin() + 512 + std::min<std::uint32_t>(header.dataSize, 3584));
    }
    // One value of the dongle's configuration text.
    std::wstring dongleValue(const wchar_t* section, const wchar_t* key) {
        CIniFileW ini;
        ini.LoadText(dongleText());
        const auto* s = ini.GetSection(section);
        const auto* k = s ? s->GetKey(key) : nullptr;
        return k ? k->GetValue() : L"<missing>";
    }

    std::string databaseLibrary = CMariaDbClient::kLibrary;
};

// Which device function's module image the dongle's EEPROM holds (identity fields aside); 0 for none.
inline int LoadedFunction(RestoreRig& rig) {
    const auto& layout = rig.dongle().options().flash;
    const auto identity = [&](std::size_t i) {
        return (i >= layout.nameAt && i < layout.nameAt + layout.nameLength) ||
               (i >= layout.bdAddrAt && i < layout.bdAddrAt + layout.bdAddrLength);
    };
    std::uint32_t address = 0;
    std::uint32_t count = 0;
    for (std::uint32_t function = 1; rig.memory->imageContents(0, function, address, count); ++function) {
        const auto image = rig.dongle().flash().bytes(address, count);
        const auto eeprom = rig.dongle().eeprom().bytes(0, count);
        bool same = true;
        for (std::size_t i = 0; i < count && same; ++i) same = identity(i) || image[i] == eeprom[i];
        if (same) return static_cast<int>(function);
    }
    return 0;
}

// The Bluetooth name in the dongle's EEPROM.
inline std::string EepromName(RestoreRig& rig) {
    const auto& layout = rig.dongle().options().flash;
    const auto bytes = rig.dongle().eeprom().bytes(layout.nameAt, layout.nameLength);
    return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0));
}
