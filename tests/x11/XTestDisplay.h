#pragma once

#include "platform/x11/XConnection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace tw::x11::test {

// Skips the test when no X display can be opened; puts the US layout back after each test.
class XDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_connection = XConnection::open();
        if (!m_connection) {
            GTEST_SKIP() << "no X display";
        }
    }
    void TearDown() override {
        if (m_connection && m_layoutChanged) {
            setLayout("us");
        }
    }

    Display* display() const { return m_connection->display(); }

    // Sets the server's layout as a user would; false when setxkbmap is missing or refused.
    bool setLayout(const std::string& layout) {
        m_layoutChanged = layout != "us";
        return std::system(("setxkbmap " + layout + " >/dev/null 2>&1").c_str()) == 0;
    }

private:
    std::unique_ptr<XConnection> m_connection;
    bool m_layoutChanged = false;
};

}  // namespace tw::x11::test
