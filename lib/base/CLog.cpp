#include "lib/base/CLog.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "lib/base/LangLibrary.h"
#include "platform/sys/StderrNotice.h"

namespace {

constexpr std::array<const char*, 8> g_priority = {"FATAL", "ERROR",  "WARNING", "NOTE",
                                                   "INFO",  "DEBUG", "DEBUG1",  "DEBUG2"};

// The agent's texts live in the language library, strings 800 to 814 by this map.
constexpr std::array<CLog::ErrorMessage, 14> kMainTable = {{
    {0, 0, "", false},
    {1, 800, "", false},
    {2, 802, "", false},
    {3, 801, "", false},
    {4, 803, "", false},
    {5, 804, "", false},
    {6, 812, "", false},
    {7, 805, "", false},
    {8, 806, "", false},
    {9, 807, "", false},
    {10, 808, "", false},
    {11, 809, "", false},
    {12, 813, "", false},
    {13, 814, "", false},
}};

constexpr std::array<CLog::ErrorMessage, 10> kUpdaterTable = {{
    {0, 0, "", false},
    {1, 0, "연결된 장치들의 버전이 서로 다릅니다.", false},
    {2, 0, "페어링 대기 요청에 실패했습니다.\n[Code : 0x%08x]", true},
    {3, 0, "장치의 LED를 제어하지 못했습니다.\n[Code : 0x%08x]", true},
    {4, 0, "장치와 통신하지 못했습니다.\n[Code : 0x%08x]", true},
    {5, 0, "사용자 설정을 기본값으로 초기화하지 못했습니다.\n[Code : 0x%08x]", true},
    {6, 0, "사용자 설정을 불러오지 못했습니다.\n[Code : 0x%08x]", true},
    {7, 0, "사용자 설정을 저장하지 못했습니다.\n[Code : 0x%08x]", true},
    {8, 0, "사용자 설정을 업그레이드하지 못했습니다.\n[Code : 0x%08x]", true},
    {9, 0, "클립보드 전송이 중단되었습니다.\n[Code : 0x%08x]", true},
}};

constexpr std::array<CLog::ErrorMessage, 10> kFrontEndTable = {{
    {0, 0, "", false}, {1, 0, "", false}, {2, 0, "", false}, {3, 0, "", false}, {4, 0, "", false},
    {5, 0, "", false}, {6, 0, "", false}, {7, 0, "", false}, {8, 0, "", false}, {9, 0, "", false},
}};

constexpr std::uint32_t kTitleString = 130;

std::atomic<CLog::ProgramKind> g_programKind{CLog::ProgramKind::Main};
std::atomic<bool> g_made{false};

// Formats are our own constants, never text read from outside.
__attribute__((format(printf, 1, 2))) std::string formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (needed > 0) {
        out.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<std::size_t>(needed));
    }
    va_end(again);
    return out;
}

// A cut must not leave half a UTF-8 character at the end of the line.
std::size_t withoutPartialCharacter(const char* text, std::size_t length) {
    std::size_t start = length;
    while (start > 0 && length - start < 4 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0) return length;
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    std::size_t expected = 1;
    if ((lead & 0xE0) == 0xC0)
        expected = 2;
    else if ((lead & 0xF0) == 0xE0)
        expected = 3;
    else if ((lead & 0xF8) == 0xF0)
        expected = 4;
    if (expected > 1 && (start - 1) + expected > length) return start - 1;
    return length;
}

void writeToStderr(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

tw::sys::IUserNotice& stderrNotice() {
    static tw::sys::StderrNotice notice;
    return notice;
}

}  // namespace

CLog& CLog::getInstance() {
    // Never destroyed: threads may still log while the process ends.
    static CLog* const instance = [] {
        g_made = true;
        return new CLog(g_programKind.load(), CLangLibrary::getInstance());
    }();
    return *instance;
}

bool CLog::setProgramKind(ProgramKind kind) {
    if (g_made) return false;
    g_programKind = kind;
    return true;
}

CLog::CLog(ProgramKind kind, const CLangLibrary& language)
    : m_kind(kind), m_language(language), gErrMsgDB(tableOf(kind)) {}

std::span<const CLog::ErrorMessage> CLog::tableOf(ProgramKind kind) {
    switch (kind) {
        case ProgramKind::Main: return kMainTable;
        case ProgramKind::Updater: return kUpdaterTable;
        case ProgramKind::FrontEnd: return kFrontEndTable;
    }
    return kMainTable;
}

bool CLog::setFilter(const char* name) {
    if (name == nullptr) return true;
    for (std::size_t level = 0; level < g_priority.size(); ++level) {
        if (std::strcmp(name, g_priority[level]) == 0) {
            m_filter = static_cast<std::int32_t>(level);
            return true;
        }
    }
    return false;
}

void CLog::setFilter(std::int32_t level) {
    m_filter = level;
}

std::int32_t CLog::getFilter() const {
    return m_filter;
}

std::int32_t CLog::print(const char* /*file*/, std::int32_t /*line*/, const char* format, ...) {
    if (format == nullptr) return kInfo;
    std::int32_t level = kInfo;
    // "%z" followed by anything but a digit is an ordinary size_t conversion, not a level.
    if (format[0] == '%' && format[1] == 'z' && format[2] >= '0' && format[2] <= '9') {
        level = format[2] - '0';
        format += 3;
    }
    if (level > m_filter.load(std::memory_order_relaxed)) return level;

    char buffer[kLineBufferSize] = {};
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);

    std::size_t length;
    if (written >= 0 && static_cast<std::size_t>(written) < sizeof buffer) {
        length = static_cast<std::size_t>(written);
    } else {
        buffer[sizeof buffer - 1] = '\0';
        length = withoutPartialCharacter(buffer, std::strlen(buffer));
    }

    const std::string_view text(buffer, length);
    if (Sink* sink = m_sink.load(std::memory_order_acquire))
        sink->write(text);
    else
        writeToStderr(text);
    return level;
}

const CLog::ErrorMessage* CLog::findEntry(std::uint16_t index) const {
    for (const ErrorMessage& entry : gErrMsgDB)
        if (entry.index == index) return &entry;
    return nullptr;
}

std::string CLog::textOf(const ErrorMessage* entry) const {
    if (entry == nullptr) return {};
    if (entry->stringNumber != 0) return m_language.getString(entry->stringNumber);
    return entry->text;
}

void CLog::printErrorMsg(std::uint16_t index, std::int32_t code) {
    const auto codeWord = static_cast<unsigned>(code);
    const ErrorMessage* entry = findEntry(index);
    // A built-in text with its own place for the code is shown filled in rather than with a second code.
    const std::string message = entry && entry->carriesCode
                                    ? formatted(entry->text, codeWord)
                                    : formatted("%s \n[Code: 0x%08x]", textOf(entry).c_str(), codeWord);

    tw::sys::IUserNotice* notice = m_notice.load(std::memory_order_acquire);
    (notice ? *notice : stderrNotice()).show(tw::sys::IUserNotice::Kind::Error, title(), message);
}

std::int32_t CLog::fnOutputDbg(std::int32_t code, const char* /*format*/, ...) {
    m_lastError.store(code, std::memory_order_relaxed);
    return code;
}

std::int32_t CLog::GetLastError() const {
    return m_lastError.load(std::memory_order_relaxed);
}

void CLog::setSink(Sink* sink) {
    m_sink.store(sink, std::memory_order_release);
}

void CLog::setNotice(tw::sys::IUserNotice* notice) {
    m_notice.store(notice, std::memory_order_release);
}

std::string CLog::title() const {
    switch (m_kind) {
        case ProgramKind::Main: {
            std::string text = m_language.getString(kTitleString);
            return text.empty() ? "VandroAir" : text;
        }
        case ProgramKind::Updater: return "Tarnwick_Update";
        case ProgramKind::FrontEnd: return "TarnwickMac";
    }
    return {};
}
