// The bits of a board typed back as the tool prints them, to decode and to
// change, through the built tool; and the help that says how operands are
// read.

#include <gtest/gtest.h>

#include "run_plan.h"

namespace {

using plan_test::run_plan;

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
    for (const char* line : {"STEP: kHz, with or without a point or a comma (25, 12.5, 12,5); a unit\n",
                             "or in groups of four as the table shows them (\"0111 0010 0000 0001\"),\n",
                             "FROM and TO of change: a FREQUENCY, or a PATTERN as the board holds it:\n",
                             "the 16 characters, a list with a comma (0,9), or none.\n"})
        EXPECT_NE(help.output.find(line), std::string::npos) << line;
    EXPECT_EQ(help.exit_status, 0);
}

}  // namespace
