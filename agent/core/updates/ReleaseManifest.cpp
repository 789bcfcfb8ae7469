#include "agent/core/updates/ReleaseManifest.h"

#include <sodium.h>

#include <fstream>
#include <vector>

#include "agent/core/updates/HexBytes.h"
#include "agent/core/updates/ReleasePath.h"

namespace tw::update {

namespace {

constexpr std::size_t kHexDigits = 2 * sizeof(Sha256);

std::optional<Sha256> SumFromHex(std::string_view hex) {
    Sha256 sum{};
    if (!BytesFromHex(hex, sum)) return std::nullopt;
    return sum;
}

}  // namespace

std::optional<Sha256> FileSha256(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::vector<char> block(64 * 1024);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(block.data()),
                                  static_cast<unsigned long long>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    Sha256 sum{};
    crypto_hash_sha256_final(&state, sum.data());
    return sum;
}

std::string HexOf(const Sha256& sum) {
    std::string hex(kHexDigits + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), sum.data(), sum.size());
    hex.pop_back();
    return hex;
}

std::optional<CReleaseManifest> CReleaseManifest::Parse(std::string_view text) {
    CReleaseManifest manifest;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        // "<sum>  <path>" for text mode, "<sum> *<path>" for binary mode: the same bytes either way here.
        if (line.size() <= kHexDigits + 2 || line[kHexDigits] != ' ' ||
            (line[kHexDigits + 1] != ' ' && line[kHexDigits + 1] != '*')) {
            return std::nullopt;
        }
        const auto sum = SumFromHex(line.substr(0, kHexDigits));
        const auto path = SafeReleasePath(line.substr(kHexDigits + 2));
        if (!sum || !path || !manifest.m_files.emplace(*path, *sum).second) return std::nullopt;
    }
    return manifest;
}

const Sha256* CReleaseManifest::find(const std::filesystem::path& relative) const {
    const auto found = m_files.find(relative);
    return found == m_files.end() ? nullptr : &found->second;
}

}  // namespace tw::update
