#include "lib/keys/KeyMapV10.h"

#include <cstring>

#include "lib/base/CLog.h"
#include "lib/settings/ConfigMgr.h"

namespace {

// Offsets within an entry.
constexpr std::size_t kUsed = 0, kVKeyFrom = 1, kVKeyTo = 3, kKeyFrom = 5, kKeyTo = 7, kMaskFrom = 9,
                      kMaskTo = 11;

}  // namespace

std::uint8_t* CKeyMapV10::entry(std::uint16_t device, std::uint16_t keyIndex) {
    return device < kMaxDevices && keyIndex < kEntries ? &m_table[device][keyIndex * kEntrySize] : nullptr;
}

const std::uint8_t* CKeyMapV10::entry(std::uint16_t device, std::uint16_t keyIndex) const {
    return device < kMaxDevices && keyIndex < kEntries ? &m_table[device][keyIndex * kEntrySize] : nullptr;
}

std::uint16_t CKeyMapV10::field(std::uint16_t device, std::uint16_t keyIndex, std::size_t offset) const {
    const std::uint8_t* e = entry(device, keyIndex);
    return e ? get16(e + offset) : 0;
}

void CKeyMapV10::clearUsed(std::uint16_t device) {
    for (std::size_t k = 0; k < kEntries; ++k) m_table[device][k * kEntrySize + kUsed] = 0;
}

std::int32_t CKeyMapV10::Save(std::uint16_t device) {
    if (device >= kMaxDevices) return kErrFailed;
    Area image{};
    std::memcpy(image.data(), m_table[device], kTableSize);
    return SaveUserData(device, USERDATA_BLOCK1, image.data(), kAreaSize);
}

std::int32_t CKeyMapV10::Load(std::uint16_t device) {
    if (device >= kMaxDevices) return kErrFailed;
    const std::uint32_t allowed = m_config.GetConfigValueDW(device, SYSTEM_KeyMapNum);
    if (allowed == 0 || allowed > kEntries) clearUsed(device);
    Area image;
    if (std::int32_t r = LoadUserData(device, USERDATA_BLOCK1, image.data(), 0)) return r;
    std::memcpy(m_table[device], image.data(), kTableSize);
    std::uint32_t used = 0;
    for (std::size_t k = 0; k < kEntries; ++k) {
        if (m_table[device][k * kEntrySize + kUsed] != 0 && ++used > allowed) {
            CLog::getInstance().print(
                __FILE__, __LINE__,
                "%z3[NOTE] Key map of the dongle %d holds more than %u mappings: dropped.\n", device,
                allowed);
            clearUsed(device);
            Save(device);
            break;
        }
    }
    return 0;
}

bool CKeyMapV10::IsValidKey(std::uint16_t device, std::uint16_t keyIndex) const {
    const std::uint8_t* e = entry(device, keyIndex);
    return e && e[kUsed] != 0;
}

std::uint16_t CKeyMapV10::GetMapMaskFrom(std::uint16_t d, std::uint16_t k) const {
    return field(d, k, kMaskFrom);
}
std::uint16_t CKeyMapV10::GetMapVKeyFrom(std::uint16_t d, std::uint16_t k) const {
    return field(d, k, kVKeyFrom);
}
std::uint16_t CKeyMapV10::GetMapKeyFrom(std::uint16_t d, std::uint16_t k) const {
    return field(d, k, kKeyFrom);
}
std::uint16_t CKeyMapV10::GetMapMaskTo(std::uint16_t d, std::uint16_t k) const {
    return field(d, k, kMaskTo);
}
std::uint16_t CKeyMapV10::GetMapVKeyTo(std::uint16_t d, std::uint16_t k) const {
    return field(d, k, kVKeyTo);
}
std::uint16_t CKeyMapV10::GetMapKeyTo(std::uint16_t d, std::uint16_t k) const {
    return field(d, k, kKeyTo);
}

void CKeyMapV10::SetKeyMapInfo(std::uint16_t device, std::uint16_t, std::uint16_t keyIndex, std::uint8_t used,
                               std::uint16_t maskFrom, std::uint16_t vkeyFrom, std::uint16_t keyFrom,
                               std::uint16_t maskTo, std::uint16_t vkeyTo, std::uint16_t keyTo) {
    std::uint8_t* e = entry(device, keyIndex);
    if (e == nullptr) return;
    e[kUsed] = used;
    put16(e + kVKeyFrom, vkeyFrom);
    put16(e + kVKeyTo, vkeyTo);
    put16(e + kKeyFrom, keyFrom);
    put16(e + kKeyTo, keyTo);
    put16(e + kMaskFrom, maskFrom);
    put16(e + kMaskTo, maskTo);
}

void CKeyMapV10::RemoveMapInfo(std::uint16_t device, std::uint16_t keyIndex) {
    if (std::uint8_t* e = entry(device, keyIndex)) e[kUsed] = 0;
}

// The area's table goes to the file as it stands; the map being edited in memory is left alone, so a
// backup of the Mac area never replaces it.
std::int32_t CKeyMapV10::SaveKeyMapInDisk(std::uint16_t device, const std::filesystem::path& path,
                                          USERDATA area) {
    Area image;
    if (std::int32_t r = LoadUserData(device, area, image.data(), 0)) return r;
    return writeBackupFile(path, std::span(image).first(kTableSize));
}

std::int32_t CKeyMapV10::LoadKeyMapInDisk(std::uint16_t device, const std::filesystem::path& path,
                                          USERDATA area) {
    Area image{};
    if (std::int32_t r = readBackupFile(path, std::span(image).first(kTableSize))) return r;
    return SaveUserData(device, area, image.data(), kAreaSize);
}
