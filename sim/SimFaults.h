#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tw::sim {

enum class FaultKind {
    Delay,            // the reply arrives amount ms late
    NoReply,          // the command is carried out, its reply is lost
    Busy,             // amount not-done replies (2.x polled) or busy fetches (1.x) before completion
    DeviceFailed,     // the device fails the command: w3 = 0xFFFF (2.x), never ready (1.x); nothing done
    WrongEcho,        // the reply's w1 does not echo the request (1.x: the block lacks its marker)
    WrongReportId,    // the reply comes behind report ID 7 (1.x: the feature fetch fails)
    WrongLength,      // the reply comes in another block size than it should
    Unplug,           // the dongle is pulled out as the request arrives; back after amount ms if not 0
    FlashProgramFail, // a sector program stores only its first half
    FlashEraseFail,   // an erase leaves the block as it was
    ReadBitFlip,      // a sector or page read returns one bit flipped (bit index = amount modulo the size)
    EepromWriteFail,  // a page program stores nothing
};

std::string_view faultName(FaultKind kind);
std::optional<FaultKind> parseFaultName(std::string_view name);

// Which requests a fault applies to: a command group and command (2.x: w0 and w1, e.g. 0xEB02 and 0x8000;
// 1.x: w2 and w3), either left open to match any.
struct CommandMatch {
    std::optional<std::uint16_t> group;
    std::optional<std::uint16_t> command;
    bool matches(std::uint16_t g, std::uint16_t c) const {
        return (!group || *group == g) && (!command || *command == c);
    }
};

// The fault script of one dongle: rules that fire on matching commands a number of times, and optionally
// faults drawn at random from a seed (reproducible). The firmware asks once per request.
// Thread contract: every call takes the owning dongle's lock.
class SimFaults {
public:
    struct Fault {
        FaultKind kind;
        std::uint32_t amount = 0;
    };

    explicit SimFaults(std::recursive_mutex& lock);

    // times < 0: every matching request from now on.
    void add(FaultKind kind, CommandMatch match = {}, std::uint32_t amount = 0, int times = 1);
    // Every request draws a fault of one of the kinds with the given probability; an empty list of kinds
    // means every kind but Unplug. Rate 0 turns random faults off.
    void setRandom(std::uint64_t seed, double rate, std::vector<FaultKind> kinds = {});
    void clear();
    std::size_t pending() const;  // scripted rules with firings left

    std::optional<Fault> take(std::uint16_t group, std::uint16_t command);

private:
    struct Rule {
        CommandMatch match;
        Fault fault;
        int times;
    };
    std::recursive_mutex& m_lock;
    std::vector<Rule> m_rules;
    std::mt19937_64 m_random;
    double m_rate = 0.0;
    std::vector<FaultKind> m_randomKinds;
};

}  // namespace tw::sim
