#include "lib/keys/IKeyMap.h"

#include <cstdio>
#include <memory>

#include "lib/settings/AppFolders.h"
#include "lib/base/CLog.h"
#include "lib/settings/ConfigMgr.h"
#include "lib/keys/KeyMapV10.h"
#include "lib/keys/KeyMapV20.h"
#include "lib/base/LangLibrary.h"
#include "platform/sys/StderrNotice.h"

namespace {

std::filesystem::path backupFile(const char* name, std::uint16_t device) {
    std::filesystem::path folder;
    if (!GetConfigFolder(folder)) return {};
    return folder / (name + std::to_string(device));
}

}  // namespace

std::filesystem::path IKeyMap::GetKeymapWinFileName(std::uint16_t device) {
    return backupFile("tw_keymapw", device);
}

std::filesystem::path IKeyMap::GetKeymapMacFileName(std::uint16_t device) {
    return backupFile("tw_keymapm", device);
}

std::int32_t IKeyMap::Backup(std::uint16_t device) {
    if (std::int32_t r = SaveKeyMapInDisk(device, GetKeymapWinFileName(device), USERDATA_BLOCK1)) return r;
    return SaveKeyMapInDisk(device, GetKeymapMacFileName(device), USERDATA_BLOCK2);
}

std::int32_t IKeyMap::Restore(std::uint16_t device) {
    if (std::int32_t r = LoadKeyMapInDisk(device, GetKeymapWinFileName(device), USERDATA_BLOCK1)) return r;
    return LoadKeyMapInDisk(device, GetKeymapMacFileName(device), USERDATA_BLOCK2);
}

void IKeyMap::showMessage(const std::string& text) const {
    m_notice.show(tw::sys::IUserNotice::Kind::Warning, CLog::getInstance().title(), text);
}

std::string IKeyMap::languageText(std::uint32_t number) const {
    return m_language.getString(number);
}

std::int32_t IKeyMap::writeBackupFile(const std::filesystem::path& path,
                                      std::span<const std::uint8_t> bytes) const {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        path.empty() ? nullptr : std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return kErrCreateBackup;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    const bool closed = std::fclose(file.release()) == 0;
    if (written && closed) return 0;
    showMessage("Error occured while keymap data is being read from device!");
    return kErrFailed;
}

std::int32_t IKeyMap::readBackupFile(const std::filesystem::path& path, std::span<std::uint8_t> bytes) const {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        path.empty() ? nullptr : std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return kErrNoBackup;
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size()) return 0;
    showMessage("Error occured while keymap file is loading to buffer!\n " + path.string());
    return kErrFailed;
}

IKeyMap* CKeyMapU::getInstance() {
    static tw::sys::StderrNotice notice;
    static IKeyMap* const instance =
        create(CConfigMgr::getInstance().GetConfigValueSZ(0, SYSTEM_KeyMapVer), CTkAccMem::getInstance(),
               CConfigMgr::getInstance(), notice, CLangLibrary::getInstance())
            .release();  // lives until the process ends
    return instance;
}

std::unique_ptr<IKeyMap> CKeyMapU::create(std::wstring_view version, CTkAccMem& memory, CConfigMgr& config,
                                          tw::sys::IUserNotice& notice, const CLangLibrary& language) {
    if (version.empty()) return std::make_unique<CKeyMapV10>(memory, config, notice, language);
    if (version == L"2.0") return std::make_unique<CKeyMapV20>(memory, config, notice, language);
    notice.show(tw::sys::IUserNotice::Kind::Error, CLog::getInstance().title(), "Unknown KeyMap Version!");
    return nullptr;
}
