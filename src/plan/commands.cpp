#include "plan/commands.h"

#include <string>

#include "plan/channels.h"
#include "plan/chirp.h"
#include "plan/messages.h"
#include "plan/operands.h"

namespace {

// Writes a finished row, after its message when it has one. False when the
// output has failed and no further row should be made.
bool give_row(const setting_row& row)
{
    report_setting_problem(row);
    return write_row(row);
}

}  // namespace

void run_frequencies(direction side, const std::vector<const char*>& operands, const output_choice& output)
{
    if (operands.empty())
        fail_usage(tr("%s needs at least one FREQUENCY"), direction_word(side));
    std::vector<hertz> frequencies;
    frequencies.reserve(operands.size());
    for (const char* operand : operands)
        frequencies.push_back(read_frequency(operand));
    begin_rows(output);
    setting_row row{};
    for (std::size_t i = 0; i < operands.size(); ++i) {
        row.channel = std::to_string(i + 1);
        row.name = operands[i];
        set_requested_frequency(row, side, frequencies[i]);
        if (!give_row(row))
            break;
    }
    end_rows();
}

void run_decode(const std::vector<const char*>& operands, const output_choice& output)
{
    if (operands.empty())
        fail_usage("%s", tr("decode needs at least one PATTERN"));
    std::vector<std::uint16_t> patterns;
    patterns.reserve(operands.size());
    for (const char* operand : operands)
        patterns.push_back(read_pattern(operand));
    begin_rows(output);
    setting_row row{};
    bool writing = true;
    for (std::size_t i = 0; i < operands.size() && writing; ++i) {
        row.channel = std::to_string(i + 1);
        row.name = operands[i];
        set_decoded_pattern(row, direction::tx, patterns[i]);
        writing = give_row(row);
        if (writing) {
            set_decoded_pattern(row, direction::rx, patterns[i]);
            writing = give_row(row);
        }
    }
    end_rows();
}

void run_band(const std::vector<const char*>& operands, hertz shift, const output_choice& output)
{
    if (operands.size() != 3)
        fail_usage("%s", tr("band needs FROM, TO and STEP"));
    const hertz from = read_frequency(operands[0]);
    const hertz to = read_frequency(operands[1]);
    const hertz step = read_offset(operands[2]);
    if (from > to)
        fail_usage(tr("the band runs upwards: FROM (%s kHz) is above TO (%s kHz)"),
                   format_khz(from).c_str(), format_khz(to).c_str());
    if (step <= 0)
        fail_usage(tr("the STEP of a band must be more than 0, not %s kHz"), format_khz(step).c_str());
    const hertz channels = (to - from) / step + 1;
    if (channels > most_band_channels)
        fail_usage(tr("the band would hold %s channels; it may hold at most a million"),
                   std::to_string(channels).c_str());
    begin_rows(output);
    setting_row row{};
    bool writing = true;
    for (hertz i = 0; i < channels && writing; ++i) {
        const hertz receive = from + i * step;
        row.channel = std::to_string(i + 1);
        set_requested_frequency(row, direction::rx, receive);
        writing = give_row(row);
        if (writing) {
            set_requested_frequency(row, direction::tx, receive + shift);
            writing = give_row(row);
        }
    }
    end_rows();
}

void run_channels(const std::vector<const char*>& operands, const output_choice& output)
{
    if (operands.size() > 1)
        fail_usage("%s", tr("channels reads one FILE at most"));
    const char* path = operands.empty() ? "-" : operands[0];
    chirp_file file;
    chirp_fault fault;
    if (!open_chirp_file(file, path, fault)) {
        report_chirp_fault(file.display_name, fault);
        return;
    }
    begin_rows(output);
    chirp_channel channel;
    setting_row row{};
    bool writing = true;
    while (writing) {
        const chirp_read outcome = read_chirp_channel(file, channel, fault);
        if (outcome == chirp_read::end)
            break;
        if (outcome == chirp_read::failed) {
            report_chirp_fault(file.display_name, fault);
            break;
        }
        if (outcome == chirp_read::malformed) {
            report_chirp_fault(file.display_name, fault);
            continue;
        }
        row.channel = channel.location;
        row.name = channel.name;
        set_requested_frequency(row, direction::rx, channel.receive);
        writing = give_row(row);
        const std::optional<hertz> transmit = transmit_frequency(channel);
        if (writing && transmit) {
            set_requested_frequency(row, direction::tx, *transmit);
            writing = give_row(row);
        }
    }
    close_chirp_file(file);
    end_rows();
}
