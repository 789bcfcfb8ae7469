// The Expert page's logic without a display, against a virtual dongle: the dongle's Bluetooth name, its
// device function and the repair of its module image.
#include <gtest/gtest.h>

#include <algorithm>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentMessages.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/windows/CSetExpertDlg.h"
#include "agent/core/CWindowTimers.h"
#include "agent/core/windows/WindowStrings.h"
#include "lib/base/LangFormat.h"
#include "tests/agent/AgentRig.h"

namespace {

using namespace tw::agent;

std::wstring setting(AgentRig& a, ConfigList key) {
    return a.config.GetConfigValueSZ(0, key);
}

// The Expert page in its own window, on a dongle whose function is 1.
class Expert : public testing::Test {
  protected:
    Expert() : dongle(a.addDongle()) { a.startRunning(); }
    void settings(std::function<void(FakeSetExpertView&)> script) {
        a.views.windows.expertScript = std::move(script);
        CWindowTimers timers(a.runtime, a.window->Queue());
        const WindowHost host{a.context, a.views, a.hooks(), a.session(), timers, a.window->Queue()};
        CSetExpertDlg(host, 0).DoModal();
        a.run(0);
    }
    BDAddr ownAddress() {
        BDAddr addr{};
        EXPECT_EQ(a.bcm.ReadOwnAddress(0, addr), 0);
        return addr;
    }

    AgentRig a;
    tw::sim::SimDongle& dongle;
};

TEST_F(Expert, KeyboardThenMouseThenOkLoadsFunctionFour) {
    const BDAddr before = ownAddress();
    settings([&](FakeSetExpertView& v) {
        EXPECT_EQ(v.function, 1u);
        EXPECT_EQ(v.name, "Vandro Air");
        EXPECT_EQ(v.texts.nameCaption, FormatLangText(a.lang(str::kBluetoothNameCaption), {"VandroAir"}));
        v.events.OnFunction(3);
        v.events.OnFunction(4);
        v.events.OnOk();
    });
    EXPECT_TRUE(a.views.boxShown(a.lang(str::kDeviceFunctionQuestion)));
    EXPECT_TRUE(a.views.boxShown(a.lang(str::kDeviceFunctionChanged)));
    EXPECT_EQ(a.config.GetConfigValueDW(0, SYSTEM_DeviceFunc), 4u);
    const BDAddr after = ownAddress();
    EXPECT_EQ(after[0], static_cast<std::uint8_t>(before[0] + 1));
    EXPECT_TRUE(std::equal(after.begin() + 1, after.end(), before.begin() + 1));
    EXPECT_EQ(a.views.text(IDC_STATUS_LABEL), a.lang(str::kStateUnknown)) << "UM_CONN_STATE(0, 0)";
}

TEST_F(Expert, NoInTheQuestionOrTheSameFunctionChangesNothing) {
    a.views.answers = {IDNO};
    settings([&](FakeSetExpertView& v) {
        v.events.OnFunction(2);
        v.events.OnOk();
    });
    settings([&](FakeSetExpertView& v) {
        v.events.OnFunction(1);
        v.events.OnOk();
    });
    EXPECT_EQ(a.config.GetConfigValueDW(0, SYSTEM_DeviceFunc), 1u);
    EXPECT_FALSE(a.views.boxShown(a.lang(str::kDeviceFunctionChanged)));
}

TEST_F(Expert, RenameAndRepair) {
    settings([&](FakeSetExpertView& v) {
        v.events.OnRename("");
        EXPECT_TRUE(a.views.boxShown(a.lang(str::kEmptyName)));
        // Longer than the module's 16 bytes: cut at a whole character.
        v.events.OnRename("Wohnzimmer-Tabl\u00fc");
        EXPECT_TRUE(a.views.boxShown(a.lang(str::kRenamed)));
        v.events.OnRepair();
        v.events.OnCancel();
    });
    EXPECT_EQ(setting(a, SYSTEM_DeviceName), L"Wohnzimmer-Tabl");
    std::uint8_t name[CTkAccMem::kMaxNameLength + 1] = {};
    ASSERT_EQ(a.bcm.ReadEepromWhileRunning(0, [&] { return a.memory.GetDeviceName(0, name, 16); }), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(name), "Wohnzimmer-Tabl");
    EXPECT_TRUE(a.views.boxShown(a.lang(str::kRepairQuestion)));
    EXPECT_TRUE(a.views.boxShown(a.lang(str::kDeviceFunctionChanged)));
    EXPECT_EQ(a.config.GetConfigValueDW(0, SYSTEM_DeviceFunc), 1u);
}

TEST_F(Expert, ClientSetupButtonOpensTheWindow) {
    settings([&](FakeSetExpertView& v) {
        v.events.OnClientSetup();
        v.events.OnCancel();
    });
    a.run(0);
    EXPECT_NE(a.views.windows.setClient(), nullptr);
}

}  // namespace
