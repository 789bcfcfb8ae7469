#include "lib/settings/AppSettings.h"

#include <charconv>
#include <mutex>
#include <system_error>

#include "lib/base/CLog.h"
#include "lib/settings/IniFile.h"
#include "lib/base/Utf8Text.h"
#include "platform/sys/SystemServices.h"

namespace {

constexpr wchar_t kCommon[] = L"Common";

CAppSettings UserSettings() {
    return CAppSettings(CAppSettings::userFile());
}

}  // namespace

std::filesystem::path CAppSettings::userFile() {
    const std::filesystem::path config = tw::sys::userFolders().configHome();
    return config.empty() ? config : config / "Callowmere" / "VandroAir.conf";
}

std::wstring CAppSettings::Read(std::wstring_view section, std::wstring_view key) const {
    CIniFileW ini;
    if (m_file.empty() || !ini.Load(m_file)) return {};
    const auto* found = ini.GetSection(section);
    const auto* entry = found ? found->GetKey(key) : nullptr;
    return entry ? entry->GetValue() : std::wstring{};
}

bool CAppSettings::Write(std::wstring_view section, std::wstring_view key, std::wstring_view value) const {
    if (m_file.empty()) return false;
    // Threads of one process take turns, so no thread's value is lost between another's load and save.
    static std::mutex s_writing;
    const std::lock_guard lock(s_writing);
    CIniFileW ini;
    std::error_code error;
    const bool exists = std::filesystem::exists(m_file, error);
    if (error || (exists && !ini.Load(m_file))) {
        CLog::getInstance().print(__FILE__, __LINE__,
                                  "%z2[ERROR] Settings file %s cannot be read; not saved over.\n",
                                  m_file.c_str());
        return false;
    }
    ini.AddSection(section)->AddKey(key)->SetValue(std::wstring(value));
    std::filesystem::create_directories(m_file.parent_path(), error);
    return ini.Save(m_file);
}

int CAppSettings::ReadNumber(std::wstring_view section, std::wstring_view key) const {
    const std::string text = tw::Utf8FromWide(Read(section, key));
    const char* first = text.data() + std::min(text.find_first_not_of(" \t"), text.size());
    if (first != text.data() + text.size() && *first == '+') ++first;
    int value = 0;
    const auto [end, status] = std::from_chars(first, text.data() + text.size(), value);
    return status == std::errc() ? value : 0;
}

bool CAppSettings::WriteNumber(std::wstring_view section, std::wstring_view key, int value) const {
    return Write(section, key, std::to_wstring(value));
}

int GetLangID() {
    return UserSettings().ReadNumber(kCommon, L"LangID");
}

void SetLangID(int langId) {
    UserSettings().WriteNumber(kCommon, L"LangID", langId);
}

bool GetRecovery() {
    return UserSettings().ReadNumber(kCommon, L"Recovery") != 0;
}

void SetRecovery(bool changed) {
    UserSettings().WriteNumber(kCommon, L"Recovery", changed ? 1 : 0);
}
