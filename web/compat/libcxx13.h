// Force-included into the core's sources when they are compiled against libc++ 13 (emscripten 3.1.6),
// which lacks the three-way comparison of std::pair that C++20 gives. Newer libc++ has it, and then
// this header adds nothing.
#pragma once

#include <compare>
#include <utility>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
template <class First, class Second>
constexpr common_comparison_category_t<decltype(declval<const First &>() <=> declval<const First &>()),
                                      decltype(declval<const Second &>() <=> declval<const Second &>())>
operator<=>(const pair<First, Second> &a, const pair<First, Second> &b)
{
    if (const auto order = a.first <=> b.first; order != 0)
        return order;
    return a.second <=> b.second;
}
} // namespace std
#endif
