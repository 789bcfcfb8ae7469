#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

// What one dongle's client holds down as the words sent for it say: keys, modifiers, mouse buttons and
// special keys. Kept per dongle by the hook thread, so that a client is let go of, or brought back in
// step after a word that may not have reached it, from what it was meant to receive.
struct HeldOnClient {
    // Which of the held state a word is about: its key or special key, or the modifiers, or the buttons.
    struct Part {
        std::bitset<256> keys;
        std::bitset<256> specialKeys;
        bool modifiers = false;
        bool buttons = false;
        bool any() const { return keys.any() || specialKeys.any() || modifiers || buttons; }
        void add(std::uint16_t word);
    };

    std::bitset<256> keys;
    std::uint8_t modifiers = 0;
    std::uint8_t buttons = 0;
    std::bitset<256> specialKeys;

    // Follows one module word. False for the words that say no state (motion, wheel and the others),
    // which are not worth sending again.
    bool apply(std::uint16_t word);
    // The words that let go of everything held.
    std::vector<std::uint16_t> releaseWords() const;
    // The words that say, for the part, what is held now: a press or a release of each key, the modifiers'
    // mask down and the others up, the buttons. Sent again, they change nothing on a client that has them.
    std::vector<std::uint16_t> stateWords(const Part& part) const;
};
