// Console line output and the stop.
//
// Every screen line is one of three line operations. The first column of a
// line is a control column that is never shown, and a line's line end
// (bytes 13 10) is written only when the next thing happens on the console:
// the next line, a keyboard read, the pause, the stop or the end of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "host/host.h"

// The console state of the whole run, shared by output, input and the pause.
struct console_state {
    // A line has been written whose line end has not been written yet.
    bool line_pending = false;
    // Standard input and standard output are both the terminal. Fixed at start.
    bool shared_console = false;
    // Standard input is the terminal. Fixed at start.
    bool input_is_device = false;
    // Bytes above 127 go to the terminal in their UTF-8 form. Fixed at start.
    bool translate_to_utf8 = false;
};

extern console_state console;

// Sets the console services to their state at start (no line pending, no
// input buffered, no report written) and fixes the console state from the
// host: which of standard input and standard output are terminals, and
// whether the terminal shows UTF-8.
void start_console();

// Whether a locale name (LC_ALL, LC_CTYPE or LANG) asks for UTF-8.
bool names_utf8_locale(const char* locale);

// The fields of a formatted line.
enum class field_kind { blank, literal, integer };

struct layout_field {
    field_kind kind;
    int columns;            // blank: its blanks; integer: its width
    std::string_view text;  // literal: its characters
};

constexpr layout_field blank_field(int columns) { return {field_kind::blank, columns, {}}; }
constexpr layout_field literal_field(std::string_view text) { return {field_kind::literal, 0, text}; }
constexpr layout_field integer_field(int width) { return {field_kind::integer, width, {}}; }

// Writes one line that shows the text from the first screen column.
void write_text_line(std::string_view text);

// Writes one empty line.
void write_blank_line();

// Writes one line laid out from its fields, the integer fields taking the
// values in order. The first column of the layout is the control column.
void write_formatted_line(std::span<const layout_field> layout,
                          std::span<const std::int32_t> values);

// Edits a value into an integer field of `width` columns: right-aligned,
// a minus sign for a negative value, asterisks when it does not fit.
// Writes exactly `width` characters to `field`.
void edit_integer_field(std::int32_t value, int width, char* field);

// Writes the pending line end, if any; `line_pending` stays as it was.
void end_pending_line();

// Writes the line end (13 10) to standard output; the result is ignored.
void write_line_end();

// Hands a built block of screen bytes to standard output in one write,
// turned into UTF-8 where the terminal wants it.
write_outcome write_screen_bytes(const char* bytes, std::size_t count);

// Writes the text followed by the line end in one write, from a short-lived
// block of working memory of its own; with no memory for it the run ends
// with failure F6700. The result of the write is ignored.
void write_text_block(std::string_view text);

// The last step of every exit: writes the pending line end, if any.
void close_console_output();

// Writes the message on a line of its own and ends the run with status 0.
[[noreturn]] void stop_program(std::string_view message);
