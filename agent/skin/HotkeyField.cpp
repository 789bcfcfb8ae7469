#include "agent/skin/HotkeyField.h"

#include <QKeyEvent>

#include "platform/x11/EvdevScanCodes.h"

HotkeyField::HotkeyField(int controlId, KeyHandler onKey, QWidget* parent)
    : QLineEdit(parent), m_onKey(std::move(onKey)) {
    setObjectName(QString::number(controlId));
    setReadOnly(true);
}

bool HotkeyField::event(QEvent* event) {
    // Taken before the focus chain sees Tab: the agent decides what Tab means here.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_onKey) m_onKey(tw::x11::EvdevScanCodes::scanCodeOf(key->nativeScanCode()));
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void HotkeyField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    grabKeyboard();
}

void HotkeyField::focusOutEvent(QFocusEvent* event) {
    releaseKeyboard();
    QLineEdit::focusOutEvent(event);
}
