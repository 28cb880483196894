// Conversions between numbers and the program's texts.
//
// Texts are 8-bit Windows-1252 byte strings; a text ends at its first NUL byte. Reading a field
// always takes "." as the decimal point; writing a number uses the regional separators.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sandrel {

enum class TFloatFormat { ffGeneral, ffExponent, ffNumber };

// The decimal and thousands separators that number-to-text conversion writes.
struct Separators
{
    char decimal = '.';
    char thousands = ',';

    friend bool operator==(const Separators &, const Separators &) = default;
};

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

// Reads the number that a field text begins with. Never reports a bad text: a text without a number
// reads as 0 (or -0 after "-"). Throws EOverflow only when the scaled value exceeds the extended range.
double ParseFieldValue(std::string_view text);

// The decimal digits of value rounded to `precision` significant digits and at most `decimals`
// digits after the decimal point.
DecimalDigits ToDecimalDigits(double value, int precision, int decimals);

// Writes value in the given layout. precision is clamped to 2..18; digits is the number of decimals
// for ffNumber and the minimum count of exponent digits for ffExponent. Never fails.
std::string FormatValue(double value, TFloatFormat format, int precision, int digits, const Separators &separators);
// The same with the process-wide separators.
std::string FormatValue(double value, TFloatFormat format, int precision, int digits);

// The process-wide separators, set at start and on each change of the desktop's regional settings.
const Separators &currentSeparators();
void setCurrentSeparators(const Separators &separators);

// One regional symbol as the desktop reports it, before the separator rules are applied.
struct RegionalSymbol
{
    bool readable = false; // false when the setting could not be read at all
    std::string text;      // Windows-1252 bytes; may be empty
};

struct RegionalSymbols
{
    RegionalSymbol decimal;
    RegionalSymbol thousands;
};

// Where the regional symbols come from. The default reads the user's numeric locale.
using RegionalSymbolSource = RegionalSymbols (*)();
RegionalSymbols userLocaleSymbols();

// Applies the separator rules: a one-character symbol gives that character, an empty one code 0,
// anything else (longer, unreadable) the default "." or ",".
Separators separatorsFrom(const RegionalSymbols &symbols);

// Reads both separators from the source and makes them the process-wide ones.
void LoadSeparators(RegionalSymbolSource source = userLocaleSymbols);

} // namespace sandrel
