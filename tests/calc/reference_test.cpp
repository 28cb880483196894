// Seeded random texts and doubles checked against independent references: the field reader against
// the exact rational reading, the decimal digits against the C library's exact printf digits. A
// failure prints the input, in hex where bytes or bits matter, so that it can become a table row.
#include "extended.h"
#include "faults.h"
#include "formatvalue.h"
#include "parsefieldvalue.h"
#include "referenceparse.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

using sandrel::Double;

namespace {

constexpr std::uint64_t kSeed = 20261216;

std::string hexBytes(const std::string &text)
{
    std::string hex;
    char byte[4];
    for (const char c : text) {
        std::snprintf(byte, sizeof byte, "%02x ", static_cast<unsigned char>(c));
        hex += byte;
    }
    return hex;
}

std::string hexDouble(double d)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a (0x%016llx)", d, static_cast<unsigned long long>(Double::bits(d)));
    return buffer;
}

// Field texts of every shape the reading rules tell apart: white space, a sign, the words INF and
// NAN and their near misses, digits with and without a point and leading zeros, more digits than M
// keeps, exponents of every size with and without a sign, and whatever may follow the number.
class TextGenerator
{
public:
    std::string next()
    {
        std::string text = whiteSpace();
        switch (below(10)) {
        case 0:
            return text + sign() + word() + tail();
        case 1:
            return text + sign() + printedDouble() + tail();
        case 2:
            return text + sign() + doubleMidpoint() + tail();
        case 3:
            return text + sign() + nearALimit() + tail();
        default:
            return text + sign() + mantissa() + exponent() + tail();
        }
    }

    std::mt19937_64 &random() { return m_random; }

private:
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    bool oneIn(int n) { return below(n) == 0; }
    char digit() { return static_cast<char>('0' + below(10)); }
    std::string digits(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += digit();
        return text;
    }

    std::string whiteSpace()
    {
        static const char *const kSpaces[] = {"", "", "", " ", "  ", "\t", "\n\r\v\f "};
        return kSpaces[below(7)];
    }
    std::string sign()
    {
        static const char *const kSigns[] = {"", "", "+", "-"};
        return kSigns[below(4)];
    }
    std::string word()
    {
        static const char *const kWords[] = {"INF", "NAN", "INFINITY", "NANQ", "inf", "nan", "IN", "NA", "Inf", "I"};
        return kWords[below(10)];
    }
    // Leading zeros, 0 to 25 integer digits, a point or none, 0 to 25 fraction digits: up to 50
    // significant digits, past the 19 that M keeps.
    std::string mantissa()
    {
        std::string text = oneIn(4) ? std::string(static_cast<std::size_t>(below(4)), '0') : "";
        text += digits(below(26));
        if (!oneIn(3)) {
            text += '.';
            if (oneIn(4))
                text += std::string(static_cast<std::size_t>(below(30)), '0');
            text += digits(below(26));
        }
        return text;
    }
    std::string exponent()
    {
        if (oneIn(3))
            return "";
        std::string text = oneIn(2) ? "e" : "E";
        static const char *const kSigns[] = {"", "+", "-", "-"};
        text += kSigns[below(4)];
        switch (below(6)) {
        case 0:
            return text; // no digits: exponent 0
        case 1:
        case 2:
            return text + std::to_string(below(40));
        case 3:
            return text + std::to_string(280 + below(70)); // the ends of the double range
        case 4:
            return text + std::to_string(4880 + below(70)); // the end of the extended range
        default:
            return text + (oneIn(2) ? "0000" : "") + digits(1 + below(7));
        }
    }
    std::string tail()
    {
        static const char *const kTails[] = {"", "", "", "", " V", ",5", ".5", "e", "E+", "x", "\xA0", "\xF3"};
        std::string text = kTails[below(12)];
        if (oneIn(40))
            text += std::string(1, '\0') + "99";
        return text;
    }
    double randomDouble()
    {
        double d;
        do
            d = Double::fromBits(m_random());
        while (!std::isfinite(d));
        return std::fabs(d);
    }
    // A double written with 15 to 25 significant digits: around and beyond the 17 that tell doubles apart.
    std::string printedDouble()
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*e", 14 + below(11), randomDouble());
        return buffer;
    }
    // The exact midpoint between two neighbouring doubles, or just beside it: where a reading that
    // rounds twice, or keeps too few digits, goes wrong.
    std::string doubleMidpoint()
    {
        const double low = randomDouble();
        const long double mid = (static_cast<long double>(low) + std::nextafter(low, INFINITY)) / 2; // exact
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%.*Le", 17 + below(20), mid);
        return buffer;
    }
    std::string nearALimit()
    {
        static const char *const kLimits[] = {
            "1.797693134862315708145e308", // the largest double and just beyond: truncated below 2^1024
            "1.797693134862315807937e308",    "8.98846567431157953865e307",   // 2^1023
            "2.225073858507201136e-308",                                      // the smallest normal double
            "4.940656458412465441765e-324",   "2.470328229206232720882e-324", // 2^-1074 and half of it
            "1.189731495357231765021e4932",   "1.189731495357231765085e4932", // the largest extended value
            "1.18973149535723176502126e4932",
        };
        std::string text = kLimits[below(9)];
        // Change one of the last digits, or cut the text short.
        const auto at = text.find('e') - 1 - static_cast<std::size_t>(below(6));
        if (oneIn(2))
            text[at] = digit();
        else if (oneIn(3))
            text.erase(at, text.find('e') - at);
        return text;
    }

    std::mt19937_64 m_random{kSeed};
};

TEST(ParseFieldValueAgainstTheExactReading, AgreesToTheBitOnSeededRandomTexts)
{
    TextGenerator texts;
    int compared = 0;
    int failures = 0;
    for (int i = 0; i < 4000 && failures < 10; ++i) {
        const std::string text = texts.next();
        const auto expected = sandrel::reference::parseFieldValue(text);
        if (!expected)
            continue;
        ++compared;
        bool overflow = false;
        double value = 0.0;
        try {
            value = sandrel::ParseFieldValue(text);
        } catch (const sandrel::EOverflow &) {
            overflow = true;
        }
        const bool sameNaN =
            std::isnan(value) && std::isnan(expected->value) && std::signbit(value) == std::signbit(expected->value);
        if (overflow != expected->overflow ||
            (!overflow && !sameNaN && Double::bits(value) != Double::bits(expected->value))) {
            ++failures;
            ADD_FAILURE() << "text \"" << text << "\" (bytes " << hexBytes(text) << ")\n  got  "
                          << (overflow ? "overflow" : hexDouble(value)) << "\n  want "
                          << (expected->overflow ? "overflow" : hexDouble(expected->value));
        }
    }
    // Nearly every text lies within what the reference reads.
    EXPECT_GT(compared, 3900);
}

// The first 18 significant digits of |value| from the C library's exact conversion, rounded ties to
// even, with E such that 10^(E-1) <= |value| < 10^E.
void printfDigits(double value, std::string &digits, int &exponent)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17e", std::fabs(value));
    digits = std::string(1, buffer[0]) + std::string(buffer + 2, 17);
    exponent = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
}

// The record that the 18 digits give for a precision and a number of decimals: the first n digits
// rounded half away from zero on the decimal string, trailing zeros dropped.
sandrel::DecimalDigits expectedRecord(double value, int precision, int decimals)
{
    std::string digits;
    int e = 0;
    printfDigits(value, digits, e);
    sandrel::DecimalDigits record;
    const int n = std::min(e + decimals, precision);
    if (e + decimals < 0)
        return record;
    std::string kept = digits.substr(0, static_cast<std::size_t>(n));
    if (n < 18 && digits[static_cast<std::size_t>(n)] >= '5') {
        int i = n - 1;
        for (; i >= 0 && kept[static_cast<std::size_t>(i)] == '9'; --i)
            kept[static_cast<std::size_t>(i)] = '0';
        if (i < 0) {
            kept = "1";
            ++e;
        } else {
            ++kept[static_cast<std::size_t>(i)];
        }
    }
    while (!kept.empty() && kept.back() == '0')
        kept.pop_back();
    record.exponent = static_cast<std::int16_t>(e);
    record.negative = !kept.empty() && std::signbit(value);
    std::memcpy(record.digits, kept.c_str(), kept.size() + 1);
    return record;
}

TEST(ToDecimalDigitsAgainstPrintf, GivesTheExactDigitsOfSeededRandomDoubles)
{
    std::mt19937_64 random(kSeed);
    int failures = 0;
    for (int i = 0; i < 4000 && failures < 10; ++i) {
        double value;
        switch (i % 4) {
        case 0: // any finite double, subnormals included
        case 1:
            do
                value = Double::fromBits(random());
            while (!std::isfinite(value) || value == 0);
            break;
        case 2: // a short decimal, where the rounding of the last digit is decided at a 5
            value = static_cast<double>(random() % 200000) / std::pow(10.0, static_cast<double>(random() % 7));
            if (value == 0)
                value = 0.125;
            break;
        default: // an integer near a power of ten, where a carry runs through every digit
            value = std::pow(10.0, static_cast<double>(1 + random() % 20)) - static_cast<double>(random() % 3);
            break;
        }
        const int precision = i % 3 == 0 ? 18 : static_cast<int>(2 + random() % 17);
        const int decimals = i % 3 == 0 ? 9999 : static_cast<int>(random() % 20);
        const sandrel::DecimalDigits got = sandrel::ToDecimalDigits(value, precision, decimals);
        const sandrel::DecimalDigits want = expectedRecord(value, precision, decimals);
        if (std::strcmp(got.digits, want.digits) != 0 || got.exponent != want.exponent ||
            got.negative != want.negative) {
            ++failures;
            ADD_FAILURE() << "value " << hexDouble(value) << ", precision " << precision << ", decimals " << decimals
                          << "\n  got  " << got.digits << " e" << got.exponent << (got.negative ? " negative" : "")
                          << "\n  want " << want.digits << " e" << want.exponent << (want.negative ? " negative" : "");
        }
    }
}

} // namespace
