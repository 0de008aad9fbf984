// change with a rig other than the FTC-2640: the inputs to set and to
// unset, in the profile's words, to go from FROM's setting to TO's.
//
// text:  both settings with their digits, then the two lists of names;
// csv:   direction,from_khz,to_khz,set,unset with the names separated by
//        single blanks, empty when a frequency asked for is out of range.

#include <algorithm>

#include "plan/commands.h"
#include "plan/format.h"
#include "plan/reporter.h"
#include "plan/translate.h"
#include "plan/operands.h"
#include "plan/profile/rig_patterns.h"
#include "plan/rig_rows.h"
#include "plan/utf8.h"

namespace {

// FROM or TO: a pattern of the rig (its digits or its set inputs' names),
// else a frequency.
void read_rig_setting(setting_row& row, const loaded_rig& loaded, direction side, const char* text)
{
    if (const std::optional<rig_pattern> pattern = parse_rig_pattern(loaded.value, text)) {
        set_rig_decoded(row, loaded, side, *pattern);
        return;
    }
    set_rig_frequency(row, loaded, side, read_frequency(text));
}

hertz frequency_of(const setting_row& row) { return row.requested ? *row.requested : row.reached_hz; }

// A label padded to `width` characters and the gap after it.
void append_label(std::string& out, const std::string& label, std::size_t width)
{
    out += label;
    const std::size_t length = text_width(label);
    out.append(length < width ? width - length : 0, ' ');
    out += "  ";
}

}  // namespace

void run_rig_change(const command_call& call, direction side)
{
    const loaded_rig& loaded = *call.output.rig;
    const rig& r = loaded.value;
    const std::vector<const char*>& operands = call.operands;
    if (!direction_of(r, side_of(side)).present)
        fail_usage(tr("the rig %s has no %s direction"), screen_text(r.name, 64).c_str(), direction_word(side));
    setting_row from = make_operand_row("1", operands[1], side);
    read_rig_setting(from, loaded, side, operands[1]);
    setting_row to = make_operand_row("2", operands[2], side);
    read_rig_setting(to, loaded, side, operands[2]);
    note_setting(call.run, from);
    note_setting(call.run, to);

    const bool known = from.set && to.set;
    const rig_pattern to_set = to.pattern & ~from.pattern;
    const rig_pattern to_unset = from.pattern & ~to.pattern;
    std::string out;
    if (std::string_view(chosen_format(call.output).name) == "csv") {
        out += "direction,from_khz,to_khz,set,unset\n";
        out += direction_word(side);
        out += ',';
        append_khz(out, frequency_of(from));
        out += ',';
        append_khz(out, frequency_of(to));
        out += ',';
        if (known)
            append_rig_set_names(out, r, to_set, ' ');
        out += ',';
        if (known)
            append_rig_set_names(out, r, to_unset, ' ');
        out += '\n';
    } else {
        // "Make open", "Make closed": the profile's own words for the states.
        const std::string labels[] = {tr("From"), tr("To"), fill_places(tr("Make %s"), {std::string(r.set_word)}),
                                      fill_places(tr("Make %s"), {std::string(r.unset_word)})};
        std::size_t width = 0;
        for (const std::string& label : labels)
            width = std::max(width, text_width(label));
        for (const setting_row* row : {&from, &to}) {
            append_label(out, labels[row == &from ? 0 : 1], width);
            out += direction_label(row->side);
            out += ' ';
            append_mhz(out, frequency_of(*row));
            out += " MHz  ";
            if (row->set)
                append_rig_digits(out, r, row->pattern, '\0');
            else
                out += tr("out of range: nothing is set");
            out += '\n';
        }
        if (known) {
            for (const rig_pattern list : {to_set, to_unset}) {
                append_label(out, labels[list == to_set ? 2 : 3], width);
                if (list == 0)
                    out += tr("none");
                else
                    append_rig_set_names(out, r, list, ' ');
                out += '\n';
            }
        }
    }
    finish_output(call.run, flush_to_output(call.run.output, out));
}
