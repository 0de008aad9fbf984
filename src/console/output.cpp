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

// Room for a built line in the terminal's character set (three bytes at most
// a character).
constexpr std::size_t shown_room = 3 * 256;
char shown_line[shown_room];

constexpr char line_end[2] = {13, 10};

// The formatted line last built. Its blank and literal fields stay in place
// until a line of another layout is built, so that a layout written again
// (the 16 diode rows) has only its integer fields edited anew.
struct built_line {
    std::span<const layout_field> layout;  // the layout the columns were laid out from
    char columns[formatted_line_room];
    std::size_t length = 0;  // the columns laid out, control column included
    // Where each integer field begins and its width, in the layout's order.
    struct integer_place {
        std::uint8_t at;
        std::uint8_t width;
    };
    integer_place integers[formatted_line_room];
    std::size_t integer_count = 0;
};
built_line formatted;

// Writes a block of screen bytes turned into the terminal's character set.
// A block too long for the room (none of the program's lines) goes unchanged.
write_outcome write_translated_bytes(const char* bytes, std::size_t count)
{
    if (count > shown_room / 3)
        return host_write(standard_output, bytes, count);
    const std::size_t length = translate_screen_bytes(console.terminal_forms, bytes, count, shown_line);
    return host_write(standard_output, shown_line, length);
}

// Writes the characters of a line: only a write that the medium took none
// of is a failure; a refused or partly taken write is let pass.
void write_line_characters(const char* bytes, std::size_t count)
{
    if (count == 0)
        return;
    const write_outcome outcome = console.terminal_forms == nullptr ? host_write(standard_output, bytes, count)
                                                                    : write_translated_bytes(bytes, count);
    if (outcome == write_outcome::medium_full)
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

// Lays the blank and literal fields of a layout into the formatted line and
// notes where its integer fields go. Fields that would run past the last
// column are cut there.
void lay_out_fields(std::span<const layout_field> layout)
{
    formatted.layout = layout;
    formatted.integer_count = 0;
    std::size_t length = 0;
    for (const layout_field& field : layout) {
        const std::size_t room = formatted_line_room - length;
        if (field.kind == field_kind::literal) {
            const std::size_t count = field.text.size() < room ? field.text.size() : room;
            std::memcpy(formatted.columns + length, field.text.data(), count);
            length += count;
            continue;
        }
        const auto columns = static_cast<std::size_t>(field.columns);
        if (columns > room)
            break;
        if (field.kind == field_kind::blank)
            std::memset(formatted.columns + length, ' ', columns);
        else
            formatted.integers[formatted.integer_count++] = {static_cast<std::uint8_t>(length),
                                                             static_cast<std::uint8_t>(columns)};
        length += columns;
    }
    formatted.length = length;
}

// A value too wide for its integer field shows as asterisks across it.
void fill_with_asterisks(char* field, int width)
{
    for (int i = 0; i < width; ++i)
        field[i] = '*';
}

// Edits a value into an integer field (see edit_integer_field).
void edit_field(std::int32_t value, int width, char* field)
{
    // Digits are edited from the right straight into the field; the
    // magnitude of the most negative value does not fit a 32-bit signed
    // integer, so it is taken unsigned.
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                        : static_cast<std::uint32_t>(value);
    char* at = field + width;
    for (;;) {
        if (at == field)
            return fill_with_asterisks(field, width);
        if (magnitude < 10) {
            *--at = static_cast<char>('0' + magnitude);  // the leading digit
            break;
        }
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (value < 0) {
        if (at == field)
            return fill_with_asterisks(field, width);
        *--at = '-';
    }
    while (at != field)
        *--at = ' ';
}

// Whether the character set part of a locale name, up to its "@" modifier,
// spells `wanted` once capitals are taken in lower case and everything but
// letters and digits is left out ("ISO-8859-1" spells "iso88591").
bool spells(const char* name, std::string_view wanted)
{
    std::size_t matched = 0;
    for (; *name != 0 && *name != '@'; ++name) {
        char c = *name;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            continue;
        if (matched == wanted.size() || c != wanted[matched])
            return false;
        ++matched;
    }
    return matched == wanted.size();
}

}  // namespace

character_set find_character_set(const char* locale)
{
    if (locale == nullptr)
        return character_set::utf8;
    // language_territory.charset@modifier; a name without its point may be a
    // character set alone ("UTF-8").
    const char* point = std::strchr(locale, '.');
    const char* name = point != nullptr ? point + 1 : locale;
    if (spells(name, "utf8"))
        return character_set::utf8;
    if (spells(name, "iso88591") || spells(name, "latin1"))
        return character_set::latin1;
    if (spells(name, "iso885915") || spells(name, "latin9"))
        return character_set::latin9;
    if (spells(name, "cp437") || spells(name, "ibm437"))
        return character_set::cp437;
    if (point == nullptr || spells(name, ""))
        return character_set::utf8;  // no character set named
    return character_set::ascii;
}

const screen_form* find_screen_forms(character_set set)
{
    switch (set) {
    case character_set::utf8: return cp437_upper_half_utf8.data();
    case character_set::latin1: return cp437_upper_half_latin1.data();
    case character_set::latin9: return cp437_upper_half_latin9.data();
    case character_set::cp437: return nullptr;
    case character_set::ascii: return cp437_upper_half_ascii.data();
    }
    return nullptr;
}

std::size_t translate_screen_bytes(const screen_form* forms, const char* bytes, std::size_t count,
                                   char* shown)
{
    std::size_t length = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 128) {
            shown[length++] = static_cast<char>(byte);
            continue;
        }
        const screen_form& form = forms[byte - 128];
        for (unsigned k = 0; k < form.length; ++k)
            shown[length++] = form.bytes[k];
    }
    return length;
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

    // The locale's character set decides what the terminal is sent.
    // Redirected output always keeps the code page 437 bytes.
    console.terminal_forms = nullptr;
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
    console.terminal_forms = find_screen_forms(find_character_set(locale));
}

write_outcome write_screen_bytes(const char* bytes, std::size_t count)
{
    if (console.terminal_forms == nullptr)
        return host_write(standard_output, bytes, count);
    return write_translated_bytes(bytes, count);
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
    edit_field(value, width, field);
}

void write_formatted_line(std::span<const layout_field> layout,
                          std::span<const std::int32_t> values)
{
    if (layout.data() != formatted.layout.data() || layout.size() != formatted.layout.size())
        lay_out_fields(layout);
    for (std::size_t i = 0; i < formatted.integer_count; ++i) {
        const built_line::integer_place& place = formatted.integers[i];
        edit_field(i < values.size() ? values[i] : 0, place.width, formatted.columns + place.at);
    }
    // The first column is the control column and is not shown.
    if (formatted.length == 0)
        write_line(formatted.columns, 0);
    else
        write_line(formatted.columns + 1, formatted.length - 1);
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
