// Seeded extended and double operands for the arithmetic checks: random values across the whole
// range, and the edges where the rounding rules differ. Every value is a canonical encoding, as
// doubles, 64-bit integers and the format's own operations produce them.
//
// Each draw is a statement of its own, never two in one expression, whose order of evaluation the
// language leaves open. The generator uses the raw 64-bit outputs of std::mt19937_64, which the C++ standard fixes to
// the bit, and no std::*_distribution (their results differ between standard libraries), so that every processor draws
// the same operands.
#pragma once

#include "extended.h"

#include <cstdint>
#include <random>

namespace sandrel::testing {

class OperandGenerator
{
public:
    explicit OperandGenerator(std::uint64_t seed) : m_random(seed) {}

    std::uint64_t bits() { return m_random(); }
    // 0 .. n-1; the small bias of the modulo does not matter here.
    int below(int n) { return static_cast<int>(m_random() % static_cast<std::uint64_t>(n)); }

    // A significand with its integer bit: random, one of the two extremes, or with only a few
    // leading bits random, so that exact results and ties are common.
    std::uint64_t significand()
    {
        switch (below(8)) {
        case 0:
            return Extended::kIntegerBit;
        case 1:
            return ~std::uint64_t{0};
        case 2:
        case 3: {
            const int kept = 1 + below(40);
            return Extended::kIntegerBit | ((bits() >> 1) & ~(~std::uint64_t{0} >> kept));
        }
        case 4:
            return Extended::kIntegerBit | 1 | (bits() >> 1);
        default:
            return Extended::kIntegerBit | bits();
        }
    }

    // A finite or special extended value with an unbiased exponent drawn from [low, high].
    Extended extendedIn(int low, int high)
    {
        const bool negative = (bits() & 1) != 0;
        const int exponent = low + below(high - low + 1);
        std::uint64_t significand = this->significand();
        int field = exponent + Extended::kExponentBias;
        if (field <= 0) { // subnormal: the significand shifted down, cut to what the encoding keeps
            const int shift = 1 - field;
            significand = shift < 64 ? significand >> shift : 0;
            field = 0;
        }
        const Extended magnitude = Extended::fromParts({significand, static_cast<std::uint16_t>(field)});
        return negative ? -magnitude : magnitude;
    }

    Extended special()
    {
        switch (below(5)) {
        case 0:
            return Extended();
        case 1:
            return -Extended();
        case 2:
            return Extended::infinity((bits() & 1) != 0);
        case 3:
            return Extended::defaultNaN();
        default: // a quiet NaN with a payload, as a double carries it
            return Extended::fromDouble(quietNaN());
        }
    }

    double quietNaN()
    {
        const std::uint64_t payload = bits() & Double::kSignificandMask;
        const std::uint64_t sign = bits() & Double::kSignMask;
        return Double::fromBits(sign | Double::kExponentMask | Double::kQuietBit | payload);
    }

    // Operands for a multiplication or division: their exponents are drawn so that the results fall
    // anywhere, near the overflow threshold, or in and around the subnormal range.
    void operandPair(Extended &a, Extended &b, bool forDivision)
    {
        const int sign = forDivision ? -1 : 1;
        switch (below(16)) {
        case 0:
            a = special();
            b = extended();
            break;
        case 1:
            a = extended();
            b = special();
            break;
        case 2:
        case 3:
        case 4: { // result near the overflow threshold
            const int ea = -200 + below(16800);
            a = extendedIn(ea, ea);
            const int eb = sign * (Extended::kMaxExponent - ea) - 1 + below(3);
            b = extendedIn(eb, eb);
            break;
        }
        case 5:
        case 6:
        case 7: { // result at the bottom of the normal range or subnormal
            const int ea = -16445 + below(16445 + 16383);
            a = extendedIn(ea, ea);
            const int eb = sign * (Extended::kMinNormalExponent - 70 + below(74) - ea);
            b = extendedIn(eb, eb);
            break;
        }
        case 8: // doubles, as the calculator multiplies its fields
            a = Extended::fromDouble(doubleValue());
            b = Extended::fromDouble(doubleValue());
            break;
        default:
            a = extended();
            b = extended();
            break;
        }
    }

    Extended extended() { return extendedIn(-16445, Extended::kMaxExponent); }

    // Values around the double range, for the conversions to double: ties and carries at the 53rd
    // bit, the subnormal doubles and below, and the overflow threshold 2^1024 - 2^970.
    Extended nearDoubleRange()
    {
        switch (below(8)) {
        case 0:
            return special();
        case 1:
            return extendedIn(1020, 1026);
        case 2:
        case 3:
            return extendedIn(-1080, -1018);
        default:
            return extendedIn(-1100, 1030);
        }
    }

    double doubleValue()
    {
        switch (below(6)) {
        case 0:
            return Double::fromBits(bits()); // anything, NaNs included
        case 1: {                            // subnormal
            const std::uint64_t random = bits();
            return Double::fromBits(random & (Double::kSignMask | Double::kSignificandMask) & ~Double::kExponentMask);
        }
        case 2:
            return special().toDoubleAsRead();
        default: { // a normal double of a moderate exponent
            const auto field = static_cast<std::uint64_t>(1023 - 80 + below(160));
            const std::uint64_t random = bits();
            return Double::fromBits((random & (Double::kSignMask | Double::kSignificandMask)) |
                                    (field << Double::kSignificandBits));
        }
        }
    }

private:
    std::mt19937_64 m_random;
};

} // namespace sandrel::testing
