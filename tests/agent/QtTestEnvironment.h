#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "agent/skin/QtAgentViews.h"
#include "tests/support/PrivateDisplay.h"

// One X server with a tray and one Qt application for the whole test program.
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        display = std::make_unique<PrivateDisplay>();
        if (!display->ok()) return;
        static int argc = 1;
        static char name[] = "agent_gui_test";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override {
        application.reset();
        display.reset();
    }
    static inline std::unique_ptr<PrivateDisplay> display;
    static inline std::unique_ptr<QApplication> application;
};
inline const auto* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// The Qt views, except that ending the process is only recorded.
class TestViews final : public QtAgentViews {
  public:
    using QtAgentViews::QtAgentViews;
    void endProcess(int code) override { exitCode = code; }
    int exitCode = -1;
};
