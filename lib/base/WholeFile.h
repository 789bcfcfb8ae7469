#pragma once

#include <filesystem>
#include <string_view>

namespace tw {

// Replaces the file at `path` with `bytes` so that a reader never sees it half written: the bytes go to a
// fresh file of its own beside it, which is then renamed over the path. A process killed on the way leaves
// the old file (and at most a stray temporary) behind. False, with the old file untouched, on failure.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tw
