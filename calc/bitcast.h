// Reinterpreting the bits of one trivially copyable value as another of the same size.
#pragma once

#include <cstring>
#include <type_traits>

namespace sandrel {

// What std::bit_cast does, for libc++ 13 (emscripten 3.1.6), which lacks it: memcpy
// is the portable equivalent that every compiler turns into a register move.
template<class To, class From> To bitCast(const From &from) noexcept
{
    static_assert(sizeof(To) == sizeof(From), "bitCast needs two types of the same size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

} // namespace sandrel
