// The settings of frequencies and patterns, in the program's own code:
// tables of cases at the edges, and the properties over every pattern and
// every 5 kHz step.

#include "plan/rows.h"

#include <gtest/gtest.h>

#include "arith/diodes.h"
#include "plan/channels.h"

namespace {

// Carries no state. It only puts the sweep tests in one suite, apart from the tables below, which
// need a parameterized fixture.
class Rows : public testing::Test {};

// One request and the whole row it must give. The request is in hertz and the results are in kHz,
// so a request can lie between two steps while the reached value can't.
struct setting_case {
    direction side;
    hertz requested;
    setting_status status;
    std::int32_t reached_khz;
    std::int32_t matrix_khz;
    std::uint16_t bits;
};

class RequestedSetting : public testing::TestWithParam<setting_case> {};

// The request is kept in the row even when it is refused, while the other numbers are then zero.
TEST_P(RequestedSetting, SetsTheMatrix)
{
    const setting_case& c = GetParam();
    setting_row row{};
    set_requested_frequency(row, c.side, c.requested);
    EXPECT_EQ(row.requested, c.requested);
    EXPECT_EQ(row.status, c.status);
    // An off-grid request still sets the matrix, to the step below it; out of range is the one
    // status that leaves it unset.
    EXPECT_EQ(row.set, c.status != setting_status::out_of_range);
    EXPECT_EQ(row.reached_khz, c.reached_khz);
    EXPECT_EQ(row.matrix_khz, c.matrix_khz);
    EXPECT_EQ(row.bits, c.bits);
}

constexpr auto ok = setting_status::ok;
constexpr auto off = setting_status::off_grid;
constexpr auto out = setting_status::out_of_range;

// Requests round down to a 5 kHz step: 145927000 Hz gives 145925 kHz, and 145925 / 5 = 29185 =
// 0x7201. A receive request first loses 21600 kHz: 145925 becomes 124325, and 124325 / 5 = 24865 =
// 0x6121. The limits apply to the hertz before rounding, so 327675001 is out of range although the
// step below it is the highest valid one.
INSTANTIATE_TEST_SUITE_P(Table, RequestedSetting, testing::Values(
    setting_case{direction::tx, 145925000, ok, 145925, 145925, 0x7201},
    setting_case{direction::tx, 145927000, off, 145925, 145925, 0x7201},
    setting_case{direction::tx, 145929999, off, 145925, 145925, 0x7201},
    setting_case{direction::tx, 145912500, off, 145910, 145910, 0x71FE},
    setting_case{direction::tx, 5000, ok, 5, 5, 0x0001},
    setting_case{direction::tx, 4999, out, 0, 0, 0},
    setting_case{direction::tx, 0, out, 0, 0, 0},
    setting_case{direction::tx, -600000, out, 0, 0, 0},
    setting_case{direction::tx, 327675000, ok, 327675, 327675, 0xFFFF},
    setting_case{direction::tx, 327675001, out, 0, 0, 0},
    setting_case{direction::rx, 145925000, ok, 145925, 124325, 0x6121},
    setting_case{direction::rx, 21605000, ok, 21605, 5, 0x0001},
    setting_case{direction::rx, 21604999, out, 0, 0, 0},
    setting_case{direction::rx, 21609999, off, 21605, 5, 0x0001},
    setting_case{direction::rx, 306075000, ok, 306075, 284475, 0xDE3F},
    setting_case{direction::rx, 306075001, out, 0, 0, 0},
    setting_case{direction::rx, 446006250, out, 0, 0, 0}));

TEST_F(Rows, EveryPatternDecodesToItsWeightsAndAgreesWithTransmit)
{
    // These rows are reused for all patterns, so bits or a matrix value left over from the
    // previous pattern would fail the comparisons.
    setting_row decoded{};
    setting_row transmit{};
    setting_row receive{};
    // The counter is wider than the pattern: a 16-bit one would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (unsigned value = 0; value <= 0xFFFF; ++value) {
        const auto bits = static_cast<std::uint16_t>(value);
        set_decoded_pattern(decoded, direction::tx, bits);
        ASSERT_TRUE(decoded.set);
        ASSERT_FALSE(decoded.requested);
        ASSERT_EQ(decoded.matrix_khz, static_cast<std::int32_t>(5 * value));  // bits = matrix / 5
        // A second way to the same number, bit by bit: 0x7201 has bits 0, 9, 12, 13 and 14, so 5 +
        // 2560 + 20480 + 40960 + 81920 = 145925.
        std::int32_t weights = 0;
        for (int i = 0; i < 16; ++i)
            if ((value >> i) & 1)
                weights += 5 << i;
        ASSERT_EQ(weights, decoded.matrix_khz);
        ASSERT_EQ(decoded.reached_khz, decoded.matrix_khz);
        // Pattern 0 is a set row with 0 kHz, below the lowest step of 5, so its numbers are filled
        // in but its status is out of range.
        ASSERT_EQ(decoded.status, value == 0 ? out : ok);

        const std::int32_t frequency = decoded.reached_khz;
        set_requested_frequency(transmit, direction::tx, hertz{frequency} * 1000);
        // Pattern 0 has no way back, because a request for 0 Hz is refused and gives no pattern to
        // compare.
        if (value != 0) {
            ASSERT_EQ(transmit.status, ok) << frequency;
            ASSERT_EQ(transmit.bits, bits) << frequency;
            ASSERT_EQ(transmit.matrix_khz, decoded.matrix_khz);
        }

        // The receiver sets 21600 kHz above what the same pattern transmits.
        setting_row decoded_receive{};
        set_decoded_pattern(decoded_receive, direction::rx, bits);
        ASSERT_EQ(decoded_receive.reached_khz, frequency + 21600);
        // The highest pattern the receiver accepts is 0xDE3F, at 284475 + 21600 = 306075 kHz;
        // 0xDE40 reaches 306080 and is out.
        ASSERT_EQ(decoded_receive.status,
                  frequency + 21600 >= 21605 && frequency + 21600 <= 306075 ? ok : out);
        set_requested_frequency(receive, direction::rx, hertz{frequency + 21600} * 1000);
        if (decoded_receive.status == ok) {
            ASSERT_EQ(receive.status, ok);
            ASSERT_EQ(receive.bits, bits);
            ASSERT_EQ(receive.matrix_khz, frequency);
        } else {
            ASSERT_EQ(receive.status, out);
        }
    }
}

TEST_F(Rows, BetweenTwoStepsTheMatrixTakesTheLowerOne)
{
    setting_row row{};
    // The last step is left out, since anything above 327675 kHz is out of range, not off the
    // grid.
    for (std::int32_t khz = 5; khz < 327675; khz += 5) {
        // Just above the step, halfway, and just below the next one; rounding to the nearest step
        // would fail on 4999.
        for (hertz above : {hertz{1}, hertz{2500}, hertz{4999}}) {
            set_requested_frequency(row, direction::tx, hertz{khz} * 1000 + above);
            ASSERT_EQ(row.status, off) << khz;
            ASSERT_EQ(row.reached_khz, khz);
        }
    }
}

// The meaning of offset depends on the mode: a distance from receive for plus and minus, the
// transmit frequency itself for split, and ignored for none and off.
struct duplex_case {
    duplex mode;
    hertz receive;
    hertz offset;
    std::optional<hertz> transmit;
};

class Duplex : public testing::TestWithParam<duplex_case> {};

TEST_P(Duplex, GivesTheTransmitFrequency)
{
    chirp_channel channel{};
    channel.mode = GetParam().mode;
    channel.receive = GetParam().receive;
    channel.offset = GetParam().offset;
    EXPECT_EQ(transmit_frequency(channel), GetParam().transmit);
}

// A minus offset larger than the receive frequency gives a negative result, 100000 - 600000 =
// -500000, which is not clamped here; the table above shows that such a request is out of range.
// With transmit off there is no value at all, rather than 0.
INSTANTIATE_TEST_SUITE_P(Table, Duplex, testing::Values(
    duplex_case{duplex::none, 146520000, 0, 146520000},
    duplex_case{duplex::none, 146520000, 600000, 146520000},
    duplex_case{duplex::plus, 146520000, 600000, 147120000},
    duplex_case{duplex::minus, 146520000, 600000, 145920000},
    duplex_case{duplex::minus, 100000, 600000, -500000},
    duplex_case{duplex::split, 145500000, 435000000, 435000000},
    duplex_case{duplex::off, 146520000, 600000, std::nullopt}));

}  // namespace
