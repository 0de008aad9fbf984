// The table for people: headings, one line per setting, columns aligned.
// Frequencies in MHz, the bits in groups of four, the open diodes last.
// Every column has a fixed width, worked out once from the headings of the
// user's language, so that rows can be written as they come: a channel or a
// name too long for its column is cut, and what a file holds can never
// move the columns of another row.

#include "plan/text_writer.h"

#include <algorithm>
#include <array>

#include "plan/fields.h"
#include "plan/messages.h"
#include "plan/utf8.h"

namespace {

enum class column { channel, name, side, requested, reached, matrix, bits, status, open };
constexpr std::size_t column_count = std::tuple_size_v<decltype(text_columns::widths)>;

// The least width of each column, in characters, for what it holds.
constexpr std::array<std::size_t, column_count> content_widths = {
    6,   // a position up to a million, or a CHIRP Location
    16,  // a CHIRP name, or an operand as typed
    2,   // TX, RX
    10,  // 1296.00625
    7,   // 349.275
    6,   // 327675
    19,  // 0100 0111 0000 0001
    0,   // worked out from the words
    0,   // the last column: as long as it is
};

constexpr std::array<bool, column_count> right_aligned = {
    true, false, false, true, true, true, false, false, false};

const char* heading(column c)
{
    switch (c) {
    case column::channel: return tr("Channel");
    case column::name: return tr("Name");
    case column::side: return tr("Dir");
    case column::requested: return tr("Requested MHz");
    case column::reached: return tr("Reached MHz");
    case column::matrix: return tr("Matrix kHz");
    case column::bits: return tr("Diodes 15-0");
    case column::status: return tr("Status");
    case column::open: break;
    }
    return tr("Open diodes");
}

void work_out_widths(text_columns& columns)
{
    auto& widths = columns.widths;
    for (std::size_t i = 0; i < column_count; ++i)
        widths[i] = std::max(content_widths[i], count_characters(heading(static_cast<column>(i))));
    for (setting_status s : setting_statuses)
        widths[static_cast<std::size_t>(column::status)] =
            std::max(widths[static_cast<std::size_t>(column::status)], count_characters(status_text(s)));
}

// Appends one cell, padded to its column's width, and the two blanks
// between columns. `text` is valid UTF-8 of `length` characters.
void append_cell(std::string& out, const text_columns& columns, column c, std::string_view text,
                 std::size_t length)
{
    const std::size_t width = columns.widths[static_cast<std::size_t>(c)];
    const std::size_t padding = length < width ? width - length : 0;
    if (right_aligned[static_cast<std::size_t>(c)])
        out.append(padding, ' ');
    out += text;
    if (!right_aligned[static_cast<std::size_t>(c)] && c != column::open)
        out.append(padding, ' ');
    if (c != column::open)
        out += "  ";
}

void append_ascii_cell(std::string& out, const text_columns& columns, column c, std::string_view text)
{
    append_cell(out, columns, c, text, text.size());
}

void end_line(std::string& out)
{
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    out += '\n';
}

}  // namespace

void append_text_headings(std::string& out, text_columns& columns)
{
    work_out_widths(columns);
    for (std::size_t i = 0; i < column_count; ++i) {
        const char* text = heading(static_cast<column>(i));
        append_cell(out, columns, static_cast<column>(i), text, count_characters(text));
    }
    end_line(out);
}

void append_text_row(std::string& out, const text_columns& columns, const setting_row& row)
{
    std::string cell;
    std::size_t length = append_for_screen(cell, row.channel, columns.widths[0]);
    append_cell(out, columns, column::channel, cell, length);
    cell.clear();
    length = append_for_screen(cell, row.name, columns.widths[1]);
    append_cell(out, columns, column::name, cell, length);
    append_ascii_cell(out, columns, column::side, direction_label(row.side));
    cell.clear();
    if (row.requested)
        append_mhz(cell, *row.requested);
    append_ascii_cell(out, columns, column::requested, cell);
    if (row.set) {
        cell.clear();
        append_mhz(cell, hertz{row.reached_khz} * hertz_per_khz);
        append_ascii_cell(out, columns, column::reached, cell);
        append_ascii_cell(out, columns, column::matrix, std::to_string(row.matrix_khz));
        char bits[grouped_bits_length];
        append_ascii_cell(out, columns, column::bits,
                          std::string_view(bits, static_cast<std::size_t>(put_grouped_bits(bits, row.bits) - bits)));
    } else {
        append_ascii_cell(out, columns, column::reached, "");
        append_ascii_cell(out, columns, column::matrix, "");
        append_ascii_cell(out, columns, column::bits, "");
    }
    const char* status = status_text(row.status);
    append_cell(out, columns, column::status, status, count_characters(status));
    if (row.set) {
        cell.clear();
        append_open_diodes(cell, row.bits, ' ');
        append_ascii_cell(out, columns, column::open, cell);
    }
    end_line(out);
}
