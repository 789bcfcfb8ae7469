#include "lib/keys/KeyMapV20.h"

#include <cstring>

#include "lib/base/CLog.h"

namespace {

// Offsets within a record: the used byte, then the source and replacement strokes (flag, virtual key,
// key ID, modifier mask and four unwritten bytes each).
constexpr std::size_t kUsed = 0, kFrom = 1, kTo = 15;
constexpr std::size_t kFlag = 0, kVKey = 4, kKeyId = 6, kMask = 8;

void putStroke(std::uint8_t* at, std::uint16_t vkey, std::uint16_t keyId, std::uint16_t mask) {
    at[kFlag] = 1;
    at[kFlag + 1] = at[kFlag + 2] = at[kFlag + 3] = 0;
    at[kVKey] = static_cast<std::uint8_t>(vkey);
    at[kVKey + 1] = static_cast<std::uint8_t>(vkey >> 8);
    at[kKeyId] = static_cast<std::uint8_t>(keyId);
    at[kKeyId + 1] = static_cast<std::uint8_t>(keyId >> 8);
    at[kMask] = static_cast<std::uint8_t>(mask);
    at[kMask + 1] = static_cast<std::uint8_t>(mask >> 8);
}

}  // namespace

void CKeyMapV20::ActiveKeymapGrp(std::uint16_t g) {
    if (g < kGroups) m_activeGroup = g;
}

const std::uint8_t* CKeyMapV20::mappedRecord(std::uint16_t device, std::uint16_t keyIndex) const {
    if (device >= kMaxDevices || keyIndex >= kIndexEntries) return nullptr;
    const std::uint8_t* g = group(device, m_activeGroup);
    const std::uint8_t record = g[1 + keyIndex];
    if (g[0] > kRecords || record >= kRecords) return nullptr;
    return &m_records[device][record * kRecordSize];
}

bool CKeyMapV20::IsValidKey(std::uint16_t device, std::uint16_t keyIndex) const {
    return mappedRecord(device, keyIndex) != nullptr;
}

std::uint16_t CKeyMapV20::field(std::uint16_t device, std::uint16_t keyIndex, std::size_t offset) const {
    const std::uint8_t* r = mappedRecord(device, keyIndex);
    return r ? get16(r + offset) : 0;
}

std::uint16_t CKeyMapV20::GetMapMaskFrom(std::uint16_t d, std::uint16_t k) const {
    return field(d, k, kFrom + kMask);
}
std::uint16_t CKeyMapV20::GetMapVKeyFrom(std::uint16_t d, std::uint16_t k) const {
    return field(d, k, kFrom + kVKey);
}
std::uint16_t CKeyMapV20::GetMapKeyFrom(std::uint16_t d, std::uint16_t k) const {
    return field(d, k, kFrom + kKeyId);
}
std::uint16_t CKeyMapV20::GetMapMaskTo(std::uint16_t d, std::uint16_t k) const {
    return field(d, k, kTo + kMask);
}
std::uint16_t CKeyMapV20::GetMapVKeyTo(std::uint16_t d, std::uint16_t k) const {
    return field(d, k, kTo + kVKey);
}
std::uint16_t CKeyMapV20::GetMapKeyTo(std::uint16_t d, std::uint16_t k) const {
    return field(d, k, kTo + kKeyId);
}

void CKeyMapV20::SetKeyMapInfo(std::uint16_t device, std::uint16_t, std::uint16_t keyIndex, std::uint8_t,
                               std::uint16_t maskFrom, std::uint16_t vkeyFrom, std::uint16_t keyFrom,
                               std::uint16_t maskTo, std::uint16_t vkeyTo, std::uint16_t keyTo) {
    if (device >= kMaxDevices || keyIndex >= kIndexEntries) return;
    std::uint8_t* g = group(device, m_activeGroup);
    std::uint8_t* records = m_records[device];
    // A key the group already maps keeps its record: taking a second one would leave the first in use
    // and the count one too high, which the next Load repairs by emptying the group.
    std::size_t record = g[1 + keyIndex];
    const bool replacing = record < kRecords;
    if (!replacing) {
        for (record = 0; record < kRecords && records[record * kRecordSize + kUsed] != 0; ++record) {
        }
        if (record == kRecords) {
            showMessage("Exceeded keymap buffer that can save!");
            return;
        }
    }
    std::uint8_t* r = &records[record * kRecordSize];
    putStroke(r + kFrom, vkeyFrom, keyFrom, maskFrom);
    putStroke(r + kTo, vkeyTo, keyTo, maskTo);
    r[kUsed] = 1;
    g[1 + keyIndex] = static_cast<std::uint8_t>(record);
    if (!replacing) ++g[0];
}

void CKeyMapV20::RemoveMapInfo(std::uint16_t device, std::uint16_t keyIndex) {
    if (device >= kMaxDevices || keyIndex >= kIndexEntries) return;
    std::uint8_t* g = group(device, m_activeGroup);
    const std::uint8_t record = g[1 + keyIndex];
    // A key the group does not map has no record to free and no place in the count.
    if (g[0] == 0 || record >= kRecords) return;
    g[1 + keyIndex] = kNotMapped;
    m_records[device][record * kRecordSize + kUsed] = 0;
    --g[0];
}

std::int32_t CKeyMapV20::Save(std::uint16_t device) {
    if (device >= kMaxDevices) return kErrFailed;
    std::size_t total = 0;
    for (std::size_t g = 0; g < kGroups; ++g) total += group(device, g)[0];
    if (total > kRecords) {
        const std::string text = languageText(kStrTooManyMappings);
        showMessage(text.empty() ? "The key map holds more than 100 mappings and was not saved." : text);
        return kErrFailed;
    }
    Area image{};
    std::memcpy(image.data(), m_header[device], kHeaderSize);
    std::memcpy(image.data() + kHeaderSize, m_records[device], kRecordsSize);
    return SaveUserData(device, USERDATA_BLOCK1, image.data(), kAreaSize);
}

void CKeyMapV20::resetGroup(std::uint16_t device, std::size_t g) {
    std::uint8_t* table = group(device, g);
    table[0] = 0;
    std::memset(table + 1, kNotMapped, kIndexEntries);
}

void CKeyMapV20::resetMap(std::uint16_t device) {
    std::memcpy(m_header[device], kSignature, sizeof kSignature);
    for (std::size_t g = 0; g < kGroups; ++g) resetGroup(device, g);
    for (std::size_t r = 0; r < kRecords; ++r) m_records[device][r * kRecordSize + kUsed] = 0;
}

std::int32_t CKeyMapV20::Load(std::uint16_t device) {
    if (device >= kMaxDevices) return kErrFailed;
    Area image;
    if (std::int32_t r = LoadUserData(device, USERDATA_BLOCK1, image.data(), 0)) return r;
    if (std::memcmp(image.data(), kSignature, sizeof kSignature) != 0) {
        resetMap(device);
        Save(device);
        return 0;
    }
    std::memcpy(m_header[device], image.data(), kHeaderSize);
    std::memcpy(m_records[device], image.data() + kHeaderSize, kRecordsSize);
    for (std::size_t g = 0; g < kGroups; ++g) {
        const std::uint8_t* table = group(device, g);
        std::size_t mapped = 0;
        bool inRange = true;
        for (std::size_t k = 0; k < kIndexEntries; ++k) {
            // A record number beyond the records would send lookups outside them.
            if (table[1 + k] > kNotMapped) inRange = false;
            if (k < 256 && table[1 + k] != kNotMapped) ++mapped;
        }
        if (mapped != table[0] || !inRange) {
            CLog::getInstance().print(
                __FILE__, __LINE__, "%z3[NOTE] Key-map group %d of the dongle %d is inconsistent: emptied.\n",
                static_cast<int>(g), device);
            resetGroup(device, g);
        }
    }
    // A record is in use exactly when a group maps a key to it: a free record that a group still names
    // would be handed out again and change that group's mapping, and a used one that none names is lost.
    std::uint8_t* records = m_records[device];
    for (std::size_t r = 0; r < kRecords; ++r) records[r * kRecordSize + kUsed] = 0;
    for (std::size_t g = 0; g < kGroups; ++g) {
        const std::uint8_t* table = group(device, g);
        for (std::size_t k = 0; k < kIndexEntries; ++k) {
            if (table[1 + k] < kRecords) records[table[1 + k] * kRecordSize + kUsed] = 1;
        }
    }
    return 0;
}

std::int32_t CKeyMapV20::LoadBackupFile(const std::filesystem::path& path, Area& buffer) {
    return readBackupFile(path, buffer);
}

std::int32_t CKeyMapV20::Clear(std::uint16_t device) {
    const Area zeros{};
    return SaveUserData(device, USERDATA_BLOCK1, zeros.data(), kAreaSize);
}

std::int32_t CKeyMapV20::SaveKeyMapInDisk(std::uint16_t device, const std::filesystem::path& path,
                                          USERDATA area) {
    Area image;
    if (std::int32_t r = LoadUserData(device, area, image.data(), 0)) return r;
    return writeBackupFile(path, image);
}

std::int32_t CKeyMapV20::LoadKeyMapInDisk(std::uint16_t device, const std::filesystem::path& path,
                                          USERDATA area) {
    Area image;
    if (std::int32_t r = LoadBackupFile(path, image)) return r;
    return SaveUserData(device, area, image.data(), kAreaSize);
}
