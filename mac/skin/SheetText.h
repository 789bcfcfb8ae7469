#pragma once

#include <QString>
#include <string_view>

#include "agent/skin/QtText.h"
#include "mac/core/MacTexts.h"

// A text of the settings sheets by IDS_ name.
inline QString sheetText(const CLangLibrary& texts, std::string_view name) {
    return qt(tw::mac::text(texts, name));
}
