#include "faultrules.h"

#include "faults.h"

#include <cmath>

namespace sandrel {
namespace {

bool isZeroTimesInfinity(long double a, long double b)
{
    return (a == 0 && std::isinf(b)) || (std::isinf(a) && b == 0);
}

void requireOrdered(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        throw EInvalidOp();
}

} // namespace

long double checkedMultiply(long double a, long double b)
{
    if (isZeroTimesInfinity(a, b))
        throw EInvalidOp();
    return a * b;
}

long double checkedDivide(long double a, long double b)
{
    if ((a == 0 && b == 0) || (std::isinf(a) && std::isinf(b)))
        throw EInvalidOp();
    if (b == 0 && std::isfinite(a))
        throw EZeroDivide();
    return a / b;
}

double storeAsDouble(long double x)
{
    const auto stored = static_cast<double>(x);
    if (std::isinf(stored) && std::isfinite(x))
        throw EOverflow();
    return stored;
}

bool orderedGreater(double a, double b)
{
    requireOrdered(a, b);
    return a > b;
}

bool orderedGreaterOrEqual(double a, double b)
{
    requireOrdered(a, b);
    return a >= b;
}

bool orderedLessOrEqual(double a, double b)
{
    requireOrdered(a, b);
    return a <= b;
}

} // namespace sandrel
