// The power function with exponent 2.0, and its math-error report.
#include "power.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace sandrel {
namespace {

// The function's contract: it squares 2^-256 <= |x| < 2^256 directly, and gives e^(2 ln|x|) outside
// that range.
//
// 2 ln|x| at or beyond +-709.78125 (45426/64) is out of range: the contract compares the leading 16
// bits of the significand of t = 2 ln|x| with 0xB172, and for magnitudes in [512, 1024) those bits are
// floor(|t| * 64), so that test is exactly |t| >= 45426/64. 2 ln|x| is increasing in |x|, so the test
// is a pair of limits on the double itself: these are the first doubles, from 1 outwards, whose
// 2 ln|x| reaches +709.78125 and -709.78125, that is the doubles next to e^(+-354.890625). With
// them the branch is decided exactly, without computing a logarithm.
constexpr double kOverflowBase = 0x1.ffa029b2111a6p+511;  // ~ 1.33980e154: from here on, a report
constexpr double kUnderflowBase = 0x1.002ff420d5e0dp-512; // ~ 7.46380e-155: up to here, +0

void reportOverflow(const MathErrorReport &report)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s: %s error", "pow", "OVERFLOW");
    if (report)
        report(text);
}

} // namespace

Extended PowerSquare(double x, const MathErrorReport &report)
{
    if (!std::isfinite(x)) {
        reportOverflow(report);
        return Extended::infinity();
    }
    const double magnitude = std::fabs(x);
    if (magnitude < std::numeric_limits<double>::min()) // zero or subnormal
        return {};
    if (magnitude >= kOverflowBase) {
        reportOverflow(report);
        return Extended::infinity();
    }
    if (magnitude <= kUnderflowBase) // underflow: passed over silently
        return {};
    // Between the limits the square is x * x rounded once to the extended format: inside 2^+-256 as the
    // contract asks, and outside as well, where the contract's e^(2 ln|x|) fixes no last bit. Computed
    // with the logarithm and exponential of a particular C library it would depend on that library
    // (glibc's lie up to some 730 extended units in the last place from x * x). The correctly rounded
    // square is the value that formula stands for, it is the same on every processor, and it keeps the
    // result monotonic in |x| across the 2^256 seam. In that band about one stored result in twelve
    // differs in its last bit from what glibc's logarithm and exponential on the x87 give.
    const Extended base = Extended::fromDouble(magnitude);
    return base * base;
}

} // namespace sandrel
