// Readable names for rows of parameterised tests: the row number and the letters and digits of a label.
#pragma once

#include <cctype>
#include <cstdio>
#include <string>

namespace sandrel::testing {

inline std::string caseName(std::size_t index, const std::string &label)
{
    std::string name = "row" + std::to_string(index);
    if (!label.empty())
        name += '_';
    for (const char c : label)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

inline std::string caseName(std::size_t index, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return caseName(index, text);
}

} // namespace sandrel::testing
