// The regional separators: the process-wide pair and the rules that choose it.
#include "separators.h"

namespace sandrel {
namespace {

Separators g_separators;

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

Separators separatorsFrom(const RegionalSymbols &symbols)
{
    const Separators defaults;
    return {separatorFrom(symbols.decimal, defaults.decimal), separatorFrom(symbols.thousands, defaults.thousands)};
}

void LoadSeparators(const RegionalSymbols &symbols)
{
    setCurrentSeparators(separatorsFrom(symbols));
}

} // namespace sandrel
