#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"

namespace {

// The screen texts' letters, as the bytes of code page 437.
static_assert(cp437<"Versión"> == std::string_view("Versi\xA2n"));
static_assert(cp437<"¿áéíóúñ"> == std::string_view("\xA8\xA0\x82\xA1\xA2\xA3\xA4"));
static_assert(cp437<"┌─┐│└┘"> == std::string_view("\xDA\xC4\xBF\xB3\xC0\xD9"));
static_assert(cp437<"\a** ERROR"> == std::string_view("\a** ERROR"));

std::string utf8_of(unsigned byte)
{
    const utf8_form& form = cp437_upper_half_utf8[byte - 128];
    return std::string(form.bytes, form.length);
}

TEST(code_page_437, upper_half_in_utf8)
{
    EXPECT_EQ(utf8_of(0x80), "Ç");
    EXPECT_EQ(utf8_of(0x82), "é");
    EXPECT_EQ(utf8_of(0xA2), "ó");
    EXPECT_EQ(utf8_of(0xA8), "¿");
    EXPECT_EQ(utf8_of(0xB3), "│");
    EXPECT_EQ(utf8_of(0xC4), "─");
    EXPECT_EQ(utf8_of(0xDA), "┌");
    EXPECT_EQ(utf8_of(0xE1), "ß");
    EXPECT_EQ(utf8_of(0xE6), "µ");
    EXPECT_EQ(utf8_of(0xFA), "·");
    EXPECT_EQ(utf8_of(0xFE), "■");
    EXPECT_EQ(utf8_of(0xFF), "\u00A0");
}

TEST(code_page_437, every_upper_byte_has_a_distinct_character)
{
    for (unsigned a = 128; a < 256; ++a)
        for (unsigned b = a + 1; b < 256; ++b)
            ASSERT_NE(cp437_upper_half[a - 128], cp437_upper_half[b - 128]) << a << " " << b;
}

}  // namespace
