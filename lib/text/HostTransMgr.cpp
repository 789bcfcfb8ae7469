#include "lib/text/HostTransMgr.h"

#include <chrono>
#include <memory>
#include <utility>

#include "lib/base/CLog.h"
#include "lib/device/HIDTrans.h"
#include "lib/keys/IKeyMap.h"
#include "lib/settings/ConfigMgr.h"
#include "lib/text/CNation.h"
#include "lib/text/HidTransKeyPort.h"

namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

CHostTransMgr& CHostTransMgr::getInstance() {
    static tw::text::HidTransKeyPort keys(CHIDTrans::getInstance());
    static CHostTransMgr* const instance = new CHostTransMgr(  // lives until the process ends
        keys,
        [](std::uint16_t device) {
            return tw::text::ReadTextSettings(CConfigMgr::getInstance(), CKeyMapU::getInstance(), device);
        },
        tw::sys::processClock());
    return *instance;
}

CHostTransMgr::CHostTransMgr(tw::text::ITextKeyPort& keys, SettingsSource settings, tw::sys::IClock& clock)
    : m_keys(keys), m_settings(std::move(settings)), m_clock(clock) {}

void CHostTransMgr::SetStopProbe(std::function<bool()> probe) { m_stopProbe = std::move(probe); }

std::int32_t CHostTransMgr::TransToDevice(std::uint16_t device, std::u16string_view text,
                                          const UntypedReport& untyped) {
    const bool startValue = m_stopProbe ? m_stopProbe() : false;
    const tw::text::TextSettings settings = m_settings(device);
    const std::unique_ptr<CNation> nation = CNation::Create(settings, m_keys, m_clock);
    if (!nation) {
        CLog::getInstance().print(__FILE__, __LINE__, "%z2Locale %u of device %u selects no layout; nothing typed",
                                  settings.locale, device);
        return kErrNoLayout;
    }
    const auto pause = std::chrono::milliseconds(settings.speed * tw::text::TextSettings::kPauseUnitMs);
    std::size_t position = 0;
    for (std::size_t i = 0; i < text.size(); ++i, ++position) {
        if (m_stopProbe && m_stopProbe() != startValue) return kStopped;
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            ++i;
            if (untyped) untyped(position, 0x10000 + ((unit - 0xD800) << 10) + (text[i] - 0xDC00));
            continue;
        }
        if (!nation->SendChar(device, unit) && untyped) untyped(position, unit);
        m_clock.sleepFor(pause);
    }
    return 0;
}
