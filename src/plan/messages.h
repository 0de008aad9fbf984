// What kelmor-plan tells the user on standard error, in the user's
// language, and the exit status that follows from it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "plan/rows.h"

// Exit statuses: every setting ok; a setting off-grid or out of range; a
// usage error, an input that cannot be read, a malformed row or an output
// that cannot be written. The higher one wins.
inline constexpr int status_ok = 0;
inline constexpr int status_setting_problem = 1;
inline constexpr int status_trouble = 2;

// Takes the user's locale and binds the message catalogue, whose texts come
// out as UTF-8 whatever the locale's character set. The catalogue is looked
// for under $KELMOR_PLAN_LOCALEDIR when that is set and not empty (a build
// tree's "locale" folder, for the tests), else where it was installed.
void start_language();

// The text in the user's language; `english` itself when there is no
// translation.
const char* tr(const char* english) __attribute__((format_arg(1)));

// A pattern (translated) with its "%s" places filled in by `values`, in
// order; a place past the last value stays as it is.
std::string fill_places(const char* pattern, std::initializer_list<std::string> values);

// "kelmor-plan: " and the message on standard error, with the hint to
// --help, then the end of the run with status 2.
[[noreturn]] void fail_usage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "kelmor-plan: " and the message on standard error; the run goes on.
void report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The message of a setting that is off-grid or out of range. Nothing for an
// ok setting. Returns the exit status the setting calls for: 1, or 0 when ok.
int report_setting_problem(const setting_row& row);

// "FILE:LINE: reason" for a row of a file that is skipped; the run's exit
// status is to be raised to 2.
void report_malformed_row(std::string_view file, long line, std::string_view reason);

// A whole message of its own, "FILE:LINE: reason", on standard error.
void report_line(std::string_view message);

// The user's text made safe for a message: see append_for_screen.
std::string screen_text(std::string_view text, std::size_t width);
