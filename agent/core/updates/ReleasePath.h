#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tw::update {

// Where a file named by a release's list or manifest goes below the version folder. The server writes
// entries with "/" separators; "\" counts as a separator too, as it does where the lists are also read.
// Refused (nullopt): an empty entry, one that is absolute ("/x", "C:..."), one that holds "..", one with
// control characters, one that names a folder, and anything that would land outside the folder.
std::optional<std::filesystem::path> SafeReleasePath(std::string_view entry);

// The relative path as it goes into a URL: every byte but letters, digits, "-._~" and "/" percent-encoded.
std::string UrlPathOf(const std::filesystem::path& relative);

}  // namespace tw::update
