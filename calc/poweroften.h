// The powers of ten by which the field reader scales its digits.
#pragma once

#include "extended.h"

namespace sandrel {

// The largest decimal exponent of a finite extended value (about 1.19e4932).
constexpr int kMaxDecimalExponent = 4932;

// 10^magnitude in the extended format: 10^(magnitude mod 8), exact, multiplied in turn by the
// extended value nearest to 10^8, 10^16, ..., 10^4096 for each of the bits 3 to 12 of magnitude that
// is set, lowest first, each product rounded to nearest. Above 4932, the largest decimal exponent of
// a finite extended value, it is infinity.
Extended ExtendedPowerOfTen(unsigned magnitude);

} // namespace sandrel
