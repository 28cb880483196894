// The extended format's arithmetic in 64-bit integers.
//
// A finite non-zero operand is taken apart into its sign, its unbiased exponent and its significand
// shifted so that the integer bit is the top bit (a subnormal is normalized on the way). An exact
// result is formed in 128 bits, and `roundToExtended` rounds it once, to nearest with ties to even,
// at the 64th bit or, for a result below the normal range, at the bit the subnormal encoding keeps.
#include "extended.h"

#include "wide.h"

#include <bit>
#include <cassert>

namespace sandrel {
namespace {

constexpr std::uint64_t kHalf = std::uint64_t{1} << 63; // half of the 64-bit word below the kept bits

struct Unpacked
{
    bool negative;
    int exponent;              // value = significand * 2^(exponent - 63)
    std::uint64_t significand; // top bit set
};

// PRECONDITION: x is finite and not zero.
Unpacked unpack(Extended x)
{
    assert(x.isFinite() && !x.isZero() && "only a finite, non-zero value has an exponent and a significand");
    const bool negative = x.isNegative();
    std::uint64_t significand = x.significand();
    if (x.isSubnormal()) { // value = significand * 2^(-16382-63)
        const int shift = std::countl_zero(significand);
        return {negative, Extended::kMinNormalExponent - shift, significand << shift};
    }
    return {negative, x.exponent(), significand};
}

std::uint16_t signField(bool negative)
{
    return negative ? Extended::kSignBit : std::uint16_t{0};
}

Extended signedZero(bool negative)
{
    return Extended::fromParts({0, signField(negative)});
}

// significand / 2^shift rounded to nearest, ties to even, for a shift of at least one bit. `sticky` stands for
// whatever non-zero bits lie below the significand: it breaks a tie upwards. A shift of 64 leaves half a unit
// at most, and a longer one less than half.
std::uint64_t shiftRightRounded(std::uint64_t significand, int shift, bool sticky)
{
    assert(shift >= 1 && "a shift of zero bits has nothing to round");
    if (shift > 64)
        return 0;
    if (shift == 64) // kept is 0, which is even: only what lies above the tie rounds up
        return significand > kHalf || (significand == kHalf && sticky) ? 1 : 0;
    const std::uint64_t kept = significand >> shift;
    const std::uint64_t rest = significand & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const bool up = rest > half || (rest == half && (sticky || (kept & 1) != 0));
    return kept + (up ? 1 : 0);
}

// (high + low / 2^64) * 2^(exponent - 63), rounded to the format. high has its top bit set; whatever
// lies below `low` must have been folded into its lowest bit (a sticky bit), which cannot decide a
// tie, since the rounding point is at least a whole word above it.
Extended roundToExtended(bool negative, int exponent, std::uint64_t high, std::uint64_t low, ExtendedSignals &raised)
{
    const std::uint16_t sign = signField(negative);
    if (exponent >= Extended::kMinNormalExponent) {
        const bool up = low > kHalf || (low == kHalf && (high & 1) != 0);
        if (up && ++high == 0) { // carried out of the significand: 2^64 is 2^63 of the next binade
            high = Extended::kIntegerBit;
            ++exponent;
        }
        if (exponent > Extended::kMaxExponent) {
            raised.overflow = true;
            return Extended::infinity(negative);
        }
        return Extended::fromParts({high, static_cast<std::uint16_t>(sign | (exponent + Extended::kExponentBias))});
    }

    // Subnormal: the encoding keeps the bits from 2^-16445 (the smallest subnormal) up, that is all
    // but the lowest `shift` bits of `high`.
    const std::uint64_t kept = shiftRightRounded(high, Extended::kMinNormalExponent - exponent, low != 0);
    // Rounding up can reach 2^63, the smallest normal value, whose exponent field is 1.
    const std::uint16_t field = (kept & Extended::kIntegerBit) != 0 ? 1 : 0;
    return Extended::fromParts({kept, static_cast<std::uint16_t>(sign | field)});
}

Extended quieted(Extended nan, ExtendedSignals &raised)
{
    if (nan.isSignallingNaN())
        raised.invalid = true;
    return Extended::fromParts({nan.significand() | Extended::kQuietBit, nan.signAndExponent()});
}

// The x87's rule for a NaN operand (Intel's manual, "SNaN and QNaN -> the QNaN source operand"): the NaN,
// quieted; of a signalling and a quiet NaN, the quiet one, whatever their significands; of two of the same
// kind, the one with the larger significand, and of two with the same significand, the positive one.
Extended propagateNaN(Extended a, Extended b, ExtendedSignals &raised)
{
    if (a.isNaN() && b.isNaN()) {
        const Extended qa = quieted(a, raised);
        const Extended qb = quieted(b, raised);
        if (a.isSignallingNaN() != b.isSignallingNaN())
            return a.isSignallingNaN() ? qb : qa;
        if (qa.significand() != qb.significand())
            return qa.significand() > qb.significand() ? qa : qb;
        return qa.isNegative() ? qb : qa;
    }
    return quieted(a.isNaN() ? a : b, raised);
}

} // namespace

Extended Extended::fromDouble(double d)
{
    const std::uint64_t bits = Double::bits(d);
    const bool negative = (bits & Double::kSignMask) != 0;
    const std::uint16_t sign = signField(negative);
    const int field = static_cast<int>((bits & Double::kExponentMask) >> Double::kSignificandBits);
    const std::uint64_t fraction = bits & Double::kSignificandMask;

    if (field == static_cast<int>(Double::kExponentMask >> Double::kSignificandBits)) {
        if (fraction == 0)
            return infinity(negative);
        // The x87 loads a signalling NaN as its quiet form.
        return fromParts({kIntegerBit | kQuietBit | (fraction << kDoubleSignificandShift),
                          static_cast<std::uint16_t>(sign | kExponentMask)});
    }
    if (field == 0) {
        if (fraction == 0)
            return signedZero(negative);
        // A subnormal double: fraction * 2^-1074, normal in the extended format.
        const int shift = std::countl_zero(fraction);
        const int exponent = Double::kMinSubnormalExponent + (kSignificandBits - 1 - shift);
        return fromParts({fraction << shift, static_cast<std::uint16_t>(sign | (exponent + kExponentBias))});
    }
    const int exponent = field - Double::kExponentBias;
    return fromParts({(fraction | Double::kHiddenBit) << kDoubleSignificandShift,
                      static_cast<std::uint16_t>(sign | (exponent + kExponentBias))});
}

Extended Extended::fromUint64(std::uint64_t n)
{
    if (n == 0)
        return {};
    const int shift = std::countl_zero(n);
    const int exponent = kSignificandBits - 1 - shift;
    return fromParts({n << shift, static_cast<std::uint16_t>(exponent + kExponentBias)});
}

Extended Extended::multiply(Extended a, Extended b, ExtendedSignals &raised)
{
    if (a.isNaN() || b.isNaN())
        return propagateNaN(a, b, raised);
    const bool negative = a.isNegative() != b.isNegative();
    if (a.isInfinite() || b.isInfinite()) {
        if (a.isZero() || b.isZero()) {
            raised.invalid = true;
            return defaultNaN();
        }
        return infinity(negative);
    }
    if (a.isZero() || b.isZero())
        return signedZero(negative);

    const Unpacked ua = unpack(a);
    const Unpacked ub = unpack(b);
    // Both significands lie in [2^63, 2^64), their product in [2^126, 2^128).
    wide::Uint128 product = wide::multiply(ua.significand, ub.significand);
    int exponent = ua.exponent + ub.exponent;
    if ((product.high & kIntegerBit) != 0) {
        ++exponent;
    } else {
        product.high = (product.high << 1) | (product.low >> 63);
        product.low <<= 1;
    }
    return roundToExtended(negative, exponent, product.high, product.low, raised);
}

Extended Extended::divide(Extended a, Extended b, ExtendedSignals &raised)
{
    if (a.isNaN() || b.isNaN())
        return propagateNaN(a, b, raised);
    const bool negative = a.isNegative() != b.isNegative();
    if (a.isInfinite()) {
        if (b.isInfinite()) {
            raised.invalid = true;
            return defaultNaN();
        }
        return infinity(negative);
    }
    if (b.isInfinite())
        return signedZero(negative);
    if (b.isZero()) {
        if (a.isZero()) {
            raised.invalid = true;
            return defaultNaN();
        }
        raised.zeroDivide = true;
        return infinity(negative);
    }
    if (a.isZero())
        return signedZero(negative);

    const Unpacked ua = unpack(a);
    const Unpacked ub = unpack(b);
    // The dividend is placed so that the quotient's first bit is 2^63: significand * 2^63 when the
    // dividend's significand is at least the divisor's (a quotient in [1, 2)), * 2^64 otherwise.
    int exponent = ua.exponent - ub.exponent;
    std::uint64_t high = ua.significand;
    std::uint64_t low = 0;
    if (ua.significand >= ub.significand) {
        high = ua.significand >> 1;
        low = ua.significand << 63;
    } else {
        --exponent;
    }
    std::uint64_t remainder = 0;
    const std::uint64_t quotient = wide::divide(high, low, ub.significand, remainder);
    // 64 more quotient bits decide the rounding; a non-zero remainder after them is the sticky bit.
    std::uint64_t below = wide::divide(remainder, 0, ub.significand, remainder);
    if (remainder != 0)
        below |= 1;
    return roundToExtended(negative, exponent, quotient, below, raised);
}

std::partial_ordering operator<=>(Extended a, Extended b)
{
    if (a.isNaN() || b.isNaN())
        return std::partial_ordering::unordered;
    if (a.isZero() && b.isZero())
        return std::partial_ordering::equivalent;
    if (a.isNegative() != b.isNegative())
        return a.isNegative() ? std::partial_ordering::less : std::partial_ordering::greater;
    // For canonical encodings of one sign, the magnitude orders as (exponent field, significand).
    const int fieldA = a.exponentField();
    const int fieldB = b.exponentField();
    if (fieldA == fieldB && a.significand() == b.significand())
        return std::partial_ordering::equivalent;
    const bool smaller = fieldA != fieldB ? fieldA < fieldB : a.significand() < b.significand();
    return smaller != a.isNegative() ? std::partial_ordering::less : std::partial_ordering::greater;
}

double Extended::toDouble(ExtendedSignals &raised) const
{
    const std::uint64_t sign = isNegative() ? Double::kSignMask : 0;
    if (isNaN()) {
        // The leading fraction bits are kept, the rest cut off; a signalling NaN is quieted.
        const Extended quiet = quieted(*this, raised);
        return Double::fromBits(sign | Double::kExponentMask |
                                ((quiet.significand() & ~kIntegerBit) >> kDoubleSignificandShift));
    }
    if (isInfinite())
        return Double::fromBits(sign | Double::kExponentMask);
    if (isZero())
        return Double::fromBits(sign);

    const Unpacked u = unpack(*this);
    if (u.exponent > Double::kMaxExponent) {
        raised.overflow = true;
        return Double::fromBits(sign | Double::kExponentMask);
    }
    // The double keeps the significand's top 53 bits, or fewer below the normal range.
    const int shift = kDoubleSignificandShift +
                      (u.exponent >= Double::kMinNormalExponent ? 0 : Double::kMinNormalExponent - u.exponent);
    const std::uint64_t kept = shiftRightRounded(u.significand, shift, false);
    if (u.exponent < Double::kMinNormalExponent) // subnormal encoding; a carry to 2^52 is the smallest normal
        return Double::fromBits(sign | kept);
    // kept holds the hidden bit, so adding it to the exponent field minus one lets a carry out of
    // the significand step the exponent, up to the encoding of infinity.
    const auto field = static_cast<std::uint64_t>(u.exponent + Double::kExponentBias - 1);
    const std::uint64_t bits = (field << Double::kSignificandBits) + kept;
    if ((bits & Double::kExponentMask) == Double::kExponentMask)
        raised.overflow = true;
    return Double::fromBits(sign | bits);
}

double Extended::toDoubleAsRead() const
{
    ExtendedSignals ignored;
    if (isZero() || !isFinite())
        return toDouble(ignored);
    const std::uint64_t sign = isNegative() ? Double::kSignMask : 0;
    const Unpacked u = unpack(*this);
    if (u.exponent > Double::kMaxExponent)
        return Double::fromBits(sign | Double::kExponentMask);
    if (u.exponent == Double::kMaxExponent) {
        const std::uint64_t fraction = (u.significand >> kDoubleSignificandShift) & Double::kSignificandMask;
        const auto field = static_cast<std::uint64_t>(Double::kMaxExponent + Double::kExponentBias);
        return Double::fromBits(sign | (field << Double::kSignificandBits) | fraction);
    }
    if (u.exponent < Double::kMinSubnormalExponent)
        return Double::fromBits(sign);
    return toDouble(ignored);
}

} // namespace sandrel
