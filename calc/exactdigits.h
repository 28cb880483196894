// The first 18 significant decimal digits of a double, from its exact binary value.
#pragma once

#include <cstdint>

namespace sandrel {

struct ScientificDigits
{
    static constexpr int kDigits = 18;

    std::uint64_t digits; // 10^17 <= digits < 10^18
    int exponent;         // value ~ digits * 10^(exponent - 17), 10^exponent <= value < 10^(exponent + 1)
};

// |value| rounded to 18 significant digits, to nearest with ties to even on the exact binary value,
// as printf("%.17e") and std::to_chars give them. Exact multi-word integer arithmetic, for standard
// libraries without a floating-point std::to_chars (libc++ before 14).
// PRECONDITION: value is finite and not zero.
ScientificDigits exactScientificDigits(double value);

} // namespace sandrel
