#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "lib/text/ITextKeyPort.h"
#include "lib/text/TextSettings.h"
#include "platform/sys/IClock.h"

// Types a text on the client of a dongle: converts it character by character with the converter of the
// dongle's Target_OS and Locale and paces the characters by its Speed. The agent's clipboard paste and
// chat window and the Mac front-end hand their texts here; twctl type does too.
//
// Threads: TransToDevice runs on the caller's worker thread and blocks until the text is typed or the
// transfer stops; several may run at once (each has its own converter). The stop probe is set before
// transfers start.
class CHostTransMgr {
public:
    // TransToDevice results beside 0 (typed to the end).
    static constexpr std::int32_t kStopped = 1;                                          // the probe stopped it
    static constexpr std::int32_t kErrNoLayout = static_cast<std::int32_t>(0x80060001);  // Locale names none

    // The process's transfer: the device operations, the process's configuration and key map, the process
    // clock.
    static CHostTransMgr& getInstance();

    using SettingsSource = std::function<tw::text::TextSettings(std::uint16_t device)>;
    CHostTransMgr(tw::text::ITextKeyPort& keys, SettingsSource settings, tw::sys::IClock& clock);
    CHostTransMgr(const CHostTransMgr&) = delete;
    CHostTransMgr& operator=(const CHostTransMgr&) = delete;

    // A transfer remembers the probe's value when it starts and stops before the next character once the
    // value differs. The agent gives it the hook manager's local flag, so that switching between the PC
    // and a client stops a running paste; without a probe a transfer runs to its end.
    void SetStopProbe(std::function<bool()> probe);

    // Told of every character that was not typed as written: its position (0-based, in characters: a
    // surrogate pair counts once) and code point.
    using UntypedReport = std::function<void(std::size_t position, char32_t ch)>;

    // Types the UTF-16 text. A character beyond the Basic Multilingual Plane (a surrogate pair) has no
    // keys on any layout and is skipped as one character.
    std::int32_t TransToDevice(std::uint16_t device, std::u16string_view text, const UntypedReport& untyped = {});

private:
    tw::text::ITextKeyPort& m_keys;
    const SettingsSource m_settings;
    tw::sys::IClock& m_clock;
    std::function<bool()> m_stopProbe;
};
