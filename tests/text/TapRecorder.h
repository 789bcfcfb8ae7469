#pragma once

#include <ostream>
#include <vector>

#include "lib/text/ITextKeyPort.h"
#include "platform/sys/FakeClock.h"

// One tap a converter sent: its modifier flags and usage, and when it came.
struct Tap {
    std::uint16_t modifiers = 0;
    std::uint8_t usage = 0;
    friend bool operator==(const Tap& a, const Tap& b) { return a.modifiers == b.modifiers && a.usage == b.usage; }
};

inline std::ostream& operator<<(std::ostream& os, const Tap& t) {
    return os << "{" << t.modifiers << ", 0x" << std::hex << int{t.usage} << std::dec << "}";
}

// Records the taps sent to device 0 with the fake clock's time of each; a tap takes no time of its own.
class TapRecorder final : public tw::text::ITextKeyPort {
public:
    explicit TapRecorder(tw::sys::FakeClock& clock) : m_clock(clock) {}
    void FakeKey(std::uint16_t device, std::uint16_t modifiers, std::uint8_t usage) override {
        devices.push_back(device);
        taps.push_back({modifiers, usage});
        times.push_back(m_clock.now());
    }
    std::vector<Tap> take() {
        std::vector<Tap> out;
        out.swap(taps);
        devices.clear();
        times.clear();
        return out;
    }

    std::vector<Tap> taps;
    std::vector<std::uint16_t> devices;
    std::vector<tw::sys::IClock::TimePoint> times;

private:
    tw::sys::FakeClock& m_clock;
};
