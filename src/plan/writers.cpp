#include "plan/writers.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "plan/messages.h"
#include "plan/svg.h"

namespace {

output_format chosen_format = output_format::text;
bool with_explanation = false;
bool first_row = true;
bool output_failed = false;
bool on_terminal = false;
sheet_state sheet;  // svg and pdf: the sheet being made
paper_size sheet_paper = paper_size::a4;
std::string sheet_source;
std::string pending;  // the bytes of the rows made and not yet handed to stdio

// Rows are gathered in `pending` and handed to stdio's buffer, which is
// made large enough that a write to the system carries many rows.
constexpr std::size_t output_buffer_size = 1 << 16;
constexpr std::size_t batch_size = 1 << 15;

}  // namespace

const char* status_word(setting_status status)
{
    switch (status) {
    case setting_status::ok:
        return "ok";
    case setting_status::off_grid:
        return "off-grid";
    case setting_status::out_of_range:
        break;
    }
    return "out-of-range";
}

const char* direction_word(direction side) { return side == direction::tx ? "tx" : "rx"; }

char* put_bits(char* out, std::uint16_t bits)
{
    for (int i = 0; i < 16; ++i)
        out[15 - i] = static_cast<char>('0' + ((bits >> i) & 1));
    return out + 16;
}

char* put_open_diodes(char* out, std::uint16_t bits, char separator)
{
    bool first = true;
    for (unsigned rest = bits; rest != 0; rest &= rest - 1) {
        const int i = std::countr_zero(rest);
        if (!first)
            *out++ = separator;
        first = false;
        if (i >= 10)
            *out++ = '1';
        *out++ = static_cast<char>('0' + i % 10);
    }
    return out;
}

void append_bits(std::string& out, std::uint16_t bits)
{
    char text[16];
    out.append(text, put_bits(text, bits));
}

void append_open_diodes(std::string& out, std::uint16_t bits, char separator)
{
    char text[most_open_diodes_length];
    out.append(text, put_open_diodes(text, bits, separator));
}

bool flush_to_output(std::string& out)
{
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), stdout) != out.size())
        output_failed = true;
    out.clear();
    return !output_failed && !std::ferror(stdout);
}

void report_output_failure()
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    const int error = errno;
    report(tr("cannot write the output: %s"), std::strerror(error));
    raise_exit_status(status_trouble);
}

void begin_rows(const output_choice& output)
{
    const output_format format = output.format;
    chosen_format = format;
    with_explanation = output.explain;
    first_row = true;
    // On a terminal each row shows as soon as it is made; elsewhere rows go
    // out in large writes.
    on_terminal = isatty(STDOUT_FILENO) == 1;
    static char buffer[output_buffer_size];
    if (!on_terminal)
        std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    switch (format) {
    case output_format::text:
        append_text_headings(pending);
        break;
    case output_format::csv:
        append_csv_header(pending);
        break;
    case output_format::json:
        pending += '[';
        break;
    case output_format::svg:
        begin_svg_sheet(sheet, stdout);
        return;
    case output_format::pdf:
        sheet_paper = output.paper.value_or(paper_of_locale());
        sheet_source = output.source;
        begin_svg_sheet(sheet, stdout, sheet_layout::pages);
        return;
    }
    flush_to_output(pending);
}

bool write_row(const setting_row& row)
{
    switch (chosen_format) {
    case output_format::text:
        append_text_row(pending, row);
        if (with_explanation)
            append_explanation(pending, row);
        break;
    case output_format::csv:
        append_csv_row(pending, row);
        break;
    case output_format::json:
        append_json_row(pending, row, first_row);
        break;
    case output_format::svg:
    case output_format::pdf:
        add_svg_setting(sheet, row);
        first_row = false;
        return !std::ferror(stdout);
    }
    first_row = false;
    // Rows are handed on in batches: fewer calls, the same bytes.
    if (pending.size() < batch_size && !on_terminal)
        return !output_failed;
    return flush_to_output(pending);
}

void end_rows()
{
    bool written = true;
    switch (chosen_format) {
    case output_format::text:
    case output_format::csv:
        break;
    case output_format::json:
        pending += first_row ? "]\n" : "\n]\n";
        break;
    case output_format::svg:
        written = end_svg_sheet(sheet);
        break;
    case output_format::pdf:
        written = end_pdf_pages(sheet, sheet_paper, sheet_source, stdout);
        break;
    }
    written = flush_to_output(pending) && written;
    if (std::fflush(stdout) != 0 || !written)
        report_output_failure();
}
