// The Windows-1252 code page, in which every text of the program is held.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sandrel {

// The Unicode code point of a Windows-1252 byte. The five bytes that the code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same number, as the system's code page does.
char32_t cp1252ToUnicode(unsigned char byte);

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int unicodeToCp1252(char32_t codePoint);

// UTF-8 conversions of whole texts, for the window layer. Code points without a Windows-1252 byte
// become "?", as the system's conversion does; malformed UTF-8 bytes count as one "?" each.
std::string cp1252ToUtf8(std::string_view text);
std::string utf8ToCp1252(std::string_view text);

// The code points of a UTF-8 text, decoded strictly: nothing when the text is not well-formed UTF-8 (a
// sequence cut short, a stray continuation byte, an overlong form, a surrogate, a code point above U+10FFFF).
std::optional<std::u32string> utf8CodePoints(std::string_view text);

} // namespace sandrel
