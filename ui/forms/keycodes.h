// The characters a key press types, as Windows-1252 codes: what an entry field hands the calculator.
#pragma once

#include <string>

class QKeyEvent;

namespace sandrel::ui {

// Stands for a typed character that has no Windows-1252 code.
constexpr unsigned char kUnmappableCharacter = '?';

// ENTER (Return or the keypad's Enter) is kEnterKey and ESC kEscapeKey; any other key gives the codes of the text
// it types, which may be empty (a modifier, an arrow, Tab) or hold several characters (a composed
// sequence). Tab moves the focus and types nothing.
std::string typedCharacters(const QKeyEvent &event);

} // namespace sandrel::ui
