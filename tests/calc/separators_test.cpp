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

// clang-format off
INSTANTIATE_TEST_SUITE_P(Symbols, SeparatorRules, testing::Values(
    SymbolCase{"spanish", {{true, U","}, {true, U"."}}, {',', '.'}},
    SymbolCase{"english", {{true, U"."}, {true, U","}}, {'.', ','}},
    SymbolCase{"emptyGrouping", {{true, U","}, {true, U""}}, {',', '\0'}},
    SymbolCase{"emptyDecimal", {{true, U""}, {true, U"."}}, {'\0', '.'}},
    SymbolCase{"noBreakSpace", {{true, U","}, {true, U"\u00A0"}}, {',', '\xA0'}},
    // de-CH's right single quotation mark has a byte of its own in the code page.
    SymbolCase{"rightSingleQuotationMark", {{true, U"."}, {true, U"\u2019"}}, {'.', '\x92'}},
    // fr-FR's narrow no-break space, and the other spaces outside the code page, become its no-break space.
    SymbolCase{"narrowNoBreakSpace", {{true, U","}, {true, U"\u202F"}}, {',', '\xA0'}},
    SymbolCase{"thinSpace", {{true, U","}, {true, U"\u2009"}}, {',', '\xA0'}},
    SymbolCase{"figureSpace", {{true, U","}, {true, U"\u2007"}}, {',', '\xA0'}},
    SymbolCase{"enQuad", {{true, U","}, {true, U"\u2000"}}, {',', '\xA0'}},
    SymbolCase{"hairSpace", {{true, U","}, {true, U"\u200A"}}, {',', '\xA0'}},
    SymbolCase{"mediumMathematicalSpace", {{true, U","}, {true, U"\u205F"}}, {',', '\xA0'}},
    SymbolCase{"ideographicSpace", {{true, U","}, {true, U"\u3000"}}, {',', '\xA0'}},
    SymbolCase{"spaceAsDecimal", {{true, U"\u2009"}, {true, U"."}}, {'\xA0', '.'}},
    // Just past the spaces: the zero-width space and the line separator are no spaces to see.
    SymbolCase{"zeroWidthSpace", {{true, U","}, {true, U"\u200B"}}, {',', ','}},
    SymbolCase{"lineSeparator", {{true, U","}, {true, U"\u2028"}}, {',', ','}},
    // Any other mark the code page cannot hold is a setting that cannot be read.
    SymbolCase{"arabicSeparators", {{true, U"\u066B"}, {true, U"\u066C"}}, {'.', ','}},
    SymbolCase{"apostropheModifier", {{true, U"."}, {true, U"\u02BC"}}, {'.', ','}},
    SymbolCase{"twoCharacters", {{true, U",,"}, {true, U"\u00A0."}}, {'.', ','}},
    SymbolCase{"twoNarrowSpaces", {{true, U","}, {true, U"\u202F\u202F"}}, {',', ','}},
    SymbolCase{"unreadable", {{false, U""}, {false, U""}}, {'.', ','}}),
    [](const testing::TestParamInfo<SymbolCase> &param) { return std::string(param.param.name); });
// clang-format on

TEST(SeparatorByte, EverySpaceFromEnQuadToHairSpaceIsTheNoBreakSpace)
{
    for (char32_t c = 0x2000; c <= 0x200A; ++c)
        EXPECT_EQ(sandrel::separatorByte(c), 0xA0) << std::hex << "U+" << static_cast<unsigned>(c);
    EXPECT_EQ(sandrel::separatorByte(U' '), ' ');
    EXPECT_EQ(sandrel::separatorByte(0x20AC), 0x80); // the euro sign keeps its own byte
}

struct Utf8Case
{
    const char *name;
    const char *utf8;
    bool readable;
    std::u32string text;

    friend void PrintTo(const Utf8Case &c, std::ostream *out) { *out << c.name; }
};

class SymbolFromUtf8 : public testing::TestWithParam<Utf8Case>
{
};

// What the page hands in: the browser's symbols as UTF-8.
TEST_P(SymbolFromUtf8, DecodesWellFormedTextAndRejectsTheRest)
{
    const Utf8Case &c = GetParam();
    const RegionalSymbol symbol = sandrel::symbolFromUtf8(c.utf8);
    EXPECT_EQ(symbol.readable, c.readable);
    EXPECT_TRUE(symbol.text == c.text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, SymbolFromUtf8, testing::Values(
    Utf8Case{"comma", ",", true, U","},
    Utf8Case{"empty", "", true, U""},
    Utf8Case{"noBreakSpace", "\xC2\xA0", true, U"\u00A0"},
    Utf8Case{"narrowNoBreakSpace", "\xE2\x80\xAF", true, U"\u202F"},
    Utf8Case{"fourBytes", "\xF0\x9F\x98\x80", true, U"\U0001F600"},
    Utf8Case{"overlongFullStop", "\xC0\xAE", false, U""},
    Utf8Case{"overlongInThreeBytes", "\xE0\x80\xAE", false, U""},
    Utf8Case{"cutShort", "\xE2\x80", false, U""},
    Utf8Case{"continuationAlone", "\xA0", false, U""},
    Utf8Case{"surrogate", "\xED\xA0\x80", false, U""},
    Utf8Case{"aboveUnicode", "\xF4\x90\x80\x80", false, U""},
    Utf8Case{"neverInUtf8", "\xFF", false, U""}),
    [](const testing::TestParamInfo<Utf8Case> &param) { return std::string(param.param.name); });
// clang-format on

TEST(SeparatorsInUse, FrenchSymbolsFromThePageGroupWithANoBreakSpace)
{
    // 1234.5 x 10 in fr-FR, as the page hands in the browser's symbols.
    const Separators french =
        sandrel::separatorsFrom({sandrel::symbolFromUtf8(","), sandrel::symbolFromUtf8("\u202F")});
    EXPECT_EQ(sandrel::FormatValue(12345.0, sandrel::TFloatFormat::ffNumber, 6, 2, french), "12\xA0"
                                                                                            "345,00");
}

TEST(SeparatorsInUse, GermanSymbolsWriteGermanNumbers)
{
    const Separators german = sandrel::separatorsFrom({{true, U","}, {true, U"."}});
    EXPECT_EQ(german, (Separators{',', '.'}));
    EXPECT_EQ(sandrel::FormatValue(1234.5, sandrel::TFloatFormat::ffNumber, 6, 2, german), "1.234,50");
    // Reading a field still takes "." as the decimal point.
    EXPECT_EQ(sandrel::ParseFieldValue("2,5"), 2.0);
}

} // namespace
