#include "sim/SimControl.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/base/BdAddrText.h"

namespace tw::sim {

namespace {

constexpr int kOk = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

std::optional<std::uint64_t> number(const std::string& text) {
    std::uint64_t value = 0;
    int base = 10;
    std::size_t from = 0;
    if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) {
        base = 16;
        from = 2;
    }
    const char* first = text.data() + from;
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, value, base);
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

// The value behind an option such as "--pin 0000" among the words, if present.
std::optional<std::string> option(const std::vector<std::string>& words, const std::string& name) {
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == name) return words[i + 1];
    return std::nullopt;
}

// What a command takes after its name: at most so many plain words, and which options (each followed
// by its value) and flags.
struct Shape {
    std::size_t words;
    std::vector<std::string_view> options;
    std::vector<std::string_view> flags;
};

std::optional<Shape> shapeOf(const std::vector<std::string>& words) {
    const std::string& command = words[0];
    if (command == "client-add" || command == "client-new") return Shape{1, {"--pin", "--layout"}, {}};
    if (command == "client-text") return Shape{1, {}, {"--clear"}};
    if (command == "client-connect" || command == "client-leave" || command == "module-fail") return Shape{1, {}, {}};
    if (command == "client-lock") return Shape{2, {}, {}};
    if (command == "log") return Shape{0, {}, {"--json"}};
    if (command == "fault") {
        if (words.size() > 1 && words[1] == "clear") return Shape{1, {}, {}};
        if (words.size() > 1 && words[1] == "random") return Shape{3, {}, {}};
        return Shape{1, {"--group", "--command", "--amount", "--times"}, {}};
    }
    if (command == "dongles" || command == "clients" || command == "client-disconnect" || command == "unplug" ||
        command == "replug")
        return Shape{0, {}, {}};
    return std::nullopt;
}

// What is wrong with the words beyond what each command checks itself (a missing word): an option the
// command does not know, one given twice or without its value, a word too many. Empty when nothing is.
std::string misfit(const std::vector<std::string>& words, const Shape& shape) {
    const auto has = [](const std::vector<std::string_view>& names, const std::string& word) {
        return std::find(names.begin(), names.end(), word) != names.end();
    };
    std::size_t plain = 0;
    std::vector<std::string_view> seen;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.rfind("--", 0) != 0) {
            if (++plain > shape.words) return words[0] + " does not take " + word;
            continue;
        }
        const bool takesValue = has(shape.options, word);
        if (!takesValue && !has(shape.flags, word)) return words[0] + " has no option " + word;
        if (has(seen, word)) return word + " is given twice";
        seen.push_back(word);
        if (takesValue && ++i == words.size()) return word + " wants a value";
    }
    return {};
}

std::string jsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// What the client holds down, when anything: "  holds keys 0x04 0x1d, modifiers 0x02, special 0x05".
std::string held(const SimClient& client) {
    std::string parts;
    const auto list = [&](const char* what, const std::set<std::uint8_t>& codes) {
        if (codes.empty()) return;
        parts += std::string(parts.empty() ? "" : ",") + " " + what;
        char code[8];
        for (const std::uint8_t c : codes) {
            std::snprintf(code, sizeof code, " 0x%02x", c);
            parts += code;
        }
    };
    list("keys", client.pressedKeys());
    if (client.modifiers() != 0) list("modifiers", {client.modifiers()});
    list("special", client.consumerKeys());
    return parts.empty() ? std::string() : "  holds" + parts;
}

std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

}  // namespace

const char* SimControl::usage() {
    return "tw-dongle-sim ctl --socket PATH [-d N] COMMAND\n"
           "  help                                this text\n"
           "  dongles                             the virtual dongles and their state\n"
           "  clients                             the clients of the dongle and what they hold down\n"
           "  client-add ADDR [--pin PIN] [--layout L]\n"
           "                                      a client that is paired and in range; L is its\n"
           "                                      keyboard layout: us (the first time it is not given),\n"
           "                                      fr, de, mac or ko\n"
           "  client-new ADDR --pin PIN [--layout L]\n"
           "                                      a client in range that asks to be paired\n"
           "  client-connect ADDR                 the paired client connects\n"
           "  client-disconnect                   the connected client drops the link\n"
           "  client-leave ADDR                   the client goes out of range\n"
           "  client-lock ADDR num|caps|scroll    the client presses its own lock key\n"
           "  client-text [ADDR] [--clear]        the text on the screen of the client (the connected\n"
           "                                      one when ADDR is left out), then empty it with --clear\n"
           "  fault KIND [--group G] [--command C] [--amount N] [--times T]\n"
           "                                      script a fault (T < 0: every time); KIND is one of\n"
           "                                      delay no-reply busy device-failed wrong-echo\n"
           "                                      wrong-report-id wrong-length unplug flash-program-fail\n"
           "                                      flash-erase-fail read-bit-flip eeprom-write-fail;\n"
           "                                      N: ms of a delay or until an unplugged dongle is back,\n"
           "                                      polls of busy, the bit a read flips\n"
           "  fault random SEED RATE              faults at random (RATE 0 to 1), reproducible by SEED\n"
           "  fault clear                         no more faults\n"
           "  module-fail bit11|bit10|silent|none the module fails its start (status word 0x4800, 0x0400\n"
           "                                      or never a report), or works again\n"
           "  unplug | replug                     pull the dongle out or put it back\n"
           "  log [--json]                        every word the clients received\n"
           "ADDR is written as in the configuration: ff:ee:dd:cc:bb:aa, last byte first.\n";
}

SimControl::SimControl(SimBus& bus, sys::IClock& clock) : m_bus(bus), m_start(clock.now()) {}

int SimControl::run(const std::vector<std::string>& arguments, std::string& out) {
    std::vector<std::string> words = arguments;
    std::size_t index = 0;
    if (words.size() >= 2 && words[0] == "-d") {
        const auto n = number(words[1]);
        if (!n) {
            out = "-d wants a dongle number\n";
            return kUsage;
        }
        index = *n;
        words.erase(words.begin(), words.begin() + 2);
    }
    if (words.empty() || words[0] == "help") {
        out = usage();
        return words.empty() ? kUsage : kOk;
    }
    const std::string& command = words[0];
    if (const auto shape = shapeOf(words)) {
        if (const std::string problem = misfit(words, *shape); !problem.empty()) {
            out = problem + "\n";
            return kUsage;
        }
    }
    if (command == "dongles") {
        for (std::size_t i = 0; i < m_bus.dongleCount(); ++i) {
            SimDongle& d = m_bus.dongle(i);
            const auto led = d.module().ledControlWord();
            out += std::to_string(i) + "  interface " + std::string(versionName(d.version())) +
                   (d.plugged() ? "  plugged" : "  unplugged") + "  status " + hex4(d.module().statusWord()) +
                   "  led " + (led ? hex4(*led) : std::string("-")) + "\n";
        }
        return kOk;
    }
    if (index >= m_bus.dongleCount()) {
        out = "no dongle " + std::to_string(index) + "\n";
        return kRefused;
    }
    SimDongle& dongle = m_bus.dongle(index);
    if (command.rfind("client", 0) == 0) return client(dongle, words, out);
    if (command == "fault") return fault(dongle, words, out);
    if (command == "module-fail") {
        const std::map<std::string, SimModule::StartFailure> failures{{"bit11", SimModule::StartFailure::Bit11},
                                                                      {"bit10", SimModule::StartFailure::Bit10},
                                                                      {"silent", SimModule::StartFailure::Silent},
                                                                      {"none", SimModule::StartFailure::None}};
        const auto failure = words.size() >= 2 ? failures.find(words[1]) : failures.end();
        if (failure == failures.end()) {
            out = "module-fail wants bit11, bit10, silent or none\n";
            return kUsage;
        }
        dongle.module().scriptStartFailure(failure->second);
        return kOk;
    }
    if (command == "unplug") {
        dongle.unplug();
        return kOk;
    }
    if (command == "replug") {
        dongle.replug();
        return kOk;
    }
    if (command == "log") {
        out = log(index, dongle, std::find(words.begin(), words.end(), "--json") != words.end());
        return kOk;
    }
    out = "unknown command: " + command + "\n" + usage();
    return kUsage;
}

int SimControl::client(SimDongle& dongle, const std::vector<std::string>& words, std::string& out) {
    SimModule& module = dongle.module();
    const std::string& command = words[0];
    if (command == "clients") {
        const auto paired = module.pairedClients();
        const auto connected = module.connectedClient();
        for (SimClient* c : module.clients()) {
            const auto slot = std::find(paired.begin(), paired.end(), c->address());
            out += formatBdAddr(c->address());
            out += slot == paired.end() ? "  not paired" : "  paired slot " + std::to_string(slot - paired.begin());
            out += c->present() ? "  in range" : "  out of range";
            if (connected == c->address()) out += "  connected";
            out += "  lamps " + std::to_string(c->lockLamps());
            out += "  layout " + std::string(layoutName(c->layout())) + held(*c) + "\n";
        }
        return kOk;
    }
    if (command == "client-disconnect") {
        module.clientDisconnects();
        return kOk;
    }
    if (command == "client-text" && (words.size() == 1 || words[1] == "--clear")) {
        const auto connected = module.connectedClient();
        if (!connected) {
            out = "no client is connected; name one: client-text ADDR\n";
            return kRefused;
        }
        out = module.client(*connected)->screenText(words.size() > 1);
        return kOk;
    }
    if (words.size() < 2) {
        out = command + " wants an address\n";
        return kUsage;
    }
    const auto address = parseBdAddr(words[1]);
    if (!address) {
        out = "not an address: " + words[1] + "\n";
        return kUsage;
    }
    const auto pin = option(words, "--pin");
    if (command == "client-add" || command == "client-new") {
        if (command == "client-new" && !pin) {
            out = "client-new wants --pin PIN\n";
            return kUsage;
        }
        const auto layoutText = option(words, "--layout");
        const auto layout = layoutText ? parseLayoutName(*layoutText) : std::nullopt;
        if (layoutText && !layout) {
            out = "--layout wants us, fr, de, mac or ko\n";
            return kUsage;
        }
        SimClient& added = module.addClient(*address, pin.value_or(""), command == "client-add");
        if (layout) added.setLayout(*layout);
        return kOk;
    }
    SimClient* c = module.client(*address);
    if (!c) {
        out = "no client " + words[1] + "\n";
        return kRefused;
    }
    if (command == "client-connect") {
        if (module.clientConnects(*address)) return kOk;
        out = "the client cannot connect (not paired, out of range, or the module is not running)\n";
        return kRefused;
    }
    if (command == "client-text") {
        out = c->screenText(std::find(words.begin(), words.end(), "--clear") != words.end());
        return kOk;
    }
    if (command == "client-leave") {
        if (module.connectedClient() == *address) module.clientDisconnects();
        c->setPresent(false);
        return kOk;
    }
    if (command == "client-lock") {
        const std::map<std::string, std::uint8_t> lamps{
            {"num", kNumLockLamp}, {"caps", kCapsLockLamp}, {"scroll", kScrollLockLamp}};
        const auto lamp = words.size() >= 3 ? lamps.find(words[2]) : lamps.end();
        if (lamp == lamps.end()) {
            out = "client-lock wants num, caps or scroll\n";
            return kUsage;
        }
        c->toggleLockLamps(lamp->second);
        return kOk;
    }
    out = "unknown command: " + command + "\n";
    return kUsage;
}

int SimControl::fault(SimDongle& dongle, const std::vector<std::string>& words, std::string& out) {
    if (words.size() < 2) {
        out = "fault wants a kind, random or clear\n";
        return kUsage;
    }
    if (words[1] == "clear") {
        dongle.faults().clear();
        return kOk;
    }
    if (words[1] == "random") {
        const auto seed = words.size() > 2 ? number(words[2]) : std::nullopt;
        double rate = -1;
        if (words.size() > 3) {
            const std::string& text = words[3];
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rate);
            if (error != std::errc() || end != text.data() + text.size()) rate = -1;
        }
        if (!seed || !(rate >= 0 && rate <= 1)) {
            out = "fault random wants SEED and a RATE from 0 to 1\n";
            return kUsage;
        }
        dongle.faults().setRandom(*seed, rate);
        return kOk;
    }
    const auto kind = parseFaultName(words[1]);
    if (!kind) {
        out = "unknown fault: " + words[1] + "\n";
        return kUsage;
    }
    CommandMatch match;
    std::uint32_t amount = 0;
    int times = 1;
    // Each option's largest value: a number that does not fit is refused rather than cut short.
    const std::pair<const char*, std::uint64_t> options[] = {
        {"--group", 0xFFFF}, {"--command", 0xFFFF}, {"--amount", 0xFFFFFFFF}, {"--times", 0x7FFFFFFF}};
    for (const auto& [name, largest] : options) {
        const auto text = option(words, name);
        if (!text) continue;
        const bool negative = text->rfind('-', 0) == 0;
        const auto value = number(negative ? text->substr(1) : *text);
        if (!value || *value > largest || (negative && std::string(name) != "--times")) {
            out = std::string(name) + " wants a number up to " + std::to_string(largest) + "\n";
            return kUsage;
        }
        if (std::string(name) == "--group") match.group = static_cast<std::uint16_t>(*value);
        if (std::string(name) == "--command") match.command = static_cast<std::uint16_t>(*value);
        if (std::string(name) == "--amount") amount = static_cast<std::uint32_t>(*value);
        if (std::string(name) == "--times") times = negative ? -1 : static_cast<int>(*value);
    }
    dongle.faults().add(*kind, match, amount, times);
    return kOk;
}

std::string SimControl::log(std::size_t index, SimDongle& dongle, bool json) {
    struct Line {
        ClientLogEntry entry;
        BdAddr client;
    };
    std::vector<Line> lines;
    for (SimClient* c : dongle.module().clients())
        for (auto& entry : c->log()) lines.push_back({std::move(entry), c->address()});
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.entry.time < b.entry.time; });
    std::string out;
    for (const Line& line : lines) {
        const double seconds = std::chrono::duration<double>(line.entry.time - m_start).count();
        char time[32];
        std::snprintf(time, sizeof time, "%.3f", seconds);
        if (json) {
            out += std::string("{\"time\":") + time + ",\"dongle\":" + std::to_string(index) +
                   ",\"client\":" + jsonText(formatBdAddr(line.client)) + ",\"word\":" + jsonText(hex4(line.entry.word)) +
                   ",\"meaning\":" + jsonText(line.entry.meaning) + "}\n";
        } else {
            out += std::string(time) + "  " + formatBdAddr(line.client) + "  " + hex4(line.entry.word) + "  " +
                   line.entry.meaning + "\n";
        }
    }
    return out;
}

}  // namespace tw::sim
