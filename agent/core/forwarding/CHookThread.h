#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "agent/core/AgentContext.h"
#include "agent/core/forwarding/KeyEvent.h"
#include "platform/msg/Message.h"
#include "platform/msg/PeriodicTimer.h"

class CHookMgr;
class CHotkeyOption;

// The hook thread's object: turns what the hook library reports into the words a client receives. Keys
// become key and modifier words (with the key map, the special keys of the function keys, repeats and
// keys beyond the limit dropped), buttons and wheel are sent at once, and pointer motion is scaled by the
// sensitivity and accumulated for the motion sender, which sends it every 8 ms while forwarding with the
// mouse.
//
// Threads: PreTranslateMessage and everything it calls run on the hook thread, which alone touches the
// pressed-key table, the key-map armed flag, the last key and the button state. The accumulated motion
// is shared with the motion sender's thread under the motion lock. Start and stop of the sender come
// from the thread that starts or stops forwarding.
class CHookThread {
  public:
    static constexpr auto kMotionPeriod = std::chrono::milliseconds(8);
    // One motion word carries 12 bits.
    static constexpr int kMaxMotion = 2047;
    // A seventh key is the last one a press may add.
    static constexpr int kMaxKeysDown = 6;
    static constexpr auto kDisconnectPause = std::chrono::milliseconds(100);

    CHookThread(const AgentContext& context, CHookMgr& hooks, CHotkeyOption& hotkeys);
    ~CHookThread();
    CHookThread(const CHookThread&) = delete;
    CHookThread& operator=(const CHookThread&) = delete;

    // The hook thread's messages (WM_HOOK_KEY, WM_HOOK_BUTTON, WM_HOOK_WHEEL, WM_HOOK_MOTION): handled,
    // true; any other message false, for the loop to dispatch.
    bool PreTranslateMessage(const tw::msg::Message& message);

    void OnKey(std::uintptr_t wParam, std::intptr_t lParam);
    void OnButton(std::uint32_t message, std::intptr_t data);
    void OnWheel(std::uintptr_t delta);
    // A relative move, as the main window took it from the pointer.
    void OnMotion(int dx, int dy);

    // Sends what motion accumulated since the last call, to every dongle that takes pointer input.
    void SendMotion();
    // The 8 ms sender (only runs while forwarding with the mouse).
    void StartMotionSender();
    void StopMotionSender();
    bool IsMotionSenderRunning() const { return m_senderOn.load(); }

    // Lets go of the last key sent, on the dongle (before a hotkey moves input elsewhere).
    void ReleaseLastKey(std::uint16_t dongle);
    // The mouse buttons held (0x01 left, 0x02 right, 0x04 middle).
    std::uint16_t Buttons() const { return m_buttons; }

  private:
    // A press that is a hotkey: acted on, true (it is not forwarded).
    bool handleHotkey(const KeyEvent& event, std::uint16_t dongle);
    // The key map: true when it consumed the event.
    bool applyKeyMap(const KeyEvent& event, std::uint16_t dongle);
    // The pressed-key table: false for a repeat, a release of a key that is up, and a press beyond the
    // limit (logged), which are dropped.
    bool takeIntoTable(const KeyEvent& event);
    void sendKey(const KeyEvent& event);
    void sendToMouseTargets(std::uint16_t word);
    // The special-key code of the function key in the group of the client the dongle serves; 255 for none.
    std::uint8_t specialKey(std::uint16_t dongle, int functionKey) const;
    void post(tw::msg::QueueId queue, std::uint32_t message, std::uintptr_t wParam = 0,
              std::intptr_t lParam = 0);

    AgentContext m_context;
    CHookMgr& m_hooks;
    CHotkeyOption& m_hotkeys;

    // Hook thread only.
    bool m_armed = false;
    bool m_hasLastKey = false;
    KeyEvent::Type m_lastType = KeyEvent::Type::Key;
    std::uint8_t m_lastUsage = 0;
    bool m_returnPending = false;
    std::uint16_t m_buttons = 0;
    bool m_motionLog = false;

    std::mutex m_motionLock;  // the accumulated motion
    int m_dx = 0;
    int m_dy = 0;

    std::mutex m_senderLock;  // starting and stopping the sender
    std::atomic<bool> m_senderOn{false};
    tw::msg::PeriodicTimer m_sender;
};
