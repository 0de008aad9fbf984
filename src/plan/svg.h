// The printable sheet: one standalone SVG document, a column per setting
// with a mark per diode, to print and solder from.
#pragma once

#include <cstdio>

#include "plan/rows.h"

// Starts a sheet written to `out`. Nothing reaches `out` before
// end_svg_sheet: the root element needs the height of the whole sheet, so
// the body waits in an unnamed temporary file in $TMPDIR (else /tmp), and
// memory does not grow with the settings. When that file cannot be made,
// says so on standard error, and end_svg_sheet will return false.
void begin_svg_sheet(std::FILE* out);

// Adds the column of one setting.
void add_svg_setting(const setting_row& row);

// Finishes the document and writes what remains of it. False when the
// sheet could not be written whole.
bool end_svg_sheet();
