#include "faultrules.h"

#include "faults.h"

#include <cmath>

namespace sandrel {
namespace {

void requireOrdered(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        throw EInvalidOp();
}

} // namespace

Extended checkedMultiply(Extended a, Extended b)
{
    // A quiet NaN operand is no fault: it gives a NaN, which the result's comparison then rejects.
    ExtendedSignals raised;
    const Extended product = Extended::multiply(a, b, raised);
    if (raised.invalid)
        throw EInvalidOp();
    return product;
}

Extended checkedDivide(Extended a, Extended b)
{
    ExtendedSignals raised;
    const Extended quotient = Extended::divide(a, b, raised);
    if (raised.invalid)
        throw EInvalidOp();
    if (raised.zeroDivide)
        throw EZeroDivide();
    return quotient;
}

double storeAsDouble(Extended x)
{
    ExtendedSignals raised;
    const double stored = x.toDouble(raised);
    if (raised.overflow)
        throw EOverflow();
    return stored;
}

// The comparisons are of doubles, which every processor compares alike.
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
