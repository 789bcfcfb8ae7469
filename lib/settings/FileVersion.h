#pragma once

#include <filesystem>
#include <string>

// The version an executable of ours carries (platform/sys/VersionStamp.h), as text. With LS, the last two
// numbers, not zero: style 0 gives "a.b.c.d" and style 1 "a.b" followed by c's digits ("2.35" for
// 2.3.5.0); with LS zero, "a.b" in either style. Empty when the file cannot be read, carries no version
// or its version is 0.0.0.0.
std::wstring GetFileVersionText(const std::filesystem::path& path, int style);
