// --rig, run as users run it: the FTC-2640 byte for byte as without it, the
// other built-in rigs' rows in every format that takes them, a shared rig's
// transmit, change and --explain in a rig's words, and the faults of a
// profile file before any output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_plan.h"
#include "support/tools.h"

using plan_test::run_outcome;
using plan_test::run_plan;

namespace {

// Answers true, after a report through tools::missing, when profiles cannot be read; the caller
// then returns. The answer comes from KELMOR_PLAN_READS_PROFILES and not from a call into the
// reader, because the tests here reach the tool only by running it with run_plan.
bool profiles_missing()
{
    if (KELMOR_PLAN_READS_PROFILES)
        return false;
    tools::missing("this build reads no rig profiles: toml++ (Debian package libtomlplusplus-dev) is missing");
    return true;
}

// Tests that need files use this fixture: file() writes one and gives the path that goes on the
// command line. Tests that pass only arguments are plain TESTs under RigRows.
class RigOption : public plan_test::scratch_folder_test {};

// Every command and format of the FTC-2640: the same bytes, messages and
// status with --rig FTC-2640 (in any case) as without --rig.
TEST_F(RigOption, TheFtc2640IsByteForByteAsWithoutIt)
{
    // There is no profiles_missing check here, so the FTC-2640 has to work through --rig in a
    // build without toml++ as well. The third channel, 446.00625 MHz, lies above the rig's highest
    // frequency, which brings the messages for a channel that cannot be set into the comparison.
    const std::string channels = file("plan.csv", "Location,Name,Frequency,Duplex,Offset\n"
                                                  "1,Repeater,145.625000,-,0.600000\n"
                                                  "2,Simplex,145.512500,,0.000000\n"
                                                  "3,Far,446.006250,+,5.000000\n");
    // Besides plain settings these hold an off-grid frequency (145927.5, between two 5 kHz steps)
    // and two below the range (1 on transmit, and 21600 on receive, where 21605 is the lowest), so
    // the complaints have to agree as well.
    const std::vector<std::vector<std::string>> commands = {
        {"tx", "145925", "145927.5", "1"},
        {"rx", "145925", "21600"},
        {"decode", "0111001000000001", "0,9,12,13,14", "none"},
        {"band", "145600", "145775", "12.5k", "--shift", "-600k"},
        {"channels", channels},
        {"tx", "145925", "145927.5", "--explain"},
        {"change", "tx", "145925", "145950"},
        {"change", "rx", "0111 0010 0000 0001", "146.52"},
    };
    for (const auto& command : commands) {
        for (const char* format : {"text", "csv", "json", "svg"}) {
            // change is compared in text and csv only, and --explain in text only; the other
            // commands go through all four formats.
            if (command[0] == "change" && std::string(format) != "text" && std::string(format) != "csv")
                continue;
            if (command.back() == "--explain" && std::string(format) != "text")
                continue;
            std::vector<std::string> plain = command;
            plain.insert(plain.end(), {"-f", format});
            // One run without --rig is the reference for both spellings of the name, so the
            // expected bytes come from the tool itself and not from a text kept here.
            const run_outcome without = run_plan(plain);
            for (const char* name : {"FTC-2640", "ftc-2640"}) {
                std::vector<std::string> with = plain;
                // The option goes in front of the command word, so the tool has to take it there
                // too.
                with.insert(with.begin(), {"--rig", name});
                const run_outcome result = run_plan(with);
                EXPECT_EQ(result.output, without.output) << command[0] << " " << format << " " << name;
                EXPECT_EQ(result.errors, without.errors) << command[0] << " " << format << " " << name;
                EXPECT_EQ(result.exit_status, without.exit_status) << command[0] << " " << format << " " << name;
            }
        }
    }
}

struct rig_case {
    std::vector<std::string> arguments;
    int status;
    const char* output;
    // A borrowed pointer: two cases below pass c_str() of a temporary string, which lives until
    // the whole expect_cases call has ended. A rig_case must not be kept beyond that call.
    const char* errors;
};

// Runs the cases in order and compares status, output and messages whole. EXPECT lets the later
// cases run after a failure, and the arguments joined by blanks tell which case failed.
void expect_cases(const std::vector<rig_case>& cases)
{
    for (const rig_case& c : cases) {
        const run_outcome result = run_plan(c.arguments);
        std::string what;
        for (const std::string& word : c.arguments)
            what += word + " ";
        EXPECT_EQ(result.exit_status, c.status) << what;
        EXPECT_EQ(result.output, c.output) << what;
        EXPECT_EQ(result.errors, c.errors) << what;
    }
}

TEST(RigRows, FollowTheChartsOfTheBuiltInRigs)
{
    if (profiles_missing())
        return;
    // An off-grid or out-of-range frequency ends the run with status 1, but its row and the others
    // are still written. 145003 kHz falls short of the next step, 145006.25, so 145000 is set;
    // 27500 is above the PLL02A's 27405 and leaves its fields empty. On receive the matrix value
    // is the frequency less the offset, 145000 - 21400 = 123600. decode writes a tx and an rx row
    // under one channel number, and since no frequency was asked for, the requested field is
    // empty, or null in JSON.
    expect_cases({
        {{"--rig", "T535", "tx", "145M", "144.25M", "145.003M", "--wide"},
         1,
         "Channel  Name              Dir  Requested MHz  Reached MHz  Matrix kHz  N9..A0            Status        "
         "Open links\n"
         "      1  145M              TX         145.000      145.000      145000  1001000100000000  ok            "
         "N9 N6 N2\n"
         "      2  144.25M           TX         144.250      144.250      144250  1001000001000000  ok            "
         "N9 N6 N0\n"
         "      3  145.003M          TX         145.003      145.000      145000  1001000100000000  off-grid      "
         "N9 N6 N2\n",
         "kelmor-plan: channel 3 (145.003M): tx 145003 kHz is off-grid, not on the rig's steps of 6.25 kHz: the rig "
         "sets 145000 kHz\n"},
        {{"--rig", "t535", "rx", "145M", "-f", "csv"},
         0,
         "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n"
         "1,145M,rx,145000,145000,123600,0111101110010000,N8 N7 N6 N5 N3 N2 N1 A4,ok\n",
         ""},
        {{"--rig", "T535", "decode", "N9,N6,N2", "-f", "json"},
         0,
         "[\n"
         "{\"channel\":\"1\",\"name\":\"N9,N6,N2\",\"direction\":\"tx\",\"requested_khz\":null,\"reached_khz\":145000,"
         "\"matrix_khz\":145000,\"bits\":\"1001000100000000\",\"open\":[\"N9\",\"N6\",\"N2\"],\"status\":\"ok\","
         "\"requested_mhz\":null,\"reached_mhz\":\"145.000\",\"grouped_bits\":\"1001000100000000\",\"line\":null},\n"
         "{\"channel\":\"1\",\"name\":\"N9,N6,N2\",\"direction\":\"rx\",\"requested_khz\":null,\"reached_khz\":166400,"
         "\"matrix_khz\":145000,\"bits\":\"1001000100000000\",\"open\":[\"N9\",\"N6\",\"N2\"],\"status\":\"ok\","
         "\"requested_mhz\":null,\"reached_mhz\":\"166.400\",\"grouped_bits\":\"1001000100000000\",\"line\":null}\n"
         "]\n",
         ""},
        {{"--rig", "PLL02A", "tx", "26.965M", "26.975M", "27.075M", "27.405M", "27.5M", "-f", "csv"},
         1,
         "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n"
         "1,26.965M,tx,26965,26965,26965,010100101,P1 P3 P6 P8,ok\n"
         "2,26.975M,tx,26975,26975,26975,100100101,P0 P3 P6 P8,ok\n"
         "3,27.075M,tx,27075,27075,27075,111111001,P0 P1 P2 P3 P4 P5 P8,ok\n"
         "4,27.405M,tx,27405,27405,27405,011110001,P1 P2 P3 P4 P8,ok\n"
         "5,27.5M,tx,27500,,,,,out-of-range\n",
         "kelmor-plan: channel 5 (27.5M): tx 27500 kHz is out of range (transmit frequencies run from 26965 to "
         "27405 kHz): nothing is set\n"},
        {{"--rig", "PLL02A", "decode", "0 1 0 1 0 0 1 0 1", "-f", "csv"},
         0,
         "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n"
         "1,0 1 0 1 0 0 1 0 1,tx,,26965,26965,010100101,P1 P3 P6 P8,ok\n"
         "1,0 1 0 1 0 0 1 0 1,rx,,26965,26965,010100101,P1 P3 P6 P8,ok\n",
         ""},
    });
}

// The IC-M12 sets receive with one pattern a channel; its Duplex diode
// makes the 4.6 MHz shift on transmit, and no other shift can be made.
TEST(RigRows, ASharedRigTransmitsFromItsReceivePattern)
{
    if (profiles_missing())
        return;
    // The first band has two channels, each with a receive and a transmit row. The digits of the
    // two differ only in the last, Duplex: 0001011000 becomes 0001011001, and 160725 - 4600 =
    // 156125. With a shift of 4000 kHz the receive row stands, while the transmit row is
    // out-of-range with empty fields and the status is 1, since the receive pattern may not be
    // changed to reach it.
    expect_cases({
        {{"--rig", "IC-M12", "band", "160.725M", "160.75M", "25k", "--shift", "-4.6M", "-f", "csv"},
         0,
         "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n"
         "1,,rx,160725,160725,160725,0001011000,N40 N10 N8,ok\n"
         "1,,tx,156125,156125,156125,0001011001,N40 N10 N8 Duplex,ok\n"
         "2,,rx,160750,160750,160750,0001100000,N40 N20,ok\n"
         "2,,tx,156150,156150,156150,0001100001,N40 N20 Duplex,ok\n",
         ""},
        {{"--rig", "IC-M12", "band", "160.725M", "160.725M", "25k", "--shift", "-4M", "-f", "csv"},
         1,
         "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n"
         "1,,rx,160725,160725,160725,0001011000,N40 N10 N8,ok\n"
         "1,,tx,156725,,,,,out-of-range\n",
         "kelmor-plan: channel 1: tx 156725 kHz cannot come from the channel's receive pattern: no set of the rig's "
         "transmit-only inputs makes that shift, so nothing is set\n"},
        // Simplex: tx alone sets no transmit-only input.
        {{"--rig", "IC-M12", "tx", "156.8M", "-f", "csv"},
         0,
         "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n"
         "1,156.8M,tx,156800,156800,156800,1101000100,N400 N100 N40 N4,ok\n",
         ""},
    });
}

TEST(RigRows, ChangeAndExplainSpeakTheRigsWords)
{
    if (profiles_missing())
        return;
    // change lists only the inputs that differ: 145 to 145.00625 MHz is one step of 6.25 kHz,
    // which is A0. Its operands may be frequencies or patterns, and N40, set on both sides, is in
    // neither list. --explain takes the base or the offset off the frequency, then each set input
    // from the heaviest down until 0 is left. The PLL02A's weights are negative, so taking one off
    // prints as +: -3300 + 2560 = -740, then -100, -20 and 0.
    expect_cases({
        {{"--rig", "T535", "change", "tx", "145M", "145.00625M"},
         0,
         "From         TX 145.000 MHz  1001000100000000\n"
         "To           TX 145.00625 MHz  1001000100000001\n"
         "Make open    A0\n"
         "Make closed  none\n",
         ""},
        {{"--rig", "IC-M12", "change", "rx", "160.725M", "N400,N100,N40,N4", "-f", "csv"},
         0,
         "direction,from_khz,to_khz,set,unset\n"
         "rx,160725,156800,N400 N100 N4,N10 N8\n",
         ""},
        {{"--rig", "PLL02A", "tx", "26.965M", "--explain", "--wide"},
         0,
         "Channel  Name              Dir  Requested MHz  Reached MHz  Matrix kHz  P0..P8     Status        +DC pins\n"
         "      1  26.965M           TX          26.965       26.965       26965  010100101  ok            "
         "P1 P3 P6 P8\n"
         "  26965 − 30265 (base) leaves -3300\n"
         "  -3300 + 2560 (P8, tied) leaves -740\n"
         "   -740 + 640 (P6) leaves -100\n"
         "   -100 + 80 (P3) leaves -20\n"
         "    -20 + 20 (P1) leaves 0\n"
         "\n",
         ""},
        {{"--rig", "T535", "rx", "145M", "--explain", "--wide", "-f", "text"},
         0,
         "Channel  Name              Dir  Requested MHz  Reached MHz  Matrix kHz  N9..A0            Status        "
         "Open links\n"
         "      1  145M              RX         145.000      145.000      123600  0111101110010000  ok            "
         "N8 N7 N6 N5 N3 N2 N1 A4\n"
         "  145000 − 21400 (offset) leaves 123600\n"
         "  123600 − 64000 (N8) leaves 59600\n"
         "   59600 − 32000 (N7) leaves 27600\n"
         "   27600 − 16000 (N6) leaves 11600\n"
         "   11600 − 8000 (N5) leaves 3600\n"
         "    3600 − 2000 (N3) leaves 1600\n"
         "    1600 − 1000 (N2) leaves 600\n"
         "     600 − 500 (N1) leaves 100\n"
         "     100 − 100 (A4) leaves 0\n"
         "\n",
         ""},
    });
}

TEST_F(RigOption, AProfileFileIsReadAndItsFaultsEndTheRunBeforeAnyOutput)
{
    if (profiles_missing())
        return;
    // This rig has no [tx], which a case below relies on. Its offset of -5 kHz is added to the
    // inputs' sum to give the frequency, so receiving 5 kHz takes a matrix value of 10 kHz, which
    // is B alone.
    const std::string receiver = file("receiver.toml", "name = \"Receiver\"\nstep = \"5k\"\n\n[[input]]\nname = "
                                                       "\"B\"\nweight = \"10k\"\n\n[[input]]\nname = \"A\"\nweight "
                                                       "= 1\n\n[rx]\noffset = \"-5k\"\nfrom = \"0\"\nto = \"10k\"\n");
    const std::string bad = file("bad.toml", "name = \"Bad\"\nstpe = \"5k\"\n");
    // The inputs named 10 and 5 weigh 2 and 1 steps of 5 kHz, so 15 kHz sets both.
    const std::string numbered = file("numbered.toml", "name = \"Numbered\"\nstep = \"5k\"\n\n[[input]]\nname = \"10\"\n"
                                                       "weight = 2\n\n[[input]]\nname = \"5\"\nweight = 1\n\n[tx]\n"
                                                       "from = \"0\"\nto = \"15k\"\n");
    // A name with a quote, and digits of more than one byte: CSV quotes the
    // one field and keeps the other as it is.
    const std::string quoted = file("quoted.toml", "name = \"Quoted\"\nstep = \"5k\"\ndigits = \"\u25cf\u25cb\"\n\n"
                                                   "[[input]]\nname = 'Q\"1'\nweight = 2\n\n[[input]]\nname = \"R\"\n"
                                                   "weight = 1\n\n[tx]\nfrom = \"0\"\nto = \"15k\"\n");
    // The runs that succeed come first, then those that end with status 2 and no output. A file
    // that cannot be read is named by its path, with line and column for a fault in its text, and
    // without the hint at --help that a missing direction, a bad pattern and an unknown rig name
    // get. With the quote in an input's name, CSV doubles it inside a quoted field and JSON puts a
    // backslash before it. N9,N9 is refused because a name may stand only once in a list.
    expect_cases({
        {{"--rig", receiver, "rx", "5", "-f", "csv"},
         0,
         "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n"
         "1,5,rx,5,5,10,10,B,ok\n",
         ""},
        {{"--rig", quoted, "tx", "15", "-f", "csv"},
         0,
         "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n"
         "1,15,tx,15,15,15,\u25cf\u25cf,\"Q\"\"1 R\",ok\n",
         ""},
        {{"--rig", quoted, "decode", "\u25cf\u25cb", "-f", "json"},
         0,
         "[\n{\"channel\":\"1\",\"name\":\"\u25cf\u25cb\",\"direction\":\"tx\",\"requested_khz\":null,"
         "\"reached_khz\":10,\"matrix_khz\":10,\"bits\":\"\u25cf\u25cb\",\"open\":[\"Q\\\"1\"],\"status\":\"ok\","
         "\"requested_mhz\":null,\"reached_mhz\":\"0.010\",\"grouped_bits\":\"\u25cf\u25cb\",\"line\":null}\n]\n",
         ""},
        // Inputs with numbers for names: JSON lists the set ones as numbers.
        {{"--rig", numbered, "tx", "15", "-f", "json"},
         0,
         "[\n{\"channel\":\"1\",\"name\":\"15\",\"direction\":\"tx\",\"requested_khz\":15,\"reached_khz\":15,"
         "\"matrix_khz\":15,\"bits\":\"11\",\"open\":[10,5],\"status\":\"ok\",\"requested_mhz\":\"0.015\","
         "\"reached_mhz\":\"0.015\",\"grouped_bits\":\"11\",\"line\":null}\n]\n",
         ""},
        {{"--rig", receiver, "tx", "5"},
         2,
         "",
         "kelmor-plan: the rig Receiver has no tx direction\nTry 'kelmor-plan --help' for more information.\n"},
        {{"--rig", bad, "tx", "5"}, 2, "", ("kelmor-plan: " + bad + ":2:1: unknown key 'stpe'; did you mean 'step'?\n").c_str()},
        {{"--rig", folder + "/none.toml", "tx", "5"},
         2,
         "",
         ("kelmor-plan: " + folder + "/none.toml: No such file or directory\n").c_str()},
        {{"--rig", "T535", "decode", "N9,N9"},
         2,
         "",
         "kelmor-plan: 'N9,N9' is not a pattern of the rig Tait T535 VHF: write its 16 digits 1 (set) or 0 (unset) "
         "in the chart's order, the set inputs' names as a list such as N9,N7, or none\nTry 'kelmor-plan --help' "
         "for more information.\n"},
        {{"--rig", "Tait", "tx", "145M"},
         2,
         "",
         "kelmor-plan: no rig named 'Tait': the built-in rigs are FTC-2640, IC-M12, PLL02A, T535, and a rig file's "
         "name holds a slash or ends in .toml\nTry 'kelmor-plan --help' for more information.\n"},
    });
}

// The sheet of a rig: a row per input in the chart's order, named and
// weighed as the profile says, its digits and words in the legend, its name
// in the title; the marks are the pattern's.
TEST(RigRows, TheSheetDrawsTheRigsInputs)
{
    if (profiles_missing())
        return;
    const run_outcome sheet = run_plan({"--rig", "PLL02A", "tx", "26.965M", "-f", "svg"});
    // Without a sheet the searches below would all fail alike, so a failed run ends the test here
    // and shows its messages.
    ASSERT_EQ(sheet.exit_status, 0) << sheet.errors;
    const std::string& svg = sheet.output;
    EXPECT_NE(svg.find("<title>Settings of the CB rig on the PLL02A: kelmor-plan tx 26.965M</title>"), std::string::npos);
    // The > in front and the </text> behind make the search match a whole label and not a part of
    // a longer one.
    EXPECT_NE(svg.find(">1 = +DC, 0 = ground</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Pins</text>"), std::string::npos);
    // Nine rows in the height of sixteen: 88 tenths of a millimetre each,
    // the last centred 8 rows and a half below their top (300).
    for (int i = 0; i < 9; ++i)
        EXPECT_NE(svg.find(">P" + std::to_string(i) + "</text>"), std::string::npos) << i;
    EXPECT_NE(svg.find(">-2560</text>"), std::string::npos);  // P8's weight in kHz
    // The marks of P0..P8: 0 1 0 1 0 0 1 0 1.
    std::string marks;
    // The search starts at </defs>, so a circle in the definitions does not count as a mark. The
    // searched text is 21 characters long, so at + 21 is the word after diode, which is open for a
    // set input. Stepping at by one keeps the next search from finding the same circle again. If
    // </defs> is missing, the loop ends at once and the comparison below fails on an empty string.
    for (std::size_t at = svg.find("</defs>"); (at = svg.find("<circle class=\"diode ", at)) != std::string::npos; ++at)
        marks += svg.compare(at + 21, 4, "open") == 0 ? '1' : '0';
    EXPECT_EQ(marks, "010100101");
    // The last row, P8, is centred at 300 + 8.5 * 88 = 1048.
    EXPECT_NE(svg.find("<circle class=\"diode open\" cx=\"72\" cy=\"1048\" r=\"16\"/>"), std::string::npos);
}

}  // namespace
