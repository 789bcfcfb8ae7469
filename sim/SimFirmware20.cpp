#include "sim/SimFirmware20.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "sim/SimBlockWords.h"

namespace tw::sim {

namespace {

constexpr std::uint16_t kGeneral = 0xEB00;
constexpr std::uint16_t kModule = 0xEB01;
constexpr std::uint16_t kFlash = 0xEB02;
constexpr std::uint16_t kFlashAccess = 0xEB03;
constexpr std::uint16_t kEeprom = 0xEB04;
constexpr std::uint16_t kFailed = 0xFFFF;

std::size_t sizeOfId(std::uint8_t id) { return id >= 1 && id <= 6 ? std::size_t{16} << (id - 1) : 0; }

std::uint8_t idOfSize(std::size_t size) {
    for (std::uint8_t id = 1; id <= 6; ++id)
        if (sizeOfId(id) == size) return id;
    return 0;
}

std::vector<std::uint8_t> echo(std::size_t size, std::uint16_t w0, std::uint16_t w1, std::uint16_t w2 = 0,
                               std::uint16_t w3 = 0) {
    std::vector<std::uint8_t> block(size, 0);
    putWord(block.data(), 0, w0);
    putWord(block.data(), 1, w1);
    putWord(block.data(), 2, w2);
    putWord(block.data(), 3, w3);
    return block;
}

bool is(const SimFaults::Fault* fault, FaultKind kind) { return fault && fault->kind == kind; }

}  // namespace

SimFirmware20::SimFirmware20(SimHardware& hardware, bool v21) : m_hw(hardware), m_v21(v21) {}

void SimFirmware20::restart() {
    m_armed = Armed::None;
    m_armedFault.reset();
    m_pending.reset();
    m_flashAccess = false;
}

int SimFirmware20::getFeature(std::uint8_t*, std::size_t) { return -1; }

int SimFirmware20::writeOutput(const std::uint8_t* data, std::size_t length, Effects& effects) {
    // Hosts that cannot set feature reports on the dongle send the same blocks as output reports.
    return setFeature(data, length, effects);
}

int SimFirmware20::setFeature(const std::uint8_t* data, std::size_t length, Effects& effects) {
    if (length < 1) return -1;
    const std::size_t size = sizeOfId(data[0]);
    // The report descriptor fixes each ID's size; anything else is stalled by the device.
    if (size == 0 || length != size + 1) return -1;
    const std::uint8_t* block = data + 1;

    const bool isData = (m_armed == Armed::FlashSector && size == SimFlash::kSectorSize) ||
                        (m_armed == Armed::EepromPage && size == SimEeprom::kPageSize);
    const std::uint16_t group = isData ? (m_armed == Armed::FlashSector ? kFlash : kEeprom) : word(block, 0);
    const std::uint16_t code = isData ? 0x0000 : word(block, 1);
    Fault fault = m_hw.faults.take(group, code);
    // A program fault scripted for the command's first step strikes when its data arrive.
    if (isData && !fault) fault = std::exchange(m_armedFault, std::nullopt);
    if (fault && fault->kind == FaultKind::Unplug) {
        effects.unplug = true;
        effects.replugAfter = std::chrono::milliseconds(fault->amount);
        return -1;
    }

    Block reply = isData ? dataStep(block, size, fault) : command(block, size, fault);
    if (reply.empty() || (fault && fault->kind == FaultKind::NoReply)) return static_cast<int>(length);

    Reply out;
    std::uint8_t id = idOfSize(reply.size());
    if (fault) {
        switch (fault->kind) {
            case FaultKind::Delay: out.delay = std::chrono::milliseconds(fault->amount); break;
            case FaultKind::WrongEcho: reply[2] ^= 0x01; break;
            case FaultKind::WrongReportId: id = 7; break;
            case FaultKind::WrongLength:
                id = id == 1 ? 2 : static_cast<std::uint8_t>(id - 1);
                reply.resize(sizeOfId(id), 0);
                break;
            default: break;
        }
    }
    out.report.reserve(reply.size() + 1);
    out.report.push_back(id);
    out.report.insert(out.report.end(), reply.begin(), reply.end());
    effects.replies.push_back(std::move(out));
    return static_cast<int>(length);
}

SimFirmware20::Block SimFirmware20::dataStep(const std::uint8_t* block, std::size_t, const Fault& fault) {
    const SimFaults::Fault* f = fault ? &*fault : nullptr;
    const Armed armed = std::exchange(m_armed, Armed::None);
    if (armed == Armed::FlashSector) {
        if (is(f, FaultKind::DeviceFailed)) return echo(16, kFlash, 0x0000, 0, kFailed);
        // A failing program cell array stores only part of the page.
        m_hw.flash.programSector(m_armedAddress, block,
                                 is(f, FaultKind::FlashProgramFail) ? SimFlash::kSectorSize / 2 : SimFlash::kSectorSize);
        return echo(16, kFlash, 0x0000);
    }
    const bool allowed = m_hw.eeprom.enabled() &&
                         (m_hw.module.heldInReset() || m_hw.options.eepromWritableWhileRunning) &&
                         !is(f, FaultKind::EepromWriteFail) && !is(f, FaultKind::DeviceFailed);
    if (allowed) m_hw.eeprom.programPage(static_cast<std::uint16_t>(m_armedAddress), block);
    // The reply only acknowledges the transfer; a refused write shows when the page is read back.
    return echo(16, kEeprom, 0x0000, 0, allowed ? 0 : kFailed);
}

SimFirmware20::Block SimFirmware20::polled(const std::uint8_t* block, std::size_t size, const Fault& fault) {
    const std::uint16_t w0 = word(block, 0);
    const std::uint16_t w1 = word(block, 1);
    const std::size_t replySize = w1 == 0x8000 ? 32 : 16;
    const std::vector<std::uint8_t> request(block, block + size);
    const std::size_t count = word(block, 3);
    if (fault && fault->kind == FaultKind::DeviceFailed) {
        m_pending.reset();
        return echo(replySize, w0, w1, 0, kFailed);
    }
    if (!m_pending || m_pending->request != request) {
        // A new command. Connecting pages the client, which takes a few polls on a real module.
        std::uint32_t polls = 0;
        for (std::size_t i = 0; i < count && 8 + 2 * i + 1 < size; ++i)
            if (word(block, 4 + static_cast<int>(i)) == 0xC001) polls = m_hw.options.connectPolls;
        if (fault && fault->kind == FaultKind::Busy) polls = fault->amount;
        m_pending = Pending{request, polls};
    }
    if (m_pending->notDoneLeft > 0) {
        --m_pending->notDoneLeft;
        return echo(replySize, w0, w1, 0, 0);
    }
    m_pending.reset();
    if (count > (size - 8) / 2) return echo(replySize, w0, w1, 0, kFailed);
    std::vector<std::uint16_t> words(count);
    for (std::size_t i = 0; i < count; ++i) words[i] = word(block, 4 + static_cast<int>(i));
    BdAddr address{};
    bool answered = false;
    for (std::uint16_t w : words) answered |= w == 0xE000 || (w & 0xFFF8) == 0xE008;
    if (!m_hw.module.execute(words.data(), words.size(), &address)) return echo(replySize, w0, w1, 0, kFailed);
    Block reply = echo(replySize, w0, w1, 1, 0);
    if (answered) std::copy(address.begin(), address.end(), reply.begin() + 18);
    return reply;
}

SimFirmware20::Block SimFirmware20::command(const std::uint8_t* block, std::size_t size, const Fault& fault) {
    const SimFaults::Fault* f = fault ? &*fault : nullptr;
    m_armed = Armed::None;
    m_armedFault.reset();
    const std::uint16_t w0 = word(block, 0);
    const std::uint16_t w1 = word(block, 1);
    if (w0 == kModule && (w1 == 0x0000 || w1 == 0x8000)) return polled(block, size, fault);
    if (w0 == kGeneral && w1 == 0x0000) {
        // The DSP restarts: no reply.
        restart();
        return {};
    }
    const bool failed = is(f, FaultKind::DeviceFailed);
    if (w0 == kGeneral && w1 == 0x8000) {
        Block reply = echo(16, w0, w1, 0, 8);
        std::memcpy(reply.data() + 8, m_v21 ? "TW V 2.1" : "TW V 2.0", 8);
        return reply;
    }
    if (w0 == kModule && w1 == 0x7FFF) {
        if (failed) return echo(16, w0, w1, 0, kFailed);
        m_hw.module.setRun(word(block, 4) & 1);
        return echo(16, w0, w1);
    }
    if (w0 == kModule && w1 == 0xFFFF) {
        Block reply = echo(32, w0, w1, 0, 16);
        const auto record = m_hw.module.statusRecord();
        std::copy(record.begin(), record.end(), reply.begin() + 8);
        return reply;
    }
    if (w0 == kFlash) {
        switch (w1) {
            case 0xF000: {
                Block reply = echo(16, w0, w1, 0, 3);
                std::copy(std::begin(m_hw.options.flashId), std::end(m_hw.options.flashId), reply.begin() + 8);
                return reply;
            }
            case 0x7000: return echo(16, w0, w1);
            case 0x0001:
                if (!failed && !is(f, FaultKind::FlashEraseFail)) m_hw.flash.eraseChip();
                return echo(16, w0, w1, 0, failed ? kFailed : 0);
            case 0x0002:
                if (!failed && !is(f, FaultKind::FlashEraseFail)) m_hw.flash.eraseBlockOf(sectorOf(block));
                return echo(16, w0, w1, 0, failed ? kFailed : 0);
            case 0x8000: {
                if (failed) return echo(16, w0, w1, 0, kFailed);
                Block data(SimFlash::kSectorSize);
                m_hw.flash.readSector(sectorOf(block), data.data());
                if (is(f, FaultKind::ReadBitFlip)) data[(f->amount / 8) % data.size()] ^= 1 << (f->amount % 8);
                return data;
            }
            case 0x0000:
                if (failed) return echo(16, w0, w1, 0, kFailed);
                m_armed = Armed::FlashSector;
                m_armedAddress = sectorOf(block);
                if (is(f, FaultKind::FlashProgramFail)) m_armedFault = fault;
                return echo(16, w0, w1);
            default: break;
        }
    }
    if (w0 == kFlashAccess && w1 == 0x7000) {
        if (!failed) m_flashAccess = true;
        return echo(16, w0, w1, 0, failed ? kFailed : 0);
    }
    if (w0 == kEeprom) {
        const std::uint16_t address = word(block, 2) & 0xFFC0;
        switch (w1) {
            case 0x7000:
                if (!failed) m_hw.eeprom.setEnabled(word(block, 2) != 0);
                return echo(16, w0, w1, 0, failed ? kFailed : 0);
            case 0x0000:
                if (failed) return echo(16, w0, w1, 0, kFailed);
                m_armed = Armed::EepromPage;
                m_armedAddress = address;
                if (is(f, FaultKind::EepromWriteFail)) m_armedFault = fault;
                return echo(16, w0, w1);
            case 0x8000: {
                Block page(SimEeprom::kPageSize);
                // With access off the EEPROM does not answer: the firmware can only acknowledge.
                if (failed || !m_hw.eeprom.readPage(address, page.data())) return echo(16, w0, w1, 0, kFailed);
                if (is(f, FaultKind::ReadBitFlip)) page[(f->amount / 8) % page.size()] ^= 1 << (f->amount % 8);
                return page;
            }
            default: break;
        }
    }
    return echo(16, w0, w1, 0, kFailed);
}

}  // namespace tw::sim
