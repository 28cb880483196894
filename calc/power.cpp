// The runtime's power function with exponent 2.0, and its math-error report.
#include "power.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace sandrel {
namespace {

// Below this magnitude x*x is computed directly: 2^-256 <= |x| < 2^256 squares without leaving the
// extended range by far. Outside it the square is computed as e^(2 ln|x|).
constexpr long double kDirectSquareLow = 0x1p-256L;
constexpr long double kDirectSquareHigh = 0x1p+256L;

// 2 ln|x| at or beyond +-709.78125 (45426/64) is out of range. The runtime compares the leading 16
// bits of the significand with 0xB172 for magnitudes in [512, 1024); for those magnitudes the leading
// 16 bits are floor(|t| * 64), so that test is exactly |t| >= 45426/64 and is written as such here.
constexpr long double kLogLimit = 45426.0L / 64.0L;

void reportOverflow(const MathErrorReport &report)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s: %s error", "pow", "OVERFLOW");
    if (report)
        report(text);
}

} // namespace

long double PowerSquare(double x, const MathErrorReport &report)
{
    constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
    if (!std::isfinite(x)) {
        reportOverflow(report);
        return kInfinity;
    }
    const long double magnitude = std::fabs(static_cast<long double>(x));
    if (magnitude < std::numeric_limits<double>::min()) // zero or subnormal
        return +0.0L;
    if (magnitude >= kDirectSquareLow && magnitude < kDirectSquareHigh)
        return magnitude * magnitude;

    const long double twiceLog = 2.0L * std::log(magnitude);
    if (twiceLog >= kLogLimit) {
        reportOverflow(report);
        return kInfinity;
    }
    if (twiceLog <= -kLogLimit) // underflow: passed over silently
        return +0.0L;
    return std::exp(twiceLog);
}

} // namespace sandrel
