// The settings window and the hotkey window opened from the main window, headless on the agent's virtual
// dongle: what each page shows, what OK applies in its order and what Close forgets.
#include <gtest/gtest.h>

#include <fstream>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentMessages.h"
#include "agent/core/AgentStrings.h"
#include "agent/core/updates/UpdateStrings.h"
#include "agent/core/windows/CSetInputDlg.h"
#include "agent/core/windows/SettingsStrings.h"
#include "agent/core/windows/WindowStrings.h"
#include "lib/base/LangFormat.h"
#include "lib/keys/ParseKey.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/sys/IRemovableDrives.h"
#include "tests/windows/WindowRig.h"

namespace {

using namespace tw::agent;
using Page = SettingsPage;

class SettingsWindow : public ::testing::Test {
  protected:
    // Opens Settings from the tray with `script` acting in the window.
    void settings(std::function<void(FakeSettingView&)> script) {
        r.a.views.settings.settingScript = std::move(script);
        r.a.post(WM_COMMAND, ID_TRAY_SETTINGS);
        r.a.run(0);
    }
    std::uint32_t value(ConfigList key) { return r.a.config.GetConfigValueDW(0, key); }

    WindowRig r;
};

TEST_F(SettingsWindow, PagesShowTheDonglesSettings) {
    settings([&](FakeSettingView& v) {
        EXPECT_EQ(v.page, Page::Basic);
        EXPECT_EQ(v.title, "- " + r.a.lang(str::kBasicPage));
        EXPECT_EQ(v.dongles, std::vector<std::string>{"Vandro Air"});
        EXPECT_TRUE((v.checked[{Page::Basic, IDC_BASIC_LED}]));
        EXPECT_TRUE((v.checked[{Page::Basic, IDC_BASIC_FIRST_LANGUAGE}]));
        EXPECT_FALSE((v.checked[{Page::Basic, IDC_BASIC_AUTOSTART}]));
        EXPECT_EQ((v.texts[{Page::Basic, IDC_BASIC_HOTKEY}]), "Shift+Up");
        EXPECT_EQ(v.slider, 5);
        EXPECT_TRUE((v.enabled[{Page::Input, IDC_INPUT_KEYMAP}]));
        EXPECT_EQ((v.texts[{Page::Info, IDC_INFO_NAME}]), "Vandro Air");
        EXPECT_EQ((v.texts[{Page::Info, IDC_INFO_VERSION}]).rfind("Ver 2.", 0), 0u);
        EXPECT_EQ(v.expertName, "Vandro Air");
        v.events.OnPage(Page::Info);
        EXPECT_EQ(v.title, "- " + r.a.lang(str::kInfoPage));
    });
}

TEST_F(SettingsWindow, OkAppliesLedLanguageSensitivityAndKeyMapUse) {
    const std::size_t ledWordsBefore = AgentRig::ledWords(r.a.sim.bus.dongle(0)).size();
    settings([&](FakeSettingView& v) {
        v.events.OnChecked(Page::Basic, IDC_BASIC_LED, false);
        v.events.OnChecked(Page::Basic, IDC_BASIC_SECOND_LANGUAGE, true);
        v.events.OnSliderReleased(7);
        v.events.OnChecked(Page::Input, IDC_INPUT_KEYMAP_USE, false);
        EXPECT_FALSE((v.enabled[{Page::Input, IDC_INPUT_KEYMAP}]));
        v.events.OnOk();
        EXPECT_EQ(v.ended, IDOK);
    });
    EXPECT_EQ(value(SYSTEM_LEDOnOff), 2u);
    EXPECT_EQ(value(SYSTEM_Lang), 2u);
    EXPECT_EQ(value(MOUSE_Sensitivity), 7u);
    EXPECT_EQ(value(SYSTEM_KeyMapUse), 2u);
    EXPECT_TRUE(r.a.views.boxShown(r.a.lang(str::kLanguageChanged)));
    EXPECT_EQ(r.a.views.notices.back(), r.a.lang(str::kApplying));
    EXPECT_FALSE(r.a.views.noticeOpen);
    EXPECT_EQ(r.a.views.text(IDC_KEYMAP_LABEL), r.a.lang(str::kKeyMapOff)) << "the main window re-applied it";
    EXPECT_GT(AgentRig::ledWords(r.a.sim.bus.dongle(0)).size(), ledWordsBefore)
        << "UM_LED_STATE sent the LEDs";
    // What OK stored is on the dongle: read back from it.
    r.a.config.InitConfig(0);
    EXPECT_EQ(value(SYSTEM_LEDOnOff), 2u);
    EXPECT_EQ(value(MOUSE_Sensitivity), 7u);
}

TEST_F(SettingsWindow, CloseForgetsWhatWasChanged) {
    settings([&](FakeSettingView& v) {
        v.events.OnChecked(Page::Basic, IDC_BASIC_LED, false);
        v.events.OnChecked(Page::Basic, IDC_BASIC_HELP, false);
        v.events.OnSliderReleased(2);
        v.events.OnCancel();
    });
    EXPECT_EQ(value(SYSTEM_LEDOnOff), 1u);
    EXPECT_EQ(value(SYSTEM_HelpMsgOn), 1u);
    EXPECT_EQ(value(MOUSE_Sensitivity), 5u);
    EXPECT_TRUE(r.a.views.notices.empty() || r.a.views.notices.back() != r.a.lang(str::kApplying));
}

// The Input page's change mask: what OK would store.
TEST_F(SettingsWindow, InputPageChangeMask) {
    struct Case {
        const char* name;
        std::function<void(CSetInputDlg&)> steps;
        std::uint32_t mask;
    };
    const Case cases[] = {
        {"slider 5 to 7 and back to 5 still stores 5",
         [](CSetInputDlg& p) {
             p.OnSliderReleased(7);
             p.OnSliderReleased(5);
         },
         5},
        {"releasing where it was changes nothing", [](CSetInputDlg& p) { p.OnSliderReleased(5); }, 0},
        {"default button stores 5", [](CSetInputDlg& p) { p.OnClicked(IDC_INPUT_DEFAULT); }, 5},
        {"key-map box toggled twice stores nothing",
         [](CSetInputDlg& p) {
             p.OnChecked(IDC_INPUT_KEYMAP_USE, false);
             p.OnChecked(IDC_INPUT_KEYMAP_USE, true);
         },
         0},
        {"key-map box off", [](CSetInputDlg& p) { p.OnChecked(IDC_INPUT_KEYMAP_USE, false); },
         CSetInputDlg::kKeyMapUseChanged},
    };
    // The page alone, outside its window: what the view reports goes nowhere.
    struct NoEvents final : ISettingEvents, ISetExpertEvents {
        void OnPage(SettingsPage) override {}
        void OnDongleChosen(int) override {}
        void OnChecked(SettingsPage, int, bool) override {}
        void OnClicked(SettingsPage, int) override {}
        void OnSliderReleased(int) override {}
        void OnLink() override {}
        void OnRename(std::string_view) override {}
        void OnFunction(std::uint32_t) override {}
        void OnRepair() override {}
        void OnClientSetup() override {}
        void OnOk() override {}
        void OnCancel() override {}
    } noEvents;
    for (const Case& c : cases) {
        FakeSettingView view(noEvents, noEvents);
        CSetInputDlg page(*r.host, view, 0, &r.keyMap());
        page.Load();
        c.steps(page);
        EXPECT_EQ(page.ChangeMask(), c.mask) << c.name;
    }
}

TEST_F(SettingsWindow, AutoStartBoxWritesAndRemovesTheSessionEntryAtOnce) {
    const auto entry = r.a.xdg.root() / "config" / "autostart" / "VandroAir.desktop";
    settings([&](FakeSettingView& v) {
        v.events.OnChecked(Page::Basic, IDC_BASIC_AUTOSTART, true);
        EXPECT_TRUE(std::filesystem::exists(entry));
        EXPECT_TRUE(r.a.views.boxShown(r.a.lang(str::kAutoStartSet)));
        v.events.OnCancel();
    });
    std::ifstream text(entry);
    const std::string desktop((std::istreambuf_iterator<char>(text)), {});
    EXPECT_NE(desktop.find("-as"), std::string::npos);
    EXPECT_EQ(r.a.config.GetConfigValueSZ(0, SYSTEM_AutoPath), r.a.programFolder.wstring())
        << "kept after Close";
    settings([&](FakeSettingView& v) {
        EXPECT_TRUE((v.checked[{Page::Basic, IDC_BASIC_AUTOSTART}]));
        v.events.OnChecked(Page::Basic, IDC_BASIC_AUTOSTART, false);
        v.events.OnCancel();
    });
    EXPECT_FALSE(std::filesystem::exists(entry));
}

// Run from the dongle's own disk, the auto-start box first installs the program into a folder the user
// picks and starts it from there; without a folder the box goes off again and nothing is registered.
TEST(SettingsWindowAutoStart, FromTheDonglesDiskTheProgramIsInstalledFirst) {
    struct DonglesDisk final : tw::sys::IRemovableDrives {
        std::filesystem::path root;
        std::optional<std::filesystem::path> findByLabel(std::string_view label) const override {
            if (label != "VandroAir") return std::nullopt;
            return root;
        }
    };
    for (const bool picked : {true, false}) {
        SCOPED_TRACE(picked ? "folder picked" : "no folder");
        WindowRig r(nullptr);
        // The disk's root holds the running program's folder and the copy to install from.
        DonglesDisk disk;
        disk.root = r.a.xdg.root();
        std::filesystem::create_directories(disk.root / "Win");
        std::ofstream(disk.root / "Win" / "VandroAir") << "program";
        r.a.context.removableDrives = &disk;
        r.start(r.a.views);
        const auto folder = r.a.xdg.root() / "home" / "Programs" / "VandroAir";
        const auto entry = r.a.xdg.root() / "config" / "autostart" / "VandroAir.desktop";
        bool boxOn = false;
        r.a.views.settings.settingScript = [&](FakeSettingView& v) {
            if (picked) v.installFolder = folder.string();
            v.events.OnChecked(SettingsPage::Basic, IDC_BASIC_AUTOSTART, true);
            boxOn = v.checked[{SettingsPage::Basic, IDC_BASIC_AUTOSTART}];
            v.events.OnCancel();
        };
        r.a.post(WM_COMMAND, ID_TRAY_SETTINGS);
        if (!picked) {
            EXPECT_FALSE(boxOn);
            EXPECT_FALSE(std::filesystem::exists(entry));
            EXPECT_EQ(r.a.config.GetConfigValueSZ(0, SYSTEM_AutoPath), L"");
            continue;
        }
        std::ifstream installed(folder / "VandroAir");
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(installed)), {}), "program");
        std::ifstream text(entry);
        const std::string desktop((std::istreambuf_iterator<char>(text)), {});
        EXPECT_NE(desktop.find((folder / "VandroAir").string() + " -as"), std::string::npos) << desktop;
        EXPECT_EQ(r.a.config.GetConfigValueSZ(0, SYSTEM_AutoPath), folder.wstring());
        EXPECT_TRUE(r.a.views.boxShown(r.a.lang(str::kAutoStartSet)));
    }
}

TEST_F(SettingsWindow, WithTwoDonglesTheUpdateButtonAsksForOne) {
    WindowRig two(nullptr);
    two.a.addDongle(1);
    two.start(two.a.views);
    two.a.views.settings.settingScript = [&](FakeSettingView& v) {
        EXPECT_EQ(v.dongles.size(), 2u);
        v.events.OnClicked(Page::Info, IDC_INFO_UPDATE);
    };
    two.a.post(WM_COMMAND, ID_TRAY_SETTINGS);
    EXPECT_TRUE(two.a.views.boxShown(two.a.lang(str::kOneDongleForUpdate)));
}

TEST_F(SettingsWindow, SupportLinkAndRenameRefreshTheirParts) {
    settings([&](FakeSettingView& v) {
        v.events.OnLink();
        v.expert.OnRename("Desk");
        r.a.window->PumpMessages();
        EXPECT_EQ(v.dongles, std::vector<std::string>{"Desk"}) << "the list follows WM_USER+100";
        v.events.OnCancel();
    });
    EXPECT_EQ(r.a.browser.opened, std::vector<std::string>{r.a.lang(str::kSupportPage)});
}

TEST_F(SettingsWindow, HotkeyButtonRunsTheHotkeyWindowAndShowsTheNewHotkey) {
    r.a.views.settings.hotKeyScript = [&](FakeHotKeyView& v) {
        EXPECT_TRUE(r.a.hooks().IsHotkeyEdit());
        v.events.OnNameKey({0x3D, false}, CParseKey::kControl);  // F3
        EXPECT_EQ(v.name, "Control+F3");
        v.events.OnOk();
    };
    settings([&](FakeSettingView& v) {
        v.events.OnClicked(Page::Basic, IDC_BASIC_HOTKEY_CHANGE);
        EXPECT_EQ((v.texts[{Page::Basic, IDC_BASIC_HOTKEY}]), "Control+F3");
        v.events.OnCancel();
    });
    EXPECT_FALSE(r.a.hooks().IsHotkeyEdit());
    EXPECT_EQ(r.a.config.GetConfigValueSZ(0, HOTKEY_Name), L"Control+F3") << "stored at once, Close or not";
}

TEST_F(SettingsWindow, HotkeyWindowRefusesAHotkeyAClientHas) {
    r.a.views.settings.hotKeyScript = [&](FakeHotKeyView& v) {
        EXPECT_FALSE(v.disconnectEnabled);
        v.events.OnDisconnectUse(true);
        EXPECT_TRUE(v.disconnectEnabled);
        v.events.OnDisconnectKey({0x3C, false}, CParseKey::kControl);  // Control+F2, client 2's hotkey
        v.events.OnOk();
        EXPECT_FALSE(v.ended.has_value()) << "the window stays open";
        v.events.OnCancel();
    };
    settings([&](FakeSettingView& v) {
        v.events.OnClicked(Page::Basic, IDC_BASIC_HOTKEY_CHANGE);
        v.events.OnCancel();
    });
    EXPECT_TRUE(r.a.views.boxShown(FormatLangText(r.a.lang(str::kHotkeyInUse), {"Control+F2"})));
    EXPECT_EQ(value(HOTKEY_DiscUse), 0u);
}

TEST_F(SettingsWindow, HotkeyWindowStoresAndClearsTheDisconnectHotkey) {
    auto setDisconnect = [&](bool use) {
        r.a.views.settings.hotKeyScript = [&, use](FakeHotKeyView& v) {
            v.events.OnDisconnectUse(use);
            if (use) {
                v.events.OnDisconnectKey({0x20, false}, CParseKey::kAlt);  // d
            }
            EXPECT_EQ(v.disconnect, use ? "Alt+d" : "");
            v.events.OnOk();
        };
        settings([&](FakeSettingView& v) {
            v.events.OnClicked(Page::Basic, IDC_BASIC_HOTKEY_CHANGE);
            v.events.OnCancel();
        });
    };
    setDisconnect(true);
    EXPECT_EQ(value(HOTKEY_DiscUse), 1u);
    EXPECT_EQ(r.a.config.GetConfigValueSZ(0, HOTKEY_DisConn), L"Alt+d");
    setDisconnect(false);
    EXPECT_EQ(value(HOTKEY_DiscUse), 0u);
    EXPECT_EQ(r.a.config.GetConfigValueSZ(0, HOTKEY_DisConn), L"");
}

}  // namespace
