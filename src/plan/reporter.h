// What kelmor-plan tells the user on standard error, in the user's
// language, and the exit status that follows from it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "plan/chirp.h"
#include "plan/rows.h"

// Exit statuses: every setting ok; a setting off-grid or out of range; a
// usage error, an input that cannot be read, a malformed row or an output
// that cannot be written. The higher one wins.
inline constexpr int status_ok = 0;
inline constexpr int status_setting_problem = 1;
inline constexpr int status_trouble = 2;

// Takes the user's language (start_translation) and starts the messages:
// whether standard error is a terminal, and their flush at the end of the
// run, however it ends.
void start_language();

// Every message goes to standard error as one line, through one function,
// in the GNU form: "kelmor-plan: FILE:LINE: reason" for a row of a file,
// "kelmor-plan: FILE: reason" for a file, "kelmor-plan: reason" otherwise.
// The file's name is made safe for the screen there (see
// append_for_screen); what a reason takes from outside (names, operands,
// fields, the system's words) is made safe where it is put in. A reason's
// format is of the message format language (format.h), its values C
// strings.
//
// On a terminal each line is written as soon as it is made. Elsewhere the
// lines are gathered in a block and written many at a time, as the rows
// are: when the block is full, before rows are handed on to standard output
// (so that a message is out no later than its row), and at the end of the
// run. A line is never split between two writes.

// Writes the messages gathered so far.
void flush_messages();

// --rig: the setting messages name the ranges and the step of `r` (nullptr:
// the FTC-2640's), which lives to the end of the run.
void use_rig_in_setting_messages(const rig* r);

// "kelmor-plan: reason" and the hint to --help, then the end of the run with
// status 2.
[[noreturn]] void fail_usage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "kelmor-plan: reason"; the run goes on.
void report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The message of a setting that is off-grid or out of range; nothing for an
// ok setting. (-q is the run's: see note_setting in output.h.)
void report_setting_problem(const setting_row& row);

// The message of a channel file that cannot be read, or of one of its rows
// that is skipped: "FILE:LINE: " where the fault has a line, else "FILE: ".
// The run's exit status is to be raised to 2.
void report_chirp_fault(std::string_view file, const chirp_fault& fault);

// The user's text made safe for a message: see append_for_screen.
std::string screen_text(std::string_view text, std::size_t width);
