#include "agent/core/forwarding/CLockKey.h"

#include "lib/base/CLog.h"
#include "lib/device/HIDTrans.h"
#include "platform/input/IInputInjector.h"
#include "platform/input/IKeyboardModel.h"
#include "platform/input/VirtualKeys.h"
#include "platform/sys/IClock.h"

namespace {

using namespace tw::input;

// The marker key whose press and release bracket the agent's own strokes.
constexpr ScanCode kMarkerScan{0, false};
// The lock keys are injected with the Num Lock key's scan code; the virtual key names the key.
constexpr ScanCode kLockScan{0x45, true};

struct LockKeyStroke {
    unsigned lock;
    unsigned virtualKey;
};
constexpr LockKeyStroke kLockOrder[] = {
    {kNumLockOn, vk::NumLock}, {kCapsLockOn, vk::Capital}, {kScrollLockOn, vk::Scroll}};

// The client LED word: the lamps in bits 0..2, valid when bit 7 is set.
constexpr std::uint16_t kLampsValid = 0x80;
constexpr std::uint16_t kLamps = 0x7;

}  // namespace

unsigned CLockKey::LocalState() const {
    const IKeyboardModel& keyboard = m_context.keyboard;
    return keyboard.lockState() & keyboard.lockKeys();
}

void CLockKey::Toggle(unsigned locks) {
    IInputInjector* injector = m_context.injector;
    locks &= m_context.keyboard.lockKeys();
    if (injector == nullptr || locks == 0) {
        return;
    }
    injector->injectKey(vk::Cancel, kMarkerScan, false);
    for (const LockKeyStroke& stroke : kLockOrder) {
        if (locks & stroke.lock) {
            injector->injectKey(stroke.virtualKey, kLockScan, false);
            injector->injectKey(stroke.virtualKey, kLockScan, true);
        }
    }
    injector->injectKey(vk::Cancel, kMarkerScan, true);
}

void CLockKey::Synchronise(std::uint16_t dongle) {
    CLog& log = CLog::getInstance();
    BTState state;
    bool valid = false;
    for (int read = 0; read < kLampReads && !valid; ++read) {
        if (read != 0) {
            m_context.clock.sleepFor(kLampReadPause);
        }
        valid = m_context.trans.Device_GetState(dongle, state) == 0 && (state.wLedStat & kLampsValid) != 0;
    }
    if (!valid) {
        log.print(__FILE__, __LINE__, "%z4[DEBUG] Couldn't get the Lock-Key info.!! [0x%04x]\n",
                  state.wLedStat);
        return;
    }
    const unsigned keys = m_context.keyboard.lockKeys();
    const unsigned remote = state.wLedStat & kLamps & keys;
    const unsigned local = LocalState();
    if (remote == local) {
        return;
    }
    log.print(__FILE__, __LINE__, "%z5[DEBUG] Lock LED State: (Remote : 0x%04X) = (Local : 0x%04X)\n", remote,
              local);
    Toggle(remote ^ local);
}

void CLockKey::Restore(unsigned saved) {
    Toggle((saved ^ LocalState()) & m_context.keyboard.lockKeys());
}
