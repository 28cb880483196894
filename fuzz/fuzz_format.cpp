// Fuzzes ToDecimalDigits and FormatValue on any double with every layout, precision, digit count
// and pair of separators, and checks the digits against the C library's exact printf digits.
#include "extended.h"
#include "floatsettings.h"
#include "formatvalue.h"
#include "parsefieldvalue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void fail(double value, const char *what, const std::string &detail)
{
    std::fprintf(stderr, "%s for %a (0x%016llx): %s\n", what, value,
                 static_cast<unsigned long long>(sandrel::Double::bits(value)), detail.c_str());
    std::abort();
}

// The 18 significant digits of |value|, rounded ties to even from the exact binary value, with
// trailing zeros removed, and the decimal exponent E with 10^(E-1) <= |value| < 10^E.
void printfDigits(double value, std::string &digits, int &exponent)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17e", std::fabs(value));
    digits = std::string(1, buffer[0]) + std::string(buffer + 2, 17);
    exponent = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
}

void checkDigits(double value)
{
    const sandrel::DecimalDigits record = sandrel::ToDecimalDigits(value, 18, 9999);
    if (!std::isfinite(value) || value == 0)
        return;
    std::string digits;
    int exponent = 0;
    printfDigits(value, digits, exponent);
    if (digits != record.digits || exponent != record.exponent)
        fail(value, "ToDecimalDigits differs from printf",
             std::string(record.digits) + "e" + std::to_string(record.exponent) + " vs " + digits + "e" +
                 std::to_string(exponent));
    if (record.negative != std::signbit(value))
        fail(value, "sign", "");
}

void checkRecord(double value, int precision, int decimals)
{
    const sandrel::DecimalDigits record = sandrel::ToDecimalDigits(value, precision, decimals);
    const std::size_t length = std::strlen(record.digits);
    if (length > 18 || (length > 0 && (record.digits[0] == '0' || record.digits[length - 1] == '0')))
        fail(value, "malformed digits", record.digits);
    if (length > static_cast<std::size_t>(std::max(precision, 1)))
        fail(value, "more digits than the precision", record.digits);
}

// An echo read back and echoed again is the same text: the program relies on it when a field that
// shows an echo is confirmed again. It holds for normal doubles well inside the range; at the ends the
// 15-digit echo of the largest double reads back as infinity and that of the smallest subnormals as 0.
void checkEchoRoundTrip(double value)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-300 && magnitude <= 1e300))
        return;
    const sandrel::Separators point{'.', ','};
    const std::string echo = sandrel::FormatValue(value, sandrel::TFloatFormat::ffGeneral, 15, 0, point);
    const double back = sandrel::ParseFieldValue(echo);
    const std::string again = sandrel::FormatValue(back, sandrel::TFloatFormat::ffGeneral, 15, 0, point);
    if (again != echo)
        fail(value, "echo round trip", echo + " -> " + again);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    sandrel::establishFloatingPointSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 13)
        return 0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, sizeof bits);
    const double value = sandrel::Double::fromBits(bits);
    const auto format = static_cast<sandrel::TFloatFormat>(data[8] % 3);
    const int precision = data[9] % 24 - 2; // -2..21: clamping included
    const int digits = data[10] % 22 - 1;   // -1..20
    const sandrel::Separators separators{static_cast<char>(data[11]), static_cast<char>(data[12])};

    const std::string text = sandrel::FormatValue(value, format, precision, digits, separators);
    if (text.empty() || text.size() > 64)
        fail(value, "text length", text);
    checkDigits(value);
    checkRecord(value, std::clamp(precision, 2, 18), format == sandrel::TFloatFormat::ffNumber ? digits : 9999);
    checkEchoRoundTrip(value);
    return 0;
}
