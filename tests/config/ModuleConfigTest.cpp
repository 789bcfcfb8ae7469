// The module procedures that keep the configuration in step: the address and function after a
// device-function change, and the client slots after the dongle's pairing list.
#include <gtest/gtest.h>

#include "lib/base/Utf8Text.h"
#include "tests/config/ConfigRig.h"

namespace {

const BDAddr kA{0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};
const BDAddr kB{0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6};
const BDAddr kC{0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6};
const BDAddr kX{0x01, 0x02, 0x03, 0x04, 0x05, 0x06};

struct Slot {
    std::wstring client;
    std::wstring alias;
    std::wstring addr;
    std::uint32_t group;
    friend bool operator==(const Slot&, const Slot&) = default;
};

std::ostream& operator<<(std::ostream& os, const Slot& s) {
    return os << tw::Utf8FromWide(s.client + L"|" + s.alias + L"|" + s.addr) << "|" << s.group;
}

class ModuleConfig : public ::testing::Test {
  protected:
    ConfigRig r;

    void SetUp() override {
        ASSERT_EQ(r.config().InitConfig(0), 0);
        ASSERT_EQ(r.f.rig.trans.Device_PowerOn(0), 0);  // the module answers only while it runs
    }

    void configure(int slot, const wchar_t* client, const wchar_t* alias, const BDAddr& addr,
                   std::uint32_t group) {
        CConfigMgr& c = r.config();
        c.SetConfigValue(0, configKey(HOTKEY_Client1, slot), std::wstring_view(client));
        c.SetConfigValue(0, configKey(HOTKEY_Alias1, slot), std::wstring_view(alias));
        c.SetConfigValue(0, configKey(HOTKEY_BDAddr1, slot), CConfigMgr::convertBYTE2Mac(addr));
        c.SetConfigValue(0, configKey(HOTKEY_SpcKeyGroup1, slot), group);
    }
    void pair(const BDAddr& addr) { r.f.dongle.module().addClient(addr, "0000", true); }
    Slot slot(int n) {
        CConfigMgr& c = r.config();
        return {c.GetConfigValueSZ(0, configKey(HOTKEY_Client1, n)),
                c.GetConfigValueSZ(0, configKey(HOTKEY_Alias1, n)),
                c.GetConfigValueSZ(0, configKey(HOTKEY_BDAddr1, n)),
                c.GetConfigValueDW(0, configKey(HOTKEY_SpcKeyGroup1, n))};
    }
    static std::wstring text(const BDAddr& a) { return CConfigMgr::convertBYTE2Mac(a); }
};

}  // namespace

TEST_F(ModuleConfig, FunctionChangeStoresTheFunctionAndTheNewAddress) {
    ASSERT_EQ(r.f.manager.ChangeROMProc(0, DEVFUNC_3, {}), 0);
    BDAddr expected = r.f.dongle.options().address;
    expected[0] = static_cast<std::uint8_t>(expected[0] + 1);
    EXPECT_EQ(r.config().GetConfigValueDW(0, SYSTEM_DeviceFunc), 3u);
    EXPECT_EQ(r.config().GetConfigValueSZ(0, SYSTEM_DeviceMac), text(expected));
    // Saved to the file and the dongle.
    EXPECT_NE(r.blockText().find("DeviceFunc=3\r\n"), std::string::npos);
    EXPECT_EQ(r.blockText(), r.fileText());
}

TEST_F(ModuleConfig, PairedClientsWithoutConfigurationGetTheDefaults) {
    pair(kA);
    pair(kB);
    pair(kC);
    ASSERT_EQ(r.f.manager.SyncPairedDevice(0), 0);
    EXPECT_EQ(slot(0), (Slot{L"Control+F1", L"Bluetooth1", text(kA), 0}));
    EXPECT_EQ(slot(1), (Slot{L"Control+F2", L"Bluetooth2", text(kB), 0}));
    EXPECT_EQ(slot(2), (Slot{L"Control+F3", L"Bluetooth3", text(kC), 0}));
    EXPECT_EQ(slot(3), (Slot{L"", L"", L"", 0}));
    EXPECT_NE(r.blockText().find("Client3=Control+F3"), std::string::npos);  // saved
}

TEST_F(ModuleConfig, ClientsFollowTheDonglesOrderAndUnpairedOnesLeave) {
    configure(0, L"Control+F1", L"Tablet", kA, 2);
    configure(1, L"Control+F2", L"Gone", kB, 4);
    configure(2, L"Control+F3", L"Phone", kC, 3);
    pair(kC);
    pair(kX);
    pair(kA);
    ASSERT_EQ(r.f.manager.SyncPairedDevice(0), 0);
    EXPECT_EQ(slot(0), (Slot{L"Control+F3", L"Phone", text(kC), 3}));
    // Control+F1 to F3 are held by configured clients (the unpaired one too), so the newcomer gets F4;
    // no configured client uses a default name.
    EXPECT_EQ(slot(1), (Slot{L"Control+F4", L"Bluetooth1", text(kX), 0}));
    EXPECT_EQ(slot(2), (Slot{L"Control+F1", L"Tablet", text(kA), 2}));
    EXPECT_EQ(slot(3), (Slot{L"", L"", L"", 0}));
}

TEST_F(ModuleConfig, RemovingASlotUnpairsItsClientAndSyncs) {
    pair(kA);
    pair(kB);
    ASSERT_EQ(r.f.manager.SyncPairedDevice(0), 0);
    ASSERT_EQ(r.f.manager.RemovePairedList(0, 0), 0);
    EXPECT_EQ(r.f.dongle.module().pairedClients(), (std::vector<tw::sim::BdAddr>{kB}));
    EXPECT_EQ(slot(0), (Slot{L"Control+F2", L"Bluetooth2", text(kB), 0}));
    EXPECT_EQ(slot(1).client, L"");
    // A slot without an address unpairs nothing.
    EXPECT_EQ(r.f.manager.RemovePairedList(0, 3), static_cast<std::int32_t>(0x80000000));
    EXPECT_EQ(r.f.manager.RemovePairedList(0, 7), static_cast<std::int32_t>(0x80000000));
    EXPECT_EQ(r.f.dongle.module().pairedClients().size(), 1u);
}
