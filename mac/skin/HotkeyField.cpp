#include "mac/skin/HotkeyField.h"

#include <QKeyEvent>

HotkeyField::HotkeyField(QWidget* parent, const char* objectName) : QLineEdit(parent) {
    setObjectName(objectName);
    setReadOnly(true);
}

void HotkeyField::setHotkey(const std::wstring& text) {
    m_capture.setText(text);
    setText(QString::fromStdWString(text));
}

void HotkeyField::setSelectable(bool selectable) {
    m_capture.setSelectable(selectable);
    setEnabled(selectable);
}

void HotkeyField::deliver(QKeyEvent* event, bool press) {
    if (const auto translated = m_translator.translate(event->nativeScanCode(), press)) {
        m_capture.handle(*translated);
        setText(QString::fromStdWString(m_capture.text()));
    }
    event->accept();
}

void HotkeyField::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        !(event->modifiers() & ~Qt::ShiftModifier)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    deliver(event, true);
}

void HotkeyField::keyReleaseEvent(QKeyEvent* event) {
    deliver(event, false);
}

void HotkeyField::focusInEvent(QFocusEvent* event) {
    m_translator.reset();
    m_capture.becomeFirstResponder();
    QLineEdit::focusInEvent(event);
}

void HotkeyField::focusOutEvent(QFocusEvent* event) {
    m_capture.resignFirstResponder();
    QLineEdit::focusOutEvent(event);
}
