// Replays dialogue fuzz inputs through the real program, with redirected
// standard input, and checks what the program wrote.
//
//   replay_dialogue KELMOR FILE...
//
// Each FILE is a dialogue_fuzzer input: its first 4 bytes choose the fuzzed
// host and are dropped here; the rest is standard input, from a file, and
// from a pipe as well when byte 0 asks for a pipe. COMSPEC names /bin/true
// and PATH finds nothing, so no line typed at the pause runs as a command.
// Each run goes twice: once with standard output and standard error apart,
// once with both on the same file, which shows where the report came.
// Exit status 0 when every input holds: status 0 or 1; standard error empty
// or one report; at most one line end after the report; only the program's
// own lines on standard output, the farewell last after status 0.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "program_lines.h"
#include "report_check.h"
#include "screen_check.h"

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

struct run_result {
    int status = -1;       // exit status, or -1 when ended by a signal
    int signal_number = 0;
    std::string output;
    std::string error;
};

// Runs the program once. With `pipe_input` its standard input is a pipe fed
// from `input`; else the file `input_path`. `joined` puts standard error on
// the standard output file.
run_result run_program(const char* program, const std::string& input, const std::string& input_path,
                       bool pipe_input, bool joined, const std::string& work)
{
    const std::string out_path = work + "/out";
    const std::string err_path = work + "/err";
    int feed[2] = {-1, -1};
    if (pipe_input && pipe(feed) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    const pid_t child = fork();
    if (child == 0) {
        const int in = pipe_input ? feed[0] : open(input_path.c_str(), O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = joined ? out : open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (pipe_input)
            close(feed[1]);
        setenv("COMSPEC", "/bin/true", 1);
        setenv("PATH", "/nonexistent/kelmor-replay", 1);
        alarm(20);  // a hang shows as SIGALRM
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pipe_input) {
        close(feed[0]);
        signal(SIGPIPE, SIG_IGN);
        std::size_t at = 0;
        while (at < input.size()) {
            const ssize_t n = write(feed[1], input.data() + at, input.size() - at);
            if (n <= 0)
                break;  // the program ended before reading everything
            at += static_cast<std::size_t>(n);
        }
        close(feed[1]);
    }
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run_result result;
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    else
        result.signal_number = WTERMSIG(status);
    result.output = read_file(out_path);
    if (!joined)
        result.error = read_file(err_path);
    return result;
}

// The fault of one replay, or an empty text.
std::string check_input(const char* program, const std::string& fuzz_input, const std::string& work)
{
    if (fuzz_input.size() < 4)
        return {};
    const std::string input = fuzz_input.substr(4);
    const std::string input_path = work + "/in";
    write_file(input_path, input);
    static const auto fixed = program_fixed_lines();

    const bool pipe_too = (fuzz_input[0] & 3) == 1;
    for (bool pipe_input : {false, true}) {
        if (pipe_input && !pipe_too)
            break;
        const char* source = pipe_input ? " (from a pipe)" : " (from a file)";
        const run_result apart = run_program(program, input, input_path, pipe_input, false, work);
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
        const run_result joined = run_program(program, input, input_path, pipe_input, true, work);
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
    char work_template[] = "/tmp/kelmor-replay-XXXXXX";
    const char* work = mkdtemp(work_template);
    if (work == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    int faults = 0;
    int replayed = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string fault = check_input(argv[1], read_file(argv[i]), work);
        ++replayed;
        if (!fault.empty()) {
            ++faults;
            std::fprintf(stderr, "%s: %s\n", argv[i], fault.c_str());
        }
    }
    for (const char* name : {"/in", "/out", "/err"})
        unlink((std::string(work) + name).c_str());
    rmdir(work);
    std::printf("replayed %d inputs through %s: %d faults\n", replayed, argv[1], faults);
    return faults == 0 ? 0 : 1;
}
