#include "console/input.h"

#include <string_view>

#include "console/console.h"
#include "console/failure.h"
#include "console/number_rules.h"
#include "host/host.h"

namespace {

constexpr std::size_t input_line_room = 132;
constexpr std::size_t value_text_room = 255;
constexpr unsigned char end_of_file_mark = 26;  // Ctrl-Z

// The input line buffer: what one read of standard input delivered, and how
// far the answers have got in it.
struct input_buffer {
    char bytes[input_line_room];
    std::size_t position = 0;  // the next byte to take
    std::size_t end = 0;       // one past the last byte delivered
    // From a pipe, the last read ended inside a line: a pipe delivers what
    // has been written so far, not whole lines, so only the end of the data
    // (a read that delivers nothing) ends that line.
    bool line_left_open = false;
};
input_buffer input;

enum class value_mode { plain, parenthesized, quoted };

// The value being scanned, and what the scan of it found.
struct scanned_value {
    // Its characters. Characters past the room are counted as an overflow
    // and never stored.
    char text[value_text_room];
    std::size_t length = 0;
    bool overflow = false;
    value_mode mode = value_mode::plain;
    bool ended_by_line_end = false;          // nothing is left of the value's line
    bool quote_closed_at_line_feed = false;  // the line feed went with the closing apostrophe
    bool factor_seen = false;                // a repeat factor has been taken
};
scanned_value value;

// A read cannot be completed: the run ends here. On the terminal what is
// left of the typed line is thrown away first, so that it never reaches
// the shell.
[[noreturn]] void fail_read(failure_code failure)
{
    if (console.input_is_terminal)
        host_discard_typed_input();
    report_io_failure(failure);
}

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

void refill_input_line()
{
    input.position = 0;
    input.end = 0;
    const long delivered = host_read_input(input.bytes, input_line_room);
    if (delivered < 0)
        fail_read(failure_code::f6500);
    const bool buffer_filled = static_cast<std::size_t>(delivered) == input_line_room &&
                               input.bytes[input_line_room - 1] != '\n';
    std::size_t count = give_back_end_bytes(input.bytes, static_cast<std::size_t>(delivered));
    if (count == 0) {
        // The end of the data ends a line that an earlier read left open.
        if (!input.line_left_open)
            fail_read(failure_code::f6501);
        input.line_left_open = false;
        input.bytes[0] = '\n';
        input.end = 1;
        return;
    }
    input.line_left_open = false;
    if (console.input_is_terminal && buffer_filled)
        fail_read(failure_code::f6407);  // the typed line does not fit with its line end
    if (input.bytes[count - 1] != '\n') {
        // The typed data ends the line, and so does the end of a file: a
        // regular file delivers fewer bytes than asked for only at its end.
        if (console.input_is_terminal ||
            (static_cast<std::size_t>(delivered) < input_line_room && host_input_is_regular_file()))
            input.bytes[count++] = '\n';
        else
            input.line_left_open = true;  // a pipe may bring the rest of the line later
    }
    if (ends_with_end_of_file_mark(input.bytes, count))
        fail_read(failure_code::f6501);
    input.end = count;
}

int take_byte()
{
    if (input.position == input.end)
        refill_input_line();
    return static_cast<unsigned char>(input.bytes[input.position++]);
}

// The line being read has ended. What may be left of it is skipped: on the
// terminal the whole buffer holds one typed line and is emptied; from a file
// or pipe, when `rest_left`, bytes are taken up to and including the next
// line feed.
void end_line(bool rest_left)
{
    if (console.input_is_terminal) {
        input.position = input.end;
    } else if (rest_left) {
        while (take_byte() != '\n') {
        }
    }
    note_enter_echo();
}

// A carriage return or line feed has been taken: the line has ended. After
// a carriage return the bytes up to and including the next line feed still
// belong to it.
void take_line_end(int c)
{
    end_line(c == '\r');
}

constexpr bool is_line_end(int c) { return c == '\r' || c == '\n'; }

void collect(int c)
{
    if (value.length < value_text_room)
        value.text[value.length++] = static_cast<char>(c);
    else
        value.overflow = true;
}

// Starts the value text afresh: at the start of a value and after its
// repeat factor.
void clear_value_text()
{
    value.length = 0;
    value.overflow = false;
}

// The integer rules on the collected text. A text longer than its room is
// never converted from the part that was kept: if that part is no integer it
// fails as such, else the answer fails for the characters after it.
std::int32_t convert_collected_integer()
{
    const integer_conversion conversion = convert_integer_text({value.text, value.length});
    if (conversion.failure != failure_code::none)
        fail_read(conversion.failure);
    if (value.overflow)
        fail_read(failure_code::f6101);
    return conversion.value;
}

void scan_value_text(int c, bool after_factor);

// A "*" has ended a repeat factor: the factor must be an integer of at least
// 1, and only one factor is allowed in a value. The value starts afresh.
void take_repeat_factor()
{
    if (value.factor_seen)
        fail_read(failure_code::f6503);
    value.factor_seen = true;
    if (convert_collected_integer() < 1)  // an empty factor counts as 0
        fail_read(failure_code::f6502);
    clear_value_text();
    scan_value_text(take_byte(), true);
}

void scan_plain(int c)
{
    value.mode = value_mode::plain;
    for (;;) {
        if (c == ' ' || c == '\t' || c == ',' || c == '/')
            return;
        if (is_line_end(c)) {
            value.ended_by_line_end = true;
            return take_line_end(c);
        }
        if (c == '*')
            return take_repeat_factor();
        collect(c);
        c = take_byte();
    }
}

void scan_parenthesized()
{
    value.mode = value_mode::parenthesized;
    for (;;) {
        const int c = take_byte();
        if (c == ')' || c == '/')
            return;
        if (is_line_end(c))
            take_line_end(c);
        else if (c == '*')
            return take_repeat_factor();
        else if (c != ' ' && c != '\t')
            collect(c);
    }
}

void scan_quoted()
{
    value.mode = value_mode::quoted;
    for (;;) {
        int c = take_byte();
        if (is_line_end(c)) {
            take_line_end(c);
            continue;
        }
        if (c == '\'') {
            // Two apostrophes stand for one; any other byte after an
            // apostrophe ends the value and is taken with it.
            // The line end of that byte is dealt with when the read ends:
            // a quoted value closed on its own line fails with that line
            // still pending.
            c = take_byte();
            if (c != '\'') {
                value.quote_closed_at_line_feed = c == '\n';
                return;
            }
        }
        collect(c);
    }
}

// The first byte of a value text decides its kind. Right after a repeat
// factor a blank, a tab or a line end ends the value empty.
void scan_value_text(int c, bool after_factor)
{
    if (c == ',' || c == '/')
        return;
    if (after_factor && (c == ' ' || c == '\t'))
        return;
    if (after_factor && is_line_end(c)) {
        value.ended_by_line_end = true;
        return take_line_end(c);
    }
    if (c == '(')
        return scan_parenthesized();
    if (c == '\'')
        return scan_quoted();
    scan_plain(c);
}

// On the shared console the answer always comes from a line typed after the
// question: the question's line end is written and the buffer emptied.
void begin_read()
{
    if (console.shared_console && console.line_pending) {
        end_pending_line();
        input.position = 0;
        input.end = 0;
    }
}

// Finds the next value of the answer, blanks, tabs and empty lines before it
// skipped. Returns true when there is a plain text to convert, false for a
// null value.
bool find_value()
{
    begin_read();
    clear_value_text();
    value.mode = value_mode::plain;
    value.ended_by_line_end = false;
    value.quote_closed_at_line_feed = false;
    value.factor_seen = false;
    int c;
    for (;;) {
        c = take_byte();
        if (is_line_end(c))
            take_line_end(c);
        else if (c != ' ' && c != '\t')
            break;
    }
    scan_value_text(c, false);
    if (value.length > 0 && value.mode != value_mode::plain)
        fail_read(failure_code::f6504);
    return value.length > 0;
}

// Once the value is stored or left as it was, the rest of the line on which
// it ended is skipped, unless that line's end itself ended the value.
void finish_read()
{
    if (!value.ended_by_line_end)
        end_line(!value.quote_closed_at_line_feed);
}

}  // namespace

void start_number_input()
{
    input.position = 0;
    input.end = 0;
    input.line_left_open = false;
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
    if (find_value())
        target = convert_collected_integer();
    finish_read();
}

void read_real(float& target)
{
    if (find_value()) {
        // A text longer than its room is longer than any real answer may be.
        const real_conversion conversion = convert_real_text({value.text, value.length});
        if (conversion.failure != failure_code::none)
            fail_read(conversion.failure);
        target = conversion.value;
    }
    finish_read();
}
