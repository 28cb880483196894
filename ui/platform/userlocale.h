// The user's regional symbols, read from the numeric locale of the environment, for the separators.
#pragma once

#include "separators.h"

#include <locale.h>

#include <optional>
#include <string>
#include <string_view>

namespace sandrel::ui {

// The decimal and grouping symbols of the numeric locale that the C library would use: LC_ALL, then
// LC_NUMERIC, then LANG. A locale that does not exist gives two unreadable symbols.
RegionalSymbols userLocaleSymbols();

// The characters of a symbol in the character set of `locale`, as Unicode code points; nothing when it is
// not valid in that character set (a malformed UTF-8 sequence). Which of them the separators can hold is
// the core's rule (separatorsFrom).
std::optional<std::u32string> codePointsFromLocale(std::string_view symbol, locale_t locale);

} // namespace sandrel::ui
