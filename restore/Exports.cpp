// libTWRestore.so's one export: the restore object on the library's own device set, configuration store
// and key maps, for the program that loaded it.
#include <filesystem>
#include <memory>
#include <system_error>

#include "lib/base/CLog.h"
#include "lib/base/LangLibrary.h"
#include "lib/device/HIDTrans.h"
#include "lib/flash/TkAccessMemory.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/ConfigMgr.h"
#include "platform/sys/StderrNotice.h"
#include "platform/sys/SystemServices.h"
#include "restore/CTWRestore.h"

namespace {

// The folder of the calling program's executable; its Lib folder holds restore.tk.
std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace

extern "C" ITWRestore* CreateTWRestore() {
    // Owned here for the life of the process, whatever the caller does with its pointer; a second call gives
    // the same object.
    static std::unique_ptr<CTWRestore> object;
    if (object) return object.get();
    try {
        // The library works inside the updater: its messages carry the updater's title.
        CLog::setProgramKind(CLog::ProgramKind::Updater);
        static tw::sys::StderrNotice notice;
        const RestoreSite site{.device = CHIDTrans::getInstance(),
                               .memory = CTkAccMem::getInstance(),
                               .config = CConfigMgr::getInstance(),
                               .manager = CBCMMgr::getInstance(),
                               .notice = notice,
                               .language = CLangLibrary::getInstance(),
                               .entries = tw::sys::autoStart(),
                               .programFolder = ProgramFolder()};
        object = std::make_unique<CTWRestore>(site);
        return object.get();
    } catch (...) {
        return nullptr;
    }
}
