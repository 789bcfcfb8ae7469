#include "lib/base/LangLibrary.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <mutex>

#include "lib/base/CLog.h"

#ifndef TW_LANG_INSTALL_DIR
#define TW_LANG_INSTALL_DIR "/usr/local/share/tarnwick/lang"
#endif

namespace {

std::string unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            const char replacement = next == 'n' ? '\n' : next == 't' ? '\t' : next == '\\' ? '\\' : '\0';
            if (replacement != '\0') {
                out += replacement;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool isBlankOrComment(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || line[first] == '#';
}

bool isName(std::string_view key) {
    const auto nameChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    };
    return !key.empty() && !(key[0] >= '0' && key[0] <= '9') &&
           std::all_of(key.begin(), key.end(), nameChar);
}

struct Texts {
    std::unordered_map<std::uint32_t, std::string> numbered;
    std::unordered_map<std::string, std::string> named;
};

// "<number>=<text>" or "<name>=<text>"; false for any other shape.
bool parseEntry(std::string_view line, Texts& texts) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) return false;
    const std::string_view key = line.substr(0, equals);
    std::string text = unescaped(line.substr(equals + 1));
    if (isName(key)) {
        texts.named.insert_or_assign(std::string(key), std::move(text));
        return true;
    }
    std::uint32_t number = 0;
    const auto [stop, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    if (error != std::errc() || stop != key.data() + key.size()) return false;
    texts.numbered.insert_or_assign(number, std::move(text));
    return true;
}

Texts parseTexts(std::string_view content, const std::filesystem::path& file) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());

    Texts texts;
    std::int32_t lineNumber = 0;
    while (!content.empty()) {
        const std::size_t newline = content.find('\n');
        std::string_view line = content.substr(0, newline);
        content.remove_prefix(newline == std::string_view::npos ? content.size() : newline + 1);
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (isBlankOrComment(line)) continue;

        if (!parseEntry(line, texts))
            CLog::getInstance().print(__FILE__, __LINE__, "%z2[WARNING] %s(%d): not a language text line, skipped\n",
                                      file.c_str(), lineNumber);
    }
    return texts;
}

// The whole file, or the system's error number.
int readFile(const std::filesystem::path& file, std::string& content) {
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!stream) return errno != 0 ? errno : ENOENT;
    char chunk[8192];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream.get())) > 0) content.append(chunk, got);
    if (std::ferror(stream.get())) return errno != 0 ? errno : EIO;
    return 0;
}

}  // namespace

CLangLibrary& CLangLibrary::getInstance() {
    // Never destroyed: lookups may run on other threads while the process ends.
    static CLangLibrary* const instance = new CLangLibrary;
    return *instance;
}

int CLangLibrary::load(const std::filesystem::path& file) {
    std::string content;
    if (const int error = readFile(file, content); error != 0) return error;
    auto texts = parseTexts(content, file);

    const std::unique_lock lock(m_lock);
    m_texts = std::move(texts.numbered);
    m_named = std::move(texts.named);
    m_loaded = true;
    return 0;
}

void CLangLibrary::unload() {
    const std::unique_lock lock(m_lock);
    m_texts.clear();
    m_named.clear();
    m_loaded = false;
}

bool CLangLibrary::isLoaded() const {
    const std::shared_lock lock(m_lock);
    return m_loaded;
}

std::string CLangLibrary::getString(std::uint32_t number) const {
    const std::shared_lock lock(m_lock);
    const auto found = m_texts.find(number);
    return found == m_texts.end() ? std::string() : found->second;
}

std::string CLangLibrary::getText(std::string_view name) const {
    const std::shared_lock lock(m_lock);
    const auto found = m_named.find(std::string(name));
    return found == m_named.end() ? std::string() : found->second;
}

std::string_view languageFileName(std::int32_t language) {
    switch (language) {
        case 1: return "Japanese.lng";
        case 2: return "English.lng";
        default: return {};
    }
}

std::vector<std::filesystem::path> languageFolders(const std::filesystem::path& programFolder) {
    return {programFolder / "lang", std::filesystem::path(TW_LANG_INSTALL_DIR)};
}

int loadLanguageAtStartup(CLangLibrary& library, std::string_view fileName,
                          const std::filesystem::path& programFolder, tw::sys::IUserNotice& notice,
                          std::string_view title) {
    int error = ENOENT;
    for (const std::filesystem::path& folder : languageFolders(programFolder)) {
        error = library.load(folder / fileName);
        if (error == 0) return 0;
        if (error != ENOENT) break;  // the file is there but unreadable: say why, not that it is missing
    }
    char message[96];
    std::snprintf(message, sizeof message, "Failed to load language library. \n[Code:%d] ", error);
    notice.show(tw::sys::IUserNotice::Kind::Error, title, message);
    return kExitStartupFailed;
}
