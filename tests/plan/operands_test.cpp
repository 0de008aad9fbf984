// Operands as users type them, through the built tool: a band's STEP in
// kHz, and the bits of a board typed back as the table prints them, to
// decode and to change.

#include <gtest/gtest.h>

#include "run_plan.h"

namespace {

using plan_test::run_plan;

const std::string csv_header = "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n";
const std::string change_header = "direction,from_khz,to_khz,open,close\n";

struct operand_case {
    std::vector<std::string> arguments;
    std::string output;
    std::string errors;
    int status;
};

class Operands : public testing::TestWithParam<operand_case> {};

TEST_P(Operands, GiveTheseRowsAndMessages)
{
    const operand_case& c = GetParam();
    const plan_test::run_outcome outcome = run_plan(c.arguments);
    EXPECT_EQ(outcome.output, c.output);
    EXPECT_EQ(outcome.errors, c.errors);
    EXPECT_EQ(outcome.exit_status, c.status);
}

const std::string channel_145600 =
    "1,,rx,145600,145600,124000,0110000011100000,5 6 7 13 14,ok\n"
    "1,,tx,145600,145600,145600,0111000111000000,6 7 8 12 13 14,ok\n";

std::string off_grid(int channel, const char* khz, const char* reached)
{
    std::string text;
    for (const char* side : {"rx", "tx"})
        text += "kelmor-plan: channel " + std::to_string(channel) + ": " + side + " " + khz +
                " kHz is off-grid, not a multiple of 5 kHz: the matrix sets " + reached + " kHz\n";
    return text;
}

INSTANTIATE_TEST_SUITE_P(Step, Operands, testing::Values(
    // A bare STEP with a point is kHz, as hams give it.
    operand_case{{"band", "-f", "csv", "145600", "145625", "12.5"},
        csv_header + channel_145600 +
        "2,,rx,145612.5,145610,124010,0110000011100010,1 5 6 7 13 14,off-grid\n"
        "2,,tx,145612.5,145610,145610,0111000111000010,1 6 7 8 12 13 14,off-grid\n"
        "3,,rx,145625,145625,124025,0110000011100101,0 2 5 6 7 13 14,ok\n"
        "3,,tx,145625,145625,145625,0111000111000101,0 2 6 7 8 12 13 14,ok\n",
        off_grid(2, "145612.5", "145610"), 1},
    // FROM and TO keep the FREQUENCY rules: a point there is MHz.
    operand_case{{"band", "-f", "csv", "145.6", "145.6125", "6.25"},
        csv_header + channel_145600 +
        "2,,rx,145606.25,145605,124005,0110000011100001,0 5 6 7 13 14,off-grid\n"
        "2,,tx,145606.25,145605,145605,0111000111000001,0 6 7 8 12 13 14,off-grid\n"
        "3,,rx,145612.5,145610,124010,0110000011100010,1 5 6 7 13 14,off-grid\n"
        "3,,tx,145612.5,145610,145610,0111000111000010,1 6 7 8 12 13 14,off-grid\n",
        off_grid(2, "145606.25", "145605") + off_grid(3, "145612.5", "145610"), 1},
    // A suffix still names the unit.
    operand_case{{"band", "-f", "csv", "145.6", "145.65", "0.025M"},
        csv_header + channel_145600 +
        "2,,rx,145625,145625,124025,0110000011100101,0 2 5 6 7 13 14,ok\n"
        "2,,tx,145625,145625,145625,0111000111000101,0 2 6 7 8 12 13 14,ok\n"
        "3,,rx,145650,145650,124050,0110000011101010,1 3 5 6 7 13 14,ok\n"
        "3,,tx,145650,145650,145650,0111000111001010,1 3 6 7 8 12 13 14,ok\n",
        "", 0},
    // A STEP as wide as the band: its two ends.
    operand_case{{"band", "-f", "csv", "145600", "145612.5k", "12.5"},
        csv_header + channel_145600 +
        "2,,rx,145612.5,145610,124010,0110000011100010,1 5 6 7 13 14,off-grid\n"
        "2,,tx,145612.5,145610,145610,0111000111000010,1 6 7 8 12 13 14,off-grid\n",
        off_grid(2, "145612.5", "145610"), 1},
    // A band of one frequency holds one channel whatever its STEP.
    operand_case{{"band", "-f", "csv", "145600", "145600", "12.5M"}, csv_header + channel_145600, "", 0}));

INSTANTIATE_TEST_SUITE_P(Decode, Operands, testing::Values(
    operand_case{{"decode", "-f", "csv", "0111 0010 0000 0001", "1000 0000 0000 0000"},
        csv_header +
        "1,0111 0010 0000 0001,tx,,145925,145925,0111001000000001,0 9 12 13 14,ok\n"
        "1,0111 0010 0000 0001,rx,,167525,145925,0111001000000001,0 9 12 13 14,ok\n"
        "2,1000 0000 0000 0000,tx,,163840,163840,1000000000000000,15,ok\n"
        "2,1000 0000 0000 0000,rx,,185440,163840,1000000000000000,15,ok\n",
        "", 0}));

INSTANTIATE_TEST_SUITE_P(Change, Operands, testing::Values(
    // The commonest job: from the pattern on the board to a frequency.
    operand_case{{"change", "tx", "0111 0010 0000 0001", "146.52"},
        "From   TX 145.925 MHz  0111 0010 0000 0001\n"
        "To     TX 146.520 MHz  0111 0010 0111 1000\n"
        "Open   3 4 5 6\n"
        "Close  0\n",
        "", 0},
    operand_case{{"change", "-f", "csv", "tx", "0111001000000001", "146.52"},
        change_header + "tx,145925,146520,3 4 5 6,0\n", "", 0},
    // A receive pattern stands for its matrix value plus 21600 kHz.
    operand_case{{"change", "-f", "csv", "rx", "145.5", "0110 0001 0010 0001"},
        change_header + "rx,145500,145925,0 5 8,2 3 6 7\n", "", 0},
    // Both ends patterns; sixteen digits are a pattern even where they
    // would also read as a frequency (0000000000000001 kHz is 1 kHz).
    operand_case{{"change", "tx", "0000000000000001", "0000 0000 0000 0011"},
        "From   TX 0.005 MHz  0000 0000 0000 0001\n"
        "To     TX 0.015 MHz  0000 0000 0000 0011\n"
        "Open   1\n"
        "Close  none\n",
        "", 0},
    // A pattern outside the range is still what the board holds: the
    // diodes to change are given, and the status says so.
    operand_case{{"change", "rx", "0000000000000000", "145925"},
        "From   RX 21.600 MHz  0000 0000 0000 0000\n"
        "To     RX 145.925 MHz  0110 0001 0010 0001\n"
        "Open   0 5 8 13 14\n"
        "Close  none\n",
        "kelmor-plan: channel 1 (0000000000000000): the pattern sets rx 21600 kHz, which is out of range "
        "(receive frequencies run from 21605 to 306075 kHz)\n",
        1},
    // A frequency out of range leaves the change unknown, as before.
    operand_case{{"change", "-f", "csv", "tx", "0111 0010 0000 0001", "400000"},
        change_header + "tx,145925,400000,,\n",
        "kelmor-plan: channel 2 (400000): tx 400000 kHz is out of range (transmit frequencies run from 5 "
        "to 327675 kHz): nothing is set\n",
        1}));

// Each group of the table's Diodes column, typed back to decode and to
// change, gives the frequency it was made for (each within both ranges,
// so that every decoded setting is ok).
TEST(TypedBack, TheTablesBitsReadAsTheirFrequencies)
{
    const plan_test::run_outcome table = run_plan({"tx", "145925", "146.52", "21605", "284475"});
    ASSERT_EQ(table.exit_status, 0) << table.errors;
    const std::size_t column = table.output.find("Diodes 15-0");
    ASSERT_NE(column, std::string::npos);
    std::vector<std::string> patterns;
    for (std::size_t line = table.output.find('\n') + 1; line < table.output.size();
         line = table.output.find('\n', line) + 1)
        patterns.push_back(table.output.substr(line + column, 19));
    ASSERT_EQ(patterns.size(), 4u);
    EXPECT_EQ(patterns[0], "0111 0010 0000 0001");

    std::vector<std::string> arguments = {"decode", "-f", "csv"};
    arguments.insert(arguments.end(), patterns.begin(), patterns.end());
    const plan_test::run_outcome decoded = run_plan(arguments);
    std::vector<std::string> reached;
    for (const std::vector<std::string>& record : plan_test::split_csv(decoded.output))
        if (record.size() > 4 && record[2] == "tx")
            reached.push_back(record[4]);
    EXPECT_EQ(reached, (std::vector<std::string>{"145925", "146520", "21605", "284475"}));
    EXPECT_EQ(decoded.exit_status, 0) << decoded.errors;

    const plan_test::run_outcome change = run_plan({"change", "-f", "csv", "tx", patterns[0], "146.52"});
    EXPECT_EQ(change.output, run_plan({"change", "-f", "csv", "tx", "145925", "146.52"}).output);
    const plan_test::run_outcome back = run_plan({"change", "tx", patterns[1], patterns[0]});
    EXPECT_EQ(back.output,
              "From   TX 146.520 MHz  0111 0010 0111 1000\n"
              "To     TX 145.925 MHz  0111 0010 0000 0001\n"
              "Open   0\n"
              "Close  3 4 5 6\n");
}

TEST(TypedBack, HelpSaysHowOperandsAreRead)
{
    const plan_test::run_outcome help = run_plan({"--help"});
    for (const char* line : {"STEP: kHz, with or without a point (25, 12.5); a unit names it (0.0125M).\n",
                             "or in groups of four as the table shows them (\"0111 0010 0000 0001\"),\n",
                             "FROM and TO of change: a FREQUENCY, or a PATTERN of 16 characters 0 or 1.\n"})
        EXPECT_NE(help.output.find(line), std::string::npos) << line;
    EXPECT_EQ(help.exit_status, 0);
}

}  // namespace
