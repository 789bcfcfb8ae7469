#include "sim/SimFaults.h"

#include <array>
#include <utility>

namespace tw::sim {

namespace {

constexpr std::array<std::pair<FaultKind, std::string_view>, 12> kNames{{
    {FaultKind::Delay, "delay"},
    {FaultKind::NoReply, "no-reply"},
    {FaultKind::Busy, "busy"},
    {FaultKind::DeviceFailed, "device-failed"},
    {FaultKind::WrongEcho, "wrong-echo"},
    {FaultKind::WrongReportId, "wrong-report-id"},
    {FaultKind::WrongLength, "wrong-length"},
    {FaultKind::Unplug, "unplug"},
    {FaultKind::FlashProgramFail, "flash-program-fail"},
    {FaultKind::FlashEraseFail, "flash-erase-fail"},
    {FaultKind::ReadBitFlip, "read-bit-flip"},
    {FaultKind::EepromWriteFail, "eeprom-write-fail"},
}};

// Amounts of randomly drawn faults: past the library's 3-second reply timeout, a few polls.
std::uint32_t randomAmount(FaultKind kind, std::mt19937_64& random) {
    switch (kind) {
        case FaultKind::Delay: return 3500;
        case FaultKind::Busy: return 1 + random() % 4;
        case FaultKind::ReadBitFlip: return static_cast<std::uint32_t>(random());
        default: return 0;
    }
}

}  // namespace

std::string_view faultName(FaultKind kind) {
    for (const auto& [k, name] : kNames)
        if (k == kind) return name;
    return "?";
}

std::optional<FaultKind> parseFaultName(std::string_view name) {
    for (const auto& [k, n] : kNames)
        if (n == name) return k;
    return std::nullopt;
}

SimFaults::SimFaults(std::recursive_mutex& lock) : m_lock(lock) {}

void SimFaults::add(FaultKind kind, CommandMatch match, std::uint32_t amount, int times) {
    std::lock_guard guard(m_lock);
    if (times == 0) return;
    m_rules.push_back({match, {kind, amount}, times});
}

void SimFaults::setRandom(std::uint64_t seed, double rate, std::vector<FaultKind> kinds) {
    std::lock_guard guard(m_lock);
    m_random.seed(seed);
    m_rate = rate;
    if (kinds.empty())
        for (const auto& [k, name] : kNames)
            if (k != FaultKind::Unplug) kinds.push_back(k);
    m_randomKinds = std::move(kinds);
}

void SimFaults::clear() {
    std::lock_guard guard(m_lock);
    m_rules.clear();
    m_rate = 0.0;
}

std::size_t SimFaults::pending() const {
    std::lock_guard guard(m_lock);
    return m_rules.size();
}

std::optional<SimFaults::Fault> SimFaults::take(std::uint16_t group, std::uint16_t command) {
    std::lock_guard guard(m_lock);
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
        if (!it->match.matches(group, command)) continue;
        const Fault fault = it->fault;
        if (it->times > 0 && --it->times == 0) m_rules.erase(it);
        return fault;
    }
    if (m_rate > 0.0 && !m_randomKinds.empty()) {
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        if (chance(m_random) < m_rate) {
            const FaultKind kind = m_randomKinds[m_random() % m_randomKinds.size()];
            return Fault{kind, randomAmount(kind, m_random)};
        }
    }
    return std::nullopt;
}

}  // namespace tw::sim
