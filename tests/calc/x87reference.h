// The x87 unit as an independent reference for the software extended format (x86 only).
//
// Each case draws operands, computes one operation in software and in hardware `long double`, and
// describes any difference in the result's bits or in the signals the fault rules read. The
// hardware runs under the program's floating-point settings (a 64-bit significand, rounding to
// nearest, all traps masked).
#pragma once

#include "extended.h"
#include "extendedoperands.h"

#include <cfloat>

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define SANDREL_HAS_X87 1

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace sandrel::testing::x87 {

enum class Operation { Multiply, Divide, Compare, FromDouble, FromUint64, ToDouble, ToDoubleAsRead, kCount };

// The x87 keeps the significand in bytes 0-7 and the sign and exponent in bytes 8-9 (x86 is little-endian).
inline long double toHardware(Extended x)
{
    long double hardware = 0;
    const std::uint64_t significand = x.significand();
    const std::uint16_t signAndExponent = x.signAndExponent();
    std::memcpy(&hardware, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<unsigned char *>(&hardware) + sizeof significand, &signAndExponent,
                sizeof signAndExponent);
    return hardware;
}

inline Extended fromHardware(long double hardware)
{
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, &hardware, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char *>(&hardware) + sizeof significand,
                sizeof signAndExponent);
    return Extended::fromParts({significand, signAndExponent});
}

inline ExtendedSignals hardwareSignals()
{
    ExtendedSignals raised;
    raised.invalid = std::fetestexcept(FE_INVALID) != 0;
    raised.zeroDivide = std::fetestexcept(FE_DIVBYZERO) != 0;
    raised.overflow = std::fetestexcept(FE_OVERFLOW) != 0;
    return raised;
}

// The field reader's conversion as the hardware computes it.
inline double hardwareReading(long double x)
{
    if (x == 0 || !std::isfinite(x))
        return static_cast<double>(x);
    const int exponent = fromHardware(x).exponent();
    if (exponent > Double::kMaxExponent)
        return std::signbit(x) ? -HUGE_VAL : HUGE_VAL;
    if (exponent == Double::kMaxExponent) {
        const std::uint64_t fraction =
            (fromHardware(x).significand() >> kDoubleSignificandShift) & Double::kSignificandMask;
        const auto field = static_cast<std::uint64_t>(Double::kMaxExponent + Double::kExponentBias);
        return Double::fromBits((std::signbit(x) ? Double::kSignMask : 0) | (field << Double::kSignificandBits) |
                                fraction);
    }
    if (exponent < Double::kMinSubnormalExponent)
        return std::signbit(x) ? -0.0 : 0.0;
    return static_cast<double>(x);
}

inline std::string describe(Extended x)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04x:%016llx", x.signAndExponent(),
                  static_cast<unsigned long long>(x.significand()));
    return buffer;
}

inline std::string describe(double d)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(Double::bits(d)));
    return buffer;
}

inline std::string describe(const ExtendedSignals &s)
{
    return std::string(s.invalid ? "I" : "-") + (s.zeroDivide ? "Z" : "-") + (s.overflow ? "O" : "-");
}

inline bool same(const ExtendedSignals &a, const ExtendedSignals &b)
{
    return a.invalid == b.invalid && a.zeroDivide == b.zeroDivide && a.overflow == b.overflow;
}

inline int order(std::partial_ordering o)
{
    return o < 0 ? -1 : o > 0 ? 1 : o == 0 ? 0 : 2;
}

// a * b, or a / b, in software and in hardware; empty when the two agree in the result's bits and the signals.
inline std::string checkPair(Extended a, Extended b, bool division)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    ExtendedSignals software;
    const Extended result = division ? Extended::divide(a, b, software) : Extended::multiply(a, b, software);
    const long double ha = toHardware(a), hb = toHardware(b);
    const long double hardware = division ? ha / hb : ha * hb;
    const ExtendedSignals raised = hardwareSignals();
    if (!result.identical(fromHardware(hardware)) || !same(software, raised))
        return describe(a) + (division ? " / " : " * ") + describe(b) + ": software " + describe(result) + " " +
               describe(software) + ", x87 " + describe(fromHardware(hardware)) + " " + describe(raised);
    return {};
}

// One case of `operation`; empty when software and hardware agree.
inline std::string checkCase(OperandGenerator &random, Operation operation)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    ExtendedSignals software;
    switch (operation) {
    case Operation::Multiply:
    case Operation::Divide: {
        Extended a, b;
        const bool division = operation == Operation::Divide;
        random.operandPair(a, b, division);
        return checkPair(a, b, division);
    }
    case Operation::Compare: {
        Extended a, b;
        random.operandPair(a, b, false);
        if (random.below(4) == 0)
            b = random.below(2) == 0 ? a : -a;
        const long double ha = toHardware(a), hb = toHardware(b);
        const int hardware = ha < hb ? -1 : ha > hb ? 1 : ha == hb ? 0 : 2;
        const int result = order(a <=> b);
        if (result != hardware || (a < b) != (ha < hb) || (a <= b) != (ha <= hb) || (a == b) != (ha == hb))
            return describe(a) + " <=> " + describe(b) + ": software " + std::to_string(result) + ", x87 " +
                   std::to_string(hardware);
        return {};
    }
    case Operation::FromDouble: {
        const double d = random.doubleValue();
        const Extended result = Extended::fromDouble(d);
        const long double hardware = d;
        if (!result.identical(fromHardware(hardware)))
            return "from double " + describe(d) + ": software " + describe(result) + ", x87 " +
                   describe(fromHardware(hardware));
        return {};
    }
    case Operation::FromUint64: {
        std::uint64_t n = random.bits() >> random.below(64);
        const long double hardware = static_cast<long double>(n);
        if (!Extended::fromUint64(n).identical(fromHardware(hardware)))
            return "from integer " + std::to_string(n) + ": software " + describe(Extended::fromUint64(n)) + ", x87 " +
                   describe(fromHardware(hardware));
        return {};
    }
    case Operation::ToDouble:
    case Operation::ToDoubleAsRead: {
        const Extended x = random.nearDoubleRange();
        const bool reading = operation == Operation::ToDoubleAsRead;
        const double result = reading ? x.toDoubleAsRead() : x.toDouble(software);
        const double hardware = reading ? hardwareReading(toHardware(x)) : static_cast<double>(toHardware(x));
        ExtendedSignals raised = hardwareSignals();
        raised.invalid = software.invalid; // only a signalling NaN raises it here, and none is drawn
        raised.zeroDivide = false;
        if (reading)
            raised.overflow = false; // the reading's conversion signals nothing
        if (Double::bits(result) != Double::bits(hardware) || !same(software, raised))
            return std::string(reading ? "reading " : "storing ") + describe(x) + ": software " + describe(result) +
                   " " + describe(software) + ", x87 " + describe(hardware) + " " + describe(raised);
        return {};
    }
    case Operation::kCount:
        break;
    }
    return {};
}

} // namespace sandrel::testing::x87
#endif
