// A slow, independent reading of field texts with exact rational arithmetic, to check
// ParseFieldValue against. It follows the reading rules step by step and rounds exactly where the
// extended format rounds, so any disagreement is a fault of one of the two.
#pragma once

#include <optional>
#include <string_view>

namespace sandrel::reference {

struct Reading
{
    bool overflow = false; // the scaled value left the extended range
    double value = 0.0;
};

// The reading of text, or nothing when the text lies outside what the reference covers (mantissas
// of more than 60 digits, texts longer than 4096 bytes).
std::optional<Reading> parseFieldValue(std::string_view text);

} // namespace sandrel::reference
