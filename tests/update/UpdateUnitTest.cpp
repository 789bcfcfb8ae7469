#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "agent/core/updates/CAutoUpdater.h"
#include "agent/core/updates/CUpdateWorker.h"
#include "agent/core/updates/ReleaseManifest.h"
#include "agent/core/updates/ReleasePath.h"
#include "agent/core/updates/ReleaseVerifier.h"
#include "agent/core/updates/TickerTexts.h"
#include "agent/core/updates/UpdateSettings.h"
#include "agent/core/updates/UpdateVersion.h"
#include "lib/base/LangLibrary.h"
#include "lib/settings/AppSettings.h"
#include "platform/msg/MessageRuntime.h"
#include "platform/sys/FakeClock.h"
#include "tests/settings/TempFolder.h"
#include "tools/tw-release-sign/ReleaseSigner.h"

namespace {

using namespace tw::update;

void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

TEST(UpdateVersionTest, ComparesPaddedVersions) {
    struct Case {
        const char* offered;
        const char* current;
        bool newer;
    };
    const Case cases[] = {
        {"2.1.0.1", "2.1", true},   // 2101 against 2100
        {"2.1.0.0", "2.1", false},  // equal
        {"2.1.0.0", "2.1.0.0", false},
        {"2.0.9.9", "2.1", false},
        {"2.2", "2.1.0.3", true},  // the server's text is padded too: 2200, not 22
        {"3", "2.1.0.3", true},
        {"2.1.0.3", "2.10", false},  // "2.10" cannot become seven characters: number by number
        {"2.10.0", "2.9.0.9", true},
        {"2.1.0.1", "2.1.0.10", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNewerVersion(c.offered, c.current), c.newer) << c.offered << " against " << c.current;
    }
    EXPECT_EQ(PadVersionText("2.1"), "2.1.0.0");
    EXPECT_EQ(PadVersionText("2.1.0"), "2.1.0.0");
    EXPECT_EQ(PadVersionText("2.10"), "2.10.0.0");
}

TEST(UpdateVersionTest, VersionTextsAreNumbersAndDotsOnly) {
    for (const char* good : {"2", "2.1", "2.1.0.3", "10.20"}) EXPECT_TRUE(IsVersionText(good)) << good;
    for (const char* bad : {"", ".", "..", "../../x", "2..1", ".2", "2.", "2.1a", "2 1", "<html>", "2/1"}) {
        EXPECT_FALSE(IsVersionText(bad)) << bad;
    }
}

TEST(ReleasePathTest, KeepsEntriesInsideTheVersionFolder) {
    const std::pair<const char*, const char*> accepted[] = {
        {"Tarnwick_Update", "Tarnwick_Update"},
        {"fw/DSP.bin", "fw/DSP.bin"},
        {"fw\\DSP.bin", "fw/DSP.bin"},
        {"./fw//DSP.bin", "fw/DSP.bin"},
        {"Data/apps/read me.txt", "Data/apps/read me.txt"},
    };
    for (const auto& [entry, relative] : accepted) {
        const auto path = SafeReleasePath(entry);
        ASSERT_TRUE(path) << entry;
        EXPECT_EQ(path->generic_string(), relative);
    }
    for (const char* refused : {"", ".", "/etc/passwd", "\\etc\\passwd", "../x", "fw/../../x", "..\\x",
                                "fw/..", "a..b", "C:/x", "c:x", "fw/", "a\nb", "a\tb"}) {
        EXPECT_FALSE(SafeReleasePath(refused)) << refused;
    }
}

TEST(ReleasePathTest, EncodesPathsForUrls) {
    EXPECT_EQ(UrlPathOf("fw/DSP.bin"), "fw/DSP.bin");
    EXPECT_EQ(UrlPathOf("Data/read me#1?.txt"), "Data/read%20me%231%3F.txt");
    EXPECT_EQ(UrlPathOf("caf\xc3\xa9"), "caf%C3%A9");
}

TEST(ReleaseManifestTest, ParsesSumsAndRefusesOtherShapes) {
    const std::string sum(64, 'a');
    const auto manifest = CReleaseManifest::Parse(sum + "  Tarnwick_Update\n" + sum + " *fw/DSP.bin\r\n\n");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->files().size(), 2u);
    EXPECT_TRUE(manifest->find("fw/DSP.bin"));
    EXPECT_FALSE(manifest->find("fw/other.bin"));

    const std::string refused[] = {
        sum + " Tarnwick_Update",       // one blank only
        std::string(63, 'a') + "  x",   // short sum
        std::string(64, 'g') + "  x",   // not hexadecimal
        sum + "  ../x",                 // leaves the folder
        sum + "  x\n" + sum + "  ./x",  // the same file twice
        "# comment",
    };
    for (const std::string& text : refused) EXPECT_FALSE(CReleaseManifest::Parse(text)) << text;
}

class SignedReleaseTest : public testing::Test {
  protected:
    SignedReleaseTest() {
        std::string publicHex;
        EXPECT_EQ(tw::release::GenerateKeyPair(keyFile, publicHex), "");
        key = *ParseReleasePublicKey(publicHex);
        Write(release / "Tarnwick_Update", "#!/bin/sh\n");
        Write(release / "fw" / "DSP.bin", "dsp");
        Write(release / "list_linux.txt", "Tarnwick_Update,fw/DSP.bin");
    }

    std::string Sign(const std::string& version) {
        std::string publicHex;
        return tw::release::SignRelease(release, version, keyFile, publicHex);
    }

    TempFolder temp;
    std::filesystem::path keyFile = temp.path() / "release.key";
    std::filesystem::path release = temp.path() / "2.1.0.3";
    ReleasePublicKey key{};
};

TEST_F(SignedReleaseTest, SignedReleaseVerifiesAndEveryChangeIsCaught) {
    ASSERT_EQ(Sign("2.1.0.3"), "");
    EXPECT_TRUE(VerifyWholeRelease(release, "2.1.0.3", key).good());
    EXPECT_TRUE(VerifyReleaseFiles(release, "2.1.0.3", key, {"fw\\DSP.bin", "Tarnwick_Update"}).good());

    EXPECT_EQ(VerifyWholeRelease(release, "2.1.0.4", key).verdict, ReleaseVerdict::BadSignature);
    ReleasePublicKey otherKey = key;
    otherKey[0] ^= 1;
    EXPECT_EQ(VerifyWholeRelease(release, "2.1.0.3", otherKey).verdict, ReleaseVerdict::BadSignature);
    EXPECT_EQ(VerifyReleaseFiles(release, "2.1.0.3", key, {"../2.1.0.3/fw/DSP.bin"}).verdict,
              ReleaseVerdict::UnsafePath);
    EXPECT_EQ(VerifyReleaseFiles(release, "2.1.0.3", key, {"fw/other.bin"}).verdict,
              ReleaseVerdict::NotInManifest);

    Write(release / "extra.bin", "not signed");
    const ReleaseCheck extra = VerifyWholeRelease(release, "2.1.0.3", key);
    EXPECT_EQ(extra.verdict, ReleaseVerdict::NotInManifest);
    EXPECT_EQ(extra.file, "extra.bin");
    std::filesystem::remove(release / "extra.bin");

    Write(release / "fw" / "DSP.bin", "dsq");
    const ReleaseCheck tampered = VerifyReleaseFiles(release, "2.1.0.3", key, {"fw/DSP.bin"});
    EXPECT_EQ(tampered.verdict, ReleaseVerdict::SumDiffers);
    EXPECT_EQ(tampered.describe(), "fw/DSP.bin: its SHA-256 sum differs from the signed one");
}

TEST_F(SignedReleaseTest, ManifestChangedOrSignatureMissingFails) {
    ASSERT_EQ(Sign("2.1.0.3"), "");
    std::ifstream in(release / kManifestName);
    std::string manifest{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    manifest[0] = manifest[0] == '0' ? '1' : '0';
    Write(release / kManifestName, manifest);
    EXPECT_EQ(VerifyWholeRelease(release, "2.1.0.3", key).verdict, ReleaseVerdict::BadSignature);
    std::filesystem::remove(release / kSignatureName);
    EXPECT_EQ(VerifyWholeRelease(release, "2.1.0.3", key).verdict, ReleaseVerdict::NoSignature);
    std::filesystem::remove(release / kManifestName);
    EXPECT_EQ(VerifyWholeRelease(release, "2.1.0.3", key).verdict, ReleaseVerdict::NoManifest);
}

TEST_F(SignedReleaseTest, SigningRefusesWhatTheAgentWouldRefuse) {
    std::filesystem::create_symlink("/etc/passwd", release / "passwd");
    EXPECT_NE(Sign("2.1.0.3"), "");
    std::filesystem::remove(release / "passwd");
    Write(release / "a..b", "x");
    EXPECT_NE(Sign("2.1.0.3"), "");
    std::string publicHex;
    EXPECT_NE(tw::release::GenerateKeyPair(keyFile, publicHex), "")
        << "an existing key file is never replaced";
    EXPECT_EQ(std::filesystem::status(keyFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A server nobody may ask.
struct UnaskedServer final : tw::net::IHttpClient {
    tw::net::FetchOutcome fetch(const tw::net::FetchRequest& request) override {
        ADD_FAILURE() << "fetched " << request.url;
        return {};
    }
};

TEST(AutoUpdaterRefusalTest, AVersionThatNamesNoFolderTouchesNothing) {
    TempFolder temp;
    const std::filesystem::path cache = temp.path() / "VandroAir";
    Write(cache / "keep", "the user's");
    UnaskedServer server;
    CAutoUpdater updater(server, ReleasePublicKey{});
    for (const char* version : {"..", ".", "", "2.1/..", "2.1.0.1/../.."}) {
        EXPECT_EQ(updater.DownloadRelease("https://example.invalid/", cache / version, "list_linux.txt",
                                          version, {}),
                  CAutoUpdater::kRefused)
            << version;
    }
    EXPECT_EQ(
        updater.DownloadRelease("https://example.invalid/", cache / "2.1.0.1", "../list", "2.1.0.1", {}),
        CAutoUpdater::kRefused);

    tw::sys::FakeClock clock;
    tw::msg::MessageRuntime runtime(clock);
    const tw::msg::QueueId queue = runtime.createQueue();
    CUpdateWorker worker(runtime, queue, updater);
    worker.StartDownload("https://example.invalid/", cache / "..", "..");
    tw::msg::Message done;
    ASSERT_TRUE(runtime.get(queue, done));
    EXPECT_EQ(done.wParam, static_cast<std::uintptr_t>(CAutoUpdater::kRefused));
    EXPECT_TRUE(std::filesystem::exists(cache / "keep"));
}

TEST(UpdateSettingsTest, SettingsReplaceTheBuiltInServerKeyAndPage) {
    TempFolder temp;
    const CAppSettings settings(temp.path() / "VandroAir.conf");
    const CUpdateSettings builtIn = CUpdateSettings::Load(settings);
    EXPECT_TRUE(builtIn.server.starts_with("https://")) << builtIn.server;
    EXPECT_TRUE(builtIn.server.ends_with("/Upgrade/Tarnwick/")) << builtIn.server;
    EXPECT_TRUE(ParseReleasePublicKey(builtIn.releaseKey));
    EXPECT_TRUE(builtIn.caCertificates.empty());

    settings.Write(L"Update", L"Server", L" https://mirror.example/Upgrade/Tarnwick \r");
    settings.Write(L"Update", L"DownloadPage", L"https://mirror.example/download");
    settings.Write(L"Update", L"ReleaseKey", std::wstring(64, L'b'));
    settings.Write(L"Update", L"CACertificates", L"/etc/tarnwick/ca.pem");
    const CUpdateSettings configured = CUpdateSettings::Load(settings);
    EXPECT_EQ(configured.server, "https://mirror.example/Upgrade/Tarnwick/");
    EXPECT_EQ(configured.downloadPage, "https://mirror.example/download");
    EXPECT_EQ(configured.releaseKey, std::string(64, 'b'));
    EXPECT_EQ(configured.caCertificates, "/etc/tarnwick/ca.pem");
}

TEST(UpdateSettingsTest, ServerOverrideIsTheFilesFirstLine) {
    TempFolder temp;
    EXPECT_FALSE(ReadServerOverride(temp.path()));
    Write(temp.path() / "server.txt", "https://other.example/Upgrade/Tarnwick/\r\nsecond line\n");
    EXPECT_EQ(ReadServerOverride(temp.path()), "https://other.example/Upgrade/Tarnwick/");
}

TEST(TickerTextsTest, LinksFromPairsUntilTheFirstEmptyText) {
    TempFolder temp;
    Write(temp.path() / "t.lng",
          "424=Support: \n950=Home\n951=https://home.example/\n952=FAQ\n953=https://faq.example/\n"
          "956=After the gap\n957=https://gap.example/\n");
    CLangLibrary language;
    ASSERT_EQ(language.load(temp.path() / "t.lng"), 0);
    const std::vector<TickerLink> links = TickerLinks(language);
    ASSERT_EQ(links.size(), static_cast<std::size_t>(kTickerLinkCount));
    EXPECT_EQ(links[0].text, "Home");
    EXPECT_EQ(links[1].address, "https://faq.example/");
    for (std::size_t i = 2; i < links.size(); ++i)
        EXPECT_TRUE(links[i].text.empty() && links[i].address.empty());

    const CAppSettings settings(temp.path() / "VandroAir.conf");
    EXPECT_EQ(TickerSupportLine(language, settings), "* Support: support@callowmere.example");
    settings.Write(L"About", L"Support", L"help@reseller.example");
    EXPECT_EQ(TickerSupportLine(language, settings), "* Support: help@reseller.example");
}

TEST(TickerTextsTest, TenLinksAtMost) {
    TempFolder temp;
    std::string texts;
    for (int n = 950; n <= 999; n += 2) texts += std::to_string(n) + "=L" + std::to_string(n) + "\n";
    Write(temp.path() / "t.lng", texts);
    CLangLibrary language;
    ASSERT_EQ(language.load(temp.path() / "t.lng"), 0);
    const std::vector<TickerLink> links = TickerLinks(language);
    ASSERT_EQ(links.size(), 10u);
    EXPECT_EQ(links[9].text, "L968");
}

}  // namespace
