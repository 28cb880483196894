#include "cp1252.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include <iconv.h>

namespace {

// One conversion by the C library's iconv, an implementation of the code page independent of the
// program's table. Nothing when iconv has no mapping for the input.
class Iconv
{
public:
    Iconv(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    std::optional<std::string> convert(std::string input) const
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // a fresh shift state for each text
        char output[16];
        char *in = input.data();
        std::size_t inLeft = input.size();
        char *out = output;
        std::size_t outLeft = sizeof output;
        if (iconv(m_cd, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
            return std::nullopt;
        return std::string(output, static_cast<std::size_t>(out - output));
    }

private:
    iconv_t m_cd;
};

std::string utf32(char32_t c)
{
    std::string bytes(4, '\0');
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((c >> (8 * i)) & 0xFF);
    return bytes;
}

char32_t fromUtf32(const std::string &bytes)
{
    char32_t c = 0;
    for (std::size_t i = 4; i-- > 0;)
        c = (c << 8) | static_cast<unsigned char>(bytes[i]);
    return c;
}

bool isUnassigned(int byte)
{
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

std::string hexByte(int byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

} // namespace

TEST(Cp1252, AgreesWithTheCLibraryOnEveryAssignedByte)
{
    const Iconv decode("UTF-32LE", "WINDOWS-1252");
    ASSERT_TRUE(decode.valid()) << "iconv has no WINDOWS-1252";
    int assigned = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const std::optional<std::string> unicode = decode.convert(std::string(1, static_cast<char>(byte)));
        // The C library leaves exactly the five unassigned bytes without a character.
        EXPECT_EQ(unicode.has_value(), !isUnassigned(byte)) << hexByte(byte);
        if (!unicode)
            continue;
        ++assigned;
        EXPECT_EQ(sandrel::cp1252ToUnicode(static_cast<unsigned char>(byte)), fromUtf32(*unicode)) << hexByte(byte);
    }
    EXPECT_EQ(assigned, 251);
}

TEST(Cp1252, KeepsTheUnassignedBytesAsTheirC1Controls)
{
    // As the system's code page does: byte 0x81 is U+0081, and U+0081 is byte 0x81.
    for (const int byte : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_EQ(sandrel::cp1252ToUnicode(static_cast<unsigned char>(byte)), static_cast<char32_t>(byte))
            << hexByte(byte);
        EXPECT_EQ(sandrel::unicodeToCp1252(static_cast<char32_t>(byte)), byte) << hexByte(byte);
    }
}

TEST(Cp1252, FindsTheByteOfEveryCodePointTheCLibraryEncodes)
{
    // Every code point up to U+FFFF: the byte iconv gives, or none where it has none (the C1 controls of
    // the unassigned bytes aside).
    const Iconv encode("WINDOWS-1252", "UTF-32LE");
    ASSERT_TRUE(encode.valid());
    // musl's iconv (WebAssembly's C library) writes '*' for a character it cannot encode: no reference.
    if (encode.convert(utf32(0x2192)))
        GTEST_SKIP() << "this C library's iconv encodes U+2192 in Windows-1252";
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue; // surrogates are no characters
        if (isUnassigned(static_cast<int>(c)))
            continue;
        const std::optional<std::string> byte = encode.convert(utf32(c));
        const int expected = byte ? static_cast<unsigned char>(byte->front()) : -1;
        ASSERT_EQ(sandrel::unicodeToCp1252(c), expected) << "U+" << std::hex << static_cast<std::uint32_t>(c);
    }
}

TEST(Cp1252, ConvertsWholeTextsToAndFromUtf8)
{
    EXPECT_EQ(sandrel::cp1252ToUtf8("Tensi\xF3n \x80"), "Tensión €");
    EXPECT_EQ(sandrel::utf8ToCp1252("información €"), "informaci\xF3n \x80");
    // Three- and two-byte forms: the ellipsis and the capital N with tilde.
    EXPECT_EQ(sandrel::cp1252ToUtf8("\x85\xD1"), "…Ñ");
    // No Windows-1252 form, and broken UTF-8: one "?" each.
    EXPECT_EQ(sandrel::utf8ToCp1252("a→b"), "a?b");
    EXPECT_EQ(sandrel::utf8ToCp1252("a😀b"), "a?b");
    EXPECT_EQ(sandrel::utf8ToCp1252("a\xC3"), "a?");
    EXPECT_EQ(sandrel::utf8ToCp1252("\xE2\x82x"), "??x");
    // An overlong form is no character, not even the NUL that would end a field text.
    EXPECT_EQ(sandrel::utf8ToCp1252("a\xC0\x80"
                                    "b"),
              "a??b");
}
