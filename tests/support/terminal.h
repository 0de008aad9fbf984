// Runs the built kelmor on a fresh pseudo-terminal, as a user at a console
// runs it: standard input and standard output on the terminal, standard
// error on a pipe of its own so that a failure report can be compared byte
// for byte. Nothing here fails a test: a step that goes wrong returns false
// and says why in the run's `problem` (tests/pty/run_steps.h reports it).
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace support {

// How long a wait for output, or for the end of the program, may take
// before the test fails instead of hanging.
inline constexpr std::chrono::milliseconds patience{5000};

// The program's line end (13 10) as the terminal master delivers it: the
// terminal's output processing (onlcr) turns the line feed into 13 10.
inline constexpr std::string_view program_line_end = "\r\r\n";

// The terminal's echo of the Enter key: the typed 13 becomes a line feed
// (icrnl), echoed as 13 10.
inline constexpr std::string_view echoed_enter = "\r\n";

struct terminal_options {
    // Variables put into the program's environment besides PATH; nothing
    // else of the test's own environment is passed on (no locale variables,
    // no COMSPEC unless given here).
    std::vector<std::pair<std::string, std::string>> environment;
    std::string path = "/usr/bin:/bin";
    // The program's working directory; empty keeps the test's own.
    std::string working_directory;
    // The program started on the terminal (for a shell script that runs
    // kelmor and what follows it); empty: the program under test
    // (support/run_program.h).
    std::string program;
    // The terminal handed over with O_NONBLOCK set, as a parent may leave it.
    bool non_blocking = false;
};

// One run of the program on its own terminal.
struct terminal_run {
    pid_t child = -1;
    int master = -1;        // the terminal's master side: what the screen gets
    int error_pipe = -1;    // the read end of the program's standard error
    std::string output;     // everything the master delivered so far
    std::string errors;     // everything standard error delivered so far
    std::size_t seen = 0;   // how far wait_for_output has matched in `output`
    bool output_closed = false;
    bool errors_closed = false;
    bool ended = false;
    int status = 0;         // the wait status once `ended`
    std::string problem;    // what went wrong with the last step that failed

    terminal_run() = default;
    terminal_run(const terminal_run&) = delete;
    terminal_run& operator=(const terminal_run&) = delete;
    // Kills a program that a failed test left running, and closes the ends.
    ~terminal_run();
};

// Starts the program on a new terminal in canonical mode with echo, signal
// keys and output processing, the way a user's terminal is set. The child
// becomes a session leader with the terminal as its controlling terminal and
// the default action for every signal. False when it cannot start.
[[nodiscard]] bool start_terminal_run(terminal_run& run, const terminal_options& options = {});

// Waits until the output, from where the last wait ended, holds `text`; the
// next wait goes on after it. False (and a problem that shows what did
// arrive) when the text does not come within `patience` or the program ends.
[[nodiscard]] bool wait_for_terminal_output(terminal_run& run, std::string_view text);

// Sends bytes as typed at the keyboard; false when the terminal takes none.
[[nodiscard]] bool send_to_terminal(terminal_run& run, std::string_view bytes);

// Collects all output until the program has ended and its terminal and
// standard error are closed; true once it has ended. A program still running
// after `patience` is killed, and the result is false.
[[nodiscard]] bool finish_terminal_run(terminal_run& run);

// The exit status of an ended run, or -1 when it ended by a signal.
int exit_status(const terminal_run& run);

// The signal that ended the run, or 0 when it exited normally.
int ending_signal(const terminal_run& run);

// Bytes made visible for failure messages (controls and high bytes escaped).
std::string show_bytes(std::string_view bytes);

}  // namespace support
