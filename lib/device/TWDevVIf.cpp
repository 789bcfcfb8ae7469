#include "lib/device/TWDevVIf.h"

#include <cstring>

using namespace tw::dev;

bool CTWDevVIf::IsHIDHandle(std::unique_ptr<tw::hid::IHidDevice>&) { return fail(kErrNotSupported); }
bool CTWDevVIf::GetDeviceInfo(InfoText) { return fail(kErrNotSupported); }
bool CTWDevVIf::DSPReset() { return fail(kErrNotSupported); }
bool CTWDevVIf::BCMReset(std::uint16_t) { return fail(kErrNotSupported); }
bool CTWDevVIf::BCMGetStatus(BTState&) { return fail(kErrNotSupported); }
bool CTWDevVIf::BCMTxCommand(std::uint16_t, const std::uint16_t*) { return fail(kErrNotSupported); }
bool CTWDevVIf::BCMGetCnntAddr(BDAddr&) { return fail(kErrNotSupported); }
bool CTWDevVIf::BCMGetHostAddr(std::uint16_t, BDAddr&) { return fail(kErrNotSupported); }
bool CTWDevVIf::BCMConnectHost(const BDAddr*) { return fail(kErrNotSupported); }
bool CTWDevVIf::BCMRemoveHost(const BDAddr*) { return fail(kErrNotSupported); }
bool CTWDevVIf::BCMDisconnect() { return fail(kErrNotSupported); }
bool CTWDevVIf::SFMGetID(std::uint8_t*, std::uint16_t) { return fail(kErrNotSupported); }
bool CTWDevVIf::SFMSetClkDiv(std::uint16_t) { return fail(kErrNotSupported); }
bool CTWDevVIf::SFMEraseChip() { return fail(kErrNotSupported); }
bool CTWDevVIf::SFMEraseSect(std::uint32_t) { return fail(kErrNotSupported); }
bool CTWDevVIf::SFMReadSect(std::uint32_t, Sector) { return fail(kErrNotSupported); }
bool CTWDevVIf::SFMProgSect(std::uint32_t, ConstSector) { return fail(kErrNotSupported); }
bool CTWDevVIf::EEPEnable(std::int8_t) { return fail(kErrNotSupported); }
bool CTWDevVIf::EEPProgPage(std::uint16_t, ConstPage) { return fail(kErrNotSupported); }
bool CTWDevVIf::EEPReadPage(std::uint16_t, Page) { return fail(kErrNotSupported); }

bool CTWDevVIf::SFOpen() { return fail(kErrNotSupported); }
void CTWDevVIf::SFClose() {}
bool CTWDevVIf::SFGetID(std::uint8_t*, std::uint16_t) { return fail(kErrNotSupported); }
bool CTWDevVIf::SFGetStatus(std::uint8_t&) { return fail(kErrNotSupported); }
bool CTWDevVIf::SFSetClkDiv(std::uint16_t) { return fail(kErrNotSupported); }
bool CTWDevVIf::SFEraseChip() { return fail(kErrNotSupported); }
bool CTWDevVIf::SFEraseSect(std::uint32_t) { return fail(kErrNotSupported); }
bool CTWDevVIf::SFProgSect(std::uint32_t, ConstSector) { return fail(kErrNotSupported); }
bool CTWDevVIf::SFReadSect(std::uint32_t, Sector) { return fail(kErrNotSupported); }

bool CTWDevVIf::writeInfo(InfoText text, const char* info) {
    if (!m_hHandle) return fail(kErrNoHandle);
    std::memset(text.data(), 0, text.size());
    std::strncpy(text.data(), info, text.size() - 1);
    return true;
}
