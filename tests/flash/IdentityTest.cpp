// The module's identity in its EEPROM (name and address), the device-function change, configuration
// images and raw flash reads, against the virtual dongle.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "lib/flash/FM25Q32.h"
#include "lib/base/LangLibrary.h"
#include "lib/module/IdentityFile.h"
#include "tests/flash/FlashRig.h"

using namespace tw::dev;
using tw::sim::CommandMatch;
using tw::sim::FaultKind;
using tw::sim::InterfaceVersion;

namespace {

std::string nameOf(const std::uint8_t* bytes, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), size));
}

// The EEPROM answers only while the module is held in reset with access on.
std::string readName(FlashRig& f) {
    std::uint8_t name[16];
    f.manager.BCM_StopService(0);
    const bool read = f.memory.GetDeviceName(0, name, sizeof name);
    f.manager.BCM_StartService(0);
    return read ? nameOf(name, sizeof name) : "(failed)";
}

std::int32_t rename(FlashRig& f, const std::string& name) {
    return f.manager.ChangeDeviceName(0, reinterpret_cast<const std::uint8_t*>(name.data()),
                                      static_cast<std::uint32_t>(name.size()));
}

// The module runs again and EEPROM access is off.
void expectModuleReleased(FlashRig& f) {
    EXPECT_FALSE(f.dongle.module().heldInReset());
    EXPECT_FALSE(f.dongle.eeprom().enabled());
}

class Identity : public ::testing::TestWithParam<InterfaceVersion> {
protected:
    FlashRig f{FlashRig::options(GetParam())};
};

TEST_P(Identity, RenameRewritesOnlyTheNameFieldVerifiedAndRestartsTheModule) {
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    EXPECT_EQ(readName(f), "Tarnwick");
    const auto before = f.eeprom();
    // Whatever follows the name's end in the caller's buffer is written as zeros.
    const std::string name("Desk 7\0junk", 11);
    EXPECT_EQ(rename(f, name), 0);
    expectModuleReleased(f);
    const auto [first, last] = changedRange(before, f.eeprom());
    const auto& layout = f.dongle.options().flash;
    EXPECT_GE(first, layout.nameAt);
    EXPECT_LT(last, layout.nameAt + layout.nameLength);
    EXPECT_EQ(f.dongle.eeprom().bytes(layout.nameAt, 16),
              (std::vector<std::uint8_t>{'D', 'e', 's', 'k', ' ', '7', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(readName(f), "Desk 7");

    BDAddr addr{};
    EXPECT_EQ(f.manager.GetMacAddress(0, addr), 0);
    EXPECT_EQ(addr, f.dongle.options().address);
    expectModuleReleased(f);
}

TEST_P(Identity, FunctionChangeLoadsTheImageKeepsTheNameAndStepsTheAddress) {
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    ASSERT_EQ(rename(f, "Kitchen"), 0);
    std::vector<int> progress;
    EXPECT_EQ(f.manager.ChangeROMProc(0, DEVFUNC_2, [&](int p) { progress.push_back(p); }), 0);
    expectModuleReleased(f);
    EXPECT_TRUE(f.dongle.module().running());

    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    // The EEPROM holds image 2's contents but for the identity fields.
    const auto& layout = f.dongle.options().flash;
    const std::uint32_t saver = layout.userEnd - layout.userSaverSize;
    const std::uint32_t image2 = saver + 128 + (512 + layout.eepromContentSize) + 512;
    const auto contents = f.dongle.flash().bytes(image2, layout.eepromContentSize);
    const auto eeprom = f.dongle.eeprom().bytes(0, layout.eepromContentSize);
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const bool field = (i >= layout.nameAt && i < layout.nameAt + layout.nameLength) ||
                           (i >= layout.bdAddrAt && i < layout.bdAddrAt + layout.bdAddrLength);
        if (!field) {
            ASSERT_EQ(eeprom[i], contents[i]) << "EEPROM byte " << i;
        }
    }
    EXPECT_EQ(readName(f), "Kitchen");
    BDAddr expected = f.dongle.options().address;
    ++expected[0];
    BDAddr addr{};
    EXPECT_EQ(f.manager.GetMacAddress(0, addr), 0);
    EXPECT_EQ(addr, expected);
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, Identity, ::testing::Values(InterfaceVersion::V21, InterfaceVersion::V10),
                         [](const auto& info) { return info.param == InterfaceVersion::V21 ? "V21" : "V10"; });

TEST(IdentityFields, NameFieldsAcrossPagesAndLongerThanSixteen) {
    struct Case {
        std::uint16_t nameAt;
        std::uint32_t nameLength;
        std::string written;
        std::string read;
    };
    const Case cases[] = {
        {0x7C, 8, "Hallway", "Hallway"},            // runs from page 0x40 into page 0x80
        {0x7C, 8, "LongerThanField", "LongerTh"},   // cut to the field
        {0x7C, 8, "Hall", "Hall"},  // fills the first page's part: the old name's end in the next page goes too
        {0x30, 20, "TwentyByteNameField!", "TwentyByteNameFi"},  // at most 16 come back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        tw::sim::DongleOptions options;
        options.flash.nameAt = c.nameAt;
        options.flash.nameLength = c.nameLength;
        FlashRig f(options);
        ASSERT_TRUE(f.memory.RefreshMemInfo(0));
        const auto before = f.eeprom();
        ASSERT_EQ(rename(f, c.written), 0);
        const auto [first, last] = changedRange(before, f.eeprom());
        EXPECT_GE(first, c.nameAt);
        EXPECT_LT(last, c.nameAt + c.nameLength);
        EXPECT_EQ(readName(f), c.read);
    }
}

TEST(IdentityFields, EmptyNameReadsAsTheLanguageDefaultCutToEightCharacters) {
    const auto file = std::filesystem::temp_directory_path() / ("tw-flash-" + std::to_string(::getpid()) + ".lng");
    std::ofstream(file) << "109=B\xC3\xBCrodongle Deluxe\n";
    ASSERT_EQ(CLangLibrary::getInstance().load(file), 0);
    tw::sim::DongleOptions options;
    options.name = "";
    FlashRig f(options);
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    EXPECT_EQ(readName(f), "B\xC3\xBCrodong");
    CLangLibrary::getInstance().unload();
    std::filesystem::remove(file);
}

TEST(IdentityFields, UnknownLayoutsAndLongAddressFieldsAreRefused) {
    {
        tw::sim::DongleOptions options;
        options.flash.eepromLayoutVersion = "00020000";
        FlashRig f(options);
        ASSERT_TRUE(f.memory.RefreshMemInfo(0));
        const auto before = f.eeprom();
        EXPECT_EQ(readName(f), "(failed)");
        EXPECT_EQ(rename(f, "Nope"), CBCMMgr::kErrFailed);
        EXPECT_EQ(f.eeprom(), before);
        expectModuleReleased(f);
    }
    {
        tw::sim::DongleOptions options;
        options.flash.bdAddrLength = 7;
        FlashRig f(options);
        ASSERT_TRUE(f.memory.RefreshMemInfo(0));
        BDAddr addr{};
        EXPECT_EQ(f.manager.GetMacAddress(0, addr), CBCMMgr::kErrFailed);
        EXPECT_FALSE(f.memory.SetMacAddr(0, addr));
    }
    {
        // A field running past the two pages an access covers is not touched.
        tw::sim::DongleOptions options;
        options.flash.nameAt = 0x7C;
        options.flash.nameLength = 100;
        FlashRig f(options);
        ASSERT_TRUE(f.memory.RefreshMemInfo(0));
        const auto before = f.eeprom();
        EXPECT_EQ(rename(f, std::string(100, 'n')), CBCMMgr::kErrFailed);
        EXPECT_EQ(f.eeprom(), before);
    }
    FlashRig noRecord;
    EXPECT_EQ(readName(noRecord), "(failed)") << "nothing before RefreshMemInfo";
}

TEST(FunctionChange, ImageSizeBeyondTheEepromAddressesIsRefused) {
    FlashRig f;
    const auto& layout = f.dongle.options().flash;
    std::uint8_t size[4];
    tw::flash::putSwapped32(size, 0x20000);
    f.dongle.flash().write(layout.userEnd - layout.userSaverSize + 128 + 44, size);
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    const auto before = f.eeprom();
    EXPECT_EQ(f.manager.ChangeROMProc(0, DEVFUNC_2, {}), CBCMMgr::kErrFailed);
    EXPECT_EQ(f.eeprom(), before);
}

TEST(IdentityFaults, RefusedPageWriteFailsTheVerificationAndTheModuleStillRestarts) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    f.dongle.faults().add(FaultKind::EepromWriteFail, CommandMatch{0xEB04, 0x0000});
    EXPECT_EQ(rename(f, "Broken"), CBCMMgr::kErrFailed);
    expectModuleReleased(f);
    EXPECT_EQ(readName(f), "Tarnwick");
}

TEST(IdentityFaults, FailedStopLeavesTheEepromUnwritten) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    f.dongle.faults().add(FaultKind::WrongEcho, CommandMatch{0xEB01, 0x7FFF});
    const auto before = f.eeprom();
    EXPECT_EQ(f.manager.BCM_StopService(0), static_cast<std::int32_t>(0x80000000u | kErrEcho));
    EXPECT_FALSE(f.dongle.eeprom().enabled());
    EXPECT_EQ(rename(f, "Held"), 0) << "the next stop works again";
    EXPECT_NE(f.eeprom(), before);
}

TEST(IdentityFaults, TheModuleRunsAgainAfterEveryStopWindow) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    ASSERT_EQ(f.manager.BCM_StopService(0), 0);
    f.dongle.faults().add(FaultKind::WrongEcho, CommandMatch{0xEB04, 0x7000});
    EXPECT_EQ(f.manager.BCM_StartService(0), CHIDTrans::kErrEepEnable) << "the failure is reported";
    EXPECT_TRUE(f.dongle.module().running()) << "and the module runs, not still starting";

    // A module that does not come up again fails the rename that was written.
    f.dongle.module().scriptStartFailure(tw::sim::SimModule::StartFailure::Silent);
    EXPECT_EQ(rename(f, "Stuck"), CHIDTrans::kErrModuleNotReady);
    f.dongle.module().scriptStartFailure(tw::sim::SimModule::StartFailure::None);
    EXPECT_EQ(readName(f), "Stuck");
}

// One disturbed read of a page about to be rewritten must not be written back, nor pass the check after.
TEST(IdentityFaults, ADisturbedReadIsNeitherWrittenBackNorTakenForTheIdentity) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    const auto& layout = f.dongle.options().flash;
    const std::uint32_t outsideFields = 2;  // a byte of page 0 that is neither name nor address
    ASSERT_LT(outsideFields, layout.bdAddrAt);
    const auto before = f.eeprom();
    f.dongle.faults().add(FaultKind::ReadBitFlip, CommandMatch{0xEB04, 0x8000}, outsideFields * 8);
    EXPECT_EQ(rename(f, "Desk"), 0);
    EXPECT_EQ(f.eeprom()[outsideFields], before[outsideFields]);
    EXPECT_EQ(readName(f), "Desk");

    f.dongle.faults().add(FaultKind::ReadBitFlip, CommandMatch{0xEB04, 0x8000}, layout.bdAddrAt * 8);
    BDAddr addr{};
    EXPECT_EQ(f.manager.GetMacAddress(0, addr), 0);
    EXPECT_EQ(addr, f.dongle.options().address);
}

TEST(FunctionChange, ImageChoiceFollowsTheLayout) {
    struct Case {
        const char* layout;
        DEVFUNC function;
        bool loads;
    };
    const Case cases[] = {{"001.1000", DEVFUNC_4, true},  {"001.0000", DEVFUNC_3, true},
                          {"001.0000", DEVFUNC_4, false}, {"001.1000", static_cast<DEVFUNC>(5), false},
                          {"001.1000", static_cast<DEVFUNC>(0), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " function " + std::to_string(c.function));
        tw::sim::DongleOptions options;
        options.flash.userSaverVersion = c.layout;
        FlashRig f(options);
        ASSERT_TRUE(f.memory.RefreshMemInfo(0));
        EXPECT_EQ(f.memory.ChangeBCMRom(0, c.function, {}), false) << "EEPROM access is off";
        f.rig.trans.Device_EEP_Enable(0, 1);
        f.rig.trans.Device_Reset(0, 0);
        const auto before = f.eeprom();
        EXPECT_EQ(f.memory.ChangeBCMRom(0, c.function, {}), c.loads);
        EXPECT_EQ(f.eeprom() != before, c.loads);
    }
}

TEST(FunctionChange, AddressEndingAtFFWrapsToZero) {
    tw::sim::DongleOptions options;
    options.address = {0xFF, 0x11, 0x22, 0x33, 0x44, 0x55};
    FlashRig f(options);
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    ASSERT_EQ(f.manager.ChangeROMProc(0, DEVFUNC_3, {}), 0);
    EXPECT_EQ(f.dongle.eeprom().bytes(options.flash.bdAddrAt, 6),
              (std::vector<std::uint8_t>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
}

TEST(FunctionChange, FailedCopyLeavesTheModuleOffWithEepromAccessOn) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    f.dongle.faults().add(FaultKind::EepromWriteFail, CommandMatch{0xEB04, 0x0000});
    EXPECT_EQ(f.manager.ChangeROMProc(0, DEVFUNC_2, {}), CBCMMgr::kErrFailed);
    EXPECT_TRUE(f.dongle.module().heldInReset());
    EXPECT_TRUE(f.dongle.eeprom().enabled());
}

TEST(FunctionChange, FailedBackupStopsBeforeTheEepromIsTouched) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    const auto before = f.eeprom();
    f.dongle.faults().add(FaultKind::WrongLength, CommandMatch{0xEB04, 0x8000});
    EXPECT_EQ(f.manager.ChangeROMProc(0, DEVFUNC_2, {}), CBCMMgr::kErrFailed);
    EXPECT_EQ(f.eeprom(), before);
    expectModuleReleased(f);
    EXPECT_TRUE(f.dongle.module().running());
}

// The EEPROM contents of a function's image, but for the identity fields, against what the EEPROM holds.
void expectImageLoaded(FlashRig& f, std::uint32_t function) {
    const auto& layout = f.dongle.options().flash;
    std::uint32_t address = 0;
    std::uint32_t count = 0;
    ASSERT_TRUE(f.memory.imageContents(0, function, address, count));
    const auto contents = f.dongle.flash().bytes(address, count);
    const auto eeprom = f.dongle.eeprom().bytes(0, count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool field = (i >= layout.nameAt && i < layout.nameAt + layout.nameLength) ||
                           (i >= layout.bdAddrAt && i < layout.bdAddrAt + layout.bdAddrLength);
        if (!field) {
            ASSERT_EQ(eeprom[i], contents[i]) << "EEPROM byte " << i;
        }
    }
}

BDAddr stepped(BDAddr addr) {
    ++addr[0];
    return addr;
}

TEST(FunctionChange, TheIdentityIsOnThePcWhileTheEepromIsRewritten) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    ASSERT_EQ(rename(f, "Kitchen"), 0);
    const IdentityFile file(0);
    bool looked = false;  // once, while the EEPROM is programmed
    const auto progress = [&](int percent) {
        if (percent < 50 || looked) return;
        looked = true;
        CTkAccMem::Identity kept;
        ASSERT_TRUE(file.Load(kept));
        EXPECT_EQ(nameOf(kept.name, 16), "Kitchen");
        EXPECT_EQ(kept.addr, f.dongle.options().address);
    };
    ASSERT_EQ(f.manager.ChangeROMProc(0, DEVFUNC_2, progress), 0);
    EXPECT_TRUE(looked);
    CTkAccMem::Identity gone;
    EXPECT_FALSE(file.Load(gone)) << "removed once the change is done";
}

// Pulled out while the image was being programmed: the pages already written carry the identity.
TEST(FunctionChange, ACopyCutShortLeavesTheIdentityWhole) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    ASSERT_EQ(rename(f, "Kitchen"), 0);
    EXPECT_EQ(f.manager.ChangeROMProc(0, DEVFUNC_2,
                                      [&](int percent) {
                                          if (percent >= 60 && f.dongle.plugged()) f.dongle.unplug();
                                      }),
              CBCMMgr::kErrFailed);
    f.dongle.replug();
    ASSERT_TRUE(f.rig.devices.OpenDevices());
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    EXPECT_EQ(readName(f), "Kitchen");
    BDAddr addr{};
    EXPECT_EQ(f.manager.GetMacAddress(0, addr), 0);
    EXPECT_EQ(addr, stepped(f.dongle.options().address));
}

// An EEPROM left with an image's placeholders (a change cut short) takes its identity from the PC's copy.
TEST(FunctionChange, PlaceholdersAreRepairedFromThePcsCopy) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    const auto& layout = f.dongle.options().flash;
    const auto placeholders = [&] {
        f.dongle.eeprom().write(layout.nameAt, std::vector<std::uint8_t>(layout.nameLength, 'Z'));
        f.dongle.eeprom().write(layout.bdAddrAt, std::vector<std::uint8_t>(layout.bdAddrLength, 0));
    };
    placeholders();
    const auto broken = f.eeprom();
    EXPECT_EQ(f.manager.ChangeROMProc(0, DEVFUNC_3, {}), CBCMMgr::kErrFailed) << "no copy on the PC";
    EXPECT_EQ(f.eeprom(), broken);
    expectModuleReleased(f);

    CTkAccMem::Identity kept;
    std::memcpy(kept.name, "Den", 3);
    kept.addr = f.dongle.options().address;
    ASSERT_TRUE(IdentityFile(0).Save(kept));
    EXPECT_EQ(f.manager.ChangeROMProc(0, DEVFUNC_3, {}), 0);
    expectImageLoaded(f, 3);
    EXPECT_EQ(readName(f), "Den");
    BDAddr addr{};
    EXPECT_EQ(f.manager.GetMacAddress(0, addr), 0);
    EXPECT_EQ(addr, stepped(kept.addr));
}

TEST(FunctionChange, ADisturbedFlashReadDoesNotGetIntoTheEeprom) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    std::uint32_t address = 0;
    std::uint32_t count = 0;
    ASSERT_TRUE(f.memory.imageContents(0, 2, address, count));
    const std::uint32_t byte = address % kSectorSize + 100;  // contents byte 100: no identity field
    f.dongle.faults().add(FaultKind::ReadBitFlip, CommandMatch{0xEB02, 0x8000}, byte * 8);
    EXPECT_EQ(f.manager.ChangeROMProc(0, DEVFUNC_2, {}), 0);
    expectImageLoaded(f, 2);
}

TEST(RomImage, ModifyPatchesNameAndAddressInsideTheImageOnly) {
    tw::flash::ROMHEAD header;
    header.base = 0x10200;  // only the low 16 bits count
    header.nameAt = 0x30;
    header.nameLength = 8;
    header.bdAddrAt = 0x10;
    header.bdAddrLength = 6;
    std::vector<std::uint8_t> image(0x300, 0xEE);
    const std::uint8_t name[] = {'S', 'h', 'o', 'r', 't'};
    const BDAddr addr{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(CBCMMgr::ModifyRomInfo(header, image, name, addr), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 0x230, image.begin() + 0x238),
              (std::vector<std::uint8_t>{'S', 'h', 'o', 'r', 't', 0, 0, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 0x210, image.begin() + 0x216),
              std::vector<std::uint8_t>(addr.begin(), addr.end()));
    EXPECT_EQ(image[0x238], 0xEE);

    const auto before = image;
    header.nameAt = 0xFA;  // the field would end past the image
    EXPECT_EQ(CBCMMgr::ModifyRomInfo(header, image, name, addr), CBCMMgr::kErrFailed);
    EXPECT_EQ(image, before);
}

TEST(RomImage, ExtractReadsTheFieldsFromTheirPages) {
    FlashRig f;
    ASSERT_TRUE(f.memory.RefreshMemInfo(0));
    ASSERT_EQ(f.manager.BCM_StopService(0), 0);
    const tw::flash::ROMHEAD& header = *f.memory.romHead(0);
    std::uint8_t name[17];
    std::memset(name, 0xEE, sizeof name);
    EXPECT_EQ(f.manager.ExtractDeviceName(0, header, name), 0);
    EXPECT_EQ(nameOf(name, sizeof name), "Tarnwick");
    BDAddr addr{};
    EXPECT_EQ(f.manager.ExtractDeviceMac(0, header, addr), 0);
    EXPECT_EQ(addr, f.dongle.options().address);
    // A field near the page's end yields what the page holds of it, and nothing more is written.
    tw::flash::ROMHEAD nearEnd = header;
    nearEnd.nameAt = 0x3C;
    std::memset(name, 0xEE, sizeof name);
    EXPECT_EQ(f.manager.ExtractDeviceName(0, nearEnd, name), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(name, name + 4), f.dongle.eeprom().bytes(0x3C, 4));
    EXPECT_EQ(name[4], 0xEE);
    EXPECT_EQ(f.manager.BCM_StartService(0), 0);
    EXPECT_EQ(f.manager.ExtractDeviceMac(0, header, addr), CHIDTrans::kErrEepRead) << "EEPROM access is off";
}

TEST(RawFlash, ReadDataAndTheFrontEndReaderCopyExactlyTheRange) {
    FlashRig f;
    const std::uint32_t address = 0x1F0;
    std::vector<std::uint8_t> data(1000 + 16, 0xEE);
    EXPECT_EQ(f.manager.ReadData(0, address, 1000, data.data()), 0);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 1000, f.dongle.flash().bytes(address, 1000).begin()));
    EXPECT_EQ(data[1000], 0xEE);

    CFM25Q32 reader(f.rig.trans);
    ASSERT_EQ(reader.Init(0), 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(reader.userBlock(0, k), f.userStart() + 4096u * k);
    std::fill(data.begin(), data.end(), 0xEE);
    EXPECT_EQ(reader.SF_ReadData(0, reader.userBlock(0, 1) + 100, 512, data.data()), 0);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 512,
                           f.dongle.flash().bytes(reader.userBlock(0, 1) + 100, 512).begin()));
    EXPECT_EQ(data[512], 0xEE);

    f.dongle.faults().add(FaultKind::NoReply, CommandMatch{0xEB02, 0x8000});
    EXPECT_EQ(f.manager.ReadData(0, 0, 1024, data.data()), static_cast<std::int32_t>(0x80000000u | kErrTimeout));
}

TEST(Pairing, ModuleListInItsOrderAndRemoval) {
    FlashRig f;
    const BDAddr first{1, 1, 1, 1, 1, 1};
    const BDAddr second{2, 2, 2, 2, 2, 2};
    f.dongle.module().addClient(first, "0000", true);
    f.dongle.module().addClient(second, "0000", true);
    ASSERT_EQ(f.rig.trans.BCM_Reset(0), 0);
    std::vector<BDAddr> addrs;
    EXPECT_EQ(f.manager.ReadPairedAddresses(0, addrs), 0);
    EXPECT_EQ(addrs, (std::vector<BDAddr>{first, second}));

    EXPECT_EQ(f.manager.RemovePairedAddress(0, first), 0);
    EXPECT_EQ(f.manager.ReadPairedAddresses(0, addrs), 0);
    EXPECT_EQ(addrs, std::vector<BDAddr>{second});

    f.dongle.faults().add(FaultKind::NoReply, CommandMatch{0xEB01, 0xFFFF});
    EXPECT_EQ(f.manager.ReadPairedAddresses(0, addrs), static_cast<std::int32_t>(0x80000000u | kErrTimeout));
}

}  // namespace
