// Fuzzes the number reads: the fuzz bytes are standard input, read by a
// sequence of read_integer and read_real calls, each after a question line.
//
// Input layout:
//   byte 0   bits 0-1: standard input is a file (0, 3), a pipe (1) or a
//            terminal (2); bit 2: at the end of the data a read fails (a
//            read error) instead of delivering nothing; bit 3: standard
//            output is a terminal
//   byte 1-2 bit i: read i is read_real (1) or read_integer (0), 16 reads
//   byte 3   seed of the piece sizes a pipe delivers
//   the rest the content of standard input
//
// Besides the fake host's checks on every call, each read is compared with a
// model of the reading rules (refills, Ctrl-Z and NUL bytes given back, lines,
// value modes, repeat factors): the value stored, the null value or the
// failure code must be what the conversion rules give for the value text the
// model collects.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/failure.h"
#include "console/input.h"
#include "console/number_rules.h"
#include "console/output.h"
#include "console/start.h"
#include "fake_host.h"

namespace {

using fake::check;
using fake::state;

// What a read should come to.
struct expected_read {
    std::string failure;    // the failure code, or empty
    bool null_value = false;
    bool stored = false;    // the value was stored before the failure
    std::int32_t integer = 0;
    float real = 0;
};

constexpr std::size_t room = 132;

// A conversion fails only with the codes of the integer and real rules.
std::string failure_name(failure_code failure)
{
    switch (failure) {
    case failure_code::f6100: case failure_code::f6101: case failure_code::f6102: case failure_code::f6103:
    case failure_code::f6104: case failure_code::f6302: case failure_code::f6303:
        return name_failure(failure);
    default:
        fake::fail("conversion failure outside the table");
    }
}

// The reading rules, from the bytes of standard input to the value text.
struct input_model {
    std::string input;
    std::size_t position = 0;  // the next byte a read of standard input delivers
    std::string block;         // what the last refill left to scan
    std::size_t offset = 0;
    bool device = false;
    bool end_is_error = false;

    std::string failure;  // set when next() has none

    // A line whose last character before its line end (LF, or CR LF) is
    // Ctrl-Z: the end of the input.
    static bool ends_with_end_of_file_mark(const std::string& line)
    {
        if (line.size() < 2 || line.back() != '\n')
            return false;
        std::size_t last = line.size() - 2;
        if (line[last] == '\r') {
            if (last == 0)
                return false;
            --last;
        }
        return line[last] == 26;
    }

    // One read of at most 132 bytes: a file or pipe delivers what is there,
    // a terminal one line. Trailing Ctrl-Z and NUL bytes go back to standard
    // input for the next read. A file delivers less than 132 bytes only at
    // its end, which ends its last line; from a pipe a read may end inside a
    // line, and only the end of the data ends that line.
    bool regular_file = false;
    bool line_left_open = false;
    // A pipe delivers pieces (sizes as the fake host draws them); the bytes
    // given back to it wait at `position`.
    bool pieces = false;
    std::uint32_t piece_seed = 0;
    std::size_t given_back = 0;

    bool refill()
    {
        block.clear();
        offset = 0;
        std::size_t count = input.size() - position < room ? input.size() - position : room;
        if (device) {
            const std::size_t end = input.find('\n', position);
            if (end != std::string::npos && end - position + 1 < count)
                count = end - position + 1;
        } else if (pieces) {
            // The bytes given back come first, then one piece of what the
            // writer wrote. Ctrl-Z and NUL bytes are judged by what one read
            // delivers, so the pieces count for them.
            count = given_back < room ? given_back : room;
            const std::size_t unread = input.size() - position - given_back;
            if (count < room && unread > 0) {
                std::size_t more = room - count < unread ? room - count : unread;
                piece_seed = piece_seed * 1103515245u + 12345u;
                const std::size_t piece = 1 + (piece_seed >> 16) % 132;
                count += piece < more ? piece : more;
            }
        }
        if (count == 0 && end_is_error) {
            failure = "F6500";
            return false;
        }
        std::string delivery = input.substr(position, count);
        // A terminal line that fills the whole buffer without its line feed
        // is too long, whatever end bytes it would give back.
        const bool buffer_filled = count == room && delivery.back() != '\n';
        std::size_t kept = count;
        while (kept > 0 && (delivery[kept - 1] == 26 || delivery[kept - 1] == 0))
            --kept;
        position += kept;
        given_back = count - kept;
        if (kept == 0) {
            if (!line_left_open) {
                failure = "F6501";
                return false;
            }
            line_left_open = false;
            block = "\n";
            return true;
        }
        delivery.resize(kept);
        line_left_open = false;
        if (device && buffer_filled) {
            failure = "F6407";
            return false;
        }
        if (delivery.back() != '\n') {
            if (device || (regular_file && count < room))
                delivery += '\n';  // the typed data, or the end of the file, end the line
            else
                line_left_open = true;
        }
        if (ends_with_end_of_file_mark(delivery)) {
            failure = "F6501";
            return false;
        }
        block = std::move(delivery);
        return true;
    }

    int next()
    {
        if (offset == block.size() && !refill())
            return -1;
        return static_cast<unsigned char>(block[offset++]);
    }

    bool skip_rest_of_line()
    {
        if (device) {
            offset = block.size();
            return true;
        }
        for (int c = 0; c != '\n';) {
            c = next();
            if (c < 0)
                return false;
        }
        return true;
    }

    bool take_line_end(int c) { return c == '\r' || device ? skip_rest_of_line() : true; }

    // One value being scanned.
    struct value_scan {
        std::string text;        // at most 255 characters kept
        bool overflow = false;   // more were met
        bool quoted_or_parenthesized = false;
        bool ended_by_line_end = false;
        bool quote_closed_at_line_feed = false;  // taken with the closing apostrophe
        bool factor_seen = false;
    };

    void collect(value_scan& value, int c)
    {
        if (value.text.size() < 255)
            value.text += static_cast<char>(c);
        else
            value.overflow = true;
    }

    // The integer rules on a collected text; a text over 255 characters
    // that has not failed earlier fails after its digits.
    std::string integer_failure(const value_scan& value, std::int32_t& result)
    {
        const integer_conversion conversion = convert_integer_text(value.text);
        result = conversion.value;
        if (conversion.failure != failure_code::none)
            return failure_name(conversion.failure);
        return value.overflow ? "F6101" : "";
    }

    static bool is_line_end(int c) { return c == '\r' || c == '\n'; }

    // Each scan returns false with `failure` set when the answer fails.
    bool take_factor(value_scan& value)
    {
        if (value.factor_seen) {
            failure = "F6503";
            return false;
        }
        value.factor_seen = true;
        std::int32_t factor = 0;
        failure = integer_failure(value, factor);
        if (failure.empty() && factor < 1)
            failure = "F6502";
        if (!failure.empty())
            return false;
        value.text.clear();
        value.overflow = false;
        const int c = next();
        return c >= 0 && scan_value_text(c, value, true);
    }

    bool scan_plain(int c, value_scan& value)
    {
        value.quoted_or_parenthesized = false;
        for (;;) {
            if (c == ' ' || c == '\t' || c == ',' || c == '/')
                return true;
            if (is_line_end(c)) {
                value.ended_by_line_end = true;
                return take_line_end(c);
            }
            if (c == '*')
                return take_factor(value);
            collect(value, c);
            c = next();
            if (c < 0)
                return false;
        }
    }

    bool scan_parenthesized(value_scan& value)
    {
        value.quoted_or_parenthesized = true;
        for (;;) {
            const int c = next();
            if (c < 0)
                return false;
            if (c == ')' || c == '/')
                return true;
            if (is_line_end(c)) {
                if (!take_line_end(c))
                    return false;
            } else if (c == '*') {
                return take_factor(value);
            } else if (c != ' ' && c != '\t') {
                collect(value, c);
            }
        }
    }

    bool scan_quoted(value_scan& value)
    {
        value.quoted_or_parenthesized = true;
        for (;;) {
            int c = next();
            if (c < 0)
                return false;
            if (is_line_end(c)) {
                if (!take_line_end(c))
                    return false;
                continue;
            }
            if (c == '\'') {
                c = next();
                if (c < 0)
                    return false;
                // The byte after the closing apostrophe goes with the value;
                // a line end there is dealt with when the read ends.
                if (c != '\'') {
                    value.quote_closed_at_line_feed = c == '\n';
                    return true;
                }
            }
            collect(value, c);
        }
    }

    bool scan_value_text(int c, value_scan& value, bool after_factor)
    {
        if (c == ',' || c == '/')
            return true;
        if (after_factor && (c == ' ' || c == '\t'))
            return true;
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

    expected_read read(bool integer)
    {
        expected_read result;
        auto failed = [&] {
            result.failure = failure;
            return result;
        };
        int c;
        for (;;) {
            c = next();
            if (c < 0)
                return failed();
            if (is_line_end(c)) {
                if (!take_line_end(c))
                    return failed();
            } else if (c != ' ' && c != '\t') {
                break;
            }
        }
        value_scan value;
        if (!scan_value_text(c, value, false))
            return failed();
        if (value.text.empty() && !value.overflow) {
            result.null_value = true;
        } else if (value.quoted_or_parenthesized) {
            result.failure = "F6504";
            return result;
        } else if (integer) {
            result.failure = integer_failure(value, result.integer);
            if (!result.failure.empty())
                return result;
        } else {
            // A text cut at 255 characters is over the 100 of a real answer.
            const real_conversion conversion = convert_real_text(value.text);
            if (conversion.failure != failure_code::none) {
                result.failure = failure_name(conversion.failure);
                return result;
            }
            result.real = conversion.value;
        }
        // The value is stored before the rest of its line is skipped, and
        // that skip may still meet the end of the input.
        if (!value.ended_by_line_end &&
            !(value.quote_closed_at_line_feed ? take_line_end('\n') : skip_rest_of_line())) {
            result.stored = !result.null_value;
            return failed();
        }
        return result;
    }
};

std::uint32_t bits_of(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const fake::input_kind kind = fake::decode_input_kind(data[0]);
    const bool end_is_error = (data[0] & 4) != 0;
    const unsigned kinds = data[1] | data[2] << 8;
    const std::uint32_t seed = data[3];
    std::string input(reinterpret_cast<const char*>(data) + 4, size - 4);

    fake::reset(kind, input);
    state.end_is_error = end_is_error;
    state.piece_seed = seed;
    state.output_is_terminal = (data[0] & 8) != 0;
    state.allocation_allowed = false;  // the reads allocate nothing

    input_model model;
    model.input = input;
    model.device = kind == fake::input_kind::terminal;
    model.regular_file = kind == fake::input_kind::file;
    model.end_is_error = end_is_error;
    model.pieces = kind == fake::input_kind::pipe && state.short_pipe_reads;
    model.piece_seed = seed;

    start_console();
    check(!console.line_pending, "a line pending at start");
    check(console.shared_console == (kind == fake::input_kind::terminal && state.output_is_terminal),
          "shared console not fixed from the two terminal tests");

    expected_read expected;
    const std::int32_t integer_before = -7;
    const float real_before = -7.5f;
    std::int32_t integer_target = integer_before;
    float real_target = real_before;
    try {
        for (int i = 0; i < 16; ++i) {
            write_text_line("?");  // every read follows its question
            const bool integer = (kinds >> i & 1) == 0;
            expected = model.read(integer);
            const std::size_t output_before = state.output.size();
            integer_target = integer_before;
            real_target = real_before;
            if (integer)
                read_integer(integer_target);
            else
                read_real(real_target);

            check(state.error.empty(), "a read returned after writing a report");
            const std::string_view written = std::string_view(state.output).substr(output_before);
            check(written == (console.shared_console ? "\r\n" : ""),
                  "a read wrote something other than the question's line end on the shared console");
            check(console.line_pending == !console.shared_console,
                  "line pending after a read on the shared console, or cleared when not shared");
            if (integer)
                check(real_target == real_before, "integer read changed the other target");
            else
                check(integer_target == integer_before, "real read changed the other target");
            check(expected.failure.empty(), "a read succeeded where its answer must fail");
            if (expected.null_value)
                check(integer ? integer_target == integer_before : bits_of(real_target) == bits_of(real_before),
                      "a null value changed the target");
            else if (integer)
                check(integer_target == expected.integer, "integer read stored a value other than its text's");
            else
                check(bits_of(real_target) == bits_of(expected.real), "real read stored a value other than its text's");
        }
        check(state.error.empty(), "a report without an exit");
        check(!state.typed_input_discarded, "typed input thrown away without a failure");
    } catch (const fake::exit_signal& exit) {
        check(exit.status == 1, "a read ended the run with a status other than 1");
        const std::string code = fake::check_report(state.error);
        const std::string_view after = std::string_view(state.output).substr(state.output_at_report);
        check(after.empty() || after == "\r\n", "more than one line end after the report");
        check(code != "F6407" || kind == fake::input_kind::terminal, "F6407 where standard input is no terminal");
        check(code != "F6500" || end_is_error, "F6500 without a read error");
        check(state.typed_input_discarded == (kind == fake::input_kind::terminal),
              "a failed read at the terminal left what was typed for the shell");
        check(!expected.failure.empty(), "a read failed where its answer gives a value");
        check(code == expected.failure, "a read failed with another code than its answer's");
        const bool integer_changed = integer_target != integer_before;
        const bool real_changed = bits_of(real_target) != bits_of(real_before);
        if (!expected.stored)
            check(!integer_changed && !real_changed, "a failed read changed its target");
        else if (integer_changed)
            check(integer_target == expected.integer, "integer read stored a value other than its text's");
        else if (real_changed)
            check(bits_of(real_target) == bits_of(expected.real), "real read stored a value other than its text's");
    }
    check(state.largest_room <= 132, "a read asked for more than 132 bytes");
    check(state.allocations == 0, "a read asked for memory");
    return 0;
}
