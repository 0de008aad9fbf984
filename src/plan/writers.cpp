#include "plan/writers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plan/csv_writer.h"
#include "plan/json_writer.h"
#include "plan/profile/profile.h"
#include "plan/reporter.h"
#include "plan/translate.h"
#include "plan/svg.h"

namespace {

// Hands the rows made so far on to standard output: in batches (fewer
// calls, the same bytes), or each row at once on a terminal.
bool pass_on(row_writer& rows)
{
    output_state& output = rows.run.output;
    if (output.pending.size() < output_batch_size && !output.on_terminal)
        return !output.failed;
    return flush_to_output(output, output.pending);
}

bool flush_pending(row_writer& rows) { return flush_to_output(rows.run.output, rows.run.output.pending); }

void append_headings(row_writer& rows)
{
    append_text_headings(rows.run.output.pending, rows.columns,
                         rows.choice.wide ? every_column : fitted_line_width(), rows.idle);
}

void begin_text(row_writer& rows)
{
    rows.columns.rows_rig = rows.choice.rig != nullptr ? &rows.choice.rig->value : nullptr;
    rows.columns.whole_names = rows.choice.wide;
    if (!rows.headings_later)
        append_headings(rows);
    flush_pending(rows);
}

void write_text_headings(row_writer& rows)
{
    if (!rows.headings_later)
        return;
    rows.headings_later = false;
    append_headings(rows);
}

bool write_text(row_writer& rows, const setting_row& row)
{
    append_text_row(rows.run.output.pending, rows.columns, row);
    if (rows.choice.explain && rig_of_rows(rows.choice.rig) != nullptr)
        append_rig_explanation(rows.run.output.pending, rig_of_rows(rows.choice.rig)->value, row,
                               rows.columns.line_width);
    else if (rows.choice.explain)
        append_explanation(rows.run.output.pending, row, rows.columns.line_width);
    return pass_on(rows);
}

void begin_csv(row_writer& rows)
{
    append_csv_header(rows.run.output.pending);
    flush_pending(rows);
}

bool write_csv(row_writer& rows, const setting_row& row)
{
    if (rig_of_rows(rows.choice.rig) != nullptr)
        append_csv_rig_row(rows.run.output.pending, *rig_of_rows(rows.choice.rig), row, rows.run.output.on_terminal);
    else
        append_csv_row(rows.run.output.pending, row, rows.run.output.on_terminal);
    return pass_on(rows);
}

void begin_json(row_writer& rows)
{
    append_json_start(rows.run.output.pending);
    flush_pending(rows);
}

bool write_json(row_writer& rows, const setting_row& row)
{
    if (rig_of_rows(rows.choice.rig) != nullptr)
        append_json_rig_row(rows.run.output.pending, *rig_of_rows(rows.choice.rig), row, rows.first_row);
    else
        append_json_row(rows.run.output.pending, row, rows.first_row);
    return pass_on(rows);
}

bool end_json(row_writer& rows)
{
    append_json_end(rows.run.output.pending, rows.first_row);
    return true;
}

bool end_nothing(row_writer&) { return true; }

// What the sheet is of, which heads it or each of its pages.
void name_sheet(output_choice& choice, const format_preparation& line)
{
    choice.sheet_source = name_sheet_source(line.command, line.operands.data(), line.operands.size(), line.shift);
}

// The sheet of svg and pdf, begun before any input is read. When its spool
// cannot be made, nothing is read and no row made: the message says why, it
// is the only one, and the run ends at once with status 2.
void begin_sheet(row_writer& rows, sheet_layout layout)
{
    if (!begin_svg_sheet(rows.sheet, stdout, layout, rows.choice.sheet_source))
        std::exit(status_trouble);
    rows.sheet.rows_rig = rows.choice.rig != nullptr ? &rows.choice.rig->value : nullptr;
}

// svg: one sheet, or with --pages the pages of pdf, one document each.
void begin_svg(row_writer& rows)
{
    begin_sheet(rows, rows.choice.pages ? sheet_layout::pages : sheet_layout::one_sheet);
}

void begin_pdf(row_writer& rows) { begin_sheet(rows, sheet_layout::pages); }

// The sheet's rows wait in its spool: nothing reaches the output before
// the end.
bool write_sheet(row_writer& rows, const setting_row& row)
{
    add_svg_setting(rows.sheet, row);
    return !rows.run.output.failed;
}

bool end_svg(row_writer& rows)
{
    const bool written =
        rows.choice.pages ? end_svg_pages(rows.sheet, rows.sheet.source) : end_svg_sheet(rows.sheet);
    if (written || !rows.sheet.spool_failed)
        return written;
    // The temporary file failed, not the output: say so, as the pdf format
    // does.
    report(tr("cannot use the temporary file of the sheet: %s"), std::strerror(rows.sheet.spool_error));
    raise_exit_status(rows.run, status_trouble);
    return true;
}

void prepare_pdf(output_choice& choice, const format_preparation& line)
{
    name_sheet(choice, line);
    prepare_pdf_pages(choice.pdf, line.paper_given);
}

bool end_pdf(row_writer& rows) { return end_pdf_pages(rows.run, rows.sheet, rows.choice.pdf, stdout); }

constexpr option_set text_options = option_bit(plan_option::explain) | option_bit(plan_option::wide);

constexpr format_entry formats[] = {
    {"text", text_options, nullptr, begin_text, write_text_headings, write_text, end_nothing},
    {"csv", 0, nullptr, begin_csv, nullptr, write_csv, end_nothing},
    {"json", 0, nullptr, begin_json, nullptr, write_json, end_json},
    {"svg", option_bit(plan_option::pages), name_sheet, begin_svg, nullptr, write_sheet, end_svg},
    {"pdf", option_bit(plan_option::paper), prepare_pdf, begin_pdf, nullptr, write_sheet, end_pdf},
};

}  // namespace

std::span<const format_entry> plan_formats() { return formats; }

const format_entry* find_format(std::string_view name)
{
    for (const format_entry& format : formats)
        if (name == format.name)
            return &format;
    return nullptr;
}

const format_entry& chosen_format(const output_choice& choice)
{
    return choice.format != nullptr ? *choice.format : formats[0];
}

void begin_rows(row_writer& rows)
{
    rows.first_row = true;
    start_row_output(rows.run.output);
    chosen_format(rows.choice).begin(rows);
}

void write_headings(row_writer& rows)
{
    const format_entry& format = chosen_format(rows.choice);
    if (format.headings != nullptr)
        format.headings(rows);
}

bool write_row(row_writer& rows, const setting_row& row)
{
    const bool writing = chosen_format(rows.choice).write(rows, row);
    rows.first_row = false;
    return writing;
}

void end_rows(row_writer& rows)
{
    output_state& output = rows.run.output;
    bool written = chosen_format(rows.choice).end(rows);
    written = flush_to_output(output, output.pending) && written;
    finish_output(rows.run, written);
}
