#include "power.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct SquareCase
{
    double base;
    long double expected; // NaN: only checked to be finite and positive
    bool reported;

    friend void PrintTo(const SquareCase &c, std::ostream *out) { *out << c.base; }
};

class PowerSquareTable : public testing::TestWithParam<SquareCase>
{
};

TEST_P(PowerSquareTable, FollowsTheRangeRules)
{
    const SquareCase &c = GetParam();
    std::vector<std::string> reports;
    const long double square =
        sandrel::PowerSquare(c.base, [&reports](const std::string &text) { reports.push_back(text); });
    if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isfinite(square) && square > 0) << c.base;
    } else {
        EXPECT_EQ(square, c.expected) << c.base;
        EXPECT_FALSE(std::signbit(square)) << c.base;
    }
    EXPECT_EQ(reports, c.reported ? std::vector<std::string>{"pow: OVERFLOW error"} : std::vector<std::string>{})
        << c.base;
}

constexpr long double kSomeFinite = std::numeric_limits<long double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Bases, PowerSquareTable,
                         testing::Values(SquareCase{0.0, 0.0L, false}, SquareCase{-0.0, 0.0L, false},
                                         SquareCase{std::numeric_limits<double>::denorm_min(), 0.0L, false},
                                         SquareCase{0x1.fffffffffffffp-1023, 0.0L, false}, // largest subnormal
                                         SquareCase{3.0, 9.0L, false}, SquareCase{-3.0, 9.0L, false},
                                         SquareCase{0x1p-256, 0x1p-512L, false}, SquareCase{0x1p+255, 0x1p+510L, false},
                                         SquareCase{1.3e154, kSomeFinite, false},
                                         SquareCase{1.3397e154, kSomeFinite, false},
                                         SquareCase{1.35e154, std::numeric_limits<long double>::infinity(), true},
                                         SquareCase{-1e200, std::numeric_limits<long double>::infinity(), true},
                                         SquareCase{DBL_MAX, std::numeric_limits<long double>::infinity(), true},
                                         SquareCase{1e-200, 0.0L, false}, SquareCase{7.46e-155, 0.0L, false},
                                         SquareCase{DBL_MIN, 0.0L, false}, SquareCase{7.47e-155, kSomeFinite, false},
                                         SquareCase{1e-100, kSomeFinite, false},
                                         SquareCase{kInf, std::numeric_limits<long double>::infinity(), true},
                                         SquareCase{-kInf, std::numeric_limits<long double>::infinity(), true},
                                         SquareCase{std::numeric_limits<double>::quiet_NaN(),
                                                    std::numeric_limits<long double>::infinity(), true}),
                         [](const testing::TestParamInfo<SquareCase> &row) {
                             return sandrel::testing::caseName(row.index, row.param.base);
                         });

TEST(PowerSquare, SquaresInTheDirectRangeRoundOnceToSixtyFourBits)
{
    // (1 + 2^-30)^2 = 1 + 2^-29 + 2^-60: the last term fits the 64-bit significand and stays, where
    // a square rounded to a double would lose it.
    const double x = 1.0 + 0x1p-30;
    EXPECT_EQ(sandrel::PowerSquare(x, {}), 1.0L + 0x1p-29L + 0x1p-60L);
    // (1 + 2^-32)^2 = 1 + 2^-31 + 2^-64: 2^-64 is exactly half an extended ulp of 1, a tie to even.
    const double y = 1.0 + 0x1p-32;
    EXPECT_EQ(sandrel::PowerSquare(y, {}), 1.0L + 0x1p-31L);
}

TEST(PowerSquare, OutsideTheDirectRangeStaysCloseToTheTrueSquare)
{
    for (const double x : {1e100, 1.2e154, 3e-100, 8e-155, 0x1p+256, 0x1p-257}) {
        const long double square = sandrel::PowerSquare(x, {});
        const long double exact = static_cast<long double>(x) * x;
        EXPECT_NEAR(static_cast<double>(square / exact), 1.0, 1e-15) << x;
    }
}

} // namespace
