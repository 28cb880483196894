// The decimal and thousands separators that number-to-text conversion writes, and the rules that turn
// the desktop's regional symbols into them. Where the symbols come from, and the one copy in force, are the
// shell's business: it hands the separators to whatever writes numbers.
#pragma once

#include <string>
#include <string_view>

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
    std::u32string text;   // its characters, as Unicode code points; may be empty
};

struct RegionalSymbols
{
    RegionalSymbol decimal;
    RegionalSymbol thousands;
};

// A symbol handed in as UTF-8 text; unreadable when the text is not well-formed UTF-8.
RegionalSymbol symbolFromUtf8(std::string_view utf8);

// The Windows-1252 byte that stands for a one-character symbol, or -1 when the code page has none. A space
// character outside the code page (the narrow no-break space of fr-FR, the thin and figure spaces, and every
// other Unicode space separator) becomes the code page's no-break space 0xA0: it still keeps the groups
// apart, and what the user sees is a space as the setting asked for.
int separatorByte(char32_t character);

// Applies the separator rules: a one-character symbol gives its Windows-1252 byte (see separatorByte), an
// empty one code 0, anything else (longer, unreadable, a character the code page cannot hold) the default
// "." or ",".
Separators separatorsFrom(const RegionalSymbols &symbols);

} // namespace sandrel
