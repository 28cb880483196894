#include "power.h"

#include "casename.h"
#include "extendedvalue.h"
#include "faultrules.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using sandrel::testing::extendedHex;
using sandrel::testing::toExtended;
using sandrel::testing::toLongDouble;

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
    const sandrel::Extended square =
        sandrel::PowerSquare(c.base, [&reports](const std::string &text) { reports.push_back(text); });
    if (std::isnan(c.expected)) {
        EXPECT_TRUE(square.isFinite() && square > sandrel::Extended()) << c.base;
    } else {
        EXPECT_TRUE(square.identical(toExtended(c.expected)))
            << c.base << ": got " << extendedHex(square) << ", want " << extendedHex(toExtended(c.expected));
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
    // a square rounded to a double would lose it. Written from its bits: a long double may be a double (32-bit ARM).
    const double x = 1.0 + 0x1p-30;
    const std::uint64_t significand =
        sandrel::Extended::kIntegerBit | (std::uint64_t{1} << (63 - 29)) | (1u << (63 - 60));
    EXPECT_EQ(
        sandrel::PowerSquare(x, {}),
        sandrel::Extended::fromParts({significand, static_cast<std::uint16_t>(sandrel::Extended::kExponentBias)}));
    // (1 + 2^-32)^2 = 1 + 2^-31 + 2^-64: 2^-64 is exactly half an extended ulp of 1, a tie to even.
    const double y = 1.0 + 0x1p-32;
    EXPECT_EQ(sandrel::PowerSquare(y, {}), toExtended(1.0L + 0x1p-31L));
}

TEST(PowerSquare, OutsideTheDirectRangeStaysCloseToTheTrueSquare)
{
    for (const double x : {1e100, 1.2e154, 3e-100, 8e-155, 0x1p+256, 0x1p-257}) {
        const long double square = toLongDouble(sandrel::PowerSquare(x, {}));
        const long double exact = static_cast<long double>(x) * x;
        EXPECT_NEAR(static_cast<double>(square / exact), 1.0, 1e-15) << x;
    }
}

// The limits of 2 ln|x| = +-709.78125 as doubles, and their neighbours on both sides: the branch
// is decided on the double, so each neighbour must fall on its own side. The C library's logl checks
// the limits independently: it is far more accurate than the gap it has to resolve here.
TEST(PowerSquare, OutOfRangeLimitsSitBetweenNeighbouringDoubles)
{
    constexpr double kHigh = 0x1p+511 * 0x1.ffa029b2111a6p+0;
    constexpr double kLow = 0x1p-512 * 0x1.002ff420d5e0dp+0;
    constexpr long double kLimit = 45426.0L / 64.0L;
    // Only a logl more precise than a double's log resolves the gap (musl's binary128 logl is log).
    if (std::log(3.0L) != static_cast<long double>(std::log(3.0))) {
        EXPECT_LT(2 * std::log(static_cast<long double>(std::nextafter(kHigh, 0.0))), kLimit);
        EXPECT_GE(2 * std::log(static_cast<long double>(kHigh)), kLimit);
        EXPECT_LE(2 * std::log(static_cast<long double>(kLow)), -kLimit);
        EXPECT_GT(2 * std::log(static_cast<long double>(std::nextafter(kLow, 1.0))), -kLimit);
    }

    for (const double sign : {1.0, -1.0}) {
        const std::vector<std::string> overflow = {"pow: OVERFLOW error"};
        for (const double x : {kHigh, std::nextafter(kHigh, kInf), 2 * kHigh}) {
            std::vector<std::string> reports;
            const sandrel::Extended square =
                sandrel::PowerSquare(sign * x, [&reports](const std::string &text) { reports.push_back(text); });
            EXPECT_TRUE(square.identical(sandrel::Extended::infinity())) << sign * x;
            EXPECT_EQ(reports, overflow) << sign * x;
        }
        // Just inside the limit the square is finite and stores without an overflow.
        const double inside = sign * std::nextafter(kHigh, 0.0);
        const sandrel::Extended largest = sandrel::PowerSquare(inside, [](const std::string &text) { FAIL() << text; });
        EXPECT_EQ(sandrel::storeAsDouble(largest), inside * inside);
        for (const double x : {kLow, std::nextafter(kLow, 0.0), kLow / 2})
            EXPECT_TRUE(sandrel::PowerSquare(sign * x, {}).identical(sandrel::Extended())) << sign * x;
        const double justInside = sign * std::nextafter(kLow, 1.0);
        const sandrel::Extended smallest = sandrel::PowerSquare(justInside, {});
        EXPECT_TRUE(smallest > sandrel::Extended()) << justInside;
        const long double exact = static_cast<long double>(justInside) * justInside; // exact but on the x87
        EXPECT_NEAR(static_cast<double>(toLongDouble(smallest) / exact - 1), 0.0, 0x1p-63);
    }
}

} // namespace
