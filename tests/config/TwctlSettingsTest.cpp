// twctl's config and keymap commands, in-process against a virtual dongle.
#include <gtest/gtest.h>

#include <sstream>

#include "lib/settings/ConfigMgr.h"
#include "lib/keys/KeyMapV20.h"
#include "lib/base/LangLibrary.h"
#include "tests/device/SimRig.h"
#include "tests/log/NoticeRecorder.h"
#include "tests/settings/FileText.h"
#include "tests/settings/XdgFolders.h"
#include "tools/twctl/Twctl.h"

namespace {

struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

class TwctlSettings : public ::testing::Test {
  protected:
    TwctlSettings() : dongle(rig.add(tw::sim::InterfaceVersion::V21)) {}

    Outcome run(std::vector<std::string> args) {
        std::ostringstream out, err;
        std::istringstream in;
        const int code = tw::twctl::runTwctl(args, rig.devices, rig.trans, out, err, in);
        return {code, out.str(), err.str()};
    }

    XdgFolders xdg;
    SimRig rig;
    tw::sim::SimDongle& dongle;
};

}  // namespace

TEST_F(TwctlSettings, ConfigCommands) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* out;  // expected within stdout
    };
    const Case cases[] = {
        {{"config", "init"}, 0, "configuration in step: "},
        {{"config", "get", "SYSTEM", "LEDOnOff"}, 0, "1\n"},
        {{"config", "get", "system", "fontname"}, 0, "MS UI Gothic\n"},
        {{"config", "set", "HOTKEY", "Alias1", "Tablet"}, 0, "saved\n"},
        {{"config", "set", "--extra", "EXTRA", "Note", "käse"}, 0, "saved\n"},
        {{"config", "get", "EXTRA", "Note"}, 0, "käse\n"},
        {{"--json", "config", "get", "HOTKEY", "Alias1"},
         0,
         "{\"section\":\"HOTKEY\",\"key\":\"Alias1\",\"value\":\"Tablet\"}"},
        {{"config", "dump"}, 0, "[EXTRA]\r\nNote=käse\r\n"},
        {{"--json", "config", "dump"}, 0, "\"HOTKEY\":{\"Alias1\":\"Tablet\","},
        {{"config", "set", "--extra", "HOTKEY", "a=b", "x"}, 2, ""},
        {{"config", "set", "--extra", "HOTKEY", "#note", "x"}, 2, ""},
        {{"config", "set", "--extra", "HOTKEY", "[a", "b]"}, 2, ""},
        {{"config", "set", "--extra", "HOTKEY", " ", "x"}, 2, ""},
        {{"config", "set", "HOTKEY", "Alias1", "two\nlines"}, 2, ""},
        {{"config", "frobnicate"}, 2, ""},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.args);
        SCOPED_TRACE(c.args[c.args.size() > 1 ? 1 : 0] + " " + c.args.back());
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        EXPECT_NE(o.out.find(c.out), std::string::npos) << o.out;
    }
    // A key that is neither the configuration's nor kept by the user is said to be missing.
    const Outcome missing = run({"config", "get", "SYSTEM", "Bogus"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("twctl: config: section SYSTEM has no key Bogus; its keys: Boot, Lang, Version,"),
              std::string::npos)
        << missing.err;

    // Saved on the dongle as well: a fresh home finds the value there.
    XdgFolders elsewhere;
    EXPECT_EQ(run({"config", "get", "HOTKEY", "Alias1"}).out, "Tablet\n");
}

TEST_F(TwctlSettings, KeyMapVersionIsTheFirstDonglesOnEveryDongle) {
    rig.add(tw::sim::InterfaceVersion::V20);
    ASSERT_EQ(run({"-d", "1", "config", "set", "SYSTEM", "KeyMapVer", ""}).exitCode, 0);
    EXPECT_EQ(run({"-d", "1", "config", "get", "SYSTEM", "KeyMapVer"}).out, "2.0\n");
    EXPECT_NE(run({"-d", "1", "config", "dump"}).out.find("KeyMapVer=\r\n"), std::string::npos);
}

TEST_F(TwctlSettings, SyncOrdersTheClientsAfterTheDongle) {
    ASSERT_EQ(rig.trans.Device_Connect(), 0);
    ASSERT_EQ(rig.trans.Device_PowerOn(0), 0);
    rig.trans.Device_DisConnect();
    EXPECT_EQ(run({"config", "sync"}).out, "no paired client\n");
    dongle.module().addClient({1, 2, 3, 4, 5, 6}, "0000", true);
    const Outcome o = run({"config", "sync"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, "slot 1  06:05:04:03:02:01  Control+F1  Bluetooth1\n");

    // Two clients configured the other way round: the new order is kept, though their number is the same.
    dongle.module().addClient({7, 7, 7, 7, 7, 7}, "0000", true);
    ASSERT_EQ(run({"config", "sync"}).exitCode, 0);
    for (const auto& [key, value] : {std::pair{"BDAddr1", "07:07:07:07:07:07"},
                                     {"Alias1", "Second"},
                                     {"BDAddr2", "06:05:04:03:02:01"},
                                     {"Alias2", "First"}})
        ASSERT_EQ(run({"config", "set", "HOTKEY", key, value}).exitCode, 0);
    EXPECT_EQ(run({"config", "sync"}).out,
              "slot 1  06:05:04:03:02:01  Control+F2  First\n"
              "slot 2  07:07:07:07:07:07  Control+F1  Second\n");
    EXPECT_EQ(run({"config", "get", "HOTKEY", "Alias1"}).out, "First\n");
}

TEST_F(TwctlSettings, KeymapCommands) {
    EXPECT_EQ(run({"keymap", "list"}).out, "no key mapped\n");
    {
        // A mapping in the second group, put there through the library.
        ASSERT_EQ(rig.trans.Device_Connect(), 0);
        CTkAccMem memory(rig.devices);
        NoticeRecorder notices;
        CLangLibrary language;
        CConfigMgr config(memory, notices, language);
        CKeyMapV20 map(memory, config, notices, language);
        ASSERT_TRUE(memory.RefreshMemInfo(0));
        ASSERT_EQ(map.Load(0), 0);
        map.ActiveKeymapGrp(1);
        map.SetKeyMapInfo(0, 0, 0x41, 1, 2, 0x41, 65, 0, 0x1E, 97);
        ASSERT_EQ(map.Save(0), 0);
        rig.trans.Device_DisConnect();
    }
    EXPECT_EQ(run({"keymap", "list"}).out,
              "group 2  key 65  mask 2 vkey 65 id 65  ->  mask 0 vkey 30 id 97\n");
    EXPECT_EQ(run({"keymap", "backup"}).out, "backed up\n");
    EXPECT_EQ(run({"keymap", "clear"}).out, "cleared\n");
    EXPECT_EQ(run({"keymap", "list"}).out, "no key mapped\n");
    EXPECT_EQ(run({"keymap", "restore"}).out, "restored\n");
    EXPECT_EQ(run({"keymap", "list", "--json"}).out,
              "[{\"group\":2,\"key\":65,\"from\":{\"mask\":2,\"vkey\":65,\"keyId\":65},"
              "\"to\":{\"mask\":0,\"vkey\":30,\"keyId\":97}}]\n");
    EXPECT_EQ(run({"keymap", "mangle"}).exitCode, 2);

    // A backup file that is cut short is refused with its message.
    std::filesystem::path folder = xdg.root() / "config" / "VandroAir";
    WriteFile(folder / "tw_keymapw0", "short");
    const Outcome o = run({"keymap", "restore"});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("Error occured while keymap file is loading to buffer!"), std::string::npos)
        << o.err;

    // An unknown format maps nothing.
    ASSERT_EQ(run({"config", "set", "SYSTEM", "KeyMapVer", "1.5"}).exitCode, 0);
    const Outcome unknown = run({"keymap", "list"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("Unknown KeyMap Version!"), std::string::npos) << unknown.err;

    // Format 1.0 has no clear, and twctl does not claim one.
    ASSERT_EQ(run({"config", "set", "SYSTEM", "KeyMapVer", ""}).exitCode, 0);
    const Outcome v10 = run({"keymap", "clear"});
    EXPECT_EQ(v10.exitCode, 1);
    EXPECT_NE(v10.err.find("a format 1.0 key map is not cleared"), std::string::npos) << v10.err;
}

TEST_F(TwctlSettings, SpecialGroupsFromPresetsFilesAndNames) {
    const std::filesystem::path media = xdg.root() / "media.pfx";
    WriteFile(media, "16,1,0,12,17,13,5,,4,9,11,10,\r\n");
    const std::filesystem::path thirteen = xdg.root() / "thirteen.pfx";
    WriteFile(thirteen, "1,2,3,4,5,6,7,8,9,10,11,12,13,\n");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* err;  // expected within stderr
    };
    const Case cases[] = {
        {{"special-groups", "set", "2", "1"}, 0, ""},
        {{"special-groups", "set", "3", media.string()}, 0, ""},
        {{"special-groups", "name", "3", "Media keys"}, 0, ""},
        {{"special-groups", "set", "4", thirteen.string()}, 1, "thirteen.pfx: not a preset file"},
        {{"special-groups", "set", "4", (xdg.root() / "missing.pfx").string()},
         1,
         "No such file or directory"},
        {{"special-groups", "set", "4", "6"}, 2, "a preset is 0 to 5"},
        {{"special-groups", "set", "5", "1"}, 2, "a special-key group is 1 to 4"},
        {{"special-groups", "name", "1", "two\nlines"}, 2, "no line break"},
        {{"special-groups", "rename", "1", "x"}, 2, "special-groups takes"},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.args);
        SCOPED_TRACE(c.args[1] + " " + c.args[2] + " " + c.args.back());
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
    }
    // Kept on the dongle: another home finds them, the stored form ending in a comma.
    XdgFolders elsewhere;
    EXPECT_EQ(run({"config", "get", "SPECIAL", "Group3"}).out, "0,16,1,0,12,17,13,5,255,4,9,11,10,\n");
    const Outcome list = run({"special-groups"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // Code 8 is "Play" unless the dongle is a combo for older iOS clients.
    EXPECT_NE(list.out.find(
                  "2  Group2\n   F1 Power (0)  F2 Home (16)  F3 Search (15)  F4 Eject (7)  F5 Screen Saver "
                  "(14)  F6 -\n   F7 Scan Previous File (5)  F8 Play (8)  F9"),
              std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find("3  Media keys\n   F1 Home (16)"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("4  Group4\n   F1 -  F2 -"), std::string::npos) << list.out;
    ASSERT_EQ(run({"config", "set", "SYSTEM", "DeviceFunc", "2"}).exitCode, 0);
    const Outcome json = run({"--json", "special-groups", "list"});
    EXPECT_NE(
        json.out.find(
            "{\"group\":2,\"name\":\"Group2\",\"keys\":[{\"key\":\"F1\",\"code\":0,\"name\":\"Power\"}"),
        std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("{\"key\":\"F8\",\"code\":8,\"name\":\"Play/Pause\"}"), std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("{\"key\":\"F6\",\"code\":null,\"name\":\"\"}"), std::string::npos) << json.out;
}
