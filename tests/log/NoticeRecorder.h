#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/sys/IUserNotice.h"

// Keeps every notice a program shows, dismissing each at once; for tests.
class NoticeRecorder final : public tw::sys::IUserNotice {
public:
    struct Notice {
        Kind kind;
        std::string title;
        std::string text;
    };

    void show(Kind kind, std::string_view title, std::string_view text) override {
        const std::lock_guard lock(m_lock);
        m_notices.push_back({kind, std::string(title), std::string(text)});
    }

    std::vector<Notice> notices() const {
        const std::lock_guard lock(m_lock);
        return m_notices;
    }

private:
    mutable std::mutex m_lock;
    std::vector<Notice> m_notices;
};
