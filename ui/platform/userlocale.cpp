#include "userlocale.h"

#include <cstdlib>
#include <cwchar>

#include <langinfo.h>

namespace sandrel::ui {
namespace {

// The numeric locale's name, found as the C library finds it: LC_ALL, then LC_NUMERIC, then LANG.
std::string numericLocaleName()
{
    for (const char *variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char *value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "C";
}

RegionalSymbol readSymbol(locale_t locale, nl_item item)
{
    RegionalSymbol symbol;
    const char *text = nl_langinfo_l(item, locale);
    if (text == nullptr)
        return symbol;
    if (std::optional<std::u32string> converted = codePointsFromLocale(text, locale)) {
        symbol.readable = true;
        symbol.text = std::move(*converted);
    }
    return symbol;
}

// Makes a locale the calling thread's for as long as it lives.
class ThreadLocale
{
public:
    explicit ThreadLocale(locale_t locale) : m_previous(uselocale(locale)) {}
    ~ThreadLocale() { uselocale(m_previous); }
    ThreadLocale(const ThreadLocale &) = delete;
    ThreadLocale &operator=(const ThreadLocale &) = delete;

private:
    locale_t m_previous;
};

} // namespace

std::optional<std::u32string> codePointsFromLocale(std::string_view symbol, locale_t locale)
{
    // The C library's own decoder of the locale's character set, which rejects what is not valid in it
    // (overlong forms, surrogates, cut sequences); wchar_t holds the code point (ISO 10646).
    const ThreadLocale threadLocale(locale);
    std::u32string text;
    std::mbstate_t state{};
    while (!symbol.empty()) {
        wchar_t character = 0;
        const std::size_t length = std::mbrtowc(&character, symbol.data(), symbol.size(), &state);
        if (length == 0 || length > symbol.size()) // a NUL, or (size_t)-1 / -2: malformed or cut short
            return std::nullopt;
        text += static_cast<char32_t>(character);
        symbol.remove_prefix(length);
    }
    return text;
}

RegionalSymbols userLocaleSymbols()
{
    // A locale object of its own, so that the process-wide C locale stays untouched. Its character set
    // comes from the same name as its symbols, so that they are decoded from their own encoding.
    RegionalSymbols symbols;
    const std::string name = numericLocaleName();
    const locale_t locale = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return symbols;
    symbols.decimal = readSymbol(locale, RADIXCHAR);
    symbols.thousands = readSymbol(locale, THOUSEP);
    freelocale(locale);
    return symbols;
}

} // namespace sandrel::ui
