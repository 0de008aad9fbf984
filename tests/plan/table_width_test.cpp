// The text table fitted to the width of the screen, through the built tool:
// COLUMNS on a pipe, 80 columns when nothing says, every column with
// --wide; the pattern and the status always there, no line longer than the
// width, and CSV and JSON whole whatever the width.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "run_plan.h"
#include "table_lines.h"

namespace {

using plan_test::run_plan;

// Three channels: names of several bytes a character and one longer than
// its column, a receive frequency off the grid, one out of range, and a
// transmit frequency with every diode open (the longest line there is).
const std::string plan_file =
    "Location,Name,Frequency,Duplex,Offset\n"
    "1,Añorga ✓,145.5,-,0.6\n"
    "22,A name much longer than its column,146.9125,off,0\n"
    "333,Ñandú,446.00625,split,327.675\n";

const std::string plan_messages =
    "kelmor-plan: channel 22 (A name much longer than its column): rx 146912.5 kHz is off-grid, not a multiple of 5 kHz: the matrix sets 146910 kHz\n"
    "kelmor-plan: channel 333 (Ñandú): rx 446006.25 kHz is out of range (receive frequencies run from 21605 to 306075 kHz): nothing is set\n";

// Every column, at the width of the whole table: a name longer than its
// column is cut.
const std::string every_column_table =
    "Channel  Name              Dir  Requested MHz  Reached MHz  Matrix kHz  Diodes 15-0          Status        Open diodes\n"
    "      1  Añorga ✓          RX         145.500      145.500      123900  0110 0000 1100 1100  ok            2 3 6 7 13 14\n"
    "      1  Añorga ✓          TX         144.900      144.900      144900  0111 0001 0011 0100  ok            2 4 5 8 12 13 14\n"
    "     22  A name much lon…  RX        146.9125      146.910      125310  0110 0001 1110 0110  off-grid      1 2 5 6 7 8 13 14\n"
    "    333  Ñandú             RX       446.00625                                                out of range\n"
    "    333  Ñandú             TX         327.675      327.675      327675  1111 1111 1111 1111  ok            0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n";

// --wide: every column, and every name whole.
const std::string wide_table =
    "Channel  Name              Dir  Requested MHz  Reached MHz  Matrix kHz  Diodes 15-0          Status        Open diodes\n"
    "      1  Añorga ✓          RX         145.500      145.500      123900  0110 0000 1100 1100  ok            2 3 6 7 13 14\n"
    "      1  Añorga ✓          TX         144.900      144.900      144900  0111 0001 0011 0100  ok            2 4 5 8 12 13 14\n"
    "     22  A name much longer than its column  RX        146.9125      146.910      125310  0110 0001 1110 0110  off-grid      1 2 5 6 7 8 13 14\n"
    "    333  Ñandú             RX       446.00625                                                out of range\n"
    "    333  Ñandú             TX         327.675      327.675      327675  1111 1111 1111 1111  ok            0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n";

const std::string table_of_80 =
    "Channel  Name              Dir  Reached MHz  Diodes 15-0          Status\n"
    "      1  Añorga ✓          RX       145.500  0110 0000 1100 1100  ok\n"
    "      1  Añorga ✓          TX       144.900  0111 0001 0011 0100  ok\n"
    "     22  A name much lon…  RX       146.910  0110 0001 1110 0110  off-grid\n"
    "    333  Ñandú             RX                                     out of range\n"
    "    333  Ñandú             TX       327.675  1111 1111 1111 1111  ok\n";

// Channel, Dir, the pattern and the status: the narrowest table.
const std::string table_of_50 =
    "Channel  Dir  Diodes 15-0          Status\n"
    "      1  RX   0110 0000 1100 1100  ok\n"
    "      1  TX   0111 0001 0011 0100  ok\n"
    "     22  RX   0110 0001 1110 0110  off-grid\n"
    "    333  RX                        out of range\n"
    "    333  TX   1111 1111 1111 1111  ok\n";

// Below it, a block per setting: never a pattern without its channel.
const std::string blocks =
    "Channel 1 RX  145.500 MHz\n"
    "0110 0000 1100 1100  ok\n"
    "Channel 1 TX  144.900 MHz\n"
    "0111 0001 0011 0100  ok\n"
    "Channel 22 RX  146.910 MHz\n"
    "0110 0001 1110 0110  off-grid\n"
    "Channel 333 RX  446.00625 MHz\n"
    "out of range\n"
    "Channel 333 TX  327.675 MHz\n"
    "1111 1111 1111 1111  ok\n";

struct width_case {
    std::string columns;  // the value of COLUMNS
    std::size_t width;    // the width that the lines must keep to
    std::string table;
};

class TableWidth : public testing::TestWithParam<width_case> {
protected:
    static void SetUpTestSuite()
    {
        folder = plan_test::make_scratch_directory();
        plan_test::write_text_file(folder + "/plan.csv", plan_file);
    }
    static void TearDownTestSuite() { plan_test::remove_tree(folder); }

    static plan_test::run_settings with_columns(const std::string& value)
    {
        plan_test::run_settings settings;
        settings.environment.push_back("COLUMNS=" + value);
        return settings;
    }

    static std::string folder;
};

std::string TableWidth::folder;

TEST_P(TableWidth, LeavesOutColumnsInTheirOrderTillTheLinesFit)
{
    const width_case& c = GetParam();
    const plan_test::run_outcome outcome = run_plan({"channels", folder + "/plan.csv"}, with_columns(c.columns));
    EXPECT_EQ(outcome.output, c.table);
    EXPECT_EQ(outcome.errors, plan_messages);
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_LE(table_lines::longest_line(outcome.output, "\n"), c.width);
    // Each setting keeps its channel, its direction, its pattern and its
    // status, in a table or in blocks.
    for (const char* kept : {"1111 1111 1111 1111", "off-grid", "out of range", "333", "TX", "RX"})
        EXPECT_NE(outcome.output.find(kept), std::string::npos) << kept;
}

// Width -> what stays: first the columns that other columns already tell
// go, then the name narrows to 8 characters and goes, then the frequency
// reached; the channel, the direction, the pattern and the status stay to
// the end, and below them each setting is a block.
INSTANTIATE_TEST_SUITE_P(Columns, TableWidth, testing::Values(
    width_case{"200", 200, every_column_table},
    // Room for the longest line of every column: the whole table.
    width_case{"144", 144, every_column_table},
    width_case{"140", 140,
        "Channel  Name              Dir  Requested MHz  Reached MHz  Diodes 15-0          Status        Open diodes\n"
        "      1  Añorga ✓          RX         145.500      145.500  0110 0000 1100 1100  ok            2 3 6 7 13 14\n"
        "      1  Añorga ✓          TX         144.900      144.900  0111 0001 0011 0100  ok            2 4 5 8 12 13 14\n"
        "     22  A name much lon…  RX        146.9125      146.910  0110 0001 1110 0110  off-grid      1 2 5 6 7 8 13 14\n"
        "    333  Ñandú             RX       446.00625                                    out of range\n"
        "    333  Ñandú             TX         327.675      327.675  1111 1111 1111 1111  ok            0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n"},
    width_case{"100", 100,
        "Channel  Name              Dir  Requested MHz  Reached MHz  Diodes 15-0          Status\n"
        "      1  Añorga ✓          RX         145.500      145.500  0110 0000 1100 1100  ok\n"
        "      1  Añorga ✓          TX         144.900      144.900  0111 0001 0011 0100  ok\n"
        "     22  A name much lon…  RX        146.9125      146.910  0110 0001 1110 0110  off-grid\n"
        "    333  Ñandú             RX       446.00625                                    out of range\n"
        "    333  Ñandú             TX         327.675      327.675  1111 1111 1111 1111  ok\n"},
    width_case{"80", 80, table_of_80},
    // The name narrowed, cut with an ellipsis, before it goes.
    width_case{"74", 74,
        "Channel  Name          Dir  Reached MHz  Diodes 15-0          Status\n"
        "      1  Añorga ✓      RX       145.500  0110 0000 1100 1100  ok\n"
        "      1  Añorga ✓      TX       144.900  0111 0001 0011 0100  ok\n"
        "     22  A name much…  RX       146.910  0110 0001 1110 0110  off-grid\n"
        "    333  Ñandú         RX                                     out of range\n"
        "    333  Ñandú         TX       327.675  1111 1111 1111 1111  ok\n"},
    width_case{"70", 70,
        "Channel  Name      Dir  Reached MHz  Diodes 15-0          Status\n"
        "      1  Añorga ✓  RX       145.500  0110 0000 1100 1100  ok\n"
        "      1  Añorga ✓  TX       144.900  0111 0001 0011 0100  ok\n"
        "     22  A name …  RX       146.910  0110 0001 1110 0110  off-grid\n"
        "    333  Ñandú     RX                                     out of range\n"
        "    333  Ñandú     TX       327.675  1111 1111 1111 1111  ok\n"},
    width_case{"60", 60,
        "Channel  Dir  Reached MHz  Diodes 15-0          Status\n"
        "      1  RX       145.500  0110 0000 1100 1100  ok\n"
        "      1  TX       144.900  0111 0001 0011 0100  ok\n"
        "     22  RX       146.910  0110 0001 1110 0110  off-grid\n"
        "    333  RX                                     out of range\n"
        "    333  TX       327.675  1111 1111 1111 1111  ok\n"},
    width_case{"50", 50, table_of_50},
    width_case{"47", 47, table_of_50},
    width_case{"46", 46, blocks},
    width_case{"44", 44, blocks},
    width_case{"40", 40, blocks},
    width_case{"30", 30, blocks},
    // Narrower than the pattern and the status: each on a line of its own.
    width_case{"20", 29,
        "Channel 1 RX  145.500 MHz\n"
        "0110 0000 1100 1100\n"
        "ok\n"
        "Channel 1 TX  144.900 MHz\n"
        "0111 0001 0011 0100\n"
        "ok\n"
        "Channel 22 RX  146.910 MHz\n"
        "0110 0001 1110 0110\n"
        "off-grid\n"
        "Channel 333 RX  446.00625 MHz\n"
        "out of range\n"
        "Channel 333 TX  327.675 MHz\n"
        "1111 1111 1111 1111\n"
        "ok\n"}));

// COLUMNS counts only as a positive whole number; anything else is as if
// it were not set, and a pipe is 80 columns wide.
INSTANTIATE_TEST_SUITE_P(NotAWidth, TableWidth, testing::Values(
    width_case{"", 80, table_of_80},
    width_case{"0", 80, table_of_80},
    width_case{"-100", 80, table_of_80},
    width_case{"+100", 80, table_of_80},
    width_case{" 100", 80, table_of_80},
    width_case{"100 ", 80, table_of_80},
    width_case{"100x", 80, table_of_80},
    width_case{"1e3", 80, table_of_80},
    width_case{"wide", 80, table_of_80},
    // Wider than any screen: as wide as it gets.
    width_case{"184467440737095516160000", 144, every_column_table}));

TEST_F(TableWidth, WithoutColumnsAPipeIsEightyWide)
{
    const plan_test::run_outcome outcome = run_plan({"channels", folder + "/plan.csv"});
    EXPECT_EQ(outcome.output, table_of_80);
    EXPECT_EQ(outcome.errors, plan_messages);
    EXPECT_EQ(outcome.exit_status, 1);
}

TEST_F(TableWidth, WideGivesEveryColumnWhateverTheWidth)
{
    for (const char* columns : {"20", "80", "1000"}) {
        const plan_test::run_outcome outcome =
            run_plan({"channels", "--wide", folder + "/plan.csv"}, with_columns(columns));
        EXPECT_EQ(outcome.output, wide_table) << columns;
        EXPECT_EQ(outcome.errors, plan_messages);
        EXPECT_EQ(outcome.exit_status, 1);
    }
}

// The working under each line is the same in a narrow table.
TEST_F(TableWidth, TheWorkingStaysUnderANarrowLine)
{
    const plan_test::run_outcome outcome = run_plan({"--explain", "tx", "145925"}, with_columns("60"));
    EXPECT_EQ(outcome.output,
              "Channel  Dir  Reached MHz  Diodes 15-0          Status\n"
              "      1  TX       145.925  0111 0010 0000 0001  ok\n"
              "  145925 − 81920 (diode 14) leaves 64005\n"
              "   64005 − 40960 (diode 13) leaves 23045\n"
              "   23045 − 20480 (diode 12) leaves 2565\n"
              "    2565 − 2560 (diode 9) leaves 5\n"
              "       5 − 5 (diode 0) leaves 0\n"
              "\n");
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.exit_status, 0);
}

// CSV and JSON keep every field: the width changes nothing of them.
TEST_F(TableWidth, CsvAndJsonKeepEveryField)
{
    for (const char* format : {"csv", "json"}) {
        const plan_test::run_outcome unset = run_plan({"channels", "-f", format, folder + "/plan.csv"});
        const plan_test::run_outcome narrow =
            run_plan({"channels", "-f", format, folder + "/plan.csv"}, with_columns("20"));
        EXPECT_EQ(narrow.output, unset.output) << format;
        EXPECT_NE(narrow.output.find("123900"), std::string::npos) << format;  // a matrix value
        EXPECT_NE(narrow.output.find("446006.25"), std::string::npos) << format;
        EXPECT_EQ(narrow.exit_status, 1);
    }
}


// A column that holds nothing of its own in a run goes before any other:
// a band's channels have no names, the names of tx, rx and decode are their
// operands again, and decode asks for no frequency. So at 80 columns a band
// keeps the frequency it asked for, where a file keeps its names.
TEST_F(TableWidth, IdleColumnsGoBeforeTheOthers)
{
    const plan_test::run_outcome band =
        run_plan({"band", "145.6", "145.6125", "12.5", "--shift=-600k"}, with_columns("80"));
    EXPECT_EQ(band.output,
              "Channel  Dir  Requested MHz  Reached MHz  Diodes 15-0          Status\n"
              "      1  RX         145.600      145.600  0110 0000 1110 0000  ok\n"
              "      1  TX         145.000      145.000  0111 0001 0100 1000  ok\n"
              "      2  RX        145.6125      145.610  0110 0000 1110 0010  off-grid\n"
              "      2  TX        145.0125      145.010  0111 0001 0100 1010  off-grid\n");
    EXPECT_EQ(band.exit_status, 1);
    EXPECT_EQ(run_plan({"rx", "145925"}, with_columns("80")).output,
              "Channel  Dir  Requested MHz  Reached MHz  Diodes 15-0          Status\n"
              "      1  RX         145.925      145.925  0110 0001 0010 0001  ok\n");
    // decode at 120: the matrix value and the open diodes have room once
    // the name and the empty Requested MHz are gone.
    EXPECT_EQ(run_plan({"decode", "0,9"}, with_columns("120")).output,
              "Channel  Dir  Reached MHz  Matrix kHz  Diodes 15-0          Status        Open diodes\n"
              "      1  TX         2.565        2565  0000 0010 0000 0001  ok            0 9\n"
              "      1  RX        24.165        2565  0000 0010 0000 0001  ok            0 9\n");
    // Where everything fits, nothing goes.
    EXPECT_EQ(run_plan({"decode", "0,9"}, with_columns("144")).output.rfind("Channel  Name  ", 0), 0u);
}

// --explain: each line of working fitted to the width as the table is,
// going on under itself past the number it starts from.
TEST_F(TableWidth, TheWorkingFitsTheWidth)
{
    const plan_test::run_outcome outcome = run_plan({"--explain", "tx", "145925", "400000"}, with_columns("30"));
    EXPECT_EQ(outcome.output,
              "Channel 1 TX  145.925 MHz\n"
              "0111 0010 0000 0001  ok\n"
              "  145925 − 81920 (diode 14)\n"
              "         leaves 64005\n"
              "   64005 − 40960 (diode 13)\n"
              "         leaves 23045\n"
              "   23045 − 20480 (diode 12)\n"
              "         leaves 2565\n"
              "    2565 − 2560 (diode 9)\n"
              "         leaves 5\n"
              "       5 − 5 (diode 0) leaves\n"
              "         0\n"
              "\n"
              "Channel 2 TX  400.000 MHz\n"
              "out of range\n"
              "  out of range: transmit\n"
              "    frequencies run from 5 to\n"
              "    327675 kHz; nothing is set\n"
              "\n");
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_LE(table_lines::longest_line(run_plan({"--explain", "rx", "145.9125", "1"}, with_columns("50")).output, "\n"),
              50u);
    // --wide: every line whole.
    const plan_test::run_outcome wide = run_plan({"--explain", "--wide", "tx", "400000"}, with_columns("30"));
    EXPECT_NE(wide.output.find("\n  out of range: transmit frequencies run from 5 to 327675 kHz; nothing is set\n"),
              std::string::npos);
}

}  // namespace
