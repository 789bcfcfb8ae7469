#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/sys/IUserNotice.h"

class CLangLibrary;

// The one diagnostic channel of every program: leveled trace lines, the last error code a layer reported,
// and numbered error messages shown to the user.
//
// Threads: print() may be called from any thread at once; it formats on the caller's stack and only
// reads the filter. The filter, the last error, the sink and the notice port are single atomic words.
// A sink or notice port handed in must outlive its use and be safe to call from any thread.
//
// A trace line names its level in the first three characters of its format: "%z" and one decimal digit,
// 0 FATAL to 7 DEBUG2 ("%z4[INFO] Initialize hooking library.\n" is printed at level 4 as
// "[INFO] Initialize hooking library.\n"). A format without that prefix is a level-4 line.
class CLog {
public:
    // Level numbers; their names for setFilter are "FATAL", "ERROR", "WARNING", "NOTE", "INFO", "DEBUG",
    // "DEBUG1" and "DEBUG2".
    enum Level : std::int32_t { kFatal, kError, kWarning, kNote, kInfo, kDebug, kDebug1, kDebug2 };

    // Which error-message table the process shows: the agent's (texts from the language library), the
    // updater's (built-in Korean texts) or the front-end's (empty texts).
    enum class ProgramKind { Main, Updater, FrontEnd };

    // Where trace lines go; standard error unless a test or program installs another.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void write(std::string_view text) = 0;
    };

    // One error-message table entry: the text comes from the language library when stringNumber is not 0;
    // carriesCode: the text is itself a format with one place for the code.
    struct ErrorMessage {
        std::int32_t index;
        std::uint32_t stringNumber;
        const char* text;
        bool carriesCode;
    };

    static constexpr std::int32_t kDefaultFilter = kInfo;
    static constexpr std::size_t kLineBufferSize = 256;  // a line is cut at kLineBufferSize - 1 bytes

    // The process's log, made on first use and never destroyed.
    static CLog& getInstance();
    // Chooses the table the process's log is made with; call once at start-up before the first
    // getInstance(). Returns false (and changes nothing) when the log already exists.
    static bool setProgramKind(ProgramKind kind);

    // A log of its own, for tests; programs use getInstance().
    CLog(ProgramKind kind, const CLangLibrary& language);
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // By level name, exact and case-sensitive: true when the name is known (the filter takes its level)
    // or null (nothing changes); false for an unknown name, which leaves the filter alone.
    bool setFilter(const char* name);
    void setFilter(std::int32_t level);
    std::int32_t getFilter() const;

    // printf-style trace line on UTF-8 text; file and line name the caller and are not printed. No
    // newline is added; a line longer than 255 bytes is cut there, never inside a character. Returns the
    // line's level, printed or not.
    std::int32_t print(const char* file, std::int32_t line, const char* format, ...);

    // Shows error message `index` as "<text> \n[Code: 0x<code as 8 hex digits>]" through the notice port
    // and returns when the user has dismissed it. An index outside the table shows an empty text. The
    // agent's texts are read from the language library when shown, so they follow the library loaded
    // last; a built-in text with its own "[Code : 0x%08x]" is shown with that place filled instead.
    void printErrorMsg(std::uint16_t index, std::int32_t code);

    // Records code as the last error and returns it; the format and arguments
    // ("%s(%d) : *** TRACE *** code = 0x%x!\n", file, line, code) only mark the call site.
    std::int32_t fnOutputDbg(std::int32_t code, const char* format, ...);
    std::int32_t GetLastError() const;

    // Null restores standard error.
    void setSink(Sink* sink);
    // Null restores the standard-error notice of headless programs.
    void setNotice(tw::sys::IUserNotice* notice);

    // The title of this program's message boxes.
    std::string title() const;

private:
    static std::span<const ErrorMessage> tableOf(ProgramKind kind);
    const ErrorMessage* findEntry(std::uint16_t index) const;
    std::string textOf(const ErrorMessage* entry) const;

    const ProgramKind m_kind;
    const CLangLibrary& m_language;
    const std::span<const ErrorMessage> gErrMsgDB;
    std::atomic<std::int32_t> m_filter{kDefaultFilter};
    std::atomic<std::int32_t> m_lastError{0};
    std::atomic<Sink*> m_sink{nullptr};
    std::atomic<tw::sys::IUserNotice*> m_notice{nullptr};
};
