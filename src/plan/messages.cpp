#include "plan/messages.h"

#include <libintl.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plan/utf8.h"

#ifndef KELMOR_PLAN_LOCALEDIR
#define KELMOR_PLAN_LOCALEDIR "/usr/local/share/locale"
#endif

namespace {

constexpr const char* text_domain = "kelmor-plan";

// The longest channel or name quoted in a message, in characters.
constexpr std::size_t message_text_width = 40;

void write_message(const char* format, std::va_list arguments)
{
    // One whole line in one write, so that the messages of a run never mix
    // with each other.
    std::va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return;
    const std::string prefix = "kelmor-plan: ";
    std::string line(prefix.size() + static_cast<std::size_t>(length) + 1, '\0');
    line.replace(0, prefix.size(), prefix);
    std::vsnprintf(line.data() + prefix.size(), static_cast<std::size_t>(length) + 1, format,
                   arguments);
    line.back() = '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void start_language()
{
    std::setlocale(LC_ALL, "");
    const char* directory = std::getenv("KELMOR_PLAN_LOCALEDIR");
    if (directory == nullptr || *directory == '\0')
        directory = KELMOR_PLAN_LOCALEDIR;
    bindtextdomain(text_domain, directory);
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
    write_message(format, arguments);
    va_end(arguments);
    std::fputs(tr("Try 'kelmor-plan --help' for more information.\n"), stderr);
    std::exit(status_trouble);
}

void report(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    write_message(format, arguments);
    va_end(arguments);
}

std::string screen_text(std::string_view text, std::size_t width)
{
    std::string out;
    append_for_screen(out, text, width);
    return out;
}

namespace {

std::string setting_label(const setting_row& row)
{
    const std::string channel = screen_text(row.channel, message_text_width);
    if (row.name.empty())
        return channel;
    return channel + " (" + screen_text(row.name, message_text_width) + ")";
}

}  // namespace

int report_setting_problem(const setting_row& row)
{
    if (row.status == setting_status::ok)
        return status_ok;
    const std::string label = setting_label(row);
    const char* side = row.side == direction::tx ? "tx" : "rx";
    if (row.status == setting_status::off_grid) {
        report(tr("channel %s: %s %s kHz is off-grid, not a multiple of 5 kHz: the matrix sets %s kHz"),
               label.c_str(), side, format_khz(*row.requested).c_str(),
               std::to_string(row.reached_khz).c_str());
        return status_setting_problem;
    }
    const char* range = row.side == direction::tx
                            ? tr("transmit frequencies run from 5 to 327675 kHz")
                            : tr("receive frequencies run from 21605 to 306075 kHz");
    if (row.requested)
        report(tr("channel %s: %s %s kHz is out of range (%s): nothing is set"), label.c_str(),
               side, format_khz(*row.requested).c_str(), range);
    else
        report(tr("channel %s: the pattern sets %s %s kHz, which is out of range (%s)"),
               label.c_str(), side, std::to_string(row.reached_khz).c_str(), range);
    return status_setting_problem;
}

void report_malformed_row(std::string_view file, long line, std::string_view reason)
{
    std::string text = screen_text(file, std::string_view::npos);
    text += ':';
    text += std::to_string(line);
    text += ": ";
    text += screen_text(reason, std::string_view::npos);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void report_line(std::string_view message)
{
    const std::string text = screen_text(message, std::string_view::npos) + '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}
