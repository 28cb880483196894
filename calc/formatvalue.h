// Writing numbers as text, in the three layouts, with the regional separators.
//
// Texts are 8-bit Windows-1252 byte strings.
#pragma once

#include "separators.h"

#include <cstdint>
#include <string>

namespace sandrel {

enum class TFloatFormat { ffGeneral, ffExponent, ffNumber };

// A number on its way to text: value = 0.d1d2d3... x 10^exponent.
struct DecimalDigits
{
    static constexpr std::int16_t kInfinityExponent = 32767;
    static constexpr std::int16_t kNaNExponent = -32768;
    static constexpr int kMaxDigits = 18;

    std::int16_t exponent = 0;
    bool negative = false;
    char digits[21] = {}; // at most kMaxDigits digits, NUL-terminated; never a leading or trailing '0'
};

// The decimal digits of value rounded to `precision` significant digits and at most `decimals`
// digits after the decimal point.
DecimalDigits ToDecimalDigits(double value, int precision, int decimals);

// Writes value in the given layout. precision is clamped to 2..18; digits is the number of decimals
// for ffNumber and the minimum count of exponent digits for ffExponent; the text holds the given separators.
// Never fails.
std::string FormatValue(double value, TFloatFormat format, int precision, int digits, const Separators &separators);

} // namespace sandrel
