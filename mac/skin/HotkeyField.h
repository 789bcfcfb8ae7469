#pragma once

#include <QLineEdit>

#include "mac/core/HotkeyTextView.h"
#include "mac/core/MacKeyEvent.h"

// The capture field as a line edit: every key pressed in it goes to the capture logic instead of the
// text, which shows the stroke. Tab still moves the focus when no modifier is held.
class HotkeyField final : public QLineEdit {
  public:
    explicit HotkeyField(QWidget* parent, const char* objectName);

    HotkeyTextView& capture() { return m_capture; }
    std::wstring hotkey() const { return m_capture.text(); }
    void setHotkey(const std::wstring& text);
    void setSelectable(bool selectable);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void deliver(QKeyEvent* event, bool press);

    HotkeyTextView m_capture;
    tw::mac::MacKeyEventTranslator m_translator;
};
