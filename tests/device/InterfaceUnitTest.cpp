// Interface objects without a dongle: the handle rule, the base class, and reply bounds against replies
// no simulator would send.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "lib/device/TWDevBlock.h"
#include "lib/device/TWDevV10.h"
#include "lib/device/TWDevV14.h"
#include "lib/device/TWDevV20.h"
#include "lib/device/TWDevV21.h"
#include "platform/sys/FakeClock.h"
#include "tests/device/ScriptedHid.h"

using namespace tw::dev;

namespace {

using Operation = std::function<bool(CTWDevVIf&)>;

struct NamedOperation {
    const char* name;
    Operation run;
    bool onOneX = true;  // offered by the 1.x interface
};

std::vector<NamedOperation> primitives() {
    static std::uint8_t sector[kSectorSize];
    static std::uint8_t page[kPageSize];
    static char info[kInfoTextSize];
    static BTState state;
    static BDAddr addr;
    static const std::uint16_t word = 0x2404;
    return {
        {"GetDeviceInfo", [](CTWDevVIf& d) { return d.GetDeviceInfo(info); }},
        {"DSPReset", [](CTWDevVIf& d) { return d.DSPReset(); }},
        {"BCMReset", [](CTWDevVIf& d) { return d.BCMReset(1); }},
        {"BCMGetStatus", [](CTWDevVIf& d) { return d.BCMGetStatus(state); }},
        {"BCMTxCommand", [](CTWDevVIf& d) { return d.BCMTxCommand(1, &word); }},
        {"SFMEraseSect", [](CTWDevVIf& d) { return d.SFMEraseSect(1); }},
        {"SFMReadSect", [](CTWDevVIf& d) { return d.SFMReadSect(1, sector); }},
        {"SFMProgSect", [](CTWDevVIf& d) { return d.SFMProgSect(1, sector); }},
        {"EEPEnable", [](CTWDevVIf& d) { return d.EEPEnable(1); }},
        {"EEPReadPage", [](CTWDevVIf& d) { return d.EEPReadPage(0, page); }},
        {"EEPProgPage", [](CTWDevVIf& d) { return d.EEPProgPage(0, page); }},
        {"SFMEraseChip", [](CTWDevVIf& d) { return d.SFMEraseChip(); }},
        {"BCMGetCnntAddr", [](CTWDevVIf& d) { return d.BCMGetCnntAddr(addr); }, false},
        {"BCMGetHostAddr", [](CTWDevVIf& d) { return d.BCMGetHostAddr(0, addr); }, false},
        {"BCMConnectHost", [](CTWDevVIf& d) { return d.BCMConnectHost(&addr); }, false},
        {"BCMRemoveHost", [](CTWDevVIf& d) { return d.BCMRemoveHost(&addr); }, false},
        {"BCMDisconnect", [](CTWDevVIf& d) { return d.BCMDisconnect(); }, false},
        {"SFMGetID", [](CTWDevVIf& d) { return d.SFMGetID(sector, 3); }, false},
        {"SFMSetClkDiv", [](CTWDevVIf& d) { return d.SFMSetClkDiv(2); }, false},
    };
}

TEST(InterfaceWithoutHandle, EveryOperationFailsWithNoHandleOnEveryVersion) {
    tw::sys::FakeClock clock;
    std::unique_ptr<CTWDevVIf> objects[] = {std::make_unique<CTWDevV10>(clock), std::make_unique<CTWDevV14>(clock),
                                            std::make_unique<CTWDevV20>(clock), std::make_unique<CTWDevV21>(clock)};
    for (auto& object : objects) {
        for (const auto& op : primitives()) {
            // What the 1.x interface does not offer stays unsupported.
            const bool oneX = dynamic_cast<CTWDevV10*>(object.get()) != nullptr;
            const std::uint32_t expected = oneX && !op.onOneX ? kErrNotSupported : kErrNoHandle;
            EXPECT_FALSE(op.run(*object)) << op.name;
            EXPECT_EQ(object->GetError(), expected) << op.name;
        }
        std::unique_ptr<tw::hid::IHidDevice> none;
        EXPECT_FALSE(object->IsHIDHandle(none));
        EXPECT_EQ(object->GetError(), kErrNoHandle);
    }
}

TEST(InterfaceBase, OffersNothing) {
    tw::sys::FakeClock clock;
    CTWDevVIf base(clock);
    for (const auto& op : primitives()) {
        EXPECT_FALSE(op.run(base)) << op.name;
        EXPECT_EQ(base.GetError(), kErrNotSupported) << op.name;
    }
    std::uint8_t status = 0;
    EXPECT_FALSE(base.SFGetStatus(status));
    EXPECT_EQ(base.GetError(), kErrNotSupported);
}

// A 2.x reply: report ID, then a block of the ID's size with w0 and w1 echoing the request.
std::vector<std::uint8_t> reply2x(std::uint8_t id, std::uint16_t w0, std::uint16_t w1, std::uint16_t w3,
                                  std::size_t blockSize) {
    std::vector<std::uint8_t> report(blockSize + 1, 0x5A);
    report[0] = id;
    putWord(report.data() + 1, 0, w0);
    putWord(report.data() + 1, 1, w1);
    putWord(report.data() + 1, 3, w3);
    return report;
}

TEST(InterfaceV20Reply, StatedByteCountsAreBoundedByBufferAndReply) {
    tw::sys::FakeClock clock;
    CTWDevV20 device(clock);
    struct Case {
        std::uint8_t id;
        std::size_t block;
        std::uint16_t stated;
        std::uint16_t copied;
    };
    const Case cases[] = {
        {6, 512, 0xFFFF, 128},  // more than the signature buffer holds
        {1, 16, 100, 8},        // more than the reply carries
        {2, 32, 8, 8},
    };
    for (const Case& c : cases) {
        ScriptedHid hid;
        hid.inputs.push_back(reply2x(c.id, 0xEB00, 0x8000, c.stated, c.block));
        std::uint8_t guarded[160];
        std::memset(guarded, 0xCC, sizeof guarded);
        std::uint16_t length = 0;
        ASSERT_TRUE(device.GetSignature(&hid, length, std::span<std::uint8_t, 128>(guarded, 128)));
        EXPECT_EQ(length, c.copied);
        for (std::size_t i = 128; i < sizeof guarded; ++i) ASSERT_EQ(guarded[i], 0xCC) << "written beyond at " << i;
    }
}

TEST(InterfaceV20Reply, ReportsThatDoNotMatchTheirIdAreRejected) {
    tw::sys::FakeClock clock;
    CTWDevV20 device(clock);
    struct Case {
        std::vector<std::uint8_t> report;
        std::uint32_t error;
    };
    std::vector<std::uint8_t> longForId1 = reply2x(1, 0xEB00, 0x8000, 8, 40);
    std::vector<std::uint8_t> shortForId3 = reply2x(3, 0xEB00, 0x8000, 8, 16);
    const Case cases[] = {
        {reply2x(7, 0xEB00, 0x8000, 8, 16), kErrRejected},
        {reply2x(0, 0xEB00, 0x8000, 8, 16), kErrRejected},
        {longForId1, kErrRejected},
        {shortForId3, kErrRejected},
        {reply2x(1, 0xEB00, 0x8001, 8, 16), kErrEcho},
    };
    for (const Case& c : cases) {
        ScriptedHid hid;
        hid.inputs.push_back(c.report);
        std::uint8_t signature[128];
        std::uint16_t length = 0;
        EXPECT_FALSE(device.GetSignature(&hid, length, signature));
        EXPECT_EQ(device.GetError(), c.error);
    }
}

TEST(InterfaceV20Reply, IdentificationLongerThanABlockReadsAsZeros) {
    tw::sys::FakeClock clock;
    auto hid = std::make_unique<ScriptedHid>();
    ScriptedHid* script = hid.get();
    script->inputs.push_back(reply2x(1, 0xEB00, 0x8000, 8, 16));
    std::memcpy(script->inputs.back().data() + 9, "TW V 2.0", 8);
    CTWDevV20 device(clock);
    std::unique_ptr<tw::hid::IHidDevice> handle = std::move(hid);
    ASSERT_TRUE(device.IsHIDHandle(handle));
    script->inputs.push_back(reply2x(6, 0xEB02, 0xF000, 0, 512));
    std::vector<std::uint8_t> id(600, 0xCC);
    ASSERT_TRUE(device.SFMGetID(id.data(), static_cast<std::uint16_t>(id.size())));
    EXPECT_EQ(id[503], 0x5A);
    EXPECT_EQ(id[504], 0x00);
    EXPECT_EQ(id[599], 0x00);
}

}  // namespace
