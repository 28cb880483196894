#include "referenceparse.h"

#include <gmpxx.h>

#include <cmath>
#include <limits>
#include <string>

namespace sandrel::reference {
namespace {

constexpr int kExtendedDigits = 64;
constexpr int kDoubleDigits = 53;

mpq_class powerOfTwo(long exponent)
{
    mpq_class p = 1;
    if (exponent >= 0)
        mpz_mul_2exp(p.get_num_mpz_t(), p.get_num_mpz_t(), static_cast<mp_bitcnt_t>(exponent));
    else
        mpz_mul_2exp(p.get_den_mpz_t(), p.get_den_mpz_t(), static_cast<mp_bitcnt_t>(-exponent));
    return p;
}

// floor(log2(q)) for q > 0: the bit lengths give it to within one, then one correction step.
long floorLog2(const mpq_class &q)
{
    long e = static_cast<long>(mpz_sizeinbase(q.get_num_mpz_t(), 2)) -
             static_cast<long>(mpz_sizeinbase(q.get_den_mpz_t(), 2));
    while (q < powerOfTwo(e))
        --e;
    while (q >= powerOfTwo(e + 1))
        ++e;
    return e;
}

// q rounded to `bits` significant bits, to nearest with ties to even, or truncated; the quantum is
// never below 2^minQuantum (the subnormal range of the destination).
mpq_class roundTo(const mpq_class &q, int bits, long minQuantum, bool truncate = false)
{
    if (q == 0)
        return q;
    const mpq_class magnitude = abs(q);
    const long quantumExponent = std::max(floorLog2(magnitude) - (bits - 1), minQuantum);
    const mpq_class units = magnitude / powerOfTwo(quantumExponent);
    mpz_class whole = units.get_num() / units.get_den();
    if (!truncate) {
        const mpq_class fraction = units - whole;
        if (fraction > mpq_class(1, 2) || (fraction == mpq_class(1, 2) && mpz_odd_p(whole.get_mpz_t())))
            ++whole;
    }
    mpq_class result = mpq_class(whole) * powerOfTwo(quantumExponent);
    return q < 0 ? -result : result;
}

// The extended format's own rounding: far below the double range nothing matters any more, so its
// subnormal range is not modelled (such values become zero in the double anyway).
mpq_class roundExtended(const mpq_class &q)
{
    return roundTo(q, kExtendedDigits, -20000);
}

const mpq_class &largestExtendedBound()
{
    static const mpq_class bound = powerOfTwo(16384); // first value the extended format cannot hold
    return bound;
}

double toDoubleByRule(const mpq_class &v)
{
    const mpq_class magnitude = abs(v);
    double result;
    if (magnitude >= powerOfTwo(1024))
        result = std::numeric_limits<double>::infinity();
    else if (magnitude >= powerOfTwo(1023))
        result = roundTo(magnitude, kDoubleDigits, -1074, true).get_d();
    else if (magnitude < powerOfTwo(-1074))
        result = 0.0;
    else
        result = roundTo(magnitude, kDoubleDigits, -1074).get_d(); // exact: already a double
    return v < 0 ? -result : result;
}

mpq_class exactPowerOfTen(long n)
{
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n));
    return mpq_class(p);
}

} // namespace

std::optional<Reading> parseFieldValue(std::string_view text)
{
    if (text.size() > 4096)
        return std::nullopt;
    text = text.substr(0, text.find('\0'));

    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    const bool hasSign = i < text.size() && (text[i] == '-' || text[i] == '+');
    if (hasSign)
        ++i;
    const auto sign = [negative](double d) { return negative ? -d : d; };
    if (hasSign && text.substr(i, 3) == "INF")
        return Reading{false, sign(std::numeric_limits<double>::infinity())};
    if (hasSign && text.substr(i, 3) == "NAN")
        return Reading{false, sign(std::numeric_limits<double>::quiet_NaN())};

    // The mantissa as a digit string with the position of its point.
    std::string digits;
    long pointPosition = -1;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits += text[i];
        else if (text[i] == '.' && pointPosition < 0)
            pointPosition = static_cast<long>(digits.size());
        else
            break;
    }
    if (pointPosition < 0)
        pointPosition = static_cast<long>(digits.size());
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    if (firstSignificant == std::string::npos) // no digit, or zeros only
        return Reading{false, sign(0.0)};

    long exponent = 0;
    bool outOfRange = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            exponent = std::min(exponent * 10 + (text[i] - '0'), 100000L);
            outOfRange = outOfRange || exponent > 4932;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (outOfRange)
        return Reading{false, sign(exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0)};

    const std::string significant = digits.substr(firstSignificant);
    if (significant.size() > 60)
        return std::nullopt;
    // The value the digits stand for is 0.significant x 10^(pointPosition - firstSignificant);
    // M keeps the first 19 of them, and k scales M to that place.
    const std::string kept = significant.substr(0, 19);
    const mpz_class m(kept);
    const long k = exponent + (pointPosition - static_cast<long>(firstSignificant)) - static_cast<long>(kept.size());
    const long magnitude = std::labs(k);

    mpq_class value;
    if (magnitude > 4932) {
        // An infinite power: the product is infinite, the quotient zero, neither a fault.
        if (k > 0)
            return Reading{false, sign(std::numeric_limits<double>::infinity())};
        return Reading{false, sign(0.0)};
    }
    mpq_class power = exactPowerOfTen(magnitude % 8);
    for (int bit = 3; bit <= 12; ++bit) {
        if (magnitude & (1L << bit))
            power = roundExtended(power * roundExtended(exactPowerOfTen(8L << (bit - 3))));
    }
    value = k >= 0 ? roundExtended(mpq_class(m) * power) : roundExtended(mpq_class(m) / power);
    if (value >= largestExtendedBound())
        return Reading{true, 0.0};
    return Reading{false, toDoubleByRule(negative ? -value : value)};
}

} // namespace sandrel::reference
