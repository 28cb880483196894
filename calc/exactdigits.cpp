// value = f * 2^q exactly, f < 2^53. With E the decimal exponent, the digits are
// f * 2^q * 10^(17 - E), rounded to an integer: either f * 10^s / 2^j (s, j >= 0), a product shifted
// right, or f * 2^q / 10^m (q >= 0, m > 0), a product divided by ten to the m. Both are done on a
// number of 32-bit words, least significant first; no step depends on the byte order.
#include "exactdigits.h"

#include "extended.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>

namespace sandrel {
namespace {

// The largest operand: f * 10^s with s <= 17 + 324 (the smallest subnormal is about 4.9e-324):
// 53 + 341 * log2(10) < 1187 bits; f * 2^1023 < 2^1077. 40 words hold 1280 bits.
constexpr std::size_t kWords = 40;
constexpr std::uint32_t kBillion = 1000000000u;
constexpr std::uint64_t kTenTo17 = 100000000000000000u;
constexpr std::uint64_t kTenTo18 = 1000000000000000000u;

class BigNumber
{
public:
    explicit BigNumber(std::uint64_t n)
    {
        m_words[0] = static_cast<std::uint32_t>(n);
        m_words[1] = static_cast<std::uint32_t>(n >> 32);
        m_size = m_words[1] != 0 ? 2 : 1;
    }

    void multiply(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < m_size; ++i) {
            const std::uint64_t product = std::uint64_t{m_words[i]} * factor + carry;
            m_words[i] = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) {
            assert(m_size < kWords);
            m_words[m_size++] = static_cast<std::uint32_t>(carry);
        }
    }

    void multiplyByPowerOfTen(int power)
    {
        for (; power >= 9; power -= 9)
            multiply(kBillion);
        std::uint32_t rest = 1;
        for (; power > 0; --power)
            rest *= 10;
        multiply(rest);
    }

    void shiftLeft(int bits)
    {
        const auto wordShift = static_cast<std::size_t>(bits / 32);
        const int bitShift = bits % 32;
        assert(m_size + wordShift + 1 <= kWords);
        m_words[m_size + wordShift] = 0;
        for (std::size_t i = m_size; i-- > 0;) {
            const std::uint64_t wide = std::uint64_t{m_words[i]} << bitShift;
            m_words[i + wordShift + 1] |= static_cast<std::uint32_t>(wide >> 32);
            m_words[i + wordShift] = static_cast<std::uint32_t>(wide);
        }
        for (std::size_t i = 0; i < wordShift; ++i)
            m_words[i] = 0;
        m_size += wordShift + 1;
        trim();
    }

    // Divides by divisor (> 0) and returns the remainder.
    std::uint32_t divide(std::uint32_t divisor)
    {
        std::uint64_t remainder = 0;
        for (std::size_t i = m_size; i-- > 0;) {
            const std::uint64_t current = (remainder << 32) | m_words[i];
            m_words[i] = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        trim();
        return static_cast<std::uint32_t>(remainder);
    }

    // Bit `index` (counted from the least significant bit), and whether any bit below it is set.
    bool bit(int index) const
    {
        const auto word = static_cast<std::size_t>(index / 32);
        return word < m_size && ((m_words[word] >> (index % 32)) & 1) != 0;
    }
    bool anyBelow(int index) const
    {
        const auto word = static_cast<std::size_t>(index / 32);
        for (std::size_t i = 0; i < word && i < m_size; ++i) {
            if (m_words[i] != 0)
                return true;
        }
        return word < m_size && (m_words[word] & ((std::uint32_t{1} << (index % 32)) - 1)) != 0;
    }

    // The number shifted right by `bits`; it must fit 64 bits.
    std::uint64_t shiftedRight(int bits) const
    {
        std::uint64_t result = 0;
        for (int i = 63; i >= 0; --i)
            result = (result << 1) | (bit(bits + i) ? 1 : 0);
        return result;
    }

    std::uint64_t low64() const { return shiftedRight(0); }

private:
    void trim()
    {
        while (m_size > 1 && m_words[m_size - 1] == 0)
            --m_size;
    }

    std::array<std::uint32_t, kWords> m_words{};
    std::size_t m_size = 1;
};

struct Truncated
{
    std::uint64_t digits; // the scaled value, cut to an integer
    int comparedWithHalf; // the cut-off part against one half: -1, 0 or +1
};

// f * 2^q * 10^scale, cut to an integer.
Truncated scaled(std::uint64_t f, int q, int scale)
{
    BigNumber n(f);
    if (q > 0)
        n.shiftLeft(q);
    if (scale >= 0) {
        n.multiplyByPowerOfTen(scale);
        if (q >= 0)
            return {n.low64(), -1};
        const int j = -q;
        const bool half = n.bit(j - 1);
        const bool below = n.anyBelow(j - 1);
        return {n.shiftedRight(j), !half ? -1 : (below ? 1 : 0)};
    }
    // Divided by 10^m, nine digits at a time and the first one to nine last: the remainder of that
    // last division against half of its divisor decides, the earlier ones only break a tie.
    int m = -scale;
    bool sticky = false;
    while (m > 9) {
        if (n.divide(kBillion) != 0) // always divides: no short-circuit past it
            sticky = true;
        m -= 9;
    }
    std::uint32_t last = 1;
    for (int i = 0; i < m; ++i)
        last *= 10;
    const std::uint32_t remainder = n.divide(last);
    const std::uint32_t half = last / 2;
    const int order = remainder < half ? -1 : (remainder > half || sticky ? 1 : 0);
    return {n.low64(), order};
}

} // namespace

ScientificDigits exactScientificDigits(double value)
{
    const std::uint64_t bits = Double::bits(value);
    const int field = static_cast<int>((bits & Double::kExponentMask) >> Double::kSignificandBits);
    std::uint64_t f = bits & Double::kSignificandMask;
    int q = Double::kMinSubnormalExponent;
    if (field != 0) {
        f |= Double::kHiddenBit;
        q = field - Double::kExponentBias - Double::kSignificandBits;
    }
    assert(f != 0 && field != static_cast<int>(Double::kExponentMask >> Double::kSignificandBits));

    // 2^b <= value < 2^(b+1); floor(b * log10(2)) is the decimal exponent or one below it.
    // 78913 / 2^18 is log10(2) closely enough for |b| < 1650 (as in Ryu).
    const int b = q + (63 - std::countl_zero(f));
    int exponent = (b * 78913) >> 18;
    Truncated t = scaled(f, q, ScientificDigits::kDigits - 1 - exponent);
    if (t.digits >= kTenTo18) {
        ++exponent;
        t = scaled(f, q, ScientificDigits::kDigits - 1 - exponent);
    }
    std::uint64_t digits = t.digits;
    if (t.comparedWithHalf > 0 || (t.comparedWithHalf == 0 && (digits & 1) != 0))
        ++digits;
    if (digits == kTenTo18) {
        digits = kTenTo17;
        ++exponent;
    }
    return {digits, exponent};
}

} // namespace sandrel
