// What names become on the way out: on a screen, in CSV and in JSON; and
// the columns of the text table for the width of a screen.

#include <gtest/gtest.h>

#include <limits>

#include "arith/diodes.h"
#include "plan/utf8.h"
#include "plan/csv_writer.h"
#include "plan/json_writer.h"
#include "plan/text_writer.h"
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
    screen_case{"\u200A\u2010\u2029\u202F\u2065\u206A", 16, "\u200A\u2010\u2029\u202F\u2065\u206A", 6},
    // Cut after the controls are counted: each is one character.
    screen_case{"\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E\u202E", 16,
                "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\u2026", 16},
    // Plain ASCII, as it is, up to the width; cut past it; to no width.
    screen_case{" !~", 3, " !~", 3},
    screen_case{"abcd", 3, "ab\u2026", 3},
    screen_case{"abcd", 1, "\u2026", 1},
    screen_case{"abcd", 0, "", 0},
    screen_case{"a\x1b", std::string::npos, "a\uFFFD", 2}));

TEST(ScreenControls, AreTheControlsBidirectionalAndZeroWidthCharacters)
{
    std::size_t controls = 0;
    for (char32_t c = 0; c < 0x3000; ++c)
        controls += is_screen_control(c) ? 1 : 0;
    // 32 C0, DEL, 32 C1, 5 zero-width and marks, 5 embeddings and
    // overrides, 4 isolates.
    EXPECT_EQ(controls, 32u + 1u + 32u + 5u + 5u + 4u);
    for (char32_t c : {U'\0', U'\x1f', U'\x7f', U'\x80', U'\x9f', U'\u200b', U'\u200f', U'\u202a', U'\u202e', U'\u2066',
                       U'\u2069'})
        EXPECT_TRUE(is_screen_control(c)) << static_cast<unsigned>(c);
    for (char32_t c : {U' ', U'~', U'\xa0', U'\u200a', U'\u2010', U'\u2029', U'\u202f', U'\u2065', U'\u206a', U'\ufffd'})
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
                        "\"grouped_bits\":\"0111 0010 0000 0001\"}");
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
    field_case{"\xc2\xa0\u2010\u202F", "\xc2\xa0\u2010\u202F", "\xc2\xa0\u2010\u202F", "\"\xc2\xa0\u2010\u202F\""}));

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
// line within the width unless the pattern and the status alone are wider,
// those two always there, and a column once shown at a width shown at every
// greater width.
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

    std::string wide;
    text_columns every{};
    append_text_headings(wide, every, every_column);
    for (const setting_row* row : {&widest, &out_of_range, &off_grid})
        append_text_row(wide, every, *row);
    const std::size_t wide_length = table_lines::longest_line(wide, "\n");
    EXPECT_EQ(wide_length, 144u);
    std::size_t pattern_and_status = 0;
    std::array<bool, text_column_count> before{};
    for (std::size_t width = 0; width <= 200; ++width) {
        SCOPED_TRACE(width);
        std::string out;
        text_columns columns{};
        append_text_headings(out, columns, width);
        for (const setting_row* row : {&widest, &out_of_range, &off_grid})
            append_text_row(out, columns, *row);
        const std::vector<std::string> lines = table_lines::split(out, "\n");
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_NE(lines[0].find("Diodes 15-0"), std::string::npos);
        EXPECT_NE(lines[0].find("Status"), std::string::npos);
        EXPECT_NE(lines[1].find("1111 1111 1111 1111  ok"), std::string::npos);
        EXPECT_NE(lines[2].find("out of range"), std::string::npos);
        if (width == 0)
            pattern_and_status = table_lines::longest_line(out, "\n");
        EXPECT_LE(table_lines::longest_line(out, "\n"), std::max(width, pattern_and_status));
        for (std::size_t c = 0; c < text_column_count; ++c)
            EXPECT_TRUE(!before[c] || columns.shown[c]) << "column " << c;
        before = columns.shown;
        // Every column once the widest line of the whole table fits.
        EXPECT_EQ(out == wide, width >= wide_length);
    }
    EXPECT_EQ(pattern_and_status, 33u);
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
