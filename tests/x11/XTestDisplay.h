#pragma once

#include "platform/x11/XConnection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tw::x11::test {

// Skips the test when no X display can be opened; puts the US layout back after each test. The tests
// change the layout, take the keyboard and move the pointer of a display that the test runner shares
// among parallel test processes, so each holds the display's input lock for its whole run.
class XDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A display that lost its last client resets itself and refuses connections for a moment.
        for (int attempt = 0; attempt < kOpenAttempts && !m_connection; ++attempt) {
            m_connection = XConnection::open();
        }
        if (!m_connection) {
            GTEST_SKIP() << "no X display";
        }
        std::string name = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        for (char& c : name) {
            c = (c == '/' ? '_' : c);
        }
        const std::string path = std::string(TW_TEST_LOCK_FOLDER) + "/x11-input" + name + ".lock";
        m_lock = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        ASSERT_GE(m_lock, 0) << path;
        ASSERT_EQ(flock(m_lock, LOCK_EX), 0);
    }
    void TearDown() override {
        if (m_connection && m_layoutChanged) {
            setLayout("us");
        }
        if (m_lock >= 0) {
            close(m_lock);
        }
    }

    Display* display() const { return m_connection->display(); }

    // Sets the server's layout as a user would; false when setxkbmap is missing or refused.
    bool setLayout(const std::string& layout) {
        m_layoutChanged = layout != "us";
        return std::system(("setxkbmap " + layout + " >/dev/null 2>&1").c_str()) == 0;
    }

private:
    static constexpr int kOpenAttempts = 200;

    std::unique_ptr<XConnection> m_connection;
    bool m_layoutChanged = false;
    int m_lock = -1;
};

}  // namespace tw::x11::test
