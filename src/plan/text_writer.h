// The table for people: headings, one line per setting, columns aligned;
// with --explain, the working of each setting under its line.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "plan/rows.h"

// The widths of the table's columns, in characters, worked out once from
// the headings in the user's language.
struct text_columns {
    std::array<std::size_t, 9> widths{};
};

// Works out the columns and appends the line of headings.
void append_text_headings(std::string& out, text_columns& columns);

// Appends the line of one setting, in the columns of the headings.
void append_text_row(std::string& out, const text_columns& columns, const setting_row& row);

// Appends the working of one setting, weight by weight, and a blank line.
void append_explanation(std::string& out, const setting_row& row);
