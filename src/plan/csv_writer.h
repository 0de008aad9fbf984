// CSV: a header row of the nine field names, then one record per setting.
#pragma once

#include <string>

#include "plan/rows.h"

// Appends the header row.
void append_csv_header(std::string& out);

// Appends the record of one setting.
void append_csv_row(std::string& out, const setting_row& row);
