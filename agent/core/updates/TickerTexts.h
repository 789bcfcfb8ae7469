#pragma once

#include <string>
#include <vector>

class CAppSettings;
class CLangLibrary;

// The texts of the link window (dialog 231).
namespace tw::update {

// The window's ten link controls, in order.
inline constexpr int kTickerLinkCount = 10;

struct TickerLink {
    std::string text;
    std::string address;
};

// The links from pairs of language texts from 950 on (text n, address n + 1): up to the first empty text,
// string 999 or ten links. Always kTickerLinkCount entries; those past the last link are empty.
std::vector<TickerLink> TickerLinks(const CLangLibrary& language);

// "* ", string 424 and the support contact address: the setting Support of section [About] in the user's
// settings file, or the built-in address.
std::string TickerSupportLine(const CLangLibrary& language, const CAppSettings& settings);

}  // namespace tw::update
