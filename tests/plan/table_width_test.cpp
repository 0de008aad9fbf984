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

const std::string wide_table =
    "Channel  Name              Dir  Requested MHz  Reached MHz  Matrix kHz  Diodes 15-0          Status        Open diodes\n"
    "      1  Añorga ✓          RX         145.500      145.500      123900  0110 0000 1100 1100  ok            2 3 6 7 13 14\n"
    "      1  Añorga ✓          TX         144.900      144.900      144900  0111 0001 0011 0100  ok            2 4 5 8 12 13 14\n"
    "     22  A name much lon…  RX        146.9125      146.910      125310  0110 0001 1110 0110  off-grid      1 2 5 6 7 8 13 14\n"
    "    333  Ñandú             RX       446.00625                                                out of range\n"
    "    333  Ñandú             TX         327.675      327.675      327675  1111 1111 1111 1111  ok            0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n";

const std::string table_of_80 =
    "Channel  Name              Dir  Reached MHz  Diodes 15-0          Status\n"
    "      1  Añorga ✓          RX       145.500  0110 0000 1100 1100  ok\n"
    "      1  Añorga ✓          TX       144.900  0111 0001 0011 0100  ok\n"
    "     22  A name much lon…  RX       146.910  0110 0001 1110 0110  off-grid\n"
    "    333  Ñandú             RX                                     out of range\n"
    "    333  Ñandú             TX       327.675  1111 1111 1111 1111  ok\n";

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
    const std::vector<std::string> lines = table_lines::split(outcome.output, "\n");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[0].find("Diodes 15-0"), std::string::npos);
    EXPECT_NE(lines[0].find("Status"), std::string::npos);
    EXPECT_NE(lines[5].find("1111 1111 1111 1111  ok"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Columns, TableWidth, testing::Values(
    width_case{"40", 40,
        "Diodes 15-0          Status\n"
        "0110 0000 1100 1100  ok\n"
        "0111 0001 0011 0100  ok\n"
        "0110 0001 1110 0110  off-grid\n"
        "                     out of range\n"
        "1111 1111 1111 1111  ok\n"},
    width_case{"60", 60,
        "Channel  Dir  Reached MHz  Diodes 15-0          Status\n"
        "      1  RX       145.500  0110 0000 1100 1100  ok\n"
        "      1  TX       144.900  0111 0001 0011 0100  ok\n"
        "     22  RX       146.910  0110 0001 1110 0110  off-grid\n"
        "    333  RX                                     out of range\n"
        "    333  TX       327.675  1111 1111 1111 1111  ok\n"},
    width_case{"80", 80, table_of_80},
    width_case{"100", 100,
        "Channel  Name              Dir  Requested MHz  Reached MHz  Diodes 15-0          Status\n"
        "      1  Añorga ✓          RX         145.500      145.500  0110 0000 1100 1100  ok\n"
        "      1  Añorga ✓          TX         144.900      144.900  0111 0001 0011 0100  ok\n"
        "     22  A name much lon…  RX        146.9125      146.910  0110 0001 1110 0110  off-grid\n"
        "    333  Ñandú             RX       446.00625                                    out of range\n"
        "    333  Ñandú             TX         327.675      327.675  1111 1111 1111 1111  ok\n"},
    width_case{"140", 140,
        "Channel  Name              Dir  Requested MHz  Reached MHz  Diodes 15-0          Status        Open diodes\n"
        "      1  Añorga ✓          RX         145.500      145.500  0110 0000 1100 1100  ok            2 3 6 7 13 14\n"
        "      1  Añorga ✓          TX         144.900      144.900  0111 0001 0011 0100  ok            2 4 5 8 12 13 14\n"
        "     22  A name much lon…  RX        146.9125      146.910  0110 0001 1110 0110  off-grid      1 2 5 6 7 8 13 14\n"
        "    333  Ñandú             RX       446.00625                                    out of range\n"
        "    333  Ñandú             TX         327.675      327.675  1111 1111 1111 1111  ok            0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n"},
    // Room for the longest line of every column: the whole table.
    width_case{"144", 144, wide_table},
    // Narrower than the pattern and the status: they are still shown.
    width_case{"20", 33,
        "Diodes 15-0          Status\n"
        "0110 0000 1100 1100  ok\n"
        "0111 0001 0011 0100  ok\n"
        "0110 0001 1110 0110  off-grid\n"
        "                     out of range\n"
        "1111 1111 1111 1111  ok\n"}));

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
    width_case{"184467440737095516160000", 144, wide_table}));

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

}  // namespace
