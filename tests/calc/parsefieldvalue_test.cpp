#include "extended.h"
#include "faults.h"
#include "parsefieldvalue.h"
#include "poweroften.h"

#include "casename.h"
#include "extendedvalue.h"

#include <gtest/gtest.h>

#include <ostream>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

using sandrel::Double;
using sandrel::ParseFieldValue;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::string hex(double d)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a (0x%016llx)", d, static_cast<unsigned long long>(Double::bits(d)));
    return buffer;
}

using sandrel::testing::extendedHex;
using sandrel::testing::toExtended;

// Bit-exact comparison: tells +0 from -0 and compares NaNs by their bits.
#define EXPECT_SAME_DOUBLE(actual, expected)                                                                           \
    EXPECT_EQ(Double::bits(actual), Double::bits(expected)) << "got " << hex(actual) << ", want " << hex(expected)

struct ParseCase
{
    const char *text;
    double expected;

    friend void PrintTo(const ParseCase &c, std::ostream *out) { *out << '"' << c.text << '"'; }
};

class ParseFieldValueTable : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseFieldValueTable, ReadsTheNumberTheTextBeginsWith)
{
    const ParseCase &c = GetParam();
    EXPECT_SAME_DOUBLE(ParseFieldValue(c.text), c.expected) << "text: \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseFieldValueTable,
    testing::Values(
        ParseCase{"12.5", 12.5}, ParseCase{"  12.5", 12.5}, ParseCase{"12,5", 12.0}, ParseCase{"12 V", 12.0},
        ParseCase{".5", 0.5}, ParseCase{"5.", 5.0}, ParseCase{"+7", 7.0}, ParseCase{"-3", -3.0},
        ParseCase{"1e3", 1000.0}, ParseCase{"2.5E+2", 250.0}, ParseCase{"1E-3", 0.001}, ParseCase{"1e", 1.0},
        ParseCase{"1e+", 1.0}, ParseCase{"1.2.3", 1.2}, ParseCase{"00012", 12.0}, ParseCase{"", 0.0},
        ParseCase{"   ", 0.0}, ParseCase{"abc", 0.0}, ParseCase{".", 0.0}, ParseCase{"0x1A", 0.0},
        ParseCase{"\xA0"
                  "12",
                  0.0},
        ParseCase{"-", -0.0}, ParseCase{"- 5", -0.0}, ParseCase{"+.e5", 0.0}, ParseCase{"1e400", kInf},
        ParseCase{"1e5000", kInf}, ParseCase{"1.1e4932", kInf}, ParseCase{"1e4932", kInf}, ParseCase{"1e4933", kInf},
        ParseCase{"1e999", kInf}, ParseCase{"-1e400", -kInf}, ParseCase{"1e-400", 0.0}, ParseCase{"1e-5000", 0.0},
        ParseCase{"0e99999", 0.0}, ParseCase{"-0e99999", -0.0}, ParseCase{"1.7976931348623159e308", DBL_MAX},
        ParseCase{"1.8e308", kInf}, ParseCase{"+INF", kInf}, ParseCase{"+INFINITY", kInf}, ParseCase{"-INF", -kInf},
        ParseCase{"INF", 0.0}, ParseCase{"+inf", 0.0}, ParseCase{"+IN", 0.0}, ParseCase{"-inf", -0.0},
        ParseCase{"\t\n\v\f\r 8", 8.0}, ParseCase{"0.005", 0.005}, ParseCase{"00.05", 0.05}, ParseCase{"1E20", 1e20},
        ParseCase{"0.333333333333333", 0.333333333333333},
        // M keeps 19 significant digits: 2^53 + 1.001 lies above the halfway point between two doubles
        // and reads as 2^53 + 2; kept to 18 digits it would be the tie 2^53 + 1 and round to 2^53.
        ParseCase{"9007199254740993.001", 9007199254740994.0},
        // The 20th significant digit is dropped, not rounded: 2^53 + 1.0009 is read as the tie 2^53 + 1.
        ParseCase{"9007199254740993.0009", 9007199254740992.0},
        // Leading zeros before and after the point are not significant digits and leave room for all 19.
        ParseCase{"000.0009007199254740993001e19", 9007199254740994.0}),
    [](const testing::TestParamInfo<ParseCase> &row) { return sandrel::testing::caseName(row.index, row.param.text); });

TEST(ParseFieldValue, ReadsSubnormalsAndDropsWhatLiesBelowTheSmallest)
{
    EXPECT_SAME_DOUBLE(ParseFieldValue("1e-320"), 1e-320);
    EXPECT_SAME_DOUBLE(ParseFieldValue("5e-324"), std::numeric_limits<double>::denorm_min());
    // Between 2^-1075 and 2^-1074 rounding would give the smallest subnormal; the rule gives zero.
    EXPECT_SAME_DOUBLE(ParseFieldValue("3e-324"), 0.0);
    EXPECT_SAME_DOUBLE(ParseFieldValue("-3e-324"), -0.0);
    EXPECT_SAME_DOUBLE(ParseFieldValue("4.9406564584124654e-324"), 0.0); // just below 2^-1074
}

TEST(ParseFieldValue, TruncatesInsteadOfOverflowingBelowTwoToThe1024)
{
    // Above the halfway point 2^1024 - 2^970 rounding to nearest would give infinity.
    EXPECT_SAME_DOUBLE(ParseFieldValue("1.7976931348623158e308"), DBL_MAX);
    EXPECT_SAME_DOUBLE(ParseFieldValue("-1.79769313486231579e308"), -DBL_MAX);
    // 2^1023 * (1 + 2^-52 + 2^-53) would round up to the next double; truncation keeps the lower one.
    const double base = 0x1.0000000000001p+1023;
    EXPECT_SAME_DOUBLE(ParseFieldValue("8.98846567431158253240699e307"), base);
    EXPECT_SAME_DOUBLE(ParseFieldValue("1.797693134862316e308"), kInf); // at 2^1024 and above: infinity
}

TEST(ParseFieldValue, ReadsNaNWithItsSign)
{
    const double positive = ParseFieldValue("+NAN");
    const double negative = ParseFieldValue("-NANx");
    EXPECT_TRUE(std::isnan(positive));
    EXPECT_FALSE(std::signbit(positive));
    EXPECT_TRUE(std::isnan(negative));
    EXPECT_TRUE(std::signbit(negative));
    EXPECT_SAME_DOUBLE(ParseFieldValue("NAN"), 0.0);
}

TEST(ParseFieldValue, RaisesOverflowWhenTheScaledValueLeavesTheExtendedRange)
{
    for (const char *text : {"1.5e4932", "99e4931", "2e4932", "1.2e4932", "-2e4932", "  2e4932 V"})
        EXPECT_THROW(ParseFieldValue(text), sandrel::EOverflow) << text;
}

TEST(ExtendedPowerOfTen, IsExactUpToTenToThe27)
{
    // 10^k = 5^k * 2^k, and 5^27 < 2^64: every power up to 10^27 fits the extended significand. The exact value is
    // written from its parts, 5^k shifted up to the integer bit, since a long double may be a double (32-bit ARM).
    using sandrel::Extended;
    std::uint64_t powerOfFive = 1;
    for (int k = 0; k <= 27; ++k, powerOfFive *= 5) {
        const int shift = std::countl_zero(powerOfFive);
        const Extended exact = Extended::fromParts(
            {powerOfFive << shift, static_cast<std::uint16_t>(k + 63 - shift + Extended::kExponentBias)});
        EXPECT_EQ(sandrel::ExtendedPowerOfTen(static_cast<unsigned>(k)), exact) << "10^" << k;
    }
}

TEST(ExtendedPowerOfTen, EveryFactorIsTheNearestExtendedValue)
{
    // 10^(8 * 2^i) is built from its factor alone. The nearest extended values, as the C library's
    // strtold gives them where long double is the x87 format (checked against it there).
    struct Factor
    {
        unsigned k;
        sandrel::Extended::Parts nearest;
    };
    constexpr Factor kFactors[] = {
        {8, {0xbebc200000000000U, 0x4019}},    {16, {0x8e1bc9bf04000000U, 0x4034}},
        {32, {0x9dc5ada82b70b59eU, 0x4069}},   {64, {0xc2781f49ffcfa6d5U, 0x40d3}},
        {128, {0x93ba47c980e98ce0U, 0x41a8}},  {256, {0xaa7eebfb9df9de8eU, 0x4351}},
        {512, {0xe319a0aea60e91c7U, 0x46a3}},  {1024, {0xc976758681750c17U, 0x4d48}},
        {2048, {0x9e8b3b5dc53d5de5U, 0x5a92}}, {4096, {0xc46052028a20979bU, 0x7525}},
    };
    for (const Factor &factor : kFactors) {
        const sandrel::Extended nearest = sandrel::Extended::fromParts(factor.nearest);
        EXPECT_TRUE(sandrel::ExtendedPowerOfTen(factor.k).identical(nearest))
            << "10^" << factor.k << ": got " << extendedHex(sandrel::ExtendedPowerOfTen(factor.k)) << ", want "
            << extendedHex(nearest);
        if (std::numeric_limits<long double>::digits == sandrel::Extended::kSignificandBits) {
            const std::string text = "1e" + std::to_string(factor.k);
            EXPECT_TRUE(nearest.identical(toExtended(std::strtold(text.c_str(), nullptr)))) << text;
        }
    }
    // Beyond the largest decimal exponent of a finite extended value the power is infinite.
    EXPECT_TRUE(sandrel::ExtendedPowerOfTen(4932).isFinite());
    EXPECT_TRUE(sandrel::ExtendedPowerOfTen(4933).identical(sandrel::Extended::infinity()));
}

TEST(ParseFieldValue, ScalesByPowersOfTenToTheLastBit)
{
    // 10^22 is the largest power of ten a double holds exactly.
    for (int k = 0; k <= 22; ++k) {
        const std::string text = "1e" + std::to_string(k);
        EXPECT_SAME_DOUBLE(ParseFieldValue(text), std::stod(text)) << text;
    }
}

TEST(ParseFieldValue, StopsAtTheFirstNulByte)
{
    using namespace std::string_literals;
    EXPECT_SAME_DOUBLE(ParseFieldValue("12\0"
                                       "34"s),
                       12.0);
    EXPECT_SAME_DOUBLE(ParseFieldValue("\0"
                                       "34"s),
                       0.0);
    EXPECT_SAME_DOUBLE(ParseFieldValue("1e\0"
                                       "5"s),
                       1.0);
}

TEST(ParseFieldValue, TreatsEveryHighByteAsTheEndOfTheNumber)
{
    for (int byte = 128; byte < 256; ++byte) {
        const std::string leading(1, static_cast<char>(byte));
        EXPECT_SAME_DOUBLE(ParseFieldValue(leading + "5"), 0.0) << byte;
        EXPECT_SAME_DOUBLE(ParseFieldValue("5" + leading + "5"), 5.0) << byte;
    }
}

TEST(ParseFieldValue, ExaminesOnly32767CharactersAfterTheWhiteSpace)
{
    // 32,767 digits of 1 would be 1.1e32766: the number is cut where the examined window ends, so
    // the exponent after it is never seen.
    const std::string ones(32767, '1');
    EXPECT_SAME_DOUBLE(ParseFieldValue("0." + std::string(32765, '0') + "1e32767"), 0.0);
    EXPECT_SAME_DOUBLE(ParseFieldValue("   " + ones + "e-40000"), kInf);
    EXPECT_SAME_DOUBLE(ParseFieldValue("1" + std::string(40000, '0') + "e-39990"), kInf);
    // Leading zeros put the exponent's second digit at the 32,768th character, one past the window,
    // also after white space, which the window does not count: 1e1, not 1e12.
    const std::string exponentAtTheEdge = std::string(32764, '0') + "1e12";
    EXPECT_SAME_DOUBLE(ParseFieldValue(exponentAtTheEdge), 10.0);
    EXPECT_SAME_DOUBLE(ParseFieldValue("  \t" + exponentAtTheEdge), 10.0);
    // Leading zeros do not count as significant digits, however many there are.
    EXPECT_SAME_DOUBLE(ParseFieldValue(std::string(30000, '0') + "25"), 25.0);
}

TEST(ParseFieldValue, HandlesHugeTextsAndExponents)
{
    const std::string megabyte(1 << 20, '7');
    EXPECT_SAME_DOUBLE(ParseFieldValue(megabyte), kInf);
    EXPECT_SAME_DOUBLE(ParseFieldValue(std::string(1 << 20, ' ')), 0.0);
    EXPECT_SAME_DOUBLE(ParseFieldValue("1e" + std::string(5000, '9')), kInf);
    EXPECT_SAME_DOUBLE(ParseFieldValue("1e-" + std::string(5000, '9')), 0.0);
    EXPECT_SAME_DOUBLE(ParseFieldValue("1e" + std::string(5000, '0') + "3"), 1000.0);
    EXPECT_SAME_DOUBLE(ParseFieldValue("0." + std::string(320, '0') + "1e321"), 1.0);
    // An exponent above 4932 puts the number out of range, even where the digits would bring it back.
    EXPECT_SAME_DOUBLE(ParseFieldValue("0." + std::string(4932, '0') + "1e4933"), kInf);
    EXPECT_SAME_DOUBLE(ParseFieldValue("1" + std::string(4933, '0') + "e-4933"), 0.0);
}

} // namespace
