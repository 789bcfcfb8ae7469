#include "sim/SimDongle.h"

#include <algorithm>
#include <cstring>

#include "sim/FactoryImage.h"
#include "sim/SimFirmware10.h"
#include "sim/SimFirmware20.h"

namespace tw::sim {

namespace {

constexpr std::size_t kQueueDepth = 64;   // input reports a handle holds before the oldest is dropped
constexpr std::size_t kReceivedKept = 256;
// A read with nothing queued looks again this often, so a reply caused by another thread is not missed.
constexpr auto kReadSlice = std::chrono::milliseconds(10);

std::span<std::uint8_t> storageOr(std::span<std::uint8_t> given, std::vector<std::uint8_t>& own, std::size_t size) {
    if (!given.empty()) return given;
    own.assign(size, 0xFF);
    return own;
}

}  // namespace

SimDongle::SimDongle(sys::IClock& clock, DongleOptions options)
    : m_clock(clock),
      m_options(std::move(options)),
      m_flash(m_lock, storageOr(m_options.flashStorage, m_ownFlash, SimFlash::kSize)),
      m_eeprom(m_lock, storageOr(m_options.eepromStorage, m_ownEeprom, m_options.eepromSize)),
      m_module(m_lock, clock, m_options.moduleStartMs, m_options.settleMs),
      m_faults(m_lock),
      m_disk(m_lock, m_flash, m_faults, isOneX(m_options.version), m_options.version == InterfaceVersion::V14,
             m_options.flashId) {
    if (m_options.flashStorage.empty() || m_options.formatStorage) writeFactoryImage(m_flash, m_eeprom, m_options);
    m_disk.reset();
    // The firmware keeps references to the parts and the options, all members that outlive it.
    m_hardware = std::make_unique<SimHardware>(SimHardware{m_clock, m_options, m_flash, m_eeprom, m_module, m_faults, m_disk});
    if (isOneX(m_options.version))
        m_firmware = std::make_unique<SimFirmware10>(*m_hardware, m_options.version == InterfaceVersion::V14);
    else
        m_firmware = std::make_unique<SimFirmware20>(*m_hardware, m_options.version == InterfaceVersion::V21);
}

SimDongle::~SimDongle() = default;

void SimDongle::powerUp() {
    m_firmware->restart();
    m_eeprom.setEnabled(false);
    m_module.setRun(true);
}

void SimDongle::unplug() {
    std::lock_guard guard(m_lock);
    m_plugged = false;
    m_replugAt.reset();
    for (auto& [id, handle] : m_handles) handle.queue.clear();
    if (m_plugListener) m_plugListener();
}

void SimDongle::replug() {
    std::lock_guard guard(m_lock);
    if (m_plugged) return;
    m_replugAt.reset();
    m_plugged = true;
    ++m_generation;
    powerUp();
    if (m_plugListener) m_plugListener();
}

void SimDongle::onPlugChange(std::function<void()> listener) {
    std::lock_guard guard(m_lock);
    m_plugListener = std::move(listener);
}

void SimDongle::replugWhenDue() {
    if (!m_plugged && m_replugAt && m_clock.now() >= *m_replugAt) replug();
}

bool SimDongle::plugged() {
    std::lock_guard guard(m_lock);
    replugWhenDue();
    return m_plugged;
}

std::uint32_t SimDongle::generation() {
    std::lock_guard guard(m_lock);
    replugWhenDue();
    return m_generation;
}

bool SimDongle::flashAccessOpen() const {
    std::lock_guard guard(m_lock);
    return m_firmware->flashAccessOpen();
}

SimDongle::DiskMedia SimDongle::diskMedia() {
    std::lock_guard guard(m_lock);
    if (!plugged() || !m_disk.present()) return DiskMedia::None;
    return m_disk.commandMode() ? DiskMedia::CommandWindow : DiskMedia::Volume;
}

std::vector<std::vector<std::uint8_t>> SimDongle::receivedReports() const {
    std::lock_guard guard(m_lock);
    return {m_received.begin(), m_received.end()};
}

void SimDongle::clearReceivedReports() {
    std::lock_guard guard(m_lock);
    m_received.clear();
}

SimDongle::LocalHandle SimDongle::openInterface(Interface which) {
    std::lock_guard guard(m_lock);
    replugWhenDue();
    if (!m_plugged) return 0;
    const LocalHandle id = m_nextHandle++;
    m_handles.emplace(id, OpenHandle{which, m_generation, {}});
    return id;
}

void SimDongle::closeInterface(LocalHandle handle) {
    std::lock_guard guard(m_lock);
    m_handles.erase(handle);
}

SimDongle::OpenHandle* SimDongle::live(LocalHandle handle) {
    auto it = m_handles.find(handle);
    if (it == m_handles.end() || !m_plugged || it->second.generation != m_generation) return nullptr;
    return &it->second;
}

void SimDongle::deliver(std::vector<std::uint8_t> report, sys::IClock::TimePoint due) {
    // Every open handle of the interface receives its own copy, as hidraw does.
    for (auto& [id, handle] : m_handles) {
        if (handle.which != Interface::Command || handle.generation != m_generation) continue;
        if (handle.queue.size() == kQueueDepth) handle.queue.pop_front();
        handle.queue.push_back({report, due});
    }
}

int SimDongle::sendFeatureReport(LocalHandle handle, const std::uint8_t* data, std::size_t length) {
    return transfer(handle, data, length, false);
}

int SimDongle::writeOutputReport(LocalHandle handle, const std::uint8_t* data, std::size_t length) {
    return transfer(handle, data, length, true);
}

int SimDongle::transfer(LocalHandle handle, const std::uint8_t* data, std::size_t length, bool output) {
    std::lock_guard guard(m_lock);
    OpenHandle* open = live(handle);
    if (!open || open->which != Interface::Command || !data) return -1;
    if (m_received.size() == kReceivedKept) m_received.pop_front();
    m_received.emplace_back(data, data + length);
    SimFirmware::Effects effects;
    const int result = output ? m_firmware->writeOutput(data, length, effects)
                              : m_firmware->setFeature(data, length, effects);
    if (effects.unplug) {
        unplug();
        if (effects.replugAfter > sys::IClock::Duration::zero()) m_replugAt = m_clock.now() + effects.replugAfter;
        return -1;
    }
    const auto now = m_clock.now() + std::chrono::microseconds(m_options.replyLatencyUs);
    for (auto& reply : effects.replies) deliver(std::move(reply.report), now + reply.delay);
    return result;
}

int SimDongle::getFeatureReport(LocalHandle handle, std::uint8_t* data, std::size_t length) {
    std::lock_guard guard(m_lock);
    OpenHandle* open = live(handle);
    if (!open || open->which != Interface::Command || !data) return -1;
    return m_firmware->getFeature(data, length);
}

int SimDongle::readInputReport(LocalHandle handle, std::uint8_t* data, std::size_t length, int timeoutMs) {
    std::unique_lock guard(m_lock);
    const auto deadline = m_clock.now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        OpenHandle* open = live(handle);
        if (!open || !data) return -1;
        const auto now = m_clock.now();
        if (!open->queue.empty() && open->queue.front().due <= now) {
            const std::vector<std::uint8_t>& report = open->queue.front().bytes;
            const std::size_t n = std::min(length, report.size());
            std::memcpy(data, report.data(), n);
            open->queue.pop_front();
            return static_cast<int>(n);
        }
        if (now >= deadline) return 0;
        auto until = std::min(deadline, now + kReadSlice);
        if (!open->queue.empty()) until = std::min(deadline, open->queue.front().due);
        guard.unlock();
        m_clock.sleepUntil(until);
        guard.lock();
    }
}

}  // namespace tw::sim
