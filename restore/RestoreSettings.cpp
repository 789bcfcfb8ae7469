#include "restore/RestoreSettings.h"

#include <sys/stat.h>

#include <charconv>

#include "lib/base/CLog.h"
#include "lib/base/Utf8Text.h"

namespace {

constexpr wchar_t kStatistics[] = L"STATISTICS";

}  // namespace

CRestoreSettings::CRestoreSettings(const std::filesystem::path& programFolder)
    : m_path(programFolder / kFileName) {
    m_file.Load(m_path);
}

std::wstring CRestoreSettings::Value(std::wstring_view section, std::wstring_view key) const {
    const auto* s = m_file.GetSection(section);
    const auto* k = s ? s->GetKey(key) : nullptr;
    return k ? k->GetValue() : std::wstring();
}

std::optional<StatisticsServer> CRestoreSettings::Server() const {
    CLog& log = CLog::getInstance();
    const auto text = [this](const wchar_t* key) { return tw::Utf8FromWide(Value(kStatistics, key)); };
    StatisticsServer server{.host = text(L"Host"),
                            .socket = text(L"Socket"),
                            .user = text(L"User"),
                            .password = text(L"Password"),
                            .database = text(L"Database")};
    if (server.host.empty() && server.socket.empty()) {
        log.print(__FILE__, __LINE__,
                  "%z4[INFO] No update statistics: restore.tk names no statistics server.\n");
        return std::nullopt;
    }
    if (const std::string port = text(L"Port"); !port.empty()) {
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), server.port);
        if (error != std::errc() || end != port.data() + port.size() || server.port == 0 ||
            server.port > 65535) {
            log.print(__FILE__, __LINE__,
                      "%z2[WARNING] No update statistics: the statistics port is not a port number.\n");
            return std::nullopt;
        }
    }
    struct stat status {};
    if (!server.password.empty() &&
        (::stat(m_path.c_str(), &status) != 0 || (status.st_mode & (S_IRGRP | S_IROTH)) != 0)) {
        log.print(
            __FILE__, __LINE__,
            "%z2[WARNING] No update statistics: %s can be read by other users, so its database password "
            "is not used (make it private: chmod 600).\n",
            m_path.c_str());
        return std::nullopt;
    }
    return server;
}
