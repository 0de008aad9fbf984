// The pause before a table, with redirected input: the line it reads, and the
// command interpreter it starts for a command typed there.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "expected.h"
#include "run_kelmor.h"

namespace {

using e2e::input_piece;
using e2e::input_source;
using e2e::output_target;

// One read of the number input takes 132 bytes: the menu answer and the
// transmit answer fill them exactly, the rest of the second line blank, so
// the pause's own read of 128 bytes begins at the line typed at the pause.
std::string answers_before_the_pause()
{
    std::string block = "1\n145925";
    block += std::string(132 - block.size() - 1, ' ');
    block += '\n';
    return block;
}

// What the pause's read of 128 bytes takes: the typed line, then blanks that
// nothing reads.
std::string pause_read(const std::string& typed)
{
    EXPECT_LE(typed.size(), 128u);
    return typed + std::string(typed.size() < 128 ? 128 - typed.size() : 0, ' ');
}

// A line typed at the pause as the console delivers it, padded with
// trailing blanks to the 126 characters of the longest command, so that with
// its carriage return and line feed it fills the 128 bytes of the pause's one
// read.
std::string padded_line(const std::string& line)
{
    return line + std::string(126 - line.size(), ' ') + "\r\n";
}

// Answers padded with a line of blanks to exactly 132 bytes: what the first
// read of the number input takes from a file.
std::string first_read_of(const std::string& answers)
{
    return answers + std::string(131 - answers.size(), ' ') + "\n";
}

// An input that reaches the pause with `line` as its one read and goes on
// with the repeat answer 0.
std::string with_pause_line(const std::string& line)
{
    return first_read_of("1\n145925\n") + padded_line(line) + "0\n";
}

// How the answers reach the program: from a file laid out as above, or
// through a pipe, each answer once its question is out; the pipe may be
// left non-blocking by the parent, and the pause then still waits for its
// line.
enum class answers_from { file, pipe, non_blocking_pipe };

constexpr answers_from every_source[] = {answers_from::file, answers_from::pipe, answers_from::non_blocking_pipe};

const char* name_source(answers_from from)
{
    switch (from) {
    case answers_from::file: return "from a file";
    case answers_from::pipe: return "through a pipe";
    case answers_from::non_blocking_pipe: return "through a non-blocking pipe";
    }
    return "";
}

// A whole transmit run for 145925 with `typed` given at the pause.
e2e::run_outcome run_with_pause_line(const std::string& typed, answers_from from,
                                     std::vector<std::string> environment, const std::string& directory = "")
{
    e2e::run_options options;
    options.environment = std::move(environment);
    options.working_directory = directory;
    if (from != answers_from::file) {
        options.input_from = input_source::pipe;
        options.non_blocking_input = from == answers_from::non_blocking_pipe;
        options.output_to = output_target::pipe;
        options.pieces = {{std::string(screen::menu_choices), "1\n"},
                          {std::string(screen::transmit_question), "145925\n"},
                          {std::string(screen::pause_text), typed},
                          {std::string(screen::repeat_question), "0\n"}};
    } else {
        options.input = answers_before_the_pause() + pause_read(typed) + "0\n";
    }
    return e2e::run_kelmor(options);
}

class Pause : public testing::Test {
protected:
    void SetUp() override
    {
        directory = e2e::make_temporary_directory();
        log = directory + "/log";
    }
    void TearDown() override { e2e::remove_directory(directory); }

    // An interpreter that notes its arguments, one "<argument>" each, and
    // the variable PAUSE_MARK of its environment, in the log.
    std::string write_interpreter(const std::string& path, const std::string& extra = "")
    {
        e2e::write_file(path,
                        "#!/bin/sh\n"
                        "for argument in \"$@\"; do printf '<%s>' \"$argument\"; done >> '" + log + "'\n"
                        "printf '%s\\n' \"$PAUSE_MARK\" >> '" + log + "'\n" + extra,
                        true);
        return path;
    }

    std::string directory;
    std::string log;
};

struct pause_line_case {
    const char* name;
    std::string typed;
    std::string log;  // what the interpreter noted, "<missing>" when it never ran
};

TEST_F(Pause, LineTypedAtThePause)
{
    const std::string interpreter = write_interpreter(directory + "/interpreter");
    const std::string longest = "echo " + std::string(121, 'a');  // 126 characters
    const std::vector<pause_line_case> cases = {
        {"a command runs with /c", "echo hello\n", "</c><echo hello>seen\n"},
        {"carriage return and line feed", "echo hello\r\n", "</c><echo hello>seen\n"},
        {"trailing blanks and tabs are removed", "dir /w \t \t\n", "</c><dir /w>seen\n"},
        {"leading blanks stay", "   ver\n", "</c><   ver>seen\n"},
        {"a blank and a letter is a command", " x\n", "</c>< x>seen\n"},
        {"two letters are a command", "ab\n", "</c><ab>seen\n"},
        {"the longest command", longest + "\r\n", "</c><" + longest + ">seen\n"},
        // Blanks and tabs past the 126th character are trimmed away with
        // the others, so nothing of the command is lost.
        {"a blank past the longest command", longest + " \n", "</c><" + longest + ">seen\n"},
        {"blanks and a tab past the 126th character", "echo hi" + std::string(119, ' ') + "\t\n",
         "</c><echo hi>seen\n"},
        {"a character past the 126th after blanks runs nothing", "echo hi" + std::string(119, ' ') + "x\n",
         "<missing>"},
        {"Enter alone runs nothing", "\n", "<missing>"},
        {"one character runs nothing", "x\n", "<missing>"},
        {"one character and blanks run nothing", "x \t \n", "<missing>"},
        {"blanks and tabs run nothing", "  \t  \t\n", "<missing>"},
        {"a line too long for a command runs nothing", longest + "a\n", "<missing>"},
        {"a line cut short runs nothing", std::string(128, 'x'), "<missing>"},
        {"a line holding a NUL byte runs nothing", std::string("ab\0cd\n", 6), "<missing>"},
        // Lines filling the pause's read with blanks up to the longest
        // command and CR LF: the blanks are no part of the command.
        {"two letters and blanks", padded_line("ab"), "</c><ab>seen\n"},
        {"a blank and a letter and blanks", padded_line(" x"), "</c>< x>seen\n"},
        {"two letters, a tab and blanks", padded_line("ab\t"), "</c><ab>seen\n"},
        {"one letter and blanks", padded_line("a"), "<missing>"},
        {"only blanks", padded_line(" "), "<missing>"},
        {"a letter, tabs and blanks", padded_line("a\t \t"), "<missing>"},
        {"blanks alone", padded_line(""), "<missing>"},
    };
    for (const answers_from from : every_source) {
        for (const pause_line_case& line : cases) {
            SCOPED_TRACE(std::string(line.name) + ", " + name_source(from));
            std::remove(log.c_str());
            const e2e::run_outcome outcome = run_with_pause_line(
                line.typed, from, {"PATH=/usr/bin:/bin", "COMSPEC=" + interpreter, "PAUSE_MARK=seen"});
            EXPECT_EQ(e2e::read_file(log), line.log);
            EXPECT_EQ(outcome.output, expected::transmit_run(145925));
            EXPECT_EQ(outcome.errors, "");
            EXPECT_EQ(outcome.exit_status, 0);
        }
    }
}

// The program itself takes a broken pipe as a refused write, and ignores
// the break key while the command runs; the command it starts gets the
// host's usual handling of all three back (none of them ignored).
TEST_F(Pause, InterpreterStartsWithTheUsualSignalHandling)
{
    const std::string interpreter = write_interpreter(
        directory + "/interpreter",
        "mask=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status)\n"
        "printf 'ignored: interrupt %s, quit %s, pipe %s\\n' $(( (0x$mask >> 1) & 1 )) $(( (0x$mask >> 2) & 1 ))"
        " $(( (0x$mask >> 12) & 1 )) >> '" + log + "'\n");
    const e2e::run_outcome outcome = run_with_pause_line(
        "echo hello\n", answers_from::file, {"PATH=/usr/bin:/bin", "COMSPEC=" + interpreter, "PAUSE_MARK=seen"});
    EXPECT_EQ(e2e::read_file(log), "</c><echo hello>seen\nignored: interrupt 0, quit 0, pipe 0\n");
    EXPECT_EQ(outcome.exit_status, 0);
}

TEST_F(Pause, CommandOutputComesBeforeTheTableGoesOn)
{
    // The interpreter writes to the program's standard output and fails; the
    // program waits for it, ignores its status and goes on with the table.
    const std::string interpreter =
        write_interpreter(directory + "/interpreter", "printf 'interpreter says: %s\\n' \"$2\"\nexit 7\n");
    std::string output = expected::transmit_run(145925);
    const std::string pause_line = std::string(screen::pause_text) + "\r\n";
    output.insert(output.find(pause_line) + pause_line.size(), "interpreter says: echo hello\n");
    for (const answers_from from : every_source) {
        SCOPED_TRACE(name_source(from));
        std::remove(log.c_str());
        const e2e::run_outcome outcome =
            run_with_pause_line("echo hello\n", from, {"PATH=/usr/bin:/bin", "COMSPEC=" + interpreter});
        EXPECT_EQ(e2e::read_file(log), "</c><echo hello>\n");
        EXPECT_EQ(outcome.output, output);
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(outcome.exit_status, 0);
    }
}

TEST_F(Pause, EndOfInputAtThePauseJustEndsIt)
{
    // The whole input is in the number reads' buffer after the first read:
    // the pause meets the end of the input and runs nothing.
    const std::string interpreter = write_interpreter(directory + "/interpreter");
    e2e::run_options options;
    options.input = "1\n145925\necho hello\n0\n";
    options.environment = {"PATH=/usr/bin:/bin", "COMSPEC=" + interpreter};
    const e2e::run_outcome outcome = e2e::run_kelmor(options);
    EXPECT_EQ(e2e::read_file(log), "<missing>");
    // "echo hello" is then the repeat answer, and cannot be read.
    EXPECT_EQ(outcome.output, expected::start() + expected::transmit_opening()
                                  + expected::transmit_result(145925) + expected::repeat_question());
    EXPECT_EQ(outcome.errors, expected::read_failure("F6103"));
    EXPECT_EQ(outcome.exit_status, 1);
}

// The end of a regular file ends its last line, so a command there without
// a line end runs. A pipe may still bring the rest of such a line: only a
// line end ends it, and nothing runs.
TEST_F(Pause, LastLineWithoutALineEnd)
{
    const std::string interpreter = write_interpreter(directory + "/interpreter");
    const struct {
        input_source from;
        std::string log;
    } cases[] = {
        {input_source::file, "</c><echo hello>\n"},
        {input_source::pipe, "<missing>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from == input_source::file ? "from a file" : "through a pipe");
        std::remove(log.c_str());
        e2e::run_options options;
        options.input_from = c.from;
        options.input = answers_before_the_pause() + "echo hello";
        options.environment = {"PATH=/usr/bin:/bin", "COMSPEC=" + interpreter};
        const e2e::run_outcome outcome = e2e::run_kelmor(options);
        EXPECT_EQ(e2e::read_file(log), c.log);
        // Nothing is left for the repeat question.
        EXPECT_EQ(outcome.output, expected::start() + expected::transmit_opening()
                                      + expected::transmit_result(145925) + expected::repeat_question());
        EXPECT_EQ(outcome.errors, expected::read_failure("F6501"));
        EXPECT_EQ(outcome.exit_status, 1);
    }
}

TEST_F(Pause, RestOfALongLineIsLeftForTheNextAnswer)
{
    // The pause takes 128 bytes of the line and no line end with them, so
    // it runs nothing; the repeat question reads the rest of that line.
    const std::string interpreter = write_interpreter(directory + "/interpreter");
    const std::string long_line = "echo hello" + std::string(118, ' ') + "1\n";
    for (const bool from_pipe : {false, true}) {
        SCOPED_TRACE(from_pipe ? "through a pipe" : "from a file");
        std::remove(log.c_str());
        e2e::run_options options;
        options.environment = {"PATH=/usr/bin:/bin", "COMSPEC=" + interpreter};
        if (from_pipe) {
            options.input_from = input_source::pipe;
            options.pieces = {{std::string(screen::menu_choices), "1\n"},
                              {std::string(screen::transmit_question), "145925\n"},
                              {std::string(screen::pause_text), long_line},
                              {std::string(screen::menu_choices), "3\n"}};
        } else {
            options.input = answers_before_the_pause() + long_line + "3\n";
        }
        const e2e::run_outcome outcome = e2e::run_kelmor(options);
        EXPECT_EQ(e2e::read_file(log), "<missing>");
        EXPECT_EQ(outcome.output, expected::start() + expected::transmit_opening()
                                      + expected::transmit_result(145925) + expected::repeat_question()
                                      + expected::menu_again() + expected::farewell());
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(outcome.exit_status, 0);
    }
}

TEST_F(Pause, CtrlZEndingThePauseReadIsGivenBackToTheNextAnswer)
{
    // The Ctrl-Z that ends what the pause read is read again as the first
    // character of the repeat answer, which is then no number.
    const std::string interpreter = write_interpreter(directory + "/interpreter");
    for (const bool from_pipe : {false, true}) {
        SCOPED_TRACE(from_pipe ? "through a pipe" : "from a file");
        std::remove(log.c_str());
        e2e::run_options options;
        options.environment = {"PATH=/usr/bin:/bin", "COMSPEC=" + interpreter};
        if (from_pipe) {
            options.input_from = input_source::pipe;
            options.pieces = {{std::string(screen::menu_choices), "1\n"},
                              {std::string(screen::transmit_question), "145925\n"},
                              {std::string(screen::pause_text), "echo hello\n\x1a"},
                              {std::string(screen::repeat_question), "0\n"}};
        } else {
            options.input = answers_before_the_pause() + "echo hello\n" + std::string(116, ' ') + "\x1a" + "0\n";
        }
        const e2e::run_outcome outcome = e2e::run_kelmor(options);
        EXPECT_EQ(e2e::read_file(log), "</c><echo hello>\n");
        EXPECT_EQ(outcome.output, expected::start() + expected::transmit_opening()
                                      + expected::transmit_result(145925) + expected::repeat_question());
        EXPECT_EQ(outcome.errors, expected::read_failure("F6103"));
        EXPECT_EQ(outcome.exit_status, 1);
    }
}

struct interpreter_case {
    const char* name;
    std::optional<std::string> comspec;  // nullopt: COMSPEC not set
    std::string path;
    std::string expected_log;            // the log of the interpreter that must run
};

TEST_F(Pause, WhichInterpreterRuns)
{
    // Each command.com notes its own directory before its arguments.
    const std::string first = directory + "/first";
    const std::string second = directory + "/second";
    const std::string not_executable = directory + "/not-executable";
    const std::string empty = directory + "/empty";
    for (const std::string& made : {first, second, not_executable, empty})
        std::filesystem::create_directory(made);
    e2e::write_file(first + "/command.com",
                    "#!/bin/sh\nprintf 'first' >> '" + log + "'\n"
                    "for argument in \"$@\"; do printf '<%s>' \"$argument\"; done >> '" + log + "'\n"
                    "printf '\\n' >> '" + log + "'\n",
                    true);
    e2e::write_file(second + "/command.com",
                    "#!/bin/sh\nprintf 'second' >> '" + log + "'\n"
                    "for argument in \"$@\"; do printf '<%s>' \"$argument\"; done >> '" + log + "'\n"
                    "printf '\\n' >> '" + log + "'\n",
                    true);
    e2e::write_file(not_executable + "/command.com", "#!/bin/sh\nexit 0\n", false);
    // An interpreter named in COMSPEC without a directory, found in PATH.
    e2e::write_file(second + "/kelmor-interpreter",
                    "#!/bin/sh\nprintf 'named' >> '" + log + "'\n"
                    "for argument in \"$@\"; do printf '<%s>' \"$argument\"; done >> '" + log + "'\n"
                    "printf '\\n' >> '" + log + "'\n",
                    true);
    const std::string comspec = write_interpreter(directory + "/interpreter");
    const std::string system_path = "/usr/bin:/bin";
    // The host's shell is the last resort; it runs the command itself.
    const std::string shell_command = "echo shell >> '" + log + "'";

    const std::vector<interpreter_case> cases = {
        {"COMSPEC", comspec, first + ":" + system_path, "</c><" + shell_command + ">\n"},
        {"COMSPEC missing: command.com from PATH", directory + "/missing", first + ":" + system_path,
         "first</c><" + shell_command + ">\n"},
        {"COMSPEC not executable: command.com from PATH", not_executable + "/command.com",
         second + ":" + system_path, "second</c><" + shell_command + ">\n"},
        {"COMSPEC a directory: command.com from PATH", directory, second + ":" + system_path,
         "second</c><" + shell_command + ">\n"},
        {"COMSPEC empty: command.com from PATH", "", first + ":" + system_path,
         "first</c><" + shell_command + ">\n"},
        {"PATH searched in its order", std::nullopt, empty + ":" + second + ":" + first + ":" + system_path,
         "second</c><" + shell_command + ">\n"},
        {"a command.com that cannot be started is passed over", std::nullopt,
         not_executable + ":" + first + ":" + system_path, "first</c><" + shell_command + ">\n"},
        {"no interpreter at all: the shell", directory + "/missing", empty + ":" + system_path, "shell\n"},
        {"no COMSPEC and no command.com: the shell", std::nullopt, empty + ":" + system_path, "shell\n"},
        {"COMSPEC without a slash: looked up in PATH", "kelmor-interpreter",
         empty + ":" + second + ":" + system_path, "named</c><" + shell_command + ">\n"},
        {"COMSPEC without a slash, not in PATH: command.com from PATH", "kelmor-interpreter",
         first + ":" + system_path, "first</c><" + shell_command + ">\n"},
        {"COMSPEC without a slash, found nowhere: the shell", "kelmor-interpreter", empty + ":" + system_path,
         "shell\n"},
    };
    for (const interpreter_case& run : cases) {
        SCOPED_TRACE(run.name);
        std::remove(log.c_str());
        std::vector<std::string> environment = {"PATH=" + run.path};
        if (run.comspec)
            environment.push_back("COMSPEC=" + *run.comspec);
        const e2e::run_outcome outcome = run_with_pause_line(shell_command + "\n", answers_from::file, environment);
        EXPECT_EQ(e2e::read_file(log), run.expected_log);
        EXPECT_EQ(outcome.output, expected::transmit_run(145925));
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(outcome.exit_status, 0);
    }
}

TEST_F(Pause, CommandComInTheWorkingDirectoryNeverRuns)
{
    // A command.com left in the working directory must not run because a
    // command was typed, also not through an empty entry of PATH, nor when
    // COMSPEC names it without a directory: the host's shell runs the
    // command instead.
    write_interpreter(directory + "/command.com");
    const std::string shell_command = "echo shell >> '" + log + "'";
    for (const std::string comspec : {"", "COMSPEC=command.com"}) {
        for (const std::string path :
             {"/usr/bin:/bin", ":/usr/bin:/bin", "/usr/bin:/bin:", "/usr/bin::/bin", "/usr/bin:/bin::"}) {
            SCOPED_TRACE("PATH=" + path + " " + comspec);
            std::remove(log.c_str());
            std::vector<std::string> environment = {"PATH=" + path};
            if (!comspec.empty())
                environment.push_back(comspec);
            const e2e::run_outcome outcome =
                run_with_pause_line(shell_command + "\n", answers_from::file, environment, directory);
            EXPECT_EQ(e2e::read_file(log), "shell\n");
            EXPECT_EQ(outcome.output, expected::transmit_run(145925));
            EXPECT_EQ(outcome.errors, "");
            EXPECT_EQ(outcome.exit_status, 0);
        }
    }
}

// A stand-in interpreter running the script body, with PATH of its own.
std::string write_script(const std::string& path, const std::string& body)
{
    e2e::write_file(path, "#!/bin/sh\nPATH=/usr/bin:/bin\n" + body + "\n", true);
    return path;
}

void expect_normal_end(const e2e::run_outcome& outcome)
{
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.errors, "");
    EXPECT_TRUE(outcome.output.ends_with(expected::farewell()));
}

TEST_F(Pause, OneReadSoAShortLineTakesWhatFollowsWithIt)
{
    // "ab", its line end and the repeat answer arrive in the pause's one
    // read: the command runs, and the repeat question meets the end.
    const std::string recorder = write_script(directory + "/recorder", "printf '%s' \"$2\" > '" + log + "'");
    e2e::run_options options;
    options.input = first_read_of("1\n145925\n") + "ab\n0\n";
    options.environment = {"PATH=/usr/bin:/bin", "COMSPEC=" + recorder};
    const e2e::run_outcome outcome = e2e::run_kelmor(options);
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_EQ(outcome.errors, expected::read_failure("F6501"));
    EXPECT_EQ(e2e::read_file(log), "ab");
}

TEST_F(Pause, LineTooLongForThePauseIsNeverRun)
{
    const std::string recorder = write_script(directory + "/recorder", "printf '%s' \"$2\" > '" + log + "'");
    // 127 characters and the line end fill the pause's read: more than a
    // command may hold, so nothing runs, and the repeat answer follows.
    e2e::run_options options;
    options.input = first_read_of("1\n145925\n") + std::string(127, 'x') + "\n0\n";
    options.environment = {"PATH=/usr/bin:/bin", "COMSPEC=" + recorder};
    e2e::run_outcome outcome = e2e::run_kelmor(options);
    EXPECT_EQ(e2e::read_file(log), "<missing>");
    expect_normal_end(outcome);
    // 130 characters: the pause's read holds no line end, nothing runs, and
    // what it left of the line ("xx") is the repeat answer.
    options.input_from = input_source::pipe;
    options.input = first_read_of("1\n145925\n") + std::string(130, 'x') + "\n0\n";
    outcome = e2e::run_kelmor(options);
    EXPECT_EQ(e2e::read_file(log), "<missing>");
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_EQ(outcome.errors, expected::read_failure("F6103"));
}

TEST_F(Pause, FailingInterpreterIsIgnored)
{
    const std::string failing = write_script(directory + "/failing", "echo oops >&2\nexit 7");
    e2e::run_options options;
    options.input = with_pause_line("dir");
    options.environment = {"PATH=/usr/bin:/bin", "COMSPEC=" + failing};
    const e2e::run_outcome outcome = e2e::run_kelmor(options);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.errors, "oops\n");  // the command writes straight to the console
    EXPECT_TRUE(outcome.output.ends_with(expected::farewell()));
}

TEST_F(Pause, InterpreterKilledByASignalIsIgnored)
{
    const std::string killed = write_script(directory + "/killed", "kill -9 $$");
    e2e::run_options options;
    options.input_from = input_source::pipe;
    options.input = with_pause_line("dir");
    options.environment = {"PATH=/usr/bin:/bin", "COMSPEC=" + killed};
    expect_normal_end(e2e::run_kelmor(options));
}

TEST_F(Pause, InterpreterReadingStandardInputTakesItsLineAndTheRunGoesOn)
{
    const std::string reader = write_script(directory + "/reader", "read line\nprintf '%s' \"$line\" > '" + log + "'");
    for (const input_source from : {input_source::file, input_source::pipe}) {
        SCOPED_TRACE(from == input_source::file ? "from a file" : "through a pipe");
        std::remove(log.c_str());
        e2e::run_options options;
        options.input_from = from;
        options.input = first_read_of("1\n145925\n") + padded_line("type") + "for the command\n0\n";
        options.environment = {"PATH=/usr/bin:/bin", "COMSPEC=" + reader};
        expect_normal_end(e2e::run_kelmor(options));
        EXPECT_EQ(e2e::read_file(log), "for the command");
    }
}

TEST_F(Pause, InterpreterReadingAllStandardInputLeavesTheNextReadAtTheEnd)
{
    const std::string reader = write_script(directory + "/reader", "/bin/cat > /dev/null");
    for (const input_source from : {input_source::file, input_source::pipe}) {
        SCOPED_TRACE(from == input_source::file ? "from a file" : "through a pipe");
        e2e::run_options options;
        options.input_from = from;
        options.input = with_pause_line("type");
        options.environment = {"PATH=/usr/bin:/bin", "COMSPEC=" + reader};
        const e2e::run_outcome outcome = e2e::run_kelmor(options);
        EXPECT_EQ(outcome.exit_status, 1);
        EXPECT_EQ(outcome.errors, expected::read_failure("F6501"));
        EXPECT_TRUE(outcome.output.ends_with(expected::repeat_question()));
    }
}

}  // namespace
