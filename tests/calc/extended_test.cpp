// The software extended format: the 128-bit helpers against the compiler's own, the x87 unit as an
// independent reference, and the exact digit route against the standard library's digits.
#include "exactdigits.h"
#include "extended.h"
#include "extendedoperands.h"
#include "wide.h"
#include "x87reference.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using sandrel::Double;
using sandrel::Extended;
using sandrel::testing::OperandGenerator;

constexpr std::uint64_t kSeed = 20261217;

TEST(WideArithmetic, PortableProductAndQuotientMatchTheCompilersOwn)
{
    if (!sandrel::wide::kNativeInt128)
        GTEST_SKIP() << "no unsigned __int128 to compare with";
    OperandGenerator random(kSeed);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t a = random.bits() >> random.below(64);
        std::uint64_t b = random.bits() >> random.below(64);
        if (i % 7 == 0)
            a = ~std::uint64_t{0} - static_cast<std::uint64_t>(random.below(3));
        ASSERT_EQ(sandrel::wide::multiplyPortable(a, b), sandrel::wide::multiply(a, b)) << a << " * " << b;
        if (b == 0)
            continue;
        const std::uint64_t high = a % b; // below the divisor, as the precondition asks
        const std::uint64_t low = random.bits();
        std::uint64_t portableRemainder = 0, nativeRemainder = 0;
        ASSERT_EQ(sandrel::wide::dividePortable(high, low, b, portableRemainder),
                  sandrel::wide::divide(high, low, b, nativeRemainder))
            << high << ":" << low << " / " << b;
        ASSERT_EQ(portableRemainder, nativeRemainder);
    }
}

// Cases named after the edge they cover, in bits: what a random run finds rarely.
TEST(Extended, RoundsTiesToEvenAndIntoTheSubnormalRange)
{
    const auto x = [](std::uint64_t significand, std::uint16_t field) {
        return Extended::fromParts({significand, field});
    };
    // (2^63 + 1) * (2^63 + 1) / 2^126 = 1 + 2^-62 + 2^-126: above the tie, at the last bit.
    EXPECT_TRUE(
        (x(0x8000000000000001u, 0x3FFF) * x(0x8000000000000001u, 0x3FFF)).identical(x(0x8000000000000002u, 0x3FFF)));
    // 3 * (1 + 2^-63) = 3 + 3 * 2^-63: the product's 65th bit is a tie, rounded to even.
    EXPECT_TRUE(
        (x(0xC000000000000000u, 0x4000) * x(0x8000000000000001u, 0x3FFF)).identical(x(0xC000000000000002u, 0x4000)));
    // The smallest normal value halved is subnormal and exact; the smallest subnormal halved is a
    // tie between zero and itself, and goes to zero.
    const Extended two = x(0x8000000000000000u, 0x4000);
    EXPECT_TRUE((x(0x8000000000000000u, 0x0001) / two).identical(x(0x4000000000000000u, 0)));
    EXPECT_TRUE((x(1, 0) / two).identical(Extended()));
    EXPECT_TRUE((x(3, 0) / two).identical(x(2, 0)));
    // The largest value times 1 + 2^-63 rounds into infinity and signals the overflow.
    sandrel::ExtendedSignals raised;
    EXPECT_TRUE(Extended::multiply(x(~std::uint64_t{0}, 0x7FFE), x(0x8000000000000001u, 0x3FFF), raised)
                    .identical(Extended::infinity()));
    EXPECT_TRUE(raised.overflow);
}

TEST(Extended, StoringRoundsOnceFromTheSixtyFourBitSignificand)
{
    // 1 + 2^-53 + 2^-64 lies just above the tie between 1 and 1 + 2^-52: nearest is up. Rounded
    // first to 53 bits through a wider format it would still be up; a direct double product of the
    // same factors gives the double rounding the x87 shares.
    sandrel::ExtendedSignals raised;
    EXPECT_EQ(Extended::fromParts({0x8000000000000401u, 0x3FFF}).toDouble(raised), 1.0 + 0x1p-52);
    EXPECT_EQ(Extended::fromParts({0x8000000000000400u, 0x3FFF}).toDouble(raised), 1.0);
    EXPECT_EQ(Extended::fromParts({0x8000000000000C00u, 0x3FFF}).toDouble(raised), 1.0 + 0x1p-51);
    // Half the smallest subnormal double is a tie with zero; a little more rounds up to it.
    EXPECT_EQ(Extended::fromParts({0x8000000000000000u, 0x3FFF - 1075}).toDouble(raised), 0.0);
    EXPECT_EQ(Extended::fromParts({0x8000000000000001u, 0x3FFF - 1075}).toDouble(raised), 0x1p-1074);
    EXPECT_EQ(Extended::fromParts({0x8000000000000001u, 0x3FFF - 1075}).toDoubleAsRead(), 0.0);
    EXPECT_FALSE(raised.overflow);
}

// Intel's rule for two NaN operands: a signalling and a quiet NaN give the quiet one, whatever the
// significands; two of the same kind give the larger significand, quieted, and of equal significands the
// positive one. The random operands below draw quiet NaNs only, as doubles carry them.
TEST(Extended, NaNPairsGiveTheQuietOperandThenTheLargerSignificand)
{
    const auto x = [](std::uint16_t signAndExponent, std::uint64_t significand) {
        return Extended::fromParts({significand, signAndExponent});
    };
    const Extended one = x(0x3FFF, 0x8000000000000000u);
    struct Pair
    {
        const char *name;
        Extended a, b, result;
        bool invalid;
    };
    // clang-format off
    const Pair pairs[] = {
        {"signalling with a smaller significand, quiet", x(0xFFFF, 0x8000000000000001u), x(0xFFFF, 0xC000000000000000u),
         x(0xFFFF, 0xC000000000000000u), true},
        {"signalling whose quiet form is larger, quiet", x(0x7FFF, 0xBFFFFFFFFFFFFFFFu), x(0xFFFF, 0xC000000000000001u),
         x(0xFFFF, 0xC000000000000001u), true},
        {"two quiet", x(0x7FFF, 0xC000000000000001u), x(0xFFFF, 0xC000000000000002u), x(0xFFFF, 0xC000000000000002u), false},
        {"two signalling", x(0x7FFF, 0x8000000000000005u), x(0xFFFF, 0x8000000000000003u), x(0x7FFF, 0xC000000000000005u), true},
        {"equal significands", x(0xFFFF, 0xC000000000000007u), x(0x7FFF, 0xC000000000000007u), x(0x7FFF, 0xC000000000000007u), false},
        {"signalling and a number", x(0xFFFF, 0x8000000000000001u), one, x(0xFFFF, 0xC000000000000001u), true},
    };
    // clang-format on
    for (const Pair &pair : pairs) {
        for (const bool division : {false, true}) {
            for (const bool swapped : {false, true}) {
                const Extended a = swapped ? pair.b : pair.a, b = swapped ? pair.a : pair.b;
                sandrel::ExtendedSignals raised;
                const Extended result = division ? Extended::divide(a, b, raised) : Extended::multiply(a, b, raised);
                EXPECT_TRUE(result.identical(pair.result))
                    << pair.name << (division ? ", divided" : ", multiplied") << (swapped ? ", swapped" : "");
                EXPECT_EQ(raised.invalid, pair.invalid) << pair.name;
#ifdef SANDREL_HAS_X87
                EXPECT_EQ(sandrel::testing::x87::checkPair(a, b, division), "") << pair.name;
#endif
            }
        }
    }
}

#ifdef SANDREL_HAS_X87
// Every kind of NaN against every other, and against zero, one and infinity, in both orders: signalling and
// quiet, either sign, significands below, at and above one another's, against the hardware.
TEST(Extended, EveryNaNPairMatchesTheX87)
{
    std::vector<Extended> operands;
    for (const std::uint16_t signAndExponent : {std::uint16_t{0x7FFF}, std::uint16_t{0xFFFF}}) {
        for (const std::uint64_t significand : {0x8000000000000001u, 0x8000000000000002u, 0xBFFFFFFFFFFFFFFFu,
                                                0xC000000000000000u, 0xC000000000000001u, 0xFFFFFFFFFFFFFFFFu})
            operands.push_back(Extended::fromParts({significand, signAndExponent}));
    }
    const std::size_t nans = operands.size();
    operands.push_back(Extended());
    operands.push_back(Extended::fromParts({0x8000000000000000u, 0x3FFF}));
    operands.push_back(-Extended::infinity());
    for (std::size_t i = 0; i < nans; ++i) {
        for (const Extended &other : operands) {
            for (const bool division : {false, true}) {
                EXPECT_EQ(sandrel::testing::x87::checkPair(operands[i], other, division), "");
                EXPECT_EQ(sandrel::testing::x87::checkPair(other, operands[i], division), "");
            }
        }
    }
}

// A few million cases in the suite; tests/calc/extended_soak runs as many as it is asked for.
TEST(Extended, MatchesTheX87BitForBit)
{
    using sandrel::testing::x87::Operation;
    OperandGenerator random(kSeed);
    int failures = 0;
    constexpr int kCases = 2000000;
    for (int i = 0; i < kCases && failures < 10; ++i) {
        const auto operation = static_cast<Operation>(i % static_cast<int>(Operation::kCount));
        const std::string difference = sandrel::testing::x87::checkCase(random, operation);
        if (!difference.empty()) {
            ADD_FAILURE() << "case " << i << ": " << difference;
            ++failures;
        }
    }
}
#endif

#if defined(__cpp_lib_to_chars)
TEST(ExactScientificDigits, AgreeWithTheStandardLibrarysDigits)
{
    OperandGenerator random(kSeed);
    for (int i = 0; i < 300000; ++i) {
        double value = std::fabs(random.doubleValue());
        if (i % 3 == 0) // integers and short fractions, whose 19th digit is often an exact tie
            value =
                static_cast<double>(random.bits() >> random.below(64)) / static_cast<double>(1u << random.below(20));
        if (value == 0 || !std::isfinite(value))
            continue;
        char buffer[40];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 17);
        const sandrel::ScientificDigits exact = sandrel::exactScientificDigits(value);
        const std::string digits = std::to_string(exact.digits);
        char text[40];
        std::snprintf(text, sizeof text, "%c.%se%+03d", digits[0], digits.c_str() + 1, exact.exponent);
        ASSERT_EQ(std::string(text), std::string(buffer, end)) << Double::bits(value);
    }
}
#endif

} // namespace
