// The state of one run of kelmor-plan: its exit status and its standard
// output, and the writing of that output.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "plan/messages.h"

// Rows are gathered in `pending` and handed to stdio in batches of about
// this size; stdio's buffer for standard output is twice as large, so that
// a write to the system carries many rows.
inline constexpr std::size_t output_batch_size = 1 << 15;

// Standard output of the run.
struct output_state {
    // The bytes of the rows made and not yet handed to stdio.
    std::string pending;
    // Standard output is a terminal: each row shows as soon as it is made.
    bool on_terminal = false;
    // A write to standard output has failed, and errno's value then.
    bool failed = false;
    int error = 0;
    // The failed output has been reported; it is reported once.
    bool failure_reported = false;
    // stdio's buffer for standard output, once rows go there in large
    // writes. It must live as long as the stream: till the end of the run.
    std::array<char, 2 * output_batch_size> stdio_buffer;
};

// The state of the whole run.
struct run_state {
    // The exit status so far (messages.h): the highest raised.
    int exit_status = status_ok;
    output_state output;
};

// Raises the exit status of the run to at least `status`.
void raise_exit_status(run_state& run, int status);

// Gives standard output the large buffer, unless it is a terminal.
void start_row_output(output_state& output);

// Writes what `bytes` holds to standard output and empties it. False when
// the output has failed, now or before.
bool flush_to_output(output_state& output, std::string& bytes);

// Flushes standard output; when that fails or `written` is false, reports
// the failed output (once) and raises the exit status to 2.
void finish_output(run_state& run, bool written);
