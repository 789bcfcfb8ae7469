#include "tools/twctl/Twctl.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>

#include "lib/base/CLog.h"
#include "lib/base/BdAddrText.h"
#include "tools/twctl/FlashCommands.h"
#include "tools/twctl/KeyText.h"
#include "tools/twctl/SettingsCommands.h"
#include "tools/twctl/TypeCommand.h"

namespace tw::twctl {

namespace {

constexpr char kUsage[] =
    "usage: twctl [-d N] [--json] [-v] COMMAND [ARGS]\n"
    "  list                  the dongles: index, interface, path\n"
    "  state                 module status word, connection, client lock lamps, paired clients\n"
    "  reset                 restart the Bluetooth module and wait until it runs\n"
    "  power-on              restart the module and set up its LEDs\n"
    "  power-off             hold the module in reset\n"
    "  flush                 release every key and button on the client\n"
    "  pair [PIN]            start pairing and type the PIN (asked for when not given)\n"
    "  connect [ADDR]        connect the paired client ADDR, or the last one (2.x dongles)\n"
    "  disconnect            disconnect the client (2.x dongles)\n"
    "  remove ADDR           unpair the client ADDR (2.x dongles)\n"
    "  clients               the paired clients' addresses (2.x dongles)\n"
    "  led FIRST SECOND      set the two LED control values (0 to 15)\n"
    "  led config            set up the four LEDs\n"
    "  key KEY               tap a key on the client: Ctrl+Shift+a, Alt+F4, Enter, or a usage (0x28)\n"
    "  special CODE          tap a special (consumer) key\n"
    "  tx WORD...            send up to 12 module command words (0x2404 or decimal)\n"
    "  eeprom read ADDR      hexdump of the 64-byte EEPROM page holding ADDR\n"
    "  flash read SECTOR     hexdump of a 512-byte serial-flash sector\n";

// Printed after every command group's lines.
constexpr char kOptionsNote[] =
    "  -d N picks dongle N (default 0); --json prints machine-readable results; -v shows trace lines.\n"
    "  ADDR is written ff:ee:dd:cc:bb:aa, last byte first.\n";

std::string hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

const char* boolText(bool value) { return value ? "true" : "false"; }

// Decimal or 0x-prefixed hexadecimal, at most max.
std::optional<std::uint32_t> parseNumber(std::string_view text, std::uint32_t max) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > max) {
        return std::nullopt;
    }
    return value;
}

const char* connectionText(unsigned state) {
    static constexpr const char* kNames[4] = {"no information", "waiting for a client", "disconnected",
                                              "connected"};
    return kNames[state & 3];
}

class Session {
public:
    Session(CTWDevice& devices, CHIDTrans& device, std::ostream& out, std::ostream& err, std::istream& in,
            std::function<std::string()> unansweredSimSocket)
        : m_devices(devices),
          m_device(device),
          m_out(out),
          m_err(err),
          m_in(in),
          m_unansweredSimSocket(std::move(unansweredSimSocket)) {}

    int run(const std::vector<std::string>& args);

private:
    using Args = std::span<const std::string>;

    int dispatch(const std::string& command, Args args);
    int list();
    int state();
    int clients();
    int pair(Args args);
    int led(Args args);
    int key(Args args);
    int special(Args args);
    int tx(Args args);
    int eeprom(Args args);
    int flash(Args args);
    // Opens the dongles, once the command and its arguments are known to be right: 0, or the exit code of
    // the failure. A listing needs no dongle to be there.
    int open(bool listing = false);
    // Opens the dongles and runs one operation whose only output is success.
    int simple(const std::function<std::int32_t()>& operation, const char* doneText);

    int usage(const std::string& message);
    int failed(std::int32_t code, const std::string& what);
    void hexdump(std::uint32_t firstAddress, std::span<const std::uint8_t> bytes);

    CTWDevice& m_devices;
    CHIDTrans& m_device;
    std::ostream& m_out;
    std::ostream& m_err;
    std::istream& m_in;
    std::function<std::string()> m_unansweredSimSocket;
    bool m_opened = false;
    std::string m_command;
    bool m_json = false;
    std::uint16_t m_index = 0;
};

int Session::usage(const std::string& message) {
    m_err << "twctl: " << message << " (try 'twctl help')\n";
    return kExitUsage;
}

int Session::failed(std::int32_t code, const std::string& what) {
    const std::string codeText = hex(static_cast<std::uint32_t>(code), 8);
    m_err << "twctl: " << m_command << ": " << what << ": " << describeResult(code) << " [code " << codeText
          << "]\n";
    if (m_json) {
        m_out << "{\"error\":" << jsonString(what + ": " + describeResult(code)) << ",\"code\":\"" << codeText
              << "\"}\n";
    }
    return kExitFailed;
}

int Session::open(bool listing) {
    if (m_unansweredSimSocket) {
        if (const std::string socket = m_unansweredSimSocket(); !socket.empty()) {
            const std::string what = "no virtual dongle answers on " + socket + " (TARNWICK_SIM)";
            m_err << "twctl: " << m_command << ": " << what << "\n";
            if (m_json) m_out << "{\"error\":" << jsonString(what) << "}\n";
            return kExitFailed;
        }
    }
    const std::int32_t connect = m_device.Device_Connect();
    m_opened = true;
    if (connect != 0 && !listing) return failed(connect, "cannot open a dongle");
    return kExitOk;
}

int Session::simple(const std::function<std::int32_t()>& operation, const char* doneText) {
    if (const int opened = open()) return opened;
    if (const std::int32_t result = operation()) return failed(result, "the dongle refused");
    if (m_json) {
        m_out << "{\"ok\":true}\n";
    } else {
        m_out << doneText << "\n";
    }
    return kExitOk;
}

int Session::run(const std::vector<std::string>& all) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == "--json") {
            m_json = true;
        } else if (all[i] == "-d") {
            const auto index = i + 1 < all.size() ? parseNumber(all[i + 1], 0xFFFF) : std::nullopt;
            if (!index) return usage("-d needs a dongle number");
            m_index = static_cast<std::uint16_t>(*index);
            ++i;
        } else if (all[i] == "-v") {
            CLog::getInstance().setFilter(CLog::kDebug2);
        } else if (all[i] == "-h" || all[i] == "--help") {
            positional.assign(1, "help");
            break;
        } else {
            positional.push_back(all[i]);
        }
    }
    if (positional.empty() || positional[0] == "help") {
        (positional.empty() ? m_err : m_out) << kUsage << kFlashUsage << kSettingsUsage << kTypeUsage << kOptionsNote;
        return positional.empty() ? kExitUsage : kExitOk;
    }
    m_command = positional[0];
    const int exitCode = dispatch(m_command, Args(positional).subspan(1));
    if (m_opened) m_device.Device_DisConnect();
    return exitCode;
}

int Session::dispatch(const std::string& command, Args args) {
    const auto noArgs = [&] { return args.empty(); };
    if (command == "list" && noArgs()) return list();
    if (command == "state" && noArgs()) return state();
    if (command == "clients" && noArgs()) return clients();
    if (command == "reset" && noArgs()) return simple([&] { return m_device.BCM_Reset(m_index); }, "module running");
    if (command == "power-on" && noArgs()) return simple([&] { return m_device.Device_PowerOn(m_index); }, "module on");
    if (command == "power-off" && noArgs())
        return simple([&] { return m_device.Device_PowerOff(m_index); }, "module off");
    if (command == "flush" && noArgs()) return simple([&] { return m_device.Device_Flush(m_index); }, "flushed");
    if (command == "disconnect" && noArgs())
        return simple([&] { return m_device.Device_CommDisc(m_index); }, "disconnected");
    if (command == "connect" && args.size() <= 1) {
        std::optional<BDAddr> addr;
        if (!args.empty() && !(addr = parseBdAddr(args[0]))) return usage("not an address: " + args[0]);
        return simple([&] { return m_device.Device_CommConn(m_index, addr ? &*addr : nullptr); }, "connecting");
    }
    if (command == "remove" && args.size() == 1) {
        const auto addr = parseBdAddr(args[0]);
        if (!addr) return usage("not an address: " + args[0]);
        return simple([&] { return m_device.Device_RmBDAddr(m_index, &*addr); }, "removed");
    }
    if (command == "pair" && args.size() <= 1) return pair(args);
    if (command == "led") return led(args);
    if (command == "key" && args.size() == 1) return key(args);
    if (command == "special" && args.size() == 1) return special(args);
    if (command == "tx" && !args.empty()) return tx(args);
    if (command == "eeprom" && args.size() == 2 && args[0] == "read") return eeprom(args.subspan(1));
    if (command == "flash" && args.size() == 2 && args[0] == "read") return flash(args.subspan(1));
    const FlashCommandContext flashContext{
        m_devices, m_device, m_out, m_err, m_json, m_index, [this] { return open(); },
        [this](const std::string& m) { return usage(m); },
        [this](std::int32_t code, const std::string& what) { return failed(code, what); },
        [this](std::uint32_t at, std::span<const std::uint8_t> bytes) { hexdump(at, bytes); }, parseNumber, jsonString};
    if (const auto result = runFlashCommand(flashContext, command, args)) return *result;
    if (const auto result = runSettingsCommand(flashContext, command, args)) return *result;
    if (const auto result = runTypeCommand(flashContext, m_in, command, args)) return *result;
    return usage("unknown command or wrong arguments: " + command);
}

int Session::list() {
    if (const int opened = open(true)) return opened;
    const std::uint16_t count = m_device.Device_Count();
    if (m_json) m_out << "[";
    for (std::uint16_t i = 0; i < count; ++i) {
        char info[tw::dev::kInfoTextSize] = {};
        if (!m_devices.GetDeviceInfo(i, info)) return failed(m_device.GetHIDLIB_ErrCode(), "no interface text");
        const std::string path = m_devices.GetDevicePath(i);
        if (m_json) {
            m_out << (i ? "," : "") << "{\"index\":" << i << ",\"interface\":" << jsonString(info)
                  << ",\"path\":" << jsonString(path) << "}";
        } else {
            m_out << i << "  " << info << "  " << path << "\n";
        }
    }
    if (m_json) m_out << "]\n";
    if (!m_json && count == 0) m_out << "no dongle attached\n";
    return kExitOk;
}

int Session::state() {
    if (const int opened = open()) return opened;
    BTState st;
    if (const std::int32_t r = m_device.Device_GetState(m_index, st)) return failed(r, "cannot read the state");
    const bool running = (st.wBcmStat & 0xC000) == 0x8000;
    const int startFailure = st.wBcmStat & 0x0800 ? 11 : st.wBcmStat & 0x0400 ? 10 : 0;
    const unsigned connection = st.wBcmStat & 3;
    const bool settling = st.wBcmStat & 0x80;
    const bool lampsValid = st.wLedStat & 0x80;
    const bool num = st.wLedStat & 1, caps = st.wLedStat & 2, scroll = st.wLedStat & 4;
    if (m_json) {
        m_out << "{\"index\":" << m_index << ",\"status\":\"" << hex(st.wBcmStat, 4) << "\",\"running\":"
              << boolText(running) << ",\"startFailureBit\":" << startFailure << ",\"connection\":" << connection
              << ",\"connectionText\":" << jsonString(connectionText(connection))
              << ",\"settling\":" << boolText(settling) << ",\"lamps\":{\"valid\":" << boolText(lampsValid)
              << ",\"num\":" << boolText(num) << ",\"caps\":" << boolText(caps)
              << ",\"scroll\":" << boolText(scroll) << "},\"pairedClients\":" << st.wPairCount << "}\n";
        return kExitOk;
    }
    m_out << "status word     " << hex(st.wBcmStat, 4) << " ("
          << (running ? "running" : "not running");
    if (startFailure) m_out << ", start failed: bit " << startFailure;
    m_out << ")\nconnection      " << connection << " " << connectionText(connection)
          << (settling ? " (settling)" : "") << "\nclient lamps    ";
    if (lampsValid) {
        m_out << "Num " << (num ? "on" : "off") << ", Caps " << (caps ? "on" : "off") << ", Scroll "
              << (scroll ? "on" : "off") << "\n";
    } else {
        m_out << "not reported\n";
    }
    m_out << "paired clients  " << st.wPairCount << "\n";
    return kExitOk;
}

int Session::clients() {
    if (const int opened = open()) return opened;
    BTState st;
    if (const std::int32_t r = m_device.Device_GetState(m_index, st)) return failed(r, "cannot read the state");
    // The module keeps at most eight clients in slots 0 to 7.
    const std::uint16_t count = st.wPairCount < 8 ? st.wPairCount : 8;
    if (m_json) m_out << "[";
    for (std::uint16_t slot = 0; slot < count; ++slot) {
        BDAddr addr{};
        if (const std::int32_t r = m_device.Device_GetBDAddr(m_index, slot, addr)) {
            if (m_json) m_out << "]\n";
            return failed(r, "cannot read the address in slot " + std::to_string(slot));
        }
        if (m_json) {
            m_out << (slot ? "," : "") << "{\"slot\":" << slot << ",\"address\":\"" << formatBdAddr(addr) << "\"}";
        } else {
            m_out << "slot " << slot << "  " << formatBdAddr(addr) << "\n";
        }
    }
    if (m_json) m_out << "]\n";
    if (!m_json && count == 0) m_out << "no paired client\n";
    return kExitOk;
}

int Session::pair(Args args) {
    std::string pin;
    if (!args.empty()) {
        pin = args[0];
    } else {
        m_err << "PIN: " << std::flush;
        std::getline(m_in, pin);
    }
    // The module takes the PIN as key words of its characters, so only printable ASCII makes sense.
    if (pin.empty() || pin.size() > 16) return usage("the PIN has 1 to 16 characters");
    for (const char c : pin) {
        if (c < 0x20 || c > 0x7E) return usage("the PIN is printable ASCII");
    }
    if (const int opened = open()) return opened;
    if (const std::int32_t r = m_device.Device_Pairing(m_index)) return failed(r, "cannot start pairing");
    for (const char c : pin) m_device.Device_FakeKey(m_index, KEY_TYPE_KEY, static_cast<std::uint8_t>(c));
    m_device.Device_FakeKey(m_index, KEY_TYPE_KEY, 0x0A);
    if (m_json) {
        m_out << "{\"ok\":true}\n";
    } else {
        m_out << "pairing started, PIN sent\n";
    }
    return kExitOk;
}

int Session::led(Args args) {
    if (args.size() == 1 && args[0] == "config")
        return simple([&] { return m_device.Device_LEDConfig(m_index); }, "LEDs set up");
    if (args.size() != 2) return usage("led takes FIRST SECOND or config");
    const auto first = parseNumber(args[0], 15), second = parseNumber(args[1], 15);
    if (!first || !second) return usage("LED values are 0 to 15");
    const std::uint16_t values[2] = {static_cast<std::uint16_t>(*first), static_cast<std::uint16_t>(*second)};
    return simple([&] { return m_device.Device_LEDControl(m_index, values); }, "LEDs set");
}

int Session::key(Args args) {
    const auto stroke = parseKeyText(args[0]);
    if (!stroke) return usage("not a key: " + args[0]);
    return simple([&] { return m_device.TapKey(m_index, stroke->modifiers, stroke->usage); }, "key sent");
}

int Session::special(Args args) {
    const auto code = parseNumber(args[0], 0xFF);
    if (!code) return usage("a special-key code is 0 to 255");
    return simple([&] { return m_device.TapSpecialKey(m_index, static_cast<std::uint8_t>(*code)); }, "special key sent");
}

int Session::tx(Args args) {
    if (args.size() > tw::dev::kMaxCommandWords) return usage("tx sends 1 to 12 words");
    std::vector<std::uint16_t> words;
    for (const std::string& a : args) {
        const auto word = parseNumber(a, 0xFFFF);
        if (!word) return usage("not a 16-bit word: " + a);
        words.push_back(static_cast<std::uint16_t>(*word));
    }
    return simple([&] { return m_device.Device_TxData(m_index, static_cast<std::uint16_t>(words.size()), words.data()); },
                  "sent");
}

int Session::eeprom(Args args) {
    const auto address = parseNumber(args[0], 0xFFFF);
    if (!address) return usage("an EEPROM address is 0 to 0xFFFF");
    if (const int opened = open()) return opened;
    std::uint8_t page[tw::dev::kPageSize];
    // The module only answers page reads while its EEPROM is enabled; it is disabled again whatever happens.
    if (const std::int32_t r = m_device.Device_EEP_Enable(m_index, 1)) return failed(r, "cannot enable the EEPROM");
    const std::int32_t r = m_device.Device_EEP_ReadPage(m_index, static_cast<std::uint16_t>(*address), page);
    m_device.Device_EEP_Enable(m_index, 0);
    if (r != 0) return failed(r, "cannot read the page");
    hexdump(*address & 0xFFC0, page);
    return kExitOk;
}

int Session::flash(Args args) {
    const auto sector = parseNumber(args[0], kFlashSize / tw::dev::kSectorSize - 1);
    if (!sector) return usage("not a sector of the 4 MiB flash: " + args[0]);
    if (const int opened = open()) return opened;
    std::uint8_t data[tw::dev::kSectorSize];
    if (const std::int32_t r = m_device.Device_ReadSect(m_index, *sector, data)) return failed(r, "cannot read the sector");
    hexdump(*sector * static_cast<std::uint32_t>(tw::dev::kSectorSize), data);
    return kExitOk;
}

void Session::hexdump(std::uint32_t firstAddress, std::span<const std::uint8_t> bytes) {
    if (m_json) {
        std::string data;
        for (const std::uint8_t b : bytes) data += hex(b, 2).substr(2);
        m_out << "{\"address\":\"" << hex(firstAddress, 8) << "\",\"data\":\"" << data << "\"}\n";
        return;
    }
    for (std::size_t line = 0; line < bytes.size(); line += 16) {
        char text[96];
        int at = std::snprintf(text, sizeof text, "%08X ", static_cast<unsigned>(firstAddress + line));
        std::string ascii;
        for (std::size_t i = line; i < line + 16 && i < bytes.size(); ++i) {
            at += std::snprintf(text + at, sizeof text - at, " %02x", bytes[i]);
            ascii += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
        }
        m_out << text << "  |" << ascii << "|\n";
    }
}

}  // namespace

std::string describeResult(std::int32_t code) {
    struct Meaning {
        std::uint32_t code;
        const char* text;
    };
    static constexpr Meaning kMeanings[] = {
        {0x00010001, "no dongle found"},
        {0x80001FFF, "not supported by this dongle's interface version"},
        {0x80002000, "the dongle's reply did not match the request"},
        {0x80002001, "the dongle did not answer in time"},
        {0x80002002, "the report could not be sent or fetched"},
        {0x80002003, "the dongle's block lacks its marker"},
        {0x80002FFF, "no device bound"},
        {0x80003000, "the dongle failed the command"},
        {0x80003001, "more than 12 command words"},
        {0x80007FFF, "unexpected signature, block length or report ID"},
        {0x8000E000, "no dongle with that number"},
        {0x8000EFFF, "the HID devices could not be listed"},
        {0x8000FFFF, "out of memory"},
        {0x80010008, "DSP reset failed"},
        {0x80010009, "flush failed"},
        {0x8001000A, "LED configuration failed"},
        {0x8001000B, "LED control failed"},
        {0x8001000C, "the Bluetooth module did not report ready"},
        {0x8001000D, "the Bluetooth module failed to start (bit 11)"},
        {0x8001000E, "the Bluetooth module failed to start (bit 10)"},
        {0x8001000F, "disconnecting the client failed"},
        {0x80010011, "reading the connected client's address failed"},
        {0x80010012, "reading a paired client's address failed"},
        {0x80010014, "enabling or disabling the EEPROM failed"},
        {0x80010015, "reading the EEPROM page failed"},
        {0x80010016, "programming the EEPROM page failed"},
        {0x80006000, "a disk sector transfer failed"},
        {0x80006001, "the system refused to write the disk"},
        {0x80006FFF, "the dongle's disk was not found"},
        {0x80040007, "the data read back differed from the data written"},
        {0x800400FF, "reading the user area failed"},
        {0x8004010F, "writing or reading back the user area failed"},
        {0x8004000A, "the configuration file could not be written"},
        {0x8004000B, "the configuration file is missing"},
        {0x800400A0, "the dongle's memory layout was not found"},
        {0x800400A1, "the configuration folder could not be made"},
        {0x80050001, "the key-map backup file is missing"},
        {0x80050010, "the key-map backup file could not be created"},
    };
    for (const Meaning& m : kMeanings) {
        if (m.code == static_cast<std::uint32_t>(code)) return m.text;
    }
    return "failed";
}

int runTwctl(const std::vector<std::string>& args, CTWDevice& devices, CHIDTrans& device, std::ostream& out,
             std::ostream& err, std::istream& in, std::function<std::string()> unansweredSimSocket) {
    return Session(devices, device, out, err, in, std::move(unansweredSimSocket)).run(args);
}

}  // namespace tw::twctl
