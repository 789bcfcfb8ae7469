#include "platform/sys/SystemServices.h"

#include "platform/sys/LinuxRemovableDrives.h"
#include "platform/sys/XdgAutoStart.h"
#include "platform/sys/XdgUserFolders.h"

namespace tw::sys {

IUserFolders& userFolders() {
    static XdgUserFolders* const folders = new XdgUserFolders;
    return *folders;
}

IAutoStart& autoStart() {
    static XdgAutoStart* const entries = new XdgAutoStart(userFolders());
    return *entries;
}

IRemovableDrives& removableDrives() {
    static LinuxRemovableDrives* const drives = new LinuxRemovableDrives;
    return *drives;
}

}  // namespace tw::sys
