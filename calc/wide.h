// 128-bit unsigned arithmetic for the extended format: a 64 x 64 -> 128 product and a 128 / 64
// quotient. The compiler's unsigned __int128 is used where it exists (g++ and clang on 64-bit
// targets, clang on WebAssembly); the portable versions stand in elsewhere and are always built, so
// that the tests can compare the two.
#pragma once

#include <cassert>
#include <cstdint>

namespace sandrel::wide {

struct Uint128
{
    std::uint64_t high;
    std::uint64_t low;

    friend bool operator==(const Uint128 &, const Uint128 &) = default;
};

// The full product a * b, from four 32 x 32 -> 64 products.
constexpr Uint128 multiplyPortable(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t kLow32 = 0xFFFFFFFFu;
    const std::uint64_t aLow = a & kLow32, aHigh = a >> 32;
    const std::uint64_t bLow = b & kLow32, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t highHigh = aHigh * bHigh;
    // The middle column: at most 3 * (2^32 - 1), no overflow in 64 bits.
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & kLow32) + (highLow & kLow32);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32), (middle << 32) | (lowLow & kLow32)};
}

// (high * 2^64 + low) / divisor and its remainder, one quotient bit at a time.
// PRECONDITION: high < divisor, so that the quotient fits in 64 bits (and the divisor is not zero).
constexpr std::uint64_t dividePortable(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                       std::uint64_t &remainder)
{
    assert(high < divisor && "the quotient would not fit in 64 bits");
    std::uint64_t quotient = 0;
    for (int bit = 63; bit >= 0; --bit) {
        // The partial remainder is below divisor; shifted left it may need 65 bits, carried apart.
        const bool carry = (high >> 63) != 0;
        high = (high << 1) | (low >> 63);
        low <<= 1;
        if (carry || high >= divisor) {
            high -= divisor;
            quotient |= std::uint64_t{1} << bit;
        }
    }
    remainder = high;
    return quotient;
}

#if defined(__SIZEOF_INT128__)
inline constexpr bool kNativeInt128 = true;

constexpr Uint128 multiply(std::uint64_t a, std::uint64_t b)
{
    __extension__ typedef unsigned __int128 U128;
    const U128 product = U128{a} * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

// PRECONDITION: high < divisor, as for dividePortable; a larger quotient would be cut to its low 64 bits.
constexpr std::uint64_t divide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor, std::uint64_t &remainder)
{
    assert(high < divisor && "the quotient would not fit in 64 bits");
    __extension__ typedef unsigned __int128 U128;
    const U128 dividend = (U128{high} << 64) | low;
    remainder = static_cast<std::uint64_t>(dividend % divisor);
    return static_cast<std::uint64_t>(dividend / divisor);
}
#else
inline constexpr bool kNativeInt128 = false;

constexpr Uint128 multiply(std::uint64_t a, std::uint64_t b)
{
    return multiplyPortable(a, b);
}

constexpr std::uint64_t divide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor, std::uint64_t &remainder)
{
    return dividePortable(high, low, divisor, remainder);
}
#endif

} // namespace sandrel::wide
