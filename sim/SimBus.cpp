#include "sim/SimBus.h"

#include <charconv>

#include "platform/hid/SimHidPort.h"
#include "platform/sys/NamedLock.h"

namespace tw::sim {

namespace {

struct InterfaceInfo {
    std::uint16_t usagePage;
    std::uint16_t usage;
};
// Keyboard, mouse, then the command interface, as the dongle's configuration lists them.
constexpr InterfaceInfo kInterfaces[SimDongle::kInterfaceCount] = {{0x01, 0x06}, {0x01, 0x02}, {kDongleUsagePage, 0x01}};

bool matches(std::uint16_t wanted, std::uint16_t actual) { return wanted == 0 || wanted == actual; }

// Reads an unsigned number from text at pos, moving pos behind it.
bool number(const std::string& text, std::size_t& pos, std::uint64_t& value) {
    const char* first = text.data() + pos;
    auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc() || end == first) return false;
    pos = end - text.data();
    return true;
}

}  // namespace

SimBus::SimBus(sys::IClock& clock) : m_clock(clock) {}

SimBus::~SimBus() = default;

SimDongle& SimBus::addDongle(const DongleOptions& options) {
    auto dongle = std::make_unique<SimDongle>(m_clock, options);
    dongle->onPlugChange([this] {
        {
            std::lock_guard guard(m_plugLock);
            ++m_plugChanges;
        }
        m_plugChanged.notify_all();
    });
    std::lock_guard guard(m_lock);
    m_dongles.push_back(std::move(dongle));
    return *m_dongles.back();
}

void SimBus::addForeignDevice(std::uint16_t vendorId, std::uint16_t productId, std::string product) {
    std::lock_guard guard(m_lock);
    m_foreign.push_back({vendorId, productId, std::move(product)});
}

std::size_t SimBus::dongleCount() const {
    std::lock_guard guard(m_lock);
    return m_dongles.size();
}

SimDongle& SimBus::dongle(std::size_t index) {
    std::lock_guard guard(m_lock);
    return *m_dongles.at(index);
}

std::unique_ptr<hid::IHidPort> SimBus::hidPort() { return std::make_unique<hid::SimHidPort>(*this); }

void SimBus::setLockFolder(std::string folder) {
    std::lock_guard guard(m_lock);
    m_lockFolder = std::move(folder);
}

std::string SimBus::lockPath(const std::string& path) const {
    std::lock_guard guard(m_lock);
    return m_lockFolder.empty() ? std::string() : sys::NamedLock::pathIn(m_lockFolder, path);
}

std::uint64_t SimBus::plugChanges() const {
    std::lock_guard guard(m_plugLock);
    return m_plugChanges;
}

std::uint64_t SimBus::waitPlugChange(std::uint64_t seen, std::chrono::milliseconds patience) {
    std::unique_lock guard(m_plugLock);
    m_plugChanged.wait_for(guard, patience, [&] { return m_plugChanges != seen; });
    return m_plugChanges;
}

std::vector<hid::HidDeviceInfo> SimBus::enumerate(std::uint16_t vendorId, std::uint16_t productId) {
    std::lock_guard guard(m_lock);
    std::vector<hid::HidDeviceInfo> out;
    for (std::size_t d = 0; d < m_dongles.size(); ++d) {
        SimDongle& dongle = *m_dongles[d];
        const std::uint16_t product = productIdOf(dongle.version());
        if (!dongle.plugged() || !matches(vendorId, kVendorId) || !matches(productId, product)) continue;
        for (int i = 0; i < SimDongle::kInterfaceCount; ++i) {
            hid::HidDeviceInfo info;
            info.path = "sim:" + std::to_string(d) + ":" + std::to_string(i) + "#" +
                        std::to_string(dongle.generation());
            info.vendorId = kVendorId;
            info.productId = product;
            info.usagePage = kInterfaces[i].usagePage;
            info.usage = kInterfaces[i].usage;
            info.interfaceNumber = i;
            info.product = "Tarnwick virtual dongle " + std::string(versionName(dongle.version()));
            out.push_back(std::move(info));
        }
    }
    for (std::size_t f = 0; f < m_foreign.size(); ++f) {
        const Foreign& foreign = m_foreign[f];
        if (!matches(vendorId, foreign.vendorId) || !matches(productId, foreign.productId)) continue;
        hid::HidDeviceInfo info;
        info.path = "sim:f" + std::to_string(f);
        info.vendorId = foreign.vendorId;
        info.productId = foreign.productId;
        info.usagePage = 0x01;
        info.usage = 0x06;
        info.interfaceNumber = 0;
        info.product = foreign.product;
        out.push_back(std::move(info));
    }
    return out;
}

SimBus::Handle SimBus::open(const std::string& path) {
    std::lock_guard guard(m_lock);
    if (path.rfind("sim:", 0) != 0) return 0;
    std::size_t pos = 4;
    std::uint64_t index = 0;
    Target target;
    if (pos < path.size() && path[pos] == 'f') {
        ++pos;
        if (!number(path, pos, index) || pos != path.size() || index >= m_foreign.size()) return 0;
        target.foreign = true;
    } else {
        std::uint64_t which = 0;
        std::uint64_t generation = 0;
        if (!number(path, pos, index) || index >= m_dongles.size() || pos >= path.size() || path[pos++] != ':' ||
            !number(path, pos, which) || which >= SimDongle::kInterfaceCount || pos >= path.size() ||
            path[pos++] != '#' || !number(path, pos, generation) || pos != path.size())
            return 0;
        SimDongle& dongle = *m_dongles[index];
        if (dongle.generation() != generation) return 0;
        target.dongle = &dongle;
        target.local = dongle.openInterface(static_cast<SimDongle::Interface>(which));
        if (target.local == 0) return 0;
    }
    const Handle handle = m_nextHandle++;
    m_handles.emplace(handle, target);
    return handle;
}

void SimBus::close(Handle handle) {
    Target target;
    {
        std::lock_guard guard(m_lock);
        auto it = m_handles.find(handle);
        if (it == m_handles.end()) return;
        target = it->second;
        m_handles.erase(it);
    }
    if (target.dongle) target.dongle->closeInterface(target.local);
}

SimBus::Target SimBus::target(Handle handle) {
    std::lock_guard guard(m_lock);
    auto it = m_handles.find(handle);
    return it == m_handles.end() ? Target{} : it->second;
}

int SimBus::sendFeatureReport(Handle handle, const std::uint8_t* data, std::size_t length) {
    const Target t = target(handle);
    return t.dongle ? t.dongle->sendFeatureReport(t.local, data, length) : -1;
}

int SimBus::getFeatureReport(Handle handle, std::uint8_t* data, std::size_t length) {
    const Target t = target(handle);
    return t.dongle ? t.dongle->getFeatureReport(t.local, data, length) : -1;
}

int SimBus::writeOutputReport(Handle handle, const std::uint8_t* data, std::size_t length) {
    const Target t = target(handle);
    return t.dongle ? t.dongle->writeOutputReport(t.local, data, length) : -1;
}

int SimBus::readInputReport(Handle handle, std::uint8_t* data, std::size_t length, int timeoutMs) {
    const Target t = target(handle);
    if (t.dongle) return t.dongle->readInputReport(t.local, data, length, timeoutMs);
    if (!t.foreign) return -1;
    // A foreign device sends nothing the dongle's protocol would recognise.
    m_clock.sleepFor(std::chrono::milliseconds(std::max(timeoutMs, 0)));
    return 0;
}

}  // namespace tw::sim
