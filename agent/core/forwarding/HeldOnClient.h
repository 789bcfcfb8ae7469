#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

// What one dongle's client holds down as the words sent for it say: keys, modifiers, mouse buttons and
// special keys. Kept per dongle by the hook thread, so that a client is let go of, or brought back in
// step after a word that may not have reached it, from what it was meant to receive.
struct HeldOnClient {
    std::bitset<256> keys;
    std::uint8_t modifiers = 0;
    std::uint8_t buttons = 0;
    std::bitset<256> specialKeys;

    // Follows one module word. False for the words that say no state (motion, wheel and the others),
    // which are not worth sending again.
    bool apply(std::uint16_t word);
    bool holdsAnything() const;
    // The words that let go of everything held, then the flush.
    std::vector<std::uint16_t> releaseWords() const;
    // The words that press everything held again, modifiers first.
    std::vector<std::uint16_t> pressWords() const;
};
