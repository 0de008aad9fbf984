// The pause at the terminal: a line typed there that holds a command is run
// through the interpreter named by COMSPEC, and the table goes on.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>

#include "run_steps.h"
#include "support/test_names.h"
#include "support/files.h"
#include "support/processes.h"
#include "support/report.h"
#include "support/screen.h"

namespace pty {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view command_output = "the interpreter ran";

// A directory with a stand-in command interpreter that records its
// arguments, one "[...]" each, and writes one line to the terminal.
struct interpreter_dir {
    fs::path dir;
    fs::path interpreter;
    fs::path record;

    interpreter_dir()
    {
        // Inside the build tree: a temporary directory may forbid running programs.
        dir = files::make_scratch_folder(PTY_SCRATCH_DIRECTORY, "interpreter-");
        if (dir.empty())
            ADD_FAILURE() << "no temporary directory";
        interpreter = dir / "interpreter";
        record = dir / "arguments";
        std::ofstream script(interpreter);
        script << "#!/bin/sh\n"
               << "for argument in \"$@\"; do printf '[%s]' \"$argument\"; done > '" << record.string() << "'\n"
               << "echo '" << command_output << "'\n";
        script.close();
        fs::permissions(interpreter, fs::perms::owner_all);
    }
    ~interpreter_dir()
    {
        files::remove_tree(dir.string());
    }
    interpreter_dir(const interpreter_dir&) = delete;
    interpreter_dir& operator=(const interpreter_dir&) = delete;
};

std::string read_file(const fs::path& path)
{
    return files::read_file(path.string());
}

struct pause_case {
    const char* name;
    std::string_view typed;
    bool runs;
    std::string_view arguments;  // as recorded, when it runs
};

void PrintTo(const pause_case& c, std::ostream* os) { *os << c.name; }

class PauseLine : public ::testing::TestWithParam<pause_case> {};

TEST_P(PauseLine, RunsACommandOfTwoOrMoreCharactersAndGoesOnWithTheTable)
{
    const pause_case& c = GetParam();
    interpreter_dir place;
    terminal_run run;
    run_options options;
    options.environment = {{"COMSPEC", place.interpreter.string()}};
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run, options));
    ASSERT_TRUE(answer_question(run, screen::menu_choices, "1"));
    ASSERT_TRUE(answer_question(run, screen::transmit_question, "145925"));
    ASSERT_TRUE(answer_question(run, screen::pause_text, c.typed));
    const std::string requested = shown(screen::requested_frequency("TX", "145925"));
    ASSERT_TRUE(wait_for_output(run, requested));
    ASSERT_TRUE(answer_question(run, screen::repeat_question, "0"));
    ASSERT_TRUE(finish_run(run));
    EXPECT_EQ(exit_status(run), 0);
    EXPECT_EQ(run.errors, "");

    if (c.runs) {
        EXPECT_EQ(read_file(place.record), c.arguments);
    } else {
        EXPECT_FALSE(fs::exists(place.record)) << "ran with " << read_file(place.record);
    }

    // The pause text once; below the typed line what the command wrote, then
    // one empty line and the table.
    const std::string pause = shown(screen::pause_text);
    EXPECT_EQ(run.output.find(pause), run.output.rfind(pause));
    const screen_image screen = play_on_screen(run.output);
    std::size_t at = 0;
    while (at < screen.lines.size() && screen.lines[at] != pause)
        ++at;
    std::vector<std::string> expected = {play_on_screen(c.typed).lines[0]};
    if (c.runs)
        expected.emplace_back(command_output);
    expected.insert(expected.end(), {"", requested, ""});
    ASSERT_LT(at + expected.size(), screen.lines.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(screen.lines[at + 1 + i], expected[i]) << "line " << i + 1 << " below the pause text";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PauseLine,
    ::testing::Values(pause_case{"command", "dir a:", true, "[/c][dir a:]"},
                      pause_case{"trailing_blanks_removed", "echo hola  \t ", true, "[/c][echo hola]"},
                      pause_case{"blank_and_one_letter", " a", true, "[/c][ a]"},
                      pause_case{"enter_alone", "", false, ""},
                      pause_case{"one_character", "x", false, ""},
                      pause_case{"blanks_and_tabs", "   \t  ", false, ""}),
    [](const auto& info) { return test_names::camel_case(info.param.name); });

// On the terminal a line is whole only with its line end: a line ended by
// Ctrl-D (which delivers it without one) runs nothing, and the table goes on.
TEST(PauseLineWithoutLineEnd, RunsNothing)
{
    interpreter_dir place;
    terminal_run run;
    run_options options;
    options.environment = {{"COMSPEC", place.interpreter.string()}};
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run, options));
    ASSERT_TRUE(answer_question(run, screen::menu_choices, "1"));
    ASSERT_TRUE(answer_question(run, screen::transmit_question, "145925"));
    ASSERT_TRUE(wait_for_output(run, shown(screen::pause_text) + std::string(program_line_end)));
    send_bytes(run, "echo hello\x04");
    ASSERT_TRUE(wait_for_output(run, shown(screen::requested_frequency("TX", "145925"))));
    ASSERT_TRUE(answer_question(run, screen::repeat_question, "0"));
    ASSERT_TRUE(finish_run(run));
    EXPECT_EQ(exit_status(run), 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_FALSE(fs::exists(place.record)) << "ran with " << read_file(place.record);
}

struct break_key_case {
    const char* name;
    std::string_view key;     // as typed: Ctrl-C or Ctrl-backslash
    std::string_view then;    // typed at the repeat question; empty: Ctrl-C there
};

void PrintTo(const break_key_case& c, std::ostream* os) { *os << c.name; }

class BreakKeyDuringCommand : public ::testing::TestWithParam<break_key_case> {};

// While the command runs the break key is the command's, as with system(3):
// it stops the command, and the program goes on with its table. Afterwards
// the key has its default again: at the repeat question it ends the run.
TEST_P(BreakKeyDuringCommand, StopsTheCommandAndTheTableGoesOn)
{
    const break_key_case& c = GetParam();
    interpreter_dir place;
    const fs::path sleeper = place.dir / "sleeper";
    {
        std::ofstream script(sleeper);
        script << "#!/bin/sh\nulimit -c 0\nexec sleep 30\n";
    }
    fs::permissions(sleeper, fs::perms::owner_all);
    terminal_run run;
    run_options options;
    options.environment = {{"COMSPEC", sleeper.string()}};
    options.working_directory = place.dir.string();
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run, options));
    ASSERT_TRUE(answer_question(run, screen::menu_choices, "1"));
    ASSERT_TRUE(answer_question(run, screen::transmit_question, "145925"));
    ASSERT_TRUE(answer_question(run, screen::pause_text, "wait"));
    ASSERT_TRUE(processes::wait_for_child_running(run.child, "sleep"));
    send_bytes(run, c.key);
    // Within the patience of the wait, far less than the command's 30 seconds.
    ASSERT_TRUE(wait_for_output(run, shown(screen::requested_frequency("TX", "145925"))));
    ASSERT_TRUE(wait_for_output(run, shown(screen::repeat_question) + std::string(program_line_end)));
    if (c.then.empty())
        send_bytes(run, "\x03");
    else
        type_line(run, c.then);
    ASSERT_TRUE(finish_run(run));

    if (c.then.empty()) {
        EXPECT_EQ(ending_signal(run), SIGINT) << "wait status " << run.status;
    } else {
        EXPECT_EQ(exit_status(run), 0);
        EXPECT_TRUE(run.output.ends_with(shown("Programa Finalizado") + std::string(program_line_end)
                                         + std::string(program_line_end)))
            << show_bytes(run.output);
    }
    EXPECT_EQ(run.errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BreakKeyDuringCommand,
    ::testing::Values(break_key_case{"ctrl_c_then_answer", "\x03", "0"},
                      break_key_case{"ctrl_backslash_then_answer", "\x1c", "0"},
                      break_key_case{"ctrl_c_then_ctrl_c", "\x03", ""}),
    [](const auto& info) { return test_names::camel_case(info.param.name); });

// Without a usable COMSPEC (and no command.com on PATH) the host's shell
// runs the command, and what it writes reaches the terminal.
TEST(PauseInterpreter, FallsBackToTheShellWithoutAUsableComspec)
{
    for (const bool comspec_set : {false, true}) {
        SCOPED_TRACE(comspec_set ? "COMSPEC names no program" : "no COMSPEC");
        interpreter_dir place;
        terminal_run run;
        run_options options;
        if (comspec_set)
            options.environment = {{"COMSPEC", (place.dir / "missing").string()}};
        ASSERT_NO_FATAL_FAILURE(start_on_terminal(run, options));
        ASSERT_TRUE(answer_question(run, screen::menu_choices, "1"));
        ASSERT_TRUE(answer_question(run, screen::transmit_question, "145925"));
        ASSERT_TRUE(answer_question(run, screen::pause_text, "echo the shell r''an"));
        const std::string requested = shown(screen::requested_frequency("TX", "145925"));
        ASSERT_TRUE(wait_for_output(run, "the shell ran\r\n" + std::string(program_line_end) + requested));
    }
}

// The end of the input at the pause (Ctrl-D) just ends the pause: the table
// goes on, and the end of the input typed at the repeat question fails.
TEST(PauseEndOfInput, EndsThePauseAndTheTableGoesOn)
{
    terminal_run run;
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run));
    ASSERT_TRUE(answer_question(run, screen::menu_choices, "1"));
    ASSERT_TRUE(answer_question(run, screen::transmit_question, "145925"));
    const std::string pause = shown(screen::pause_text);
    ASSERT_TRUE(wait_for_output(run, pause + std::string(program_line_end)));
    send_bytes(run, "\x04");
    const std::string requested = shown(screen::requested_frequency("TX", "145925"));
    // Ctrl-D is not echoed: the pending line end alone makes the empty line.
    ASSERT_TRUE(wait_for_output(run, std::string(program_line_end) + requested));
    EXPECT_NE(run.output.find(pause + std::string(program_line_end) + std::string(program_line_end) + requested),
              std::string::npos)
        << show_bytes(run.output);
    ASSERT_TRUE(wait_for_output(run, shown(screen::repeat_question) + std::string(program_line_end)));
    send_bytes(run, "\x04");
    ASSERT_TRUE(finish_run(run));
    EXPECT_EQ(exit_status(run), 1);
    EXPECT_EQ(run.errors, report::report_text("F6501"));
    EXPECT_EQ(run.output.find(pause), run.output.rfind(pause));
}

// On a terminal too, a line typed at the pause that does not fit in its
// read of 128 bytes leaves its rest for the next read: the line runs
// nothing, and the repeat question takes the rest, "1", as its answer without
// waiting for the user.
TEST(PauseLongLine, LeavesItsRestForTheNextRead)
{
    terminal_run run;
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run));
    ASSERT_TRUE(answer_question(run, screen::menu_choices, "1"));
    ASSERT_TRUE(answer_question(run, screen::transmit_question, "145925"));
    ASSERT_TRUE(wait_for_output(run, shown(screen::pause_text) + std::string(program_line_end)));
    type_line(run, std::string(128, 'x') + "1");
    ASSERT_TRUE(wait_for_output(run, shown(screen::repeat_question) + std::string(program_line_end)));
    // Back at the menu: the rest was the answer.
    ASSERT_TRUE(answer_question(run, screen::menu_choices, "3"));
    ASSERT_TRUE(finish_run(run));
    EXPECT_EQ(exit_status(run), 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.output.find("Programa Finalizado"), std::string::npos) << show_bytes(run.output);
}

}  // namespace
}  // namespace pty
