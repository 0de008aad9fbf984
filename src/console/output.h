// Console line output and the stop.
//
// Every screen line is one of three line operations. The first column of a
// line is a control column that is never shown, and a line's line end is
// written only when the next thing happens on the console (console.h).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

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

// Writes the text followed by the line end in one write, from a short-lived
// block of working memory of its own; with no memory for it the run ends
// with failure F6700. The result of the write is ignored.
void write_text_block(std::string_view text);

// Writes the message on a line of its own and ends the run with status 0.
[[noreturn]] void stop_program(std::string_view message);
