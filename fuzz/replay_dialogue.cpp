// Replays dialogue fuzz inputs through the real program, with redirected
// standard input, and checks what the program wrote.
//
//   replay_dialogue KELMOR FILE...
//
// Each FILE is a dialogue_fuzzer input: its first 4 bytes choose the fuzzed
// host and are dropped here; the rest is standard input, from a file, and
// from a pipe as well when byte 0 asks for a pipe. COMSPEC names /bin/true
// and PATH finds nothing, so no line typed at the pause runs as a command.
// The runs go through the tests' harness (tests/support/run_program.h).
// Each run goes twice: once with standard output and standard error apart,
// once with both on the same file, which shows where the report came.
// Exit status 0 when every input holds: status 0 or 1; standard error empty
// or one report; at most one line end after the report; only the program's
// own lines on standard output, the farewell last after status 0.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "program_lines.h"
#include "report_check.h"
#include "screen_check.h"
#include "support/files.h"
#include "support/run_program.h"

extern char** environ;

namespace {

using files::read_file;

// The environment of every run: this process's own (the sanitizers'
// options among it), with COMSPEC naming /bin/true and a PATH that finds
// nothing.
std::vector<std::string> replay_environment()
{
    std::vector<std::string> variables;
    for (char** each = environ; *each != nullptr; ++each)
        if (std::strncmp(*each, "COMSPEC=", 8) != 0 && std::strncmp(*each, "PATH=", 5) != 0)
            variables.emplace_back(*each);
    variables.emplace_back("COMSPEC=/bin/true");
    variables.emplace_back("PATH=/nonexistent/kelmor-replay");
    return variables;
}

struct run_result {
    int status = -1;       // exit status, or -1 when ended by a signal
    int signal_number = 0;
    std::string output;
    std::string error;
    std::string problem;   // the run could not be made, or hung
};

// Runs the program once with `input` on standard input, from a file or a
// pipe. `joined` puts standard error on the standard output file.
run_result run_program(const char* program, const std::string& input, bool pipe_input, bool joined)
{
    static const std::vector<std::string> environment = replay_environment();
    support::run_options options;
    options.program = program;
    options.input = input;
    options.input_from = pipe_input ? support::input_source::pipe : support::input_source::file;
    options.errors_with_output = joined;
    options.environment = environment;
    options.time_limit = std::chrono::seconds(20);  // a hang shows as a problem
    const support::run_outcome outcome = support::run_program(options);
    run_result result;
    result.status = outcome.exit_status;
    result.signal_number = outcome.signal_number;
    result.output = outcome.output;
    result.error = outcome.errors;
    result.problem = outcome.problem;
    return result;
}

// The fault of one replay, or an empty text.
std::string check_input(const char* program, const std::string& fuzz_input)
{
    if (fuzz_input.size() < 4)
        return {};
    const std::string input = fuzz_input.substr(4);
    static const auto fixed = program_fixed_lines();

    const bool pipe_too = (fuzz_input[0] & 3) == 1;
    for (bool pipe_input : {false, true}) {
        if (pipe_input && !pipe_too)
            break;
        const char* source = pipe_input ? " (from a pipe)" : " (from a file)";
        const run_result apart = run_program(program, input, pipe_input, false);
        if (!apart.problem.empty())
            return apart.problem + source;
        if (apart.signal_number != 0)
            return "ended by signal " + std::to_string(apart.signal_number) + source;
        if (apart.status != 0 && apart.status != 1)
            return "exit status " + std::to_string(apart.status) + source;
        std::string offending;
        if (!screen_check::is_program_output(apart.output, fixed, &offending))
            return "not a line of the program: \"" + offending + "\"" + source;
        if (apart.status == 0) {
            const std::string farewell = screen::farewell();
            if (!apart.error.empty())
                return std::string("standard error not empty after a normal end") + source;
            if (apart.output.size() < farewell.size() ||
                apart.output.compare(apart.output.size() - farewell.size(), farewell.size(), farewell) != 0)
                return std::string("normal end without the farewell last") + source;
            continue;
        }
        if (const char* fault = report_check::find_report_fault(apart.error, nullptr))
            return fault + std::string(source);
        const run_result joined = run_program(program, input, pipe_input, true);
        if (!joined.problem.empty())
            return joined.problem + source;
        const std::string& out = apart.output;
        const bool report_last = joined.output == out + apart.error;
        const bool one_line_end_after =
            out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0 &&
            joined.output == out.substr(0, out.size() - 2) + apart.error + "\r\n";
        if (!report_last && !one_line_end_after)
            return std::string("more than one line end after the report, or the runs differ") + source;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s KELMOR [FILE...]\n", argv[0]);
        return 2;
    }
    // With a standard handle closed, a pipe or file opened here could take
    // its number and be mistaken for it.
    for (int handle = 0; handle <= 2; ++handle)
        if (fcntl(handle, F_GETFD) == -1 && open("/dev/null", O_RDWR) != handle)
            return 2;
    int faults = 0;
    int replayed = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string fault = check_input(argv[1], read_file(argv[i]));
        ++replayed;
        if (!fault.empty()) {
            ++faults;
            std::fprintf(stderr, "%s: %s\n", argv[i], fault.c_str());
        }
    }
    std::printf("replayed %d inputs through %s: %d faults\n", replayed, argv[1], faults);
    return faults == 0 ? 0 : 1;
}
