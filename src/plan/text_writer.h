// The table for people: headings, one line per setting, columns aligned;
// with --explain, the working of each setting under its line.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "plan/fields.h"
#include "plan/rows.h"

inline constexpr std::size_t text_column_count = 9;

// The columns that hold nothing of their own in a run, known before its
// rows: a name that is only the operand again (tx, rx, decode) or empty
// (band), and no requested frequency (decode). They are the first to go.
struct idle_columns {
    bool name = false;
    bool requested = false;
};

// The table's columns as the headings fixed them: their widths in
// screen columns from the headings in the user's language, the columns the
// line has room for, and the status words looked up once for every row.
struct text_columns {
    std::array<std::size_t, text_column_count> widths{};
    std::array<bool, text_column_count> shown{};
    std::array<std::string_view, std::size(setting_statuses)> status_texts{};
    std::array<std::size_t, std::size(setting_statuses)> status_lengths{};
    // Too narrow for the channel, the direction, the pattern and the status
    // side by side: each setting is a block of lines, with no headings.
    bool blocks = false;
    // Set before the headings (--wide): a name is never cut, however long.
    bool whole_names = false;
    std::size_t line_width = 0;
    // A rig other than the FTC-2640: its inputs in the bits and open
    // columns, headed by its first and last input ("N9..A0") and its words
    // ("Open links"). Set before the headings.
    const rig* rows_rig = nullptr;
    std::string rig_bits_heading;
    std::string rig_open_heading;
};

// A line width with room for every column: the whole table (--wide).
inline constexpr std::size_t every_column = std::string_view::npos;

// The width of a line of the table, in screen columns: the terminal's own
// width when standard output is a terminal that knows it, else COLUMNS when
// that is a positive number, else 80.
std::size_t fitted_line_width();

// COLUMNS as the table reads it: a positive whole number, as large as it
// is; 0 for anything else (unset, empty, 0, a sign, a blank, a letter).
std::size_t read_columns_variable(const char* value);

// Works out the columns for lines of at most `line_width` screen columns
// (every_column: all of them) and appends the line of headings. While the
// line is too long, columns are left out in this order:
// the `idle` ones, Matrix kHz, Open diodes, Requested MHz; then Name is
// narrowed down to 8 characters (cut with "…"), then left out, then
// Reached MHz. Channel, Dir, the pattern and the status stay together:
// below the width that holds them, each setting is a block (see
// append_text_row) and no headings are appended.
void append_text_headings(std::string& out, text_columns& columns, std::size_t line_width,
                          idle_columns idle = {});

// Appends the line of one setting, in the columns of the headings; in
// blocks, two lines: "Channel 1 RX  145.600 MHz", then the pattern and the
// status (the status on a line of its own where they do not fit together).
void append_text_row(std::string& out, const text_columns& columns, const setting_row& row);

// Appends the working of one setting, weight by weight, and a blank line.
// A line longer than `line_width` goes on under itself at its blanks,
// indented past the number it begins with.
void append_explanation(std::string& out, const setting_row& row, std::size_t line_width = every_column);

// The same for a row of a rig other than the FTC-2640: the offset and the
// base taken away first, then each set input's weight.
void append_rig_explanation(std::string& out, const rig& r, const setting_row& row,
                            std::size_t line_width = every_column);
