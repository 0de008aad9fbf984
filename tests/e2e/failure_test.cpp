// Runs that end in a failure report: answers that cannot be converted, the
// end of the input at every question, unreadable input and a full output.
// Standard output keeps everything written before the failure, the last
// question with its line end; standard error holds the report alone.
#include <gtest/gtest.h>

#include "expected.h"
#include "run_kelmor.h"

namespace {

using namespace expected;
using e2e::input_source;
using e2e::output_target;

struct failing_answer {
    std::string typed;
    const char* code;
};

void expect_read_failure(const std::string& input, const std::string& output, const char* code)
{
    for (const output_target target : {output_target::file, output_target::pipe}) {
        SCOPED_TRACE(target == output_target::file ? "output to a file" : "output to a pipe");
        e2e::run_options options;
        options.input = input;
        options.output_to = target;
        const e2e::run_outcome outcome = e2e::run_kelmor(options);
        EXPECT_EQ(outcome.output, output);
        EXPECT_EQ(outcome.errors, read_failure(code));
        EXPECT_EQ(outcome.exit_status, 1);
    }
}

TEST(Failure, IntegerAnswersThatCannotBeRead)
{
    const std::vector<failing_answer> answers = {
        {"145.925", "F6101"}, {"145925.", "F6101"}, {"145.925,", "F6101"}, {"145925x", "F6101"},
        {"--5", "F6101"}, {"12-3", "F6101"}, {"(2*5)", "F6101"}, {"16#G", "F6101"},
        {std::string(256, '0'), "F6101"},  // one character more than a value text holds
        {"1e5", "F6100"}, {"abc", "F6100"}, {"1459x", "F6100"}, {"x", "F6100"}, {"a*5", "F6100"},
        {"2147483648", "F6100"}, {"-2147483648", "F6100"}, {"2500000000", "F6100"}, {"4294967296", "F6100"},
        // Any byte after "9" in code order, not only a letter.
        {"12:", "F6100"}, {";", "F6100"}, {"14\x82", "F6100"}, {"\xff", "F6100"},
        {"37#1", "F6303"}, {"1#1", "F6303"}, {"70000#1", "F6303"},
        {"16#F#1", "F6302"}, {"10#5#3", "F6302"},
        {"0*5", "F6502"}, {"*5", "F6502"},
        {"2*3*4", "F6503"},
        {"(5)", "F6504"}, {"'5'", "F6504"}, {"2*(5)", "F6504"}, {"'\n5\n'", "F6504"}, {"''''", "F6504"},
        {"'" + std::string(300, '5') + "'", "F6504"},
    };
    for (const failing_answer& answer : answers) {
        SCOPED_TRACE("transmit answer \"" + answer.typed + "\"");
        expect_read_failure("1\n" + answer.typed + "\n145925\n0\n", start() + transmit_opening(), answer.code);
    }
}

TEST(Failure, RealAnswersThatCannotBeRead)
{
    const std::vector<failing_answer> answers = {
        {"..", "F6102"}, {"..5", "F6102"},
        {"abc", "F6103"}, {"1.5x", "F6103"}, {"1.2.3", "F6103"}, {"1E", "F6103"}, {"1E+", "F6103"},
        {"e", "F6103"}, {"1D", "F6103"}, {std::string(100, '0') + "3", "F6103"},
        {std::string(300, '1'), "F6103"},
        {"3.4028235e38", "F6104"}, {"3.5e38", "F6104"}, {"1e39", "F6104"}, {"-1e39", "F6104"},
        {"1e99", "F6104"}, {"1e400", "F6104"},
        {"'3'", "F6504"}, {"(3)", "F6504"}, {"2*3*4", "F6503"}, {"0*5", "F6502"},
    };
    for (const failing_answer& answer : answers) {
        SCOPED_TRACE("menu answer \"" + answer.typed + "\"");
        expect_read_failure(answer.typed + "\n3\n", start(), answer.code);
    }
}

TEST(Failure, AnswersThatCannotBeReadAtTheOtherQuestions)
{
    SCOPED_TRACE("receive question");
    expect_read_failure("2\n145.925\n", start() + receive_opening(), "F6101");
    SCOPED_TRACE("repeat question");
    expect_read_failure("1\n145925\nabc\n", start() + transmit_opening() + transmit_result(145925)
                                                + repeat_question(), "F6103");
}

struct end_of_input_case {
    const char* name;
    std::string input;
    std::string output;
};

// One read of the number input takes 132 bytes: the answers padded with a
// line of blanks to fill them, so that the pause reads what follows.
std::string first_read_of(const std::string& answers)
{
    return answers + std::string(131 - answers.size(), ' ') + "\n";
}

// Each case from a file to a file and to a pipe, and from a pipe to a file.
TEST(Failure, EndOfInputAtEveryQuestion)
{
    const std::string table = start() + transmit_opening() + transmit_result(145925) + repeat_question();
    const std::vector<end_of_input_case> cases = {
        {"menu, empty input", "", start()},
        {"menu, only empty lines", "\n \t\n\n", start()},
        {"menu, after an invalid option", "4\n", start() + invalid_menu_option()},
        {"menu, after repeat 1", "1\n145925\n1\n", table + menu_again()},
        {"menu, after Enter at the pause and repeat 1", "1\n145925\n\n1\n", table + menu_again()},
        {"menu, after a last line without a line end", "1\n145925\n\n1", table + menu_again()},
        {"transmit", "1\n", start() + transmit_opening()},
        {"transmit, after a rejected answer", "1\n400000\n", start() + transmit_opening() + transmit_rejected()},
        // A carriage return ends the answer's line, and the rest of it is
        // skipped up to a line feed: here the one added at the end of the data.
        {"transmit, after lines ended by carriage returns alone", "1\r145925\r0\r",
         start() + transmit_opening()},
        {"transmit, inside a quoted value", "1\n'145\n", start() + transmit_opening()},
        {"transmit, inside parentheses", "1\n(145\n", start() + transmit_opening()},
        // A null answer takes the rejected answer before it, and is rejected too.
        {"transmit, after null answers", "1\n400000\n,\n/\n",
         start() + transmit_opening() + transmit_rejected() + transmit_rejected() + transmit_rejected()},
        {"receive", "2\n", start() + receive_opening()},
        {"receive, after null answers", "2\n306076\n,\n",
         start() + receive_opening() + receive_above_maximum() + receive_above_maximum()},
        {"receive, after a rejected answer", "2\n0\n",
         start() + receive_opening() + receive_below_minimum()},
        {"receive, after one too low", "2\n100\n", start() + receive_opening() + receive_below_minimum()},
        // The pause meets the end of the input and just ends: the table is
        // shown whole, then the repeat question.
        {"repeat", "1\n145925\n", table},
        {"repeat, after Enter at the pause", "1\n145925\n\n", table},
        // The number reads took the first 132 bytes; the pause's own read
        // meets the end of the input.
        {"repeat, the pause's own read at the end", first_read_of("1\n145925\n"), table},
        {"repeat, after an invalid answer", "1\n145925\n2\n", table + invalid_repeat_answer()},
        {"repeat of a receive table, after an invalid answer", "2\n145925\n\n7\n",
         start() + receive_opening() + receive_result(145925) + repeat_question() + invalid_repeat_answer()},
    };
    for (const end_of_input_case& run : cases) {
        SCOPED_TRACE(run.name);
        expect_read_failure(run.input, run.output, "F6501");
        SCOPED_TRACE("input from a pipe");
        e2e::run_options options;
        options.input_from = input_source::pipe;
        options.input = run.input;
        const e2e::run_outcome outcome = e2e::run_kelmor(options);
        EXPECT_EQ(outcome.output, run.output);
        EXPECT_EQ(outcome.errors, read_failure("F6501"));
        EXPECT_EQ(outcome.exit_status, 1);
    }
}

// A closed handle and a directory cannot be read; /dev/null delivers
// nothing, /dev/zero NUL bytes without end, which are given back at every
// read, so neither is ever an answer. The question's pending line end is the
// one written after the report.
TEST(Failure, StandardInputThatCannotBeRead)
{
    struct source_case {
        const char* name;
        input_source from;
        const char* path;
        const char* code;
    };
    for (const source_case& source : {source_case{"closed", input_source::closed, "", "F6500"},
                                      source_case{"a directory", input_source::directory, "/tmp", "F6500"},
                                      source_case{"/dev/null", input_source::device, "/dev/null", "F6501"},
                                      source_case{"/dev/zero", input_source::device, "/dev/zero", "F6501"}}) {
        SCOPED_TRACE(source.name);
        e2e::run_options options;
        options.input_from = source.from;
        options.input_path = source.path;
        const e2e::run_outcome outcome = e2e::run_kelmor(options);
        EXPECT_EQ(outcome.output, start());
        EXPECT_EQ(outcome.errors, read_failure(source.code));
        EXPECT_EQ(outcome.exit_status, 1);
    }
}

TEST(Failure, FullOutputEndsTheRunAtTheFirstLine)
{
    for (const input_source from : {input_source::file, input_source::pipe, input_source::closed}) {
        e2e::run_options options;
        options.input_from = from;
        options.input = "1\n145925\n\n0\n";
        options.output_to = output_target::full_device;
        const e2e::run_outcome outcome = e2e::run_kelmor(options);
        // One report: the line end that closing the console adds is refused
        // too, and that is not reported again.
        EXPECT_EQ(outcome.errors, write_failure("F6422"));
        EXPECT_EQ(outcome.exit_status, 1);
    }
}

}  // namespace
