// The two binary formats the calculator works in, with names for their bits.
//
// Every intermediate value is held in the x86 80-bit extended format, which g++ exposes as
// `long double` on x86-64 Linux; values are stored as IEEE 754 doubles. The helpers here take the
// formats apart by their encodings, so that no bare bias or bit count stands in an algorithm.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
              "Sandrel computes in the x87 80-bit extended format: long double must be that format (x86-64 Linux)");
static_assert(std::numeric_limits<double>::is_iec559, "Sandrel stores IEEE 754 binary64 doubles");

namespace sandrel {

struct Double
{
    static constexpr int kSignificandBits = 52; // stored fraction bits, without the hidden bit
    static constexpr int kExponentBias = 1023;
    static constexpr std::uint64_t kSignMask = 0x8000000000000000u;
    static constexpr std::uint64_t kExponentMask = 0x7FF0000000000000u;
    static constexpr std::uint64_t kSignificandMask = 0x000FFFFFFFFFFFFFu;

    static std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }
    static double fromBits(std::uint64_t b) { return std::bit_cast<double>(b); }
    static bool isSpecial(double d) { return (bits(d) & kExponentMask) == kExponentMask; } // infinity or NaN
    static bool isNegative(double d) { return (bits(d) & kSignMask) != 0; }
};

// The extended format has no hidden bit: the 64-bit significand holds its integer bit explicitly.
struct Extended
{
    static constexpr int kSignificandBits = 64;
    static constexpr int kExponentBias = 16383;
    static constexpr std::uint16_t kSignBit = 0x8000;
    static constexpr std::uint16_t kExponentMask = 0x7FFF;

    struct Parts
    {
        std::uint64_t significand;
        std::uint16_t signAndExponent;
    };

    static Parts parts(long double x)
    {
        struct Raw
        {
            std::uint64_t significand;
            std::uint16_t signAndExponent;
            std::uint16_t padding[3];
        };
        const Raw raw = std::bit_cast<Raw>(x);
        return {raw.significand, raw.signAndExponent};
    }

    // The unbiased binary exponent of a finite, non-zero value: 2^e <= |x| < 2^(e+1) for a normal x.
    static int exponent(long double x) { return (parts(x).signAndExponent & kExponentMask) - kExponentBias; }
};

} // namespace sandrel
