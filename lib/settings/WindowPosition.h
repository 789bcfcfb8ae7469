#pragma once

#include <optional>
#include <string_view>

// A window's rectangle in screen coordinates, right and bottom exclusive.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const WindowRect&) const = default;
};

// Where a window of the given size goes when its saved rectangle is `saved`: kept inside the primary
// screen, or inside the whole virtual screen when `saved` does not touch the primary screen (it was on a
// monitor that is gone). The window ends at the right or bottom edge when it would cross it, and starts
// at the left or top edge when it would begin before it.
WindowRect ClampWindowPosition(const WindowRect& saved, int width, int height, const WindowRect& primary,
                               const WindowRect& virtualScreen);

// The "Position" value of the section in the user's settings file, as "left top right bottom".
bool SaveWindowPosition(const WindowRect& window, std::wstring_view section);

// The rectangle to move the window to (its size kept), or none when no usable position was saved and the
// window should be centred. A value that is not four numbers counts as none.
std::optional<WindowRect> RestoreWindowPosition(std::wstring_view section, int width, int height,
                                                const WindowRect& primary, const WindowRect& virtualScreen);
