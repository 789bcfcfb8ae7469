#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/sys/NamedLock.h"
#include "updater/core/IUpdateView.h"
#include "updater/core/RestoreLibrary.h"
#include "updater/core/UpdatePackage.h"
#include "updater/core/UpdateProcedure.h"
#include "updater/core/UpdaterTexts.h"

namespace tw::updater {

// The updater window's logic, toolkit-free: what opening the window does (restore library, caption,
// package files, AutoExec) and what Start does before the worker runs (the names, the refusal while the
// agent runs, the paths). The window and the console both drive it.
//
// Threads: open() and prepareStart() on the window's thread; the job they hand out runs on the worker's.
class UpdaterController {
public:
    static constexpr int kAutoExecDelayMs = 400;

    UpdaterController(IUpdateView& view, const UpdaterTexts& texts, std::filesystem::path folder)
        : m_view(view), m_texts(texts), m_folder(std::move(folder)) {}

    // Opens the window: status 157, the restore library, the package's files. True when AutoExec asks
    // for the update to start by itself kAutoExecDelayMs later (Start then stays disabled).
    bool open();
    // "<Execute> Updater", or "Tarnwick Updater" without the restore library.
    std::string caption() const;

    enum class StartResult { Run, AgentRunning, NoPath };
    // What Start does on the window's thread. AgentRunning: the box is shown and the window must close;
    // NoPath: the box is shown and nothing runs. Run: `job` is ready for the worker.
    StartResult prepareStart(UpdateJob& job);

    const UpdateEnvironment& environment() const { return m_environment; }
    ITWRestore* restore() const { return m_restore.object(); }

private:
    IUpdateView& m_view;
    const UpdaterTexts& m_texts;
    std::filesystem::path m_folder;
    RestoreLibrary m_restore;
    UpdateEnvironment m_environment;
    std::unique_ptr<tw::sys::NamedLock> m_agentLock;
};

}  // namespace tw::updater
