#include "lib/module/IdentityFile.h"

#include <string>

#include "lib/base/BdAddrText.h"
#include "lib/settings/AppFolders.h"
#include "lib/settings/ConfigMgr.h"
#include "lib/settings/IniFile.h"

namespace {

constexpr wchar_t kSection[] = L"Identity";
constexpr wchar_t kName[] = L"Name";        // the 16 name bytes in hexadecimal: a name need not be text
constexpr wchar_t kAddress[] = L"Address";  // as the configuration writes addresses

std::wstring hexText(const std::uint8_t* bytes, std::size_t size) {
    static constexpr wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring text;
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

bool fromHex(const std::wstring& text, std::uint8_t* bytes, std::size_t size) {
    if (text.size() != 2 * size) return false;
    const auto digit = [](wchar_t c) {
        return c >= L'0' && c <= L'9' ? c - L'0' : c >= L'a' && c <= L'f' ? c - L'a' + 10 : -1;
    };
    for (std::size_t i = 0; i < size; ++i) {
        const int high = digit(text[2 * i]);
        const int low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return true;
}

}  // namespace

IdentityFile::IdentityFile(std::uint16_t device) {
    std::filesystem::path folder;
    if (GetConfigFolder(folder)) m_path = folder / ("tw_identity" + std::to_string(device));
}

bool IdentityFile::Save(const CTkAccMem::Identity& identity) const {
    if (m_path.empty()) return false;
    EnsureFolder(m_path.parent_path());
    CIniFileW file;
    CIniFileW::CIniSectionW* section = file.AddSection(kSection);
    section->AddKey(kName)->SetValue(hexText(identity.name, sizeof identity.name));
    section->AddKey(kAddress)->SetValue(CConfigMgr::convertBYTE2Mac(identity.addr));
    return file.Save(m_path);
}

bool IdentityFile::Load(CTkAccMem::Identity& identity) const {
    CIniFileW file;
    if (m_path.empty() || !file.Load(m_path)) return false;
    const CIniFileW::CIniSectionW* section = file.GetSection(kSection);
    const auto* name = section ? section->GetKey(kName) : nullptr;
    const auto* address = section ? section->GetKey(kAddress) : nullptr;
    CTkAccMem::Identity read;
    if (!name || !address || !fromHex(name->GetValue(), read.name, sizeof read.name) ||
        !CConfigMgr::convertMac2Byte(address->GetValue(), read.addr) || !tw::isAssignedBdAddr(read.addr)) {
        return false;
    }
    identity = read;
    return true;
}

void IdentityFile::Remove() const {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove(m_path, ignored);
}
