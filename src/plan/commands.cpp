#include "plan/commands.h"

#include <string>

#include "plan/channels.h"
#include "plan/chirp.h"
#include "plan/fields.h"
#include "plan/operands.h"
#include "plan/profile/rig_patterns.h"
#include "plan/reporter.h"
#include "plan/rig_rows.h"
#include "plan/translate.h"
#include "plan/profile/profile.h"

namespace {

// Ends the run with a usage error when the rig of --rig lacks the
// direction.
void require_direction(const command_call& call, direction side)
{
    const loaded_rig* loaded = rig_of_rows(call.output.rig);
    if (loaded != nullptr && !direction_of(loaded->value, side_of(side)).present)
        fail_usage(tr("the rig %s has no %s direction"), screen_text(loaded->value.name, 64).c_str(),
                   direction_word(side));
}

void set_frequency(const command_call& call, setting_row& row, direction side, hertz requested)
{
    if (rig_of_rows(call.output.rig) != nullptr)
        set_rig_frequency(row, *rig_of_rows(call.output.rig), side, requested);
    else
        set_requested_frequency(row, side, requested);
}

// The transmit row of a channel whose receive row `row` holds: on a shared
// rig, from the receive pattern; else a setting of its own.
void set_channel_transmit(const command_call& call, setting_row& row, hertz transmit)
{
    const loaded_rig* loaded = rig_of_rows(call.output.rig);
    if (loaded != nullptr && loaded->value.shared)
        set_rig_shared_transmit(row, *loaded, row.set, row.pattern, transmit);
    else
        set_frequency(call, row, direction::tx, transmit);
}

// A PATTERN operand of the rig of --rig, or the end of the run.
rig_pattern read_rig_pattern(const rig& r, const char* text)
{
    const std::optional<rig_pattern> pattern = parse_rig_pattern(r, text);
    if (!pattern) {
        std::string example;
        append_rig_set_names(example, r, 0b101, ',');
        fail_usage(tr("'%s' is not a pattern of the rig %s: write its %s digits %s (set) or %s (unset) in the "
                      "chart's order, the set inputs' names as a list such as %s, or none"),
                   screen_text(text, 64).c_str(), screen_text(r.name, 64).c_str(),
                   std::to_string(r.input_count).c_str(), screen_text(r.set_digit, 4).c_str(),
                   screen_text(r.unset_digit, 4).c_str(), screen_text(example, 64).c_str());
    }
    return *pattern;
}

// Writes a finished row, after its message when it has one. False when the
// output has failed and no further row should be made.
bool give_row(row_writer& rows, const setting_row& row)
{
    note_setting(rows.run, row);
    return write_row(rows, row);
}

// tx and rx: the setting of each frequency in the direction.
void run_frequencies(const command_call& call, direction side)
{
    const std::vector<const char*>& operands = call.operands;
    if (operands.empty())
        fail_usage(tr("%s needs at least one FREQUENCY"), direction_word(side));
    require_direction(call, side);
    std::vector<hertz> frequencies;
    frequencies.reserve(operands.size());
    for (const char* operand : operands)
        frequencies.push_back(read_frequency(operand));
    row_writer rows{call.run, call.output};
    rows.idle.name = true;  // the operand again
    begin_rows(rows);
    setting_row row{};
    for (std::size_t i = 0; i < operands.size(); ++i) {
        row.channel = std::to_string(i + 1);
        row.name = operands[i];
        set_frequency(call, row, side, frequencies[i]);
        if (!give_row(rows, row))
            break;
    }
    end_rows(rows);
}

// decode with a rig: each pattern in each direction the rig has.
void run_rig_decode(const command_call& call)
{
    const loaded_rig& loaded = *rig_of_rows(call.output.rig);
    const std::vector<const char*>& operands = call.operands;
    std::vector<rig_pattern> patterns;
    patterns.reserve(operands.size());
    for (const char* operand : operands)
        patterns.push_back(read_rig_pattern(loaded.value, operand));
    row_writer rows{call.run, call.output};
    rows.idle = {.name = true, .requested = true};  // the operand again; nothing asked for
    begin_rows(rows);
    setting_row row{};
    bool writing = true;
    for (std::size_t i = 0; i < operands.size() && writing; ++i) {
        row.channel = std::to_string(i + 1);
        row.name = operands[i];
        for (const direction side : {direction::tx, direction::rx}) {
            if (writing && direction_of(loaded.value, side_of(side)).present) {
                set_rig_decoded(row, loaded, side, patterns[i]);
                writing = give_row(rows, row);
            }
        }
    }
    end_rows(rows);
}

}  // namespace

void run_transmit(const command_call& call) { run_frequencies(call, direction::tx); }

void run_receive(const command_call& call) { run_frequencies(call, direction::rx); }

void run_decode(const command_call& call)
{
    const std::vector<const char*>& operands = call.operands;
    if (operands.empty())
        fail_usage("%s", tr("decode needs at least one PATTERN"));
    if (rig_of_rows(call.output.rig) != nullptr) {
        run_rig_decode(call);
        return;
    }
    fail_on_unquoted_groups(operands);
    std::vector<std::uint16_t> patterns;
    patterns.reserve(operands.size());
    for (const char* operand : operands)
        patterns.push_back(read_pattern(operand));
    row_writer rows{call.run, call.output};
    rows.idle = {.name = true, .requested = true};  // the operand again; nothing asked for
    begin_rows(rows);
    setting_row row{};
    bool writing = true;
    for (std::size_t i = 0; i < operands.size() && writing; ++i) {
        row.channel = std::to_string(i + 1);
        row.name = operands[i];
        set_decoded_pattern(row, direction::tx, patterns[i]);
        writing = give_row(rows, row);
        if (writing) {
            set_decoded_pattern(row, direction::rx, patterns[i]);
            writing = give_row(rows, row);
        }
    }
    end_rows(rows);
}

void run_band(const command_call& call)
{
    const std::vector<const char*>& operands = call.operands;
    if (operands.size() != 3)
        fail_usage("%s", tr("band needs FROM, TO and STEP"));
    const hertz from = read_frequency(operands[0]);
    const hertz to = read_frequency(operands[1]);
    const hertz step = read_step(operands[2]);
    if (from > to)
        fail_usage(tr("the band runs upwards: FROM (%s kHz) is above TO (%s kHz)"),
                   format_khz(from).c_str(), format_khz(to).c_str());
    if (step <= 0)
        fail_usage(tr("the STEP of a band must be more than 0, not %s kHz"), format_khz(step).c_str());
    // A STEP that passes TO at once is a slip of the unit (12.5M for
    // 12.5k), not a band. A band of one frequency holds one channel
    // whatever its STEP.
    if (from < to && step > to - from)
        fail_usage(tr("a STEP of %s kHz is wider than the band, %s kHz from %s to %s kHz"),
                   format_khz(step).c_str(), format_khz(to - from).c_str(), format_khz(from).c_str(),
                   format_khz(to).c_str());
    const hertz channels = (to - from) / step + 1;
    if (channels > most_band_channels)
        fail_usage(tr("the band would hold %s channels; it may hold at most a million"),
                   std::to_string(channels).c_str());
    require_direction(call, direction::rx);
    require_direction(call, direction::tx);
    row_writer rows{call.run, call.output};
    rows.idle.name = true;  // a band's channels have none
    begin_rows(rows);
    setting_row row{};
    bool writing = true;
    for (hertz i = 0; i < channels && writing; ++i) {
        const hertz receive = from + i * step;
        row.channel = std::to_string(i + 1);
        set_frequency(call, row, direction::rx, receive);
        writing = give_row(rows, row);
        if (writing) {
            set_channel_transmit(call, row, receive + call.shift);
            writing = give_row(rows, row);
        }
    }
    end_rows(rows);
}

void run_channels(const command_call& call)
{
    const std::vector<const char*>& operands = call.operands;
    if (operands.size() > 1)
        fail_usage("%s", tr("channels reads one FILE at most"));
    const char* path = operands.empty() ? "-" : operands[0];
    require_direction(call, direction::rx);
    require_direction(call, direction::tx);
    // The output is begun before the file is opened: a file that cannot be
    // read, or holds no channel list, still gives the format's empty
    // document, so that the next program in a pipeline gets one.
    // The text table has no empty document: its headings wait for a file
    // that opens, so that a message is not read as a table of nothing.
    row_writer rows{call.run, call.output};
    rows.headings_later = true;
    begin_rows(rows);
    chirp_file file;
    chirp_fault fault;
    if (!open_chirp_file(file, path, fault)) {
        report_chirp_fault(file.display_name, fault);
        raise_exit_status(call.run, status_trouble);
        end_rows(rows);
        return;
    }
    write_headings(rows);
    chirp_channel channel;
    setting_row row{};
    bool writing = true;
    bool read_failed = false;
    while (writing) {
        const chirp_read outcome = read_chirp_channel(file, channel, fault);
        // Said once, before the first row read so; the status stays.
        if (file.notice.problem != chirp_problem::none) {
            report_chirp_fault(file.display_name, file.notice);
            file.notice.problem = chirp_problem::none;
        }
        if (outcome == chirp_read::end)
            break;
        if (outcome == chirp_read::failed) {
            read_failed = true;
            break;
        }
        if (outcome == chirp_read::malformed) {
            report_chirp_fault(file.display_name, fault);
            raise_exit_status(call.run, status_trouble);
            continue;
        }
        row.channel = channel.location;
        row.name = channel.name;
        row.names_utf8 = true;
        row.line = channel.line;
        set_frequency(call, row, direction::rx, channel.receive);
        writing = give_row(rows, row);
        const std::optional<hertz> transmit = transmit_frequency(channel);
        if (writing && transmit) {
            set_channel_transmit(call, row, *transmit);
            writing = give_row(rows, row);
        }
    }
    close_chirp_file(file);
    end_rows(rows);
    // The rows read before the file failed are out, the document whole,
    // before the failure is told.
    if (read_failed) {
        report_chirp_fault(file.display_name, fault);
        raise_exit_status(call.run, status_trouble);
    }
}
