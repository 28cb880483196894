// The decimal and thousands separators that number-to-text conversion writes: the process-wide pair
// and the rules that turn the desktop's regional symbols into it. Where the symbols come from is the
// shell's business; it hands them in.
#pragma once

#include <string>

namespace sandrel {

struct Separators
{
    char decimal = '.';
    char thousands = ',';

    friend bool operator==(const Separators &, const Separators &) = default;
};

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

// Applies the separator rules: a one-character symbol gives that character, an empty one code 0,
// anything else (longer, unreadable) the default "." or ",".
Separators separatorsFrom(const RegionalSymbols &symbols);

// Makes the separators of the given symbols the process-wide ones.
void LoadSeparators(const RegionalSymbols &symbols);

} // namespace sandrel
