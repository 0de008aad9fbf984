// The messages of the built tool on their way out: gathered in blocks when
// standard error is a file or a pipe, each line whole, all of them written
// however the run ends; one at a time on a terminal; none of the settings'
// with -q, whose runs keep their status and their rows.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "run_plan.h"
#include "support/terminal.h"
#include "support/tools.h"

namespace {

using plan_test::run_plan;

const std::string csv_header = "Location,Name,Frequency,Duplex,Offset\n";

// The messages of a band from 145600 kHz in 12.5 kHz steps, `channels`
// channels, no shift: every other channel lies between two 5 kHz steps, and
// both of its settings are off-grid.
std::string band_messages(int channels)
{
    std::string text;
    for (int i = 0; i < channels; ++i) {
        const long long hz = 145600000LL + 12500LL * i;
        if (hz % 5000 == 0)
            continue;
        const std::string khz = std::to_string(hz / 1000) + (hz % 1000 != 0 ? ".5" : "");
        const std::string reached = std::to_string(hz / 5000 * 5);
        for (const char* side : {"rx", "tx"})
            text += "kelmor-plan: channel " + std::to_string(i + 1) + ": " + side + " " + khz +
                    " kHz is off-grid, not a multiple of 5 kHz: the matrix sets " + reached + " kHz\n";
    }
    return text;
}

std::size_t count_lines(const std::string& text)
{
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

std::string quote(const std::string& text) { return "'" + text + "'"; }

// Many messages into a file: the same lines as one by one, in far fewer
// writes, none of which ends inside a line. Counted with strace.
TEST(MessageBlocks, ManyMessagesToAFileGoOutInFewWritesOfWholeLines)
{
    tools::require_tool("strace", "strace", "the count of the writes of the messages");
    if (tools::skipped_or_failed())
        return;
    const std::string scratch = plan_test::make_scratch_directory();
    const std::string trace = scratch + "/trace";
    const std::string errors = scratch + "/errors";
    const int channels = 8001;  // 145600 to 245600 kHz
    for (const char* format : {"csv", "text", "json"}) {
        SCOPED_TRACE(format);
        const plan_test::run_outcome outcome = plan_test::run_program(
            // The leak checker of a sanitized build cannot run under a
            // tracer: it is left out of the traced run.
            {"/bin/sh", "-c",
             "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" exec strace -e trace=write -e signal=none -o " + quote(trace) + " " +
                 quote(plan_test::plan_executable()) + " -f " + format +
                 " band 145600 245600 12.5 >/dev/null 2>" + quote(errors)});
        const std::string log = plan_test::read_text_file(trace);
        if (log.find("+++ exited with") == std::string::npos) {
            tools::missing("the count of the writes of the messages cannot run: strace cannot trace here: " +
                           outcome.errors);
            break;
        }
        EXPECT_EQ(outcome.exit_status, 1) << outcome.errors;
        const std::string written = plan_test::read_text_file(errors);
        const std::string expected = band_messages(channels);
        ASSERT_EQ(written, expected);
        // Every write to standard error ends right after a line end of what
        // was written.
        std::size_t writes = 0;
        std::size_t offset = 0;
        for (std::size_t at = log.find("write(2, "); at != std::string::npos; at = log.find("write(2, ", at + 1)) {
            const std::size_t line_end = log.find('\n', at);
            const std::size_t equals = log.rfind(" = ", line_end);
            ASSERT_NE(equals, std::string::npos) << log.substr(at, line_end - at);
            offset += std::strtoull(log.c_str() + equals + 3, nullptr, 10);
            ++writes;
            ASSERT_LE(offset, written.size());
            EXPECT_EQ(written[offset - 1], '\n') << "write " << writes << " ends inside a line";
        }
        EXPECT_EQ(offset, written.size());
        const std::size_t messages = count_lines(expected);
        EXPECT_GT(messages, 7000u);
        EXPECT_LT(writes * 50, messages) << writes << " writes for " << messages << " messages";
    }
    plan_test::remove_tree(scratch);
}

// On a terminal each message shows as soon as its channel is read, before
// the next line is typed.
TEST(MessageBlocks, OnATerminalEachMessageShowsAsItIsMade)
{
    const std::string scratch = plan_test::make_scratch_directory();
    const std::string script = scratch + "/on-terminal";
    // Standard error on the terminal, the rows out of the way.
    plan_test::write_text_file(script, "#!/bin/sh\nexec \"$KELMOR_PLAN\" channels - -f csv 2>&1 >/dev/null\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    support::terminal_run run;
    support::terminal_options options;
    options.program = script;
    options.environment = {{"KELMOR_PLAN", plan_test::plan_executable()}};
    ASSERT_TRUE(support::start_terminal_run(run, options)) << run.problem;
    ASSERT_TRUE(support::send_to_terminal(run, csv_header + "1,A,145.6125,,0\n")) << run.problem;
    EXPECT_TRUE(support::wait_for_terminal_output(
        run, "kelmor-plan: channel 1 (A): rx 145612.5 kHz is off-grid, not a multiple of 5 kHz: the matrix sets "
             "145610 kHz\r\n"))
        << run.problem;
    EXPECT_TRUE(support::wait_for_terminal_output(run, "kelmor-plan: channel 1 (A): tx 145612.5 kHz")) << run.problem;
    ASSERT_TRUE(support::send_to_terminal(run, "2,B,146.5,,0\n3,C,446.00625,,0\n")) << run.problem;
    EXPECT_TRUE(support::wait_for_terminal_output(run, "kelmor-plan: channel 3 (C): rx 446006.25 kHz is out of range"))
        << run.problem;
    ASSERT_TRUE(support::send_to_terminal(run, "\x04")) << run.problem;
    ASSERT_TRUE(support::finish_terminal_run(run)) << run.problem;
    EXPECT_EQ(support::exit_status(run), 1);
    plan_test::remove_tree(scratch);
}

// The messages gathered before a read fails are all written, before the
// read error's own, and the rows read before it as well. The channels come
// through a socket whose other end is closed with data unread, so that the
// read after them fails (connection reset).
TEST(MessageBlocks, AReadErrorAfterMessagesWritesThemAll)
{
    const std::string scratch = plan_test::make_scratch_directory();
    const std::string output = scratch + "/output";
    const std::string errors = scratch + "/errors";
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    // Unread data at the test's end: its close resets the connection.
    ASSERT_EQ(write(ends[1], "x", 1), 1);
    std::string channels = csv_header;
    std::string expected_errors;
    for (int i = 1; i <= 40; ++i) {
        channels += std::to_string(i) + ",N" + std::to_string(i) + ",145.6125,,0\n";
        for (const char* side : {"rx", "tx"})
            expected_errors += "kelmor-plan: channel " + std::to_string(i) + " (N" + std::to_string(i) + "): " +
                               side + " 145612.5 kHz is off-grid, not a multiple of 5 kHz: the matrix sets 145610 kHz\n";
    }
    expected_errors += "kelmor-plan: -: Connection reset by peer\n";
    const std::string program = plan_test::plan_executable();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(ends[1], 0);
        dup2(out, 1);
        dup2(err, 2);
        close(ends[0]);
        close(ends[1]);
        char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>("-f"),
                                   const_cast<char*>("csv"), const_cast<char*>("channels"), nullptr};
        char* const environment[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
        execve(program.c_str(), arguments, environment);
        _exit(127);
    }
    close(ends[1]);
    ASSERT_EQ(write(ends[0], channels.data(), channels.size()), static_cast<ssize_t>(channels.size()));
    close(ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(plan_test::read_text_file(errors), expected_errors);
    EXPECT_EQ(count_lines(plan_test::read_text_file(output)), 1u + 80u);
    plan_test::remove_tree(scratch);
}

// Each message names its own channel and name, however the channels before
// it were named: the same name under another channel, the same channel
// under another name, names a screen shows otherwise than they are written.
TEST(SettingMessages, NameTheirOwnChannelAndName)
{
    plan_test::run_settings settings;
    settings.input = csv_header +
                     "1,Z\xc3\xbcrich,145.6125,,0\n"
                     "2,Z\xc3\xbcrich,145.6125,,0\n"
                     "2,\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0,145.6125,,0\n"
                     "2,\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0\x1b[2J,145.6125,,0\n"
                     "\xc3\xa9,,145.6125,,0\n"
                     "3,Net,145.6125,,0\n";
    const plan_test::run_outcome outcome = run_plan({"-f", "csv", "channels"}, settings);
    const auto messages = [](const std::string& label) {
        std::string text;
        for (const char* side : {"rx", "tx"})
            text += "kelmor-plan: channel " + label + ": " + side +
                    " 145612.5 kHz is off-grid, not a multiple of 5 kHz: the matrix sets 145610 kHz\n";
        return text;
    };
    EXPECT_EQ(outcome.errors, messages("1 (Z\xc3\xbcrich)") + messages("2 (Z\xc3\xbcrich)") +
                                  messages("2 (\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0)") +
                                  messages("2 (\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0\xef\xbf\xbd[2J)") +
                                  messages("\xc3\xa9") + messages("3 (Net)"));
    EXPECT_EQ(outcome.exit_status, 1);
}

// What -q leaves out, and what it keeps: the rows, the status, and every
// message that is not about a setting.
struct quiet_case {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;  // standard input, for channels
    std::string errors;  // with -q
    int status;
};

const quiet_case quiet_cases[] = {
    {"off-grid and out of range", {"tx", "145925", "400000", "146.5225"}, "", "", 1},
    {"decoded out of range", {"-f", "json", "decode", "none"}, "", "", 1},
    {"a band", {"-f", "csv", "band", "145600", "145700", "12.5"}, "", "", 1},
    {"change", {"change", "-f", "csv", "tx", "145927", "400000"}, "", "", 1},
    {"the sheet", {"-f", "svg", "rx", "146.5225"}, "", "", 1},
    {"all settings ok", {"rx", "145925"}, "", "", 0},
    {"a malformed row is still said",
     {"-f", "csv", "channels"},
     csv_header + "1,A,145.6125,,0\n2,B,abc,,0\n3,C,146.52,,0\n",
     "kelmor-plan: -:3: Frequency \"abc\" is not a number of MHz\n",
     2},
    {"a file that cannot be read is still said",
     {"channels", "/nonexistent/plan.csv"},
     "",
     "kelmor-plan: /nonexistent/plan.csv: No such file or directory\n",
     2},
};

TEST(Quiet, KeepsTheSettingsMessagesOffAndTheRowsAndStatusAsTheyAre)
{
    for (const quiet_case& c : quiet_cases) {
        for (const char* option : {"-q", "--quiet"}) {
            SCOPED_TRACE(std::string(c.name) + " " + option);
            plan_test::run_settings settings;
            settings.input = c.input;
            const plan_test::run_outcome loud = run_plan(c.arguments, settings);
            std::vector<std::string> arguments = c.arguments;
            arguments.insert(arguments.begin(), option);
            const plan_test::run_outcome quiet = run_plan(arguments, settings);
            EXPECT_EQ(quiet.errors, c.errors);
            EXPECT_EQ(quiet.output, loud.output);
            EXPECT_EQ(quiet.exit_status, c.status);
            EXPECT_EQ(loud.exit_status, c.status);
            // Without -q the settings' messages are there besides.
            if (c.status == 1) {
                EXPECT_NE(loud.errors.find("kelmor-plan: channel "), std::string::npos) << loud.errors;
            }
        }
    }
}

TEST(Quiet, UsageErrorsAreStillSaid)
{
    const std::string hint = "Try 'kelmor-plan --help' for more information.\n";
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"-q", "tx"}, "kelmor-plan: tx needs at least one FREQUENCY\n"},
        {{"tx", "--quiet=yes", "145925"}, "kelmor-plan: option '--quiet' takes no argument\n"},
        {{"-q", "-f", "csv", "--explain", "tx", "1"}, "kelmor-plan: --explain goes with the text format only\n"},
    };
    for (const auto& c : cases) {
        const plan_test::run_outcome outcome = run_plan(c.arguments);
        EXPECT_EQ(outcome.errors, c.message + hint);
        EXPECT_EQ(outcome.output, "");
        EXPECT_EQ(outcome.exit_status, 2);
    }
}

}  // namespace
