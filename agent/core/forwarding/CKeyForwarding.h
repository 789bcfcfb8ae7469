#pragma once

#include <array>
#include <cstdint>

#include "agent/core/AgentContext.h"
#include "agent/core/forwarding/KeyEvent.h"
#include "agent/core/forwarding/PressedKeyTable.h"
#include "agent/core/hotkeys/DevHotkey.h"

class CHookThread;
class IKeyMap;

// Where forwarded keys go: the dongles of the target set, and per target the special-key group of the
// client it serves (kept in the order of the set).
struct KeyTargets {
    DevHotkey dongles;
    std::array<std::uint32_t, kHotkeyDongles> groups{};
    // The dongle whose key map applies, and whether it is on.
    std::uint16_t current = 0;
    bool keyMapOn = false;
};

// What a key that is no hotkey becomes on the clients while forwarding: the current dongle's key map,
// the special keys of the function keys in each client's group, the Japanese and Korean keys, repeats
// dropped and a key beyond the six-key limit refused. Its words go to the hook thread.
//
// Threads: the forwarding session's thread alone; it owns the pressed-key table and the key map's armed
// flag.
class CKeyForwarding {
  public:
    // A seventh key is the last one a press may add.
    static constexpr int kMaxKeysDown = 6;

    CKeyForwarding(const AgentContext& context, CHookThread& sender) : m_context(context), m_sender(sender) {}

    void SetKeyMap(IKeyMap* keyMap) { m_keyMap = keyMap; }

    struct Outcome {
        // A special key that gives input back to the PC was let go.
        bool returnToPc = false;
        // A key that reports no release of its own was pressed: its release is to follow.
        bool releaseFollows = false;
    };
    // One key event; `modifiers` are the hotkey bits of the modifiers held (for the key map).
    Outcome OnKey(KeyEvent event, std::uint32_t modifiers, const KeyTargets& targets);
    // Every key up again, the key map disarmed: a session begins or the client changed.
    void Clear();

  private:
    bool applyKeyMap(const KeyEvent& event, std::uint32_t modifiers, const KeyTargets& targets);
    // False for a repeat, a release of a key that is up, and a press beyond the limit (logged).
    bool takeIntoTable(const KeyEvent& event);
    void send(const KeyEvent& event, const KeyTargets& targets);

    AgentContext m_context;
    CHookThread& m_sender;
    IKeyMap* m_keyMap = nullptr;
    PressedKeyTable m_table;
    bool m_armed = false;
    bool m_returnPending = false;
};
