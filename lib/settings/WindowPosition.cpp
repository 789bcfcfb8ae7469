#include "lib/settings/WindowPosition.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>

#include "lib/settings/AppSettings.h"

namespace {

constexpr wchar_t kPositionKey[] = L"Position";

bool Intersects(const WindowRect& a, const WindowRect& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Four decimal numbers separated by blanks; false for anything shorter or out of range.
bool ParseRect(const std::wstring& text, WindowRect& rect) {
    int* const fields[] = {&rect.left, &rect.top, &rect.right, &rect.bottom};
    const wchar_t* cursor = text.c_str();
    for (int* field : fields) {
        wchar_t* end = nullptr;
        errno = 0;
        const long value = std::wcstol(cursor, &end, 10);
        if (end == cursor || errno != 0 || value < INT32_MIN || value > INT32_MAX) return false;
        *field = static_cast<int>(value);
        cursor = end;
    }
    return true;
}

}  // namespace

WindowRect ClampWindowPosition(const WindowRect& saved, int width, int height, const WindowRect& primary,
                               const WindowRect& virtualScreen) {
    const WindowRect& area = Intersects(saved, primary) ? primary : virtualScreen;
    // 64-bit so that a far-off saved corner plus the window size cannot overflow.
    std::int64_t left = saved.left;
    std::int64_t top = saved.top;
    if (left + width > area.right) left = std::int64_t{area.right} - width;
    if (top + height > area.bottom) top = std::int64_t{area.bottom} - height;
    left = std::max<std::int64_t>(left, area.left);
    top = std::max<std::int64_t>(top, area.top);
    return WindowRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + width),
                      static_cast<int>(top + height)};
}

bool SaveWindowPosition(const WindowRect& window, std::wstring_view section) {
    const std::wstring text = std::to_wstring(window.left) + L' ' + std::to_wstring(window.top) + L' ' +
                              std::to_wstring(window.right) + L' ' + std::to_wstring(window.bottom);
    return CAppSettings(CAppSettings::userFile()).Write(section, kPositionKey, text);
}

std::optional<WindowRect> RestoreWindowPosition(std::wstring_view section, int width, int height,
                                                const WindowRect& primary, const WindowRect& virtualScreen) {
    WindowRect saved;
    if (!ParseRect(CAppSettings(CAppSettings::userFile()).Read(section, kPositionKey), saved))
        return std::nullopt;
    return ClampWindowPosition(saved, width, height, primary, virtualScreen);
}
