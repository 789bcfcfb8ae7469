#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Fills the places of a language text: each "%s" takes the next value, in order, and "%%" is one "%".
// The text comes from a file, so it is never used as a printf format: any other "%" stays as it stands,
// and a place without a value is left empty.
std::string FormatLangText(std::string_view text, std::initializer_list<std::string_view> values);
