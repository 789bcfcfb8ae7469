#include "lib/base/WholeFile.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

namespace tw {

bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    // A name of its own per write, created exclusively ("x"), so two writers never share a temporary.
    static std::atomic<std::uint64_t> s_writes{std::random_device{}()};
    std::filesystem::path temporary = path;
    temporary += ".tmp-" + std::to_string(s_writes.fetch_add(1));

    std::FILE* out = std::fopen(temporary.c_str(), "wbx");
    if (out == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const bool closed = std::fclose(out) == 0;
    std::error_code error;
    if (written && closed) std::filesystem::rename(temporary, path, error);
    if (!written || !closed || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace tw
