#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "agent/core/AgentContext.h"
#include "agent/core/hotkeys/DevHotkey.h"
#include "agent/core/hotkeys/IHotkeySet.h"

class CHookMgr;

// The hotkeys: the tables built from the dongles' configuration (one record per dongle hotkey, one per
// client hotkey), their registration as system hotkeys, and the matching of a key press against them
// while forwarding. What a hotkey does is the forwarding session's.
//
// Threads: registration and unregistration on the UI thread; Check, IsDisconnect, TargetSetOf and
// ClientOfId from the UI and the forwarding session's thread. The tables are guarded by their own lock, so
// a re-registration while forwarding never shows a half-built table.
class CHotkeyOption : public IHotkeySet {
  public:
    // System hotkey identifiers.
    static constexpr int kIdDongle = 3000;  // + dongle
    static constexpr int kIdClient = 3006;  // + 4 × dongle + (slot - 1)
    static constexpr int kIdClientEnd = 3029;
    static constexpr int kIdDisconnect = 3030;
    static constexpr int kIdPaste = 2900;

    // What a key press is while forwarding.
    enum class Match { None, ReturnToPc, WarpDongle, SwitchClient };
    struct CheckResult {
        Match match = Match::None;
        DevHotkey dongles;    // WarpDongle
        SwitchHotkey client;  // SwitchClient
    };

    CHotkeyOption(const AgentContext& context, CHookMgr& hooks);
    CHotkeyOption(const CHotkeyOption&) = delete;
    CHotkeyOption& operator=(const CHotkeyOption&) = delete;

    // Told, on the UI thread after a registration, of the hotkey texts the desktop would not register
    // (another program holds the combination, or the keyboard has no such key).
    using RefusalReport = std::function<void(const std::vector<std::wstring>& texts)>;
    void OnRefused(RefusalReport report) { m_onRefused = std::move(report); }

    // Ctrl+Alt+P, when the dongle's paste hotkey is on (device initialisation only; it stays registered).
    void RegisterPaste(std::uint16_t dongle);
    // The dongle's own hotkey, its client hotkeys and its disconnect hotkey.
    void Register(std::uint16_t dongle);
    void RegisterAll() override;
    void UnregisterAll() override;
    std::optional<DevHotkey> TargetSetOf(std::uint16_t dongle) const override;

    // The press of `virtualKey` with the modifier mask held, while `targets` receive input.
    CheckResult Check(const DevHotkey& targets, std::uint32_t modifiers, unsigned virtualKey) const;
    // Whether the press is the dongle's disconnect hotkey (which is then in use).
    bool IsDisconnect(std::uint16_t dongle, std::uint32_t modifiers, unsigned virtualKey) const;
    // The dongle and client address that a client hotkey identifier names.
    std::optional<std::pair<std::uint16_t, BDAddr>> ClientOfId(int id) const;

  private:
    // A hotkey value into the system's modifiers and key, registered on the main window; refusals of
    // combinations this agent does not hold already are collected for the report.
    bool registerSystem(int id, std::uint32_t value, const std::wstring& text);
    std::uint32_t parse(const std::wstring& text) const;
    void reportRefusals();

    AgentContext m_context;
    CHookMgr& m_hooks;
    RefusalReport m_onRefused;

    mutable std::shared_mutex m_mutex;  // the tables below
    std::vector<DevHotkey> m_dongleHotkeys;
    std::map<std::uint32_t, SwitchHotkey> m_clientsByValue;
    std::map<int, std::uint32_t> m_clientValueById;
    // Per dongle, as registered: its own hotkey value (none for an empty text) and its disconnect hotkey
    // value (none unless in use).
    std::array<std::optional<std::uint32_t>, kHotkeyDongles> m_dongleValue{};
    std::array<std::optional<std::uint32_t>, kHotkeyDongles> m_disconnectValue{};
    std::array<std::uint32_t, kHotkeyDongles> m_deviceFunction{};
    std::vector<int> m_registered;
    // The combinations (system modifiers and key) this agent holds, so that a second dongle's use of one
    // is not taken for another program's.
    std::set<std::uint32_t> m_held;
    bool m_pasteRegistered = false;
    std::vector<std::wstring> m_refused;
    // Refusals the user was told of: registering again (after a pairing change) tells only new ones.
    std::set<std::wstring> m_told;
};
