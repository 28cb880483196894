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
    ExtendedSignals signals;
    const Extended product = Extended::multiply(a, b, signals);
    if (signals.invalid)
        throw EInvalidOp();
    return product;
}

Extended checkedDivide(Extended a, Extended b)
{
    ExtendedSignals signals;
    const Extended quotient = Extended::divide(a, b, signals);
    if (signals.invalid)
        throw EInvalidOp();
    if (signals.zeroDivide)
        throw EZeroDivide();
    return quotient;
}

double storeAsDouble(Extended x)
{
    ExtendedSignals signals;
    const double stored = x.toDouble(signals);
    if (signals.overflow)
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
