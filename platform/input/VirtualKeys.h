#pragma once

// Virtual-key codes in the numbering that hotkey values, key maps and the hook's messages carry.
namespace tw::input::vk {

constexpr unsigned Cancel = 0x03;  // Ctrl+Break
constexpr unsigned Back = 0x08;
constexpr unsigned Tab = 0x09;
constexpr unsigned Clear = 0x0C;
constexpr unsigned Return = 0x0D;
constexpr unsigned Shift = 0x10;
constexpr unsigned Control = 0x11;
constexpr unsigned Menu = 0x12;  // Alt
constexpr unsigned Pause = 0x13;
constexpr unsigned Capital = 0x14;  // Caps Lock
constexpr unsigned Kana = 0x15;     // also Hangul
constexpr unsigned Hanja = 0x19;
constexpr unsigned Escape = 0x1B;
constexpr unsigned Convert = 0x1C;
constexpr unsigned NonConvert = 0x1D;
constexpr unsigned Space = 0x20;
constexpr unsigned Prior = 0x21;
constexpr unsigned Next = 0x22;
constexpr unsigned End = 0x23;
constexpr unsigned Home = 0x24;
constexpr unsigned Left = 0x25;
constexpr unsigned Up = 0x26;
constexpr unsigned Right = 0x27;
constexpr unsigned Down = 0x28;
constexpr unsigned Snapshot = 0x2C;
constexpr unsigned Insert = 0x2D;
constexpr unsigned Delete = 0x2E;
constexpr unsigned Digit0 = 0x30;  // '0'..'9' and 'A'..'Z' are their own codes
constexpr unsigned LetterA = 0x41;
constexpr unsigned LWin = 0x5B;
constexpr unsigned RWin = 0x5C;
constexpr unsigned Apps = 0x5D;
constexpr unsigned Sleep = 0x5F;
constexpr unsigned Numpad0 = 0x60;  // ..0x69
constexpr unsigned Multiply = 0x6A;
constexpr unsigned Add = 0x6B;
constexpr unsigned Separator = 0x6C;
constexpr unsigned Subtract = 0x6D;
constexpr unsigned Decimal = 0x6E;
constexpr unsigned Divide = 0x6F;
constexpr unsigned F1 = 0x70;  // ..F24 0x87
constexpr unsigned NumLock = 0x90;
constexpr unsigned Scroll = 0x91;
constexpr unsigned LShift = 0xA0;
constexpr unsigned RShift = 0xA1;
constexpr unsigned LControl = 0xA2;
constexpr unsigned RControl = 0xA3;
constexpr unsigned LMenu = 0xA4;
constexpr unsigned RMenu = 0xA5;
constexpr unsigned BrowserBack = 0xA6;
constexpr unsigned BrowserForward = 0xA7;
constexpr unsigned BrowserRefresh = 0xA8;
constexpr unsigned BrowserStop = 0xA9;
constexpr unsigned BrowserSearch = 0xAA;
constexpr unsigned BrowserFavorites = 0xAB;
constexpr unsigned BrowserHome = 0xAC;
constexpr unsigned VolumeMute = 0xAD;
constexpr unsigned VolumeDown = 0xAE;
constexpr unsigned VolumeUp = 0xAF;
constexpr unsigned MediaNext = 0xB0;
constexpr unsigned MediaPrev = 0xB1;
constexpr unsigned MediaStop = 0xB2;
constexpr unsigned MediaPlayPause = 0xB3;
constexpr unsigned LaunchMail = 0xB4;
constexpr unsigned LaunchMedia = 0xB5;
constexpr unsigned LaunchApp1 = 0xB6;
constexpr unsigned LaunchApp2 = 0xB7;
constexpr unsigned Oem1 = 0xBA;       // ;:
constexpr unsigned OemPlus = 0xBB;    // =+
constexpr unsigned OemComma = 0xBC;   // ,<
constexpr unsigned OemMinus = 0xBD;   // -_
constexpr unsigned OemPeriod = 0xBE;  // .>
constexpr unsigned Oem2 = 0xBF;       // /?
constexpr unsigned Oem3 = 0xC0;       // `~
constexpr unsigned AbntC1 = 0xC1;
constexpr unsigned AbntC2 = 0xC2;
constexpr unsigned Oem4 = 0xDB;  // [{
constexpr unsigned Oem5 = 0xDC;  // \|
constexpr unsigned Oem6 = 0xDD;  // ]}
constexpr unsigned Oem7 = 0xDE;  // '"
constexpr unsigned Oem8 = 0xDF;
constexpr unsigned Oem102 = 0xE2;  // the extra key beside left Shift on ISO keyboards

// Shift, Ctrl or Alt for either of its two keys; 0 for any other key.
constexpr unsigned neutralOf(unsigned virtualKey) {
    switch (virtualKey) {
    case LShift: case RShift: return Shift;
    case LControl: case RControl: return Control;
    case LMenu: case RMenu: return Menu;
    default: return 0;
    }
}

// The left key of Shift, Ctrl or Alt; any other key unchanged.
constexpr unsigned leftKeyOf(unsigned virtualKey) {
    switch (virtualKey) {
    case Shift: return LShift;
    case Control: return LControl;
    case Menu: return LMenu;
    default: return virtualKey;
    }
}

}  // namespace tw::input::vk
