#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <vector>

#include "platform/input/UsKeyboardModel.h"

// Driving the agent's Qt windows in tests: controls found by their identifiers, keys pressed as X reports
// them.

template <typename Widget>
Widget* findControl(QWidget& window, int id) {
    auto* widget = window.findChild<Widget*>(QString::number(id));
    EXPECT_NE(widget, nullptr) << "control " << id;
    return widget;
}

// A key pressed in a capture field while `held` modifiers are down in the agent's keyboard model; the key
// is its X key code, as X reports it.
inline void pressInField(QWidget* field, tw::input::UsKeyboardModel& keyboard,
                         const std::vector<unsigned>& held, int xKeycode) {
    for (unsigned m : held) keyboard.setKeyDown(m, true);
    QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, xKeycode, 0, 0);
    QApplication::sendEvent(field, &down);
    for (unsigned m : held) keyboard.setKeyDown(m, false);
}
