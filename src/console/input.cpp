#include "console/input.h"

#include <string_view>

#include "console/failure.h"
#include "console/number_rules.h"
#include "console/output.h"
#include "host/host.h"

namespace {

constexpr std::size_t input_line_room = 132;
constexpr std::size_t value_text_room = 255;
constexpr unsigned char end_of_file_mark = 26;  // Ctrl-Z

// What one read of standard input delivered, and how far the answers have got.
char input_line[input_line_room];
std::size_t input_position = 0;
std::size_t input_end = 0;

// From a pipe, the last read ended inside a line: a pipe delivers what has
// been written so far, not whole lines, so only the end of the data (a read
// that delivers nothing) ends that line.
bool line_left_open = false;

// The characters of the value being scanned. Characters past its room are
// counted as an overflow and never stored.
char value_text[value_text_room];
std::size_t value_length = 0;
bool value_overflow = false;

enum class value_mode { plain, parenthesized, quoted };

// What the scan of one value found.
struct scanned_value {
    value_mode mode = value_mode::plain;
    bool ended_by_line_end = false;  // nothing is left of the value's line
    bool quote_closed_at_line_feed = false;  // the line feed went with the closing apostrophe
    bool factor_seen = false;        // a repeat factor has been taken
};

// take_byte gives this instead of a byte when the input fails; the failure
// is then in `input_failure`.
constexpr int no_byte = -1;
failure_code input_failure = failure_code::none;

// True when the last character before the line end that closes the block is
// Ctrl-Z: a console line typed as the end of the input.
bool ends_with_end_of_file_mark(const char* block, std::size_t count)
{
    if (count < 2 || block[count - 1] != '\n')
        return false;
    std::size_t last = count - 2;
    if (block[last] == '\r') {
        if (last == 0)
            return false;
        --last;
    }
    return static_cast<unsigned char>(block[last]) == end_of_file_mark;
}

failure_code refill_input_line()
{
    input_position = 0;
    input_end = 0;
    const long delivered = host_read_input(input_line, input_line_room);
    if (delivered < 0)
        return failure_code::f6500;
    const bool buffer_filled = static_cast<std::size_t>(delivered) == input_line_room &&
                               input_line[input_line_room - 1] != '\n';
    std::size_t count = give_back_end_bytes(input_line, static_cast<std::size_t>(delivered));
    if (count == 0) {
        // The end of the data ends a line that an earlier read left open.
        if (!line_left_open)
            return failure_code::f6501;
        line_left_open = false;
        input_line[0] = '\n';
        input_end = 1;
        return failure_code::none;
    }
    line_left_open = false;
    if (console.input_is_device && buffer_filled)
        return failure_code::f6407;  // the typed line does not fit with its line end
    if (input_line[count - 1] != '\n') {
        // The typed data ends the line, and so does the end of a file: a
        // regular file delivers fewer bytes than asked for only at its end.
        if (console.input_is_device ||
            (static_cast<std::size_t>(delivered) < input_line_room && host_input_is_regular_file()))
            input_line[count++] = '\n';
        else
            line_left_open = true;  // a pipe may bring the rest of the line later
    }
    if (ends_with_end_of_file_mark(input_line, count))
        return failure_code::f6501;
    input_end = count;
    return failure_code::none;
}

int take_byte()
{
    if (input_position == input_end) {
        input_failure = refill_input_line();
        if (input_failure != failure_code::none)
            return no_byte;
    }
    return static_cast<unsigned char>(input_line[input_position++]);
}

// Skips what is left of the current line: on the terminal the whole buffer
// holds one typed line and is emptied; from a file or pipe bytes are taken up
// to and including the next line feed.
failure_code skip_rest_of_line()
{
    if (console.input_is_device) {
        input_position = input_end;
    } else {
        for (int c = 0; c != '\n';) {
            c = take_byte();
            if (c == no_byte)
                return input_failure;
        }
    }
    if (console.shared_console)
        console.line_pending = false;
    return failure_code::none;
}

// A carriage return or line feed has been taken: the line has ended.
failure_code take_line_end(int c)
{
    if (c == '\r' || console.input_is_device)
        return skip_rest_of_line();
    if (console.shared_console)
        console.line_pending = false;
    return failure_code::none;
}

constexpr bool is_line_end(int c) { return c == '\r' || c == '\n'; }

void collect(int c)
{
    if (value_length < value_text_room)
        value_text[value_length++] = static_cast<char>(c);
    else
        value_overflow = true;
}

// The integer rules on the collected text. A text longer than its room is
// never converted from the part that was kept: if that part is no integer it
// fails as such, else the answer fails for the characters after it.
integer_conversion convert_collected_integer()
{
    integer_conversion conversion = convert_integer_text({value_text, value_length});
    if (conversion.failure == failure_code::none && value_overflow)
        conversion.failure = failure_code::f6101;
    return conversion;
}

failure_code scan_value_text(int c, scanned_value& value, bool after_factor);

// A "*" has ended a repeat factor: the factor must be an integer of at least
// 1, and only one factor is allowed in a value. The value starts afresh.
failure_code take_repeat_factor(scanned_value& value)
{
    if (value.factor_seen)
        return failure_code::f6503;
    value.factor_seen = true;
    const integer_conversion factor = convert_collected_integer();
    if (factor.failure != failure_code::none)
        return factor.failure;
    if (factor.value < 1)  // an empty factor counts as 0
        return failure_code::f6502;
    value_length = 0;
    value_overflow = false;
    const int c = take_byte();
    if (c == no_byte)
        return input_failure;
    return scan_value_text(c, value, true);
}

failure_code scan_plain(int c, scanned_value& value)
{
    value.mode = value_mode::plain;
    for (;;) {
        if (c == ' ' || c == '\t' || c == ',' || c == '/')
            return failure_code::none;
        if (is_line_end(c)) {
            value.ended_by_line_end = true;
            return take_line_end(c);
        }
        if (c == '*')
            return take_repeat_factor(value);
        collect(c);
        c = take_byte();
        if (c == no_byte)
            return input_failure;
    }
}

failure_code scan_parenthesized(scanned_value& value)
{
    value.mode = value_mode::parenthesized;
    for (;;) {
        const int c = take_byte();
        if (c == no_byte)
            return input_failure;
        if (c == ')' || c == '/')
            return failure_code::none;
        if (is_line_end(c)) {
            if (const failure_code failure = take_line_end(c); failure != failure_code::none)
                return failure;
        } else if (c == '*') {
            return take_repeat_factor(value);
        } else if (c != ' ' && c != '\t') {
            collect(c);
        }
    }
}

failure_code scan_quoted(scanned_value& value)
{
    value.mode = value_mode::quoted;
    for (;;) {
        int c = take_byte();
        if (c == no_byte)
            return input_failure;
        if (is_line_end(c)) {
            if (const failure_code failure = take_line_end(c); failure != failure_code::none)
                return failure;
            continue;
        }
        if (c == '\'') {
            // Two apostrophes stand for one; any other byte after an
            // apostrophe ends the value and is taken with it.
            // The line end of that byte is dealt with when the read ends:
            // a quoted value closed on its own line fails with that line
            // still pending.
            c = take_byte();
            if (c == no_byte)
                return input_failure;
            if (c != '\'') {
                value.quote_closed_at_line_feed = c == '\n';
                return failure_code::none;
            }
        }
        collect(c);
    }
}

// The first byte of a value text decides its kind. Right after a repeat
// factor a blank, a tab or a line end ends the value empty.
failure_code scan_value_text(int c, scanned_value& value, bool after_factor)
{
    if (c == ',' || c == '/')
        return failure_code::none;
    if (after_factor && (c == ' ' || c == '\t'))
        return failure_code::none;
    if (after_factor && is_line_end(c)) {
        value.ended_by_line_end = true;
        return take_line_end(c);
    }
    if (c == '(')
        return scan_parenthesized(value);
    if (c == '\'')
        return scan_quoted(value);
    return scan_plain(c, value);
}

// Finds the next value: blanks, tabs and empty lines before it are skipped.
failure_code scan_value(scanned_value& value)
{
    value_length = 0;
    value_overflow = false;
    for (;;) {
        const int c = take_byte();
        if (c == no_byte)
            return input_failure;
        if (is_line_end(c)) {
            if (const failure_code failure = take_line_end(c); failure != failure_code::none)
                return failure;
        } else if (c != ' ' && c != '\t') {
            return scan_value_text(c, value, false);
        }
    }
}

// On the shared console the answer always comes from a line typed after the
// question: the question's line end is written and the buffer emptied.
void begin_read()
{
    if (console.shared_console && console.line_pending) {
        write_line_end();
        input_position = 0;
        input_end = 0;
    }
}

// Scans one value; returns the failure, or none with `value` telling whether
// there is a plain text to convert (a non-empty text) or a null value.
failure_code find_value(scanned_value& value)
{
    begin_read();
    const failure_code failure = scan_value(value);
    if (failure != failure_code::none)
        return failure;
    if (value_length > 0 && value.mode != value_mode::plain)
        return failure_code::f6504;
    return failure_code::none;
}

// Once the value is stored or left as it was, the rest of the line on which
// it ended is skipped, unless that line's end itself ended the value. A
// failure of the read ends the run here; on the terminal what is left of
// the typed line is thrown away first, so that it never reaches the shell.
void finish_read(const scanned_value& value, failure_code failure)
{
    if (failure == failure_code::none && !value.ended_by_line_end)
        failure = value.quote_closed_at_line_feed ? take_line_end('\n') : skip_rest_of_line();
    if (failure == failure_code::none)
        return;
    if (console.input_is_device)
        host_discard_typed_input();
    report_io_failure(operation_word::read, failure);
}

}  // namespace

void start_number_input()
{
    input_position = 0;
    input_end = 0;
    line_left_open = false;
}

std::size_t give_back_end_bytes(const char* bytes, std::size_t count)
{
    std::size_t kept = count;
    while (kept > 0 && (bytes[kept - 1] == end_of_file_mark || bytes[kept - 1] == 0))
        --kept;
    if (kept < count)
        host_give_back_input(bytes + kept, count - kept);
    return kept;
}

void read_integer(std::int32_t& target)
{
    scanned_value value;
    failure_code failure = find_value(value);
    if (failure == failure_code::none && value_length > 0) {
        const integer_conversion conversion = convert_collected_integer();
        failure = conversion.failure;
        if (failure == failure_code::none)
            target = conversion.value;
    }
    finish_read(value, failure);
}

void read_real(float& target)
{
    scanned_value value;
    failure_code failure = find_value(value);
    if (failure == failure_code::none && value_length > 0) {
        // A text longer than its room is longer than any real answer may be.
        const real_conversion conversion = convert_real_text({value_text, value_length});
        failure = conversion.failure;
        if (failure == failure_code::none)
            target = conversion.value;
    }
    finish_read(value, failure);
}
