#include "tools/twctl/FlashCommands.h"

#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "lib/module/BCMMgr.h"
#include "lib/base/BdAddrText.h"
#include "lib/settings/ConfigMgr.h"
#include "lib/base/LangLibrary.h"
#include "lib/flash/TkAccessMemory.h"
#include "lib/flash/UserData.h"
#include "tools/twctl/StreamNotice.h"
#include "tools/twctl/Twctl.h"

namespace tw::twctl {

const char* const kFlashUsage =
    "  name [NEW]            the dongle's Bluetooth name, or rename it\n"
    "  mac                   the dongle's own Bluetooth address\n"
    "  function [N]          the device function whose module image the module holds, or load that of N\n"
    "  userdata read KIND    hexdump of user area KIND (0 to 4)\n"
    "  flash dump ADDR LEN   hexdump of LEN bytes of serial flash from byte ADDR\n"
    "  sf id                 the serial flash's ID, through raw access (first dongle)\n"
    "  sf status             the serial flash's status byte, the same way (1.x dongles)\n"
    "  sf read SECTOR        hexdump of a sector through raw access\n"
    "  sf erase SECTOR       erase the 4 KiB block holding SECTOR through raw access\n"
    "  sf write SECTOR FILE  program SECTOR with FILE's first 512 bytes (erased block; pad 0xFF)\n";

namespace {

constexpr std::int32_t kErrFailed = static_cast<std::int32_t>(0x80000000);

class FlashCommands {
public:
    explicit FlashCommands(const FlashCommandContext& c)
        : m_c(c),
          m_notice(c.err),
          m_memory(c.devices),
          m_userData(m_memory),
          m_config(m_memory, m_notice, CLangLibrary::getInstance()),
          m_manager(c.device, m_memory) {}

    std::optional<int> run(const std::string& command, std::span<const std::string> args) {
        if (command == "name" && args.size() <= 1) return name(args);
        if (command == "mac" && args.empty()) return mac();
        if (command == "function" && args.empty()) return currentFunction();
        if (command == "function" && args.size() == 1) return function(args[0]);
        if (command == "userdata" && args.size() == 2 && args[0] == "read") return userdata(args[1]);
        if (command == "flash" && args.size() == 3 && args[0] == "dump") return dump(args[1], args[2]);
        if (command == "sf" && !args.empty()) return sf(args);
        return std::nullopt;
    }

private:
    // Opens the dongles and reads the flash structures once per run, which every command here but the
    // dump needs: 0, or the exit code of the failure.
    int openWithLayout() {
        if (const int opened = m_c.open()) return opened;
        m_c.devices.ClearError();
        if (m_memory.RefreshMemInfo(m_c.index)) return kExitOk;
        if (m_c.devices.GetError() != 0)
            return m_c.failed(deviceFailure(), "cannot read the dongle's flash layout");
        return m_c.failed(kErrFailed, "the dongle's flash layout was not found");
    }

    // Reports a result of the module manager: kErrFailed as the device's failure when a device failed
    // since the device set's error was cleared, any other code as the module's failure to start again.
    int failedIdentity(std::int32_t r, const std::string& what) {
        if (r == kErrFailed)
            return m_c.failed(m_c.devices.GetError() != 0 ? deviceFailure() : r, "cannot " + what);
        return m_c.failed(r, "the module did not start again after it was held to " + what);
    }

    int name(std::span<const std::string> args) {
        if (!args.empty() && (args[0].empty() || args[0].size() > CTkAccMem::kMaxNameLength))
            return m_c.usage("a name is 1 to 16 bytes");
        if (const int opened = openWithLayout()) return opened;
        if (!args.empty()) {
            const std::string& text = args[0];
            m_c.devices.ClearError();
            const std::int32_t r = m_manager.ChangeDeviceName(m_c.index, reinterpret_cast<const std::uint8_t*>(text.data()),
                                                              static_cast<std::uint32_t>(text.size()));
            if (r != 0) return failedIdentity(r, "write the name");
        }
        std::uint8_t bytes[CTkAccMem::kMaxNameLength + 1] = {};
        m_c.devices.ClearError();
        const std::int32_t r = m_manager.ReadEepromWhileRunning(
            m_c.index, [&] { return m_memory.GetDeviceName(m_c.index, bytes, CTkAccMem::kMaxNameLength); });
        if (r != 0) return failedIdentity(r, "read the name");
        const std::string text(reinterpret_cast<const char*>(bytes));
        if (m_c.json) {
            m_c.out << "{\"name\":" << m_c.jsonString(text) << "}\n";
        } else {
            m_c.out << text << "\n";
        }
        return kExitOk;
    }

    int mac() {
        if (const int opened = openWithLayout()) return opened;
        BDAddr addr{};
        m_c.devices.ClearError();
        const std::int32_t r =
            m_manager.ReadEepromWhileRunning(m_c.index, [&] { return m_memory.GetMacAddr(m_c.index, addr); });
        if (r != 0) return failedIdentity(r, "read the address");
        if (m_c.json) {
            m_c.out << "{\"address\":\"" << formatBdAddr(addr) << "\"}\n";
        } else {
            m_c.out << formatBdAddr(addr) << "\n";
        }
        return kExitOk;
    }

    int function(const std::string& text) {
        const auto function = m_c.parseNumber(text, 4);
        if (!function || *function == 0) return m_c.usage("a device function is 1 to 4");
        if (const int opened = openWithLayout()) return opened;
        // The dongle's configuration records the function its module carries, as the agent keeps it.
        if (const std::int32_t r = m_config.InitConfig(m_c.index)) return m_c.failed(r, "cannot read the configuration");
        m_manager.attachConfig(m_config);
        int shown = -1;
        const auto progress = [&](int percent) {
            if (m_c.json || percent == shown) return;
            shown = percent;
            m_c.out << "\rchanging the device function: " << percent << "%" << std::flush;
        };
        const std::int32_t r = m_manager.ChangeROMProc(m_c.index, static_cast<DEVFUNC>(*function), progress);
        if (shown >= 0) m_c.out << "\n";
        if (r != 0) return m_c.failed(r, "cannot change the device function");
        m_c.out << (m_c.json ? "{\"ok\":true}\n" : "device function changed\n");
        return kExitOk;
    }

    // The image whose contents the EEPROM holds, but for the name and address every dongle has its own.
    int currentFunction() {
        if (const int opened = openWithLayout()) return opened;
        const tw::flash::ROMHEAD& head = *m_memory.romHead(m_c.index);
        std::uint32_t address = 0;
        std::uint32_t count = 0;
        std::vector<std::uint8_t> eeprom;
        if (m_memory.imageContents(m_c.index, 1, address, count)) {
            eeprom.resize((count + tw::dev::kPageSize - 1) / tw::dev::kPageSize * tw::dev::kPageSize);
            m_c.devices.ClearError();
            const std::int32_t r = m_manager.ReadEepromWhileRunning(m_c.index, [&] {
                for (std::size_t at = 0; at < eeprom.size(); at += tw::dev::kPageSize) {
                    if (!m_c.devices.EEPReadPage(m_c.index, static_cast<std::uint16_t>(at),
                                                 CTWDevVIf::Page(eeprom.data() + at, tw::dev::kPageSize)))
                        return false;
                }
                return true;
            });
            if (r != 0) return failedIdentity(r, "read the module's EEPROM");
        }
        const auto identity = [&](std::size_t i) {
            return (i >= (head.nameAt & 0xFFFF) && i < (head.nameAt & 0xFFFF) + head.nameLength) ||
                   (i >= (head.bdAddrAt & 0xFFFF) && i < (head.bdAddrAt & 0xFFFF) + head.bdAddrLength);
        };
        int found = 0;
        for (std::uint32_t function = 1; found == 0 && m_memory.imageContents(m_c.index, function, address, count);
             ++function) {
            std::vector<std::uint8_t> image(count);
            if (const std::int32_t r = m_manager.ReadData(m_c.index, address, count, image.data())) {
                return m_c.failed(r, "cannot read the module images");
            }
            bool same = true;
            for (std::size_t i = 0; i < count && same; ++i) same = identity(i) || image[i] == eeprom[i];
            if (same) found = static_cast<int>(function);
        }
        if (m_c.json) {
            m_c.out << "{\"function\":" << found << "}\n";
        } else if (found == 0) {
            m_c.out << "the module holds none of the flash's images\n";
        } else {
            m_c.out << found << "\n";
        }
        return kExitOk;
    }

    int userdata(const std::string& text) {
        const auto kind = m_c.parseNumber(text, 4);
        if (!kind) return m_c.usage("a user area is 0 to 4");
        if (const int opened = openWithLayout()) return opened;
        const CUserData::Area& area = CUserData::kAreas[*kind];
        std::vector<std::uint8_t> bytes(area.readSize);
        if (const std::int32_t r = m_userData.LoadUserData(m_c.index, static_cast<USERDATA>(*kind), bytes.data(), 0)) {
            return m_c.failed(r, "cannot read the user area");
        }
        const std::uint32_t userStart = m_memory.tableOfContents(m_c.index)->userEnd - 16384;
        m_c.hexdump(userStart + area.readOffset, bytes);
        return kExitOk;
    }

    int dump(const std::string& addressText, const std::string& lengthText) {
        const auto address = m_c.parseNumber(addressText, kFlashSize - 1);
        const auto length = m_c.parseNumber(lengthText, kFlashSize);
        if (!address || !length || *length > kFlashSize - *address) {
            return m_c.usage("ADDR and LEN lie within the 4 MiB flash");
        }
        if (const int opened = m_c.open()) return opened;
        std::vector<std::uint8_t> bytes(*length);
        if (const std::int32_t r = m_manager.ReadData(m_c.index, *address, *length, bytes.data())) {
            return m_c.failed(r, "cannot read the flash");
        }
        m_c.hexdump(*address, bytes);
        return kExitOk;
    }

    int sf(std::span<const std::string> args) {
        const std::string& what = args[0];
        std::optional<std::uint32_t> sector;
        if (args.size() >= 2) sector = m_c.parseNumber(args[1], kFlashSize / tw::dev::kSectorSize - 1);
        const bool plain = args.size() == 1 && (what == "id" || what == "status");
        const bool onSector = args.size() == 2 && (what == "read" || what == "erase");
        const bool write = args.size() == 3 && what == "write";
        if (!plain && !onSector && !write) return m_c.usage("unknown sf command or wrong arguments");
        if (args.size() >= 2 && !sector) return m_c.usage("not a sector of the 4 MiB flash: " + args[1]);

        std::uint8_t data[tw::dev::kSectorSize];
        if (write) {
            std::ifstream file(args[2], std::ios::binary);
            if (!file) return m_c.usage("cannot read " + args[2]);
            std::fill(std::begin(data), std::end(data), 0xFF);
            file.read(reinterpret_cast<char*>(data), sizeof data);
        }
        if (const int opened = m_c.open()) return opened;
        if (!m_c.devices.SFOpen()) {
            // A 1.4 dongle's disk is taken only when nothing has it mounted or open for itself.
            return m_c.failed(
                deviceFailure(),
                "cannot open raw flash access (a 1.x dongle's disk must be neither mounted nor in "
                "another program's use)");
        }
        const bool ok = what == "id"       ? m_c.devices.SFGetID(data, 3)
                        : what == "status" ? m_c.devices.SFGetStatus(data[0])
                        : what == "read"   ? m_c.devices.SFReadSect(*sector, data)
                        : what == "erase"  ? m_c.devices.SFEraseSect(*sector)
                                           : m_c.devices.SFProgSect(*sector, data);
        const std::int32_t code = deviceFailure();
        m_c.devices.SFClose();
        if (!ok) return m_c.failed(code, "raw flash access failed");
        if (what == "id") m_c.hexdump(0, std::span<const std::uint8_t>(data, 3));
        if (what == "status") m_c.hexdump(0, std::span<const std::uint8_t>(data, 1));
        if (what == "read") m_c.hexdump(*sector * static_cast<std::uint32_t>(tw::dev::kSectorSize), data);
        if (what == "erase" || what == "write") m_c.out << (m_c.json ? "{\"ok\":true}\n" : "done\n");
        return kExitOk;
    }

    std::int32_t deviceFailure() const { return static_cast<std::int32_t>(0x80000000u | m_c.devices.GetError()); }

    const FlashCommandContext& m_c;
    StreamNotice m_notice;
    CTkAccMem m_memory;
    CUserData m_userData;
    CConfigMgr m_config;
    CBCMMgr m_manager;
};

}  // namespace

std::optional<int> runFlashCommand(const FlashCommandContext& context, const std::string& command,
                                   std::span<const std::string> args) {
    return FlashCommands(context).run(command, args);
}

}  // namespace tw::twctl
