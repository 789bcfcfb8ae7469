#include "agent/core/updates/TickerTexts.h"

#include "agent/core/updates/UpdateStrings.h"
#include "lib/base/LangLibrary.h"
#include "lib/base/Utf8Text.h"
#include "lib/settings/AppSettings.h"

namespace tw::update {

namespace {

constexpr char kDefaultSupportAddress[] = "support@callowmere.example";

}  // namespace

std::vector<TickerLink> TickerLinks(const CLangLibrary& language) {
    std::vector<TickerLink> links(kTickerLinkCount);
    std::uint32_t number = agent::str::kFirstTickerLink;
    for (TickerLink& link : links) {
        if (number + 1 > agent::str::kLastTickerLink) break;
        link.text = language.getString(number);
        if (link.text.empty()) break;
        link.address = language.getString(number + 1);
        number += 2;
    }
    return links;
}

std::string TickerSupportLine(const CLangLibrary& language, const CAppSettings& settings) {
    std::string address = Utf8FromWide(settings.Read(L"About", L"Support"));
    if (address.empty()) address = kDefaultSupportAddress;
    return "* " + language.getString(agent::str::kTickerSupport) + address;
}

}  // namespace tw::update
