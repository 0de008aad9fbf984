// The table for people: headings, one line per setting, columns aligned.
// Frequencies in MHz, the bits in groups of four, the open diodes last.
// Every column has a fixed width, worked out once from the headings of the
// user's language, so that rows can be written as they come: a channel or a
// name too long for its column is cut, and what a file holds can never
// move the columns of another row. Which columns a line has room for is
// settled with the headings too, from the width of the screen, so that no
// row ever wraps.

#include "plan/text_writer.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <limits>

#include "plan/format.h"
#include "plan/profile/rig_patterns.h"
#include "plan/translate.h"
#include "plan/utf8.h"
#include "plan/profile/profile.h"

namespace {

enum class column { channel, name, side, requested, reached, matrix, bits, status, open };
constexpr std::size_t column_count = text_column_count;

constexpr std::size_t index(column c) { return static_cast<std::size_t>(c); }

// The least width of each column, in screen columns, for what it holds.
constexpr std::array<std::size_t, column_count> content_widths = {
    6,   // a position up to a million, or a CHIRP Location
    16,  // a CHIRP name, or an operand as typed
    2,   // TX, RX
    10,  // 1296.00625
    7,   // 349.275
    6,   // 327675
    19,  // 0100 0111 0000 0001
    0,   // worked out from the words
    // The last column is never padded, but a line must have room for the
    // longest list: every diode open.
    most_open_diodes_length,
};

constexpr std::array<bool, column_count> right_aligned = {
    true, false, false, true, true, true, false, false, false};

// The columns left out, first to last, when a line has no room for them,
// after the idle ones: first what the other columns already tell (the
// matrix value is the reached frequency less the receive offset, the open
// diodes are the bits read another way, the frequency asked for is the one
// reached but off the grid), then the name, narrowed first, then the
// frequency the board is set to. What tells the rows apart and how to set
// them stays: the channel, the direction, the bits and the status.
constexpr column left_out_first[] = {column::matrix, column::open, column::requested};

// A name is narrowed down to this many characters before it is left out.
constexpr std::size_t least_name_width = 8;

constexpr std::size_t column_gap = 2;

// The widest a screen is taken to be when nothing says.
constexpr std::size_t default_line_width = 80;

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

// The heading of a column over the rows of the run's rig.
std::string_view column_heading(const text_columns& columns, column c)
{
    if (rig_of_rows(columns.rows_rig) != nullptr && c == column::bits)
        return columns.rig_bits_heading;
    if (rig_of_rows(columns.rows_rig) != nullptr && c == column::open)
        return columns.rig_open_heading;
    return heading(c);
}

// The headings of a rig's own columns, and the least widths of what its
// rows hold there: every input's digit, every input set; frequencies as
// long as any of the table's.
void work_out_rig_columns(text_columns& columns, std::array<std::size_t, column_count>& least)
{
    const rig& r = *rig_of_rows(columns.rows_rig);
    columns.rig_bits_heading = r.inputs[0].name;
    if (r.input_count > 1) {
        columns.rig_bits_heading += "..";
        columns.rig_bits_heading += r.inputs[r.input_count - 1].name;
    }
    columns.rig_open_heading = fill_places(tr("%s %s"), {std::string(r.set_word), std::string(r.inputs_word)});
    if (!columns.rig_open_heading.empty() && columns.rig_open_heading[0] >= 'a' && columns.rig_open_heading[0] <= 'z')
        columns.rig_open_heading[0] = static_cast<char>(columns.rig_open_heading[0] - 'a' + 'A');
    least[index(column::bits)] = static_cast<std::size_t>(r.input_count);
    std::size_t every_name = 0;
    for (int i = 0; i < r.input_count; ++i)
        every_name += text_width(r.inputs[i].name) + (i > 0 ? 1 : 0);
    least[index(column::open)] = every_name;
    least[index(column::reached)] = least[index(column::requested)];
    least[index(column::matrix)] = least[index(column::requested)];
}

void work_out_widths(text_columns& columns)
{
    auto& widths = columns.widths;
    std::array<std::size_t, column_count> least = content_widths;
    if (rig_of_rows(columns.rows_rig) != nullptr)
        work_out_rig_columns(columns, least);
    for (std::size_t i = 0; i < column_count; ++i)
        widths[i] = std::max(least[i], text_width(column_heading(columns, static_cast<column>(i))));
    for (std::size_t s = 0; s < std::size(setting_statuses); ++s) {
        columns.status_texts[s] = status_text(setting_statuses[s]);
        columns.status_lengths[s] = text_width(columns.status_texts[s]);
        widths[index(column::status)] = std::max(widths[index(column::status)], columns.status_lengths[s]);
    }
}

// The longest line of the columns shown: each at its width, the gaps
// between them.
std::size_t longest_line(const text_columns& columns)
{
    std::size_t length = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < column_count; ++i) {
        if (columns.shown[i]) {
            length += columns.widths[i];
            ++count;
        }
    }
    return count == 0 ? 0 : length + column_gap * (count - 1);
}

void fit_columns(text_columns& columns, std::size_t line_width, idle_columns idle)
{
    columns.shown.fill(true);
    columns.blocks = false;
    columns.line_width = line_width;
    const auto fits = [&columns, line_width] { return longest_line(columns) <= line_width; };
    const auto leave_out = [&columns](column c) { columns.shown[index(c)] = false; };
    if (idle.name && !fits())
        leave_out(column::name);
    if (idle.requested && !fits())
        leave_out(column::requested);
    for (column c : left_out_first) {
        if (fits())
            return;
        leave_out(c);
    }
    if (fits())
        return;
    if (columns.shown[index(column::name)]) {
        std::size_t& width = columns.widths[index(column::name)];
        const std::size_t least = std::max(least_name_width, text_width(heading(column::name)));
        if (width > least)
            width -= std::min(width - least, longest_line(columns) - line_width);
        if (fits())
            return;
        leave_out(column::name);
    }
    if (fits())
        return;
    leave_out(column::reached);
    if (fits())
        return;
    columns.blocks = true;
}

void append_gap(std::string& out, column c)
{
    if (c != column::open)
        out.append(column_gap, ' ');
}

// Appends one cell, padded to its column's width, and the gap after it.
// `text` is valid UTF-8 that takes `length` screen columns.
void append_cell(std::string& out, const text_columns& columns, column c, std::string_view text,
                 std::size_t length)
{
    const std::size_t width = columns.widths[index(c)];
    const std::size_t padding = length < width ? width - length : 0;
    if (right_aligned[index(c)])
        out.append(padding, ' ');
    out += text;
    if (!right_aligned[index(c)] && c != column::open)
        out.append(padding, ' ');
    append_gap(out, c);
}

void append_ascii_cell(std::string& out, const text_columns& columns, column c, std::string_view text)
{
    append_cell(out, columns, c, text, text.size());
}

// A cell of text from a file or an operand, made safe for the screen and
// cut to its column; with whole names, a name longer than its column is
// written whole, and the rest of its line moves over.
void append_screen_cell(std::string& out, const text_columns& columns, column c, std::string_view text)
{
    const std::size_t width = columns.widths[index(c)];
    const std::size_t room = c == column::name && columns.whole_names ? std::string_view::npos : width;
    if (right_aligned[index(c)])
        out.append(width - std::min(width, screen_length(text, room)), ' ');
    const std::size_t length = append_for_screen(out, text, room);
    if (!right_aligned[index(c)])
        out.append(width - std::min(width, length), ' ');
    append_gap(out, c);
}

void end_line(std::string& out)
{
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    out += '\n';
}

// One setting as a block, for a screen too narrow for the table's
// columns: what it is on one line, how to set it on the next.
void append_text_block(std::string& out, const text_columns& columns, const setting_row& row)
{
    out += heading(column::channel);
    out += ' ';
    append_for_screen(out, row.channel, columns.widths[index(column::channel)]);
    out += ' ';
    out += direction_label(row.side);
    const hertz reached = rig_of_rows(columns.rows_rig) != nullptr ? row.reached_hz : hertz{row.reached_khz} * hertz_per_khz;
    const std::optional<hertz> frequency = row.set ? std::optional<hertz>{reached} : row.requested;
    if (frequency) {
        out += "  ";
        append_mhz(out, *frequency);
        out += " MHz";
    }
    end_line(out);
    const auto status = static_cast<std::size_t>(row.status);
    if (row.set) {
        std::size_t pattern_width = grouped_bits_length;
        if (rig_of_rows(columns.rows_rig) != nullptr) {
            const std::size_t start = out.size();
            append_rig_digits(out, *rig_of_rows(columns.rows_rig), row.pattern, '\0');
            pattern_width = text_width(std::string_view(out).substr(start));
        } else {
            char bits[grouped_bits_length];
            out.append(bits, put_grouped_bits(bits, row.bits));
        }
        if (pattern_width + column_gap + columns.status_lengths[status] <= columns.line_width)
            out.append(column_gap, ' ');
        else
            out += '\n';
    }
    out += columns.status_texts[status];
    end_line(out);
}

}  // namespace

std::size_t read_columns_variable(const char* value)
{
    if (value == nullptr || *value == '\0')
        return 0;
    std::size_t number = 0;
    for (const char* p = value; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return 0;
        const auto digit = static_cast<std::size_t>(*p - '0');
        // A width beyond any screen is as good as the largest.
        constexpr std::size_t largest = std::numeric_limits<std::size_t>::max();
        number = number > (largest - digit) / 10 ? largest : number * 10 + digit;
    }
    return number;
}

std::size_t fitted_line_width()
{
    // The terminal's own width first: it follows the window as it is
    // resized, while an exported COLUMNS keeps the width it had. A system
    // without terminals (the page's module) has no such request.
#ifdef TIOCGWINSZ
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
#endif
    const std::size_t columns = read_columns_variable(std::getenv("COLUMNS"));
    return columns > 0 ? columns : default_line_width;
}

void append_text_headings(std::string& out, text_columns& columns, std::size_t line_width, idle_columns idle)
{
    work_out_widths(columns);
    fit_columns(columns, line_width, idle);
    if (columns.blocks)
        return;
    for (std::size_t i = 0; i < column_count; ++i) {
        if (!columns.shown[i])
            continue;
        const std::string_view text = column_heading(columns, static_cast<column>(i));
        append_cell(out, columns, static_cast<column>(i), text, text_width(text));
    }
    end_line(out);
}

namespace {

// The cells of a rig's row from the reached frequency on.
void append_rig_cells(std::string& out, const text_columns& columns, const setting_row& row)
{
    const rig& r = *rig_of_rows(columns.rows_rig);
    const auto shown = [&columns](column c) { return columns.shown[index(c)]; };
    char text[most_frequency_length];
    if (shown(column::reached)) {
        const char* end = row.set ? put_mhz(text, row.reached_hz) : text;
        append_ascii_cell(out, columns, column::reached, std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    if (shown(column::matrix)) {
        const char* end = row.set ? put_khz(text, row.matrix_hz) : text;
        append_ascii_cell(out, columns, column::matrix, std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    std::string cell;
    if (row.set)
        append_rig_digits(cell, r, row.pattern, '\0');
    append_cell(out, columns, column::bits, cell, text_width(cell));
    const auto status = static_cast<std::size_t>(row.status);
    append_cell(out, columns, column::status, columns.status_texts[status], columns.status_lengths[status]);
    if (row.set && shown(column::open)) {
        cell.clear();
        append_rig_set_names(cell, r, row.pattern, ' ');
        append_cell(out, columns, column::open, cell, text_width(cell));
    }
    end_line(out);
}

}  // namespace

void append_text_row(std::string& out, const text_columns& columns, const setting_row& row)
{
    if (columns.blocks) {
        append_text_block(out, columns, row);
        return;
    }
    const auto shown = [&columns](column c) { return columns.shown[index(c)]; };
    if (shown(column::channel))
        append_screen_cell(out, columns, column::channel, row.channel);
    if (shown(column::name))
        append_screen_cell(out, columns, column::name, row.name);
    if (shown(column::side))
        append_ascii_cell(out, columns, column::side, direction_label(row.side));
    char text[most_frequency_length];
    if (shown(column::requested)) {
        const char* end = row.requested ? put_mhz(text, *row.requested) : text;
        append_ascii_cell(out, columns, column::requested, std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    if (rig_of_rows(columns.rows_rig) != nullptr) {
        append_rig_cells(out, columns, row);
        return;
    }
    if (shown(column::reached)) {
        const char* end = row.set ? put_mhz(text, hertz{row.reached_khz} * hertz_per_khz) : text;
        append_ascii_cell(out, columns, column::reached, std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    if (shown(column::matrix)) {
        const char* end = row.set ? std::to_chars(text, text + sizeof text, row.matrix_khz).ptr : text;
        append_ascii_cell(out, columns, column::matrix, std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    char bits[grouped_bits_length];
    const char* bits_end = row.set ? put_grouped_bits(bits, row.bits) : bits;
    append_ascii_cell(out, columns, column::bits, std::string_view(bits, static_cast<std::size_t>(bits_end - bits)));
    const auto status = static_cast<std::size_t>(row.status);
    append_cell(out, columns, column::status, columns.status_texts[status], columns.status_lengths[status]);
    if (row.set && shown(column::open)) {
        char open[most_open_diodes_length];
        const char* end = put_open_diodes(open, row.bits, ' ');
        append_ascii_cell(out, columns, column::open, std::string_view(open, static_cast<std::size_t>(end - open)));
    }
    end_line(out);
}
