// Reading the number at the start of a field text.
//
// Two steps, as fast_float reads a number: `scanNumber` finds the sign, gathers the digits into a
// 64-bit integer and works out the decimal exponent, touching no floating-point value;
// `scaleToDouble` scales that integer by a power of ten built in the extended format from a fixed
// table of factors, and makes a double of the result by the program's own rule, which truncates
// rather than overflows just below 2^1024 and drops what lies below the smallest subnormal.
#include "parsefieldvalue.h"
#include "extended.h"
#include "faults.h"
#include "poweroften.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace sandrel {
namespace {

// Only this many characters after the leading white space are examined.
constexpr std::size_t kMaxExaminedChars = 32767;
// M holds at most 19 significant digits: 10^19 - 1 < 2^64, one more digit might not fit.
constexpr int kMaxMantissaDigits = 19;
// The largest decimal exponent of a finite extended value (about 1.19e4932).
constexpr int kMaxDecimalExponent = 4932;

constexpr Extended part(std::uint64_t significand, std::uint16_t signAndExponent)
{
    return Extended::fromParts({significand, signAndExponent});
}

// 10^0 .. 10^7, exact.
constexpr std::array<Extended, 8> kSmallPowers = {
    part(0x8000000000000000u, 0x3FFF), part(0xA000000000000000u, 0x4002), part(0xC800000000000000u, 0x4005),
    part(0xFA00000000000000u, 0x4008), part(0x9C40000000000000u, 0x400C), part(0xC350000000000000u, 0x400F),
    part(0xF424000000000000u, 0x4012), part(0x9896800000000000u, 0x4016),
};

// 10^(8 * 2^i) for i = 0..9, each the extended value nearest to that power. 10^8 and 10^16 are
// exact; from 10^32 on, 5^32 > 2^64 and the factors carry one rounding each.
constexpr std::array<Extended, 10> kBinaryPowers = {
    part(0xBEBC200000000000u, 0x4019), // 10^8    = 0xb.ebc2p+23
    part(0x8E1BC9BF04000000u, 0x4034), // 10^16   = 0x8.e1bc9bf04p+50
    part(0x9DC5ADA82B70B59Eu, 0x4069), // 10^32   ~ 0x9.dc5ada82b70b59ep+103
    part(0xC2781F49FFCFA6D5u, 0x40D3), // 10^64   ~ 0xc.2781f49ffcfa6d5p+209
    part(0x93BA47C980E98CE0u, 0x41A8), // 10^128  ~ 0x9.3ba47c980e98cep+422
    part(0xAA7EEBFB9DF9DE8Eu, 0x4351), // 10^256  ~ 0xa.a7eebfb9df9de8ep+847
    part(0xE319A0AEA60E91C7u, 0x46A3), // 10^512  ~ 0xe.319a0aea60e91c7p+1697
    part(0xC976758681750C17u, 0x4D48), // 10^1024 ~ 0xc.976758681750c17p+3398
    part(0x9E8B3B5DC53D5DE5u, 0x5A92), // 10^2048 ~ 0x9.e8b3b5dc53d5de5p+6800
    part(0xC46052028A20979Bu, 0x7525), // 10^4096 ~ 0xc.46052028a20979bp+13603
};

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(unsigned char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// What the scan found: a signed zero, a signed infinity, a NaN, or mantissa * 10^exponent.
struct DecimalNumber
{
    enum class Kind { Zero, Infinity, NaN, Digits };

    Kind kind = Kind::Zero;
    bool negative = false;
    std::uint64_t mantissa = 0; // the first 19 significant digits, at least one of them non-zero
    int exponent = 0;
};

DecimalNumber scanNumber(std::string_view text)
{
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);

    std::size_t pos = 0;
    while (pos < text.size() && isSpace(static_cast<unsigned char>(text[pos])))
        ++pos;
    text = text.substr(pos, kMaxExaminedChars);
    pos = 0;
    auto peek = [&text, &pos]() -> unsigned char {
        return pos < text.size() ? static_cast<unsigned char>(text[pos]) : 0;
    };

    DecimalNumber number;
    if (peek() == '+' || peek() == '-') {
        number.negative = peek() == '-';
        ++pos;
        // The words are recognized only after a sign.
        const std::string_view word = text.substr(pos, 3);
        if (word == "INF") {
            number.kind = DecimalNumber::Kind::Infinity;
            return number;
        }
        if (word == "NAN") {
            number.kind = DecimalNumber::Kind::NaN;
            return number;
        }
    }

    int significantDigits = 0; // n: every digit from the first non-zero one on
    int digitsBeforePoint = 0; // p, while the point has not been seen
    int zerosAfterPoint = 0;   // leading zeros between the point and the first significant digit
    bool seenPoint = false;
    for (;; ++pos) {
        const unsigned char c = peek();
        if (isDigit(c)) {
            if (significantDigits == 0 && c == '0') {
                if (seenPoint)
                    ++zerosAfterPoint;
                continue;
            }
            if (significantDigits < kMaxMantissaDigits)
                number.mantissa = number.mantissa * 10 + (c - '0');
            ++significantDigits;
            if (!seenPoint)
                ++digitsBeforePoint;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (significantDigits == 0)
        return number; // a signed zero, whatever follows

    int exponent = 0;
    bool outOfRange = false;
    if (peek() == 'e' || peek() == 'E') {
        ++pos;
        bool negativeExponent = false;
        if (peek() == '+' || peek() == '-') {
            negativeExponent = peek() == '-';
            ++pos;
        }
        for (; isDigit(peek()); ++pos) {
            if (!outOfRange) {
                exponent = exponent * 10 + (peek() - '0');
                outOfRange = exponent > kMaxDecimalExponent;
            }
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (outOfRange) {
        number.kind = exponent > 0 ? DecimalNumber::Kind::Infinity : DecimalNumber::Kind::Zero;
        return number;
    }

    // When the point stands before the first significant digit, p counts the zeros in between, negated.
    const int p = digitsBeforePoint > 0 ? digitsBeforePoint : -zerosAfterPoint;
    number.kind = DecimalNumber::Kind::Digits;
    number.exponent = exponent + p - std::min(significantDigits, kMaxMantissaDigits);
    return number;
}

double scaleToDouble(const DecimalNumber &number)
{
    switch (number.kind) {
    case DecimalNumber::Kind::Zero:
        return number.negative ? -0.0 : 0.0;
    case DecimalNumber::Kind::Infinity:
        return number.negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    case DecimalNumber::Kind::NaN:
        return number.negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
    case DecimalNumber::Kind::Digits:
        break;
    }
    const int k = number.exponent;
    const Extended power = ExtendedPowerOfTen(static_cast<unsigned>(k < 0 ? -k : k));
    const Extended m = Extended::fromUint64(number.mantissa); // exact: 64-bit significand
    ExtendedSignals signals;
    const Extended value = k >= 0 ? Extended::multiply(m, power, signals) : Extended::divide(m, power, signals);
    // A power of ten beyond the range is infinite already: multiplying by it is no overflow.
    if (signals.overflow)
        throw EOverflow();
    return (number.negative ? -value : value).toDoubleAsRead();
}

} // namespace

Extended ExtendedPowerOfTen(unsigned magnitude)
{
    if (magnitude > kMaxDecimalExponent)
        return Extended::infinity();
    Extended power = kSmallPowers[magnitude % 8];
    magnitude /= 8;
    for (std::size_t bit = 0; magnitude != 0; ++bit, magnitude >>= 1) {
        if (magnitude & 1)
            power = power * kBinaryPowers[bit];
    }
    return power;
}

double ParseFieldValue(std::string_view text)
{
    return scaleToDouble(scanNumber(text));
}

} // namespace sandrel
