// The rules that choose the separators from the regional symbols.
#include "separators.h"

namespace sandrel {
namespace {

char separatorFrom(const RegionalSymbol &symbol, char fallback)
{
    if (!symbol.readable || symbol.text.size() > 1)
        return fallback;
    return symbol.text.empty() ? '\0' : symbol.text.front();
}

} // namespace

Separators separatorsFrom(const RegionalSymbols &symbols)
{
    const Separators defaults;
    return {separatorFrom(symbols.decimal, defaults.decimal), separatorFrom(symbols.thousands, defaults.thousands)};
}

} // namespace sandrel
