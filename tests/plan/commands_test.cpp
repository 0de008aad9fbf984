// Each command of the built tool, its whole output and messages compared
// byte for byte, and its exit status.

#include <gtest/gtest.h>

#include <utility>

#include "run_plan.h"

namespace {

using plan_test::run_plan;

// Heading line of the text table with every column, which the rows below get with --wide. It is a
// std::string so that a case can write heading + "...": the adjacent row literals merge first, and
// the + then joins them to it. Without --wide a table may drop columns, so the case that runs
// decode without it spells out its own shorter heading. A changed column name or width shows up in
// each case built on this one.
const std::string heading =
    "Channel  Name              Dir  Requested MHz  Reached MHz  Matrix kHz  Diodes 15-0          Status        Open diodes\n";
// Nine columns, and a row keeps all its commas when cells are empty. A requested frequency that is
// out of range leaves reached_khz, matrix_khz, bits and open blank, as in
// "446006.25,,,,,out-of-range"; decode leaves requested_khz blank, and band, whose channels have
// no names, leaves name blank.
const std::string csv_header = "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n";
// The change command writes one row with its own five columns, not the channel columns above. The
// open and close cells hold diode numbers parted by blanks, so a list never adds a comma to the
// row.
const std::string change_csv_header = "direction,from_khz,to_khz,open,close\n";

// One run of the tool and what it must leave behind. The cases fill it by position, outer braces
// for the struct and inner ones for the arguments, so reordering the members would swap output and
// errors without a compile error, both being strings.
struct command_case {
    // The words after the program's name, one element to a word. An element may hold blanks or a
    // tab, as "0111 0010 0000 0001" does, and must still reach the tool as one operand.
    std::vector<std::string> arguments;
    // Everything expected on standard output, including the newline that ends the last line.
    std::string output;
    // The expected messages in channel order, each a line with the tool's name in front. An empty
    // string is a check too: the run must then say nothing.
    std::string errors;
    // 0 when every setting is ok, 1 as soon as one is off-grid or out of range, even if the other
    // channels are fine. Usage errors, status 2, are tested apart at the end, where only the first
    // line of the message is compared.
    int status;
};

// The fixture holds no state; it ties the parameter type to the suite name. Each instantiation
// below puts its prefix in front, giving names such as Csv/Command.WritesItsRowsAndMessages/0, so
// a prefix must not be used twice for this suite, and a case added in the middle renumbers those
// after it.
class Command : public testing::TestWithParam<command_case> {};

// The one test body behind all the tables below: a new case needs only an entry in a table. The
// expectations are non-fatal, so a run with wrong output still reports its messages and exit
// status as well.
TEST_P(Command, WritesItsRowsAndMessages)
{
    // A reference is enough here, since the test framework keeps the parameter alive while the
    // test runs.
    const command_case& c = GetParam();
    // The tool is run once and all three results are taken from that run, so they belong together.
    const plan_test::run_outcome outcome = run_plan(c.arguments);
    // Whole strings are compared, so column padding, blank lines and the last newline count as
    // much as the figures.
    EXPECT_EQ(outcome.output, c.output);
    EXPECT_EQ(outcome.errors, c.errors);
    EXPECT_EQ(outcome.exit_status, c.status);
}

// Diode n weighs 5 kHz times 2 to the n, so all sixteen give 5 * 65535 = 327675 kHz, the transmit
// limit. For receive the matrix is set 21600 kHz lower: 145925 - 21600 = 124325 = 81920 + 40960 +
// 1280 + 160 + 5, diodes 14, 13, 8, 5 and 0. Off-grid requests go down to the grid, 146522.5 to
// 146520. An out-of-range channel keeps its row and number, with no padding after its last filled
// cell. decode writes two rows for each pattern, transmit first.
INSTANTIATE_TEST_SUITE_P(Text, Command, testing::Values(
    command_case{{"--wide", "tx", "145925", "400000", "327675", "146.5225"},
        heading +
        "      1  145925            TX         145.925      145.925      145925  0111 0010 0000 0001  ok            0 9 12 13 14\n"
        "      2  400000            TX         400.000                                                out of range\n"
        "      3  327675            TX         327.675      327.675      327675  1111 1111 1111 1111  ok            0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n"
        "      4  146.5225          TX        146.5225      146.520      146520  0111 0010 0111 1000  off-grid      3 4 5 6 9 12 13 14\n",
        "kelmor-plan: channel 2 (400000): tx 400000 kHz is out of range (transmit frequencies run from 5 to 327675 kHz): nothing is set\n"
        "kelmor-plan: channel 4 (146.5225): tx 146522.5 kHz is off-grid, not a multiple of 5 kHz: the matrix sets 146520 kHz\n",
        1},
    command_case{{"--wide", "rx", "145925"},
        heading +
        "      1  145925            RX         145.925      145.925      124325  0110 0001 0010 0001  ok            0 5 8 13 14\n",
        "", 0},
    command_case{{"--wide", "decode", "0,9,12,13,14", "none"},
        heading +
        "      1  0,9,12,13,14      TX                      145.925      145925  0111 0010 0000 0001  ok            0 9 12 13 14\n"
        "      1  0,9,12,13,14      RX                      167.525      145925  0111 0010 0000 0001  ok            0 9 12 13 14\n"
        "      2  none              TX                        0.000           0  0000 0000 0000 0000  out of range\n"
        "      2  none              RX                       21.600           0  0000 0000 0000 0000  out of range\n",
        "kelmor-plan: channel 2 (none): the pattern sets tx 0 kHz, which is out of range (transmit frequencies run from 5 to 327675 kHz)\n"
        "kelmor-plan: channel 2 (none): the pattern sets rx 21600 kHz, which is out of range (receive frequencies run from 21605 to 306075 kHz)\n",
        1},
    // --wide never cuts a name: one longer than its column moves the rest
    // of its line over.
    command_case{{"--wide", "decode", "0,1,2,3,4,5,6,7,8,9"},
        heading +
        "      1  0,1,2,3,4,5,6,7,8,9  TX                        5.115        5115  0000 0011 1111 1111  ok            0 1 2 3 4 5 6 7 8 9\n"
        "      1  0,1,2,3,4,5,6,7,8,9  RX                       26.715        5115  0000 0011 1111 1111  ok            0 1 2 3 4 5 6 7 8 9\n",
        "", 0},
    // Where the table must fit, decode's names, its operands again, are the
    // first to go.
    command_case{{"decode", "0,1,2,3,4,5,6,7,8,9", "--", "none"},
        "Channel  Dir  Reached MHz  Diodes 15-0          Status\n"
        "      1  TX         5.115  0000 0011 1111 1111  ok\n"
        "      1  RX        26.715  0000 0011 1111 1111  ok\n"
        "      2  TX         0.000  0000 0000 0000 0000  out of range\n"
        "      2  RX        21.600  0000 0000 0000 0000  out of range\n",
        "kelmor-plan: channel 2 (none): the pattern sets tx 0 kHz, which is out of range (transmit frequencies run from 5 to 327675 kHz)\n"
        "kelmor-plan: channel 2 (none): the pattern sets rx 21600 kHz, which is out of range (receive frequencies run from 21605 to 306075 kHz)\n",
        1}));

// The working takes the weights from the heaviest down, for receive after the 21600 kHz offset,
// and a blank line follows each setting, the last included. 145927.5 ends with 2.5 kHz, too little
// for the 5 kHz weight, hence off-grid. Where a requested frequency is out of range a single line
// stands in for the steps, while a decoded pattern outside the range still gets its working. The
// minus is the character U+2212, not a hyphen, and an editor that replaces it breaks the byte
// comparison.
INSTANTIATE_TEST_SUITE_P(Explain, Command, testing::Values(
    command_case{{"--wide", "--explain", "tx", "145925"},
        heading +
        "      1  145925            TX         145.925      145.925      145925  0111 0010 0000 0001  ok            0 9 12 13 14\n"
        "  145925 − 81920 (diode 14) leaves 64005\n"
        "   64005 − 40960 (diode 13) leaves 23045\n"
        "   23045 − 20480 (diode 12) leaves 2565\n"
        "    2565 − 2560 (diode 9) leaves 5\n"
        "       5 − 5 (diode 0) leaves 0\n"
        "\n",
        "", 0},
    command_case{{"--wide", "rx", "145.9275", "--explain", "400000"},
        heading +
        "      1  145.9275          RX        145.9275      145.925      124325  0110 0001 0010 0001  off-grid      0 5 8 13 14\n"
        "  145927.5 − 21600 (receive offset) leaves 124327.5\n"
        "  124327.5 − 81920 (diode 14) leaves 42407.5\n"
        "   42407.5 − 40960 (diode 13) leaves 1447.5\n"
        "    1447.5 − 1280 (diode 8) leaves 167.5\n"
        "     167.5 − 160 (diode 5) leaves 7.5\n"
        "       7.5 − 5 (diode 0) leaves 2.5\n"
        "       2.5 kHz is left, less than the lightest weight (5 kHz): off-grid\n"
        "\n"
        "      2  400000            RX         400.000                                                out of range\n"
        "  out of range: receive frequencies run from 21605 to 306075 kHz; nothing is set\n"
        "\n",
        "kelmor-plan: channel 1 (145.9275): rx 145927.5 kHz is off-grid, not a multiple of 5 kHz: the matrix sets 145925 kHz\n"
        "kelmor-plan: channel 2 (400000): rx 400000 kHz is out of range (receive frequencies run from 21605 to 306075 kHz): nothing is set\n",
        1},
    command_case{{"--wide", "decode", "--explain", "none"},
        heading +
        "      1  none              TX                        0.000           0  0000 0000 0000 0000  out of range\n"
        "  0: no weight fits, every diode stays closed\n"
        "\n"
        "      1  none              RX                       21.600           0  0000 0000 0000 0000  out of range\n"
        "  21600 − 21600 (receive offset) leaves 0\n"
        "      0: no weight fits, every diode stays closed\n"
        "\n",
        "kelmor-plan: channel 1 (none): the pattern sets tx 0 kHz, which is out of range (transmit frequencies run from 5 to 327675 kHz)\n"
        "kelmor-plan: channel 1 (none): the pattern sets rx 21600 kHz, which is out of range (receive frequencies run from 21605 to 306075 kHz)\n",
        1}));

// The receive limits are tried on both sides: 21605 - 21600 leaves 5, diode 0 alone, while 21604
// is refused, and as out of range although it is off-grid too. In decode a lone 15 is a diode, 5 *
// 32768 = 163840 kHz. A band writes receive before transmit and shifts transmit only, so 145600
// with -600k gives 145000. Each side is judged by itself: with +21.6M, receive on 5 fails but
// transmit on 21605 is ok. A shift may lead below zero, 145 - 1000 = -855, which is reported, not
// wrapped.
INSTANTIATE_TEST_SUITE_P(Csv, Command, testing::Values(
    // Options stand anywhere; "--" ends them.
    command_case{{"tx", "145925", "-f", "csv", "145.9125", "--", "446.00625", "29.6MHz"},
        csv_header +
        "1,145925,tx,145925,145925,145925,0111001000000001,0 9 12 13 14,ok\n"
        "2,145.9125,tx,145912.5,145910,145910,0111000111111110,1 2 3 4 5 6 7 8 12 13 14,off-grid\n"
        "3,446.00625,tx,446006.25,,,,,out-of-range\n"
        "4,29.6MHz,tx,29600,29600,29600,0001011100100000,5 8 9 10 12,ok\n",
        "kelmor-plan: channel 2 (145.9125): tx 145912.5 kHz is off-grid, not a multiple of 5 kHz: the matrix sets 145910 kHz\n"
        "kelmor-plan: channel 3 (446.00625): tx 446006.25 kHz is out of range (transmit frequencies run from 5 to 327675 kHz): nothing is set\n",
        1},
    command_case{{"--format=csv", "rx", "21604", "21605", "306075", "306080"},
        csv_header +
        "1,21604,rx,21604,,,,,out-of-range\n"
        "2,21605,rx,21605,21605,5,0000000000000001,0,ok\n"
        "3,306075,rx,306075,306075,284475,1101111000111111,0 1 2 3 4 5 9 10 11 12 14 15,ok\n"
        "4,306080,rx,306080,,,,,out-of-range\n",
        "kelmor-plan: channel 1 (21604): rx 21604 kHz is out of range (receive frequencies run from 21605 to 306075 kHz): nothing is set\n"
        "kelmor-plan: channel 4 (306080): rx 306080 kHz is out of range (receive frequencies run from 21605 to 306075 kHz): nothing is set\n",
        1},
    command_case{{"decode", "-fcsv", "0111001000000001", "15"},
        csv_header +
        "1,0111001000000001,tx,,145925,145925,0111001000000001,0 9 12 13 14,ok\n"
        "1,0111001000000001,rx,,167525,145925,0111001000000001,0 9 12 13 14,ok\n"
        "2,15,tx,,163840,163840,1000000000000000,15,ok\n"
        "2,15,rx,,185440,163840,1000000000000000,15,ok\n",
        "", 0},
    // A repeater band: receive on each channel, transmit 600 kHz below.
    command_case{{"band", "145.6", "145.65", "25k", "--shift", "-600k", "-f", "csv"},
        csv_header +
        "1,,rx,145600,145600,124000,0110000011100000,5 6 7 13 14,ok\n"
        "1,,tx,145000,145000,145000,0111000101001000,3 6 8 12 13 14,ok\n"
        "2,,rx,145625,145625,124025,0110000011100101,0 2 5 6 7 13 14,ok\n"
        "2,,tx,145025,145025,145025,0111000101001101,0 2 3 6 8 12 13 14,ok\n"
        "3,,rx,145650,145650,124050,0110000011101010,1 3 5 6 7 13 14,ok\n"
        "3,,tx,145050,145050,145050,0111000101010010,1 4 6 8 12 13 14,ok\n",
        "", 0},
    // Up to TO, never past it; one channel when FROM is TO.
    command_case{{"band", "-f", "csv", "145.6", "145.62", "12.5k"},
        csv_header +
        "1,,rx,145600,145600,124000,0110000011100000,5 6 7 13 14,ok\n"
        "1,,tx,145600,145600,145600,0111000111000000,6 7 8 12 13 14,ok\n"
        "2,,rx,145612.5,145610,124010,0110000011100010,1 5 6 7 13 14,off-grid\n"
        "2,,tx,145612.5,145610,145610,0111000111000010,1 6 7 8 12 13 14,off-grid\n",
        "kelmor-plan: channel 2: rx 145612.5 kHz is off-grid, not a multiple of 5 kHz: the matrix sets 145610 kHz\n"
        "kelmor-plan: channel 2: tx 145612.5 kHz is off-grid, not a multiple of 5 kHz: the matrix sets 145610 kHz\n",
        1},
    command_case{{"band", "-f", "csv", "--shift=+21.6M", "5", "5", "1"},
        csv_header +
        "1,,rx,5,,,,,out-of-range\n"
        "1,,tx,21605,21605,21605,0001000011100001,0 5 6 7 12,ok\n",
        "kelmor-plan: channel 1: rx 5 kHz is out of range (receive frequencies run from 21605 to 306075 kHz): nothing is set\n",
        1},
    command_case{{"band", "-f", "csv", "--shift", "-1M", "145", "145", "1"},
        csv_header +
        "1,,rx,145,,,,,out-of-range\n"
        "1,,tx,-855,,,,,out-of-range\n",
        "kelmor-plan: channel 1: rx 145 kHz is out of range (receive frequencies run from 21605 to 306075 kHz): nothing is set\n"
        "kelmor-plan: channel 1: tx -855 kHz is out of range (transmit frequencies run from 5 to 327675 kHz): nothing is set\n",
        1}));

// Each object has a line to itself between the brackets, with a comma after all but the last.
// Values in kHz are numbers and keep their fraction (446006.25); values in MHz are strings, so
// that "1.000" keeps its zeros. null means there is no value, which differs from zero: the pattern
// none has a null request but a matrix_khz of 0. The open list is an empty array, not null, even
// when nothing is set. 1000 kHz is 640 + 320 + 40, diodes 7, 6 and 3.
INSTANTIATE_TEST_SUITE_P(Json, Command, testing::Values(
    command_case{{"-f", "json", "tx", "145925", "1000"},
        "[\n"
        "{\"channel\":\"1\",\"name\":\"145925\",\"direction\":\"tx\",\"requested_khz\":145925,\"reached_khz\":145925,\"matrix_khz\":145925,\"bits\":\"0111001000000001\",\"open\":[0,9,12,13,14],\"status\":\"ok\",\"requested_mhz\":\"145.925\",\"reached_mhz\":\"145.925\",\"grouped_bits\":\"0111 0010 0000 0001\",\"line\":null},\n"
        "{\"channel\":\"2\",\"name\":\"1000\",\"direction\":\"tx\",\"requested_khz\":1000,\"reached_khz\":1000,\"matrix_khz\":1000,\"bits\":\"0000000011001000\",\"open\":[3,6,7],\"status\":\"ok\",\"requested_mhz\":\"1.000\",\"reached_mhz\":\"1.000\",\"grouped_bits\":\"0000 0000 1100 1000\",\"line\":null}\n"
        "]\n",
        "", 0},
    command_case{{"-f", "json", "rx", "446.00625"},
        "[\n"
        "{\"channel\":\"1\",\"name\":\"446.00625\",\"direction\":\"rx\",\"requested_khz\":446006.25,\"reached_khz\":null,\"matrix_khz\":null,\"bits\":null,\"open\":[],\"status\":\"out-of-range\",\"requested_mhz\":\"446.00625\",\"reached_mhz\":null,\"grouped_bits\":null,\"line\":null}\n"
        "]\n",
        "kelmor-plan: channel 1 (446.00625): rx 446006.25 kHz is out of range (receive frequencies run from 21605 to 306075 kHz): nothing is set\n",
        1},
    command_case{{"-f", "json", "decode", "none"},
        "[\n"
        "{\"channel\":\"1\",\"name\":\"none\",\"direction\":\"tx\",\"requested_khz\":null,\"reached_khz\":0,\"matrix_khz\":0,\"bits\":\"0000000000000000\",\"open\":[],\"status\":\"out-of-range\",\"requested_mhz\":null,\"reached_mhz\":\"0.000\",\"grouped_bits\":\"0000 0000 0000 0000\",\"line\":null},\n"
        "{\"channel\":\"1\",\"name\":\"none\",\"direction\":\"rx\",\"requested_khz\":null,\"reached_khz\":21600,\"matrix_khz\":0,\"bits\":\"0000000000000000\",\"open\":[],\"status\":\"out-of-range\",\"requested_mhz\":null,\"reached_mhz\":\"21.600\",\"grouped_bits\":\"0000 0000 0000 0000\",\"line\":null}\n"
        "]\n",
        "kelmor-plan: channel 1 (none): the pattern sets tx 0 kHz, which is out of range (transmit frequencies run from 5 to 327675 kHz)\n"
        "kelmor-plan: channel 1 (none): the pattern sets rx 21600 kHz, which is out of range (receive frequencies run from 21605 to 306075 kHz)\n",
        1}));

// Only the diodes that differ between the two settings are listed. From 145925 to 146520, transmit
// opens 3, 4, 5 and 6 (40 + 80 + 160 + 320 = 600) and closes 0 (5), a net 595 kHz. Messages count
// FROM as channel 1 and TO as channel 2. The CSV row gives the frequency as asked, 145927, not the
// 145925 reached. When TO is out of range the text form leaves out the Open and Close lines,
// whereas equal settings print none on both; in CSV both cases have empty cells, and the exit
// status tells them apart.
INSTANTIATE_TEST_SUITE_P(Change, Command, testing::Values(
    command_case{{"change", "tx", "145925", "146.52"},
        "From   TX 145.925 MHz  0111 0010 0000 0001\n"
        "To     TX 146.520 MHz  0111 0010 0111 1000\n"
        "Open   3 4 5 6\n"
        "Close  0\n",
        "", 0},
    command_case{{"change", "-f", "csv", "rx", "145925", "146520"},
        "direction,from_khz,to_khz,open,close\n"
        "rx,145925,146520,3 4 7,0 5\n",
        "", 0},
    command_case{{"change", "tx", "145925", "145925"},
        "From   TX 145.925 MHz  0111 0010 0000 0001\n"
        "To     TX 145.925 MHz  0111 0010 0000 0001\n"
        "Open   none\n"
        "Close  none\n",
        "", 0},
    command_case{{"change", "-f", "csv", "tx", "145927", "400000"},
        "direction,from_khz,to_khz,open,close\n"
        "tx,145927,400000,,\n",
        "kelmor-plan: channel 1 (145927): tx 145927 kHz is off-grid, not a multiple of 5 kHz: the matrix sets 145925 kHz\n"
        "kelmor-plan: channel 2 (400000): tx 400000 kHz is out of range (transmit frequencies run from 5 to 327675 kHz): nothing is set\n",
        1},
    command_case{{"change", "rx", "145925", "400000"},
        "From   RX 145.925 MHz  0110 0001 0010 0001\n"
        "To     RX 400.000 MHz  out of range: nothing is set\n",
        "kelmor-plan: channel 2 (400000): rx 400000 kHz is out of range (receive frequencies run from 21605 to 306075 kHz): nothing is set\n",
        1}));

// The two rows of a band that starts at 145600 kHz with no shift, shared by the cases below. The
// channel number 1 is part of the text, so it fits only as the first channel. Receive: 145600 -
// 21600 = 124000 = 81920 + 40960 + 640 + 320 + 160, diodes 14, 13, 7, 6 and 5.
const std::string channel_145600 =
    "1,,rx,145600,145600,124000,0110000011100000,5 6 7 13 14,ok\n"
    "1,,tx,145600,145600,145600,0111000111000000,6 7 8 12 13 14,ok\n";

// Builds the pair of messages for an off-grid channel of a band without a shift. Both sides then
// ask for the same frequency and reach the same one, because the receive offset of 21600 is itself
// a multiple of 5; with a shift the two lines could differ. The frequencies come in as text, so
// that 145606.25 appears exactly as the tool must print it.
std::string off_grid(int channel, const char* khz, const char* reached)
{
    std::string text;
    // Receive comes first, as in the band's rows; decode has the opposite order, so this helper
    // does not suit it. No name in brackets follows the channel number, since band channels have
    // none.
    for (const char* side : {"rx", "tx"})
        text += "kelmor-plan: channel " + std::to_string(channel) + ": " + side + " " + khz +
                " kHz is off-grid, not a multiple of 5 kHz: the matrix sets " + reached + " kHz\n";
    return text;
}

// As a STEP 12.5 is 12.5 kHz, though the same text as a FREQUENCY would be 12.5 MHz. Steps add up
// on the requested frequencies, not the reached ones: 145600, 145612.5, 145625 puts channel 3 back
// on the grid, while stepping on from the reached 145610 would give 145622.5. TO is itself a
// channel when a step lands on it.
INSTANTIATE_TEST_SUITE_P(Step, Command, testing::Values(
    // A bare STEP with a point is kHz, as hams give it.
    command_case{{"band", "-f", "csv", "145600", "145625", "12.5"},
        csv_header + channel_145600 +
        "2,,rx,145612.5,145610,124010,0110000011100010,1 5 6 7 13 14,off-grid\n"
        "2,,tx,145612.5,145610,145610,0111000111000010,1 6 7 8 12 13 14,off-grid\n"
        "3,,rx,145625,145625,124025,0110000011100101,0 2 5 6 7 13 14,ok\n"
        "3,,tx,145625,145625,145625,0111000111000101,0 2 6 7 8 12 13 14,ok\n",
        off_grid(2, "145612.5", "145610"), 1},
    // FROM and TO keep the FREQUENCY rules: a point there is MHz.
    command_case{{"band", "-f", "csv", "145.6", "145.6125", "6.25"},
        csv_header + channel_145600 +
        "2,,rx,145606.25,145605,124005,0110000011100001,0 5 6 7 13 14,off-grid\n"
        "2,,tx,145606.25,145605,145605,0111000111000001,0 6 7 8 12 13 14,off-grid\n"
        "3,,rx,145612.5,145610,124010,0110000011100010,1 5 6 7 13 14,off-grid\n"
        "3,,tx,145612.5,145610,145610,0111000111000010,1 6 7 8 12 13 14,off-grid\n",
        off_grid(2, "145606.25", "145605") + off_grid(3, "145612.5", "145610"), 1},
    // A suffix still names the unit.
    command_case{{"band", "-f", "csv", "145.6", "145.65", "0.025M"},
        csv_header + channel_145600 +
        "2,,rx,145625,145625,124025,0110000011100101,0 2 5 6 7 13 14,ok\n"
        "2,,tx,145625,145625,145625,0111000111000101,0 2 6 7 8 12 13 14,ok\n"
        "3,,rx,145650,145650,124050,0110000011101010,1 3 5 6 7 13 14,ok\n"
        "3,,tx,145650,145650,145650,0111000111001010,1 3 6 7 8 12 13 14,ok\n",
        "", 0},
    // A STEP as wide as the band: its two ends.
    command_case{{"band", "-f", "csv", "145600", "145612.5k", "12.5"},
        csv_header + channel_145600 +
        "2,,rx,145612.5,145610,124010,0110000011100010,1 5 6 7 13 14,off-grid\n"
        "2,,tx,145612.5,145610,145610,0111000111000010,1 6 7 8 12 13 14,off-grid\n",
        off_grid(2, "145612.5", "145610"), 1},
    // A band of one frequency holds one channel whatever its STEP.
    command_case{{"band", "-f", "csv", "145600", "145600", "12.5M"}, csv_header + channel_145600, "", 0}));

// The name cell repeats the operand as it was typed, blanks included, while the bits cell has the
// sixteen digits without them. Each quoted group of four fours is one operand and so one channel,
// not four.
INSTANTIATE_TEST_SUITE_P(DecodeGrouped, Command, testing::Values(
    command_case{{"decode", "-f", "csv", "0111 0010 0000 0001", "1000 0000 0000 0000"},
        csv_header +
        "1,0111 0010 0000 0001,tx,,145925,145925,0111001000000001,0 9 12 13 14,ok\n"
        "1,0111 0010 0000 0001,rx,,167525,145925,0111001000000001,0 9 12 13 14,ok\n"
        "2,1000 0000 0000 0000,tx,,163840,163840,1000000000000000,15,ok\n"
        "2,1000 0000 0000 0000,rx,,185440,163840,1000000000000000,15,ok\n",
        "", 0}));

// The reading of an operand decides the answer here. A lone 15 is 15 kHz, diodes 0 and 1, not
// diode 15 as in decode, so going to 145950 closes 0 and leaves 1 open. "0,9" is diodes, 5 + 2560
// = 2565 kHz, but "145,925" cannot be, since no diode has such a number, and becomes 145.925 MHz.
// An out-of-range pattern still has known diodes, so the change is worked out with status 1; an
// out-of-range frequency has none, and both cells stay empty.
INSTANTIATE_TEST_SUITE_P(ChangeFromPatterns, Command, testing::Values(
    // The commonest job: from the pattern on the board to a frequency.
    command_case{{"change", "tx", "0111 0010 0000 0001", "146.52"},
        "From   TX 145.925 MHz  0111 0010 0000 0001\n"
        "To     TX 146.520 MHz  0111 0010 0111 1000\n"
        "Open   3 4 5 6\n"
        "Close  0\n",
        "", 0},
    command_case{{"change", "-f", "csv", "tx", "0111001000000001", "146.52"},
        change_csv_header + "tx,145925,146520,3 4 5 6,0\n", "", 0},
    // A receive pattern stands for its matrix value plus 21600 kHz.
    command_case{{"change", "-f", "csv", "rx", "145.5", "0110 0001 0010 0001"},
        change_csv_header + "rx,145500,145925,0 5 8,2 3 6 7\n", "", 0},
    // Both ends patterns; sixteen digits are a pattern even where they
    // would also read as a frequency (0000000000000001 kHz is 1 kHz).
    command_case{{"change", "tx", "0000000000000001", "0000 0000 0000 0011"},
        "From   TX 0.005 MHz  0000 0000 0000 0001\n"
        "To     TX 0.015 MHz  0000 0000 0000 0011\n"
        "Open   1\n"
        "Close  none\n",
        "", 0},
    // A pattern outside the range is still what the board holds: the
    // diodes to change are given, and the status says so.
    command_case{{"change", "rx", "0000000000000000", "145925"},
        "From   RX 21.600 MHz  0000 0000 0000 0000\n"
        "To     RX 145.925 MHz  0110 0001 0010 0001\n"
        "Open   0 5 8 13 14\n"
        "Close  none\n",
        "kelmor-plan: channel 1 (0000000000000000): the pattern sets rx 21600 kHz, which is out of range "
        "(receive frequencies run from 21605 to 306075 kHz)\n",
        1},
    // The board as it is, in every form of a pattern: a list with a comma
    // is diodes (0,9 is not 0.9 MHz), none is every diode closed, and all
    // closed opens every diode of the frequency.
    command_case{{"change", "tx", "0,9", "145925"},
        "From   TX 2.565 MHz  0000 0010 0000 0001\n"
        "To     TX 145.925 MHz  0111 0010 0000 0001\n"
        "Open   12 13 14\n"
        "Close  none\n",
        "", 0},
    command_case{{"change", "-f", "csv", "tx", "0000000000000000", "145925"},
        change_csv_header + "tx,0,145925,0 9 12 13 14,\n",
        "kelmor-plan: channel 1 (0000000000000000): the pattern sets tx 0 kHz, which is out of range "
        "(transmit frequencies run from 5 to 327675 kHz)\n",
        1},
    command_case{{"change", "-f", "csv", "tx", "none", "145925"},
        change_csv_header + "tx,0,145925,0 9 12 13 14,\n",
        "kelmor-plan: channel 1 (none): the pattern sets tx 0 kHz, which is out of range "
        "(transmit frequencies run from 5 to 327675 kHz)\n",
        1},
    command_case{{"change", "-f", "csv", "tx", "145,925", " 0,9,12,13,14 "},
        change_csv_header + "tx,145925,145925,,\n", "", 0},
    // A number alone is still a frequency of kHz, and a comma that makes no
    // list a decimal comma.
    command_case{{"change", "-f", "csv", "tx", "15", "145,95 MHz"},
        change_csv_header + "tx,15,145950,2 9 12 13 14,0\n", "", 0},
    // Blanks before the unit, a tab among them, and at either end.
    command_case{{"change", "-f", "csv", "tx", "145,925\tMHz", " 145.925  MHz "},
        change_csv_header + "tx,145925,145925,,\n", "", 0},
    // A frequency out of range leaves the change unknown, as before.
    command_case{{"change", "-f", "csv", "tx", "0111 0010 0000 0001", "400000"},
        change_csv_header + "tx,145925,400000,,\n",
        "kelmor-plan: channel 2 (400000): tx 400000 kHz is out of range (transmit frequencies run from 5 "
        "to 327675 kHz): nothing is set\n",
        1}));

// Plain tests may share the name Command with the fixture, because the parameterized ones are
// registered with a prefix, such as Text/Command.
TEST(Command, VersionAndHelpGoToStandardOutput)
{
    const plan_test::run_outcome version = run_plan({"--version"});
    EXPECT_EQ(version.output, "kelmor-plan (KELMOR) 2.0\n");
    EXPECT_EQ(version.errors, "");
    EXPECT_EQ(version.exit_status, 0);
    // The version wins over a command that could have run: -V stands between tx and its operand,
    // and no plan is printed.
    EXPECT_EQ(run_plan({"tx", "-V", "145925"}).output, version.output);

    const plan_test::run_outcome help = run_plan({"--help"});
    // With a start position of 0, rfind tries that position alone, so this asks whether the text
    // begins with the usage line. The 0u keeps the comparison between unsigned values.
    EXPECT_EQ(help.output.rfind("Usage: kelmor-plan [OPTION]... COMMAND [OPERAND]...\n", 0), 0u);
    // Looks for one entry of each kind anywhere in the text, and a failure names the word that was
    // not found. Layout and order are left to the next test.
    for (const char* word : {"tx FREQUENCY", "rx FREQUENCY", "decode PATTERN", "band FROM TO STEP",
                             "channels [FILE]", "change tx|rx FROM TO", "--format", "--shift",
                             "--explain", "--version", "Exit status"})
        EXPECT_NE(help.output.find(word), std::string::npos) << word;
    EXPECT_EQ(help.errors, "");
    EXPECT_EQ(help.exit_status, 0);
    // band needs three operands and gets one, yet -h must give the full help and not a usage
    // error.
    EXPECT_EQ(run_plan({"band", "1", "-h"}).output, help.output);
}

// The whole usage text, byte for byte: it is put together from the tables
// of commands, options and formats, in columns.
TEST(Command, HelpIsTheWholeUsageText)
{
    const plan_test::run_outcome help = run_plan({"--help"});
    // The literals merge into one string, so a new command, option or format has to be added here
    // with its exact columns: two blanks before an entry, and further lines indented to the
    // description. The minus in the OFFSET line is the same U+2212 as in the working of --explain,
    // written as an escape.
    EXPECT_EQ(help.output,
    "Usage: kelmor-plan [OPTION]... COMMAND [OPERAND]...\n"
    "Channel plans for the 16-diode frequency matrix of the YAESU FTC-2640:\n"
    "which diodes to open for each frequency, and what a board is set to.\n"
    "\n"
    "Commands:\n"
    "  tx FREQUENCY...       the transmit setting of each frequency\n"
    "  rx FREQUENCY...       the receive setting of each frequency\n"
    "  decode PATTERN...     what a pattern read off a board sets: its transmit\n"
    "                        and its receive frequency\n"
    "  band FROM TO STEP     every channel FROM, FROM+STEP, ... up to TO: receive\n"
    "                        on it, transmit on it plus the --shift\n"
    "  channels [FILE]       every channel of a CHIRP CSV file (FILE - or none:\n"
    "                        standard input)\n"
    "  change tx|rx FROM TO  the diodes to open and to close to go from FROM's\n"
    "                        setting to TO's\n"
    "  rigs                  the built-in rig profiles: their inputs, ranges and\n"
    "                        sources\n"
    "  rig NAME              the file of the built-in rig profile NAME, to start\n"
    "                        one's own from\n"
    "\n"
    "Options:\n"
    "  -f, --format=FORMAT   text (the default), csv, json, svg or pdf\n"
    "      --paper=PAPER     pdf: a4 or letter (default: the locale's paper)\n"
    "      --pages           svg: the sheet as the pages pdf prints: one SVG document\n"
    "                        a page, a form feed between them\n"
    "      --shift=OFFSET    band: transmit this far from each channel\n"
    "      --explain         text: the working of each setting, weight by weight\n"
    "      --wide            text: every column, however narrow the screen\n"
    "  -q, --quiet           no messages of off-grid or out-of-range settings;\n"
    "                        the exit status still says so\n"
    "      --rig=RIG         the rig: a built-in profile (see rigs) or a profile\n"
    "                        file; default FTC-2640\n"
    "  -h, --help            show this help and end\n"
    "  -V, --version         show the version and end\n"
    "\n"
    "FREQUENCY: a whole number is kHz (145925), a number with a point or a comma\n"
    "is MHz (145.925, 145,925); a unit k, kHz, M or MHz, with or without blanks\n"
    "before it, makes either plain (145.925M, \"145.925 MHz\").\n"
    "OFFSET: a frequency with a sign (-600k, +0.6M, \u2212600k).\n"
    "STEP: kHz, with or without a point or a comma (25, 12.5, 12,5); a unit\n"
    "names it (0.0125M).\n"
    "PATTERN: 16 characters 0 or 1 for diodes 15 down to 0 (0111001000000001),\n"
    "or in groups of four as the table shows them (\"0111 0010 0000 0001\"),\n"
    "the open diodes as a list (0,9,12,13,14), or none.\n"
    "FROM and TO of change: a FREQUENCY, or a PATTERN as the board holds it:\n"
    "the 16 characters, a list with a comma (0,9), or none.\n"
    "\n"
    "Exit status: 0 every setting is ok; 1 a setting is off-grid or out of\n"
    "range; 2 a usage error, a file that cannot be read or a malformed row.\n");
}

// A command line with more than one fault is told the first of them: an
// option that only a few commands take, then an option used with a format
// it does not go with, then a format the command is not written in, then an
// option the command does not take.
TEST(Command, OfSeveralFaultsOfUsageTheFirstIsSaid)
{
    // The order of the checks decides, not the order of typing: in the fourth case --explain comes
    // before --shift, and --shift is still the one reported. In the last case the options stand
    // before the command, so they can be judged only once the command word is known. The second
    // and third cases differ in format alone, json and csv, and must give the same message.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"change", "--shift", "1", "--explain", "-f", "json", "tx", "1", "2"}, "--shift goes with band only"},
        {{"change", "--explain", "-f", "json", "tx", "1", "2"}, "--explain goes with the text format only"},
        {{"change", "--explain", "-f", "csv", "tx", "1", "2"}, "--explain goes with the text format only"},
        {{"tx", "--explain", "--shift", "1", "-f", "csv", "1"}, "--shift goes with band only"},
        {{"--explain", "-f", "svg", "change", "tx", "1", "2"}, "--explain goes with the text format only"},
    };
    for (const auto& [arguments, message] : cases) {
        const plan_test::run_outcome outcome = run_plan(arguments);
        // Only the first line is compared, so anything the tool adds below it is left open. If
        // there is no newline, find returns npos and substr takes the whole text, which still
        // compares properly. The first argument labels a failure.
        EXPECT_EQ(outcome.errors.substr(0, outcome.errors.find('\n')), "kelmor-plan: " + message) << arguments[0];
        // Faults of usage must be found before anything is written, so that a script reading the
        // output never gets part of a table.
        EXPECT_EQ(outcome.output, "");
        // Status 2 keeps a wrong command line apart from 1, which means the plan was made but
        // holds a setting that is not ok.
        EXPECT_EQ(outcome.exit_status, 2);
    }
}

}  // namespace
