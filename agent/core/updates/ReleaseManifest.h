#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tw::update {

// A release folder carries the SHA-256 sum of each of its files in SHA256SUMS, in the form sha256sum
// writes ("<64 hex digits>  <path>" a line, "/" separators), and the release key's signature over it in
// SHA256SUMS.sig (see ReleaseSignature.h).
inline constexpr char kManifestName[] = "SHA256SUMS";
inline constexpr char kSignatureName[] = "SHA256SUMS.sig";

using Sha256 = std::array<std::uint8_t, 32>;

// The SHA-256 sum of a file's bytes; nullopt when it cannot be read.
std::optional<Sha256> FileSha256(const std::filesystem::path& file);
std::string HexOf(const Sha256& sum);

class CReleaseManifest {
  public:
    // Nullopt for a text with a line of another shape, a path that SafeReleasePath refuses, or a path
    // given twice. Blank lines are allowed.
    static std::optional<CReleaseManifest> Parse(std::string_view text);

    // The sum recorded for a path (in SafeReleasePath's form); null when the manifest does not name it.
    const Sha256* find(const std::filesystem::path& relative) const;
    const std::map<std::filesystem::path, Sha256>& files() const { return m_files; }

  private:
    std::map<std::filesystem::path, Sha256> m_files;
};

}  // namespace tw::update
