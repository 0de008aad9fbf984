/*
 * Checks the conversion of a frequency code into a pattern of sixteen diodes whose weights double
 * from 5. The fixture builds the shared weight table first; the tests then read its entries,
 * compare searched patterns with fixed cases and with the greatest multiple of 5 not above the
 * code, and probe the range limits and the typed-to-code conversion. The last test runs the search
 * and the bit count side by side over the whole transmit range, so the two must change together.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "arith/diodes.h"

namespace {

class Diodes : public ::testing::Test {
protected:
    // Runs before each test, so that a test filtered out to run alone still finds the table built.
    void SetUp() override { build_weight_table(); }
};

// The states of a pattern as a string, diode 0 first.
std::string states(const diode_pattern& pattern)
{
    std::string text;
    for (std::int32_t open : pattern.open)
        text += static_cast<char>('0' + open);
    return text;
}

TEST_F(Diodes, WeightTableDoublesFromFiveToFullScale)
{
    // After the last diode `expected` reaches 327680, well inside 32 bits. Full scale is the sum
    // of all weights, 5 * 65535 = 327675.
    std::int32_t expected = 5;
    for (int i = 0; i <= highest_diode; ++i, expected *= 2)
        EXPECT_EQ(diode_weights.weights[i], expected) << "diode " << i;
    EXPECT_EQ(diode_weights.weights[15], 163840);
    EXPECT_EQ(diode_weights.full_scale, 327675);
    EXPECT_EQ(transmit_maximum(), 327675);
    EXPECT_EQ(receive_maximum(), 306075);
}

struct search_case {
    std::int32_t code;
    const char* states;  // diode 0 first
    std::int32_t reached;
};

TEST_F(Diodes, SearchOpensTheHeaviestFittingDiodesFirst)
{
    // 145925 is 5 * 29185, and 29185 = 16384 + 8192 + 4096 + 512 + 1, hence diodes 14, 13, 12, 9
    // and 0. Codes below 5 open nothing and reach 0, negative ones too; codes above full scale
    // open everything and stop at 327675.
    const search_case cases[] = {
        {145925, "1000000001001110", 145925},
        {145927, "1000000001001110", 145925},
        {124325, "1000010010000110", 124325},
        {0, "0000000000000000", 0},
        {4, "0000000000000000", 0},
        {-100, "0000000000000000", 0},
        {INT32_MIN, "0000000000000000", 0},
        {5, "1000000000000000", 5},
        {9, "1000000000000000", 5},
        {10, "0100000000000000", 10},
        {327675, "1111111111111111", 327675},
        {327674, "0111111111111111", 327670},
        {284475, "1111110001111011", 284475},
        {327676, "1111111111111111", 327675},
        {INT32_MAX, "1111111111111111", 327675},
    };
    for (const search_case& c : cases) {
        const diode_pattern pattern = find_diode_pattern(c.code);
        EXPECT_EQ(states(pattern), c.states) << "code " << c.code;
        EXPECT_EQ(pattern.reached_code, c.reached) << "code " << c.code;
    }
}

TEST_F(Diodes, ReachedCodeIsGreatestMultipleOfFiveNotAboveTheCode)
{
    // A step of 7 shares no factor with 5, so every remainder from 0 to 4 comes up.
    for (std::int32_t code = 0; code <= 327675; code += 7) {
        const diode_pattern pattern = find_diode_pattern(code);
        ASSERT_EQ(pattern.reached_code, code - code % 5) << "code " << code;
        // Adds up the opened weights afresh, so that `reached_code` cannot drift from the pattern
        // it is returned with.
        std::int32_t sum = 0;
        for (int i = 0; i <= highest_diode; ++i)
            sum += pattern.open[i] * diode_weights.weights[i];
        ASSERT_EQ(sum, pattern.reached_code) << "code " << code;
    }
}

TEST_F(Diodes, RangeTestsTakeTheirLimitsInclusively)
{
    EXPECT_EQ(check_transmit_frequency(327675), frequency_check::accepted);
    EXPECT_EQ(check_transmit_frequency(327676), frequency_check::above_maximum);
    // Transmit has no lower limit: zero and negative values pass here, unlike in the receive check
    // below.
    EXPECT_EQ(check_transmit_frequency(0), frequency_check::accepted);
    EXPECT_EQ(check_transmit_frequency(-1), frequency_check::accepted);
    EXPECT_EQ(check_transmit_frequency(INT32_MIN), frequency_check::accepted);

    EXPECT_EQ(check_receive_frequency(306075), frequency_check::accepted);
    EXPECT_EQ(check_receive_frequency(306076), frequency_check::above_maximum);
    EXPECT_EQ(check_receive_frequency(INT32_MAX), frequency_check::above_maximum);
    EXPECT_EQ(check_receive_frequency(21605), frequency_check::accepted);
    // The receive code is the typed value less 21600: 21605 gives 5, the lightest weight, while
    // 21604 gives 4, which no diode fits.
    EXPECT_EQ(check_receive_frequency(21604), frequency_check::below_minimum);
    EXPECT_EQ(check_receive_frequency(0), frequency_check::below_minimum);
    EXPECT_EQ(check_receive_frequency(INT32_MIN), frequency_check::below_minimum);
}

TEST_F(Diodes, CodesOfTypedFrequencies)
{
    EXPECT_EQ(transmit_code(145925), 145925);
    EXPECT_EQ(receive_code(145925), 124325);
    EXPECT_EQ(receive_code(21605), 5);
    EXPECT_EQ(receive_code(0), -21600);
    // A rejected answer near the most negative value wraps in 32 bits.
    EXPECT_EQ(receive_code(-2147483647), 2147462049);
}

// The bits of the count are the pattern the search opens, for every code
// from 0 to full scale, off-grid codes included.
TEST_F(Diodes, BitsOfTheCountAreThePatternTheSearchOpens)
{
    for (std::int32_t code = 0; code <= transmit_maximum(); ++code) {
        const diode_pattern searched = find_diode_pattern(code);
        const diode_bits counted = find_diode_bits(code);
        unsigned bits = 0;
        for (int i = 0; i <= highest_diode; ++i)
            bits |= static_cast<unsigned>(searched.open[i]) << i;
        // Bit i stands for diode i, so the expected count is the code divided by 5, rounded down:
        // 9 gives 1, and 327675 gives 65535.
        ASSERT_EQ(counted.bits, bits) << code;
        ASSERT_EQ(counted.reached_code, searched.reached_code) << code;
    }
}

}  // namespace
