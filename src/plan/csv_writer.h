// CSV: a header row of the nine field names, then one record per setting.
#pragma once

#include <string>

#include "plan/rows.h"

// Appends the header row.
void append_csv_header(std::string& out);

// Appends the record of one setting; `for_screen` when it goes to a
// terminal, which then gets no control character of a channel or a name
// (append_for_screen), each as U+FFFD.
void append_csv_row(std::string& out, const setting_row& row, bool for_screen);

// The same for a row of a rig other than the FTC-2640: bits in the rig's
// digits and chart order, open as the names of the set inputs, blank
// between them.
void append_csv_rig_row(std::string& out, const struct loaded_rig& loaded, const setting_row& row, bool for_screen);
