// The regional separators: the process-wide pair and how it is read from the user's locale.
#include "cp1252.h"
#include "numbertext.h"

#include <cstdlib>
#include <string>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace sandrel {
namespace {

Separators g_separators;

// Converts a symbol from the locale's character set to Windows-1252. Returns false when the
// symbol has no Windows-1252 form.
bool toCp1252(const char *symbol, const char *codeset, std::string &out)
{
    const std::string_view text(symbol);
    if (text.empty()) {
        out.clear();
        return true;
    }
    if (std::string_view(codeset) == "UTF-8") {
        // The usual case, decoded here rather than through iconv, whose module is loaded at start
        // otherwise. "?" stands for a character without a Windows-1252 byte, unless the symbol has one.
        out = utf8ToCp1252(text);
        return out.find('?') == std::string::npos || text.find('?') != std::string_view::npos;
    }
    iconv_t cd = iconv_open("WINDOWS-1252", codeset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string input(text);
    char buffer[16];
    char *in = input.data();
    std::size_t inLeft = input.size();
    char *outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0)
        return false;
    out.assign(buffer, static_cast<std::size_t>(outPtr - buffer));
    return true;
}

RegionalSymbol readSymbol(locale_t locale, nl_item item, const char *codeset)
{
    RegionalSymbol symbol;
    const char *text = nl_langinfo_l(item, locale);
    if (text == nullptr)
        return symbol;
    symbol.readable = toCp1252(text, codeset, symbol.text);
    return symbol;
}

char separatorFrom(const RegionalSymbol &symbol, char fallback)
{
    if (!symbol.readable || symbol.text.size() > 1)
        return fallback;
    return symbol.text.empty() ? '\0' : symbol.text.front();
}

} // namespace

const Separators &currentSeparators()
{
    return g_separators;
}

void setCurrentSeparators(const Separators &separators)
{
    g_separators = separators;
}

// The numeric locale's name, found as the C library finds it: LC_ALL, then LC_NUMERIC, then LANG.
static std::string numericLocaleName()
{
    for (const char *variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char *value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "C";
}

RegionalSymbols userLocaleSymbols()
{
    // A locale object of its own, so that the process-wide C locale stays untouched. Its character
    // set comes from the same name as its symbols, so that they are decoded from their own encoding.
    RegionalSymbols symbols;
    const std::string name = numericLocaleName();
    locale_t locale = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return symbols;
    const char *codeset = nl_langinfo_l(CODESET, locale);
    symbols.decimal = readSymbol(locale, RADIXCHAR, codeset);
    symbols.thousands = readSymbol(locale, THOUSEP, codeset);
    freelocale(locale);
    return symbols;
}

Separators separatorsFrom(const RegionalSymbols &symbols)
{
    const Separators defaults;
    return {separatorFrom(symbols.decimal, defaults.decimal), separatorFrom(symbols.thousands, defaults.thousands)};
}

void LoadSeparators(RegionalSymbolSource source)
{
    setCurrentSeparators(separatorsFrom(source()));
}

} // namespace sandrel
