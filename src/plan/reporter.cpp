#include "plan/reporter.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "plan/descriptors.h"
#include "plan/fault_text.h"
#include "plan/format.h"
#include "plan/translate.h"
#include "plan/utf8.h"
#include "plan/profile/profile.h"

namespace {

constexpr std::string_view program_name = "kelmor-plan";

// The longest channel or name quoted in a message, in characters.
constexpr std::size_t message_text_width = 40;

// The bytes of messages written at a time, at most.
constexpr std::size_t message_block_size = 1 << 16;

// The words of the setting messages, translated once a run, with the
// ranges filled in: they are the same for every message.
struct setting_texts {
    prepared_format off_grid;
    prepared_format out_of_range;
    prepared_format pattern_out_of_range;
    prepared_format no_shift;
    std::string transmit_range;
    std::string receive_range;
    std::string grid_step;
};

// The messages of the run on their way to standard error.
struct message_output {
    // The lines gathered and not yet written: block[0, used). Made at the
    // first message, of message_block_size bytes.
    std::unique_ptr<char[]> block;
    std::size_t used = 0;
    // Standard error is a terminal: each line is written at once.
    bool on_terminal = false;
    // The line being made, and the channel and name of a setting's
    // message, kept from message to message with their room.
    std::string line;
    std::string label;
    // The channel and the name that `label` shows: a channel's two
    // settings are most often told together, and the label is made once.
    std::string label_channel;
    std::string label_name;
    bool texts_ready = false;
    setting_texts texts;
    // The rig of --rig, whose ranges and step the setting messages name;
    // nullptr for the FTC-2640.
    const rig* rig_of_run = nullptr;
};

// The run's one reporter. Every message comes to it, from wherever the run
// is (a usage error deep in the reading of an operand among them), so it is
// reached here rather than handed down.
message_output reporter;

// Writes `bytes` to standard error. A failure drops them: there is no
// place left to say so.
void write_to_errors(const char* bytes, std::size_t count)
{
    write_fully(STDERR_FILENO, bytes, count);
}

void flush_at_exit() { flush_messages(); }

// The block, made when the first message comes.
char* message_block()
{
    if (!reporter.block)
        reporter.block = std::make_unique<char[]>(message_block_size);
    return reporter.block.get();
}

// Takes the line made in reporter.line, with its line end, into the block;
// writes the block first when the line would not fit into what is left of
// it, and at once on a terminal.
void put_line()
{
    std::string& line = reporter.line;
    line += '\n';
    if (reporter.used + line.size() > message_block_size)
        flush_messages();
    if (line.size() > message_block_size) {
        // Longer than a block: out in one write of its own.
        write_to_errors(line.data(), line.size());
    } else {
        std::memcpy(message_block() + reporter.used, line.data(), line.size());
        reporter.used += line.size();
        if (reporter.on_terminal)
            flush_messages();
    }
    line.clear();
}

void append_decimal(std::string& out, long long value)
{
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The start of every message: "kelmor-plan: ", then "FILE:LINE: " for a row
// of a file (a line above 0), "FILE: " for a file (a name not empty). The
// reason follows; what goes into it from outside (names, fields, operands)
// is made safe where it is put in.
void start_line(std::string_view file, long line)
{
    std::string& text = reporter.line;
    text.clear();
    text += program_name;
    text += ": ";
    if (!file.empty()) {
        append_for_screen(text, file, std::string_view::npos);
        text += ':';
        if (line > 0) {
            append_decimal(text, line);
            text += ':';
        }
        text += ' ';
    }
}

// "kelmor-plan: " and a reason of no file, its format filled from
// `arguments`, in reporter.line.
void start_reason_line(const char* format, std::va_list arguments)
{
    start_line({}, 0);
    append_filled(reporter.line, format, arguments);
}

// The words of the setting messages, looked up at the first of them.
const setting_texts& prepared_setting_texts()
{
    setting_texts& texts = reporter.texts;
    if (reporter.texts_ready)
        return texts;
    const std::string prefix = std::string(program_name) + ": ";
    if (const rig* r = rig_of_rows(reporter.rig_of_run)) {
        // A rig's grid runs from its base, so no "multiple of" the step.
        texts.off_grid = prepare_format(
            prefix, tr("channel %s: %s %s kHz is off-grid, not on the rig's steps of %s kHz: the rig sets %s kHz"), 5);
        texts.out_of_range =
            prepare_format(prefix, tr("channel %s: %s %s kHz is out of range (%s): nothing is set"), 4);
        texts.pattern_out_of_range =
            prepare_format(prefix, tr("channel %s: the pattern sets %s %s kHz, which is out of range (%s)"), 4);
        texts.no_shift = prepare_format(prefix,
                                        tr("channel %s: %s %s kHz cannot come from the channel's receive pattern: "
                                           "no set of the rig's transmit-only inputs makes that shift, so nothing "
                                           "is set"),
                                        3);
        texts.transmit_range =
            fill_places(tr("transmit frequencies run from %s to %s kHz"), {format_khz(r->tx.from), format_khz(r->tx.to)});
        texts.receive_range =
            fill_places(tr("receive frequencies run from %s to %s kHz"), {format_khz(r->rx.from), format_khz(r->rx.to)});
        texts.grid_step = format_khz(r->step < 0 ? -r->step : r->step);
        reporter.texts_ready = true;
        return texts;
    }
    texts.off_grid = prepare_format(
        prefix, tr("channel %s: %s %s kHz is off-grid, not a multiple of %s kHz: the matrix sets %s kHz"), 5);
    texts.out_of_range = prepare_format(prefix, tr("channel %s: %s %s kHz is out of range (%s): nothing is set"), 4);
    texts.pattern_out_of_range =
        prepare_format(prefix, tr("channel %s: the pattern sets %s %s kHz, which is out of range (%s)"), 4);
    const auto range = [](const char* pattern, direction side) {
        return fill_places(pattern, {std::to_string(lowest_khz(side)), std::to_string(highest_khz(side))});
    };
    texts.transmit_range = range(tr("transmit frequencies run from %s to %s kHz"), direction::tx);
    texts.receive_range = range(tr("receive frequencies run from %s to %s kHz"), direction::rx);
    texts.grid_step = std::to_string(grid_step_khz);
    reporter.texts_ready = true;
    return texts;
}

// Puts the format filled with `values` and the line end straight into the
// block: a setting's message, which is never longer than a block.
void put_setting_line(const prepared_format& format, const std::string_view* values)
{
    const std::size_t length = filled_length(format, values) + 1;
    if (reporter.used + length > message_block_size)
        flush_messages();
    char* out = put_filled(message_block() + reporter.used, format, values);
    *out = '\n';
    reporter.used += length;
    if (reporter.on_terminal)
        flush_messages();
}

}  // namespace

void start_language()
{
    start_translation();
    reporter.on_terminal = isatty(STDERR_FILENO) == 1;
    // Whatever ends the run (the end of main, a usage error, a failed read
    // or write) goes through exit, which writes what is gathered.
    std::atexit(flush_at_exit);
}

void flush_messages()
{
    if (reporter.used == 0)
        return;
    write_to_errors(reporter.block.get(), reporter.used);
    reporter.used = 0;
}

void fail_usage(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    start_reason_line(format, arguments);
    va_end(arguments);
    // The hint goes with the reason, into the same block.
    reporter.line += '\n';
    std::string_view hint = tr("Try 'kelmor-plan --help' for more information.\n");
    if (!hint.empty() && hint.back() == '\n')
        hint.remove_suffix(1);
    reporter.line += hint;
    put_line();
    std::exit(status_trouble);
}

void report(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    start_reason_line(format, arguments);
    va_end(arguments);
    put_line();
}

std::string screen_text(std::string_view text, std::size_t width)
{
    std::string out;
    append_for_screen(out, text, width);
    return out;
}

void use_rig_in_setting_messages(const rig* r)
{
    reporter.rig_of_run = r;
    reporter.texts_ready = false;
}

void report_setting_problem(const setting_row& row)
{
    if (row.status == setting_status::ok)
        return;
    const setting_texts& texts = prepared_setting_texts();
    // The parts of the message, each in a buffer of its own that lasts from
    // message to message: no text is made and dropped per message.
    std::string_view label;
    char plain_label[2 * message_text_width + 3];
    if (row.channel.size() <= message_text_width && row.name.size() <= message_text_width &&
        is_printable_ascii(row.channel) && is_printable_ascii(row.name)) {
        // The common label, printable ASCII that fits, put together in place.
        char* end = std::copy(row.channel.begin(), row.channel.end(), plain_label);
        if (!row.name.empty()) {
            end = std::copy_n(" (", 2, end);
            end = std::copy(row.name.begin(), row.name.end(), end);
            *end++ = ')';
        }
        label = std::string_view(plain_label, static_cast<std::size_t>(end - plain_label));
    } else {
        std::string& text = reporter.label;
        if (row.channel != reporter.label_channel || row.name != reporter.label_name) {
            text.clear();
            append_for_screen(text, row.channel, message_text_width);
            if (!row.name.empty()) {
                text += " (";
                append_for_screen(text, row.name, message_text_width);
                text += ')';
            }
            reporter.label_channel = row.channel;
            reporter.label_name = row.name;
        }
        label = text;
    }
    const std::string_view side = row.side == direction::tx ? "tx" : "rx";
    char requested[most_frequency_length];
    const std::string_view requested_text(
        requested, row.requested ? static_cast<std::size_t>(put_khz(requested, *row.requested) - requested) : 0);
    char reached[most_frequency_length];
    const std::string_view reached_text(
        reached, static_cast<std::size_t>(
                     (rig_of_rows(reporter.rig_of_run) ? put_khz(reached, row.reached_hz)
                                          : std::to_chars(reached, reached + sizeof reached, row.reached_khz).ptr) -
                     reached));
    const std::string_view range = row.side == direction::tx ? texts.transmit_range : texts.receive_range;
    if (row.no_shift) {
        const std::string_view values[] = {label, side, requested_text};
        put_setting_line(texts.no_shift, values);
    } else if (row.status == setting_status::off_grid) {
        const std::string_view values[] = {label, side, requested_text, texts.grid_step, reached_text};
        put_setting_line(texts.off_grid, values);
    } else if (row.requested) {
        const std::string_view values[] = {label, side, requested_text, range};
        put_setting_line(texts.out_of_range, values);
    } else {
        const std::string_view values[] = {label, side, reached_text, range};
        put_setting_line(texts.pattern_out_of_range, values);
    }
}

void report_chirp_fault(std::string_view file, const chirp_fault& fault)
{
    std::string reason = describe_chirp_fault(fault);
    start_line(file, fault.line);
    reporter.line += reason;
    put_line();
}
