// The formats of kelmor-plan, one row each, and the writing of a run's rows
// to standard output through the row of the format asked for, one row at a
// time as they are made. Each row hands on to the writer of its format
// (text_writer.h, csv_writer.h, json_writer.h, svg.h, pdf.h); a new format
// is a writer of its own and one row here.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "plan/output.h"
#include "plan/pdf.h"
#include "plan/rows.h"
#include "plan/svg.h"
#include "plan/text_writer.h"

// The options of the command line.
enum class plan_option { format, paper, pages, shift, explain, wide, quiet, rig, help, version };

// A set of options, one bit for each.
using option_set = unsigned;
constexpr option_set option_bit(plan_option option) { return 1u << static_cast<unsigned>(option); }

struct format_entry;
struct row_writer;

struct output_choice {
    const format_entry* format = nullptr;  // nullptr: the first format, the default
    bool explain = false;  // text only: the working of each setting
    bool wide = false;     // text only: every column, however narrow the screen
    bool pages = false;    // svg only: the pages of pdf, one document each
    pdf_request pdf;       // pdf only: the paper, the renderer
    std::string sheet_source;  // svg and pdf: what the sheet is of, for its title (name_sheet_source)
    // The rig of --rig; nullptr for the FTC-2640, whose rows rows.h makes.
    const struct loaded_rig* rig = nullptr;
};

// What a format may need of the command line before the command runs.
struct format_preparation {
    std::string_view command;  // the command's name
    std::span<const char* const> operands;
    const char* shift = nullptr;  // --shift's argument as typed, or nullptr
    bool paper_given = false;     // --paper was given
};

// One format: its name, the options it takes besides those that go with
// every format, and the steps of writing a run's rows.
struct format_entry {
    const char* name;  // as typed after -f
    option_set options;
    // Before any input is read, after the command line is checked; nullptr
    // for nothing to make ready. May end the run with a message.
    void (*prepare)(output_choice& choice, const format_preparation& line);
    // Starts the output: the headings, the header row, the opening bracket
    // or the sheet. A sheet whose spool cannot be made ends the run at once
    // with status 2, after its one message.
    void (*begin)(row_writer& rows);
    // Once the input has opened, what waited for it (write_headings);
    // nullptr for nothing.
    void (*headings)(row_writer& rows);
    // Puts one row into the output, or into the sheet. False once the
    // output can no longer be written.
    bool (*write)(row_writer& rows, const setting_row& row);
    // Finishes the format's bytes; false when they could not be written
    // whole (a sheet that was lost).
    bool (*end)(row_writer& rows);
};

// The formats, in the order --help names them; the first is the default.
std::span<const format_entry> plan_formats();

// The format of that name, or nullptr.
const format_entry* find_format(std::string_view name);

// The format a choice asks for, the default when it names none.
const format_entry& chosen_format(const output_choice& choice);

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

// Starts the output in the format chosen. Called before any input is read.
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
