// The rules that choose the separators from the regional symbols.
#include "separators.h"

#include "cp1252.h"

namespace sandrel {
namespace {

constexpr unsigned char kNoBreakSpace = 0xA0;

// Unicode's space separators (general category Zs) that Windows-1252 has no byte for: U+0020 and U+00A0
// are in the code page already.
bool isSpaceSeparator(char32_t c)
{
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

char separatorFrom(const RegionalSymbol &symbol, char fallback)
{
    if (!symbol.readable || symbol.text.size() > 1)
        return fallback;
    if (symbol.text.empty())
        return '\0';
    const int byte = separatorByte(symbol.text.front());
    return byte < 0 ? fallback : static_cast<char>(byte);
}

} // namespace

RegionalSymbol symbolFromUtf8(std::string_view utf8)
{
    std::optional<std::u32string> text = utf8CodePoints(utf8);
    if (!text)
        return {};
    return {true, std::move(*text)};
}

int separatorByte(char32_t character)
{
    const int byte = unicodeToCp1252(character);
    if (byte < 0 && isSpaceSeparator(character))
        return kNoBreakSpace;
    return byte;
}

Separators separatorsFrom(const RegionalSymbols &symbols)
{
    const Separators defaults;
    return {separatorFrom(symbols.decimal, defaults.decimal), separatorFrom(symbols.thousands, defaults.thousands)};
}

} // namespace sandrel
