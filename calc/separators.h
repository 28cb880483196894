// The decimal and thousands separators that number-to-text conversion writes, and the rules that turn
// the desktop's regional symbols into them. Where the symbols come from, and the one copy in force, are the
// shell's business: it hands the separators to whatever writes numbers.
#pragma once

#include <string>

namespace sandrel {

struct Separators
{
    char decimal = '.';
    char thousands = ',';

    friend bool operator==(const Separators &, const Separators &) = default;
};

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

// Applies the separator rules: a one-character symbol gives that character, an empty one code 0,
// anything else (longer, unreadable) the default "." or ",".
Separators separatorsFrom(const RegionalSymbols &symbols);

} // namespace sandrel
