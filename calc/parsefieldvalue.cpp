// Reading the number at the start of a field text.
//
// Two steps, as fast_float reads a number: `scanNumber` finds the sign, gathers the digits into a
// 64-bit integer and works out the decimal exponent, touching no floating-point value;
// `scaleToDouble` scales that integer by a power of ten built in the extended format (poweroften.cpp),
// and makes a double of the result by the program's own rule, which truncates
// rather than overflows just below 2^1024 and drops what lies below the smallest subnormal.
#include "parsefieldvalue.h"
#include "extended.h"
#include "faults.h"
#include "poweroften.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace sandrel {
namespace {

// Only this many characters after the leading white space are examined.
constexpr std::size_t kMaxExaminedChars = 32767;
// M holds at most 19 significant digits: 10^19 - 1 < 2^64, one more digit might not fit.
constexpr int kMaxMantissaDigits = 19;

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

// The examined text, read one character at a time; its end reads as code 0, which continues nothing.
class Scanner
{
public:
    explicit Scanner(std::string_view text) : m_text(text) {}
    unsigned char peek() const { return m_pos < m_text.size() ? static_cast<unsigned char>(m_text[m_pos]) : 0; }
    void next() { ++m_pos; }
    std::string_view rest(std::size_t length) const { return m_text.substr(std::min(m_pos, m_text.size()), length); }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// The text up to its first NUL, from its first character that is not white space, and at most
// kMaxExaminedChars of it.
std::string_view examinedText(std::string_view text)
{
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    std::size_t pos = 0;
    while (pos < text.size() && isSpace(static_cast<unsigned char>(text[pos])))
        ++pos;
    return text.substr(pos, kMaxExaminedChars);
}

// One optional sign, and after it the words INF and NAN, which are recognized only after a sign. Returns
// whether a word ended the number.
bool scanSignAndWord(Scanner &scanner, DecimalNumber &number)
{
    if (scanner.peek() != '+' && scanner.peek() != '-')
        return false;
    number.negative = scanner.peek() == '-';
    scanner.next();
    const std::string_view word = scanner.rest(3);
    if (word == "INF")
        number.kind = DecimalNumber::Kind::Infinity;
    else if (word == "NAN")
        number.kind = DecimalNumber::Kind::NaN;
    else
        return false;
    return true;
}

// The mantissa's digits, with at most one point among them.
struct Digits
{
    int significant = 0;     // n: every digit from the first non-zero one on
    int beforePoint = 0;     // p, while the point has not been seen
    int zerosAfterPoint = 0; // leading zeros between the point and the first significant digit
};

Digits scanDigits(Scanner &scanner, std::uint64_t &mantissa)
{
    Digits digits;
    bool seenPoint = false;
    for (;; scanner.next()) {
        const unsigned char c = scanner.peek();
        if (isDigit(c)) {
            if (digits.significant == 0 && c == '0') {
                if (seenPoint)
                    ++digits.zerosAfterPoint;
                continue;
            }
            if (digits.significant < kMaxMantissaDigits)
                mantissa = mantissa * 10 + (c - '0');
            ++digits.significant;
            if (!seenPoint)
                ++digits.beforePoint;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            return digits;
        }
    }
}

// The exponent part: "e" or "E", one optional sign, any number of digits; 0 without a digit. Past
// kMaxDecimalExponent in magnitude the number is out of range, and the rest of the digits are read unused.
struct DecimalExponent
{
    int value = 0;
    bool outOfRange = false;
};

DecimalExponent scanExponent(Scanner &scanner)
{
    DecimalExponent exponent;
    if (scanner.peek() != 'e' && scanner.peek() != 'E')
        return exponent;
    scanner.next();
    bool negative = false;
    if (scanner.peek() == '+' || scanner.peek() == '-') {
        negative = scanner.peek() == '-';
        scanner.next();
    }
    for (; isDigit(scanner.peek()); scanner.next()) {
        if (!exponent.outOfRange) {
            exponent.value = exponent.value * 10 + (scanner.peek() - '0');
            exponent.outOfRange = exponent.value > kMaxDecimalExponent;
        }
    }
    if (negative)
        exponent.value = -exponent.value;
    return exponent;
}

DecimalNumber scanNumber(std::string_view text)
{
    Scanner scanner(examinedText(text));
    DecimalNumber number;
    if (scanSignAndWord(scanner, number))
        return number;
    const Digits digits = scanDigits(scanner, number.mantissa);
    if (digits.significant == 0)
        return number; // a signed zero, whatever follows
    const DecimalExponent exponent = scanExponent(scanner);
    if (exponent.outOfRange) {
        number.kind = exponent.value > 0 ? DecimalNumber::Kind::Infinity : DecimalNumber::Kind::Zero;
        return number;
    }
    // When the point stands before the first significant digit, p counts the zeros in between, negated.
    const int p = digits.beforePoint > 0 ? digits.beforePoint : -digits.zerosAfterPoint;
    number.kind = DecimalNumber::Kind::Digits;
    number.exponent = exponent.value + p - std::min(digits.significant, kMaxMantissaDigits);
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
    ExtendedSignals raised;
    const Extended value = k >= 0 ? Extended::multiply(m, power, raised) : Extended::divide(m, power, raised);
    // A power of ten beyond the range is infinite already: multiplying by it is no overflow.
    if (raised.overflow)
        throw EOverflow();
    return (number.negative ? -value : value).toDoubleAsRead();
}

} // namespace

double ParseFieldValue(std::string_view text)
{
    return scaleToDouble(scanNumber(text));
}

} // namespace sandrel
