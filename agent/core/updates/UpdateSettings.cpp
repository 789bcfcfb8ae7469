#include "agent/core/updates/UpdateSettings.h"

#include <fstream>

#include "agent/core/updates/TrimBlanks.h"
#include "lib/base/Utf8Text.h"
#include "lib/settings/AppSettings.h"

namespace {

constexpr wchar_t kSection[] = L"Update";

constexpr char kDefaultServer[] = "https://update.callowmere.example/Upgrade/Tarnwick/";
constexpr char kDefaultDownloadPage[] = "https://www.callowmere.example/tarnwick/download/";
// The public half of the project's release key; the secret half never leaves the release maintainers.
constexpr char kDefaultReleaseKey[] = "a7dc5b2aa3e71613ab23d28fa953194428d39540cc8f09c7ad92758f6956aeb5";

std::string ReadOr(const CAppSettings& settings, const wchar_t* key, const char* fallback) {
    const std::string value = tw::Utf8FromWide(settings.Read(kSection, key));
    return value.empty() ? std::string(fallback) : value;
}

}  // namespace

CUpdateSettings CUpdateSettings::Load(const CAppSettings& settings) {
    return {
        .server = BaseUrlOf(ReadOr(settings, L"Server", kDefaultServer)),
        .downloadPage = ReadOr(settings, L"DownloadPage", kDefaultDownloadPage),
        .releaseKey = ReadOr(settings, L"ReleaseKey", kDefaultReleaseKey),
        .caCertificates = ReadOr(settings, L"CACertificates", ""),
    };
}

std::string BaseUrlOf(std::string_view text) {
    std::string url(tw::update::TrimBlanks(text));
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}

std::optional<std::string> ReadServerOverride(const std::filesystem::path& programFolder) {
    std::ifstream in(programFolder / "server.txt");
    if (!in) return std::nullopt;
    std::string line;
    std::getline(in, line);
    return BaseUrlOf(line);
}
