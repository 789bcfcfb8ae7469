// Key maps of both formats against the virtual dongle: loads with their repairs, edits, groups, saves,
// backups and restores, and the version choice.
#include <gtest/gtest.h>

#include <cstring>

#include "lib/keys/IKeyMap.h"
#include "lib/keys/KeyMapV10.h"
#include "lib/keys/KeyMapV20.h"
#include "tests/config/ConfigRig.h"

namespace {

constexpr std::int32_t kErrFailed = static_cast<std::int32_t>(0x80000000);

struct Mapping {
    std::uint16_t maskFrom, vkeyFrom, keyFrom, maskTo, vkeyTo, keyTo;
    friend bool operator==(const Mapping&, const Mapping&) = default;
};

std::ostream& operator<<(std::ostream& os, const Mapping& m) {
    return os << m.maskFrom << "/" << m.vkeyFrom << "/" << m.keyFrom << " -> " << m.maskTo << "/" << m.vkeyTo
              << "/" << m.keyTo;
}

class KeyMapRig {
  public:
    ConfigRig r;
    std::unique_ptr<IKeyMap> map;

    explicit KeyMapRig(const wchar_t* version) {
        EXPECT_EQ(r.config().InitConfig(0), 0);
        r.config().SetConfigValue(0, SYSTEM_KeyMapVer, std::wstring_view(version));
        map = CKeyMapU::create(version, r.f.memory, r.config(), r.notices, r.language);
    }

    void set(std::uint16_t key, const Mapping& m) {
        map->SetKeyMapInfo(0, 0, key, 1, m.maskFrom, m.vkeyFrom, m.keyFrom, m.maskTo, m.vkeyTo, m.keyTo);
    }
    Mapping get(std::uint16_t key) const {
        return {map->GetMapMaskFrom(0, key), map->GetMapVKeyFrom(0, key), map->GetMapKeyFrom(0, key),
                map->GetMapMaskTo(0, key),   map->GetMapVKeyTo(0, key),   map->GetMapKeyTo(0, key)};
    }
    // User area n (2 to 4) of the dongle.
    std::vector<std::uint8_t> area(int n) const {
        return r.f.dongle.flash().bytes(r.f.userStart() + 4096 * (n - 1), 4096);
    }
    void writeArea(int n, const std::vector<std::uint8_t>& bytes) {
        r.f.dongle.flash().write(r.f.userStart() + 4096 * (n - 1), bytes);
    }
    std::vector<std::string> notices() const {
        std::vector<std::string> texts;
        for (const auto& n : r.notices.notices()) texts.push_back(n.text);
        return texts;
    }
};

Mapping mapping(std::uint16_t n) {
    return {static_cast<std::uint16_t>(n % 4),    n,
            static_cast<std::uint16_t>(n + 1000), 2,
            static_cast<std::uint16_t>(n + 1),    static_cast<std::uint16_t>(n + 2000)};
}

// A format-2.0 area: the signature, empty groups, no records; groups edited by the caller.
std::vector<std::uint8_t> emptyV20Area() {
    std::vector<std::uint8_t> bytes(4096, 0);
    std::memcpy(bytes.data(), "KeyMap V2.0", 12);
    for (int g = 0; g < 4; ++g) std::memset(bytes.data() + 12 + 263 * g + 1, 100, 262);
    return bytes;
}
std::uint8_t& groupCount(std::vector<std::uint8_t>& area, int g) {
    return area[12 + 263 * g];
}
std::uint8_t& groupEntry(std::vector<std::uint8_t>& area, int g, int key) {
    return area[12 + 263 * g + 1 + key];
}

}  // namespace

TEST(KeyMapVersion, ChosenFromKeyMapVer) {
    ConfigRig r;
    EXPECT_NE(
        dynamic_cast<CKeyMapV10*>(CKeyMapU::create(L"", r.f.memory, r.config(), r.notices, r.language).get()),
        nullptr);
    EXPECT_NE(dynamic_cast<CKeyMapV20*>(
                  CKeyMapU::create(L"2.0", r.f.memory, r.config(), r.notices, r.language).get()),
              nullptr);
    EXPECT_TRUE(r.notices.notices().empty());
    EXPECT_EQ(CKeyMapU::create(L"1.5", r.f.memory, r.config(), r.notices, r.language), nullptr);
    ASSERT_EQ(r.notices.notices().size(), 1u);
    EXPECT_EQ(r.notices.notices()[0].text, "Unknown KeyMap Version!");
}

TEST(KeyMapV20Test, BlankAreaLoadsEmptyAndIsSavedWithItsHeader) {
    KeyMapRig k(L"2.0");
    k.writeArea(2, std::vector<std::uint8_t>(4096, 0));
    ASSERT_EQ(k.map->Load(0), 0);
    for (std::uint16_t key = 0; key < 262; ++key) EXPECT_FALSE(k.map->IsValidKey(0, key));
    EXPECT_EQ(k.area(2), emptyV20Area());
}

TEST(KeyMapV20Test, EditsSaveAndLoadBack) {
    KeyMapRig k(L"2.0");
    ASSERT_EQ(k.map->Load(0), 0);
    k.set(0x41, mapping(0x41));
    k.set(0x42, mapping(0x42));
    k.set(0x41, mapping(0x60));     // replaces, keeping one record and the count
    k.map->RemoveMapInfo(0, 0x43);  // not mapped: nothing changes
    EXPECT_EQ(k.get(0x41), mapping(0x60));
    ASSERT_EQ(k.map->Save(0), 0);
    EXPECT_EQ(k.area(2)[12], 2);  // group 0's count

    KeyMapRig fresh(L"2.0");
    fresh.writeArea(2, k.area(2));
    ASSERT_EQ(fresh.map->Load(0), 0);
    EXPECT_TRUE(fresh.map->IsValidKey(0, 0x41));
    EXPECT_EQ(fresh.get(0x41), mapping(0x60));
    EXPECT_EQ(fresh.get(0x42), mapping(0x42));
    fresh.map->RemoveMapInfo(0, 0x41);
    EXPECT_FALSE(fresh.map->IsValidKey(0, 0x41));
    EXPECT_EQ(fresh.get(0x41), (Mapping{}));
    fresh.map->RemoveMapInfo(0, 0x42);
    fresh.map->RemoveMapInfo(0, 0x42);  // count 0: nothing happens
    ASSERT_EQ(fresh.map->Save(0), 0);
    EXPECT_EQ(fresh.area(2)[12], 0);
}

TEST(KeyMapV20Test, GroupsMapTheSameKeyApart) {
    KeyMapRig k(L"2.0");
    ASSERT_EQ(k.map->Load(0), 0);
    k.map->ActiveKeymapGrp(1);
    k.set(0x41, mapping(1));
    k.map->ActiveKeymapGrp(3);
    k.set(0x41, mapping(3));
    k.map->ActiveKeymapGrp(7);  // no such group: the active one stays
    EXPECT_EQ(k.get(0x41), mapping(3));
    k.map->ActiveKeymapGrp(1);
    EXPECT_EQ(k.get(0x41), mapping(1));
    k.map->ActiveKeymapGrp(0);
    EXPECT_FALSE(k.map->IsValidKey(0, 0x41));
}

TEST(KeyMapV20Test, TheHundredAndFirstMappingIsRefused) {
    KeyMapRig k(L"2.0");
    ASSERT_EQ(k.map->Load(0), 0);
    for (std::uint16_t key = 0; key < 100; ++key) k.set(key, mapping(key));
    EXPECT_TRUE(k.notices().empty());
    EXPECT_TRUE(k.map->IsValidKey(0, 99));  // a group may hold all hundred
    k.set(200, mapping(200));
    EXPECT_EQ(k.notices(), std::vector<std::string>{"Exceeded keymap buffer that can save!"});
    EXPECT_FALSE(k.map->IsValidKey(0, 200));
    EXPECT_EQ(k.get(5), mapping(5));
    ASSERT_EQ(k.map->Save(0), 0);
    EXPECT_EQ(k.area(2)[12], 100);
}

TEST(KeyMapV20Test, LoadRepairsOnlyTheInconsistentGroups) {
    KeyMapRig k(L"2.0");
    auto area = emptyV20Area();
    // Group 0 sound: one mapping in record 0. Group 1 counts two but maps one. Group 2 points beyond the
    // records. Group 3 sound and empty.
    groupCount(area, 0) = 1;
    groupEntry(area, 0, 0x41) = 0;
    area[1064] = 1;
    groupCount(area, 1) = 2;
    groupEntry(area, 1, 0x41) = 0;
    groupCount(area, 2) = 1;
    groupEntry(area, 2, 0x41) = 250;
    k.writeArea(2, area);
    ASSERT_EQ(k.map->Load(0), 0);
    const bool expected[4] = {true, false, false, false};
    for (std::uint16_t g = 0; g < 4; ++g) {
        k.map->ActiveKeymapGrp(g);
        EXPECT_EQ(k.map->IsValidKey(0, 0x41), expected[g]) << g;
    }
}

TEST(KeyMapV20Test, ARecordAGroupNamesIsNotHandedOutAgain) {
    KeyMapRig k(L"2.0");
    auto area = emptyV20Area();
    // Key 0x41 maps to record 0, whose used byte was lost; record 5 is marked used but named by no key.
    groupCount(area, 0) = 1;
    groupEntry(area, 0, 0x41) = 0;
    area[1064 + 1] = 1;
    area[1064 + 5] = 7;
    area[1064 + 5 * 29] = 1;
    k.writeArea(2, area);
    ASSERT_EQ(k.map->Load(0), 0);
    const Mapping before = k.get(0x41);
    k.set(0x42, mapping(0x42));
    EXPECT_EQ(k.get(0x41), before);
    ASSERT_EQ(k.map->Save(0), 0);
    EXPECT_EQ(groupEntry(area = k.area(2), 0, 0x42), 1);
    EXPECT_EQ(area[1064 + 5 * 29], 0);
}

TEST(KeyMapV20Test, MoreThanAHundredMappingsInAllAreNotSaved) {
    KeyMapRig k(L"2.0");
    auto area = emptyV20Area();
    // Two groups that each map 60 keys onto the same records: each is consistent, together too many.
    for (int g = 0; g < 2; ++g) {
        groupCount(area, g) = 60;
        for (int key = 0; key < 60; ++key) groupEntry(area, g, key) = static_cast<std::uint8_t>(key);
    }
    k.writeArea(2, area);
    ASSERT_EQ(k.map->Load(0), 0);
    EXPECT_EQ(k.map->Save(0), kErrFailed);
    EXPECT_EQ(k.notices(),
              std::vector<std::string>{"The key map holds more than 100 mappings and was not saved."});
    EXPECT_EQ(k.area(2), area);
}

TEST(KeyMapV20Test, BackupAndRestoreCarryBothAreas) {
    KeyMapRig k(L"2.0");
    ASSERT_EQ(k.map->Load(0), 0);
    k.set(0x41, mapping(7));
    ASSERT_EQ(k.map->Save(0), 0);
    const auto macArea = pattern(4096, 3);
    k.writeArea(3, macArea);
    ASSERT_EQ(k.map->Backup(0), 0);
    EXPECT_EQ(std::filesystem::file_size(IKeyMap::GetKeymapWinFileName(0)), 4096u);
    EXPECT_EQ(ReadFile(IKeyMap::GetKeymapMacFileName(0)), std::string(macArea.begin(), macArea.end()));

    ASSERT_EQ(k.map->Clear(0), 0);
    k.writeArea(3, std::vector<std::uint8_t>(4096, 0));
    ASSERT_EQ(k.map->Restore(0), 0);
    EXPECT_EQ(k.area(3), macArea);
    KeyMapRig fresh(L"2.0");
    fresh.writeArea(2, k.area(2));
    ASSERT_EQ(fresh.map->Load(0), 0);
    EXPECT_EQ(fresh.get(0x41), mapping(7));
}

TEST(KeyMapV20Test, BadBackupFilesAreRefusedAndTheAreasKept) {
    KeyMapRig k(L"2.0");
    ASSERT_EQ(k.map->Load(0), 0);
    const auto before = k.area(2);
    EXPECT_EQ(k.map->Restore(0), static_cast<std::int32_t>(0x80050001));  // no backup yet
    WriteFile(IKeyMap::GetKeymapWinFileName(0), std::string(4095, 'x'));
    EXPECT_EQ(k.map->Restore(0), kErrFailed);
    ASSERT_EQ(k.notices().size(), 1u);
    EXPECT_EQ(k.notices()[0], "Error occured while keymap file is loading to buffer!\n " +
                                  IKeyMap::GetKeymapWinFileName(0).string());
    EXPECT_EQ(k.area(2), before);
    // A backup into a folder that cannot hold the file.
    std::filesystem::remove_all(IKeyMap::GetKeymapWinFileName(0));
    std::filesystem::create_directory(IKeyMap::GetKeymapWinFileName(0));
    EXPECT_EQ(k.map->Backup(0), static_cast<std::int32_t>(0x80050010));
}

TEST(KeyMapV10Test, MoreMappingsThanKeyMapNumAllowsAreDropped) {
    KeyMapRig k(L"");
    k.r.config().SetConfigValue(0, SYSTEM_KeyMapNum, 2u);
    for (std::uint16_t key : {0x41, 0x42, 0x43}) k.set(key, mapping(key));
    ASSERT_EQ(k.map->Save(0), 0);
    ASSERT_EQ(k.map->Load(0), 0);
    for (std::uint16_t key : {0x41, 0x42, 0x43}) EXPECT_FALSE(k.map->IsValidKey(0, key));
    for (std::size_t i = 0; i < 3328; i += 13) EXPECT_EQ(k.area(2)[i], 0) << i / 13;

    k.r.config().SetConfigValue(0, SYSTEM_KeyMapNum, 3u);
    for (std::uint16_t key : {0x41, 0x42, 0x43}) k.set(key, mapping(key));
    ASSERT_EQ(k.map->Save(0), 0);
    ASSERT_EQ(k.map->Load(0), 0);
    EXPECT_EQ(k.get(0x42), mapping(0x42));
    EXPECT_FALSE(k.map->IsValidKey(0, 256));
    EXPECT_EQ(k.map->Clear(0), 0);  // format 1.0 keeps its area
    EXPECT_EQ(k.area(2)[0x42 * 13], 1);
}

TEST(KeyMapV10Test, BackupAndRestoreLeaveTheMapInMemoryAlone) {
    KeyMapRig k(L"");
    k.r.config().SetConfigValue(0, SYSTEM_KeyMapNum, 5u);
    k.set(0x41, mapping(1));
    ASSERT_EQ(k.map->Save(0), 0);
    const auto macArea = pattern(4096, 9);
    k.writeArea(3, macArea);
    k.set(0x42, mapping(2));  // an edit not yet saved
    ASSERT_EQ(k.map->Backup(0), 0);
    EXPECT_EQ(std::filesystem::file_size(IKeyMap::GetKeymapWinFileName(0)), 3328u);
    EXPECT_EQ(ReadFile(IKeyMap::GetKeymapMacFileName(0)),
              std::string(macArea.begin(), macArea.begin() + 3328));
    EXPECT_EQ(k.get(0x42), mapping(2));
    EXPECT_FALSE(k.map->IsValidKey(0, 0x43));

    ASSERT_EQ(k.map->Restore(0), 0);
    auto expectedMac = std::vector<std::uint8_t>(macArea.begin(), macArea.begin() + 3328);
    expectedMac.resize(4096, 0);
    EXPECT_EQ(k.area(3), expectedMac);
    EXPECT_EQ(k.get(0x42), mapping(2));

    // A short backup file would wipe the rest of the map: refused.
    WriteFile(IKeyMap::GetKeymapWinFileName(0), std::string(100, '\1'));
    const auto before = k.area(2);
    EXPECT_EQ(k.map->Restore(0), kErrFailed);
    EXPECT_EQ(k.area(2), before);
}
