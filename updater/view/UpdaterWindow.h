#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>
#include <thread>

#include "updater/core/IUpdateView.h"
#include "updater/core/UpdateProcedure.h"
#include "updater/core/UpdaterController.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tw::updater {

// The updater's window: Start, Exit, the status line, the overall and the step's progress bar and the log.
// The widgets carry the control identifiers as object names ("1004" Start, "1" Exit, "-1" status, "1006"
// upper bar, "1000" lower bar, "1007" log).
//
// Threads: the widgets live on the GUI thread. The worker calls the view operations from its own thread;
// each is carried out on the GUI thread before the call returns, as the window's controls would be sent
// their messages.
class UpdaterWindow final : public QDialog, public IUpdateView {
public:
    UpdaterWindow();
    ~UpdaterWindow() override;

    // The window's logic and the worker's procedure, both made on this window as their view; then opens
    // the window's logic (with AutoExec the update starts 400 ms later).
    void openUpdater(UpdaterController& controller, UpdateProcedure& procedure);

    void log(std::string_view text) override;
    void lowerBar(int percent) override;
    void status(int number, std::string_view text) override;
    void clearLog() override;
    void box(int number, std::string_view text) override;
    bool askRetry(std::string_view text) override;
    void upperBar(int percent) override;
    void setButtonsEnabled(bool enabled) override;
    void closeWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void start();
    void onGui(const std::function<void()>& work);
    bool busy() const;

    UpdaterController* m_controller = nullptr;
    UpdateProcedure* m_procedure = nullptr;
    QPushButton* m_start;
    QPushButton* m_exit;
    QLabel* m_status;
    QProgressBar* m_upper;
    QProgressBar* m_lower;
    QPlainTextEdit* m_log;
    QTimer m_autoExec;
    std::thread m_worker;
    std::atomic<bool> m_running{false};
};

}  // namespace tw::updater
