#pragma once

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/hid/IHidPort.h"

// A HID interface that answers from a script: input reports and feature blocks queued by the test, every
// report sent kept. An empty script times out (input) or fails (feature). Queued input reports stand for
// replies still on their way: a read that does not wait finds none.
class ScriptedHid final : public tw::hid::IHidDevice {
public:
    std::vector<std::vector<std::uint8_t>> sent;
    std::deque<std::vector<std::uint8_t>> inputs;
    std::deque<std::vector<std::uint8_t>> features;

    int sendFeatureReport(const std::uint8_t* data, std::size_t length) override {
        sent.emplace_back(data, data + length);
        return static_cast<int>(length);
    }
    int getFeatureReport(std::uint8_t* data, std::size_t length) override { return take(features, data, length); }
    int writeOutputReport(const std::uint8_t*, std::size_t) override { return -1; }
    int readInputReport(std::uint8_t* data, std::size_t length, int timeoutMs) override {
        return inputs.empty() || timeoutMs == 0 ? 0 : take(inputs, data, length);
    }
    std::string lockPath() const override { return {}; }

private:
    static int take(std::deque<std::vector<std::uint8_t>>& queue, std::uint8_t* data, std::size_t length) {
        if (queue.empty()) return -1;
        const std::vector<std::uint8_t> report = std::move(queue.front());
        queue.pop_front();
        const std::size_t n = std::min(length, report.size());
        std::copy_n(report.begin(), n, data);
        return static_cast<int>(n);
    }
};
