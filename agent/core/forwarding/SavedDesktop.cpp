#include "agent/core/forwarding/SavedDesktop.h"

#include <cstdio>
#include <string>

#include "lib/base/Utf8Text.h"
#include "lib/settings/AppSettings.h"

namespace {

constexpr wchar_t kSection[] = L"Desktop";
constexpr wchar_t kAcceleration[] = L"Acceleration";
constexpr wchar_t kSpeed[] = L"Speed";
constexpr wchar_t kLockKeys[] = L"LockKeys";

CAppSettings userSettings() {
    return CAppSettings(CAppSettings::userFile());
}

std::wstring textOf(const std::optional<int>& value) {
    return value ? std::to_wstring(*value) : std::wstring();
}

std::optional<int> numberOf(const std::wstring& text) {
    int value = 0;
    char end = 0;
    if (std::sscanf(tw::Utf8FromWide(text).c_str(), "%d%c", &value, &end) != 1) return std::nullopt;
    return value;
}

}  // namespace

namespace SavedDesktop {

bool Save(const DesktopSettings& settings) {
    const CAppSettings file = userSettings();
    std::wstring acceleration;
    if (const auto& a = settings.acceleration) {
        acceleration = std::to_wstring(a->threshold1) + L"," + std::to_wstring(a->threshold2) + L"," +
                       std::to_wstring(a->acceleration);
    }
    const std::optional<int> locks =
        settings.lockKeys ? std::optional<int>(static_cast<int>(*settings.lockKeys)) : std::nullopt;
    const bool saved = file.Write(kSection, kAcceleration, acceleration) &&
                       file.Write(kSection, kSpeed, textOf(settings.speed)) &&
                       file.Write(kSection, kLockKeys, textOf(locks));
    SetRecovery(true);
    return saved;
}

std::optional<DesktopSettings> Load() {
    if (!GetRecovery()) return std::nullopt;
    const CAppSettings file = userSettings();
    DesktopSettings settings;
    tw::input::PointerAcceleration a;
    char end = 0;
    if (std::sscanf(tw::Utf8FromWide(file.Read(kSection, kAcceleration)).c_str(), "%d,%d,%d%c", &a.threshold1,
                    &a.threshold2, &a.acceleration, &end) == 3) {
        settings.acceleration = a;
    }
    settings.speed = numberOf(file.Read(kSection, kSpeed));
    if (const std::optional<int> locks = numberOf(file.Read(kSection, kLockKeys)); locks && *locks >= 0) {
        settings.lockKeys = static_cast<unsigned>(*locks);
    }
    return settings;
}

void Clear() {
    SetRecovery(false);
}

}  // namespace SavedDesktop
