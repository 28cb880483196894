// The two binary formats the calculator works in, with names for their bits.
//
// Every intermediate value is held in the 80-bit extended format of the x87 (a sign, a 15-bit
// exponent and a 64-bit significand with an explicit integer bit); values are stored as IEEE 754
// doubles. `Extended` is that format as a value type computed in software with 64-bit integers, so
// that every processor gives the same bits: each operation rounds once to nearest with ties to even,
// results too small for the format become subnormal, and nothing is computed in double.
#pragma once

#include "bitcast.h"

#include <compare>
#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<double>::is_iec559, "Sandrel stores IEEE 754 binary64 doubles");

namespace sandrel {

struct Double
{
    static constexpr int kSignificandBits = 52; // stored fraction bits, without the hidden bit
    static constexpr int kExponentBias = 1023;
    static constexpr int kMaxExponent = 1023;           // of the largest finite double
    static constexpr int kMinNormalExponent = -1022;    // of the smallest normal double
    static constexpr int kMinSubnormalExponent = -1074; // of the smallest subnormal, 2^-1074
    static constexpr std::uint64_t kSignMask = 0x8000000000000000u;
    static constexpr std::uint64_t kExponentMask = 0x7FF0000000000000u;
    static constexpr std::uint64_t kSignificandMask = 0x000FFFFFFFFFFFFFu;
    static constexpr std::uint64_t kHiddenBit = 0x0010000000000000u;
    static constexpr std::uint64_t kQuietBit = 0x0008000000000000u;

    static std::uint64_t bits(double d) { return bitCast<std::uint64_t>(d); }
    static double fromBits(std::uint64_t b) { return bitCast<double>(b); }
    static bool isSpecial(double d) { return (bits(d) & kExponentMask) == kExponentMask; } // infinity or NaN
    static bool isNegative(double d) { return (bits(d) & kSignMask) != 0; }
};

// What an operation reports besides its result: the faults the calculator's rules test for.
struct ExtendedSignals
{
    bool invalid = false;    // zero times infinity, 0/0, infinity/infinity, a signalling NaN operand
    bool zeroDivide = false; // a finite non-zero value divided by zero
    bool overflow = false;   // a finite result too large for the format it is rounded to
};

// The extended format has no hidden bit: the 64-bit significand holds its integer bit explicitly.
// Only the canonical encodings are produced: a normal value has its integer bit set, a subnormal
// (exponent field 0) has it clear, infinities and NaNs have exponent field 0x7FFF and the integer bit.
class Extended
{
public:
    static constexpr int kSignificandBits = 64;
    static constexpr int kExponentBias = 16383;
    static constexpr int kMaxExponent = 16383;        // of the largest finite value
    static constexpr int kMinNormalExponent = -16382; // of the smallest normal value
    static constexpr std::uint16_t kSignBit = 0x8000;
    static constexpr std::uint16_t kExponentMask = 0x7FFF;
    static constexpr std::uint64_t kIntegerBit = 0x8000000000000000u;
    static constexpr std::uint64_t kQuietBit = 0x4000000000000000u;

    struct Parts
    {
        std::uint64_t significand;
        std::uint16_t signAndExponent;
    };

    constexpr Extended() = default; // +0
    static constexpr Extended fromParts(Parts parts) { return Extended(parts.significand, parts.signAndExponent); }
    // Exact: every double is an extended value. A signalling NaN is quieted, as the x87 loads it.
    static Extended fromDouble(double d);
    // Exact: the 64-bit significand holds every 64-bit integer.
    static Extended fromUint64(std::uint64_t n);
    static constexpr Extended infinity(bool negative = false)
    {
        return Extended(kIntegerBit, static_cast<std::uint16_t>(kExponentMask | (negative ? kSignBit : 0)));
    }
    // The x87's default NaN, the result of an invalid operation: negative, quiet, no payload.
    static constexpr Extended defaultNaN() { return Extended(kIntegerBit | kQuietBit, kSignBit | kExponentMask); }

    constexpr Parts parts() const { return {m_significand, m_signAndExponent}; }
    constexpr std::uint64_t significand() const { return m_significand; }
    constexpr std::uint16_t signAndExponent() const { return m_signAndExponent; }
    // The unbiased binary exponent of a finite, non-zero value: 2^e <= |x| < 2^(e+1) for a normal x.
    constexpr int exponent() const { return exponentField() - kExponentBias; }

    constexpr bool isNegative() const { return (m_signAndExponent & kSignBit) != 0; }
    constexpr bool isZero() const { return m_significand == 0 && exponentField() == 0; }
    constexpr bool isFinite() const { return exponentField() != kExponentMask; }
    constexpr bool isInfinite() const { return exponentField() == kExponentMask && (m_significand << 1) == 0; }
    constexpr bool isNaN() const { return exponentField() == kExponentMask && (m_significand << 1) != 0; }

    constexpr Extended operator-() const
    {
        return Extended(m_significand, static_cast<std::uint16_t>(m_signAndExponent ^ kSignBit));
    }
    constexpr Extended abs() const
    {
        return Extended(m_significand, static_cast<std::uint16_t>(m_signAndExponent & kExponentMask));
    }

    // a * b and a / b, each rounded once to nearest with ties to even. A NaN operand gives that NaN,
    // quieted (of two NaNs, the one with the larger significand); an invalid operation gives the
    // default NaN. The signals are added to `signals`; they are never cleared.
    static Extended multiply(Extended a, Extended b, ExtendedSignals &signals);
    static Extended divide(Extended a, Extended b, ExtendedSignals &signals);
    friend Extended operator*(Extended a, Extended b)
    {
        ExtendedSignals ignored;
        return multiply(a, b, ignored);
    }
    friend Extended operator/(Extended a, Extended b)
    {
        ExtendedSignals ignored;
        return divide(a, b, ignored);
    }

    // Numeric comparison: -0 equals +0; a NaN is unordered with everything, itself included.
    friend std::partial_ordering operator<=>(Extended a, Extended b);
    friend bool operator==(Extended a, Extended b) { return (a <=> b) == 0; }
    // Same encoding, bit for bit.
    constexpr bool identical(Extended other) const
    {
        return m_significand == other.m_significand && m_signAndExponent == other.m_signAndExponent;
    }

    // The store of a computed value: rounded to nearest, ties to even, subnormal doubles included. A
    // finite value that rounds beyond the largest double (from 2^1024 - 2^970 on) becomes infinity and
    // signals an overflow. A NaN keeps its sign and leading significand bits.
    double toDouble(ExtendedSignals &signals) const;
    // The field reader's rule: from 2^1023 up to 2^1024 the significand is cut, never rounded up into
    // infinity; a magnitude from 2^1024 on is infinity and one below 2^-1074 is zero, without a signal,
    // even where rounding would give the largest double or the smallest subnormal. Everything else
    // rounds as the store does.
    double toDoubleAsRead() const;

private:
    constexpr Extended(std::uint64_t significand, std::uint16_t signAndExponent)
        : m_significand(significand), m_signAndExponent(signAndExponent)
    {
    }
    constexpr int exponentField() const { return m_signAndExponent & kExponentMask; }

    std::uint64_t m_significand = 0;
    std::uint16_t m_signAndExponent = 0;
};

} // namespace sandrel
