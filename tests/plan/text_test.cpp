// What names become on the way out: on a screen, in CSV and in JSON.

#include <gtest/gtest.h>

#include "arith/diodes.h"
#include "plan/utf8.h"
#include "plan/csv_writer.h"
#include "plan/json_writer.h"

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
    std::string out;
    EXPECT_EQ(append_for_screen(out, GetParam().text, GetParam().width), GetParam().characters);
    EXPECT_EQ(out, GetParam().shown);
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
    screen_case{"\xc2\x9b" "1m", 16, "\uFFFD1m", 3}));   // C1 control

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

struct field_case {
    std::string name;
    std::string csv_name;
    std::string json_name;
};

class NameFields : public testing::TestWithParam<field_case> {};

TEST_P(NameFields, StayValidInCsvAndJson)
{
    setting_row row{};
    row.channel = "7";
    row.name = GetParam().name;
    set_requested_frequency(row, direction::tx, 145925000);
    std::string csv;
    append_csv_row(csv, row, false);
    EXPECT_EQ(csv, "7," + GetParam().csv_name + ",tx,145925,145925,145925,0111001000000001,0 9 12 13 14,ok\n");
    std::string json;
    append_json_row(json, row, true);
    EXPECT_EQ(json, "\n{\"channel\":\"7\",\"name\":" + GetParam().json_name +
                        ",\"direction\":\"tx\",\"requested_khz\":145925,\"reached_khz\":145925,"
                        "\"matrix_khz\":145925,\"bits\":\"0111001000000001\",\"open\":[0,9,12,13,14],"
                        "\"status\":\"ok\"}");
}

INSTANTIATE_TEST_SUITE_P(Table, NameFields, testing::Values(
    field_case{"Repeater", "Repeater", "\"Repeater\""},
    field_case{"", "", "\"\""},
    field_case{"a,b", "\"a,b\"", "\"a,b\""},
    field_case{"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \\\"hi\\\"\""},
    field_case{"two\nlines", "\"two\nlines\"", "\"two\\nlines\""},
    field_case{"cr\r\n", "\"cr\r\n\"", "\"cr\\r\\n\""},
    field_case{"back\\slash\ttab", "back\\slash\ttab", "\"back\\\\slash\\ttab\""},
    field_case{std::string("nul\0byte", 8), "nul\uFFFDbyte", "\"nul\\u0000byte\""},
    field_case{"bad\xff\xc3", "bad\uFFFD\uFFFD", "\"bad\uFFFD\uFFFD\""},
    field_case{"\x1b[31m", "\x1b[31m", "\"\\u001b[31m\""},
    field_case{"Añorga €", "Añorga €", "\"Añorga €\""}));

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
