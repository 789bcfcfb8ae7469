#include "agent/skin/HotkeyField.h"

#include <QKeyEvent>

#include "lib/keys/ParseKey.h"
#include "platform/x11/EvdevScanCodes.h"

namespace {

// The modifiers as X gave them with the press (Qt reads them from the event, not from the keyboard).
// AltGr is the right Alt key, named Alt as the key's own press names it.
std::uint32_t modifiersOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held = event.modifiers();
    std::uint32_t mask = 0;
    if (held & (Qt::AltModifier | Qt::GroupSwitchModifier)) mask |= CParseKey::kAlt;
    if (held & Qt::ControlModifier) mask |= CParseKey::kControl;
    if (held & Qt::ShiftModifier) mask |= CParseKey::kShift;
    if (held & Qt::MetaModifier) mask |= CParseKey::kWin;
    return mask;
}

}  // namespace

HotkeyField::HotkeyField(int controlId, KeyHandler onKey, QWidget* parent)
    : QLineEdit(parent), m_onKey(std::move(onKey)) {
    setObjectName(QString::number(controlId));
    setReadOnly(true);
}

bool HotkeyField::event(QEvent* event) {
    // Taken before the focus chain sees Tab: the agent decides what Tab means here.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_onKey) m_onKey(tw::x11::EvdevScanCodes::scanCodeOf(key->nativeScanCode()), modifiersOf(*key));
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
