#include "plan/messages.h"

#include <libintl.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plan/catalogue.h"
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

// Appends the text of a printf format whose places are all "%s".
void append_format(std::string& text, const char* format, std::va_list arguments)
{
    std::va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return;
    const std::size_t at = text.size();
    text.resize(at + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data() + at, static_cast<std::size_t>(length) + 1, format, arguments);
    text.pop_back();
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
std::string message_start(std::string_view file, long line)
{
    std::string text(program_name);
    text += ": ";
    if (!file.empty()) {
        append_for_screen(text, file, std::string_view::npos);
        text += ':';
        if (line > 0) {
            text += std::to_string(line);
            text += ':';
        }
        text += ' ';
    }
    return text;
}

// The one way every message goes out: its line end and what `after` adds,
// in one write, so that the messages of a run never mix with each other.
void put_message(std::string& text, const char* after = "")
{
    text += '\n';
    text += after;
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// "kelmor-plan: " and the reason a printf format makes.
std::string formatted_message(const char* format, std::va_list arguments)
{
    std::string text = message_start({}, 0);
    append_format(text, format, arguments);
    return text;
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

std::string setting_label(const setting_row& row)
{
    const std::string channel = screen_text(row.channel, message_text_width);
    if (row.name.empty())
        return channel;
    return channel + " (" + screen_text(row.name, message_text_width) + ")";
}

}  // namespace

void start_language()
{
    std::setlocale(LC_ALL, "");
    bindtextdomain(text_domain, find_catalogue_folder().c_str());
    bind_textdomain_codeset(text_domain, "UTF-8");
    textdomain(text_domain);
}

const char* tr(const char* english) { return gettext(english); }

std::string fill_places(const char* pattern, std::initializer_list<std::string> values)
{
    std::string out;
    auto value = values.begin();
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && value != values.end()) {
            out += *value++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

void fail_usage(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::string text = formatted_message(format, arguments);
    va_end(arguments);
    put_message(text, tr("Try 'kelmor-plan --help' for more information.\n"));
    std::exit(status_trouble);
}

void report(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::string text = formatted_message(format, arguments);
    va_end(arguments);
    put_message(text);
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
    const std::string label = setting_label(row);
    const char* side = row.side == direction::tx ? "tx" : "rx";
    if (row.status == setting_status::off_grid) {
        report(tr("channel %s: %s %s kHz is off-grid, not a multiple of %s kHz: the matrix sets %s kHz"),
                      label.c_str(), side, format_khz(*row.requested).c_str(), std::to_string(grid_step_khz).c_str(),
                      std::to_string(row.reached_khz).c_str());
        return status_setting_problem;
    }
    const std::string range = fill_places(row.side == direction::tx ? tr("transmit frequencies run from %s to %s kHz")
                                                                     : tr("receive frequencies run from %s to %s kHz"),
                                          {std::to_string(lowest_khz(row.side)), std::to_string(highest_khz(row.side))});
    if (row.requested)
        report(tr("channel %s: %s %s kHz is out of range (%s): nothing is set"), label.c_str(), side,
                      format_khz(*row.requested).c_str(), range.c_str());
    else
        report(tr("channel %s: the pattern sets %s %s kHz, which is out of range (%s)"), label.c_str(), side,
                      std::to_string(row.reached_khz).c_str(), range.c_str());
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
    std::string text = message_start(file, fault.line);
    text += describe_chirp_fault(fault);
    put_message(text);
}
