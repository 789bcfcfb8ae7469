#pragma once

#include <array>
#include <string>
#include <string_view>

#include "lib/settings/WindowPosition.h"

// The two small panels the main window keeps while input is forwarded: the lock-state window (dialog 189)
// with the client's Num, Caps and Scroll Lock, and the mini bar (dialog 200) with the client's special-key
// group. Both are made once, placed at the bottom-right corner of the work area and kept hidden: they are
// never put on the screen.
//
// Threads: every call comes from the UI thread.

inline constexpr int IDD_LOCK_STATE = 189;
inline constexpr int IDC_LOCK_NUM_VALUE = 1093;
inline constexpr int IDC_LOCK_CAPS_VALUE = 1094;
inline constexpr int IDC_LOCK_SCROLL_VALUE = 1095;
inline constexpr int IDD_MINIBAR = 200;
inline constexpr int IDC_MINIBAR_TEXT = 1105;

class IHiddenPanelView {
  public:
    virtual ~IHiddenPanelView() = default;
    virtual void placeAtBottomRight(const WindowRect& workArea) = 0;
    virtual void hide() = 0;
};

class ILockStateView : public IHiddenPanelView {
  public:
    // Num, Caps and Scroll Lock, in that order.
    virtual void setCaptions(const std::array<std::string, 3>& captions) = 0;
    virtual void setValues(const std::array<std::string, 3>& values) = 0;
};

class IMiniBarView : public IHiddenPanelView {
  public:
    virtual void setText(std::string_view text) = 0;
};
