#pragma once

#include <string>
#include <string_view>

namespace tw {

// Wide text <-> UTF-8 bytes, lossless in both directions for anything a file may hold: a byte that is not
// part of valid UTF-8 is read as the code point U+DC00 + byte and written back as that same byte, so a
// hand-edited file in another encoding survives a load and a save unchanged. Wide characters that UTF-8
// cannot carry (other lone surrogates, values beyond U+10FFFF) are written as U+FFFD.
std::wstring WideFromUtf8(std::string_view bytes);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace tw

namespace tw {

// UTF-8 bytes <-> UTF-16 units, for names the dongle's disk and the restore library carry in UTF-16. Bytes
// that are not UTF-8 become U+FFFD; so do lone surrogates on the way back.
std::u16string Utf16FromUtf8(std::string_view bytes);
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace tw
