#include "tools/twctl/TypeCommand.h"

#include <cstdio>
#include <istream>
#include <iterator>
#include <ostream>
#include <vector>

#include "lib/base/LangLibrary.h"
#include "lib/base/Utf8Text.h"
#include "lib/flash/TkAccessMemory.h"
#include "lib/keys/IKeyMap.h"
#include "lib/settings/ConfigMgr.h"
#include "lib/text/CNation.h"
#include "lib/text/HidTransKeyPort.h"
#include "lib/text/HostTransMgr.h"
#include "tools/twctl/StreamNotice.h"
#include "tools/twctl/Twctl.h"

namespace tw::twctl {

const char* const kTypeUsage =
    "  type [--layout L] [--speed N] [TEXT]\n"
    "                        type TEXT (or standard input) on the client in its keyboard layout L: us, fr,\n"
    "                        de, mac or ko (default: the dongle's PASTE Target_OS and Locale), pausing\n"
    "                        N x 15 ms after each character (default: PASTE Speed); characters without keys\n"
    "                        are named on standard error and the exit status is 1\n";

namespace {

struct Layout {
    const char* name;
    std::uint32_t targetOS;
    std::uint32_t locale;
};

// Korean and US clients share the converter of the US key positions; a Mac client types Latin-1 letters
// through Option.
constexpr Layout kLayouts[] = {{"us", 0, 0},
                               {"ko", 0, CNation::kLocaleKorean},
                               {"fr", 0, CNation::kLocaleFrench},
                               {"de", 0, CNation::kLocaleGerman},
                               {"mac", CNation::kTargetMac, CNation::kLocaleFrench}};

constexpr std::uint16_t kConnected = 3;

struct Untyped {
    std::size_t position;  // from 1
    char32_t ch;
};

std::string codeText(char32_t ch) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(ch));
    return text;
}

// UTF-16 of valid UTF-8; nothing for text that is not.
std::optional<std::u16string> utf16Of(const std::string& bytes, std::size_t& badCharacter) {
    const std::wstring wide = tw::WideFromUtf8(bytes);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        // Bytes that are no UTF-8 come back as lone surrogates, which UTF-8 cannot carry.
        if (wide[i] >= 0xD800 && wide[i] <= 0xDFFF) {
            badCharacter = i + 1;
            return std::nullopt;
        }
    }
    return tw::Utf16FromUtf8(bytes);
}

class TypeCommand {
public:
    TypeCommand(const FlashCommandContext& c, std::istream& in)
        : m_c(c), m_in(in), m_notice(c.err), m_memory(c.devices), m_config(m_memory, m_notice, CLangLibrary::getInstance()) {}

    int run(std::span<const std::string> args) {
        const Layout* layout = nullptr;
        std::optional<std::uint16_t> speed;
        std::optional<std::string> text;
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--layout" || args[i] == "--speed") {
                if (i + 1 == args.size()) return m_c.usage(args[i] + " wants a value");
                const std::string& value = args[++i];
                if (args[i - 1] == "--speed") {
                    const auto n = m_c.parseNumber(value, 0xFFFF);
                    if (!n) return m_c.usage("--speed is 0 to 65535");
                    speed = static_cast<std::uint16_t>(*n);
                    continue;
                }
                for (const Layout& l : kLayouts)
                    if (value == l.name) layout = &l;
                if (!layout) return m_c.usage("--layout is us, fr, de, mac or ko");
            } else if (!text) {
                text = args[i];
            } else {
                return m_c.usage("type takes one TEXT (quote it), or reads standard input");
            }
        }
        if (!text) text = std::string(std::istreambuf_iterator<char>(m_in), std::istreambuf_iterator<char>());
        std::size_t bad = 0;
        const auto units = utf16Of(*text, bad);
        if (!units) return m_c.usage("the text is not UTF-8 (character " + std::to_string(bad) + ")");

        if (const int opened = m_c.open()) return opened;
        BTState state;
        if (const std::int32_t r = m_c.device.Device_GetState(m_c.index, state))
            return m_c.failed(r, "cannot read the state");
        if ((state.wBcmStat & 3) != kConnected) {
            m_c.err << "twctl: type: no client is connected\n";
            return kExitFailed;
        }
        tw::text::TextSettings settings;
        if (const std::int32_t r = readSettings(settings)) return r;
        if (layout) {
            settings.targetOS = layout->targetOS;
            settings.locale = layout->locale;
        }
        if (speed) settings.speed = *speed;
        return type(*units, settings);
    }

private:
    // The dongle's transfer settings, from its configuration and (the first dongle's format of) key map.
    int readSettings(tw::text::TextSettings& settings) {
        if (const std::int32_t r = m_config.InitConfig(m_c.index))
            return m_c.failed(r, "cannot load the configuration");
        if (m_c.index != 0) {
            if (const std::int32_t r = m_config.InitConfig(0))
                return m_c.failed(r, "cannot load the first dongle's configuration");
        }
        auto map = CKeyMapU::create(m_config.GetConfigValueSZ(0, SYSTEM_KeyMapVer), m_memory, m_config, m_notice,
                                    CLangLibrary::getInstance());
        if (map && map->Load(m_c.index) != 0) map.reset();
        settings = tw::text::ReadTextSettings(m_config, map.get(), m_c.index);
        return kExitOk;
    }

    int type(std::u16string_view units, const tw::text::TextSettings& settings) {
        tw::text::HidTransKeyPort keys(m_c.device);
        CHostTransMgr transfer(keys, [&](std::uint16_t) { return settings; }, tw::sys::processClock());
        // A key the dongle refuses ends the typing: what follows would be lost too.
        transfer.SetStopProbe([&] { return keys.firstFailure() != 0; });
        std::vector<Untyped> untyped;
        const std::int32_t r = transfer.TransToDevice(m_c.index, units, [&](std::size_t position, char32_t ch) {
            untyped.push_back({position + 1, ch});
        });
        if (r == CHostTransMgr::kErrNoLayout) {
            m_c.err << "twctl: type: the dongle's PASTE Locale " << settings.locale
                    << " names no layout; choose one with --layout\n";
            return kExitFailed;
        }
        if (keys.firstFailure() != 0) return m_c.failed(keys.firstFailure(), "the dongle refused a key");
        for (const Untyped& u : untyped) {
            m_c.err << "twctl: type: character " << u.position << " (" << codeText(u.ch) << " "
                    << tw::Utf8FromWide(std::wstring(1, static_cast<wchar_t>(u.ch)))
                    << ") has no keys on this layout\n";
        }
        if (m_c.json) {
            m_c.out << "{\"ok\":" << (untyped.empty() ? "true" : "false") << ",\"untyped\":[";
            for (std::size_t i = 0; i < untyped.size(); ++i) {
                m_c.out << (i ? "," : "") << "{\"position\":" << untyped[i].position << ",\"code\":\""
                        << codeText(untyped[i].ch) << "\"}";
            }
            m_c.out << "]}\n";
        } else {
            m_c.out << (untyped.empty() ? "typed\n" : "typed, but not every character\n");
        }
        return untyped.empty() ? kExitOk : kExitFailed;
    }

    const FlashCommandContext& m_c;
    std::istream& m_in;
    StreamNotice m_notice;
    CTkAccMem m_memory;
    CConfigMgr m_config;
};

}  // namespace

std::optional<int> runTypeCommand(const FlashCommandContext& context, std::istream& in, const std::string& command,
                                  std::span<const std::string> args) {
    if (command != "type") return std::nullopt;
    TypeCommand type(context, in);
    return type.run(args);
}

}  // namespace tw::twctl
