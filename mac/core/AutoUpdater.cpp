#include "mac/core/AutoUpdater.h"

#include <algorithm>

#include "agent/core/updates/UpdateVersion.h"
#include "lib/base/CLog.h"
#include "lib/base/Utf8Text.h"

namespace {

constexpr char kTempVersionFile[] = "temp.txt";
constexpr char kVersionFile[] = "update.txt";
constexpr char kListName[] = "list_linux.txt";
// The mark of a previous version that is too short or too long to carry one.
constexpr char kUnmarkedVersion[] = "1.0.2.1";
// An answer this long is no version text.
constexpr std::size_t kLongestAnswer = 8;
// Enough bytes to tell an answer of nine or more characters.
constexpr std::size_t kAnswerBytes = 64;

// The answer up to its first line end or NUL.
std::string_view FirstLine(std::string_view text) {
    return text.substr(0, std::min(text.find_first_of(std::string_view("\r\n\0", 3)), text.size()));
}

std::string WithoutDots(std::string_view text) {
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), [](char c) { return c != '.'; });
    return digits;
}

std::uint64_t NumberOf(std::string_view digits) {
    std::uint64_t number = 0;
    for (const char c : digits)
        number = number * 10 + static_cast<std::uint64_t>(c >= '0' && c <= '9' ? c - '0' : 0);
    return number;
}

}  // namespace

AutoUpdater::AutoUpdater(tw::net::IHttpClient& http, const tw::update::ReleasePublicKey& releaseKey,
                         std::string baseUrl, std::string programVersion)
    : m_release(http, releaseKey),
      m_baseUrl(std::move(baseUrl)),
      m_programVersion(std::move(programVersion)) {}

std::optional<std::string> AutoUpdater::readVersion(const char* file) {
    std::string text;
    if (m_release.ReadOnce(m_baseUrl + file, kAnswerBytes, text) != CAutoUpdater::kOk) return std::nullopt;
    const std::string_view line = FirstLine(text);
    if (tw::WideFromUtf8(text).size() > kLongestAnswer || !tw::update::IsVersionText(line)) {
        CLog::getInstance().print(__FILE__, __LINE__, "%z2[ERROR] Update: %s holds no version.\n", file);
        return std::nullopt;
    }
    return std::string(line);
}

AutoUpdater::CheckResult AutoUpdater::checkUpdate(std::string_view prevVersion) {
    m_release.ResetCancel();
    const char mark =
        prevVersion.size() == tw::update::kVersionTextLength ? prevVersion[6] : kUnmarkedVersion[6];
    const auto temp = readVersion(kTempVersionFile);
    if (!temp) return {};
    if (mark != '1' && NumberOf(WithoutDots(*temp)) > NumberOf(WithoutDots(m_programVersion))) {
        return offer(*temp, true, mark);
    }
    const auto current = readVersion(kVersionFile);
    if (!current) return {};
    return offer(*current, false, mark);
}

AutoUpdater::CheckResult AutoUpdater::offer(const std::string& version, bool fromTemp, char mark) const {
    CheckResult result{Check::Offered, {version, WithoutDots(version), fromTemp}};
    if (mark == '1') return result;
    // The program's version and the offered one, digit by digit where the offered one has digits.
    std::string running;
    std::string offered;
    for (std::size_t i = 0; i < version.size(); ++i) {
        if (version[i] == '.') continue;
        offered += version[i];
        if (i < m_programVersion.size()) running += m_programVersion[i];
    }
    if (NumberOf(running) >= NumberOf(offered)) result.check = Check::Current;
    return result;
}

int AutoUpdater::download(const Offer& offer, const std::filesystem::path& downloadRoot,
                          const CAutoUpdater::Progress& progress) {
    m_release.ResetCancel();
    m_downloaded = downloadRoot / offer.folder;
    const int code = m_release.DownloadRelease(m_baseUrl + offer.folder + "/", m_downloaded, kListName,
                                               offer.version, progress);
    if (code != CAutoUpdater::kOk) m_downloaded.clear();
    return code;
}

bool AutoUpdater::startUpdater(tw::sys::IProgramStarter& starter) {
    return !m_downloaded.empty() && m_release.StartUpdater(m_downloaded, starter);
}

std::string AutoUpdater::previousVersionAfter(const Offer& offer) const {
    std::string previous = m_programVersion.substr(0, tw::update::kVersionTextLength);
    if (offer.fromTemp && previous.size() == tw::update::kVersionTextLength) previous[6] = '1';
    return previous;
}
