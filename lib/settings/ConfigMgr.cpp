#include "lib/settings/ConfigMgr.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <system_error>
#include <vector>

#include "lib/settings/AppFolders.h"
#include "lib/settings/AppSettings.h"
#include "lib/base/BdAddrText.h"
#include "lib/base/CLog.h"
#include "lib/settings/ConfigChecksum.h"
#include "lib/base/LangLibrary.h"
#include "lib/base/Utf8Text.h"
#include "lib/base/WholeFile.h"
#include "platform/input/IPointer.h"
#include "platform/sys/IClock.h"
#include "platform/sys/StderrNotice.h"

using tw::flash::USER0_HDR;

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File openFile(const std::filesystem::path& path, const char* mode) {
    return File(std::fopen(path.c_str(), mode), &std::fclose);
}

std::span<const std::uint8_t> textBytes(std::string_view text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Leading blanks, then decimal digits; anything else (empty, a sign, letters, too large) reads as 0.
std::uint32_t parseNumber(std::wstring_view text) {
    while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
    std::string digits;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') break;
        digits += static_cast<char>(c);
    }
    std::uint32_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

std::wstring decimal(std::uint32_t value) {
    return std::to_wstring(value);
}

}  // namespace

CConfigMgr& CConfigMgr::getInstance() {
    static tw::sys::StderrNotice notice;
    static CConfigMgr* const instance =
        new CConfigMgr(CTkAccMem::getInstance(), notice, CLangLibrary::getInstance());  // lives until exit
    return *instance;
}

CConfigMgr::CConfigMgr(CTkAccMem& memory, tw::sys::IUserNotice& notice, const CLangLibrary& language)
    : CUserData(memory), m_notice(notice), m_language(language) {}

CIniFileW* CConfigMgr::ini(std::uint16_t device) {
    return device < kMaxDevices ? &m_ini[device] : nullptr;
}

std::wstring CConfigMgr::stored(std::uint16_t device, const ConfigKeyInfo& info) {
    const CIniFileW* text = ini(device);
    const auto* section = text ? text->GetSection(info.section) : nullptr;
    const auto* key = section ? section->GetKey(info.key) : nullptr;
    return key ? key->GetValue() : std::wstring();
}

void CConfigMgr::store(std::uint16_t device, const ConfigKeyInfo& info, std::wstring_view value) {
    if (CIniFileW* text = ini(device))
        text->AddSection(info.section)->AddKey(info.key)->SetValue(std::wstring(value));
}

std::uint32_t CConfigMgr::GetConfigValueDW(std::uint16_t device, ConfigList key) {
    const ConfigKeyInfo* info = m_table->info(key);
    if (info == nullptr) return 0;
    if (key == SYSTEM_KeyMapVer) device = 0;  // one key-map format for every dongle
    switch (info->rule) {
        case ReadRule::FixedFontSize:
            return parseNumber(info->readDefault);
        case ReadRule::FixedFontName:
        case ReadRule::EmptyToDefault:
        case ReadRule::GroupName:
            return parseNumber(GetConfigValueSZ(device, key));
        case ReadRule::ZeroToDefault: {
            const std::uint32_t value = parseNumber(stored(device, *info));
            if (value != 0) return value;
            store(device, *info, info->readDefault);
            return parseNumber(info->readDefault);
        }
        case ReadRule::Raw:
            break;
    }
    return parseNumber(stored(device, *info));
}

std::wstring CConfigMgr::GetConfigValueSZ(std::uint16_t device, ConfigList key) {
    const ConfigKeyInfo* info = m_table->info(key);
    if (info == nullptr) return {};
    if (key == SYSTEM_KeyMapVer) device = 0;
    switch (info->rule) {
        case ReadRule::FixedFontName:
        case ReadRule::FixedFontSize:
            return info->readDefault;
        case ReadRule::ZeroToDefault:
            return decimal(GetConfigValueDW(device, key));
        case ReadRule::EmptyToDefault: {
            std::wstring value = stored(device, *info);
            if (!value.empty()) return value;
            store(device, *info, info->readDefault);
            return info->readDefault;
        }
        case ReadRule::GroupName: {
            std::wstring value = stored(device, *info);
            if (!value.empty()) return value;
            value = L"Group" + decimal(key - SPECIAL_GroupName1 + 1);
            store(device, *info, value);
            return value;
        }
        case ReadRule::Raw:
            break;
    }
    return stored(device, *info);
}

void CConfigMgr::SetConfigValue(std::uint16_t device, ConfigList key, std::uint32_t value) {
    const ConfigKeyInfo* info = m_table->info(key);
    if (info == nullptr) return;
    if (info->kind == ValueKind::Flag) value = value != 0;
    SetConfigValue(device, key, decimal(value));
}

void CConfigMgr::SetConfigValue(std::uint16_t device, ConfigList key, std::wstring_view value) {
    const ConfigKeyInfo* info = m_table->info(key);
    if (info == nullptr || device >= kMaxDevices) return;
    store(device, *info, value);
    // The language is also a setting of the user, read before any dongle is open.
    if (key == SYSTEM_Lang && m_table->keepsUserSettings()) SetLangID(static_cast<int>(parseNumber(value)));
}

std::wstring CConfigMgr::GetValueText(std::uint16_t device, std::wstring_view section,
                                      std::wstring_view key) {
    if (const auto known = m_table->find(section, key)) return GetConfigValueSZ(device, *known);
    const CIniFileW* text = ini(device);
    const auto* s = text ? text->GetSection(section) : nullptr;
    const auto* k = s ? s->GetKey(key) : nullptr;
    return k ? k->GetValue() : std::wstring();
}

void CConfigMgr::SetValueText(std::uint16_t device, std::wstring_view section, std::wstring_view key,
                              std::wstring_view value) {
    if (const auto known = m_table->find(section, key)) return SetConfigValue(device, *known, value);
    if (CIniFileW* text = ini(device)) text->AddSection(section)->AddKey(key)->SetValue(std::wstring(value));
}

std::string CConfigMgr::GetConfigText(std::uint16_t device) const {
    return device < kMaxDevices ? m_ini[device].SaveText() : std::string();
}

std::filesystem::path CConfigMgr::GetConfigFileName(std::uint16_t device) const {
    std::filesystem::path folder;
    if (!GetConfigFolder(folder)) return {};
    return folder / (m_table->fileStem() + std::to_string(device));
}

const USER0_HDR& CConfigMgr::header(std::uint16_t device) const {
    static const USER0_HDR none{};
    return device < kMaxDevices ? m_header[device] : none;
}

void CConfigMgr::showMessage(const std::string& text) {
    m_notice.show(tw::sys::IUserNotice::Kind::Warning, CLog::getInstance().title(), text);
}

std::int32_t CConfigMgr::ReadConfigText(std::uint16_t device, std::string& text) {
    text.clear();
    File file = openFile(GetConfigFileName(device), "rb");
    if (!file) return kErrNoFile;
    text.resize(kMaxTextSize + 1);
    const std::size_t got = std::fread(text.data(), 1, text.size(), file.get());
    if (std::ferror(file.get())) {
        text.clear();
        return kErrNoFile;
    }
    if (got > kMaxTextSize) {
        std::string message = m_language.getString(kStrConfigTooLarge);
        showMessage(message.empty() ? "There is not enough space to save the configuration file." : message);
    }
    text.resize(std::min(got, kMaxTextSize));
    return 0;
}

void CConfigMgr::fillHeader(std::uint16_t device, std::uint32_t size) {
    USER0_HDR& h = m_header[device];
    h.signature = {};
    std::memcpy(h.signature.data(), USER0_HDR::kSignature, USER0_HDR::kSignatureCompared);
    h.checkFlag = 1;
    h.formatVersion = 1;
    h.dataOffset = kDataOffset;
    h.dataSize = size;
}

std::int32_t CConfigMgr::InitConfig(std::uint16_t device) {
    if (device >= kMaxDevices) return kErrFailed;
    for (int attempt = 0;; ++attempt) {
        if (m_memory.RefreshMemInfo(device)) break;
        if (attempt + 1 == kRefreshAttempts) return kErrMemoryNotReady;
        tw::sys::processClock().sleepFor(std::chrono::milliseconds(kRefreshDelayMs));
    }
    EnsureProgramFolders();
    std::filesystem::path folder;
    if (!GetConfigFolder(folder) || !std::filesystem::is_directory(folder)) return kErrFolders;

    std::uint8_t area[512];
    if (std::int32_t r = LoadUserData(device, USERDATA_HEADER, area, 0)) return r;
    m_header[device] = USER0_HDR::fromBytes(std::span<const std::uint8_t, tw::flash::kHeaderSize>(area, 128));

    if (m_header[device].hasSignature()) return UpdateConfig(device, false);
    if (const auto restored = restoreFromFile(device)) return *restored;
    CLog::getInstance().print(__FILE__, __LINE__, "%z4[INFO] No configuration on the dongle %d: defaults.\n",
                              device);
    Config_MakeDefault(device);
    return UpdateConfig(device, true);
}

std::int32_t CConfigMgr::UpdateConfig(std::uint16_t device, bool save) {
    if (device >= kMaxDevices) return kErrFailed;
    if (save) {
        m_modified.store(false, std::memory_order_relaxed);
        // Copying an older file into the dongle would store what the user has just undone.
        if (!m_ini[device].Save(GetConfigFileName(device))) return kErrCreateFile;
        return SaveConfigFile(device);
    }
    if (std::int32_t r = LoadConfigFile(device)) return r;
    return m_ini[device].Load(GetConfigFileName(device)) ? 0 : kErrNoFile;
}

std::int32_t CConfigMgr::SaveConfigFile(std::uint16_t device) {
    if (device >= kMaxDevices) return kErrFailed;
    std::error_code error;
    const auto size = std::filesystem::file_size(GetConfigFileName(device), error);
    fillHeader(device, error ? 0 : static_cast<std::uint32_t>(std::min<std::uintmax_t>(size, UINT32_MAX)));
    std::string text;
    if (std::int32_t r = ReadConfigText(device, text)) return r;
    USER0_HDR& h = m_header[device];
    h.dataChecksum = checksum::of(textBytes(text));
    // A text too large for the block is refused by the block's size check; the dongle keeps its copy.
    if (h.dataSize > kMaxTextSize) return kErrArgument;
    std::vector<std::uint8_t> image(kDataOffset + h.dataSize, 0);
    h.toBytes(std::span<std::uint8_t, tw::flash::kHeaderSize>(image.data(), tw::flash::kHeaderSize));
    std::memcpy(image.data() + kDataOffset, text.data(), std::min<std::size_t>(text.size(), h.dataSize));
    return SaveUserData(device, USERDATA_CONFIG, image.data(), static_cast<std::uint32_t>(image.size()));
}

std::int32_t CConfigMgr::LoadConfigFile(std::uint16_t device) {
    if (device >= kMaxDevices) return kErrFailed;
    const USER0_HDR& h = m_header[device];
    std::string text;
    if (ReadConfigText(device, text) == 0 && checksum::of(textBytes(text)) == h.dataChecksum) return 0;

    // A size beyond the block is refused as the user area refuses it: a damaged header says nothing about
    // the settings, so neither the file nor the dongle is touched.
    if (h.dataSize > kMaxTextSize) return kErrArgument;
    // The dongle's text is fetched before the file is touched, so a failed read leaves the file as it was.
    std::string block(h.dataSize, '\0');
    if (h.dataSize > 0) {
        // A length of 0 asks for the whole area, which is what a full-size text needs.
        const std::uint32_t length = h.dataSize == kMaxTextSize ? 0 : h.dataSize;
        if (std::int32_t r =
                LoadUserData(device, USERDATA_CONFIG, reinterpret_cast<std::uint8_t*>(block.data()), length))
            return r;
    }
    if (h.checkFlag != 0 && h.dataChecksum != 0 && h.dataChecksum != checksum::of(textBytes(block))) {
        if (const auto restored = restoreFromFile(device)) return *restored;
        CLog::getInstance().print(__FILE__, __LINE__,
                                  "%z2[ERROR] The configuration on the dongle %d is damaged: defaults.\n",
                                  device);
        if (!Config_MakeDefault(device)) return kErrCreateFile;
        return SaveConfigFile(device);
    }

    const std::filesystem::path path = GetConfigFileName(device);
    if (!tw::WriteWholeFile(path, block)) {
        const int code = errno;
        char message[600];
        std::snprintf(message, sizeof message, "[Error:%d] Couldn't create file in %s!", code, path.c_str());
        showMessage(message);
        return kErrCreateFile;
    }
    fillHeader(device, static_cast<std::uint32_t>(block.size()));
    return 0;
}

std::optional<std::int32_t> CConfigMgr::restoreFromFile(std::uint16_t device) {
    if (!m_readAddress) return std::nullopt;
    // Only a file the block can hold is a copy of it; the size message belongs to saving, not to this.
    std::error_code error;
    const auto size = std::filesystem::file_size(GetConfigFileName(device), error);
    std::string text;
    if (error || size > kMaxTextSize || ReadConfigText(device, text) != 0) return std::nullopt;
    CIniFileW copy;
    copy.LoadText(text);
    const ConfigKeyInfo& mac = *m_table->info(SYSTEM_DeviceMac);
    const auto* section = copy.GetSection(mac.section);
    const auto* key = section ? section->GetKey(mac.key) : nullptr;
    const auto recorded = key ? dongleAddress(key->GetValue()) : std::nullopt;
    BDAddr own{};
    if (!recorded || m_readAddress(device, own) != 0 || own != *recorded) return std::nullopt;

    CLog::getInstance().print(__FILE__, __LINE__,
                              "%z3[NOTE] The configuration on the dongle %d was lost: written again from the "
                              "PC's copy.\n",
                              device);
    m_ini[device].LoadText(text);
    return SaveConfigFile(device);
}

std::int32_t CConfigMgr::LoadConfigFromFile(std::uint16_t device) {
    if (device >= kMaxDevices) return kErrFailed;
    return m_ini[device].Load(GetConfigFileName(device)) ? 0 : kErrNoFile;
}

bool CConfigMgr::Config_MakeDefault(std::uint16_t device) {
    if (device >= kMaxDevices) return false;
    const std::filesystem::path path = GetConfigFileName(device);
    if (path.empty() || !openFile(path, "wb")) return false;
    m_ini[device].RemoveAllSections();
    for (const ConfigTableKey& entry : m_table->defaults()) {
        // Between the disconnect hotkey and the mouse settings stands the user's mouse-recovery mark.
        if (entry.id == MOUSE_Sensitivity && m_table->keepsUserSettings()) SetRecovery(false);
        applyDefault(device, entry.id);
    }
    return m_ini[device].Save(path);
}

void CConfigMgr::applyDefault(std::uint16_t device, ConfigList key) {
    SetConfigValue(device, key, std::wstring_view(m_table->info(key)->defaultText));
}

void CConfigMgr::LoadSpcKey(std::uint16_t device) {
    if (device >= kMaxDevices) return;
    for (int g = 0; g < kSpecialGroups; ++g) {
        const std::wstring text = GetConfigValueSZ(device, configKey(SPECIAL_Group1, g));
        SpcKeyGroupInfo& group = m_spcKeys[device][g];
        std::size_t start = 0;
        // Stored texts end in a comma; what follows the last comma is no field, so "1,5," reads as "1,5".
        for (int field = 0; field < 13 && (field == 0 || start < text.size()); ++field) {
            const std::size_t comma = std::min(text.find(L',', start), text.size());
            const std::wstring_view value = std::wstring_view(text).substr(start, comma - start);
            if (field == 0) {
                group.active = value == L"0" ? 0 : 1;
            } else {
                group.keys[field - 1] = static_cast<std::uint8_t>(parseNumber(value));
            }
            start = comma + 1;
        }
    }
}

void CConfigMgr::SaveSpcKey(std::uint16_t device) {
    if (device >= kMaxDevices) return;
    for (int g = 0; g < kSpecialGroups; ++g) {
        const SpcKeyGroupInfo& group = m_spcKeys[device][g];
        std::wstring text = group.active ? L"1," : L"0,";
        for (const std::uint8_t key : group.keys) text += decimal(key) + L",";
        SetConfigValue(device, configKey(SPECIAL_Group1, g), text);
    }
}

SpcKeyGroupInfo* CConfigMgr::getSpcKeyInfo(std::uint16_t device) {
    return device < kMaxDevices ? m_spcKeys[device] : nullptr;
}

bool CConfigMgr::RecordOpenDate(std::uint16_t device) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return RecordOpenDate(device, tw::WideFromUtf8(text));
}

bool CConfigMgr::RecordOpenDate(std::uint16_t device, std::wstring_view today) {
    if (device >= kMaxDevices ||
        !GetConfigValueSZ(device, configKey(SYSTEM_OpenDate1, kOpenDates - 1)).empty())
        return false;
    for (int i = 0; i < kOpenDates; ++i) {
        const ConfigList key = configKey(SYSTEM_OpenDate1, i);
        if (!GetConfigValueSZ(device, key).empty()) continue;
        SetConfigValue(device, key, today);
        UpdateConfig(device, true);
        return true;
    }
    return false;
}

bool CConfigMgr::SetModifierState(bool keyUp, unsigned virtualKey) {
    std::atomic<std::uint32_t>* flag = nullptr;
    switch (virtualKey) {
        case 16:
        case 160:
        case 161:
            flag = &m_shift;
            break;
        case 17:
        case 162:
        case 163:
            flag = &m_ctrl;
            break;
        case 18:
        case 164:
        case 165:
            flag = &m_alt;
            break;
        case 91:
        case 92:
            flag = &m_win;
            break;
        default:
            return false;
    }
    flag->store(keyUp ? 0 : 1, std::memory_order_relaxed);
    return !keyUp;
}

bool CConfigMgr::CaptureMouseSettings(std::uint16_t device) {
    tw::input::PointerAcceleration acceleration;
    int speed = 0;
    if (m_pointer == nullptr || !m_pointer->acceleration(acceleration) || !m_pointer->speed(speed))
        return false;
    SetConfigValue(device, MOUSE_Threshold1, static_cast<std::uint32_t>(acceleration.threshold1));
    SetConfigValue(device, MOUSE_Threshold2, static_cast<std::uint32_t>(acceleration.threshold2));
    SetConfigValue(device, MOUSE_ThresLevel, static_cast<std::uint32_t>(acceleration.acceleration));
    SetConfigValue(device, MOUSE_Speed, static_cast<std::uint32_t>(speed));
    return true;
}

std::wstring CConfigMgr::convertBYTE2Mac(const BDAddr& bytes) {
    return tw::WideFromUtf8(tw::formatBdAddr(bytes));
}

bool CConfigMgr::convertMac2Byte(std::wstring_view text, BDAddr& bytes) {
    bytes = {};
    bool wellFormed = true;
    int group = 0;
    std::size_t start = 0;
    for (; group < 6 && start <= text.size(); ++group) {
        const std::size_t colon = std::min(text.find(L':', start), text.size());
        const std::wstring_view field = text.substr(start, colon - start);
        std::uint32_t value = 0;
        for (const wchar_t c : field) {
            const int digit = c >= L'0' && c <= L'9'   ? c - L'0'
                              : c >= L'a' && c <= L'f' ? c - L'a' + 10
                              : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                                       : -1;
            if (digit < 0) {
                wellFormed = false;
                break;
            }
            value = (value << 4 | static_cast<std::uint32_t>(digit)) & 0xFFFF;
        }
        bytes[5 - group] = static_cast<std::uint8_t>(value);
        wellFormed = wellFormed && !field.empty() && field.size() <= 2;
        start = colon + 1;
    }
    return wellFormed && group == 6 && start == text.size() + 1;
}

std::optional<BDAddr> CConfigMgr::dongleAddress(std::wstring_view text) {
    BDAddr addr{};
    if (!convertMac2Byte(text, addr) || !tw::isAssignedBdAddr(addr)) return std::nullopt;
    return addr;
}

const wchar_t* CConfigMgr::getHotkeyName(int i) {
    static constexpr const wchar_t* kNames[10] = {L"Ctrl+1", L"Ctrl+2", L"Ctrl+3", L"Ctrl+4", L"Ctrl+5",
                                                  L"Ctrl+6", L"Ctrl+7", L"Ctrl+8", L"Ctrl+9", L"Ctrl+0"};
    return i >= 0 && i < 10 ? kNames[i] : L"";
}

const wchar_t* CConfigMgr::getHotkeyClientName(int i) {
    static constexpr const wchar_t* kNames[4] = {L"Control+F1", L"Control+F2", L"Control+F3", L"Control+F4"};
    return i >= 0 && i < 4 ? kNames[i] : L"";
}

const wchar_t* CConfigMgr::getHotkeyAliasName(int i) {
    static constexpr const wchar_t* kNames[4] = {L"Bluetooth1", L"Bluetooth2", L"Bluetooth3", L"Bluetooth4"};
    return i >= 0 && i < 4 ? kNames[i] : L"";
}

const LangSelKeyInfo* CConfigMgr::getLangSelKeyInfo(CVLANGKEY k) {
    static constexpr LangSelKeyInfo kKeys[3] = {
        {L"Lang", 0x0000EC01}, {L"Win+Space", 0x00080020}, {L"Shift+Space", 0x00040020}};
    return k < 3 ? &kKeys[k] : nullptr;
}
