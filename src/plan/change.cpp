// change tx|rx FROM TO: going from one setting to another on the board,
// the diodes to open (closed for FROM, open for TO) and the diodes to close.
// FROM and TO are each a frequency or the bits of a pattern, as read off
// the board; a pattern's side shows the frequency it sets.
//
// text:  both settings with their bits, then the two lists;
// csv:   direction,from_khz,to_khz,open,close with the lists separated by
//        single blanks, empty when a frequency asked for is out of range.

#include <algorithm>
#include <string_view>

#include "plan/commands.h"
#include "plan/fields.h"
#include "plan/operands.h"
#include "plan/reporter.h"
#include "plan/translate.h"
#include "plan/utf8.h"
#include "plan/profile/profile.h"

namespace {

// The frequency of one side: the one asked for, or the one a pattern sets.
hertz frequency_of(const setting_row& row)
{
    return row.requested ? *row.requested : hertz{row.reached_khz} * hertz_per_khz;
}

// One side of the change in the text form, its label padded to `width`
// columns: "From  TX 145.925 MHz  0100 0111 0000 0001".
void append_text_setting(std::string& out, const char* label, std::size_t width, const setting_row& row)
{
    out += label;
    const std::size_t length = text_width(label);
    out.append(length < width ? width - length : 0, ' ');
    out += "  ";
    out += direction_label(row.side);
    out += ' ';
    append_mhz(out, frequency_of(row));
    out += " MHz";
    if (row.set) {
        out += "  ";
        append_grouped_bits(out, row.bits);
    } else {
        out += "  ";
        out += tr("out of range: nothing is set");
    }
    out += '\n';
}

void append_text_list(std::string& out, const char* label, std::size_t width, std::uint16_t diodes)
{
    out += label;
    const std::size_t length = text_width(label);
    out.append(length < width ? width - length : 0, ' ');
    out += "  ";
    if (diodes == 0)
        out += tr("none");
    else
        append_open_diodes(out, diodes, ' ');
    out += '\n';
}

}  // namespace

void run_change(const command_call& call)
{
    const std::vector<const char*>& operands = call.operands;
    if (operands.size() != 3) {
        fail_on_unquoted_groups(operands);
        fail_usage("%s", tr("change needs tx or rx, FROM and TO"));
    }
    const direction side = read_direction(operands[0]);
    if (rig_of_rows(call.output.rig) != nullptr) {
        run_rig_change(call, side);
        return;
    }
    setting_row from = make_operand_row("1", operands[1], side);
    read_setting(from, side, operands[1]);
    setting_row to = make_operand_row("2", operands[2], side);
    read_setting(to, side, operands[2]);
    note_setting(call.run, from);
    note_setting(call.run, to);

    const bool known = from.set && to.set;
    const auto to_open = static_cast<std::uint16_t>(to.bits & ~from.bits);
    const auto to_close = static_cast<std::uint16_t>(from.bits & ~to.bits);
    std::string out;
    if (std::string_view(chosen_format(call.output).name) == "csv") {
        out += "direction,from_khz,to_khz,open,close\n";
        out += direction_word(side);
        out += ',';
        append_khz(out, frequency_of(from));
        out += ',';
        append_khz(out, frequency_of(to));
        out += ',';
        if (known)
            append_open_diodes(out, to_open, ' ');
        out += ',';
        if (known)
            append_open_diodes(out, to_close, ' ');
        out += '\n';
    } else {
        const char* labels[] = {tr("From"), tr("To"), tr("Open"), tr("Close")};
        std::size_t width = 0;
        for (const char* label : labels)
            width = std::max(width, text_width(label));
        append_text_setting(out, labels[0], width, from);
        append_text_setting(out, labels[1], width, to);
        if (known) {
            append_text_list(out, labels[2], width, to_open);
            append_text_list(out, labels[3], width, to_close);
        }
    }
    finish_output(call.run, flush_to_output(call.run.output, out));
}
