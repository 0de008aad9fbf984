#include "plan/pattern.h"

#include <gtest/gtest.h>

namespace {

struct pattern_case {
    const char* text;
    std::optional<std::uint16_t> bits;
};

class Pattern : public testing::TestWithParam<pattern_case> {};

TEST_P(Pattern, ReadsTheOpenDiodes)
{
    EXPECT_EQ(parse_pattern(GetParam().text), GetParam().bits) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, Pattern, testing::Values(
    pattern_case{"0111001000000001", 0x7201},  // 145925 kHz: diodes 0, 9, 12, 13, 14
    pattern_case{"0000000000000000", 0},
    pattern_case{"1111111111111111", 0xFFFF},
    pattern_case{"1000000000000000", 0x8000},
    pattern_case{"0,9,12,13,14", 0x7201},
    pattern_case{"14,13,12,9,0", 0x7201},
    pattern_case{"15", 0x8000},
    pattern_case{"0", 0x0001},
    pattern_case{"1", 0x0002},
    pattern_case{"none", 0},
    pattern_case{"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", 0xFFFF},
    pattern_case{"", std::nullopt},
    pattern_case{"16", std::nullopt},
    pattern_case{"01", std::nullopt},       // no leading zeros in a list
    pattern_case{"0,0", std::nullopt},      // a diode named twice
    pattern_case{"0,,1", std::nullopt},
    pattern_case{"0,", std::nullopt},
    pattern_case{",0", std::nullopt},
    pattern_case{"0, 1", std::nullopt},
    pattern_case{"-1", std::nullopt},
    pattern_case{"NONE", std::nullopt},
    pattern_case{"011100100000000", std::nullopt},    // 15 characters: a list? no
    pattern_case{"01110010000000011", std::nullopt},  // 17
    pattern_case{"0111001000000002", std::nullopt},
    // As the table prints them: four groups of four, one blank between.
    pattern_case{"0111 0010 0000 0001", 0x7201},
    pattern_case{"0000 0000 0000 0000", 0},
    pattern_case{"1111 1111 1111 1111", 0xFFFF},
    pattern_case{"1000 0000 0000 0001", 0x8001},
    pattern_case{"0111 0010 0000 001", std::nullopt},     // a digit missed
    pattern_case{"0111 0010 0000 00010", std::nullopt},   // one too many
    pattern_case{"0111 0010 00000 001", std::nullopt},    // a blank moved
    pattern_case{"0111 00100 000 0001", std::nullopt},
    pattern_case{"01110 010 0000 0001", std::nullopt},
    pattern_case{"0111  0010 0000 001", std::nullopt},    // two blanks
    pattern_case{"01110010 00000001", std::nullopt},      // groups of eight
    // Blanks before or after are not part of the pattern.
    pattern_case{"0111 0010 0000 0001 ", 0x7201},
    pattern_case{" 0111 0010 0000 0001", 0x7201},
    pattern_case{"  0111001000000001\t", 0x7201},
    pattern_case{" 0,9 ", 0x0201},
    pattern_case{" none ", 0},
    pattern_case{"0111 0010 0000 001 ", std::nullopt},    // a digit missed still
    pattern_case{"0111\t0010\t0000\t0001", std::nullopt},
    pattern_case{"0111_0010_0000_0001", std::nullopt},
    pattern_case{"0111 0010 0000 0002", std::nullopt},
    pattern_case{"0111,0010,0000,0001", std::nullopt},
    pattern_case{"0,1,2,3,4,5,6,7,8,9", 0x03FF}));      // 19 characters, a list

struct bits_case {
    const char* text;
    std::optional<std::uint16_t> bits;
};

// A fixture of its own, since a TEST_P runs with every row of its fixture's table, and "none" or
// "15" must give different results here.
class BitsPattern : public testing::TestWithParam<bits_case> {};

// The forms that stand for a frequency where a FREQUENCY could stand: the
// bits only, never a list or none.
TEST_P(BitsPattern, ReadsOnlyTheBits)
{
    EXPECT_EQ(parse_bits_pattern(GetParam().text), GetParam().bits) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, BitsPattern, testing::Values(
    bits_case{"0111001000000001", 0x7201},
    bits_case{"0111 0010 0000 0001", 0x7201},
    bits_case{"0000000000000001", 0x0001},
    bits_case{"none", std::nullopt},
    bits_case{"0", std::nullopt},
    bits_case{"15", std::nullopt},
    bits_case{"0,9,12,13,14", std::nullopt},
    bits_case{"0,1,2,3,4,5,6,7,8,9", std::nullopt},
    bits_case{"145925", std::nullopt},
    bits_case{"0111 0010 0000 001", std::nullopt},
    bits_case{"", std::nullopt}));

TEST(Pattern, NulInsideIsNoPattern)
{
    // The length is given because a plain literal would end at the NUL and read as a valid 0x7201.
    EXPECT_EQ(parse_pattern(std::string_view("0111001000000001\0", 17)), std::nullopt);
    EXPECT_EQ(parse_pattern(std::string_view("0\0", 2)), std::nullopt);
    EXPECT_EQ(parse_pattern(std::string_view("0111 0010 0000 000\0", 19)), std::nullopt);
    // The literal is in two pieces, or the escape would swallow the two zeros that follow it.
    EXPECT_EQ(parse_pattern(std::string_view("0111\0" "0010 0000 0001", 19)), std::nullopt);
}

TEST(Pattern, EveryBitsTextReadsAsItsBinaryNumberGroupedOrNot)
{
    // The counter is wider than 16 bits: a uint16_t would wrap from 0xFFFF to 0 and the loop would
    // not end.
    for (unsigned value = 0; value <= 0xFFFF; ++value) {
        std::string text;
        for (int i = 15; i >= 0; --i)
            text += (value >> i) & 1 ? '1' : '0';
        ASSERT_EQ(parse_pattern(text), value) << text;
        // The grouped form of the same bits reads the same.
        for (std::size_t at : {12, 8, 4})
            text.insert(at, 1, ' ');
        ASSERT_EQ(parse_pattern(text), value) << text;
        ASSERT_EQ(parse_bits_pattern(text), value) << text;
    }
}

}  // namespace
