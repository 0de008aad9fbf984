// kelmor-plan on the descriptors a host really hands over: standard input,
// output or error closed, left non-blocking by the parent with a slow writer
// or reader at the other end, and an input that breaks off midway. Every
// format is run, and each run is compared byte for byte with the same run on
// plain files.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "plan/command_table.h"
#include "run_plan.h"
#include "support/checked_run.h"

namespace {

using namespace std::chrono_literals;

// Channel 1 is on the grid, channel 2 is not: every run has a setting
// message, and one past the first row.
const std::string channel_file =
    "Location,Name,Frequency,Duplex,Offset\n"
    "1,Repeater,145.600000,-,0.600000\n"
    "2,Simplex,145.612500,,0\n"
    "3,Hotspot,433.500000,,0\n";

std::vector<std::string> with_format(const std::string& format, const std::vector<std::string>& arguments)
{
    std::vector<std::string> full = {"-f", format};
    full.insert(full.end(), arguments.begin(), arguments.end());
    return full;
}

// A band long enough to fill a pipe of one page many times over in every
// format.
const std::vector<std::string> long_band = {"band", "144000", "146000", "5"};

// A band in `format` whose output fills a pipe of one page some ten times
// over, and not much more: a socket with buffers as small is slow, and so
// are many pages.
std::vector<std::string> long_band_in(const std::string& format)
{
    if (format == "svg" || format == "pdf")
        return {"-f", format, "band", "144000", "144200", "5"};
    return with_format(format, long_band);
}

// Every format of this build: pdf only where it has the page renderer (the
// PDF tests say when it is missing).
std::vector<std::string> every_format()
{
    std::vector<std::string> names;
    for (const format_entry& format : plan_formats())
        if (std::string_view(format.name) != "pdf" || KELMOR_PLAN_HAS_PDF)
            names.emplace_back(format.name);
    return names;
}

std::vector<std::string> sheet_formats()
{
    std::vector<std::string> names = {"svg"};
    if (KELMOR_PLAN_HAS_PDF)
        names.emplace_back("pdf");
    return names;
}

// The output with what differs from run to run blanked: the time a PDF
// was made, in its metadata.
std::string comparable(std::string output)
{
    const std::string key = "/CreationDate (D:";
    for (std::size_t at = output.find(key); at != std::string::npos; at = output.find(key, at + 1))
        for (std::size_t i = at + key.size(); i < output.size() && output[i] != ')'; ++i)
            output[i] = '0';
    return output;
}


// A run of kelmor-plan, its input from a file and its outputs to files,
// unless the test says otherwise.
support::run_options plan_run(const std::vector<std::string>& arguments, const std::string& input = "")
{
    support::run_options options;
    options.program = plan_test::plan_executable();
    options.arguments = arguments;
    options.input = input;
    options.time_limit = 2min;
    return options;
}

class Descriptors : public plan_test::scratch_folder_test {};

std::string describe(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments)
        text += argument + ' ';
    return text;
}

TEST_F(Descriptors, ClosedStandardInputOrErrorChangesNoOutput)
{
    const std::string path = file("plan.csv", channel_file);
    for (const std::string& format : every_format()) {
        for (const std::vector<std::string>& arguments :
             {with_format(format, {"channels", path}), long_band_in(format),
              with_format(format, {"tx", "145612.5", "145600"})}) {
            const support::run_outcome plain = support::run_checked(plan_run(arguments));

            support::run_options no_input = plan_run(arguments);
            no_input.input_from = support::input_source::closed;
            const support::run_outcome without_input = support::run_checked(no_input);
            EXPECT_EQ(comparable(without_input.output), comparable(plain.output)) << describe(arguments);
            EXPECT_EQ(without_input.errors, plain.errors) << describe(arguments);
            EXPECT_EQ(without_input.exit_status, plain.exit_status) << describe(arguments);

            // The messages go nowhere; none of them lands in the output.
            support::run_options no_errors = plan_run(arguments);
            no_errors.errors_closed = true;
            const support::run_outcome without_errors = support::run_checked(no_errors);
            EXPECT_EQ(comparable(without_errors.output), comparable(plain.output)) << describe(arguments);
            EXPECT_EQ(without_errors.exit_status, plain.exit_status) << describe(arguments);
            EXPECT_NE(plain.output, "") << describe(arguments);
        }
    }
}

TEST_F(Descriptors, ClosedStandardOutputIsAFailedOutputInEveryFormat)
{
    const std::string path = file("plan.csv", channel_file);
    const std::string message = "kelmor-plan: cannot write the output: Bad file descriptor\n";
    std::vector<std::vector<std::string>> runs = {{"--help"}, {"--version"}};
    for (const std::string& format : every_format()) {
        runs.push_back(with_format(format, {"channels", path}));
        runs.push_back(with_format(format, long_band));
        // The channel file read from standard input, with standard output
        // closed as well: the input is still read from where it was.
        runs.push_back(with_format(format, {"channels"}));
    }
    for (const std::vector<std::string>& arguments : runs) {
        support::run_options options = plan_run(arguments, channel_file);
        options.output_to = support::output_target::closed;
        const support::run_outcome outcome = support::run_checked(options);
        // The first row is on the grid and goes nowhere; the run stops there,
        // before the second row's message.
        EXPECT_EQ(outcome.errors, message) << describe(arguments);
        EXPECT_EQ(outcome.exit_status, 2) << describe(arguments);
    }
}

TEST_F(Descriptors, AllThreeClosed)
{
    const std::string path = file("plan.csv", channel_file);
    for (const std::string& format : every_format()) {
        support::run_options options = plan_run(with_format(format, {"channels", path}));
        options.input_from = support::input_source::closed;
        options.output_to = support::output_target::closed;
        options.errors_closed = true;
        const support::run_outcome outcome = support::run_checked(options);
        EXPECT_EQ(outcome.exit_status, 2) << format;
        EXPECT_EQ(outcome.errors, "") << format;
    }
}

TEST_F(Descriptors, NonBlockingInputWithASlowWriterIsWaitedFor)
{
    // The header and the first row at once, the rest after a pause: the
    // tool's reads find the pipe empty at its start and again midway.
    const std::size_t cut = channel_file.find("2,Simplex");
    for (const std::string& format : every_format()) {
        const support::run_outcome plain = support::run_checked(plan_run(with_format(format, {"channels"}), channel_file));
        for (const bool empty_at_start : {true, false}) {
            support::run_options options = plan_run(with_format(format, {"channels"}));
            options.input_from = support::input_source::pipe;
            options.non_blocking_input = true;
            options.input = empty_at_start ? "" : channel_file.substr(0, cut);
            options.pieces = {{"", empty_at_start ? channel_file : channel_file.substr(cut)}};
            options.while_running = [](pid_t) { std::this_thread::sleep_for(300ms); };
            const support::run_outcome outcome = support::run_checked(options);
            EXPECT_EQ(comparable(outcome.output), comparable(plain.output)) << format << ' ' << empty_at_start;
            EXPECT_EQ(outcome.errors, plain.errors) << format << ' ' << empty_at_start;
            EXPECT_EQ(outcome.exit_status, plain.exit_status) << format << ' ' << empty_at_start;
        }
    }
}

TEST_F(Descriptors, NonBlockingOutputWithASlowReaderIsWaitedFor)
{
    std::vector<std::vector<std::string>> runs = {{"--help"}};
    for (const std::string& format : every_format())
        runs.push_back(long_band_in(format));
    for (const std::vector<std::string>& arguments : runs) {
        const support::run_outcome plain = support::run_checked(plan_run(arguments));
        ASSERT_GT(plain.output.size(), arguments.size() == 1 ? 1000u : 40000u) << describe(arguments);
        for (const support::output_target target : {support::output_target::pipe, support::output_target::socket}) {
            support::run_options options = plan_run(arguments);
            options.output_to = target;
            options.non_blocking_output = true;
            options.output_unread_for = 400ms;
            const support::run_outcome outcome = support::run_checked(options);
            EXPECT_EQ(comparable(outcome.output), comparable(plain.output)) << describe(arguments);
            EXPECT_EQ(outcome.errors, plain.errors) << describe(arguments);
            EXPECT_EQ(outcome.exit_status, plain.exit_status) << describe(arguments);
        }
    }
}

TEST_F(Descriptors, RowsReadBeforeABrokenInputAreWrittenBeforeItsMessage)
{
    // The connection the file comes over breaks after the third channel,
    // in the middle of a read: the rows of those channels, and a whole
    // document, come out, then the message, and the status says the run
    // failed.
    for (const std::string& format : every_format()) {
        support::run_options whole = plan_run(with_format(format, {"channels"}), channel_file);
        whole.errors_with_output = true;
        const support::run_outcome plain = support::run_checked(whole);

        support::run_options options = plan_run(with_format(format, {"channels"}), channel_file);
        options.input_from = support::input_source::broken_socket;
        options.errors_with_output = true;
        const support::run_outcome outcome = support::run_checked(options);
        EXPECT_EQ(comparable(outcome.output), comparable(plain.output) + "kelmor-plan: -: Connection reset by peer\n") << format;
        EXPECT_EQ(outcome.exit_status, 2) << format;
    }
}

TEST_F(Descriptors, ASpoolThatCannotBeMadeStopsTheRunBeforeAnyInput)
{
    const std::string path = file("plan.csv", channel_file);
    const std::string not_a_folder = file("not-a-folder", "");
    struct folder_case {
        std::string tmpdir;
        std::string reason;
    };
    const std::vector<folder_case> folders = {
        {folder + "/missing", "No such file or directory"},
        {not_a_folder, "Not a directory"},
    };
    for (const std::string& format : sheet_formats()) {
        for (const folder_case& place : folders) {
            const std::string message = "kelmor-plan: cannot make the temporary file of the sheet in " + place.tmpdir +
                                        " (from TMPDIR): " + place.reason + "\n";
            // Standard input is endless and never ends a field: only a run
            // that reads nothing of it ends.
            for (const std::vector<std::string>& command :
                 {std::vector<std::string>{"channels"}, {"channels", path}, {"tx", "145612.5"}}) {
                const std::vector<std::string> arguments = with_format(format, command);
                support::run_options options = plan_run(arguments);
                options.input_from = support::input_source::device;
                options.input_path = "/dev/zero";
                options.environment.push_back("TMPDIR=" + place.tmpdir);
                options.time_limit = 20s;
                const support::run_outcome outcome = support::run_checked(options);
                EXPECT_EQ(outcome.errors, message) << describe(arguments);
                EXPECT_EQ(outcome.output, "") << describe(arguments);
                EXPECT_EQ(outcome.exit_status, 2) << describe(arguments);
            }
        }
    }
}

}  // namespace
