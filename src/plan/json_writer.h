// JSON: one array of objects, one object a line.
#pragma once

#include <string>

#include "plan/rows.h"

// Appends the opening of the array.
void append_json_start(std::string& out);

// Appends the object of one setting on a line of its own, after a comma
// unless it is the `first`.
void append_json_row(std::string& out, const setting_row& row, bool first);

// The same for a row of a rig other than the FTC-2640: bits in the rig's
// digits and chart order, open as the names of the set inputs (numbers
// where the rig's inputs are numbered).
void append_json_rig_row(std::string& out, const struct loaded_rig& loaded, const setting_row& row, bool first);

// Appends the end of the array; `empty` when it holds no object.
void append_json_end(std::string& out, bool empty);
