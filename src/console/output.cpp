#include "console/output.h"

#include <cstddef>
#include <cstring>

#include "console/console.h"
#include "console/failure.h"
#include "host/host.h"

namespace {

// The longest formatted line, control column included.
constexpr std::size_t formatted_line_room = 132;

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

// Writes the characters of a line: only a write that the medium took none
// of is a failure; a refused or partly taken write is let pass.
void write_line_characters(const char* bytes, std::size_t count)
{
    if (count == 0)
        return;
    if (write_screen_bytes(bytes, count) == write_outcome::medium_full)
        report_io_failure(failure_code::f6422);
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

}  // namespace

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

void write_formatted_line(std::span<const layout_field> layout,
                          std::span<const std::int32_t> values)
{
    if (layout.data() != formatted.layout.data() || layout.size() != formatted.layout.size())
        lay_out_fields(layout);
    for (std::size_t i = 0; i < formatted.integer_count; ++i) {
        const built_line::integer_place& place = formatted.integers[i];
        edit_integer_field(i < values.size() ? values[i] : 0, place.width, formatted.columns + place.at);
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
    if (block == nullptr)
        report_io_failure(failure_code::f6700);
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
