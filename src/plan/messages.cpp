#include "plan/messages.h"

#include <libintl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "plan/catalogue.h"
#include "plan/descriptors.h"
#include "plan/utf8.h"

namespace {

constexpr const char* text_domain = "kelmor-plan";
constexpr std::string_view program_name = "kelmor-plan";

// The longest channel or name quoted in a message, in characters.
constexpr std::size_t message_text_width = 40;

// The most bytes of a field a message shows.
constexpr std::size_t shown_field_bytes = 32;

// The longest name of a header row a message shows, in characters.
constexpr std::size_t shown_name_width = 20;

// The bytes of messages written at a time, at most.
constexpr std::size_t message_block_size = 1 << 16;

// The translations looked up so far, by the address of their English text:
// open addressing on a table that the few hundred texts of the program
// never fill. A text that finds no room is looked up each time.
constexpr int kept_translation_bits = 9;
constexpr std::size_t kept_translation_slots = std::size_t{1} << kept_translation_bits;

struct kept_translation {
    const char* english;
    const char* translated;
};

// A translated format cut once at its places: each piece is text to copy,
// then the value of a place (or none, -1).
struct format_piece {
    std::string_view text;
    int value;
};

struct prepared_format {
    // "kelmor-plan: " and the text before the first place, together.
    std::string start;
    std::vector<format_piece> pieces;  // the first piece's text is `start`
    std::size_t text_length = 0;       // of all pieces' texts
};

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
    // -q: no messages of settings.
    bool quiet = false;
    // The line being made, and the channel and name of a setting's
    // message, kept from message to message with their room.
    std::string line;
    std::string label;
    bool texts_ready = false;
    setting_texts texts;
    // The rig of --rig, whose ranges and step the setting messages name;
    // nullptr for the FTC-2640.
    const rig* rig_of_run = nullptr;
    kept_translation translations[kept_translation_slots];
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

// Appends the text of a printf format: its places filled by one vsnprintf,
// into a buffer on the stack when the text fits there.
void append_format(std::string& text, const char* format, std::va_list arguments)
{
    char room[1024];
    std::va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(room, sizeof room, format, arguments);
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof room) {
        text.append(room, static_cast<std::size_t>(length));
    } else if (length >= 0) {
        const std::size_t at = text.size();
        text.resize(at + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data() + at, static_cast<std::size_t>(length) + 1, format, again);
        text.pop_back();
    }
    va_end(again);
}

std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string format_text(const char* format, ...)
{
    std::string text;
    std::va_list arguments;
    va_start(arguments, format);
    append_format(text, format, arguments);
    va_end(arguments);
    return text;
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

// A field's text as a message shows it: in quotes, printable ASCII as it is,
// every other byte as \xNN, cut after a few bytes. Nothing of a file reaches
// the terminal as a control byte.
std::string quote_field(std::string_view text)
{
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size() && i < shown_field_bytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            quoted += static_cast<char>(c);
        } else {
            constexpr char hex[] = "0123456789abcdef";
            quoted += "\\x";
            quoted += hex[c >> 4];
            quoted += hex[c & 15];
        }
    }
    quoted += text.size() > shown_field_bytes ? "\"..." : "\"";
    return quoted;
}

// The names a header row holds, as a message lists them: "A, B, C", each
// cut and made safe, an empty one as "".
std::string header_name_list(const chirp_fault& fault)
{
    std::string list;
    for (int i = 0; i < fault.name_count; ++i) {
        if (i > 0)
            list += ", ";
        if (fault.names[i].empty())
            list += "\"\"";
        else
            append_for_screen(list, fault.names[i], shown_name_width);
    }
    return list;
}

// The pieces of `pattern`, whose places are those that append_filled
// fills, for `count` values.
prepared_format prepare_format(std::string_view pattern, int count)
{
    prepared_format format;
    int next = 0;
    std::size_t begin = 0;
    std::size_t at = 0;
    const auto cut = [&](std::size_t end, std::size_t resume, int value) {
        format.pieces.push_back({pattern.substr(begin, end - begin), value});
        format.text_length += end - begin;
        begin = at = resume;
    };
    while ((at = pattern.find('%', at)) != std::string_view::npos) {
        const std::string_view rest = pattern.substr(at);
        if (rest.size() >= 2 && rest[1] == 's' && next < count)
            cut(at, at + 2, next++);
        else if (rest.size() >= 4 && rest[1] >= '1' && rest[1] <= '9' && rest[2] == '$' && rest[3] == 's' &&
                 rest[1] - '1' < count)
            cut(at, at + 4, rest[1] - '1');
        else if (rest.size() >= 2 && rest[1] == '%')
            cut(at + 1, at + 2, -1);  // the first '%' kept, the second dropped
        else
            ++at;
    }
    cut(pattern.size(), pattern.size(), -1);
    format.start = std::string(program_name) + ": ";
    format.start += format.pieces[0].text;
    format.text_length += format.start.size() - format.pieces[0].text.size();
    return format;
}

// The words of the setting messages, looked up at the first of them.
const setting_texts& prepared_setting_texts()
{
    setting_texts& texts = reporter.texts;
    if (reporter.texts_ready)
        return texts;
    if (const rig* r = reporter.rig_of_run) {
        // A rig's grid runs from its base, so no "multiple of" the step.
        texts.off_grid = prepare_format(
            tr("channel %s: %s %s kHz is off-grid, not on the rig's steps of %s kHz: the rig sets %s kHz"), 5);
        texts.out_of_range = prepare_format(tr("channel %s: %s %s kHz is out of range (%s): nothing is set"), 4);
        texts.pattern_out_of_range =
            prepare_format(tr("channel %s: the pattern sets %s %s kHz, which is out of range (%s)"), 4);
        texts.no_shift = prepare_format(tr("channel %s: %s %s kHz cannot come from the channel's receive pattern: "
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
    texts.off_grid =
        prepare_format(tr("channel %s: %s %s kHz is off-grid, not a multiple of %s kHz: the matrix sets %s kHz"), 5);
    texts.out_of_range = prepare_format(tr("channel %s: %s %s kHz is out of range (%s): nothing is set"), 4);
    texts.pattern_out_of_range =
        prepare_format(tr("channel %s: the pattern sets %s %s kHz, which is out of range (%s)"), 4);
    const auto range = [](const char* pattern, direction side) {
        return fill_places(pattern, {std::to_string(lowest_khz(side)), std::to_string(highest_khz(side))});
    };
    texts.transmit_range = range(tr("transmit frequencies run from %s to %s kHz"), direction::tx);
    texts.receive_range = range(tr("receive frequencies run from %s to %s kHz"), direction::rx);
    texts.grid_step = std::to_string(grid_step_khz);
    reporter.texts_ready = true;
    return texts;
}

// Puts "kelmor-plan: ", the format filled with `values` and the line end
// straight into the block: a setting's message, which is never longer
// than a block.
void put_setting_line(const prepared_format& format, const std::string_view* values)
{
    std::size_t length = format.text_length + 1;
    for (const format_piece& piece : format.pieces)
        if (piece.value >= 0)
            length += values[piece.value].size();
    if (reporter.used + length > message_block_size)
        flush_messages();
    char* out = message_block() + reporter.used;
    // The pieces are short: copied in words of fixed size in place, without
    // a call each; past the last whole word, the last eight bytes again.
    const auto put = [&out](std::string_view text) {
        const char* from = text.data();
        const std::size_t size = text.size();
        if (size >= 8) {
            std::size_t at = 0;
            for (; at + 8 <= size; at += 8)
                std::memcpy(out + at, from + at, 8);
            if (at < size)
                std::memcpy(out + size - 8, from + size - 8, 8);
        } else {
            std::size_t at = 0;
            if ((size & 4) != 0) {
                std::memcpy(out, from, 4);
                at = 4;
            }
            if ((size & 2) != 0) {
                std::memcpy(out + at, from + at, 2);
                at += 2;
            }
            if ((size & 1) != 0)
                out[at] = from[at];
        }
        out += size;
    };
    bool first = true;
    for (const format_piece& piece : format.pieces) {
        put(first ? std::string_view(format.start) : piece.text);
        first = false;
        if (piece.value >= 0)
            put(values[piece.value]);
    }
    *out++ = '\n';
    reporter.used += length;
    if (reporter.on_terminal)
        flush_messages();
}

}  // namespace

void start_language()
{
    std::setlocale(LC_ALL, "");
    bindtextdomain(text_domain, find_catalogue_folder().c_str());
    bind_textdomain_codeset(text_domain, "UTF-8");
    textdomain(text_domain);
    reporter.on_terminal = isatty(STDERR_FILENO) == 1;
    // Whatever ends the run (the end of main, a usage error, a failed read
    // or write) goes through exit, which writes what is gathered.
    std::atexit(flush_at_exit);
}

const char* tr(const char* english)
{
    // A few instructions instead of a catalogue search each time: the
    // language does not change during the run.
    const auto key = reinterpret_cast<std::uintptr_t>(english);
    std::size_t slot = ((key >> 3) * 0x9E3779B97F4A7C15ull) >> (64 - kept_translation_bits);
    for (std::size_t tries = 0; tries < 8; ++tries, slot = (slot + 1) % kept_translation_slots) {
        kept_translation& kept = reporter.translations[slot];
        if (kept.english == english)
            return kept.translated;
        if (kept.english == nullptr) {
            kept.english = english;
            kept.translated = gettext(english);
            return kept.translated;
        }
    }
    return gettext(english);
}

namespace {

void append_filled_from(std::string& out, std::string_view pattern, const std::string_view* first, std::size_t count)
{
    std::size_t next = 0;
    while (!pattern.empty()) {
        const std::size_t mark = pattern.find('%');
        if (mark == std::string_view::npos) {
            out += pattern;
            return;
        }
        out += pattern.substr(0, mark);
        pattern.remove_prefix(mark);
        // "%s", "%N$s" (a translation may put the values in its own order)
        // and "%%"; anything else stays as it is.
        if (pattern.size() >= 2 && pattern[1] == 's' && next < count) {
            out += first[next++];
            pattern.remove_prefix(2);
        } else if (pattern.size() >= 4 && pattern[1] >= '1' && pattern[1] <= '9' && pattern[2] == '$' &&
                   pattern[3] == 's' && static_cast<std::size_t>(pattern[1] - '1') < count) {
            out += first[pattern[1] - '1'];
            pattern.remove_prefix(4);
        } else if (pattern.size() >= 2 && pattern[1] == '%') {
            out += '%';
            pattern.remove_prefix(2);
        } else {
            out += '%';
            pattern.remove_prefix(1);
        }
    }
}

}  // namespace

void append_filled(std::string& out, std::string_view pattern, std::initializer_list<std::string_view> values)
{
    append_filled_from(out, pattern, values.begin(), values.size());
}

std::string fill_places(const char* pattern, std::initializer_list<std::string> values)
{
    // No pattern of the program has more places than this.
    std::string_view views[9];
    std::size_t count = 0;
    for (const std::string& value : values)
        if (count < std::size(views))
            views[count++] = value;
    std::string out;
    append_filled_from(out, pattern, views, count);
    return out;
}

void flush_messages()
{
    if (reporter.used == 0)
        return;
    write_to_errors(reporter.block.get(), reporter.used);
    reporter.used = 0;
}

void keep_setting_messages_quiet() { reporter.quiet = true; }

void use_rig_in_setting_messages(const rig* r)
{
    reporter.rig_of_run = r;
    reporter.texts_ready = false;
}

void fail_usage(const char* format, ...)
{
    start_line({}, 0);
    std::va_list arguments;
    va_start(arguments, format);
    append_format(reporter.line, format, arguments);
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
    start_line({}, 0);
    std::va_list arguments;
    va_start(arguments, format);
    append_format(reporter.line, format, arguments);
    va_end(arguments);
    put_line();
}

std::string screen_text(std::string_view text, std::size_t width)
{
    std::string out;
    append_for_screen(out, text, width);
    return out;
}

int report_setting_problem(const setting_row& row)
{
    if (row.status == setting_status::ok)
        return status_ok;
    if (reporter.quiet)
        return status_setting_problem;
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
        text.clear();
        append_for_screen(text, row.channel, message_text_width);
        if (!row.name.empty()) {
            text += " (";
            append_for_screen(text, row.name, message_text_width);
            text += ')';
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
                     (reporter.rig_of_run ? put_khz(reached, row.reached_hz)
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
    return status_setting_problem;
}

std::string describe_chirp_fault(const chirp_fault& fault)
{
    const std::string column(chirp_column_names[static_cast<int>(fault.column)]);
    switch (fault.problem) {
    case chirp_problem::cannot_open:
    case chirp_problem::cannot_read:
        return screen_text(std::strerror(fault.error), std::string_view::npos);
    case chirp_problem::no_header:
        return tr("no rows, not even a header row");
    case chirp_problem::no_column:
        return format_text(tr("no column %s in the header row"), column.c_str());
    case chirp_problem::no_chirp_column:
        if (fault.header_fields > fault.name_count)
            return format_text(tr("the header has no column %s; it holds: %s and %s more"), column.c_str(),
                               header_name_list(fault).c_str(),
                               std::to_string(fault.header_fields - fault.name_count).c_str());
        return format_text(tr("the header has no column %s; it holds: %s"), column.c_str(),
                           header_name_list(fault).c_str());
    case chirp_problem::not_utf8:
        return tr("not UTF-8; read as Windows-1252 from this row on");
    case chirp_problem::long_field:
        return format_text(tr("a field is longer than %s bytes"), std::to_string(csv_field_cap).c_str());
    case chirp_problem::open_quote:
        return tr("a quoted field is not closed by the end of the file");
    case chirp_problem::text_after_quote:
        return tr("text follows the closing quote of a field");
    case chirp_problem::no_field:
        return format_text(tr("no field for column %s"), column.c_str());
    case chirp_problem::bad_frequency:
        return format_text(tr("Frequency %s is not a number of MHz"), quote_field(fault.field).c_str());
    case chirp_problem::bad_duplex:
        return format_text(tr("Duplex %s is none of \"\", +, -, split, off"), quote_field(fault.field).c_str());
    case chirp_problem::bad_offset:
        return format_text(tr("Offset %s is not a number of MHz"), quote_field(fault.field).c_str());
    case chirp_problem::none:
        break;
    }
    return {};
}

void report_chirp_fault(std::string_view file, const chirp_fault& fault)
{
    std::string reason = describe_chirp_fault(fault);
    start_line(file, fault.line);
    reporter.line += reason;
    put_line();
}
