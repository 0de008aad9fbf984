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

#include "console/cp437.h"
#include "host/host.h"

// The console state of the whole run, shared by output, input and the pause.
struct console_state {
    // A line has been written whose line end has not been written yet.
    bool line_pending = false;
    // Standard input and standard output are both the terminal. Fixed at start.
    bool shared_console = false;
    // Standard input is the terminal. Fixed at start.
    bool input_is_device = false;
    // The forms in which bytes 128 to 255 go to the terminal, or nullptr
    // when every byte goes unchanged. Fixed at start.
    const screen_form* terminal_forms = nullptr;
};

extern console_state console;

// Sets the console services to their state at start (no line pending, no
// input buffered, no report written) and fixes the console state from the
// host: which of standard input and standard output are terminals, and
// which character set the terminal shows.
void start_console();

// The character sets a terminal may show the texts in.
enum class character_set { utf8, latin1, latin9, cp437, ascii };

// The character set a locale name (the first of LC_ALL, LC_CTYPE and LANG
// that is set and not empty; nullptr when none is) asks the terminal for.
// A name that names no character set ("C", "POSIX", "es_ES") gets UTF-8;
// one that names a set other than UTF-8, Latin-1, Latin-9 and code page 437
// gets plain ASCII.
character_set find_character_set(const char* locale);

// The forms of bytes 128 to 255 for a terminal of that character set, or
// nullptr for code page 437, whose bytes go unchanged.
const screen_form* find_screen_forms(character_set set);

// Turns `count` bytes of code page 437 into what the terminal is sent:
// bytes below 128 unchanged, the others by their forms. `shown` has room for
// three bytes for each one. Returns the number of bytes in `shown`.
std::size_t translate_screen_bytes(const screen_form* forms, const char* bytes, std::size_t count,
                                   char* shown);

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
// A layout is one of the program's constant rows: the same layout written
// again is known by where it lies, and only its integer fields are edited.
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
// turned into the terminal's character set where it shows another.
write_outcome write_screen_bytes(const char* bytes, std::size_t count);

// Writes the text followed by the line end in one write, from a short-lived
// block of working memory of its own; with no memory for it the run ends
// with failure F6700. The result of the write is ignored.
void write_text_block(std::string_view text);

// The last step of every exit: writes the pending line end, if any.
void close_console_output();

// Writes the message on a line of its own and ends the run with status 0.
[[noreturn]] void stop_program(std::string_view message);
