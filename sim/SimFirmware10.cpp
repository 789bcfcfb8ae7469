#include "sim/SimFirmware10.h"

#include <algorithm>
#include <cstring>

#include "sim/SimBlockWords.h"

namespace tw::sim {

namespace {

constexpr std::uint16_t kMarker = 0x2ABF;
constexpr char kSignature[] = "-- TOVAK Smart Keyboard/Mouse --";

}  // namespace

SimFirmware10::SimFirmware10(SimHardware& hardware, bool v14) : m_hw(hardware), m_v14(v14) {}

void SimFirmware10::restart() {
    m_reply.fill(0);
    m_busyFetches = 0;
    m_busyUntil = {};
    m_failed = false;
    m_badMarkerFetches = m_refusedFetches = m_shortFetches = 0;
    m_hw.disk.reset();
}

int SimFirmware10::getFeature(std::uint8_t* data, std::size_t length) {
    if (length < kBlock + 1 || data[0] != 0) return -1;
    if (m_refusedFetches > 0) {
        --m_refusedFetches;
        return -1;
    }
    std::uint8_t* block = data + 1;
    std::memset(block, 0, kBlock);
    putWord(block, 0, m_badMarkerFetches > 0 ? 0x2ABE : kMarker);
    if (m_badMarkerFetches > 0) --m_badMarkerFetches;
    const bool failed = m_failed;
    const bool busy = failed || m_busyFetches > 0 || m_hw.clock.now() < m_busyUntil;
    if (m_busyFetches > 0) --m_busyFetches;
    if (m_busyFetches == 0) m_failed = false;
    putWord(block, 2, busy ? 0 : 1);
    putWord(block, 3, busy ? (failed ? 0xFFFF : 1) : 0);
    std::copy(m_reply.begin(), m_reply.end(), block + 8);
    const auto record = m_hw.module.statusRecord();
    std::copy(record.begin(), record.end(), block + 48);
    if (m_shortFetches > 0) {
        --m_shortFetches;
        return static_cast<int>(kBlock / 2 + 1);
    }
    return static_cast<int>(kBlock + 1);
}

int SimFirmware10::setFeature(const std::uint8_t* data, std::size_t length, Effects& effects) {
    if (length != kBlock + 1 || data[0] != 0) return -1;
    const std::uint8_t* block = data + 1;
    // A block without the marker is not addressed to the firmware.
    if (word(block, 0) != kMarker) return static_cast<int>(length);
    const std::uint16_t group = word(block, 2);
    const std::uint16_t command = word(block, 3);
    const auto fault = m_hw.faults.take(group, command);
    if (fault && fault->kind == FaultKind::Unplug) {
        effects.unplug = true;
        effects.replugAfter = std::chrono::milliseconds(fault->amount);
        return -1;
    }
    const SimFaults::Fault* f = fault ? &*fault : nullptr;
    if (f && f->kind == FaultKind::DeviceFailed) {
        m_failed = true;
        m_busyFetches = kStuckFetches;
        return static_cast<int>(length);
    }
    m_reply.fill(0);
    run(group, command, block, f);
    if (f) {
        switch (f->kind) {
            case FaultKind::Busy: m_busyFetches = f->amount; break;
            case FaultKind::NoReply: m_busyFetches = kStuckFetches; break;
            case FaultKind::Delay: m_busyUntil = m_hw.clock.now() + std::chrono::milliseconds(f->amount); break;
            case FaultKind::WrongEcho: m_badMarkerFetches = 1; break;
            case FaultKind::WrongReportId: m_refusedFetches = 1; break;
            case FaultKind::WrongLength: m_shortFetches = 1; break;
            default: break;
        }
    }
    return static_cast<int>(length);
}

void SimFirmware10::run(std::uint16_t group, std::uint16_t command, const std::uint8_t* block,
                        const SimFaults::Fault* f) {
    auto is = [f](FaultKind kind) { return f && f->kind == kind; };
    const std::uint8_t* args = block + 8;
    switch (group) {
        case 0:
            if (command == 0x0000) std::memcpy(m_reply.data(), kSignature, 32);
            if (command == 0x8000) restart();
            return;
        case 1:
            if ((command & 0xFF00) == 0x8200) {
                m_hw.module.setRun(command & 1);
            } else if ((command & 0xFF00) == 0x8000) {
                const std::size_t count = std::min<std::size_t>(command & 0xFF, (kBlock - 8) / 2);
                std::uint16_t words[(kBlock - 8) / 2];
                for (std::size_t i = 0; i < count; ++i) words[i] = word(block, 4 + static_cast<int>(i));
                m_hw.module.execute(words, count, nullptr);
            }
            return;
        case 2:
            if (command == 0x8300) {
                if (!is(FaultKind::FlashEraseFail)) m_hw.flash.eraseChip();
            } else if (command == 0x8310) {
                if (!is(FaultKind::FlashEraseFail)) m_hw.flash.eraseBlockOf(sectorOf(block));
            } else if (command == 0x8100) {
                m_hw.flash.readSector(sectorOf(block), m_readBuffer.data());
                if (is(FaultKind::ReadBitFlip))
                    m_readBuffer[(f->amount / 8) % m_readBuffer.size()] ^= 1 << (f->amount % 8);
            } else if (command <= 0x000F) {
                std::copy_n(m_readBuffer.begin() + 32 * command, 32, m_reply.begin());
            } else if ((command & 0xFFF0) == 0x8000) {
                std::copy_n(args, 32, m_programBuffer.begin() + 32 * (command & 0xF));
            } else if (command == 0x8200) {
                m_hw.flash.programSector(sectorOf(block), m_programBuffer.data(),
                                         is(FaultKind::FlashProgramFail) ? 256 : 512);
            }
            return;
        case 3:
            if (command == 0x0000) putWord(m_reply.data(), 0, m_v14 ? 1 : 0);
            if (command == 0x8021) m_hw.disk.selectMode();
            if ((command & 0xFFFE) == 0x8010) m_hw.disk.setMedia(command & 1);
            return;
        case 4:
            if (command == 0x8021) {
                m_hw.eeprom.setEnabled(word(block, 4) != 0);
            } else if (command == 0x8010) {
                std::copy_n(args, 32, m_eepromBuffer.begin());
            } else if (command == 0x8111) {
                std::copy_n(args, 32, m_eepromBuffer.begin() + 32);
                const bool allowed = (m_hw.module.heldInReset() || m_hw.options.eepromWritableWhileRunning) &&
                                     !is(FaultKind::EepromWriteFail);
                if (allowed) m_hw.eeprom.programPage(word(block, 20) & 0xFFC0, m_eepromBuffer.data());
            } else if (command == 0x0110) {
                // With access off nothing drives the bus: the page reads as all ones.
                if (!m_hw.eeprom.readPage(word(block, 4) & 0xFFC0, m_eepromRead.data())) m_eepromRead.fill(0xFF);
                if (is(FaultKind::ReadBitFlip))
                    m_eepromRead[(f->amount / 8) % m_eepromRead.size()] ^= 1 << (f->amount % 8);
                std::copy_n(m_eepromRead.begin(), 32, m_reply.begin());
            } else if (command == 0x0011) {
                std::copy_n(m_eepromRead.begin() + 32, 32, m_reply.begin());
            }
            return;
        default: return;
    }
}

}  // namespace tw::sim
