#include "formatvalue.h"
#include "parsefieldvalue.h"
#include "separators.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

using sandrel::RegionalSymbol;
using sandrel::RegionalSymbols;
using sandrel::Separators;

namespace {

struct SymbolCase
{
    const char *name;
    RegionalSymbols symbols;
    Separators expected;

    friend void PrintTo(const SymbolCase &c, std::ostream *out) { *out << c.name; }
};

class SeparatorRules : public testing::TestWithParam<SymbolCase>
{
};

TEST_P(SeparatorRules, ChooseOneCharacterOrTheDefault)
{
    const SymbolCase &c = GetParam();
    EXPECT_EQ(sandrel::separatorsFrom(c.symbols), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Symbols, SeparatorRules,
                         testing::Values(SymbolCase{"spanish", {{true, ","}, {true, "."}}, {',', '.'}},
                                         SymbolCase{"english", {{true, "."}, {true, ","}}, {'.', ','}},
                                         SymbolCase{"emptyGrouping", {{true, ","}, {true, ""}}, {',', '\0'}},
                                         SymbolCase{"emptyDecimal", {{true, ""}, {true, "."}}, {'\0', '.'}},
                                         SymbolCase{"noBreakSpace", {{true, ","}, {true, "\xA0"}}, {',', '\xA0'}},
                                         SymbolCase{"twoCharacters", {{true, ",,"}, {true, "\xA0."}}, {'.', ','}},
                                         SymbolCase{"unreadable", {{false, ""}, {false, ""}}, {'.', ','}}),
                         [](const testing::TestParamInfo<SymbolCase> &param) { return std::string(param.param.name); });

TEST(SeparatorsInUse, GermanSymbolsWriteGermanNumbers)
{
    const Separators german = sandrel::separatorsFrom({{true, ","}, {true, "."}});
    EXPECT_EQ(german, (Separators{',', '.'}));
    EXPECT_EQ(sandrel::FormatValue(1234.5, sandrel::TFloatFormat::ffNumber, 6, 2, german), "1.234,50");
    // Reading a field still takes "." as the decimal point.
    EXPECT_EQ(sandrel::ParseFieldValue("2,5"), 2.0);
}

} // namespace
