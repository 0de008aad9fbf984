// The printable sheet: a column per setting with a mark and a digit per
// diode, to print and solder from. Either one standalone SVG document, as
// tall as its settings need, or pages of two bands (16 settings) each, which
// pdf.h renders.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "arith/rig.h"
#include "plan/rows.h"

enum class sheet_layout {
    one_sheet,  // one SVG document, band below band
    pages,      // the bands two to a page, each page a document of its own
};

// The settings of one page of the `pages` layout.
inline constexpr long long settings_per_page = 16;

// The size of a page of the `pages` layout, in tenths of a millimetre (the
// sheet's unit): as its SVG document gives it, 190 by 252 mm.
struct sheet_page_size {
    int width_tenths;
    int height_tenths;
};
sheet_page_size size_of_sheet_page();

// One sheet being made. Its body waits in an unnamed temporary file (the
// spool), since the top of the sheet needs what only the last setting
// tells: the height of the whole sheet, or the number of pages, and which
// kinds of column the legend must explain. Memory does not grow with the
// settings.
struct sheet_state {
    std::FILE* out = nullptr;  // one_sheet: where the document goes at the end
    std::string source;        // what the sheet is of, for its title (name_sheet_source); empty: none
    sheet_layout layout = sheet_layout::one_sheet;
    int spool = -1;            // the spool's descriptor; -1 when it could not be made
    int spool_error = 0;       // why the spool could not be made, written or read
    bool spool_failed = false;
    std::string block;         // body bytes not yet written to the spool
    long long settings = 0;
    bool unset_out_of_range = false;   // a column out of range, with no marks
    bool marked_out_of_range = false;  // a decoded pattern out of range, with its marks
    std::string carry;         // pages: bytes read back past the last page taken
    bool spool_read = false;   // pages: the whole spool has been read back
    // A rig other than the FTC-2640: its inputs are the rows, in the
    // chart's order, in the height of the FTC-2640's 16; its words and
    // digits in the legend, its name in the title. Set before the first
    // setting.
    const rig* rows_rig = nullptr;
};

// What the top of a page shows besides the legend.
struct sheet_heading {
    std::string_view source;  // the file's name or the command; empty: none shown
    long long page = 0;       // from 1; 0: no page number (one_sheet)
    long long pages = 0;
};

// Starts a sheet of `source` (see sheet_state). Nothing reaches `out` before end_svg_sheet, which writes
// to its descriptor. The spool is made in $TMPDIR (else /tmp) and never
// takes descriptor 0, 1 or 2. False when it cannot be made, which is said on
// standard error, naming the folder (and TMPDIR when it named it); the end
// will fail.
bool begin_svg_sheet(sheet_state& sheet, std::FILE* out, sheet_layout layout = sheet_layout::one_sheet,
                     std::string_view source = {});

// Adds the column of one setting.
void add_svg_setting(sheet_state& sheet, const setting_row& row);

// one_sheet: finishes the document, writes the whole of it to `out` and
// closes the spool. False when the sheet could not be written whole (errno
// says why); spool_failed is then set where the spool failed, not `out`.
bool end_svg_sheet(sheet_state& sheet);

// pages: finishes the sheet as its pages, each the document that
// take_sheet_page makes with `source` and its number, a form feed between
// two (a character no SVG document holds), written to the sheet's output; closes the
// spool. False when the sheet could not be written whole (errno says why);
// spool_failed is then set where the spool failed, not the output.
bool end_svg_pages(sheet_state& sheet, std::string_view source);

// pages: the number of pages the settings take, at least 1 (an empty sheet
// is one page of headings).
long long count_sheet_pages(const sheet_state& sheet);

// pages: writes what waits of the body to the spool and goes back to its
// start, to take the pages in order. False when the spool has failed.
bool rewind_sheet(sheet_state& sheet);

// pages: the next page's whole SVG document, with `heading`, into
// `document` (emptied first). False when the spool cannot be read (errno
// says why); a page past the last one is a page of headings.
bool take_sheet_page(sheet_state& sheet, const sheet_heading& heading, std::string& document);

// Closes the spool, if still open.
void close_sheet(sheet_state& sheet);

// The source of a sheet as its pages name it: the file's name (without its
// folders) for `channels FILE`, else the command as typed ("kelmor-plan tx 145925"),
// with `shift` (the --shift argument, or null) after a band's operands.
std::string name_sheet_source(std::string_view command, const char* const* operands, std::size_t count,
                              const char* shift);
