// Reading the number that a field text begins with.
//
// Texts are 8-bit Windows-1252 byte strings; a text ends at its first NUL byte. Reading a field always
// takes "." as the decimal point, whatever the regional separators are.
#pragma once

#include <string_view>

namespace sandrel {

// Never reports a bad text: a text without a number reads as 0 (or -0 after "-"). Throws EOverflow
// only when the scaled value exceeds the extended range.
double ParseFieldValue(std::string_view text);

} // namespace sandrel
