// The runner itself: a program that waits forever is killed at the time
// limit, and the test that ran it fails instead of hanging; standard error
// can share the output file, which shows where the report came.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "expected.h"
#include "support/screen.h"
#include "run_kelmor.h"

namespace {

e2e::run_outcome waiting_run;

// The answer waits for a text that never comes and the pipe stays open, so
// the program waits at the menu question.
void run_program_that_waits()
{
    e2e::run_options options;
    options.input_from = e2e::input_source::pipe;
    options.pieces = {{"no such text", "3\n"}};
    options.time_limit = std::chrono::milliseconds(500);
    waiting_run = e2e::run_kelmor(options);
}

TEST(Runner, ProgramStillWaitingAtTheTimeLimitIsKilledAndFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(run_program_that_waits(), "it was killed");
    EXPECT_TRUE(waiting_run.timed_out);
    EXPECT_EQ(waiting_run.exit_status, -1);
    // What the program wrote before it was killed is kept.
    EXPECT_NE(waiting_run.output.find(screen::menu_choices), std::string::npos);
}

// The answer fails at the transmit question: with standard error apart the
// output ends with the question's line end, which is written after the
// report; with both on one file the report comes before that line end.
TEST(Runner, StandardErrorOnTheOutputFileShowsWhereTheReportCame)
{
    e2e::run_options options;
    options.input = "1\n145.925\n";
    const e2e::run_outcome apart = e2e::run_kelmor(options);
    options.errors_with_output = true;
    const e2e::run_outcome joined = e2e::run_kelmor(options);
    const std::string before = expected::start() + expected::transmit_opening();
    EXPECT_EQ(apart.output, before);
    EXPECT_EQ(apart.errors, expected::read_failure("F6101"));
    EXPECT_EQ(joined.output, before.substr(0, before.size() - 2) + expected::read_failure("F6101") + "\r\n");
    EXPECT_EQ(joined.errors, "");
    EXPECT_EQ(joined.exit_status, 1);
}

}  // namespace
