#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "lib/base/CLog.h"

// Keeps every trace line a log writes, for tests; safe to write from several threads.
class SinkRecorder final : public CLog::Sink {
public:
    void write(std::string_view text) override {
        const std::lock_guard lock(m_lock);
        m_lines.emplace_back(text);
    }

    std::vector<std::string> lines() const {
        const std::lock_guard lock(m_lock);
        return m_lines;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
};
