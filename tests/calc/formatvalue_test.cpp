/*
 * Pins the exact text FormatValue gives for a double, and the digits, sign and exponent
 * ToDecimalDigits gives for some edge values. Two tables send their rows through one helper that
 * checks three layouts, first with point and comma, then with the two swapped. Single tests cover
 * grouping, out-of-range arguments and rounding. The last one feeds formatted text back to
 * ParseFieldValue, where some texts do not return the number they came from.
 */
#include "formatvalue.h"
#include "parsefieldvalue.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

using sandrel::FormatValue;
using sandrel::Separators;
using sandrel::TFloatFormat;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// One number in the program's three calls: the echo and the two result layouts.
struct FormatCase
{
    double value;
    const char *general;  // ffGeneral, 15, 0
    const char *number;   // ffNumber, 6, 2
    // Three significant digits and at least two exponent digits; a longer exponent is written in
    // full, as in 1.00E-300.
    const char *exponent; // ffExponent, 3, 2

    // GoogleTest finds this friend by argument-dependent lookup; without it a failing row would be
    // shown as raw bytes.
    friend void PrintTo(const FormatCase &c, std::ostream *out) { *out << c.value; }
};

// EXPECT_EQ does not end the test, so a wrong general text still lets the other two layouts be
// checked.
void expectThreeLayouts(const FormatCase &c, const Separators &separators)
{
    EXPECT_EQ(FormatValue(c.value, TFloatFormat::ffGeneral, 15, 0, separators), c.general) << c.value;
    EXPECT_EQ(FormatValue(c.value, TFloatFormat::ffNumber, 6, 2, separators), c.number) << c.value;
    EXPECT_EQ(FormatValue(c.value, TFloatFormat::ffExponent, 3, 2, separators), c.exponent) << c.value;
}

// Rows are tied to a fixture by its name, so each pair of separators needs a class of its own,
// even an empty one.
class PointAndComma : public testing::TestWithParam<FormatCase>
{
};

TEST_P(PointAndComma, WritesTheThreeLayouts)
{
    expectThreeLayouts(GetParam(), Separators{'.', ','});
}

// The number layout rounds to six significant digits first and pads with zeros: 12345.678 becomes
// 12345.7, then 12,345.70. When rounding leaves more than six integer digits it turns to an
// exponent: 999999.996 gives 1E6, while 999999.4 stays 999,999.00. The exact tie 0.125 goes up to
// 0.13, but 2.675 is stored slightly below its decimal text and gives 2.67. A negative value that
// rounds to nothing loses its sign, as -0.000444 does.
INSTANTIATE_TEST_SUITE_P(
    Numbers, PointAndComma,
    testing::Values(FormatCase{12.5, "12.5", "12.50", "1.25E+01"}, FormatCase{0.1, "0.1", "0.10", "1.00E-01"},
                    FormatCase{1.0 / 3, "0.333333333333333", "0.33", "3.33E-01"},
                    FormatCase{2.0 / 3, "0.666666666666667", "0.67", "6.67E-01"},
                    FormatCase{100, "100", "100.00", "1.00E+02"},
                    FormatCase{1234.5678, "1234.5678", "1,234.57", "1.23E+03"},
                    FormatCase{12345.678, "12345.678", "12,345.70", "1.23E+04"},
                    FormatCase{123456.78, "123456.78", "123,457.00", "1.23E+05"},
                    FormatCase{999999.4, "999999.4", "999,999.00", "1.00E+06"},
                    FormatCase{999999.996, "999999.996", "1E6", "1.00E+06"},
                    FormatCase{1234567.89, "1234567.89", "1.23457E6", "1.23E+06"},
                    FormatCase{123456789012345, "123456789012345", "1.23457E14", "1.23E+14"},
                    FormatCase{1e15, "1E15", "1E15", "1.00E+15"}, FormatCase{1e20, "1E20", "1E20", "1.00E+20"},
                    FormatCase{0.125, "0.125", "0.13", "1.25E-01"}, FormatCase{2.675, "2.675", "2.67", "2.67E+00"},
                    FormatCase{0.005, "0.005", "0.01", "5.00E-03"}, FormatCase{0.004, "0.004", "0.00", "4.00E-03"},
                    FormatCase{0.0009996, "0.0009996", "0.00", "1.00E-03"},
                    FormatCase{0.000444, "0.000444", "0.00", "4.44E-04"},
                    FormatCase{0.0001, "0.0001", "0.00", "1.00E-04"}, FormatCase{0.00001, "1E-5", "0.00", "1.00E-05"},
                    FormatCase{1e-300, "1E-300", "0.00", "1.00E-300"}, FormatCase{0.0, "0", "0.00", "0.00E+00"},
                    FormatCase{-0.0, "0", "0.00", "0.00E+00"}, FormatCase{-5, "-5", "-5.00", "-5.00E+00"},
                    FormatCase{-0.000444, "-0.000444", "0.00", "-4.44E-04"},
                    FormatCase{DBL_MAX, "1.79769313486232E308", "1.79769E308", "1.80E+308"},
                    FormatCase{std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324", "0.00", "4.94E-324"},
                    FormatCase{kInf, "INF", "INF", "INF"}, FormatCase{-kInf, "-INF", "-INF", "-INF"},
                    FormatCase{std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN", "NAN"},
                    FormatCase{-std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN", "NAN"}),
    [](const testing::TestParamInfo<FormatCase> &row) {
        return sandrel::testing::caseName(row.index, row.param.value);
    });

class CommaAndPoint : public testing::TestWithParam<FormatCase>
{
};

// With the roles swapped, 1234.5678 must give 1.234,57: both marks come from the argument, in the
// exponent layout too.
TEST_P(CommaAndPoint, WritesTheRegionalSeparators)
{
    expectThreeLayouts(GetParam(), Separators{',', '.'});
}

INSTANTIATE_TEST_SUITE_P(Numbers, CommaAndPoint,
                         testing::Values(FormatCase{12.5, "12,5", "12,50", "1,25E+01"},
                                         FormatCase{1234.5678, "1234,5678", "1.234,57", "1,23E+03"},
                                         FormatCase{123456.78, "123456,78", "123.457,00", "1,23E+05"},
                                         FormatCase{1234567.89, "1234567,89", "1,23457E6", "1,23E+06"},
                                         FormatCase{0.000444, "0,000444", "0,00", "4,44E-04"},
                                         FormatCase{1e20, "1E20", "1E20", "1,00E+20"}),
                         [](const testing::TestParamInfo<FormatCase> &row) {
                             return sandrel::testing::caseName(row.index, row.param.value);
                         });

TEST(FormatValue, WritesNoGroupingMarkForAnEmptyGroupingSymbol)
{
    // An empty regional symbol is held as code 0; a NUL inside the text would cut it at the first group.
    const Separators noGrouping{'.', '\0'};
    EXPECT_EQ(FormatValue(1234.5678, TFloatFormat::ffNumber, 6, 2, noGrouping), "1234.57");
    EXPECT_EQ(FormatValue(123456.78, TFloatFormat::ffNumber, 6, 2, noGrouping), "123457.00");
}

TEST(FormatValue, GroupsEveryThreeDigitsFromTheRight)
{
    const Separators separators{'.', '\''};
    // 1e17 has 18 integer digits, so it needs precision 18 to stay out of the exponent form.
    EXPECT_EQ(FormatValue(1e17, TFloatFormat::ffNumber, 18, 0, separators), "100'000'000'000'000'000");
    EXPECT_EQ(FormatValue(12345678, TFloatFormat::ffNumber, 8, 1, separators), "12'345'678.0");
    // Exactly three digits make one full group, which must not get a mark in front.
    EXPECT_EQ(FormatValue(999, TFloatFormat::ffNumber, 6, 0, separators), "999");
}

TEST(FormatValue, ClampsPrecisionAndDigits)
{
    const Separators separators;
    // A precision of 1 is raised to 2, and 40 is lowered to 18, which shows digits beyond those a
    // double can vouch for.
    EXPECT_EQ(FormatValue(1.0 / 3, TFloatFormat::ffGeneral, 1, 0, separators), "0.33");
    EXPECT_EQ(FormatValue(1.0 / 3, TFloatFormat::ffGeneral, 40, 0, separators), "0.333333333333333315");
    // The 25 decimals asked for are cut to 18.
    EXPECT_EQ(FormatValue(0.5, TFloatFormat::ffNumber, 6, 25, separators), "0.500000000000000000");
    // Here the last number is the minimum count of exponent digits, so 0 gives E+0 and 3 gives
    // E+000.
    EXPECT_EQ(FormatValue(5, TFloatFormat::ffExponent, 3, 0, separators), "5.00E+0");
    EXPECT_EQ(FormatValue(5, TFloatFormat::ffExponent, 3, 3, separators), "5.00E+000");
    // Decimals are counted from the point, not from the first significant digit, so precision 6
    // does not shorten the nine.
    EXPECT_EQ(FormatValue(1e-7, TFloatFormat::ffNumber, 6, 9, separators), "0.000000100");
}

TEST(ToDecimalDigits, RoundsTheExactValueTiesToEvenAtEighteenDigits)
{
    // 2^-27 = 7.450580596923828125e-9 has 19 significant digits, the last a 5: a tie at 18 digits.
    const sandrel::DecimalDigits tie = sandrel::ToDecimalDigits(std::ldexp(1.0, -27), 18, 9999);
    // The 18th digit is an even 2, so the tie leaves it; rounding half up would end in 813.
    EXPECT_STREQ(tie.digits, "745058059692382812");
    // The point stands before the first digit: 0.745... * 10^-8.
    EXPECT_EQ(tie.exponent, -8);
}

TEST(ToDecimalDigits, DescribesSpecialValuesByTheirExponent)
{
    const auto inf = sandrel::ToDecimalDigits(-kInf, 15, 0);
    EXPECT_EQ(inf.exponent, sandrel::DecimalDigits::kInfinityExponent);
    EXPECT_TRUE(inf.negative);
    const auto nan = sandrel::ToDecimalDigits(std::numeric_limits<double>::quiet_NaN(), 15, 0);
    EXPECT_EQ(nan.exponent, sandrel::DecimalDigits::kNaNExponent);
    EXPECT_FALSE(nan.negative);
    // Two decimals leave no digit of 0.004, so the digits are empty and the sign is dropped, yet
    // the exponent still tells the size: 0.4 * 10^-2.
    const auto vanished = sandrel::ToDecimalDigits(-0.004, 6, 2);
    EXPECT_STREQ(vanished.digits, "");
    EXPECT_FALSE(vanished.negative);
    EXPECT_EQ(vanished.exponent, -2);
    // Rounding to 1.00 carries into a new integer digit: trailing zeros go, and the exponent rises
    // from 0 to 1.
    const auto carried = sandrel::ToDecimalDigits(0.996, 6, 2);
    EXPECT_STREQ(carried.digits, "1");
    EXPECT_EQ(carried.exponent, 1);
}

TEST(FormatValue, RoundTripsThroughTheFieldReader)
{
    const Separators comma{',', '.'};
    const Separators point{'.', ','};
    // The reader knows only the point, so it stops at the comma of "2,5" and returns 2.
    EXPECT_EQ(sandrel::ParseFieldValue(FormatValue(2.5, TFloatFormat::ffGeneral, 15, 0, comma)), 2.0);
    EXPECT_EQ(sandrel::ParseFieldValue(FormatValue(2.5, TFloatFormat::ffGeneral, 15, 0, point)), 2.5);
    EXPECT_EQ(sandrel::ParseFieldValue(FormatValue(1e20, TFloatFormat::ffGeneral, 15, 0, point)), 1e20);
    // Infinity is written without a plus sign, and the reader accepts INF only after a sign, so it
    // reads 0.
    EXPECT_EQ(sandrel::ParseFieldValue(FormatValue(kInf, TFloatFormat::ffGeneral, 15, 0, point)), 0.0);
    // Fifteen digits do not restore 1.0 / 3 itself, only the double nearest to the written text.
    EXPECT_EQ(sandrel::ParseFieldValue(FormatValue(1.0 / 3, TFloatFormat::ffGeneral, 15, 0, point)), 0.333333333333333);
}

} // namespace
