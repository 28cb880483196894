#include "extended.h"
#include "faults.h"
#include "parsefieldvalue.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cfloat>
#include <cmath>
#include <cstdio>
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
        // The 20th significant digit is dropped, not rounded: M keeps 19 digits.
        ParseCase{"12345678901234567899", 12345678901234567890.0}),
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

TEST(ParseFieldValue, BuildsPowersOfTenFromTheNearestExtendedFactors)
{
    // Every exact power 10^k for k up to 27 is reached through the table and must come out exact in
    // the double; 10^22 is the largest power of ten a double holds exactly.
    for (int k = 0; k <= 22; ++k) {
        const std::string text = "1e" + std::to_string(k);
        EXPECT_SAME_DOUBLE(ParseFieldValue(text), std::stod(text)) << text;
    }
    // The factors from 10^32 on are rounded: the product must agree with the correctly rounded
    // extended value wherever the chain is a single factor.
    for (const char *text : {"1e32", "1e64", "1e128", "1e256", "1e-32", "1e-64", "1e-128", "1e-256"})
        EXPECT_SAME_DOUBLE(ParseFieldValue(text), static_cast<double>(std::strtold(text, nullptr))) << text;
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
}

} // namespace
