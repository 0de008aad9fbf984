// The terminal runs of support/terminal.h inside the terminal tests: a step
// that goes wrong fails the test, with what the terminal showed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/run_program.h"
#include "support/terminal.h"

namespace pty {

using support::echoed_enter;
using support::ending_signal;
using support::exit_status;
using support::patience;
using support::program_line_end;
using support::show_bytes;
using support::terminal_run;
using run_options = support::terminal_options;

// The program under test: $KELMOR_EXECUTABLE when set, else the build's.
inline std::string find_program()
{
    return support::program_under_test();
}

// Starts the program on a new terminal; a fatal failure when it cannot.
inline void start_on_terminal(terminal_run& run, const run_options& options = {})
{
    ASSERT_TRUE(support::start_terminal_run(run, options)) << run.problem;
}

// Waits until the output, from where the last wait ended, holds `text`.
[[nodiscard]] inline bool wait_for_output(terminal_run& run, std::string_view text)
{
    if (support::wait_for_terminal_output(run, text))
        return true;
    ADD_FAILURE() << run.problem;
    return false;
}

// Sends bytes as typed at the keyboard.
inline void send_bytes(terminal_run& run, std::string_view bytes)
{
    if (!support::send_to_terminal(run, bytes))
        ADD_FAILURE() << run.problem;
}

// Types a line and presses Enter (byte 13, as a keyboard sends it).
inline void type_line(terminal_run& run, std::string_view line)
{
    send_bytes(run, std::string(line) + "\r");
}

// Collects all output until the program has ended; true once it has.
inline bool finish_run(terminal_run& run)
{
    if (support::finish_terminal_run(run))
        return true;
    ADD_FAILURE() << run.problem;
    return false;
}

}  // namespace pty
