// The powers of ten by which the field reader scales its digits: two fixed tables of extended values and
// the products of their entries.
#include "poweroften.h"

#include <array>
#include <cstdint>

namespace sandrel {
namespace {

constexpr Extended part(std::uint64_t significand, std::uint16_t signAndExponent)
{
    return Extended::fromParts({significand, signAndExponent});
}

// 10^0 .. 10^7, exact.
constexpr std::array<Extended, 8> kSmallPowers = {
    part(0x8000000000000000u, 0x3FFF), part(0xA000000000000000u, 0x4002), part(0xC800000000000000u, 0x4005),
    part(0xFA00000000000000u, 0x4008), part(0x9C40000000000000u, 0x400C), part(0xC350000000000000u, 0x400F),
    part(0xF424000000000000u, 0x4012), part(0x9896800000000000u, 0x4016),
};

// 10^(8 * 2^i) for i = 0..9, each the extended value nearest to that power. 10^8 and 10^16 are
// exact; from 10^32 on, 5^32 > 2^64 and the factors carry one rounding each.
constexpr std::array<Extended, 10> kBinaryPowers = {
    part(0xBEBC200000000000u, 0x4019), // 10^8    = 0xb.ebc2p+23
    part(0x8E1BC9BF04000000u, 0x4034), // 10^16   = 0x8.e1bc9bf04p+50
    part(0x9DC5ADA82B70B59Eu, 0x4069), // 10^32   ~ 0x9.dc5ada82b70b59ep+103
    part(0xC2781F49FFCFA6D5u, 0x40D3), // 10^64   ~ 0xc.2781f49ffcfa6d5p+209
    part(0x93BA47C980E98CE0u, 0x41A8), // 10^128  ~ 0x9.3ba47c980e98cep+422
    part(0xAA7EEBFB9DF9DE8Eu, 0x4351), // 10^256  ~ 0xa.a7eebfb9df9de8ep+847
    part(0xE319A0AEA60E91C7u, 0x46A3), // 10^512  ~ 0xe.319a0aea60e91c7p+1697
    part(0xC976758681750C17u, 0x4D48), // 10^1024 ~ 0xc.976758681750c17p+3398
    part(0x9E8B3B5DC53D5DE5u, 0x5A92), // 10^2048 ~ 0x9.e8b3b5dc53d5de5p+6800
    part(0xC46052028A20979Bu, 0x7525), // 10^4096 ~ 0xc.46052028a20979bp+13603
};

} // namespace

Extended ExtendedPowerOfTen(unsigned magnitude)
{
    if (magnitude > kMaxDecimalExponent)
        return Extended::infinity();
    Extended power = kSmallPowers[magnitude % 8];
    magnitude /= 8;
    for (std::size_t bit = 0; magnitude != 0; ++bit, magnitude >>= 1) {
        if (magnitude & 1)
            power = power * kBinaryPowers[bit];
    }
    return power;
}

} // namespace sandrel
