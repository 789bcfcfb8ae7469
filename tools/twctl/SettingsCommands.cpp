#include "tools/twctl/SettingsCommands.h"

#include <cstring>
#include <functional>
#include <ostream>

#include "lib/base/LangLibrary.h"
#include "lib/base/Utf8Text.h"
#include "lib/flash/TkAccessMemory.h"
#include "lib/keys/IKeyMap.h"
#include "lib/keys/SpecialKeyGroups.h"
#include "lib/module/BCMMgr.h"
#include "lib/settings/ConfigChecksum.h"
#include "lib/settings/ConfigMgr.h"
#include "lib/settings/IniFile.h"
#include "tools/twctl/StreamNotice.h"
#include "tools/twctl/Twctl.h"

namespace tw::twctl {

const char* const kSettingsUsage =
    "  config dump           the dongle's configuration text (made equal to the dongle's copy first)\n"
    "  config get SEC KEY    one value, read by its rule\n"
    "  config set SEC KEY V  change one value and save it to the file and the dongle\n"
    "  config set --extra SEC KEY V   the same for a key of your own, beside the configuration's keys\n"
    "  config init           bring file and dongle into step (defaults on a dongle without configuration)\n"
    "  config sync           order the configured clients after the dongle's pairing list (2.x dongles)\n"
    "  keymap list           the key mappings, per group\n"
    "  keymap backup         copy the dongle's key maps to the backup files\n"
    "  keymap restore        copy the backup files back to the dongle\n"
    "  keymap clear          empty the dongle's key map\n"
    "  special-groups [list] the four special-key groups: name and the special key of F1 to F12\n"
    "  special-groups set G PRESET|FILE.pfx   give group G (1 to 4) preset 0 to 5 or a preset file's keys\n"
    "  special-groups name G NAME             rename group G\n";

namespace {

// The sections of the configuration, or the keys of one of them, for a message.
std::string knownNames(const std::wstring& section) {
    std::wstring names;
    const auto add = [&](const wchar_t* name) {
        if ((L", " + names + L", ").find(L", " + std::wstring(name) + L", ") != std::wstring::npos) return;
        names += (names.empty() ? L"" : L", ") + std::wstring(name);
    };
    if (section.empty()) {
        for (std::uint32_t key = 0; key < CONFIG_KEY_COUNT; ++key) add(configKeyInfo(static_cast<ConfigList>(key))->section);
    } else {
        for (const ConfigList key : configKeysOf(section)) add(configKeyInfo(key)->key);
    }
    return tw::Utf8FromWide(names);
}

// Why the configuration does not know SECTION KEY, naming what it knows; empty when it knows the key.
std::string unknownKey(const std::string& section, const std::string& key) {
    const std::wstring wideSection = tw::WideFromUtf8(section);
    if (configKeysOf(wideSection).empty())
        return "the configuration has no section " + section + "; its sections: " + knownNames(L"");
    if (findConfigKey(wideSection, tw::WideFromUtf8(key))) return {};
    return "section " + section + " has no key " + key + "; its keys: " + knownNames(wideSection);
}

class SettingsCommands {
  public:
    explicit SettingsCommands(const FlashCommandContext& c)
        : m_c(c),
          m_notice(c.err),
          m_memory(c.devices),
          m_config(m_memory, m_notice, CLangLibrary::getInstance()),
          m_manager(c.device, m_memory) {
        m_manager.attachConfig(m_config);
    }

    std::optional<int> run(const std::string& command, std::span<const std::string> args) {
        if (command == "config" && args.size() == 1 && args[0] == "dump") return dump();
        if (command == "config" && args.size() == 3 && args[0] == "get") return get(args[1], args[2]);
        if (command == "config" && args.size() == 4 && args[0] == "set")
            return set(args[1], args[2], args[3], false);
        if (command == "config" && args.size() == 5 && args[0] == "set" && args[1] == "--extra")
            return set(args[2], args[3], args[4], true);
        if (command == "config" && args.size() == 1 && args[0] == "init") return init();
        if (command == "config" && args.size() == 1 && args[0] == "sync") return sync();
        if (command == "keymap" && args.size() == 1) return keymap(args[0]);
        if (command == "special-groups") return specialGroups(args);
        return std::nullopt;
    }

  private:
    // Every command opens the dongles and starts from the dongle's configuration, as the agent does: 0, or
    // the exit code of the failure.
    int load() {
        if (const int opened = m_c.open()) return opened;
        if (const std::int32_t r = m_config.InitConfig(m_c.index))
            return m_c.failed(r, "cannot load the configuration");
        return kExitOk;
    }
    // The configuration names its dongle, so that a block lost on the way is written again from the file.
    int recordDongle() {
        if (const std::int32_t r = m_manager.RecordDeviceMac(m_c.index))
            return m_c.failed(r, "cannot read the dongle's address");
        return kExitOk;
    }
    bool inText(const std::string& section, const std::string& key) const {
        CIniFileW ini;
        ini.LoadText(m_config.GetConfigText(m_c.index));
        const auto* found = ini.GetSection(tw::WideFromUtf8(section));
        return found && found->GetKey(tw::WideFromUtf8(key));
    }
    // Saves the configuration when the text differs from what the dongle holds.
    int saveWhenChanged() {
        const std::string text = m_config.GetConfigText(m_c.index);
        if (checksum::of(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) ==
            m_config.header(m_c.index).dataChecksum)
            return kExitOk;
        if (const std::int32_t r = m_config.UpdateConfig(m_c.index, true)) return m_c.failed(r, "cannot save");
        return kExitOk;
    }
    // The key-map format is the first dongle's, whichever dongle is asked about.
    std::int32_t loadFirst() { return m_c.index == 0 ? 0 : m_config.InitConfig(0); }

    int done(const char* text) {
        m_c.out << (m_c.json ? "{\"ok\":true}\n" : std::string(text) + "\n");
        return kExitOk;
    }

    int dump() {
        if (const int loaded = load()) return loaded;
        const std::string text = m_config.GetConfigText(m_c.index);
        if (!m_c.json) {
            m_c.out << text;
            return kExitOk;
        }
        CIniFileW ini;
        ini.LoadText(text);
        m_c.out << "{";
        const char* sectionSeparator = "";
        for (const auto& [sectionName, section] : ini.GetSections()) {
            m_c.out << sectionSeparator << m_c.jsonString(tw::Utf8FromWide(sectionName)) << ":{";
            const char* keySeparator = "";
            for (const auto& [keyName, key] : section.GetKeys()) {
                m_c.out << keySeparator << m_c.jsonString(tw::Utf8FromWide(keyName)) << ":"
                        << m_c.jsonString(tw::Utf8FromWide(key.GetValue()));
                keySeparator = ",";
            }
            m_c.out << "}";
            sectionSeparator = ",";
        }
        m_c.out << "}\n";
        return kExitOk;
    }

    int get(const std::string& section, const std::string& key) {
        if (const int loaded = load()) return loaded;
        if (findConfigKey(tw::WideFromUtf8(section), tw::WideFromUtf8(key)) == SYSTEM_KeyMapVer) {
            if (const std::int32_t r = loadFirst())
                return m_c.failed(r, "cannot load the first dongle's configuration");
        }
        // A key of the user's own reads as it stands; one that is neither ours nor there is a mistake.
        const std::string unknown = unknownKey(section, key);
        if (!unknown.empty() && !inText(section, key)) {
            m_c.err << "twctl: config: " << unknown << "\n";
            if (m_c.json) m_c.out << "{\"error\":" << m_c.jsonString(unknown) << "}\n";
            return kExitFailed;
        }
        const std::string value = tw::Utf8FromWide(
            m_config.GetValueText(m_c.index, tw::WideFromUtf8(section), tw::WideFromUtf8(key)));
        if (m_c.json) {
            m_c.out << "{\"section\":" << m_c.jsonString(section) << ",\"key\":" << m_c.jsonString(key)
                    << ",\"value\":" << m_c.jsonString(value) << "}\n";
        } else {
            m_c.out << value << "\n";
        }
        return kExitOk;
    }

    int set(const std::string& section, const std::string& key, const std::string& value, bool extra) {
        if (const std::string unknown = unknownKey(section, key); !extra && !unknown.empty())
            return m_c.usage(unknown + " (config set --extra keeps a key of your own)");
        // What the text form cannot carry would read back as a different key or an extra line.
        // A key line that begins with '#' reads as a comment, one that begins with '[' may read as a header.
        const bool oneLine = (section + key + value).find_first_of("\r\n") == std::string::npos;
        const std::size_t keyStart = key.find_first_not_of(" \t");
        if (section.empty() || keyStart == std::string::npos || key[keyStart] == '#' ||
            key[keyStart] == '[' || key.find('=') != std::string::npos || !oneLine)
            return m_c.usage(
                "names are not empty, a key has no '=' and does not begin with '#' or '[', and nothing has a "
                "line break");
        if (const int loaded = load()) return loaded;
        if (const int recorded = recordDongle()) return recorded;
        m_config.SetValueText(m_c.index, tw::WideFromUtf8(section), tw::WideFromUtf8(key),
                              tw::WideFromUtf8(value));
        if (const std::int32_t r = m_config.UpdateConfig(m_c.index, true))
            return m_c.failed(r, "cannot save");
        return done("saved");
    }

    int init() {
        if (const int loaded = load()) return loaded;
        if (const int recorded = recordDongle()) return recorded;
        if (const int saved = saveWhenChanged()) return saved;
        if (m_c.json) {
            m_c.out << "{\"ok\":true,\"file\":"
                    << m_c.jsonString(m_config.GetConfigFileName(m_c.index).string()) << "}\n";
        } else {
            m_c.out << "configuration in step: " << m_config.GetConfigFileName(m_c.index).string() << "\n";
        }
        return kExitOk;
    }

    int sync() {
        if (const int loaded = load()) return loaded;
        if (const std::int32_t r = m_manager.SyncPairedDevice(m_c.index))
            return m_c.failed(r, "cannot sync the clients");
        if (const int recorded = recordDongle()) return recorded;
        // The sync saves only when the number of clients changed; a new order must last as well.
        if (const int saved = saveWhenChanged()) return saved;
        if (m_c.json) m_c.out << "[";
        for (int slot = 0; slot < kClientSlots; ++slot) {
            const auto value = [&](ConfigList first) {
                return tw::Utf8FromWide(m_config.GetConfigValueSZ(m_c.index, configKey(first, slot)));
            };
            if (m_c.json) {
                m_c.out << (slot ? "," : "") << "{\"slot\":" << slot + 1
                        << ",\"hotkey\":" << m_c.jsonString(value(HOTKEY_Client1))
                        << ",\"name\":" << m_c.jsonString(value(HOTKEY_Alias1))
                        << ",\"address\":" << m_c.jsonString(value(HOTKEY_BDAddr1)) << "}";
            } else if (!value(HOTKEY_Client1).empty()) {
                m_c.out << "slot " << slot + 1 << "  " << value(HOTKEY_BDAddr1) << "  "
                        << value(HOTKEY_Client1) << "  " << value(HOTKEY_Alias1) << "\n";
            }
        }
        if (m_c.json) m_c.out << "]\n";
        if (!m_c.json && m_config.GetConfigValueSZ(m_c.index, HOTKEY_Client1).empty())
            m_c.out << "no paired client\n";
        return kExitOk;
    }

    int keymap(const std::string& action) {
        if (action != "list" && action != "backup" && action != "restore" && action != "clear")
            return m_c.usage("keymap takes list, backup, restore or clear");
        if (const int loaded = load()) return loaded;
        if (const std::int32_t r = loadFirst())
            return m_c.failed(r, "cannot load the first dongle's configuration");
        auto map = CKeyMapU::create(m_config.GetConfigValueSZ(0, SYSTEM_KeyMapVer), m_memory, m_config,
                                    m_notice, CLangLibrary::getInstance());
        if (!map) return m_c.failed(IKeyMap::kErrFailed, "the key-map version is unknown");
        if (action == "backup") return check(map->Backup(m_c.index), "cannot back up", "backed up");
        if (action == "restore") return check(map->Restore(m_c.index), "cannot restore", "restored");
        if (action == "clear") {
            // Format 1.0 has no clear: its Clear leaves the area as it is, which is no success to report.
            if (m_config.GetConfigValueSZ(0, SYSTEM_KeyMapVer).empty())
                return m_c.failed(IKeyMap::kErrFailed, "a format 1.0 key map is not cleared");
            return check(map->Clear(m_c.index), "cannot clear", "cleared");
        }
        return list(*map);
    }

    int check(std::int32_t r, const char* failure, const char* success) {
        return r ? m_c.failed(r, failure) : done(success);
    }

    int list(IKeyMap& map) {
        if (const std::int32_t r = map.Load(m_c.index)) return m_c.failed(r, "cannot read the key map");
        // Format 1.0 has one table; its group selection changes nothing, so it lists as group 1 only.
        const bool grouped = m_config.GetConfigValueSZ(0, SYSTEM_KeyMapVer) == L"2.0";
        const int groups = grouped ? 4 : 1;
        if (m_c.json) m_c.out << "[";
        bool any = false;
        for (int g = 0; g < groups; ++g) {
            map.ActiveKeymapGrp(static_cast<std::uint16_t>(g));
            for (std::uint16_t key = 0; key < 256; ++key) {
                if (!map.IsValidKey(m_c.index, key)) continue;
                const std::uint16_t i = m_c.index;
                if (m_c.json) {
                    m_c.out << (any ? "," : "") << "{\"group\":" << g + 1 << ",\"key\":" << key
                            << ",\"from\":{\"mask\":" << map.GetMapMaskFrom(i, key)
                            << ",\"vkey\":" << map.GetMapVKeyFrom(i, key)
                            << ",\"keyId\":" << map.GetMapKeyFrom(i, key)
                            << "},\"to\":{\"mask\":" << map.GetMapMaskTo(i, key)
                            << ",\"vkey\":" << map.GetMapVKeyTo(i, key)
                            << ",\"keyId\":" << map.GetMapKeyTo(i, key) << "}}";
                } else {
                    m_c.out << "group " << g + 1 << "  key " << key << "  mask " << map.GetMapMaskFrom(i, key)
                            << " vkey " << map.GetMapVKeyFrom(i, key) << " id " << map.GetMapKeyFrom(i, key)
                            << "  ->  mask " << map.GetMapMaskTo(i, key) << " vkey "
                            << map.GetMapVKeyTo(i, key) << " id " << map.GetMapKeyTo(i, key) << "\n";
                }
                any = true;
            }
        }
        if (m_c.json) m_c.out << "]\n";
        if (!m_c.json && !any) m_c.out << "no key mapped\n";
        return kExitOk;
    }

    int specialGroups(std::span<const std::string> args) {
        if (args.empty() || (args.size() == 1 && args[0] == "list")) return listGroups();
        if (args.size() != 3 || (args[0] != "set" && args[0] != "name"))
            return m_c.usage("special-groups takes list, set G PRESET|FILE or name G NAME");
        const auto group = m_c.parseNumber(args[1], kSpecialGroups);
        if (!group || *group == 0) return m_c.usage("a special-key group is 1 to 4");
        const int g = static_cast<int>(*group) - 1;
        if (args[0] == "name") {
            if (args[2].find_first_of("\r\n") != std::string::npos)
                return m_c.usage("a group name has no line break");
            return saveGroups([&](tw::keys::SpecialKeyGroups&, tw::keys::SpecialKeyGroupNames& names) {
                names[g] = tw::WideFromUtf8(args[2]);
            });
        }
        // A number is a built-in preset; anything else names a preset file, read before the dongle is.
        tw::keys::SpecialKeyRow row;
        if (const auto preset = m_c.parseNumber(args[2], 0xFF)) {
            if (*preset >= static_cast<std::uint32_t>(tw::keys::kSpecialKeyPresets))
                return m_c.usage("a preset is 0 to 5, or a preset file");
            row = *tw::keys::parseSpecialKeyPreset(tw::keys::specialKeyPresetText(static_cast<int>(*preset)));
        } else {
            const tw::keys::PresetFile file = tw::keys::readSpecialKeyPresetFile(args[2]);
            if (file.status == tw::keys::PresetFile::Status::Unreadable)
                return fileFailed(args[2] + ": " + std::strerror(file.error));
            if (file.status == tw::keys::PresetFile::Status::NotPreset)
                return fileFailed(args[2] +
                                  ": not a preset file: its first line holds twelve commas between the codes "
                                  "(0 to 255, or nothing) of F1 to F12");
            row = file.keys;
        }
        return saveGroups([&](tw::keys::SpecialKeyGroups& groups, tw::keys::SpecialKeyGroupNames&) {
            groups.setRow(g, row);
        });
    }

    int fileFailed(const std::string& what) {
        m_c.err << "twctl: special-groups: " << what << "\n";
        if (m_c.json) m_c.out << "{\"error\":" << m_c.jsonString(what) << "}\n";
        return kExitFailed;
    }

    // Loads the groups, lets `edit` change them, and saves them to the file and the dongle.
    int saveGroups(
        const std::function<void(tw::keys::SpecialKeyGroups&, tw::keys::SpecialKeyGroupNames&)>& edit) {
        if (const int loaded = load()) return loaded;
        if (const int recorded = recordDongle()) return recorded;
        tw::keys::SpecialKeyGroups groups(m_config, m_c.index);
        groups.Load();
        tw::keys::SpecialKeyGroupNames names = groups.names();
        edit(groups, names);
        if (const std::int32_t r = groups.Save(names)) return m_c.failed(r, "cannot save");
        return done("saved");
    }

    int listGroups() {
        if (const int loaded = load()) return loaded;
        tw::keys::SpecialKeyGroups groups(m_config, m_c.index);
        groups.Load();
        const tw::keys::SpecialKeyGroupNames names = groups.names();
        const std::uint32_t function = groups.deviceFunction();
        if (m_c.json) m_c.out << "[";
        for (int g = 0; g < kSpecialGroups; ++g) {
            const std::string name = tw::Utf8FromWide(names[g]);
            if (m_c.json) {
                m_c.out << (g ? "," : "") << "{\"group\":" << g + 1 << ",\"name\":" << m_c.jsonString(name)
                        << ",\"keys\":[";
            } else {
                m_c.out << g + 1 << "  " << name << "\n  ";
            }
            for (int f = 0; f < tw::keys::kFunctionKeys; ++f) {
                const std::uint8_t code = groups.key(g, f);
                const std::string keyName(tw::keys::specialKeyName(code, function));
                const bool none = code == tw::keys::kNoSpecialKey;
                if (m_c.json) {
                    m_c.out << (f ? "," : "") << "{\"key\":\"F" << f + 1
                            << "\",\"code\":" << (none ? "null" : std::to_string(code))
                            << ",\"name\":" << m_c.jsonString(keyName) << "}";
                } else {
                    m_c.out << " F" << f + 1 << " "
                            << (none              ? "-"
                                : keyName.empty() ? std::to_string(code)
                                                  : keyName + " (" + std::to_string(code) + ")")
                            << (f == tw::keys::kFunctionKeys / 2 - 1 ? "\n  "
                                : f + 1 < tw::keys::kFunctionKeys    ? " "
                                                                     : "\n");
                }
            }
            if (m_c.json) m_c.out << "]}";
        }
        if (m_c.json) m_c.out << "]\n";
        return kExitOk;
    }

    const FlashCommandContext& m_c;
    StreamNotice m_notice;
    CTkAccMem m_memory;
    CConfigMgr m_config;
    CBCMMgr m_manager;
};

}  // namespace

std::optional<int> runSettingsCommand(const FlashCommandContext& context, const std::string& command,
                                      std::span<const std::string> args) {
    if (command != "config" && command != "keymap" && command != "special-groups") return std::nullopt;
    SettingsCommands commands(context);
    return commands.run(command, args);
}

}  // namespace tw::twctl
