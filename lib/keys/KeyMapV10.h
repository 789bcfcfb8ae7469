#pragma once

#include <cstdint>

#include "lib/keys/IKeyMap.h"

// Format 1.0: per device a fixed table of 256 entries of 13 bytes, one per key index (3328 bytes, the
// start of user area 2). The configuration key KeyMapNum caps how many entries may be in use; a stored
// table with more is dropped and rewritten empty.
class CKeyMapV10 final : public IKeyMap {
  public:
    static constexpr std::size_t kEntries = 256;
    static constexpr std::size_t kEntrySize = 13;
    static constexpr std::size_t kTableSize = kEntries * kEntrySize;  // 3328

    using IKeyMap::IKeyMap;

    std::int32_t Save(std::uint16_t device) override;
    std::int32_t Load(std::uint16_t device) override;
    void ActiveKeymapGrp(std::uint16_t) override {}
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
    std::int32_t LoadBackupFile(const std::filesystem::path&, Area&) override { return 0; }
    std::int32_t Clear(std::uint16_t) override { return 0; }
    std::int32_t SaveKeyMapInDisk(std::uint16_t device, const std::filesystem::path& path,
                                  USERDATA area) override;
    std::int32_t LoadKeyMapInDisk(std::uint16_t device, const std::filesystem::path& path,
                                  USERDATA area) override;

  private:
    // The entry of a key, or null for a device or key index out of range.
    std::uint8_t* entry(std::uint16_t device, std::uint16_t keyIndex);
    const std::uint8_t* entry(std::uint16_t device, std::uint16_t keyIndex) const;
    std::uint16_t field(std::uint16_t device, std::uint16_t keyIndex, std::size_t offset) const;
    void clearUsed(std::uint16_t device);

    std::uint8_t m_table[kMaxDevices][kTableSize] = {};
};
