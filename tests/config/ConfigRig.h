#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/settings/ConfigChecksum.h"
#include "lib/settings/ConfigMgr.h"
#include "lib/base/LangLibrary.h"
#include "tests/flash/FlashRig.h"
#include "tests/log/NoticeRecorder.h"
#include "tests/settings/FileText.h"
#include "tests/settings/XdgFolders.h"

// One virtual dongle with a configuration store on it, its folders in a fresh temporary home, and the
// store's messages recorded. `restart()` gives a new store on the same dongle and files, as a new start
// of the program would.
struct ConfigRig {
    XdgFolders xdg;
    FlashRig f;
    NoticeRecorder notices;
    CLangLibrary language;
    std::unique_ptr<CConfigMgr> store = std::make_unique<CConfigMgr>(f.memory, notices, language);

    explicit ConfigRig(tw::sim::DongleOptions options = {}) : f(options) { f.manager.attachConfig(*store); }

    CConfigMgr& config() { return *store; }
    void restart() {
        store = std::make_unique<CConfigMgr>(f.memory, notices, language);
        f.manager.attachConfig(*store);
    }

    std::filesystem::path file(std::uint16_t device = 0) const { return store->GetConfigFileName(device); }
    std::string fileText(std::uint16_t device = 0) const { return ReadFile(file(device)); }

    // User block 0 of the dongle: the configuration header and, from byte 512, its text.
    std::vector<std::uint8_t> block() const { return f.dongle.flash().bytes(f.userStart(), 4096); }
    tw::flash::USER0_HDR blockHeader() const {
        const auto bytes = block();
        return tw::flash::USER0_HDR::fromBytes(std::span<const std::uint8_t, 128>(bytes.data(), 128));
    }
    std::string blockText() const {
        const auto bytes = block();
        const std::uint32_t size = std::min<std::uint32_t>(blockHeader().dataSize, 3584);
        return std::string(bytes.begin() + 512, bytes.begin() + 512 + size);
    }
    // Puts a configuration block on the dongle as it stands, bypassing the store.
    void writeBlock(const std::string& text, std::uint32_t checksumValue, std::uint32_t dataSize) {
        tw::flash::USER0_HDR h;
        std::memcpy(h.signature.data(), "BTC CONFIX", 10);
        h.checkFlag = 1;
        h.formatVersion = 1;
        h.dataOffset = 512;
        h.dataSize = dataSize;
        h.dataChecksum = checksumValue;
        std::vector<std::uint8_t> bytes(4096, 0);
        h.toBytes(std::span<std::uint8_t, 128>(bytes.data(), 128));
        std::memcpy(bytes.data() + 512, text.data(), std::min<std::size_t>(text.size(), 3584));
        f.dongle.flash().write(f.userStart(), bytes);
    }
    void writeBlock(const std::string& text) {
        writeBlock(text,
                   checksum::of(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())),
                   static_cast<std::uint32_t>(text.size()));
    }
};
