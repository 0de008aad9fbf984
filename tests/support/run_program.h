// Runs the built kelmor (or a program that starts it) once, with its
// standard input, output and error on files, pipes, sockets or devices of
// the test's choosing, under limits, and hands back what it wrote and how it
// ended. Nothing here fails a test: what went wrong with the run itself is
// in `problem`, for the test to report (support/checked_run.h does).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace support {

// Where the program's standard input comes from.
enum class input_source {
    file,       // a temporary file holding `input`
    pipe,       // a pipe: `input` at once, then `pieces` one by one, then closed
    closed,     // handle 0 not open
    directory,  // a directory opened for reading (`input_path`, else /tmp): every read fails
    device,     // the device `input_path` opened for reading (/dev/null, /dev/zero, ...)
    // A TCP connection over the loopback: `input` at once, then `pieces`;
    // once the program has read all of it, the connection is reset, so that
    // its next read fails (ECONNRESET), as when the far end breaks off.
    broken_socket,
};

// Where the program's standard output goes.
enum class output_target {
    file,                 // a temporary file, read back after the run
    pipe,                 // a pipe read while the program runs
    socket,               // a TCP connection over the loopback, read while the program runs
    full_device,          // /dev/full: every write meets a full medium
    closed,               // handle 1 not open
    pipe_without_reader,  // a pipe whose reading end is already closed
};

// Bytes for a piped input, written once the output so far holds `after`
// (searched from where the previous piece's `after` was found; empty: at once).
// So an answer can be typed only when its question has been written.
struct input_piece {
    std::string after;
    std::string bytes;
};

struct run_options {
    // The program started; empty: the program under test.
    std::string program;
    // Its arguments after its name.
    std::vector<std::string> arguments;
    input_source input_from = input_source::file;
    std::string input;
    std::vector<input_piece> pieces;
    std::string input_path;  // for a directory or a device
    output_target output_to = output_target::file;
    // Standard error on the same file as standard output (output to a file
    // only), so that the order of the two shows.
    bool errors_with_output = false;
    // Handle 2 not open.
    bool errors_closed = false;
    // Standard input or standard output handed over with O_NONBLOCK set, as
    // a parent may leave them.
    bool non_blocking_input = false;
    bool non_blocking_output = false;
    // With output to a pipe or a socket: a slow reader. The pipe holds one
    // page (the socket's buffers are as small), and the test reads nothing
    // of it for this long.
    std::chrono::milliseconds output_unread_for{0};
    // The largest file the program may write (RLIMIT_FSIZE), in bytes, with
    // SIGXFSZ ignored so that a write past it is refused; -1: no limit set.
    long file_size_limit = -1;
    // The whole environment of the program, "NAME=value" each.
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin"};
    // The program's working directory; empty: the test's own.
    std::string working_directory;
    // Called with the program's process id once it has started and has
    // what a pipe holds of its input; the rest is written after it returns.
    std::function<void(pid_t)> while_running;
    // A run still going after this long is killed (with the process group
    // it leads, so a command it started goes too).
    std::chrono::milliseconds time_limit{10000};
};

struct run_outcome {
    std::string output;      // standard output (empty unless a file, pipe or socket)
    std::string errors;      // standard error (empty when with the output)
    int exit_status = -1;    // -1 unless the program ended by itself
    int signal_number = 0;   // the signal that ended it, or 0
    bool timed_out = false;  // killed at the time limit
    std::string problem;     // why the run failed as a run, or empty
};

// The program under test: $KELMOR_EXECUTABLE when set, else the kelmor of
// this build.
std::string program_under_test();

// Runs the program once and waits for its end, or kills it at the time limit.
run_outcome run_program(const run_options& options);

}  // namespace support
