#pragma once

#include "platform/input/KeyboardModelBase.h"

namespace tw::input {

// The US keyboard layout, fixed and free of any window system: the model for tests and headless use.
// Its live state is whatever the owner sets; nothing else changes it.
class UsKeyboardModel : public KeyboardModelBase {
public:
    unsigned virtualKeyOf(ScanCode scan, const KeyboardState& state) const override;
    ScanCode scanCodeOf(unsigned virtualKey) const override;
    bool rightAltIsAltGr() const override { return false; }

    bool isKeyDown(unsigned virtualKey) const override;
    unsigned lockState() const override;
    KeyboardState keyboardState() const override;

    void setKeyDown(unsigned virtualKey, bool down);
    void setLockState(unsigned locks);

protected:
    KeyChar keyChar(unsigned virtualKey, ScanCode scan, const KeyLevel& level) const override;
    char32_t combine(char32_t accent, char32_t ch) const override;

private:
    KeyboardState m_state{};
};

}  // namespace tw::input
