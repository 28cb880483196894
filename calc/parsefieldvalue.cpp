// Reading the number at the start of a field text.
//
// The digits are gathered into a 64-bit integer and scaled by a power of ten built in the extended
// format from a fixed table of factors; the result becomes a double by the program's own rule, which
// truncates rather than overflows just below 2^1024 and drops what lies below the smallest subnormal.
#include "parsefieldvalue.h"
#include "extended.h"
#include "faults.h"
#include "poweroften.h"

#include <array>
#include <cmath>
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

// 10^0 .. 10^7 are exact in every binary format with a 24-bit or wider significand.
constexpr std::array<long double, 8> kSmallPowers = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L};

// 10^(8 * 2^i) for i = 0..9, each the extended value nearest to that power. 10^8 and 10^16 are
// exact; from 10^32 on, 5^32 > 2^64 and the factors carry one rounding each.
constexpr std::array<long double, 10> kBinaryPowers = {
    0xb.ebc2p+23L,              // 10^8
    0x8.e1bc9bf04p+50L,         // 10^16
    0x9.dc5ada82b70b59ep+103L,  // 10^32
    0xc.2781f49ffcfa6d5p+209L,  // 10^64
    0x9.3ba47c980e98cep+422L,   // 10^128
    0xa.a7eebfb9df9de8ep+847L,  // 10^256
    0xe.319a0aea60e91c7p+1697L, // 10^512
    0xc.976758681750c17p+3398L, // 10^1024
    0x9.e8b3b5dc53d5de5p+6800L, // 10^2048
    0xc.46052028a20979bp+13603L // 10^4096
};

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(unsigned char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

} // namespace

long double ExtendedPowerOfTen(unsigned magnitude)
{
    if (magnitude > kMaxDecimalExponent)
        return std::numeric_limits<long double>::infinity();
    long double power = kSmallPowers[magnitude % 8];
    magnitude /= 8;
    for (std::size_t bit = 0; magnitude != 0; ++bit, magnitude >>= 1) {
        if (magnitude & 1)
            power *= kBinaryPowers[bit];
    }
    return power;
}

namespace {

// The program's extended-to-double rule. From 2^1023 up to 2^1024 the significand is cut, never
// rounded up into infinity; a magnitude below 2^-1074 becomes zero even where rounding would give
// the smallest subnormal. Everything else rounds to nearest, ties to even, as the store does.
double toDouble(long double x)
{
    constexpr int kTruncatedExponent = std::numeric_limits<double>::max_exponent - 1; // 1023
    constexpr int kSmallestSubnormalExponent =
        std::numeric_limits<double>::min_exponent - std::numeric_limits<double>::digits; // -1074

    if (x == 0 || !std::isfinite(x))
        return static_cast<double>(x);
    const int exponent = Extended::exponent(x);
    if (exponent > kTruncatedExponent)
        return std::signbit(x) ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (exponent == kTruncatedExponent) {
        const Extended::Parts parts = Extended::parts(x);
        constexpr int kDroppedBits = Extended::kSignificandBits - 1 - Double::kSignificandBits; // 11
        const std::uint64_t fraction = (parts.significand >> kDroppedBits) & Double::kSignificandMask;
        const auto biased = static_cast<std::uint64_t>(kTruncatedExponent + Double::kExponentBias);
        const std::uint64_t sign = std::signbit(x) ? Double::kSignMask : 0;
        return Double::fromBits(sign | (biased << Double::kSignificandBits) | fraction);
    }
    // Extended subnormals (exponent field 0) are far below this bound too.
    if (exponent < kSmallestSubnormalExponent)
        return std::signbit(x) ? -0.0 : 0.0;
    return static_cast<double>(x);
}

} // namespace

double ParseFieldValue(std::string_view text)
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

    bool negative = false;
    bool hasSign = false;
    if (peek() == '+' || peek() == '-') {
        negative = peek() == '-';
        hasSign = true;
        ++pos;
    }
    const double signedZero = negative ? -0.0 : 0.0;

    if (hasSign) {
        const std::string_view word = text.substr(pos, 3);
        if (word == "INF")
            return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        if (word == "NAN")
            return negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
    }

    std::uint64_t mantissa = 0;
    int significantDigits = 0; // n: every digit from the first non-zero one on
    int digitsBeforePoint = 0; // p, while the point has not been seen
    int zerosAfterPoint = 0;   // leading zeros between the point and the first significant digit
    bool anyDigit = false;
    bool seenPoint = false;
    for (;; ++pos) {
        const unsigned char c = peek();
        if (isDigit(c)) {
            anyDigit = true;
            if (significantDigits == 0 && c == '0') {
                if (seenPoint)
                    ++zerosAfterPoint;
                continue;
            }
            if (significantDigits < kMaxMantissaDigits)
                mantissa = mantissa * 10 + (c - '0');
            ++significantDigits;
            if (!seenPoint)
                ++digitsBeforePoint;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit || significantDigits == 0)
        return signedZero;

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
        if (exponent > 0)
            return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return signedZero;
    }

    // When the point stands before the first significant digit, p counts the zeros in between, negated.
    const int p = digitsBeforePoint > 0 ? digitsBeforePoint : -zerosAfterPoint;
    const int k = exponent + p - std::min(significantDigits, kMaxMantissaDigits);
    const long double power = ExtendedPowerOfTen(static_cast<unsigned>(k < 0 ? -k : k));
    const auto m = static_cast<long double>(mantissa); // exact: 64-bit significand
    long double value;
    if (k >= 0) {
        value = m * power;
        if (std::isinf(value) && std::isfinite(power))
            throw EOverflow();
    } else {
        value = m / power;
    }
    return toDouble(negative ? -value : value);
}

} // namespace sandrel
