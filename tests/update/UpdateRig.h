#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "agent/core/updates/CAutoUpdater.h"
#include "agent/core/updates/ReleaseSignature.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/sys/FakeClock.h"
#include "platform/sys/VersionStamp.h"
#include "tests/settings/TempFolder.h"
#include "tests/update/ReleaseServer.h"
#include "tools/tw-release-sign/ReleaseSigner.h"

// The updater stand-in: records that it was started, and in which folder.
inline constexpr char kUpdaterStandIn[] = "#!/bin/sh\npwd > started\n";

// An update server's folders on a local HTTPS server (certificate signed by the test authority), a
// release key of the test's own, the agent's program file at version 2.1.0.0 and its cache folder.
class UpdateRig : public testing::Test {
  public:
    using Files = std::map<std::string, std::string>;

    UpdateRig() {
        std::filesystem::create_directories(base);
        EXPECT_EQ(tw::release::GenerateKeyPair(keyFile, keyHex), "");
        key = *tw::update::ParseReleasePublicKey(keyHex);
        ProgramVersion("2.1.0.0");
    }

    // The program file carries its version as the build stamps it.
    void ProgramVersion(const std::string& version) {
        std::ofstream(programFile, std::ios::binary)
            << "\x7f"
               "ELF..."
            << tw::sys::kVersionStampMarker << version << '\0' << "...";
    }

    void Write(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    void VersionText(const std::string& text) { Write(base / "update.txt", text); }

    // A release folder on the server with the files, a list naming them and the manifest signed with the
    // test key as `version`.
    std::filesystem::path Release(const std::string& version,
                                  const Files& files = {{"Tarnwick_Update", kUpdaterStandIn},
                                                        {"fw/DSP.bin", "dsp"}},
                                  const std::string& list = "  Tarnwick_Update ,\tfw/DSP.bin \r\n") {
        const std::filesystem::path folder = base / version;
        for (const auto& [name, text] : files) Write(folder / name, text);
        Write(folder / "list_linux.txt", list);
        std::string publicHex;
        EXPECT_EQ(tw::release::SignRelease(folder, version, keyFile, publicHex), "");
        return folder;
    }

    // A release whose updater (2000 bytes) the server announces whole but sends only half of.
    void StallingRelease(const std::string& version) {
        const std::filesystem::path folder =
            Release(version, {{"Tarnwick_Update", std::string(2000, '#')}}, "Tarnwick_Update");
        Write(folder / "Tarnwick_Update.stall", "");
    }

    std::unique_ptr<tw::net::CurlHttpClient> Client(const std::string& authority = "ca") {
        return std::make_unique<tw::net::CurlHttpClient>(
            clock, tw::net::CurlHttpClient::Options{
                       tw::update::kUpdateAgentName,
                       authority.empty() ? "" : TestCertificates() / (authority + ".pem"),
                       std::chrono::seconds(30)});
    }

    std::string BaseUrl(const ReleaseServer& at) const { return at.url("Upgrade/Tarnwick/"); }

    // The updater stand-in writes "started" where it runs; it runs on its own, so wait for it a while.
    static std::string StartedIn(const std::filesystem::path& folder) {
        for (int i = 0; i < 500 && !std::filesystem::exists(folder / "started"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(folder / "started");
        std::string line;
        std::getline(in, line);
        return line;
    }

    TempFolder temp;
    std::filesystem::path root = temp.path() / "www";
    std::filesystem::path base = root / "Upgrade" / "Tarnwick";
    std::filesystem::path keyFile = temp.path() / "release.key";
    std::filesystem::path programFile = temp.path() / "VandroAir";
    std::filesystem::path cache = temp.path() / "cache" / "VandroAir";
    // The public half of the test's release key, and its hexadecimal form (the agent's setting).
    tw::update::ReleasePublicKey key{};
    std::string keyHex;
    tw::sys::FakeClock clock;
    ReleaseServer server{root, "server"};
};
