// The pause at the terminal: a line typed there that holds a command is run
// through the interpreter named by COMSPEC, and the table goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>

#include "run_steps.h"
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
        std::string pattern = (fs::path(PTY_SCRATCH_DIRECTORY) / "interpreter-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "no temporary directory";
        dir = pattern;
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
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    interpreter_dir(const interpreter_dir&) = delete;
    interpreter_dir& operator=(const interpreter_dir&) = delete;
};

std::string read_file(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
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
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pty
