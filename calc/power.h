// The power function as the calculator uses it: squares with exponent 2.0, with a report of its own for a
// square out of range.
#pragma once

#include "extended.h"

#include <functional>
#include <string>

namespace sandrel {

// Receives the math-error report ("pow: OVERFLOW error") before the power function returns.
using MathErrorReport = std::function<void(const std::string &text)>;

// x raised to 2.0, in the extended format. A square beyond the range of a double is reported
// through `report` and gives +infinity; a square too small gives +0 without a report.
Extended PowerSquare(double x, const MathErrorReport &report);

} // namespace sandrel
