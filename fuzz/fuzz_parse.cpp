// Fuzzes ParseFieldValue on any bytes and checks it against the exact reference reading.
#include "extended.h"
#include "faults.h"
#include "floatsettings.h"
#include "parsefieldvalue.h"
#include "referenceparse.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Ends the process after printing, so that a mismatch counts as a crash. The text is printed as
// hex bytes because it may hold control characters or a zero byte.
[[noreturn]] void fail(std::string_view text, const char *what, double got, double want)
{
    std::fprintf(stderr, "ParseFieldValue disagrees with the reference (%s)\ntext:", what);
    for (const char c : text)
        std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
    std::fprintf(stderr, "\ngot  %a (0x%016llx)\nwant %a (0x%016llx)\n", got,
                 static_cast<unsigned long long>(sandrel::Double::bits(got)), want,
                 static_cast<unsigned long long>(sandrel::Double::bits(want)));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    sandrel::establishFloatingPointSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    bool overflow = false;
    double value = 0.0;
    // Only EOverflow is an expected outcome; an exception of another type escapes and ends the
    // run. On overflow value stays 0.0.
    try {
        value = sandrel::ParseFieldValue(text);
    } catch (const sandrel::EOverflow &) {
        overflow = true;
    }

    const auto expected = sandrel::reference::parseFieldValue(text);
    // A text outside the reference's reach has still been parsed above, so a crash there is found
    // even without a comparison.
    if (!expected)
        return 0;
    if (overflow != expected->overflow)
        fail(text, overflow ? "overflow raised" : "overflow missing", value, expected->value);
    if (overflow)
        return 0;
    // Two NaNs agree when their signs do, whatever their payloads. Everything else is compared by
    // its bits, which tells -0 from +0 where == would not.
    const bool sameNaN =
        std::isnan(value) && std::isnan(expected->value) && std::signbit(value) == std::signbit(expected->value);
    if (!sameNaN && sandrel::Double::bits(value) != sandrel::Double::bits(expected->value))
        fail(text, "value", value, expected->value);
    return 0;
}
