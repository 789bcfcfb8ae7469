#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

// Driving the agent's Qt windows in tests: controls found by their identifiers, keys pressed as X reports
// them.

template <typename Widget>
Widget* findControl(QWidget& window, int id) {
    auto* widget = window.findChild<Widget*>(QString::number(id));
    EXPECT_NE(widget, nullptr) << "control " << id;
    return widget;
}

// A key pressed in a capture field, as X reports it: its X key code and the modifiers held as it went
// down. The agent's keyboard model holds none of them: the field must go by the event.
inline void pressInField(QWidget* field, Qt::KeyboardModifiers modifiers, int xKeycode) {
    QKeyEvent down(QEvent::KeyPress, 0, modifiers, xKeycode, 0, 0);
    QApplication::sendEvent(field, &down);
}
