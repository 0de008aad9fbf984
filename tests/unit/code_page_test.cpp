/*
 * Checks the code page 437 tables and the translation of screen text made from them, partly at
 * compile time and partly at run time. The static assertions turn UTF-8 source literals into code
 * page bytes. The tests go the other way: shown_in looks up the forms of a character set and
 * translates a whole text through them. Fixed rows pin what each set is sent, and the last two
 * tests walk the whole upper half, 128 to 255.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"
#include "console/console.h"

namespace {

// The screen texts' letters, as the bytes of code page 437.
static_assert(cp437<"Versión"> == std::string_view("Versi\xA2n"));
static_assert(cp437<"¿áéíóúñ"> == std::string_view("\xA8\xA0\x82\xA1\xA2\xA3\xA4"));
static_assert(cp437<"┌─┐│└┘"> == std::string_view("\xDA\xC4\xBF\xB3\xC0\xD9"));
// Characters below 128, the bell included, must come through the literal conversion as they are.
static_assert(cp437<"\a** ERROR"> == std::string_view("\a** ERROR"));

// `byte` must be 128 to 255: the table starts at 128, so a smaller value would wrap the unsigned
// index far past its end.
std::string utf8_of(unsigned byte)
{
    const screen_form& form = cp437_upper_half_utf8[byte - 128];
    // The form's own length bounds the copy, so the bytes need no terminating zero.
    return std::string(form.bytes, form.length);
}

TEST(CodePage437, UpperHalfInUtf8)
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

// What each kind of terminal is sent for a built line.
std::string shown_in(character_set set, std::string_view cp437_text)
{
    // A null table means that the set takes code page bytes as they stand, which the cp437 check
    // below relies on.
    const screen_form* forms = find_screen_forms(set);
    if (forms == nullptr)
        return std::string(cp437_text);
    // A form is at most three bytes long, so three per input byte is always room enough; the
    // returned count then cuts the rest. "\xAB\xAC" for Latin-9 fills all six bytes with "1/21/4",
    // while for Latin-1 only two of the six remain.
    std::string shown(3 * cp437_text.size(), '?');
    shown.resize(translate_screen_bytes(forms, cp437_text.data(), cp437_text.size(), shown.data()));
    return shown;
}

TEST(CodePage437, CharactersAsEachTerminalIsSentThem)
{
    struct {
        const char* cp437_text;
        const char* utf8;
        const char* latin1;
        const char* latin9;
        const char* ascii;
    } const cases[] = {
        {"\xA0\x82\xA1\xA2\xA3", "áéíóú", "\xE1\xE9\xED\xF3\xFA", "\xE1\xE9\xED\xF3\xFA", "aeiou"},
        {"\xA4\xA5", "ñÑ", "\xF1\xD1", "\xF1\xD1", "nN"},
        {"\xA8\xAD", "¿¡", "\xBF\xA1", "\xBF\xA1", "?!"},
        {"\x81\x9A\x80\x87", "üÜÇç", "\xFC\xDC\xC7\xE7", "\xFC\xDC\xC7\xE7", "uUCc"},
        {"\xE1\x91\x92", "ßæÆ", "\xDF\xE6\xC6", "\xDF\xE6\xC6", "ssaeAE"},
        // The frame of the start screen.
        {"\xDA\xC4\xBF", "┌─┐", "+-+", "+-+", "+-+"},
        {"\xB3 \xB3", "│ │", "| |", "| |", "| |"},
        {"\xC0\xC4\xD9", "└─┘", "+-+", "+-+", "+-+"},
        {"\xC9\xCD\xBB\xBA\xC5", "╔═╗║┼", "+-+|+", "+-+|+", "+-+|+"},
        // ½ and ¼ are Latin-1's, not Latin-9's.
        {"\xAB\xAC", "½¼", "\xBD\xBC", "1/21/4", "1/21/4"},
        {"\xF8\xE6\xFA\xFF", "°µ·\u00A0", "\xB0\xB5\xB7\xA0", "\xB0\xB5\xB7\xA0", "ou. "},
        {"\xE3\xF2\xDB", "π≥█", "p>=#", "p>=#", "p>=#"},
        // The bell and every other byte below 128 pass unchanged.
        {"  \a** ERROR: Opci\xA2n", "  \a** ERROR: Opción", "  \a** ERROR: Opci\xF3n",
         "  \a** ERROR: Opci\xF3n", "  \a** ERROR: Opcion"},
        {"\x01\x1F\x7F~\r\n", "\x01\x1F\x7F~\r\n", "\x01\x1F\x7F~\r\n", "\x01\x1F\x7F~\r\n", "\x01\x1F\x7F~\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown_in(character_set::utf8, c.cp437_text), c.utf8) << c.utf8;
        EXPECT_EQ(shown_in(character_set::latin1, c.cp437_text), c.latin1) << c.utf8;
        EXPECT_EQ(shown_in(character_set::latin9, c.cp437_text), c.latin9) << c.utf8;
        EXPECT_EQ(shown_in(character_set::ascii, c.cp437_text), c.ascii) << c.utf8;
        EXPECT_EQ(shown_in(character_set::cp437, c.cp437_text), c.cp437_text) << c.utf8;
    }
}

TEST(CodePage437, EveryFormIsOneToThreeBytesAndNeverAControl)
{
    for (const character_set set : {character_set::utf8, character_set::latin1, character_set::latin9,
                                    character_set::ascii}) {
        const screen_form* forms = find_screen_forms(set);
        ASSERT_NE(forms, nullptr);
        for (unsigned byte = 128; byte < 256; ++byte) {
            const screen_form& form = forms[byte - 128];
            // These two must stop the test, since the length bounds the loop over the form's
            // bytes; the limit of three is also what sizes the buffer in shown_in.
            ASSERT_GE(form.length, 1) << byte;
            ASSERT_LE(form.length, 3) << byte;
            for (unsigned k = 0; k < form.length; ++k) {
                const auto b = static_cast<unsigned char>(form.bytes[k]);
                // Bytes from 0x80 up are allowed except in the ASCII set, because UTF-8 and the
                // Latin sets need them.
                EXPECT_TRUE(b >= 0x20 && b != 0x7F && (set != character_set::ascii || b < 0x80))
                    << "byte " << byte << " in set " << static_cast<int>(set);
            }
        }
    }
}

TEST(CodePage437, EveryUpperByteHasADistinctCharacter)
{
    for (unsigned a = 128; a < 256; ++a)
        for (unsigned b = a + 1; b < 256; ++b)
            ASSERT_NE(cp437_upper_half[a - 128], cp437_upper_half[b - 128]) << a << " " << b;
}

}  // namespace
