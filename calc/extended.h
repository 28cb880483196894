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

// Every bound below follows from the two bit counts of the format, as IEEE 754 defines it.
struct Double
{
    static constexpr int kSignificandBits = 52; // stored fraction bits, without the hidden bit
    static constexpr int kExponentBits = 11;
    static constexpr int kExponentBias = (1 << (kExponentBits - 1)) - 1;                // 1023
    static constexpr int kMaxExponent = kExponentBias;                                  // of the largest finite double
    static constexpr int kMinNormalExponent = 1 - kExponentBias;                        // -1022, the smallest normal
    static constexpr int kMinSubnormalExponent = kMinNormalExponent - kSignificandBits; // -1074, 2^-1074
    static constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kSignificandBits;
    static constexpr std::uint64_t kSignificandMask = kHiddenBit - 1;
    static constexpr std::uint64_t kQuietBit = kHiddenBit >> 1;
    static constexpr std::uint64_t kExponentMask = ((std::uint64_t{1} << kExponentBits) - 1) << kSignificandBits;
    static constexpr std::uint64_t kSignMask = std::uint64_t{1} << (kExponentBits + kSignificandBits);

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
    static constexpr int kSignificandBits = 64; // the integer bit included
    static constexpr int kExponentBits = 15;
    static constexpr int kExponentBias = (1 << (kExponentBits - 1)) - 1; // 16383
    static constexpr int kMaxExponent = kExponentBias;                   // of the largest finite value
    static constexpr int kMinNormalExponent = 1 - kExponentBias;         // -16382, the smallest normal value
    // -16445, the smallest subnormal: the integer bit of a subnormal stands for 2^kMinNormalExponent.
    static constexpr int kMinSubnormalExponent = kMinNormalExponent - (kSignificandBits - 1);
    static constexpr std::uint16_t kExponentMask = (1u << kExponentBits) - 1; // also the field of infinity and NaN
    static constexpr std::uint16_t kSignBit = 1u << kExponentBits;
    static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << (kSignificandBits - 1);
    static constexpr std::uint64_t kQuietBit = kIntegerBit >> 1;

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
    constexpr bool isSignallingNaN() const { return isNaN() && (m_significand & kQuietBit) == 0; }
    // Below the normal range: exponent field 0 and a significand without its integer bit.
    constexpr bool isSubnormal() const { return exponentField() == 0 && m_significand != 0; }

    constexpr Extended operator-() const
    {
        return Extended(m_significand, static_cast<std::uint16_t>(m_signAndExponent ^ kSignBit));
    }
    constexpr Extended abs() const
    {
        return Extended(m_significand, static_cast<std::uint16_t>(m_signAndExponent & kExponentMask));
    }

    // a * b and a / b, each rounded once to nearest with ties to even. A NaN operand gives that NaN,
    // quieted, as the x87 does: of a signalling and a quiet NaN, the quiet one; of two of the same kind,
    // the one with the larger significand. An invalid operation gives the default NaN. The signals are
    // added to `raised`; they are never cleared. (The name `signals` is a macro of Qt.)
    static Extended multiply(Extended a, Extended b, ExtendedSignals &raised);
    static Extended divide(Extended a, Extended b, ExtendedSignals &raised);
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
    double toDouble(ExtendedSignals &raised) const;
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

// How far a double's significand, its hidden bit put where the extended integer bit stands, lies below the
// extended significand: 64 - 1 - 52 = 11 bits, the ones a double cannot keep.
inline constexpr int kDoubleSignificandShift = Extended::kSignificandBits - 1 - Double::kSignificandBits;
static_assert(kDoubleSignificandShift == 11);

// The bit counts give the formats' familiar bounds; the compiler's own description of double agrees.
static_assert(Double::kSignificandBits + 1 == std::numeric_limits<double>::digits);
static_assert(Double::kMaxExponent + 1 == std::numeric_limits<double>::max_exponent);
static_assert(Double::kMinNormalExponent + 1 == std::numeric_limits<double>::min_exponent);
static_assert(Double::kExponentMask == 0x7FF0000000000000u && Double::kSignMask == 0x8000000000000000u);
static_assert(Extended::kMaxExponent == 16383 && Extended::kMinSubnormalExponent == -16445);

} // namespace sandrel
