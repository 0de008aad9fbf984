// How a run ends at the terminal when an answer fails, the input ends, or
// the break key is pressed: the report on standard error, the exit status,
// and whether one more line end reaches the screen after the report.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "run_steps.h"
#include "support/test_names.h"
#include "support/files.h"
#include "support/report.h"
#include "support/screen.h"

namespace pty {
namespace {

// The report of a failed read; the message is the one the report table
// gives the code.
std::string report(std::string_view code, std::string_view message)
{
    EXPECT_EQ(report::failure_message(code), message);
    return report::report_text(code);
}

// What the terminal got after the question's line end.
std::string after_question(const terminal_run& run, std::string_view question)
{
    const std::string line = shown(question) + std::string(program_line_end);
    const std::size_t at = run.output.rfind(line);
    return at == std::string::npos ? "(question not found)" : run.output.substr(at + line.size());
}

// A line too long for the 132-byte buffer fails at the first refill, before
// any line end of the input was taken: the question's line is still pending,
// and one line end follows the report on standard output.
TEST(LongLine, FailsWithF6407AndEndsThePendingLine)
{
    terminal_run run;
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run));
    ASSERT_TRUE(answer_question(run, screen::menu_choices, "1"));
    const std::string digits(200, '7');
    ASSERT_TRUE(answer_question(run, screen::transmit_question, digits));
    ASSERT_TRUE(finish_run(run));

    EXPECT_EQ(exit_status(run), 1);
    EXPECT_EQ(run.errors, report("F6407", "console line longer than 132 bytes"));
    EXPECT_EQ(show_bytes(after_question(run, screen::transmit_question)),
              show_bytes(digits + std::string(echoed_enter) + std::string(program_line_end)));
}

namespace fs = std::filesystem;

// A directory of the build tree for one test, with a shell script that
// runs the program and then, as the user's shell would, reads the next line
// typed at the terminal, notes it and runs it.
struct shell_after_program {
    fs::path dir;
    fs::path script;
    fs::path next_line;

    shell_after_program()
    {
        // Inside the build tree: a temporary directory may forbid running programs.
        dir = files::make_scratch_folder(PTY_SCRATCH_DIRECTORY, "shell-");
        if (dir.empty())
            ADD_FAILURE() << "no temporary directory";
        script = dir / "shell";
        next_line = dir / "next-line";
        std::ofstream file(script);
        file << "#!/bin/sh\n"
             << "\"$KELMOR_PROGRAM\"\n"
             << "IFS= read -r line\n"
             << "printf '%s' \"$line\" > '" << next_line.string() << "'\n"
             << "eval \"$line\"\n";
        file.close();
        fs::permissions(script, fs::perms::owner_all);
    }
    ~shell_after_program()
    {
        files::remove_tree(dir.string());
    }
    shell_after_program(const shell_after_program&) = delete;
    shell_after_program& operator=(const shell_after_program&) = delete;
};

std::string read_file(const fs::path& path)
{
    return files::read_file(path.string());
}

struct long_line_case {
    const char* name;
    std::vector<std::pair<std::string_view, std::string_view>> answers_before;
    std::string_view question;
};

void PrintTo(const long_line_case& c, std::ostream* os) { *os << c.name; }

class LongLineRest : public ::testing::TestWithParam<long_line_case> {};

// The read takes the first 132 bytes of a typed line of 140 characters and
// ";touch x"; the rest would stay in the terminal's input queue, and the
// user's shell would run it once the program has ended. It is thrown away
// with the failure: the next line the shell reads is the one typed after.
TEST_P(LongLineRest, NeverReachesTheShell)
{
    const long_line_case& c = GetParam();
    shell_after_program shell;
    terminal_run run;
    run_options options;
    options.program = shell.script.string();
    options.working_directory = shell.dir.string();
    options.environment = {{"KELMOR_PROGRAM", find_program()}};
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run, options));
    for (const auto& [question, answer] : c.answers_before)
        ASSERT_TRUE(answer_question(run, question, answer));
    const std::string typed = std::string(140, '7') + ";touch x";
    ASSERT_TRUE(answer_question(run, c.question, typed));
    // The pending line end after the report: the program is ending.
    ASSERT_TRUE(wait_for_output(run, typed + std::string(echoed_enter) + std::string(program_line_end)));
    type_line(run, ": the next line");
    ASSERT_TRUE(finish_run(run));

    EXPECT_EQ(run.errors, report("F6407", "console line longer than 132 bytes"));
    EXPECT_EQ(read_file(shell.next_line), ": the next line");
    EXPECT_FALSE(fs::exists(shell.dir / "x"));
}

INSTANTIATE_TEST_SUITE_P(
    Questions, LongLineRest,
    ::testing::Values(long_line_case{"menu", {}, screen::menu_choices},
                      long_line_case{"transmit", {{screen::menu_choices, "1"}}, screen::transmit_question}),
    [](const auto& info) { return test_names::camel_case(info.param.name); });

constexpr std::string_view not_an_integer = "invalid INTEGER: characters after the digits";
constexpr std::string_view quoted_value = "quoted or parenthesized value where a number is asked for";

// A line that fills the whole buffer is too long even when its last bytes
// are NUL or Ctrl-Z bytes, which would otherwise be given back.
TEST(LongLine, FailsWithF6407AlsoWhenItsLastBufferedByteIsNul)
{
    terminal_run run;
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run));
    ASSERT_TRUE(answer_question(run, screen::menu_choices, "3" + std::string(130, ' ') + '\0' + "zzzz"));
    ASSERT_TRUE(finish_run(run));

    EXPECT_EQ(exit_status(run), 1);
    EXPECT_EQ(run.errors, report("F6407", "console line longer than 132 bytes"));
}

struct conversion_case {
    const char* name;
    std::string_view typed;
    std::string_view code;
    std::string_view message;
    std::string_view after_echo;  // what the program writes after the report
};

void PrintTo(const conversion_case& c, std::ostream* os) { *os << c.name; }

class ConversionFailure : public ::testing::TestWithParam<conversion_case> {};

// 145.925 cannot be an integer. When the value ends at its line's end the
// line end has been taken and nothing is pending; a comma after the value
// ends it before the line end, and the pending line end follows the report.
// A quoted or parenthesized value closed on its line fails before that
// line's end is taken, so the pending line end follows the report too.
TEST_P(ConversionFailure, ReportsTheFailureAndEndsThePendingLineOnlyWhenOneIs)
{
    const conversion_case& c = GetParam();
    terminal_run run;
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run));
    ASSERT_TRUE(answer_question(run, screen::menu_choices, "1"));
    ASSERT_TRUE(answer_question(run, screen::transmit_question, c.typed));
    ASSERT_TRUE(finish_run(run));

    EXPECT_EQ(exit_status(run), 1);
    EXPECT_EQ(run.errors, report(c.code, c.message));
    EXPECT_EQ(show_bytes(after_question(run, screen::transmit_question)),
              show_bytes(std::string(c.typed) + std::string(echoed_enter) + std::string(c.after_echo)));
}

INSTANTIATE_TEST_SUITE_P(
    TransmitQuestion, ConversionFailure,
    ::testing::Values(
        conversion_case{"value_to_line_end", "145.925", "F6101", not_an_integer, ""},
        conversion_case{"value_then_comma", "145.925,", "F6101", not_an_integer, program_line_end},
        conversion_case{"quoted_to_line_end", "'5'", "F6504", quoted_value, program_line_end},
        conversion_case{"parenthesized_to_line_end", "(5)", "F6504", quoted_value, program_line_end}),
    [](const auto& info) { return test_names::camel_case(info.param.name); });

struct end_of_input_case {
    const char* name;
    std::string_view typed;                 // bytes as sent by the keyboard
    std::vector<std::string> lines_below;   // screen lines below the menu, the cursor's line last
};

void PrintTo(const end_of_input_case& c, std::ostream* os) { *os << c.name; }

class EndOfInput : public ::testing::TestWithParam<end_of_input_case> {};

// Ctrl-D at the start of a line, and a line whose last character before the
// line end is Ctrl-Z (typed as Ctrl-V Ctrl-Z), end the input at the first
// refill: F6501, and the question's pending line end after the report.
TEST_P(EndOfInput, ReportsF6501AndEndsThePendingLine)
{
    const end_of_input_case& c = GetParam();
    terminal_run run;
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run));
    ASSERT_TRUE(wait_for_output(run, shown(screen::menu_choices) + std::string(program_line_end)));
    send_bytes(run, c.typed);
    ASSERT_TRUE(finish_run(run));

    EXPECT_EQ(exit_status(run), 1);
    EXPECT_EQ(run.errors, report("F6501", "end of file encountered"));
    EXPECT_TRUE(run.output.ends_with(program_line_end)) << show_bytes(run.output);
    const screen_image screen = play_on_screen(run.output);
    ASSERT_GT(screen.lines.size(), c.lines_below.size());
    const std::size_t first = screen.lines.size() - c.lines_below.size();
    EXPECT_EQ(screen.lines[first - 1], shown(screen::menu_choices));
    for (std::size_t i = 0; i < c.lines_below.size(); ++i)
        EXPECT_EQ(screen.lines[first + i], c.lines_below[i]) << "line " << i + 1 << " below the menu";
    EXPECT_EQ(screen.cursor_column, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    MenuQuestion, EndOfInput,
    ::testing::Values(
        // Ctrl-D is not echoed: the closing line end leaves one empty line.
        end_of_input_case{"ctrl_d", "\x04", {"", ""}},
        end_of_input_case{"ctrl_z_line", "\x16\x1a\r", {"^Z", "", ""}},
        end_of_input_case{"digits_then_ctrl_z", "12\x16\x1a\r", {"12^Z", "", ""}}),
    [](const auto& info) { return test_names::camel_case(info.param.name); });

// Ctrl-D as the first thing after the question: nothing but the closing line end.
TEST(CtrlDAtTheMenu, LeavesOnlyTheClosingLineEnd)
{
    terminal_run run;
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run));
    ASSERT_TRUE(wait_for_output(run, shown(screen::menu_choices) + std::string(program_line_end)));
    send_bytes(run, "\x04");
    ASSERT_TRUE(finish_run(run));
    EXPECT_EQ(show_bytes(after_question(run, screen::menu_choices)), show_bytes(program_line_end));
}

struct break_case {
    const char* name;
    std::vector<std::pair<std::string_view, std::string_view>> answers_before;
    std::string_view waiting_at;
};

void PrintTo(const break_case& c, std::ostream* os) { *os << c.name; }

class BreakKey : public ::testing::TestWithParam<break_case> {};

// Ctrl-C while the program waits for a line: the host's default ends it by
// SIGINT, with no report and no closing line end.
TEST_P(BreakKey, EndsTheProgramBySigintWithoutAReport)
{
    const break_case& c = GetParam();
    terminal_run run;
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run));
    for (const auto& [question, answer] : c.answers_before)
        ASSERT_TRUE(answer_question(run, question, answer));
    ASSERT_TRUE(wait_for_output(run, shown(c.waiting_at) + std::string(program_line_end)));
    send_bytes(run, "\x03");
    ASSERT_TRUE(finish_run(run));

    EXPECT_EQ(ending_signal(run), SIGINT) << "wait status " << run.status;
    EXPECT_EQ(run.errors, "");
    // Only the terminal's echo of the key follows: no line end of the program.
    EXPECT_EQ(after_question(run, c.waiting_at).find('\n'), std::string::npos)
        << show_bytes(after_question(run, c.waiting_at));
}

INSTANTIATE_TEST_SUITE_P(
    Reads, BreakKey,
    ::testing::Values(break_case{"menu", {}, screen::menu_choices},
                      break_case{"transmit", {{screen::menu_choices, "1"}}, screen::transmit_question},
                      break_case{"pause",
                                 {{screen::menu_choices, "1"}, {screen::transmit_question, "145925"}},
                                 screen::pause_text}),
    [](const auto& info) { return test_names::camel_case(info.param.name); });

}  // namespace
}  // namespace pty
