#include "lib/settings/AutoStart.h"

#include "lib/settings/AppFolders.h"
#include "lib/settings/FolderTree.h"
#include "lib/base/LangLibrary.h"
#include "lib/base/Utf8Text.h"

namespace {

// Puts `name` in the place of the first "%s" of a language text. The text comes from a file, so it is
// never used as a printf format: any other "%" stays as it stands.
std::string WithName(std::string text, std::string_view name) {
    if (const auto place = text.find("%s"); place != std::string::npos) text.replace(place, 2, name);
    return text;
}

}  // namespace

bool SetRunValue(bool on, const RunCommand& command, std::string_view name, tw::sys::IAutoStart& entries) {
    return on ? entries.add(name, command.program, command.arguments) : entries.remove(name);
}

bool IsAutoStartRegistered(const tw::sys::IAutoStart& entries) {
    return entries.isRegistered(kAppFolderName);
}

bool FindRemovableDrive(std::string_view label, std::filesystem::path& root,
                        const tw::sys::IRemovableDrives& drives) {
    if (auto found = drives.findByLabel(label)) root = *found;
    return true;
}

bool RegisterAutoStart(const AutoStartSite& site, const std::filesystem::path& folder, bool install) {
    if (folder.empty()) return false;
    if (install) {
        std::filesystem::path drive;
        FindRemovableDrive(kAppFolderName, drive, site.drives);
        const bool created = EnsureFolder(folder);
        if (!drive.empty()) {
            CopyFolderTree(drive / kDriveProgramFolder, folder);
        } else if (!created) {
            const std::string appName = site.language.getString(kStrAppName);
            site.notice.show(tw::sys::IUserNotice::Kind::Warning, appName,
                             WithName(site.language.getString(kStrInstallDriveMissing), appName));
            return false;
        }
    }
    site.setAutoPath(tw::WideFromUtf8(folder.string()));
    return SetRunValue(true, RunCommand{folder / kAppFolderName, {kAutoStartArgument}}, kAppFolderName,
                       site.entries);
}

bool UnregisterAutoStart(const std::function<void(const std::wstring&)>& setAutoPath,
                         tw::sys::IAutoStart& entries) {
    setAutoPath(L"");
    return SetRunValue(false, RunCommand{}, kAppFolderName, entries);
}
