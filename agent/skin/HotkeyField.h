#pragma once

#include <QLineEdit>
#include <cstdint>
#include <functional>

#include "platform/input/IKeyboardModel.h"

// A field that takes key combinations from the X keyboard: while it has the focus it holds the keyboard,
// so the combinations the agent registers as hotkeys reach it too, and every key pressed in it (Tab
// included) is handed on by its scan code with the modifiers of its event (CParseKey's mask bits). What
// it shows is set from outside.
class HotkeyField final : public QLineEdit {
  public:
    using KeyHandler = std::function<void(tw::input::ScanCode key, std::uint32_t modifiers)>;

    HotkeyField(int controlId, KeyHandler onKey, QWidget* parent);

  protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    KeyHandler m_onKey;
};
