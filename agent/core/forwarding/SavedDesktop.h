#pragma once

#include <optional>

#include "platform/input/IPointer.h"

// What forwarding changes on the PC and puts back when it ends: the pointer's acceleration and speed, and
// the lock keys (bits of tw::input::kNumLockOn ...). Each is missing when it was not read.
struct DesktopSettings {
    std::optional<tw::input::PointerAcceleration> acceleration;
    std::optional<int> speed;
    std::optional<unsigned> lockKeys;
    friend bool operator==(const DesktopSettings&, const DesktopSettings&) = default;
};

// The user's desktop settings kept in the user's settings file from the moment forwarding is about to
// change them until it has put them back, so that the next start puts them back after a run that ended
// without doing so (a crash, a kill, a power cut). The file's "Common" Recovery mark says whether they are
// there.
namespace SavedDesktop {

// Before anything is changed; false when the file could not be written.
bool Save(const DesktopSettings& settings);
// What a run left changed; none when the last run put everything back.
std::optional<DesktopSettings> Load();
// Everything is back as it was.
void Clear();

}  // namespace SavedDesktop
