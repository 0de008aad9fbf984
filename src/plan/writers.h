// Writing the rows of a run to standard output, one at a time as they are
// made, in the format asked for: hands each row to the writer of its format
// (text_writer.h, csv_writer.h, json_writer.h, svg.h, pdf.h).
#pragma once

#include "plan/output.h"
#include "plan/pdf.h"
#include "plan/rows.h"
#include "plan/svg.h"
#include "plan/text_writer.h"

enum class output_format { text, csv, json, svg, pdf };

struct output_choice {
    output_format format = output_format::text;
    bool explain = false;  // text only: the working of each setting
    bool wide = false;     // text only: every column, however narrow the screen
    bool pages = false;    // svg only: the pages of pdf, one document each
    pdf_request pdf;       // pdf only: the paper, the renderer
    std::string sheet_source;  // svg and pdf: what the sheet is of, for its title (name_sheet_source)
    // The rig of --rig; nullptr for the FTC-2640, whose rows rows.h makes.
    const struct loaded_rig* rig = nullptr;
};

// The rows of one run on their way out.
struct row_writer {
    run_state& run;
    output_choice choice;
    // No row has been written yet.
    bool first_row = true;
    // The text format's columns, from its headings.
    text_columns columns{};
    // What the run's rows leave empty, set before begin_rows.
    idle_columns idle{};
    // text: the headings wait for write_headings (a file must open first).
    bool headings_later = false;
    // svg and pdf: the sheet being made.
    sheet_state sheet{};
};

// Starts the output: the headings, the header row, the opening bracket or
// the sheet. Called before any input is read: a sheet whose spool cannot be
// made ends the run at once with status 2, after its one message.
void begin_rows(row_writer& rows);

// text with headings_later: works out the columns and appends the headings,
// once the input has opened. Every other format: nothing.
void write_headings(row_writer& rows);

// Writes one row. False once the output can no longer be written: the run
// should stop making rows.
bool write_row(row_writer& rows, const setting_row& row);

// Finishes the output and flushes it. A failed write is reported and raises
// the exit status to 2.
void end_rows(row_writer& rows);
