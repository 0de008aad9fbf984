// --explain: under each setting's line, the working the kit manuals teach.
// With a rig, the same down the rig's weights, heaviest (by size) first.
// From the heaviest diode down, each weight that still fits is taken away
// from what is left, and its diode is open:
//   145925 − 81920 (diode 14) leaves 64005
// down to 0, or to what is left below the lightest weight (off-grid).

#include <algorithm>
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

void append_rig_explanation(std::string& out, const rig& r, const setting_row& row, std::size_t line_width)
{
    const rig_direction& way = row.side == direction::tx ? r.tx : r.rx;
    if (!row.set) {
        append_fitted(out,
                      "  " + fill_places(row.side == direction::tx
                                             ? tr("out of range: transmit frequencies run from %s to %s kHz; nothing is set")
                                             : tr("out of range: receive frequencies run from %s to %s kHz; nothing is set"),
                                         {format_khz(way.from), format_khz(way.to)}),
                      line_width, 4);
        out += '\n';
        return;
    }
    const hertz start = row.requested ? *row.requested : row.reached_hz;
    const std::string first = format_khz(start);
    const std::size_t width = first.size();
    hertz left = start;
    // A part taken away: " − part (what) leaves rest", or " + part" for
    // one that adds by taking away less than nothing.
    const auto take = [&](hertz part, const std::string& what) {
        const bool adds = part < 0;
        const std::string shown = format_khz(adds ? -part : part);
        append_step(out, line_width, width, format_khz(left),
                    fill_places(adds ? tr(" + %s (%s) leaves %s") : tr(" − %s (%s) leaves %s"),
                                {shown, what, format_khz(left - part)}));
        left -= part;
    };
    if (way.offset != 0)
        take(way.offset, tr("offset"));
    if (r.base != 0)
        take(r.base, tr("base"));
    // The set inputs that count here, from the heaviest (by size) down, as
    // the search chose them.
    int order[most_rig_inputs];
    int count = 0;
    for (int i = 0; i < r.input_count; ++i)
        if ((row.pattern >> i & 1) && input_counts(r, i, row.side == direction::tx ? rig_side::tx : rig_side::rx))
            order[count++] = i;
    std::stable_sort(order, order + count, [&r](int a, int b) {
        const std::int64_t wa = r.inputs[a].weight < 0 ? -r.inputs[a].weight : r.inputs[a].weight;
        const std::int64_t wb = r.inputs[b].weight < 0 ? -r.inputs[b].weight : r.inputs[b].weight;
        return wa > wb;
    });
    for (int k = 0; k < count; ++k) {
        const rig_input& input = r.inputs[order[k]];
        std::string what(input.name);
        if (input.tie == input_tie::set)
            what = fill_places(tr("%s, tied"), {what});
        take(input.weight * r.step, what);
    }
    if (count == 0)
        append_step(out, line_width, width, format_khz(left),
                    fill_places(tr(": no input is %s"), {std::string(r.set_word)}));
    if (left != 0)
        append_step(out, line_width, width, format_khz(left), tr(" kHz is left: no pattern reaches it below; off-grid"));
    out += '\n';
}
