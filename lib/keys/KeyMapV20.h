#pragma once

#include <cstdint>

#include "lib/keys/IKeyMap.h"

// Format 2.0: per device a header ("KeyMap V2.0" and four groups, one per client slot, each a count and a
// table from key index to record number, 100 for none) and 100 records shared by the groups. The image in
// user area 2 is the header (1064 bytes) followed by the records (2900 bytes).
class CKeyMapV20 final : public IKeyMap {
  public:
    static constexpr std::size_t kGroups = 4;
    static constexpr std::size_t kIndexEntries = 262;
    static constexpr std::size_t kGroupSize = 1 + kIndexEntries;           // 263
    static constexpr std::size_t kHeaderSize = 12 + kGroups * kGroupSize;  // 1064
    static constexpr std::size_t kRecords = 100;
    static constexpr std::size_t kRecordSize = 29;
    static constexpr std::size_t kRecordsSize = kRecords * kRecordSize;  // 2900
    static constexpr std::uint8_t kNotMapped = 100;
    static constexpr char kSignature[12] = "KeyMap V2.0";
    // Language text: "more than 100 mappings in total, not saved".
    static constexpr std::uint32_t kStrTooManyMappings = 920;

    using IKeyMap::IKeyMap;

    std::int32_t Save(std::uint16_t device) override;
    std::int32_t Load(std::uint16_t device) override;
    void ActiveKeymapGrp(std::uint16_t group) override;
    std::uint16_t activeGroup() const { return m_activeGroup; }
    bool IsValidKey(std::uint16_t device, std::uint16_t keyIndex) const override;
    std::uint16_t GetMapMaskFrom(std::uint16_t device, std::uint16_t keyIndex) const override;
    std::uint16_t GetMapVKeyFrom(std::uint16_t device, std::uint16_t keyIndex) const override;
    std::uint16_t GetMapKeyFrom(std::uint16_t device, std::uint16_t keyIndex) const override;
    std::uint16_t GetMapMaskTo(std::uint16_t device, std::uint16_t keyIndex) const override;
    std::uint16_t GetMapVKeyTo(std::uint16_t device, std::uint16_t keyIndex) const override;
    std::uint16_t GetMapKeyTo(std::uint16_t device, std::uint16_t keyIndex) const override;
    void SetKeyMapInfo(std::uint16_t device, std::uint16_t group, std::uint16_t keyIndex, std::uint8_t used,
                       std::uint16_t maskFrom, std::uint16_t vkeyFrom, std::uint16_t keyFrom,
                       std::uint16_t maskTo, std::uint16_t vkeyTo, std::uint16_t keyTo) override;
    void RemoveMapInfo(std::uint16_t device, std::uint16_t keyIndex) override;
    std::int32_t LoadBackupFile(const std::filesystem::path& path, Area& buffer) override;
    std::int32_t Clear(std::uint16_t device) override;
    std::int32_t SaveKeyMapInDisk(std::uint16_t device, const std::filesystem::path& path,
                                  USERDATA area) override;
    std::int32_t LoadKeyMapInDisk(std::uint16_t device, const std::filesystem::path& path,
                                  USERDATA area) override;

  private:
    std::uint8_t* group(std::uint16_t device, std::size_t g) {
        return &m_header[device][12 + g * kGroupSize];
    }
    const std::uint8_t* group(std::uint16_t device, std::size_t g) const {
        return &m_header[device][12 + g * kGroupSize];
    }
    // The record the active group maps the key to, or null when it maps none.
    const std::uint8_t* mappedRecord(std::uint16_t device, std::uint16_t keyIndex) const;
    std::uint16_t field(std::uint16_t device, std::uint16_t keyIndex, std::size_t offset) const;
    void resetGroup(std::uint16_t device, std::size_t g);
    void resetMap(std::uint16_t device);

    std::uint8_t m_header[kMaxDevices][kHeaderSize] = {};
    std::uint8_t m_records[kMaxDevices][kRecordsSize] = {};
    std::uint16_t m_activeGroup = 0;
};
