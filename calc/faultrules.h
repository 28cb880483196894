// The arithmetic fault rules: each operation tests for the faults it can raise, at the point where it
// raises them, and throws the matching exception before anything is stored.
#pragma once

#include "extended.h"

namespace sandrel {

// a * b in the extended format. Zero times an infinity is an invalid operation.
Extended checkedMultiply(Extended a, Extended b);
// a / b in the extended format. Zero by zero and infinity by infinity are invalid operations; a finite
// non-zero value by zero is a division by zero.
Extended checkedDivide(Extended a, Extended b);
// Rounds an extended result to the double it is stored as. A finite result whose rounding exceeds the
// largest double is an overflow; infinities and NaNs are stored as they are.
double storeAsDouble(Extended x);
// Ordered comparisons: a NaN operand is an invalid operation.
bool orderedGreater(double a, double b);
bool orderedGreaterOrEqual(double a, double b);
bool orderedLessOrEqual(double a, double b);

} // namespace sandrel
