#pragma once

#include <string>
#include <string_view>

// The update dialog (dialog 161): a progress bar, a status line, the update button (hidden until a newer
// release is found) and the cancel button.
namespace tw::agent {
inline constexpr int IDD_UPDATE = 161;
inline constexpr int IDC_UPDATE_START = 1;  // the dialog's OK button
inline constexpr int IDC_UPDATE_PROGRESS = 1004;
inline constexpr int IDC_UPDATE_STATUS = 1051;
inline constexpr int IDC_UPDATE_CANCEL = 1036;
}  // namespace tw::agent

struct UpdateTexts {
    std::string title;
    std::string updateButton;
};

// What the user does reaches the dialog's queue as WM_COMMAND with the button's identifier; closing the
// window counts as the cancel button, and does nothing while that is disabled.
class IUpdateView {
  public:
    virtual ~IUpdateView() = default;
    virtual void setTexts(const UpdateTexts& texts) = 0;
    // The dialog's font: bold, in the face and point size given.
    virtual void setFont(std::string_view face, int size) = 0;
    virtual void setStatus(std::string_view text) = 0;
    // 0 to 100.
    virtual void setProgress(int percent) = 0;
    // The update button gets the focus when it is shown.
    virtual void showUpdateButton(bool show) = 0;
    virtual void enableCancel(bool enable) = 0;
    // Runs the window modally, draining the dialog's queue, until endModal; its result.
    virtual int runModal() = 0;
    virtual void endModal(int result) = 0;
};
