#include "platform/sys/XdgAutoStart.h"

#include <fstream>
#include <system_error>

namespace tw::sys {

namespace {

bool IsUsableName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    return true;
}

// An argument made only of these needs no quotes.
bool IsPlain(std::string_view argument) {
    if (argument.empty()) return false;
    for (const char c : argument) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           std::string_view("-_./:,+=@%").find(c) != std::string_view::npos;
        if (!plain) return false;
    }
    return true;
}

// Exec quoting: double quotes around, and a backslash before '"', '`', '$' and '\' inside them.
std::string QuoteArgument(std::string_view argument) {
    if (IsPlain(argument)) return std::string(argument);
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// A desktop file's string values escape backslashes and control characters once more, and Exec takes
// "%%" for a percent sign (a lone "%" starts a field code).
std::string EscapeValue(std::string_view value) {
    std::string out;
    for (const char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '%':
                out += "%%";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string XdgAutoStart::execLine(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments) {
    std::string line = QuoteArgument(program.string());
    for (const auto& argument : arguments) line += ' ' + QuoteArgument(argument);
    return EscapeValue(line);
}

std::filesystem::path XdgAutoStart::entryPath(std::string_view name) const {
    const std::filesystem::path config = m_folders.configHome();
    if (config.empty() || !IsUsableName(name)) return {};
    return config / "autostart" / (std::string(name) + ".desktop");
}

bool XdgAutoStart::isRegistered(std::string_view name) const {
    const auto path = entryPath(name);
    std::error_code ignored;
    return !path.empty() && std::filesystem::is_regular_file(path, ignored);
}

bool XdgAutoStart::add(std::string_view name, const std::filesystem::path& program,
                       const std::vector<std::string>& arguments) {
    const auto path = entryPath(name);
    if (path.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return false;

    auto temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << "[Desktop Entry]\n"
            << "Type=Application\n"
            << "Name=" << name << "\n"
            << "Exec=" << execLine(program, arguments) << "\n"
            << "X-GNOME-Autostart-enabled=true\n";
        out.flush();
        if (!out) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

bool XdgAutoStart::remove(std::string_view name) {
    const auto path = entryPath(name);
    std::error_code ignored;
    return !path.empty() && std::filesystem::remove(path, ignored);
}

}  // namespace tw::sys
