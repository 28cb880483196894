/*
 * Turns a key press into the bytes the calculator takes, deciding by the key first and by its text
 * only when no case applies.
 */
#include "keycodes.h"

#include "calculator.h"
#include "cp1252.h"

#include <QKeyEvent>

namespace sandrel::ui {

std::string typedCharacters(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return std::string(1, static_cast<char>(kEnterKey));
    case Qt::Key_Escape:
        return std::string(1, static_cast<char>(kEscapeKey));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    default:
        break;
    }
    std::string codes;
    // Split by code point, not UTF-16 unit, so a character outside the basic plane gives one '?'
    // rather than two.
    const QList<uint> codePoints = event.text().toUcs4();
    for (const uint codePoint : codePoints) {
        const int code = unicodeToCp1252(static_cast<char32_t>(codePoint));
        codes += code < 0 ? static_cast<char>(kUnmappableCharacter) : static_cast<char>(code);
    }
    return codes;
}

} // namespace sandrel::ui
