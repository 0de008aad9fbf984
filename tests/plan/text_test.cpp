// What names become on the way out: on a screen, in CSV and in JSON; and
// the columns of the text table for the width of a screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>

#include "arith/diodes.h"
#include "plan/utf8.h"
#include "plan/csv_writer.h"
#include "plan/json_writer.h"
#include "plan/text_writer.h"
#include "support/tools.h"
#include "table_lines.h"

namespace {

struct screen_case {
    std::string text;
    std::size_t width;
    std::string shown;
    std::size_t characters;
};

class ScreenText : public testing::TestWithParam<screen_case> {};

TEST_P(ScreenText, KeepsWholeCharactersWithinTheWidth)
{
    std::string out = "kept ";
    EXPECT_EQ(append_for_screen(out, GetParam().text, GetParam().width), GetParam().characters);
    EXPECT_EQ(out, "kept " + GetParam().shown);
    EXPECT_EQ(screen_length(GetParam().text, GetParam().width), GetParam().characters);
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenText, testing::Values(
    screen_case{"Repeater", 16, "Repeater", 8},
    screen_case{"", 16, "", 0},
    screen_case{"0123456789abcdef", 16, "0123456789abcdef", 16},
    screen_case{"0123456789abcdefg", 16, "0123456789abcde\u2026", 16},
    // Cut between characters, never inside one: ñ is two bytes, € three.
    screen_case{"ñññññññññññññññññ", 16, "ñññññññññññññññ\u2026", 16},
    screen_case{"€€€€€€€€€€€€€€€€", 16, "€€€€€€€€€€€€€€€€", 16},
    screen_case{"aaaaaaaaaaaaaaa€€", 16, "aaaaaaaaaaaaaaa\u2026", 16},
    // Control characters and invalid bytes, one U+FFFD each.
    screen_case{"a\tb\nc\x1b[2J", 16, "a\uFFFDb\uFFFDc\uFFFD[2J", 9},
    screen_case{std::string("a\0b", 3), 16, "a\uFFFDb", 3},
    screen_case{"\xff\xfe", 16, "\uFFFD\uFFFD", 2},
    screen_case{"\xc3", 16, "\uFFFD", 1},                // cut sequence
    screen_case{"\xc0\xaf", 16, "\uFFFD\uFFFD", 2},      // overlong
    screen_case{"\xed\xa0\x80", 16, "\uFFFD\uFFFD\uFFFD", 3},  // surrogate
    screen_case{"\xc2\x9b" "1m", 16, "\uFFFD1m", 3},   // C1 control
    screen_case{"\x7f~ \xc2\x80\xc2\x9f\xc2\xa0", 16, "\uFFFD~ \uFFFD\uFFFD\u00A0", 6},  // DEL, C1 ends, NBSP
    // Bidirectional controls and zero-width characters, and their neighbours.
    screen_case{"\u202Eevil\u202C", 16, "\uFFFDevil\uFFFD", 6},
    screen_case{"\u202A\u202B\u202D", 16, "\uFFFD\uFFFD\uFFFD", 3},
    screen_case{"\u2066\u2067\u2068\u2069", 16, "\uFFFD\uFFFD\uFFFD\uFFFD", 4},
    screen_case{"a\u200Bb\u200Cc\u200Dd\u200E\u200F", 16, "a\uFFFDb\uFFFDc\uFFFDd\uFFFD\uFFFD", 9},
    // U+206A is a format character: no column.
    screen_case{"\u200A\u2010\u2027\u202F\u2065\u206A", 16, "\u200A\u2010\u2027\u202F\u2065\u206A", 5},
    // Cut after the controls are counted: each is one character.
    screen_case{"\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E", 16,
                "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\u2026", 16},
    // Plain ASCII, as it is, up to the width; cut past it; to no width.
    screen_case{" !~", 3, " !~", 3},
    screen_case{"abcd", 3, "ab\u2026", 3},
    screen_case{"abcd", 1, "\u2026", 1},
    screen_case{"abcd", 0, "", 0},
    screen_case{"a\x1b", std::string::npos, "a\uFFFD", 2}));

TEST(ScreenControls, AreTheControlsBidirectionalAndInvisibleCharacters)
{
    std::size_t controls = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        controls += is_screen_control(c) ? 1 : 0;
    // 32 C0, DEL, 32 C1, the Arabic letter mark, 5 zero-width and marks,
    // 2 separators, 5 embeddings and overrides, 5 invisible joiners and
    // operators, 4 isolates, the byte order mark.
    EXPECT_EQ(controls, 32u + 1u + 32u + 1u + 5u + 2u + 5u + 5u + 4u + 1u);
    for (char32_t c : {U'\0', U'\x1f', U'\x7f', U'\x80', U'\x9f', U'\u061c', U'\u200b', U'\u200f', U'\u2028',
                       U'\u2029', U'\u202a', U'\u202e', U'\u2060', U'\u2061', U'\u2062', U'\u2063', U'\u2064',
                       U'\u2066', U'\u2069', U'\ufeff'})
        EXPECT_TRUE(is_screen_control(c)) << static_cast<unsigned>(c);
    for (char32_t c : {U' ', U'~', U'\xa0', U'\u061b', U'\u061d', U'\u200a', U'\u2010', U'\u2027', U'\u202f',
                       U'\u205f', U'\u2065', U'\u206a', U'\ufefe', U'\uff00', U'\ufffd'})
        EXPECT_FALSE(is_screen_control(c)) << static_cast<unsigned>(c);
}

TEST(ScreenControls, PrintableAsciiIsTheBlankToTheTilde)
{
    EXPECT_TRUE(is_printable_ascii(""));
    EXPECT_TRUE(is_printable_ascii(" azAZ09~"));
    for (const char* text : {"\x1f", "a\x7f", "\t", "\xc3\xb1", "\x80"})
        EXPECT_FALSE(is_printable_ascii(text)) << text;
    EXPECT_FALSE(is_printable_ascii(std::string("a\0", 2)));
}

// Widths are screen columns: wide characters take two, combining marks
// none, and the cut falls between characters.
INSTANTIATE_TEST_SUITE_P(Columns, ScreenText, testing::Values(
    // 17 ideographs at 16 columns: 7 of them and the ellipsis, 15 columns.
    screen_case{"漢字漢字漢字漢字漢字漢字漢字漢字漢", 16, "漢字漢字漢字漢\u2026", 15},
    screen_case{"漢字漢字漢字漢字", 16, "漢字漢字漢字漢字", 16},
    screen_case{"a漢字漢字漢字漢字", 16, "a漢字漢字漢字漢\u2026", 16},
    screen_case{"漢", 1, "\u2026", 1},
    screen_case{"漢", 2, "漢", 2},
    screen_case{"ｶﾀｶﾅ", 4, "ｶﾀｶﾅ", 4},  // halfwidth: one column each
    screen_case{"ＡＢ", 3, "Ａ\u2026", 3},  // fullwidth: two
    // Combining accents take no column, and stay with the letter kept.
    screen_case{"Jose\u0301 Mari\u0301a", 16, "Jose\u0301 Mari\u0301a", 10},
    screen_case{"e\u0301e\u0301e\u0301e\u0301e\u0301", 5, "e\u0301e\u0301e\u0301e\u0301e\u0301", 5},
    screen_case{"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", 5, "e\u0301e\u0301e\u0301e\u0301\u2026", 5},
    screen_case{"\u0301\u0302", 4, "\u0301\u0302", 0},
    screen_case{"क्षि", 4, "क्षि", 3},  // the virama is a mark; the vowel sign spaces
    // Emoji are wide; a variation selector takes no column.
    screen_case{"\U0001F600\U0001F4E1", 4, "\U0001F600\U0001F4E1", 4},
    screen_case{"\U0001F600\U0001F4E1", 3, "\U0001F600\u2026", 3},
    screen_case{"\u2764\uFE0F", 4, "\u2764\uFE0F", 1},
    // Invalid bytes are one column each, cut like any character.
    screen_case{"\xe6\xbc\xa2\xff\xe6\xbc", 16, "漢\uFFFD\uFFFD\uFFFD", 5},
    screen_case{"\xff\xff\xff", 2, "\uFFFD\u2026", 2},
    // Noncharacters at every edge, and their neighbours.
    screen_case{"\uFDD0\uFDEF\uFFFE\uFFFF\U0001FFFE\U0001FFFF\U0010FFFE\U0010FFFF", 16,
                "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", 8},
    screen_case{"\uFDCF\uFDF0\uFFFD\U0001FFFD\U0010FFFD", 16, "\uFDCF\uFDF0\uFFFD\U0001FFFD\U0010FFFD", 5},
    screen_case{"\U0003FFFE\U0003FFFD", 16, "\uFFFD\U0003FFFD", 3},  // that one a wide ideograph's place
    // The separators, the Arabic letter mark and the invisible characters.
    screen_case{"a\u061Cb\u2028c\u2029d", 16, "a\uFFFDb\uFFFDc\uFFFDd", 7},
    screen_case{"\u2060\u2061\u2062\u2063\u2064\uFEFF", 16, "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", 6},
    screen_case{"\uFEFFname", 4, "\uFFFDna\u2026", 4}));

struct width_case {
    char32_t c;
    int width;
};

class CharacterWidth : public testing::TestWithParam<width_case> {};

TEST_P(CharacterWidth, IsTheColumnsOfTheScreen)
{
    EXPECT_EQ(character_width(GetParam().c), GetParam().width) << std::hex << static_cast<unsigned>(GetParam().c);
}

INSTANTIATE_TEST_SUITE_P(Table, CharacterWidth, testing::Values(
    width_case{U'a', 1}, width_case{U'\u00e9', 1}, width_case{U'\u00ad', 1}, width_case{U'\u02ff', 1},
    // Combining marks, enclosing marks, format characters: none.
    width_case{U'\u0300', 0}, width_case{U'\u036f', 0}, width_case{U'\u0370', 1}, width_case{U'\u0483', 0},
    width_case{U'\u0488', 0}, width_case{U'\u0e31', 0}, width_case{U'\u0e32', 1}, width_case{U'\u20dd', 0},
    width_case{U'\ufe0f', 0}, width_case{U'\U000e0001', 0}, width_case{U'\U000e0100', 0},
    width_case{U'\u0903', 1},  // a spacing mark takes its column
    // Hangul: leading consonants and syllables wide, vowels and finals none.
    width_case{U'\u1100', 2}, width_case{U'\u115f', 2}, width_case{U'\u1160', 0}, width_case{U'\u11ff', 0},
    width_case{U'\uac00', 2}, width_case{U'\ud7a3', 2}, width_case{U'\ud7b0', 0},
    // East Asian wide and fullwidth, the ideographs' planes whole.
    width_case{U'\u3000', 2}, width_case{U'\u3041', 2}, width_case{U'\u4e00', 2}, width_case{U'\u9fff', 2},
    width_case{U'\uff01', 2}, width_case{U'\uff60', 2}, width_case{U'\uff61', 1}, width_case{U'\uffe0', 2},
    width_case{U'\U00020000', 2}, width_case{U'\U0002fffd', 2}, width_case{U'\U00030000', 2},
    width_case{U'\U0003fffd', 2},
    // Emoji with their own presentation are wide; symbols without are not.
    width_case{U'\U0001f600', 2}, width_case{U'\U0001f4e1', 2}, width_case{U'\u231a', 2},
    width_case{U'\u2764', 1}, width_case{U'\u2713', 1},
    // What a screen shows as U+FFFD takes its one column.
    width_case{U'\ufffd', 1}, width_case{U'\u200b', 1}, width_case{U'\u200d', 1}, width_case{U'\u2060', 1},
    width_case{U'\ufeff', 1}, width_case{U'\x1b', 1}, width_case{U'\ufdd0', 1}, width_case{U'\U0010ffff', 1},
    width_case{U'\U0003fffe', 1}));

TEST(Noncharacters, AreTheThirtyTwoAndTheLastTwoOfEveryPlane)
{
    std::size_t count = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        count += is_noncharacter(c) ? 1 : 0;
    EXPECT_EQ(count, 32u + 17u * 2u);
    for (unsigned plane = 0; plane <= 0x10; ++plane) {
        EXPECT_TRUE(is_noncharacter(plane << 16 | 0xFFFE)) << plane;
        EXPECT_TRUE(is_noncharacter(plane << 16 | 0xFFFF)) << plane;
        EXPECT_FALSE(is_noncharacter(plane << 16 | 0xFFFD)) << plane;
        EXPECT_FALSE(is_noncharacter((plane + 1) << 16)) << plane;
    }
    EXPECT_FALSE(is_noncharacter(0xFDCF));
    EXPECT_TRUE(is_noncharacter(0xFDD0));
    EXPECT_TRUE(is_noncharacter(0xFDEF));
    EXPECT_FALSE(is_noncharacter(0xFDF0));
}

// One text as each policy writes it: a screen, a CSV file, a JSON string,
// the sheet's XML.
struct policy_case {
    std::string text;
    std::string screen;
    std::string csv;
    std::string json;
    std::string xml;
};

class TextPolicies : public testing::TestWithParam<policy_case> {};

TEST_P(TextPolicies, GiveEachCharacterItsForm)
{
    const policy_case& c = GetParam();
    const std::pair<text_policy, const std::string*> policies[] = {
        {text_policy::screen, &c.screen}, {text_policy::csv, &c.csv}, {text_policy::json, &c.json},
        {text_policy::xml, &c.xml}};
    for (const auto& [policy, expected] : policies) {
        std::string out = "kept ";
        append_text(out, c.text, policy);
        EXPECT_EQ(out, "kept " + *expected) << "policy " << static_cast<int>(policy);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TextPolicies, testing::Values(
    policy_case{"", "", "", "", ""},
    policy_case{"Repeater 1", "Repeater 1", "Repeater 1", "Repeater 1", "Repeater 1"},
    policy_case{"<a&b>\"c'\\", "<a&b>\"c'\\", "<a&b>\"\"c'\\", "<a&b>\\\"c'\\\\", "&lt;a&amp;b&gt;&quot;c&apos;\\"},
    policy_case{"a\tb\nc\rd", "a\uFFFDb\uFFFDc\uFFFDd", "a\tb\nc\rd", "a\\tb\\nc\\rd", "a\uFFFDb\uFFFDc\uFFFDd"},
    policy_case{std::string("\0\x1b\x7f", 3), "\uFFFD\uFFFD\uFFFD", "\uFFFD\x1b\x7f", "\\u0000\\u001b\\u007f",
                "\uFFFD\uFFFD\uFFFD"},
    policy_case{"\xc2\x80\xc2\x9f\xc2\xa0", "\uFFFD\uFFFD\u00A0", "\xc2\x80\xc2\x9f\xc2\xa0", "\\u0080\\u009f\u00A0",
                "\uFFFD\uFFFD\u00A0"},
    policy_case{"\xff\xc3(\xed\xa0\x80", "\uFFFD\uFFFD(\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD(\uFFFD\uFFFD\uFFFD",
                "\uFFFD\uFFFD(\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD(\uFFFD\uFFFD\uFFFD"},
    // Noncharacters are U+FFFD everywhere.
    policy_case{"\uFDD0\uFFFE\U0001FFFF\U0010FFFF", "\uFFFD\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD\uFFFD\uFFFD",
                "\uFFFD\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD\uFFFD\uFFFD"},
    // The screen controls: a file keeps them, JSON escapes them.
    policy_case{"\u202E\u2066\u200B", "\uFFFD\uFFFD\uFFFD", "\u202E\u2066\u200B", "\\u202e\\u2066\\u200b",
                "\u202E\u2066\u200B"},
    policy_case{"\u061C\u2028\u2029\u2060\u2061\u2062\u2063\u2064\uFEFF",
                "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD",
                "\u061C\u2028\u2029\u2060\u2061\u2062\u2063\u2064\uFEFF",
                "\\u061c\\u2028\\u2029\\u2060\\u2061\\u2062\\u2063\\u2064\\ufeff",
                "\u061C\u2028\u2029\u2060\u2061\u2062\u2063\u2064\uFEFF"},
    // Wide characters, marks and emoji pass as they are.
    policy_case{"漢e\u0301\U0001F600", "漢e\u0301\U0001F600", "漢e\u0301\U0001F600", "漢e\u0301\U0001F600",
                "漢e\u0301\U0001F600"}));

TEST(TextWidth, CountsColumnsOfTheWholeText)
{
    EXPECT_EQ(text_width(""), 0u);
    EXPECT_EQ(text_width("Requested MHz"), 13u);
    EXPECT_EQ(text_width("Frecuencia pedida"), 17u);
    EXPECT_EQ(text_width("Diodos 15-0 \u00f1"), 13u);
    EXPECT_EQ(text_width("漢字 e\u0301"), 6u);
    EXPECT_EQ(text_width("\xff\U0001F600"), 3u);
}

TEST(Encodings, OneEncoderForEveryCodePoint)
{
    for (const char32_t c : {U'\0', U'\x7f', U'\x80', U'\u07ff', U'\u0800', U'\ud7ff', U'\ue000', U'\uffff',
                             U'\U00010000', U'\U0010ffff'}) {
        std::string out;
        append_utf8(out, c);
        ASSERT_EQ(valid_sequence_length(out), out.size()) << static_cast<unsigned>(c);
        EXPECT_EQ(code_point_of(out), c);
        EXPECT_TRUE(is_utf8(out));
    }
    EXPECT_FALSE(is_utf8("ok\xc3"));
    std::string windows;
    append_windows_1252(windows, "a\x80\x81\x8d\x8f\x90\x9d\x9f\xa0\xe9\xff");
    EXPECT_EQ(windows, "a€\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDŸ\u00A0éÿ");
}

// The committed table is what its script makes of the Unicode data that
// Debian's unicode-data package installs.
TEST(WidthTable, IsWhatItsScriptMakesOfTheUnicodeData)
{
    if (!std::filesystem::exists("/usr/share/unicode/EastAsianWidth.txt"))
        return tools::missing("the width table's check cannot run: /usr/share/unicode is missing (Debian package unicode-data)");
    const std::string command =
        "python3 '" KELMOR_PLAN_TEST_DIR "/../../src/plan/make_width_table.py' --check /usr/share/unicode";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

class Writers : public testing::Test {
protected:
    static setting_row named_row(std::string name)
    {
        setting_row row{};
        row.channel = "7";
        row.name = std::move(name);
        set_requested_frequency(row, direction::tx, 145925000);
        return row;
    }
};

// A text of a channel file as CSV writes it to a file or a pipe, as CSV
// writes it to a terminal, and as JSON writes it anywhere.
struct field_case {
    std::string name;
    std::string csv_name;
    std::string csv_on_screen;
    std::string json_name;
};

class NameFields : public testing::TestWithParam<field_case> {};

// The channel and the name, both the text of the case.
TEST_P(NameFields, StayValidInCsvAndJson)
{
    const field_case& c = GetParam();
    setting_row row{};
    row.channel = c.name;
    row.name = c.name;
    set_requested_frequency(row, direction::tx, 145925000);
    const std::string rest = ",tx,145925,145925,145925,0111001000000001,0 9 12 13 14,ok\n";
    std::string csv;
    append_csv_row(csv, row, false);
    EXPECT_EQ(csv, c.csv_name + "," + c.csv_name + rest);
    std::string screen;
    append_csv_row(screen, row, true);
    EXPECT_EQ(screen, c.csv_on_screen + "," + c.csv_on_screen + rest);
    std::string json;
    append_json_row(json, row, true);
    EXPECT_EQ(json, "\n{\"channel\":" + c.json_name + ",\"name\":" + c.json_name +
                        ",\"direction\":\"tx\",\"requested_khz\":145925,\"reached_khz\":145925,"
                        "\"matrix_khz\":145925,\"bits\":\"0111001000000001\",\"open\":[0,9,12,13,14],"
                        "\"status\":\"ok\",\"requested_mhz\":\"145.925\",\"reached_mhz\":\"145.925\","
                        "\"grouped_bits\":\"0111 0010 0000 0001\",\"line\":null}");
}

// A row ends with the channel file's line its record begins on, whatever
// its count of digits, or null for a row of no file.
TEST(JsonRow, EndsWithTheLineOfItsRecord)
{
    const std::pair<long, std::string> cases[] = {
        {0, "null"}, {2, "2"}, {99999, "99999"}, {123456, "123456"}, {99999999, "99999999"},
        {100000000, "100000000"}, {9223372036854775807L, "9223372036854775807"}};
    for (const auto& [line, text] : cases) {
        setting_row row{};
        row.channel = "1";
        row.line = line;
        set_requested_frequency(row, direction::tx, 145925000);
        std::string json;
        append_json_row(json, row, true);
        EXPECT_EQ(json.substr(json.rfind(",\"grouped_bits\"")),
                  ",\"grouped_bits\":\"0111 0010 0000 0001\",\"line\":" + text + "}") << line;
        set_requested_frequency(row, direction::tx, 400000000);  // out of range
        json.clear();
        append_json_row(json, row, false);
        EXPECT_EQ(json.substr(json.rfind(",\"grouped_bits\"")), ",\"grouped_bits\":null,\"line\":" + text + "}")
            << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NameFields, testing::Values(
    field_case{"Repeater", "Repeater", "Repeater", "\"Repeater\""},
    field_case{"", "", "", "\"\""},
    field_case{"a,b", "\"a,b\"", "\"a,b\"", "\"a,b\""},
    field_case{"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\"", "\"say \\\"hi\\\"\""},
    // On a terminal a line break is a control too: one U+FFFD, and no
    // quotes needed unless for a comma.
    field_case{"two\nlines", "\"two\nlines\"", "two\uFFFDlines", "\"two\\nlines\""},
    field_case{"cr\r\n", "\"cr\r\n\"", "cr\uFFFD\uFFFD", "\"cr\\r\\n\""},
    field_case{"cr\r\n, and", "\"cr\r\n, and\"", "\"cr\uFFFD\uFFFD, and\"", "\"cr\\r\\n, and\""},
    field_case{"back\\slash\ttab", "back\\slash\ttab", "back\\slash\uFFFDtab", "\"back\\\\slash\\ttab\""},
    field_case{std::string("nul\0byte", 8), "nul\uFFFDbyte", "nul\uFFFDbyte", "\"nul\\u0000byte\""},
    field_case{"bad\xff\xc3", "bad\uFFFD\uFFFD", "bad\uFFFD\uFFFD", "\"bad\uFFFD\uFFFD\""},
    field_case{"\x1b[31m", "\x1b[31m", "\uFFFD[31m", "\"\\u001b[31m\""},
    field_case{"Añorga €", "Añorga €", "Añorga €", "\"Añorga €\""},
    // A file keeps what the channel file holds; JSON escapes every control.
    field_case{"\x7f\xc2\x9b" "1m", "\x7f\xc2\x9b" "1m", "\uFFFD\uFFFD1m", "\"\\u007f\\u009b1m\""},
    field_case{"\u202Eevil\u202C", "\u202Eevil\u202C", "\uFFFDevil\uFFFD", "\"\\u202eevil\\u202c\""},
    field_case{"\u2066a\u2069\u200Bb\u200F", "\u2066a\u2069\u200Bb\u200F", "\uFFFDa\uFFFD\uFFFDb\uFFFD",
               "\"\\u2066a\\u2069\\u200bb\\u200f\""},
    field_case{std::string("nul\0\x1b[2J\x7f", 9), std::string("nul\uFFFD\x1b[2J\x7f"), "nul\uFFFD\uFFFD[2J\uFFFD",
               "\"nul\\u0000\\u001b[2J\\u007f\""},
    field_case{"\xc2\x9b" "1m\u202E\u2066\u200B,", "\"\xc2\x9b" "1m\u202E\u2066\u200B,\"", "\"\uFFFD1m\uFFFD\uFFFD\uFFFD,\"",
               "\"\\u009b1m\\u202e\\u2066\\u200b,\""},
    field_case{"\u202A,\u2068", "\"\u202A,\u2068\"", "\"\uFFFD,\uFFFD\"", "\"\\u202a,\\u2068\""},
    field_case{"\xc2\xa0\u2010\u202F", "\xc2\xa0\u2010\u202F", "\xc2\xa0\u2010\u202F", "\"\xc2\xa0\u2010\u202F\""},
    // Longer than a record is put together with in place: the same rules.
    field_case{std::string(70, 'x'), std::string(70, 'x'), std::string(70, 'x'), "\"" + std::string(70, 'x') + "\""},
    field_case{std::string(64, 'y') + ",\"\xff\xc3\xa9", "\"" + std::string(64, 'y') + ",\"\"\uFFFD\xc3\xa9\"",
               "\"" + std::string(64, 'y') + ",\"\"\uFFFD\xc3\xa9\"", "\"" + std::string(64, 'y') + ",\\\"\uFFFD\xc3\xa9\""},
    field_case{std::string(65, 'z') + "\x1b", std::string(65, 'z') + "\x1b", std::string(65, 'z') + "\uFFFD",
               "\"" + std::string(65, 'z') + "\\u001b\""},
    // Noncharacters become U+FFFD everywhere; the characters beside them
    // whose forms begin with the same bytes stay.
    field_case{"a\uFFFEb\uFDD0", "a\uFFFDb\uFFFD", "a\uFFFDb\uFFFD", "\"a\uFFFDb\uFFFD\""},
    field_case{"\uFFE1 \U0001F4FB", "\uFFE1 \U0001F4FB", "\uFFE1 \U0001F4FB", "\"\uFFE1 \U0001F4FB\""},
    field_case{"\U0001FFFFz", "\uFFFDz", "\uFFFDz", "\"\uFFFDz\""}));

// A plain channel beside a name that is not, and the other way round: each
// field by its own rules.
TEST(NameFields, EachFieldByItsOwnRules)
{
    const std::string rest = ",tx,145925,145925,145925,0111001000000001,0 9 12 13 14,ok\n";
    const struct {
        const char* channel;
        const char* name;
        const char* csv;
    } cases[] = {
        {"12", "Z\xc3\xbcrich, Rpt", "12,\"Z\xc3\xbcrich, Rpt\""},
        {"A\"1", "Net", "\"A\"\"1\",Net"},
        {"\xc3\xa9", "plain", "\xc3\xa9,plain"},
        {"7", "bad\xc3", "7,bad\uFFFD"},
    };
    for (const auto& c : cases) {
        setting_row row{};
        row.channel = c.channel;
        row.name = c.name;
        set_requested_frequency(row, direction::tx, 145925000);
        std::string csv;
        append_csv_row(csv, row, false);
        EXPECT_EQ(csv, c.csv + rest) << c.channel << " " << c.name;
        // Known to be UTF-8 (a channel list's names), a row is written the same.
        if (is_utf8(c.channel) && is_utf8(c.name)) {
            row.names_utf8 = true;
            csv.clear();
            append_csv_row(csv, row, false);
            EXPECT_EQ(csv, c.csv + rest) << c.channel << " " << c.name << " (known UTF-8)";
        }
    }
}

TEST(ColumnsVariable, IsAPositiveWholeNumber)
{
    EXPECT_EQ(read_columns_variable("80"), 80u);
    EXPECT_EQ(read_columns_variable("1"), 1u);
    EXPECT_EQ(read_columns_variable("0140"), 140u);
    EXPECT_EQ(read_columns_variable("99999999999999999999999"), std::numeric_limits<std::size_t>::max());
    for (const char* value : {"", "0", "00", "-80", "+80", " 80", "80 ", "8O", "80x", "1e3", "0x50"})
        EXPECT_EQ(read_columns_variable(value), 0u) << value;
    EXPECT_EQ(read_columns_variable(nullptr), 0u);
}

// The table at every width from none to wider than all its columns: each
// line within the width; the channel, the direction, the pattern and the
// status in every line of a table, and below the width that holds them a
// block per setting that still names its channel; a column once shown at a
// width shown at every greater width, the name never narrower.
TEST(TableColumns, FitEveryWidth)
{
    setting_row widest{};
    widest.channel = "12345678901234567890";
    widest.name = "Ñandú ✓ and a long name";
    set_requested_frequency(widest, direction::tx, 327675000);
    setting_row out_of_range{};
    out_of_range.channel = "1";
    out_of_range.name = "x";
    set_requested_frequency(out_of_range, direction::tx, 1296006250);
    setting_row off_grid = widest;
    set_requested_frequency(off_grid, direction::rx, 146522500);
    const auto table_at = [&](std::size_t width, text_columns& columns) {
        std::string out;
        append_text_headings(out, columns, width);
        for (const setting_row* row : {&widest, &out_of_range, &off_grid})
            append_text_row(out, columns, *row);
        return out;
    };

    // Every column, and the name whole: 7 characters past its column.
    text_columns every{};
    every.whole_names = true;
    const std::string wide = table_at(every_column, every);
    EXPECT_EQ(table_lines::longest_line(wide, "\n"), 151u);
    EXPECT_NE(wide.find("Ñandú ✓ and a long name  TX"), std::string::npos);
    // Channel, Dir, the pattern and the status side by side.
    constexpr std::size_t narrowest_table = 7 + 2 + 3 + 2 + 19 + 2 + 12;
    std::array<bool, text_column_count> before{};
    std::size_t name_width = 0;
    for (std::size_t width = 0; width <= 200; ++width) {
        SCOPED_TRACE(width);
        text_columns columns{};
        const std::string out = table_at(width, columns);
        const std::vector<std::string> lines = table_lines::split(out, "\n");
        EXPECT_EQ(columns.blocks, width < narrowest_table);
        if (columns.blocks) {
            EXPECT_EQ(out.find("Status"), std::string::npos);
            EXPECT_NE(out.find("Channel 123456… TX  327.675 MHz\n1111 1111 1111 1111"), std::string::npos);
            EXPECT_NE(out.find("Channel 1 TX  1296.00625 MHz\nout of range\n"), std::string::npos);
            EXPECT_NE(out.find("Channel 123456… RX  146.520 MHz\n0110 0001 1001 1000"), std::string::npos);
            EXPECT_LE(table_lines::longest_line(out, "\n"), std::max<std::size_t>(width, 31));
            continue;
        }
        ASSERT_EQ(lines.size(), 4u);
        for (const char* heading : {"Channel", "Dir", "Diodes 15-0", "Status"})
            EXPECT_NE(lines[0].find(heading), std::string::npos) << heading;
        EXPECT_NE(lines[1].find("1111 1111 1111 1111  ok"), std::string::npos);
        EXPECT_NE(lines[2].find("out of range"), std::string::npos);
        EXPECT_LE(table_lines::longest_line(out, "\n"), width);
        for (std::size_t c = 0; c < text_column_count; ++c)
            EXPECT_TRUE(!before[c] || columns.shown[c]) << "column " << c;
        before = columns.shown;
        if (columns.shown[1]) {
            EXPECT_GE(columns.widths[1], std::max<std::size_t>(name_width, 8));
            name_width = columns.widths[1];
        }
        // Every column once the widest line of the whole table fits.
        EXPECT_EQ(std::count(columns.shown.begin(), columns.shown.end(), true) == text_column_count, width >= 144);
    }
    for (bool shown : before)
        EXPECT_TRUE(shown);
}

TEST_F(Writers, AChannelIsAlwaysAJsonString)
{
    for (const auto& [channel, json] : std::vector<std::pair<std::string, std::string>>{
             {"0", "\"0\""}, {"12", "\"12\""}, {"012", "\"012\""}, {"-1", "\"-1\""}, {"A1", "\"A1\""},
             {"", "\"\""}, {"1234567890123456", "\"1234567890123456\""}, {"say \"7\"", "\"say \\\"7\\\"\""}}) {
        setting_row row = named_row("x");
        row.channel = channel;
        std::string out;
        append_json_row(out, row, false);
        EXPECT_EQ(out.rfind(",\n{\"channel\":" + json + ",\"name\":", 0), 0u) << channel << ": " << out;
    }
}

}  // namespace
