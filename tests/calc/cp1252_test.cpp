#include "cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, MapsEveryByteToUnicodeAndBack)
{
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t code = sandrel::cp1252ToUnicode(static_cast<unsigned char>(byte));
        EXPECT_EQ(sandrel::unicodeToCp1252(code), byte) << byte;
    }
    EXPECT_EQ(sandrel::cp1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(sandrel::cp1252ToUnicode(0xF3), U'\u00F3');
    EXPECT_EQ(sandrel::unicodeToCp1252(U'\u2192'), -1);
}

TEST(Cp1252, ConvertsWholeTextsToAndFromUtf8)
{
    EXPECT_EQ(sandrel::cp1252ToUtf8("Tensi\xF3n \x80"), "Tensión €");
    EXPECT_EQ(sandrel::utf8ToCp1252("información €"), "informaci\xF3n \x80");
    // No Windows-1252 form, and broken UTF-8: one "?" each.
    EXPECT_EQ(sandrel::utf8ToCp1252("a→b"), "a?b");
    EXPECT_EQ(sandrel::utf8ToCp1252("a\xC3"), "a?");
    EXPECT_EQ(sandrel::utf8ToCp1252("\xE2\x82x"), "??x");
}
