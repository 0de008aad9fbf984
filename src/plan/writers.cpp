#include "plan/writers.h"

#include <cstdio>
#include <cstdlib>

#include "plan/csv_writer.h"
#include "plan/json_writer.h"
#include "plan/profile/profile.h"
#include "plan/svg.h"

namespace {

// The sheet of svg and pdf, begun before any input is read. When its spool
// cannot be made, nothing is read and no row made: the message says why, it
// is the only one, and the run ends at once with status 2.
void begin_sheet(row_writer& rows, sheet_layout layout)
{
    if (!begin_svg_sheet(rows.sheet, stdout, layout, rows.choice.sheet_source))
        std::exit(status_trouble);
    rows.sheet.rows_rig = rows.choice.rig != nullptr ? &rows.choice.rig->value : nullptr;
}

}  // namespace

void begin_rows(row_writer& rows)
{
    output_state& output = rows.run.output;
    rows.first_row = true;
    start_row_output(output);
    switch (rows.choice.format) {
    case output_format::text:
        rows.columns.rows_rig = rows.choice.rig != nullptr ? &rows.choice.rig->value : nullptr;
        rows.columns.whole_names = rows.choice.wide;
        if (!rows.headings_later)
            append_text_headings(output.pending, rows.columns, rows.choice.wide ? every_column : fitted_line_width(),
                                 rows.idle);
        break;
    case output_format::csv:
        append_csv_header(output.pending);
        break;
    case output_format::json:
        append_json_start(output.pending);
        break;
    case output_format::svg:
        begin_sheet(rows, rows.choice.pages ? sheet_layout::pages : sheet_layout::one_sheet);
        return;
    case output_format::pdf:
        begin_sheet(rows, sheet_layout::pages);
        return;
    }
    flush_to_output(output, output.pending);
}

void write_headings(row_writer& rows)
{
    if (rows.choice.format != output_format::text || !rows.headings_later)
        return;
    rows.headings_later = false;
    append_text_headings(rows.run.output.pending, rows.columns,
                         rows.choice.wide ? every_column : fitted_line_width(), rows.idle);
}

bool write_row(row_writer& rows, const setting_row& row)
{
    output_state& output = rows.run.output;
    switch (rows.choice.format) {
    case output_format::text:
        append_text_row(output.pending, rows.columns, row);
        if (rows.choice.explain && rig_of_rows(rows.choice.rig) != nullptr)
            append_rig_explanation(output.pending, rig_of_rows(rows.choice.rig)->value, row, rows.columns.line_width);
        else if (rows.choice.explain)
            append_explanation(output.pending, row, rows.columns.line_width);
        break;
    case output_format::csv:
        if (rig_of_rows(rows.choice.rig) != nullptr)
            append_csv_rig_row(output.pending, *rig_of_rows(rows.choice.rig), row, output.on_terminal);
        else
            append_csv_row(output.pending, row, output.on_terminal);
        break;
    case output_format::json:
        if (rig_of_rows(rows.choice.rig) != nullptr)
            append_json_rig_row(output.pending, *rig_of_rows(rows.choice.rig), row, rows.first_row);
        else
            append_json_row(output.pending, row, rows.first_row);
        break;
    case output_format::svg:
    case output_format::pdf:
        add_svg_setting(rows.sheet, row);
        rows.first_row = false;
        return !output.failed;
    }
    rows.first_row = false;
    // Rows are handed on in batches: fewer calls, the same bytes.
    if (output.pending.size() < output_batch_size && !output.on_terminal)
        return !output.failed;
    return flush_to_output(output, output.pending);
}

void end_rows(row_writer& rows)
{
    output_state& output = rows.run.output;
    bool written = true;
    switch (rows.choice.format) {
    case output_format::text:
    case output_format::csv:
        break;
    case output_format::json:
        append_json_end(output.pending, rows.first_row);
        break;
    case output_format::svg:
        written = rows.choice.pages ? end_svg_pages(rows.sheet, rows.sheet.source) : end_svg_sheet(rows.sheet);
        break;
    case output_format::pdf:
        written = end_pdf_pages(rows.run, rows.sheet, rows.choice.pdf, stdout);
        break;
    }
    written = flush_to_output(output, output.pending) && written;
    finish_output(rows.run, written);
}
