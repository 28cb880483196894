// Writing numbers as text: the decimal digits of a double and the three layouts.
#include "formatvalue.h"
#include "exactdigits.h"
#include "extended.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace sandrel {
namespace {

constexpr int kMinPrecision = 2;
constexpr int kMaxPrecision = DecimalDigits::kMaxDigits;
// ffNumber writes at most this many decimals, whatever it is asked for.
constexpr int kMaxWrittenDecimals = 18;
// ffExponent pads its exponent to at most this many digits.
constexpr int kMaxExponentDigits = 3;
// The decimals asked of ToDecimalDigits for the layouts that are bounded by precision alone.
constexpr int kUnboundedDecimals = 9999;

// The 18 significant digits of a finite, non-zero, positive value, and the decimal exponent of the
// first one. std::to_chars gives them fastest; a standard library without its floating-point form
// (libc++ 13) takes the exact integer route, which gives the same digits.
int firstDigits(double value, char (&digits)[DecimalDigits::kMaxDigits])
{
#if defined(__cpp_lib_to_chars) && !defined(SANDREL_EXACT_DIGITS)
    // Sign, 18 digits, point, "e-", three exponent digits: 1 + 18 + 1 + 2 + 3 = 25.
    constexpr int kScientificBufferSize = 32;
    // "d.ddddddddddddddddde[+-]xx": the digits, then the exponent of the first one.
    char buffer[kScientificBufferSize];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                         DecimalDigits::kMaxDigits - 1);
    digits[0] = buffer[0];
    std::memcpy(digits + 1, buffer + 2, DecimalDigits::kMaxDigits - 1);
    int decimalExponent = 0;
    const char *exponentText = buffer + DecimalDigits::kMaxDigits + 2; // past "e"
    std::from_chars(exponentText + (*exponentText == '+' ? 1 : 0), end, decimalExponent);
    return decimalExponent;
#else
    static_assert(ScientificDigits::kDigits == DecimalDigits::kMaxDigits);
    const ScientificDigits exact = exactScientificDigits(value);
    std::uint64_t rest = exact.digits;
    for (int i = DecimalDigits::kMaxDigits - 1; i >= 0; --i, rest /= 10)
        digits[i] = static_cast<char>('0' + rest % 10);
    return exact.exponent;
#endif
}

} // namespace

DecimalDigits ToDecimalDigits(double value, int precision, int decimals)
{
    DecimalDigits result;
    if (Double::isSpecial(value)) {
        if (std::isnan(value)) {
            result.exponent = DecimalDigits::kNaNExponent;
        } else {
            result.exponent = DecimalDigits::kInfinityExponent;
            result.negative = Double::isNegative(value);
        }
        return result;
    }
    if (value == 0)
        return result;

    // The first 18 digits of the exact binary value, rounded to nearest with ties to even, carrying
    // into the exponent when they round up to 10^18.
    char digits[DecimalDigits::kMaxDigits];
    int e = firstDigits(std::fabs(value), digits) + 1; // 10^(e-1) <= |value| < 10^e
    int n = e + decimals;
    if (n < 0)
        return result;
    n = std::clamp(std::min(n, precision), 0, int{DecimalDigits::kMaxDigits});

    if (n < DecimalDigits::kMaxDigits && digits[n] >= '5') {
        // Half away from zero on the 18-digit string, not on the exact binary value.
        int i = n - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            n = 1;
            ++e;
        }
    }
    while (n > 0 && digits[n - 1] == '0')
        --n;

    result.exponent = static_cast<std::int16_t>(e);
    if (n > 0) {
        result.negative = Double::isNegative(value);
        std::memcpy(result.digits, digits, static_cast<std::size_t>(n));
        result.digits[n] = '\0';
    }
    return result;
}

namespace {

class TextWriter
{
public:
    TextWriter(const DecimalDigits &record, const Separators &separators)
        : m_digits(record.digits), m_count(static_cast<int>(std::strlen(record.digits))), m_separators(separators)
    {
    }

    bool hasMoreDigits() const { return m_next < m_count; }
    // The next digit of the record, "0" once the record has run out.
    void digit() { m_text += m_next < m_count ? m_digits[m_next++] : (++m_next, '0'); }
    void digits(int count)
    {
        for (int i = 0; i < count; ++i)
            digit();
    }
    void restOfDigits()
    {
        while (hasMoreDigits())
            digit();
    }
    void zeros(int count) { m_text.append(static_cast<std::size_t>(std::max(count, 0)), '0'); }
    void character(char c) { m_text += c; }
    void decimalSeparator() { m_text += m_separators.decimal; }
    void thousandsSeparator()
    {
        // An empty regional grouping symbol is held as code 0. Writing it would end the text at the
        // first group (a text ends at its first NUL), so an empty symbol means no grouping mark.
        if (m_separators.thousands != '\0')
            m_text += m_separators.thousands;
    }

    // "E", the sign, and the magnitude padded with zeros to at least minDigits digits.
    void exponentPart(int exponent, bool plusSign, int minDigits)
    {
        m_text += 'E';
        if (exponent < 0)
            m_text += '-';
        else if (plusSign)
            m_text += '+';
        char buffer[8];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::abs(exponent));
        zeros(minDigits - static_cast<int>(end - buffer));
        m_text.append(buffer, end);
    }

    std::string take() { return std::move(m_text); }

private:
    const char *m_digits;
    int m_count;
    int m_next = 0;
    const Separators &m_separators;
    std::string m_text;
};

void writeGeneral(TextWriter &out, int e, int precision)
{
    if (e >= -3 && e <= 0) {
        out.character('0');
        if (out.hasMoreDigits()) {
            out.decimalSeparator();
            out.zeros(-e);
            out.restOfDigits();
        }
    } else if (e >= 1 && e <= precision) {
        out.digits(e);
        if (out.hasMoreDigits()) {
            out.decimalSeparator();
            out.restOfDigits();
        }
    } else {
        out.digit();
        if (out.hasMoreDigits()) {
            out.decimalSeparator();
            out.restOfDigits();
        }
        out.exponentPart(e - 1, false, 1);
    }
}

void writeExponent(TextWriter &out, int e, bool isZero, int precision, int exponentDigits)
{
    out.digit();
    out.decimalSeparator();
    out.digits(precision - 1);
    out.exponentPart(isZero ? 0 : e - 1, true, std::clamp(exponentDigits, 0, kMaxExponentDigits));
}

void writeNumber(TextWriter &out, int e, int decimals)
{
    if (e <= 0) {
        out.character('0');
    } else {
        // Groups of three counted from the right; the first has one to three digits.
        for (int i = 0; i < e; ++i) {
            if (i > 0 && (e - i) % 3 == 0)
                out.thousandsSeparator();
            out.digit();
        }
    }
    if (decimals > 0) {
        out.decimalSeparator();
        const int leadingZeros = e < 0 ? std::min(-e, decimals) : 0;
        out.zeros(leadingZeros);
        out.digits(decimals - leadingZeros);
    }
}

} // namespace

std::string FormatValue(double value, TFloatFormat format, int precision, int digits, const Separators &separators)
{
    precision = std::clamp(precision, kMinPrecision, kMaxPrecision);
    const int decimals = format == TFloatFormat::ffNumber ? std::max(digits, 0) : kUnboundedDecimals;
    const DecimalDigits record = ToDecimalDigits(value, precision, decimals);

    if (record.exponent == DecimalDigits::kInfinityExponent)
        return record.negative ? "-INF" : "INF";
    if (record.exponent == DecimalDigits::kNaNExponent)
        return "NAN";

    const int e = record.exponent;
    if (format != TFloatFormat::ffExponent && e > precision)
        format = TFloatFormat::ffGeneral;

    TextWriter out(record, separators);
    if (record.negative)
        out.character('-');
    switch (format) {
    case TFloatFormat::ffGeneral:
        writeGeneral(out, e, precision);
        break;
    case TFloatFormat::ffExponent:
        writeExponent(out, e, record.digits[0] == '\0', precision, digits);
        break;
    case TFloatFormat::ffNumber:
        writeNumber(out, e, std::min(decimals, kMaxWrittenDecimals));
        break;
    }
    return out.take();
}

} // namespace sandrel
