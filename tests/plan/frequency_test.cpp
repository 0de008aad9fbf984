/*
 * Checks the conversion between frequency text and whole hertz in both directions, along with the
 * integer writers. Tables of text and expected hertz drive three parsers, for operands, steps and
 * MHz fields, where std::nullopt stands for refused text. The parsers differ in what a bare number
 * means and in the signs and separators they take, so similar rows recur with different results.
 * Further tests tie the step and operand parsers to each other and pin the upper limit. The
 * formatting table goes the other way, from hertz to kHz and MHz text, and the last test compares
 * the integer writers with std::to_chars.
 */
#include "plan/frequency.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

namespace {

// The sign flag belongs to the row because the same text can be valid or not by it: "-600k" gives
// -600000 when signs are allowed and nothing when they are not.
struct operand_case {
    const char* text;
    bool allow_sign;
    std::optional<hertz> expected;
};

class FrequencyOperand : public testing::TestWithParam<operand_case> {};

TEST_P(FrequencyOperand, ReadsExactHertz)
{
    const operand_case& c = GetParam();
    EXPECT_EQ(parse_frequency_operand(c.text, c.allow_sign), c.expected) << c.text;
}

// Without a unit, a whole number is kHz and a number with a point or comma is MHz: "145925" and
// "145.925" both give 145925000 Hz. A unit overrides that, in either case of letters. Digits finer
// than 1 Hz are refused unless they are zeros, so "1.0000010M" passes and "0.0000001M" does not.
INSTANTIATE_TEST_SUITE_P(Table, FrequencyOperand, testing::Values(
    operand_case{"145925", false, 145925000},
    operand_case{"145.925", false, 145925000},
    operand_case{"145.9125", false, 145912500},
    operand_case{"446.00625", false, 446006250},
    operand_case{"145925k", false, 145925000},
    operand_case{"145925KHZ", false, 145925000},
    operand_case{"145.925M", false, 145925000},
    operand_case{"29.6MHz", false, 29600000},
    operand_case{"145925.5", false, 145925500000},  // a point means MHz
    operand_case{"0.0000001M", false, std::nullopt},  // finer than 1 Hz
    operand_case{"1.0000010M", false, 1000001},
    operand_case{"12.5k", false, 12500},
    operand_case{"-600k", true, -600000},
    operand_case{"+0.6M", true, 600000},
    operand_case{"-600k", false, std::nullopt},
    operand_case{"", false, std::nullopt},
    operand_case{"k", false, std::nullopt},
    operand_case{".", false, std::nullopt},
    operand_case{"1.2.3", false, std::nullopt},
    operand_case{"145 925", false, std::nullopt},
    operand_case{"145925Hz", false, std::nullopt},
    operand_case{"1e5", false, std::nullopt},
    operand_case{"99999999999999999999", false, std::nullopt},
    operand_case{"1000000000001", false, std::nullopt},
    // A decimal comma is a point, never a thousands separator.
    operand_case{"145,925", false, 145925000},
    operand_case{"145,9125", false, 145912500},
    operand_case{"145925,5k", false, 145925500},
    operand_case{"0,6M", false, 600000},
    operand_case{"1,234.5", false, std::nullopt},
    operand_case{"1,234,5", false, std::nullopt},
    operand_case{"1.234,5", false, std::nullopt},
    operand_case{",", false, std::nullopt},
    // The Unicode minus of an OFFSET, as pasted from a page.
    operand_case{"\u2212600k", true, -600000},
    operand_case{"\u22120,6M", true, -600000},
    operand_case{"\u2212600k", false, std::nullopt},
    operand_case{"\u2212-600k", true, std::nullopt},
    operand_case{"-\u2212600k", true, std::nullopt},
    operand_case{"\u2212", true, std::nullopt},
    // A unit apart from its number; blanks at either end.
    operand_case{"145.925 MHz", false, 145925000},
    operand_case{"145925 k", false, 145925000},
    operand_case{"145,925\tMHz", false, 145925000},
    operand_case{"145.925  MHz", false, 145925000},
    operand_case{" 145.925 ", false, 145925000},
    operand_case{"-600 kHz", true, -600000},
    operand_case{"- 600k", true, std::nullopt},
    operand_case{"145.925 M Hz", false, std::nullopt},
    operand_case{"145.925 MHz x", false, std::nullopt},
    operand_case{" MHz", false, std::nullopt}));

TEST(FrequencyOperand, LargestFrequencyIsTheLimit)
{
    // The limit is inclusive and holds for both signs: 1000000000000 kHz is 10^15 Hz. The next
    // line asks for one hertz more, written in MHz, and must get nothing.
    EXPECT_EQ(parse_frequency_operand("1000000000000", false), largest_frequency);
    EXPECT_EQ(parse_frequency_operand("1000000000.000001M", false), std::nullopt);
    EXPECT_EQ(parse_frequency_operand("-1000000000000", true), -largest_frequency);
}

// There is no sign flag here, since the step parser takes a sign at all times: "-1k" reads as
// -1000. Refusing a step that makes no sense is thus left to the caller.
struct step_case {
    const char* text;
    std::optional<hertz> expected;
};

class StepOperand : public testing::TestWithParam<step_case> {};

TEST_P(StepOperand, ReadsKhzUnlessASuffixSaysOtherwise)
{
    EXPECT_EQ(parse_step_operand(GetParam().text), GetParam().expected) << GetParam().text;
}

// A bare number is kHz with or without a point, so "12.5" is 12500 Hz and not 12.5 MHz. The finest
// step is "0.001", 1 Hz; "0.0001" would be a tenth of a hertz and is refused, not rounded.
INSTANTIATE_TEST_SUITE_P(Table, StepOperand, testing::Values(
    step_case{"25", 25000},
    step_case{"12.5", 12500},  // a point does not make a STEP MHz
    step_case{"6.25", 6250},
    step_case{"8.33", 8330},
    step_case{"0.001", 1},
    step_case{"5.", 5000},
    step_case{".5", 500},
    step_case{"12.5k", 12500},
    step_case{"12.5KHz", 12500},
    step_case{"0.0125M", 12500},
    step_case{"1MHZ", 1000000},
    step_case{"12.5m", 12500000},  // a suffix still names the unit
    step_case{"-1k", -1000},
    step_case{"+25", 25000},
    step_case{"0", 0},
    step_case{"0.0001", std::nullopt},  // finer than 1 Hz
    step_case{"0.0000001M", std::nullopt},
    step_case{"12,5", 12500},  // a decimal comma
    step_case{"6,25 kHz", 6250},
    step_case{"\u22121k", -1000},
    step_case{"12,5.0", std::nullopt},
    step_case{"12.5Hz", std::nullopt},
    step_case{"12 .5", std::nullopt},
    step_case{"1.2.5", std::nullopt},
    step_case{"", std::nullopt},
    step_case{"-", std::nullopt},
    step_case{"k", std::nullopt},
    step_case{"1e3", std::nullopt},
    step_case{"1000000000001", std::nullopt},
    step_case{"1000000000000", largest_frequency}));

// The same text is a STEP of kHz and a FREQUENCY of MHz; a whole number or a
// suffix reads the same in both.
TEST(StepOperand, DiffersFromAFrequencyOnlyByABarePoint)
{
    // Signs are allowed for the frequency because the step parser accepts them anyway; without
    // that, "-600k" would differ.
    for (const char* text : {"25", "145925", "12.5k", "0.0125M", "29.6MHz", "-600k"})
        EXPECT_EQ(parse_step_operand(text), parse_frequency_operand(text, true)) << text;
    // A bare point means MHz in one parser and kHz in the other, a factor of 1000: "12.5" gives
    // 12500000 Hz as a frequency and 12500 Hz as a step. The result is dereferenced unchecked, so
    // each text listed here must be a valid frequency.
    for (const char* text : {"12.5", "6.25", "0.025"})
        EXPECT_EQ(parse_step_operand(text), *parse_frequency_operand(text, false) / 1000) << text;
}

struct mhz_case {
    const char* text;
    std::optional<hertz> expected;
};

class MhzField : public testing::TestWithParam<mhz_case> {};

TEST_P(MhzField, ReadsExactHertz)
{
    EXPECT_EQ(parse_mhz_field(GetParam().text), GetParam().expected) << GetParam().text;
}

// These fields are MHz even without a point, and take neither sign nor comma. Several rows have
// six decimals with one bad character close to a digit: '/' and ':' stand just before '0' and just
// after '9' in ASCII, and 0xb6 is '6' with its top bit set. The literal after \x7f is split
// because the escape would otherwise swallow the 6.
INSTANTIATE_TEST_SUITE_P(Table, MhzField, testing::Values(
    mhz_case{"146.520000", 146520000},
    mhz_case{"446.006250", 446006250},
    mhz_case{" 0.600000 ", 600000},
    mhz_case{"446", 446000000},
    mhz_case{"0.000000", 0},
    mhz_case{"", std::nullopt},
    mhz_case{"-0.6", std::nullopt},
    mhz_case{"146,52", std::nullopt},
    mhz_case{"146.5200001", std::nullopt},
    mhz_case{"146.52000000", 146520000},
    mhz_case{"0.000001", 1},
    mhz_case{"9.999999", 9999999},
    mhz_case{"146.123456", 146123456},
    mhz_case{"146.12345/", std::nullopt},
    mhz_case{"146.:23456", std::nullopt},
    mhz_case{"146.12 456", std::nullopt},
    mhz_case{"146.1234\x7f" "6", std::nullopt},
    mhz_case{"146.12345\xb6", std::nullopt},
    mhz_case{"146.1.3456", std::nullopt},
    mhz_case{"1.123456", 1123456},
    mhz_case{".123456", 123456},
    mhz_case{"12.000000 ", 12000000},
    mhz_case{".5", 500000},
    mhz_case{"5.", 5000000},
    mhz_case{".", std::nullopt},
    mhz_case{"1.2.3", std::nullopt},
    mhz_case{"1000000000", 1000000000000000},
    mhz_case{"1000000000.000001", std::nullopt},
    mhz_case{"99999999999999999999999", std::nullopt}));

struct format_case {
    hertz frequency;
    const char* khz;
    const char* mhz;
};

class FrequencyFormat : public testing::TestWithParam<format_case> {};

TEST_P(FrequencyFormat, ShowsExactDigits)
{
    EXPECT_EQ(format_khz(GetParam().frequency), GetParam().khz);
    EXPECT_EQ(format_mhz(GetParam().frequency), GetParam().mhz);
}

// kHz drops trailing zeros, while MHz keeps at least three decimals: 5000 Hz is "5" and "0.005".
// The sign must survive a whole part of zero, as for -1 Hz. The lowest value of the type is
// included because its negation does not fit in the type.
INSTANTIATE_TEST_SUITE_P(Table, FrequencyFormat, testing::Values(
    format_case{145925000, "145925", "145.925"},
    format_case{145912500, "145912.5", "145.9125"},
    format_case{446006250, "446006.25", "446.00625"},
    format_case{1000001, "1000.001", "1.000001"},
    format_case{0, "0", "0.000"},
    format_case{-600000, "-600", "-0.600"},
    format_case{5000, "5", "0.005"},
    format_case{12345678000, "12345678", "12345.678"},
    format_case{123456789001, "123456789.001", "123456.789001"},
    format_case{-1, "-0.001", "-0.000001"},
    format_case{std::numeric_limits<hertz>::min(), "-9223372036854775.808", "-9223372036854.775808"}));

// The digits of whole numbers, as std::to_chars writes them, at each
// length where the fast path changes its steps and beyond it.
TEST(WholeNumbers, AreWrittenAsToCharsWritesThem)
{
    // Both sides of each power of ten up to 10^8 are here, where the number of digits grows, and
    // both sides of 2^32.
    const std::int64_t values[] = {0, 1, 9, 10, 99, 100, 999, 1000, 9999, 10000, 99999, 100000, 327675,
                                   999999, 1000000, 9999999, 10000000, 99999999, 100000000, 4294967295,
                                   4294967296, std::numeric_limits<std::int64_t>::max(), -1, -327675,
                                   -100000000, std::numeric_limits<std::int64_t>::min()};
    for (const std::int64_t value : values) {
        // The longest 64-bit texts have 20 characters, sign included, so 24 is enough.
        // std::to_chars adds no terminating null, so the view has to end at the pointer it
        // returns.
        char wanted[24], got[24];
        const std::string_view expected(wanted, std::to_chars(wanted, wanted + sizeof wanted, value).ptr);
        EXPECT_EQ(std::string_view(got, put_integer(got, value)), expected) << value;
        // A negative value would turn into a huge one in the cast, -1 into 18446744073709551615,
        // and no longer match the expected text.
        if (value >= 0) {
            EXPECT_EQ(std::string_view(got, put_unsigned(got, static_cast<std::uint64_t>(value))), expected);
        }
    }
    char got[24];
    EXPECT_EQ(std::string_view(got, put_unsigned(got, std::numeric_limits<std::uint64_t>::max())),
              "18446744073709551615");
    // Every number of up to six digits, and a spread of the longer ones.
    int wrong = 0;
    // The step is 1 up to 1000000 and 9973 after that, which adds about ten thousand numbers of
    // seven and eight digits at little cost.
    for (std::uint64_t value = 0; value < 100000200; value += value < 1000000 ? 1 : 9973) {
        char wanted[24];
        const std::string_view expected(wanted, std::to_chars(wanted, wanted + sizeof wanted, value).ptr);
        // Mismatches are counted and checked once after the loop, so a broken writer gives one
        // failure and not a million.
        wrong += std::string_view(got, put_unsigned(got, value)) != expected;
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
