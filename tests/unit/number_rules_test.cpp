/*
 * Checks the conversion of typed text into 32-bit integers and single precision reals, covering
 * both the values given and the failure codes. Most cases are rows of a table, which one loop per
 * number type feeds to the converter; the separate tests after them probe the edge of the real
 * range, the digits that count and the longest text. The failure code is compared for every row,
 * the value only where success is expected.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <string>

#include "console/number_rules.h"

namespace {

struct integer_case {
    const char* text;
    // Just a filler 0 in rows that expect a failure, since the loop compares it only when the code
    // is none.
    std::int32_t value;
    failure_code failure;
};

TEST(IntegerRules, ConvertOrFailWithTheirCode)
{
    constexpr failure_code ok = failure_code::none;
    // The accepted range is symmetric: -2147483648 fails although an int32_t could hold it. Digits
    // before # give the base, 2 to 36, with 0 read as 16, so 0#10 is 16 and 36#zz is 35 * 36 + 35
    // = 1295. A stray letter after decimal digits gives f6100 while the number before it is at
    // most 65535 and f6101 from 65536 on, hence the pair 65535x and 65536x.
    const integer_case cases[] = {
        {"145925", 145925, ok},
        {"+145925", 145925, ok},
        {"0145925", 145925, ok},
        {"-5", -5, ok},
        {"+", 0, ok},
        {"-", 0, ok},
        {"2147483647", 2147483647, ok},
        {"-2147483647", -2147483647, ok},
        {"2147483648", 0, failure_code::f6100},
        {"-2147483648", 0, failure_code::f6100},
        {"2500000000", 0, failure_code::f6100},
        {"4294967296", 0, failure_code::f6100},
        {"145.925", 0, failure_code::f6101},
        {"145925.", 0, failure_code::f6101},
        {"12-3", 0, failure_code::f6101},
        {"--5", 0, failure_code::f6101},
        {"1e5", 0, failure_code::f6100},
        {"abc", 0, failure_code::f6100},
        {"1459x", 0, failure_code::f6100},
        {"65535x", 0, failure_code::f6100},
        {"65536x", 0, failure_code::f6101},
        {"145925x", 0, failure_code::f6101},
        {"5\xFF", 0, failure_code::f6100},
        {"16#23A05", 145925, ok},
        {"#23a05", 145925, ok},
        {"2#101", 5, ok},
        {"0#10", 16, ok},
        {"16#", 0, ok},
        {"-16#A", -10, ok},
        {"36#zz", 1295, ok},
        {"16#7FFFFFFF", 2147483647, ok},
        {"16#80000000", 0, failure_code::f6100},
        {"2#102", 0, failure_code::f6101},
        {"16#G", 0, failure_code::f6101},
        {"37#1", 0, failure_code::f6303},
        {"1#1", 0, failure_code::f6303},
        {"70000#1", 0, failure_code::f6303},
        {"16#F#1", 0, failure_code::f6302},
        {"10#5#3", 0, failure_code::f6302},
    };
    for (const integer_case& c : cases) {
        const integer_conversion conversion = convert_integer_text(c.text);
        EXPECT_EQ(conversion.failure, c.failure) << '"' << c.text << '"';
        if (c.failure == ok) {
            EXPECT_EQ(conversion.value, c.value) << '"' << c.text << '"';
        }
    }
}

struct real_case {
    const char* text;
    float value;
    failure_code failure;
};

// INFINITY is a float, so the float overload is picked and the step is one float: from 1 to 1 +
// 2^-23. A step in double would be lost when rounded back to float.
float next_above(float x) { return std::nextafter(x, INFINITY); }

TEST(RealRules, ConvertOrFailWithTheirCode)
{
    constexpr failure_code ok = failure_code::none;
    // An exponent may follow its sign without a letter: 1+5 is 100000 and 1-1 is 0.1. Too small a
    // number becomes 0 without failing, but 3.4028235e38 fails although the nearest float to it is
    // FLT_MAX. The exponent 99999999999 does not fit 32 bits and must still end in f6104 rather
    // than wrap.
    const real_case cases[] = {
        {"1", 1.0f, ok},        {"1.", 1.0f, ok},     {"1.0", 1.0f, ok},   {"+1", 1.0f, ok},
        {"01", 1.0f, ok},       {"1e0", 1.0f, ok},    {"1E0", 1.0f, ok},   {"1d0", 1.0f, ok},
        {"1D+0", 1.0f, ok},     {"1+0", 1.0f, ok},    {".1e1", 1.0f, ok},  {"10e-1", 1.0f, ok},
        {"2.0000001", 2.0f, ok},
        {"1.00000006", next_above(1.0f), ok},
        {"1-1", 0.1f, ok},      {"1E-1", 0.1f, ok},   {"1.5D3", 1500.0f, ok},
        {"1+5", 100000.0f, ok}, {"-2.5", -2.5f, ok},  {"3", 3.0f, ok},
        {".", 0.0f, ok},        {"+", 0.0f, ok},      {"-", 0.0f, ok},     {"E5", 0.0f, ok},
        {"0", 0.0f, ok},        {"-0", 0.0f, ok},     {"0.0", 0.0f, ok},   {"0e999", 0.0f, ok},
        {"1e-50", 0.0f, ok},    {"1e-99", 0.0f, ok},  {"1e38", 1e38f, ok},
        {"1234567890123456789012345", 1.2345679e24f, ok},
        {"0.000000000000000000001234567890123456789", 1.2345679e-21f, ok},
        {"3.4028234663852886e38", FLT_MAX, ok},
        {"-3.4028234663852886e38", -FLT_MAX, ok},
        {"..", 0.0f, failure_code::f6102},     {"..5", 0.0f, failure_code::f6102},
        {"+..", 0.0f, failure_code::f6102},
        {"abc", 0.0f, failure_code::f6103},    {"1.5x", 0.0f, failure_code::f6103},
        {"1.2.3", 0.0f, failure_code::f6103},  {"1E", 0.0f, failure_code::f6103},
        {"1E+", 0.0f, failure_code::f6103},    {"e", 0.0f, failure_code::f6103},
        {"1D", 0.0f, failure_code::f6103},     {"1-", 0.0f, failure_code::f6103},
        {"1e5x", 0.0f, failure_code::f6103},   {"0x", 0.0f, failure_code::f6103},
        {"3.4028235e38", 0.0f, failure_code::f6104},
        {"3.5e38", 0.0f, failure_code::f6104}, {"1e39", 0.0f, failure_code::f6104},
        {"-1e39", 0.0f, failure_code::f6104},  {"1e400", 0.0f, failure_code::f6104},
        {"1e99999999999", 0.0f, failure_code::f6104},
    };
    for (const real_case& c : cases) {
        const real_conversion conversion = convert_real_text(c.text);
        EXPECT_EQ(conversion.failure, c.failure) << '"' << c.text << '"';
        if (c.failure == ok) {
            // Bits are compared because == holds 0.0f and -0.0f equal; the row "-0" thus demands a
            // positive zero.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(conversion.value), std::bit_cast<std::uint32_t>(c.value))
                << '"' << c.text << "\" gives " << conversion.value;
        }
    }
}

TEST(RealRules, LimitOfTheRangeIsOneDoubleUlpBeyondTheLargestFloat)
{
    // The limit itself (0x47EFFFFFE0000001) passes and stores the largest
    // float; the next double above it fails.
    EXPECT_EQ(convert_real_text("3.4028234663852889e38").value, FLT_MAX);
    // Doubles of this size lie 2^75, about 3.8e22, apart, so this text and the one above both read
    // as the limit itself.
    EXPECT_EQ(convert_real_text("3.402823466385289e38").failure, failure_code::none);
    EXPECT_EQ(convert_real_text("3.4028234663852893e38").failure, failure_code::f6104);
}

TEST(RealRules, OnlyTheFirstEighteenSignificantDigitsCount)
{
    // 1 + 2^-24 + 2^-53 is the point where the double rounding of an answer
    // near 1 turns from 1.0 to the next float up. Its first 18 digits,
    // 1.00000005960464488, lie below it; the whole text lies above it, and
    // would give the next float if the further digits were taken.
    EXPECT_EQ(convert_real_text("1.000000059604644886413").value, 1.0f);
    // The text above cut to its 18 digits, so both must give the same float.
    EXPECT_EQ(convert_real_text("1.00000005960464488").value, 1.0f);
    // The 18th digit itself still counts.
    EXPECT_EQ(convert_real_text("1.00000005960464489").value, next_above(1.0f));
    // Further digits before the point still move it.
    EXPECT_EQ(convert_real_text("1000000000000000009999").value, 1e21f);
}

TEST(RealRules, TextLengthIsAtMostOneHundred)
{
    // A point and then ones, `length` characters in all.
    const auto point_and_ones = [](std::size_t length) {
        // The point replaces the first one rather than being added, which keeps the total at
        // `length`; that must be at least 1, as front() needs a character.
        std::string text(length, '1');
        text.front() = '.';
        return text;
    };
    EXPECT_EQ(convert_real_text(point_and_ones(100)).failure, failure_code::none);
    EXPECT_EQ(convert_real_text(point_and_ones(101)).failure, failure_code::f6103);
    // The value is plainly 0, so only the length can make this fail.
    EXPECT_EQ(convert_real_text(std::string(101, '0')).failure, failure_code::f6103);
}

}  // namespace
