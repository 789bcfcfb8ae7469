#pragma once

#include <string_view>

namespace tw::sys {

// Each executable of ours carries the build's version as this marker followed by "a.b.c.d" and a zero
// byte (the object library tw_version_stamp puts it there); GetFileVersionText reads it back from the
// file, as other systems read a file-version resource.
inline constexpr std::string_view kVersionStampMarker = "TW-FILE-VERSION:";

}  // namespace tw::sys
