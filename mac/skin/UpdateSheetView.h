#pragma once

#include <QDialog>
#include <memory>
#include <thread>

#include "mac/core/IUpdateSheetView.h"
#include "mac/core/UpdateSheet.h"

class CLangLibrary;
class QLabel;
class QProgressBar;
class QPushButton;

// The update sheet, modal to the settings sheet. Its check and download run on a thread of their own,
// whose result comes back on the UI thread; closing the sheet waits for that thread.
class UpdateSheetView final : public QDialog, public IUpdateSheetView {
  public:
    UpdateSheetView(QWidget* parent, AutoUpdater& updater, UpdateSheet::Services services,
                    ISheetPrompts& prompts, const CLangLibrary& texts);
    ~UpdateSheetView() override;

    // Opens the sheet and checks; returns when it closes.
    void run();

    void showMessage(std::string_view text) override;
    void setButtons(bool doEnabled, bool cancelEnabled) override;
    void setProgress(int percent) override;
    void runInBackground(Job job) override;
    void close() override;

  protected:
    void reject() override;

  private:
    AutoUpdater& m_updater;
    QLabel* m_message;
    QProgressBar* m_progress;
    QPushButton* m_do;
    QPushButton* m_cancel;
    std::unique_ptr<UpdateSheet> m_sheet;
    std::thread m_worker;
};
