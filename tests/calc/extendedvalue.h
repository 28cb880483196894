// Extended values written as long double literals in the tests, and back.
//
// On x86 long double is the x87 format itself; elsewhere it is IEEE binary128 (or a double), which
// holds every extended value that a test writes exactly, subnormals included. Both conversions are
// exact; a long double with more than 64 significant bits is a fault of the test that wrote it.
#pragma once

#include "extended.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace sandrel::testing {

inline Extended toExtended(long double x)
{
    if (std::isnan(x))
        return std::signbit(x) ? Extended::defaultNaN() : -Extended::defaultNaN();
    if (std::isinf(x))
        return Extended::infinity(std::signbit(x));
    if (x == 0)
        return std::signbit(x) ? -Extended() : Extended();
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(x), &exponent); // [0.5, 1) * 2^exponent
    const long double scaled = std::ldexp(fraction, Extended::kSignificandBits);
    const auto significand = static_cast<std::uint64_t>(scaled);
    assert(static_cast<long double>(significand) == scaled && "more than 64 significant bits");
    exponent -= 1; // of the integer bit
    Extended result;
    if (exponent >= Extended::kMinNormalExponent) {
        result = Extended::fromParts({significand, static_cast<std::uint16_t>(exponent + Extended::kExponentBias)});
    } else { // subnormal: the significand is shifted down to exponent field 0
        const int shift = Extended::kMinNormalExponent - exponent;
        assert(shift < 64 && (significand & ((std::uint64_t{1} << shift) - 1)) == 0 && "below the extended range");
        result = Extended::fromParts({significand >> shift, 0});
    }
    return std::signbit(x) ? -result : result;
}

inline long double toLongDouble(Extended x)
{
    if (x.isNaN())
        return std::numeric_limits<long double>::quiet_NaN();
    if (x.isInfinite())
        return x.isNegative() ? -std::numeric_limits<long double>::infinity()
                              : std::numeric_limits<long double>::infinity();
    const int field = x.signAndExponent() & Extended::kExponentMask;
    const int exponent = field == 0 ? Extended::kMinNormalExponent : field - Extended::kExponentBias;
    const long double magnitude = std::ldexp(static_cast<long double>(x.significand()), exponent - 63);
    return x.isNegative() ? -magnitude : magnitude;
}

inline std::string extendedHex(Extended x)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "0x%016llx exp 0x%04x", static_cast<unsigned long long>(x.significand()),
                  x.signAndExponent());
    return buffer;
}

} // namespace sandrel::testing
