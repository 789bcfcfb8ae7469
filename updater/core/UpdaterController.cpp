#include "updater/core/UpdaterController.h"

namespace tw::updater {

namespace {

constexpr std::size_t kNameBytes = 32;
constexpr char kDefaultName[] = "Tarnwick";

}  // namespace

bool UpdaterController::open() {
    m_view.status(157, m_texts.text(157));
    if (m_restore.load(m_folder) == RestoreLibrary::LoadResult::NoLibrary)
        m_view.box(0, "Can't find the dll for restore!");
    if (!m_folder.empty()) m_environment.read(UpdatePackage{m_folder});
    m_view.setButtonsEnabled(true);
    return restore() && restore()->IsAutoExec();
}

std::string UpdaterController::caption() const {
    std::string execute = restore() ? restoreText(*restore(), &ITWRestore::GetExecuteName, kNameBytes) : kDefaultName;
    return execute + " Updater";
}

UpdaterController::StartResult UpdaterController::prepareStart(UpdateJob& job) {
    job = UpdateJob{};
    if (ITWRestore* r = restore()) {
        job.volumeName = restoreText(*r, &ITWRestore::GetVolumeName, kNameBytes);
        job.moduleName = restoreText(*r, &ITWRestore::GetBluetoothName, kNameBytes);
        job.restore = r;
    }
    // The running agent holds the lock of this name; once taken, the updater keeps it until it ends, so
    // the agent cannot start in the middle of an update.
    if (!m_agentLock) m_agentLock = std::make_unique<tw::sys::NamedLock>(tw::sys::NamedLock::runtimePath(job.volumeName));
    if (!m_agentLock->tryLock()) {
        m_view.box(158, m_texts.text(158));
        return StartResult::AgentRunning;
    }
    if (m_folder.empty()) {
        m_view.box(155, m_texts.text(155));
        return StartResult::NoPath;
    }
    job.package.folder = m_folder;
    return StartResult::Run;
}

}  // namespace tw::updater
