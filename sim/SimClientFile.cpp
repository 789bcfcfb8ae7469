#include "sim/SimClientFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "lib/base/BdAddrText.h"

namespace tw::sim {

namespace {

constexpr std::string_view kHeader = "tw-dongle-sim clients 2";
// The first version had no layouts: its clients are US clients.
constexpr std::string_view kHeaderWithoutLayouts = "tw-dongle-sim clients 1";
constexpr std::string_view kEnd = "end";
// Names tried for a damaged file before giving up on moving it aside.
constexpr int kAsideNames = 1000;

bool escaped(unsigned char c) { return c <= ' ' || c == '%' || c >= 0x7F; }

std::string escape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (!escaped(c)) {
            out += static_cast<char>(c);
            continue;
        }
        char code[4];
        std::snprintf(code, sizeof code, "%%%02X", c);
        out += code;
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            if (escaped(static_cast<unsigned char>(text[i]))) return std::nullopt;
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexDigit(text[i + 1]);
        const int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return out;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

// The value of "name=value", if the token is one.
std::optional<std::string_view> field(std::string_view token, std::string_view name) {
    if (token.size() <= name.size() || token.substr(0, name.size()) != name || token[name.size()] != '=')
        return std::nullopt;
    return token.substr(name.size() + 1);
}

}  // namespace

SimClientFile::SimClientFile(std::string path) : m_path(std::move(path)) {}

std::string SimClientFile::format(const SimModule::KeptState& state) {
    std::string out = std::string(kHeader) + "\n";
    for (const auto& client : state.clients) {
        std::string slot = "-";
        for (std::size_t i = 0; i < state.paired.size(); ++i)
            if (state.paired[i] == client.address) slot = std::to_string(i);
        out += "client " + formatBdAddr(client.address) + " slot=" + slot + " range=" +
               (client.present ? "in" : "out") + " lamps=" + std::to_string(client.lamps & 7) +
               " layout=" + std::string(layoutName(client.layout)) + " pin=" + escape(client.pin) + "\n";
    }
    return out + std::string(kEnd) + "\n";
}

std::optional<SimModule::KeptState> SimClientFile::parse(std::string_view text) {
    const auto lines = split(text, '\n');
    // Header, clients, end, and the empty rest behind the last line break.
    if (lines.size() < 3 || (lines.front() != kHeader && lines.front() != kHeaderWithoutLayouts) ||
        lines[lines.size() - 2] != kEnd || !lines.back().empty())
        return std::nullopt;
    const bool withLayouts = lines.front() == kHeader;
    SimModule::KeptState state;
    std::vector<std::optional<std::size_t>> slots;
    for (std::size_t i = 1; i + 2 < lines.size(); ++i) {
        const auto tokens = split(lines[i], ' ');
        if (tokens.size() != (withLayouts ? 7u : 6u) || tokens[0] != "client") return std::nullopt;
        const auto address = parseBdAddr(tokens[1]);
        const auto slot = field(tokens[2], "slot");
        const auto range = field(tokens[3], "range");
        const auto lamps = field(tokens[4], "lamps");
        std::optional<ClientLayout> layout = ClientLayout::Us;
        if (withLayouts) {
            const auto name = field(tokens[5], "layout");
            layout = name ? parseLayoutName(*name) : std::nullopt;
        }
        const std::string_view pinToken = tokens.back();
        const auto pin = pinToken.substr(0, 4) == "pin=" ? unescape(pinToken.substr(4)) : std::nullopt;
        if (!address || !slot || !range || !lamps || !layout || !pin) return std::nullopt;
        if (*range != "in" && *range != "out") return std::nullopt;
        if (lamps->size() != 1 || (*lamps)[0] < '0' || (*lamps)[0] > '7') return std::nullopt;
        if (*slot == "-") {
            slots.push_back(std::nullopt);
        } else if (slot->size() == 1 && (*slot)[0] >= '0' && (*slot)[0] < '0' + int{SimModule::kMaxPaired}) {
            slots.push_back(static_cast<std::size_t>((*slot)[0] - '0'));
        } else {
            return std::nullopt;
        }
        for (const auto& known : state.clients)
            if (known.address == *address) return std::nullopt;
        state.clients.push_back(
            {*address, *pin, *range == "in", static_cast<std::uint8_t>((*lamps)[0] - '0'), *layout});
    }
    // The slots in use must be exactly 0..n-1, each once.
    std::vector<std::optional<BdAddr>> paired;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i]) continue;
        if (*slots[i] >= paired.size()) paired.resize(*slots[i] + 1);
        if (paired[*slots[i]]) return std::nullopt;
        paired[*slots[i]] = state.clients[i].address;
    }
    for (const auto& address : paired) {
        if (!address) return std::nullopt;
        state.paired.push_back(*address);
    }
    return state;
}

SimModule::KeptState SimClientFile::load(std::string& report) {
    report.clear();
    std::string text;
    std::string problem;
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return {};
    if (fd < 0) {
        problem = std::strerror(errno);
    } else {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                text.append(buffer, static_cast<std::size_t>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                if (n < 0) problem = std::strerror(errno);
                break;
            }
        }
        ::close(fd);
    }
    if (problem.empty()) {
        if (auto state = parse(text)) {
            m_written = format(*state);
            return *state;
        }
        problem = "not a clients file of this program";
    }
    std::string where;
    if (moveAside(where)) {
        report = m_path + ": " + problem + "; moved aside to " + where + ", the dongle starts with no clients";
    } else {
        m_leftAlone = true;
        report = m_path + ": " + problem + ", and it cannot be moved aside (" + where +
                 "); the dongle starts with no clients and keeps none this run";
    }
    return {};
}

bool SimClientFile::moveAside(std::string& where) {
    for (int n = 1; n <= kAsideNames; ++n) {
        const std::string aside = m_path + ".damaged" + (n == 1 ? "" : "-" + std::to_string(n));
        struct stat info{};
        if (::lstat(aside.c_str(), &info) == 0) continue;
        if (errno != ENOENT || ::rename(m_path.c_str(), aside.c_str()) != 0) {
            where = aside + ": " + std::strerror(errno);
            return false;
        }
        where = aside;
        return true;
    }
    where = "every name up to " + m_path + ".damaged-" + std::to_string(kAsideNames) + " is taken";
    return false;
}

bool SimClientFile::save(const SimModule::KeptState& state, std::string& error) {
    if (m_leftAlone) return true;
    const std::string text = format(state);
    if (m_written == text) return true;
    const std::string temporary = m_path + ".tmp";
    // A leftover of an interrupted save is ours to replace; a fresh, exclusive file is never someone
    // else's file reached through a link.
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    int failure = ok ? 0 : errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && ::rename(temporary.c_str(), m_path.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        error = m_path + ": the clients are not saved: " + std::strerror(failure);
        ::unlink(temporary.c_str());
        return false;
    }
    m_written = text;
    return true;
}

}  // namespace tw::sim
