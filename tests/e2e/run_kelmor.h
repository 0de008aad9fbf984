// Runs the built kelmor with its standard input, output and error on files,
// pipes or devices of the test's choosing, and hands back what it wrote.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// Where the program's standard input comes from.
enum class input_source {
    file,         // a temporary file holding `input`
    pipe,         // a pipe: `input` at once, then `pieces` one by one, then closed
    closed,       // handle 0 not open
    directory,    // a directory opened for reading: every read fails
    null_device,  // /dev/null: the input ends at once
};

// Where the program's standard output goes.
enum class output_target {
    file,         // a temporary file, read back after the run
    pipe,         // a pipe read while the program runs
    socket,       // a TCP connection over the loopback, read while the program runs
    full_device,  // /dev/full: every write meets a full medium
    closed,       // handle 1 not open
};

// Bytes for a piped input, written once the output so far holds `after`
// (searched from where the previous piece's `after` was found; empty: at once).
// So an answer can be typed only when its question has been written.
struct input_piece {
    std::string after;
    std::string bytes;
};

struct run_options {
    input_source input_from = input_source::file;
    std::string input;
    std::vector<input_piece> pieces;
    output_target output_to = output_target::file;
    // Standard input or standard output handed over with O_NONBLOCK set, as
    // a parent may leave them.
    bool non_blocking_input = false;
    bool non_blocking_output = false;
    // With output to a pipe or a socket: a slow reader. The pipe holds one
    // page (the socket's buffers are as small), and the test reads nothing
    // of it for this long.
    std::chrono::milliseconds output_unread_for{0};
    // The whole environment of the program, "NAME=value" each.
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin"};
    // The program's working directory; empty: the test's own.
    std::string working_directory;
    // A run still going after this long is killed and fails the test.
    std::chrono::milliseconds time_limit{10000};
};

struct run_outcome {
    std::string output;      // standard output (empty unless a file or pipe)
    std::string errors;      // standard error
    int exit_status = -1;    // -1 unless the program ended by itself
    bool timed_out = false;  // killed at the time limit
};

// The program under test: $KELMOR_EXECUTABLE, else the one of this build.
std::string kelmor_executable();

// Runs the program once and waits for its end (or kills it at the time
// limit, which is also reported as a test failure).
run_outcome run_kelmor(const run_options& options);

// Shorthand: input from a file, output to a file, default environment.
run_outcome run_kelmor_with_input(std::string_view input);

// A fresh directory for one test, removed with everything in it by
// remove_directory.
std::string make_temporary_directory();
void remove_directory(const std::string& path);

// Writes a file; `executable` gives it mode 0755, else 0644.
void write_file(const std::string& path, std::string_view bytes, bool executable = false);

// The whole content of a file, or "<missing>" when it does not exist.
std::string read_file(const std::string& path);

}  // namespace e2e
