#include "console/output.h"

#include <cstring>

#include "console/cp437.h"
#include "console/failure.h"
#include "console/input.h"
#include "host/host.h"

console_state console;

namespace {

// The longest formatted line, control column included.
constexpr std::size_t formatted_line_room = 132;

// Room for a built line turned into UTF-8 (three bytes at most a character).
constexpr std::size_t utf8_room = 3 * 256;
char utf8_line[utf8_room];

constexpr char line_end[2] = {13, 10};

// Writes the characters of a line: only a write that the medium took none
// of is a failure; a refused or partly taken write is let pass.
void write_line_characters(const char* bytes, std::size_t count)
{
    if (count > 0 && write_screen_bytes(bytes, count) == write_outcome::medium_full)
        report_io_failure(operation_word::write, failure_code::f6422);
}

// The common part of the three line operations; `columns` are the line's
// columns after the control column.
void write_line(const char* columns, std::size_t count)
{
    end_pending_line();
    write_line_characters(columns, count);
    console.line_pending = true;
}

}  // namespace

bool names_utf8_locale(const char* locale)
{
    for (const char* at = locale; *at != 0; ++at) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(at[0]) == 'u' && lower(at[1]) == 't' && lower(at[2]) == 'f') {
            const char* rest = at[3] == '-' ? at + 4 : at + 3;
            if (rest[0] == '8')
                return true;
        }
    }
    return false;
}

void start_console()
{
    host_start_console();
    start_number_input();
    start_failure_reports();
    console.line_pending = false;
    console.input_is_device = host_is_character_device(standard_input);
    const bool output_is_device = host_is_character_device(standard_output);
    console.shared_console = console.input_is_device && output_is_device;

    // The locale's character set decides the terminal's encoding; with no
    // locale set at all a terminal is taken to show UTF-8. Redirected output
    // always keeps the code page 437 bytes.
    console.translate_to_utf8 = false;
    if (!output_is_device)
        return;
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = host_environment_variable(name);
        if (value != nullptr && *value != 0) {
            locale = value;
            break;
        }
    }
    console.translate_to_utf8 = locale == nullptr || names_utf8_locale(locale);
}

write_outcome write_screen_bytes(const char* bytes, std::size_t count)
{
    if (!console.translate_to_utf8 || count > utf8_room / 3)
        return host_write(standard_output, bytes, count);
    std::size_t length = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 128) {
            utf8_line[length++] = static_cast<char>(byte);
        } else {
            const utf8_form& form = cp437_upper_half_utf8[byte - 128];
            std::memcpy(utf8_line + length, form.bytes, form.length);
            length += form.length;
        }
    }
    return host_write(standard_output, utf8_line, length);
}

void write_line_end()
{
    host_write(standard_output, line_end, sizeof line_end);
}

void end_pending_line()
{
    if (console.line_pending)
        write_line_end();
}

void close_console_output()
{
    if (console.line_pending) {
        write_line_end();
        console.line_pending = false;
    }
}

void write_text_line(std::string_view text)
{
    write_line(text.data(), text.size());
}

void write_blank_line()
{
    write_line(nullptr, 0);
}

void edit_integer_field(std::int32_t value, int width, char* field)
{
    // Digits are edited from the right; the magnitude of the most negative
    // value does not fit a 32-bit signed integer, so it is taken unsigned.
    char edited[11];
    int length = 0;
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                        : static_cast<std::uint32_t>(value);
    do {
        edited[sizeof edited - 1 - length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        edited[sizeof edited - 1 - length++] = '-';

    if (length > width) {
        std::memset(field, '*', static_cast<std::size_t>(width));
        return;
    }
    std::memset(field, ' ', static_cast<std::size_t>(width - length));
    std::memcpy(field + (width - length), edited + sizeof edited - length, static_cast<std::size_t>(length));
}

void write_formatted_line(std::span<const layout_field> layout,
                          std::span<const std::int32_t> values)
{
    // Fields that would run past the last column are cut there.
    char line[formatted_line_room];
    std::size_t length = 0;
    std::size_t next_value = 0;
    for (const layout_field& field : layout) {
        const std::size_t room = formatted_line_room - length;
        if (field.kind == field_kind::literal) {
            const std::size_t count = field.text.size() < room ? field.text.size() : room;
            std::memcpy(line + length, field.text.data(), count);
            length += count;
            continue;
        }
        const auto columns = static_cast<std::size_t>(field.columns);
        if (columns > room)
            break;
        if (field.kind == field_kind::blank)
            std::memset(line + length, ' ', columns);
        else
            edit_integer_field(next_value < values.size() ? values[next_value++] : 0,
                               field.columns, line + length);
        length += columns;
    }
    // The first column is the control column and is not shown.
    if (length == 0)
        write_line(line, 0);
    else
        write_line(line + 1, length - 1);
}

void write_text_block(std::string_view text)
{
    // The block has room for the text, its line end and a closing zero byte.
    char* block = static_cast<char*>(host_allocate(text.size() + 3));
    if (block == nullptr) {
        report_io_failure(operation_word::write, failure_code::f6700);
        return;
    }
    std::memcpy(block, text.data(), text.size());
    block[text.size()] = 13;
    block[text.size() + 1] = 10;
    block[text.size() + 2] = 0;
    write_screen_bytes(block, text.size() + 2);
    host_release(block);
}

void stop_program(std::string_view message)
{
    end_pending_line();
    write_text_block(message);
    close_console_output();
    host_exit(0);
}
