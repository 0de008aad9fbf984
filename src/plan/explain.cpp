// --explain: under each setting's line, the working the kit manuals teach.
// From the heaviest diode down, each weight that still fits is taken away
// from what is left, and its diode is open:
//   145925 − 81920 (diode 14) leaves 64005
// down to 0, or to what is left below the lightest weight (off-grid).

#include <string>

#include "arith/diodes.h"
#include "plan/format.h"
#include "plan/text_writer.h"
#include "plan/translate.h"
#include "plan/utf8.h"

namespace {

// Appends `line` and its line end, going on at its blanks on further lines
// indented by `indent` blanks wherever it is longer than `width` characters.
// A word longer than the room stays whole.
void append_fitted(std::string& out, std::string_view line, std::size_t width, std::size_t indent)
{
    std::size_t used = 0;  // characters on the line being made
    bool first_word = true;
    // The line's own leading blanks belong to its first word.
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos)
        start = line.size();
    std::string_view lead = line.substr(0, start);
    line.remove_prefix(start);
    while (!line.empty()) {
        const std::size_t blank = line.find(' ');
        const std::string_view word = line.substr(0, blank);
        line.remove_prefix(blank == std::string_view::npos ? line.size() : blank + 1);
        const std::size_t length = text_width(word);
        if (first_word) {
            out += lead;
            out += word;
            used = lead.size() + length;
            first_word = false;
        } else if (used + 1 + length <= width || used <= indent) {
            out += ' ';
            out += word;
            used += 1 + length;
        } else {
            out += '\n';
            out.append(indent, ' ');
            out += word;
            used = indent + length;
        }
    }
    out += '\n';
}

// One line of working: "  " and `text`, the number at its start
// right-aligned to `width` characters; what goes on under it starts past
// that number.
void append_step(std::string& out, std::size_t line_width, std::size_t width, const std::string& left,
                 const std::string& rest)
{
    std::string line = "  ";
    if (left.size() < width)
        line.append(width - left.size(), ' ');
    line += left;
    line += rest;
    append_fitted(out, line, line_width, 2 + width + 1);
}

}  // namespace

void append_explanation(std::string& out, const setting_row& row, std::size_t line_width)
{
    if (!row.set) {
        append_fitted(out,
                      "  " + fill_places(row.side == direction::tx
                                             ? tr("out of range: transmit frequencies run from %s to %s kHz; nothing is set")
                                             : tr("out of range: receive frequencies run from %s to %s kHz; nothing is set"),
                                         {std::to_string(lowest_khz(row.side)), std::to_string(highest_khz(row.side))}),
                      line_width, 4);
        out += '\n';
        return;
    }
    const hertz start = row.requested ? *row.requested : hertz{row.reached_khz} * hertz_per_khz;
    const std::string first = format_khz(start);
    const std::size_t width = first.size();
    hertz left = start;
    if (row.side == direction::rx) {
        left = matrix_of_frequency(direction::rx, start);
        append_step(out, line_width, width, first,
                    fill_places(tr(" − %s (receive offset) leaves %s"),
                         {std::to_string(receive_offset), format_khz(left)}));
    }
    bool any_open = false;
    for (int i = highest_diode; i >= 0; --i) {
        if (!((row.bits >> i) & 1))
            continue;
        any_open = true;
        const hertz weight = hertz{diode_weights.weights[i]} * hertz_per_khz;
        append_step(out, line_width, width, format_khz(left),
                    fill_places(tr(" − %s (diode %s) leaves %s"),
                         {std::to_string(diode_weights.weights[i]), std::to_string(i), format_khz(left - weight)}));
        left -= weight;
    }
    if (!any_open)
        append_step(out, line_width, width, format_khz(left), tr(": no weight fits, every diode stays closed"));
    if (left > 0 && any_open)
        append_step(out, line_width, width, format_khz(left),
                    fill_places(tr(" kHz is left, less than the lightest weight (%s kHz): off-grid"),
                                {std::to_string(diode_weights.weights[0])}));
    out += '\n';
}
