// The state of one run of kelmor-plan: its exit status and its standard
// output, and the writing of that output.
#pragma once

#include <cstddef>
#include <string>

#include "plan/reporter.h"

// Rows are gathered in `pending` and written to the system in batches of
// about this size, each in one write: few calls, each of many rows.
inline constexpr std::size_t output_batch_size = 1 << 17;

// Standard output of the run.
struct output_state {
    // The bytes of the rows made and not yet written.
    std::string pending;
    // Standard output is a terminal: each row shows as soon as it is made.
    bool on_terminal = false;
    // A write to standard output has failed, and errno's value then.
    bool failed = false;
    int error = 0;
    // The failed output has been reported; it is reported once.
    bool failure_reported = false;
};

// The state of the whole run.
struct run_state {
    // The exit status so far (reporter.h): the highest raised.
    int exit_status = status_ok;
    // -q: no messages of settings that are off-grid or out of range (the
    // exit status still counts them); every other message is still made.
    bool quiet = false;
    output_state output;
};

// Raises the exit status of the run to at least `status`.
void raise_exit_status(run_state& run, int status);

// Counts the setting of `row` in the run: a setting off-grid or out of range
// raises the exit status to 1 and, unless the run is quiet, has its message.
void note_setting(run_state& run, const setting_row& row);

// Notes whether standard output is a terminal (each row then goes out as
// soon as it is made, else in batches), and whether it takes no write at
// all (closed when the run began), which fails the output before any row.
void start_row_output(output_state& output);

// Writes what `bytes` holds to standard output and empties it, after the
// messages gathered so far (flush_messages) and what stdio holds. False
// when the output has failed, now or before.
bool flush_to_output(output_state& output, std::string& bytes);

// Flushes standard output; when that fails or `written` is false, reports
// the failed output (once) and raises the exit status to 2.
void finish_output(run_state& run, bool written);
