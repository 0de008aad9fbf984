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
// Besides the fake host's checks on every call, each read is compared with
// a model of the reading rules for the answers it can follow (plain values
// on input without Ctrl-Z or NUL bytes): the value stored, the null value or
// the failure code must be what the conversion rules give for the value text.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/failure.h"
#include "console/input.h"
#include "console/number_rules.h"
#include "console/output.h"
#include "fake_host.h"

namespace {

using fake::check;
using fake::state;

// What a read should come to.
struct expected_read {
    bool give_up = false;   // the model cannot follow this answer
    std::string failure;    // the failure code, or empty
    bool null_value = false;
    bool stored = false;    // the value was stored before the failure
    std::int32_t integer = 0;
    float real = 0;
};

constexpr std::size_t room = 132;

std::string failure_name(failure_code failure)
{
    switch (failure) {
    case failure_code::f6100: return "F6100";
    case failure_code::f6101: return "F6101";
    case failure_code::f6102: return "F6102";
    case failure_code::f6103: return "F6103";
    case failure_code::f6104: return "F6104";
    case failure_code::f6302: return "F6302";
    case failure_code::f6303: return "F6303";
    default: break;
    }
    fake::fail("conversion failure outside the table");
}

// The reading rules over the blocks that the reads of standard input bring,
// as the reads must see them (a line feed added to a short block that lacks
// one). Only used on input without Ctrl-Z and NUL bytes.
struct input_model {
    std::vector<std::string> blocks;
    std::vector<bool> too_long;  // a terminal line that does not fit
    std::size_t block = 0;
    std::size_t offset = 0;
    bool device = false;
    bool end_is_error = false;
    bool started = false;

    std::string failure;  // set when next() has none

    int next()
    {
        if (!started || offset == blocks[block].size()) {
            if (started)
                ++block;
            started = true;
            offset = 0;
            if (block >= blocks.size()) {
                failure = end_is_error ? "F6500" : "F6501";
                block = blocks.size();
                started = false;
                return -1;
            }
            if (too_long[block]) {
                failure = "F6407";
                return -1;
            }
        }
        return static_cast<unsigned char>(blocks[block][offset++]);
    }

    bool skip_rest_of_line()
    {
        if (device) {
            if (started)
                offset = blocks[block].size();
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
            if (c == '\r' || c == '\n') {
                if (!take_line_end(c))
                    return failed();
            } else if (c != ' ' && c != '\t') {
                break;
            }
        }
        if (c == ',' || c == '/') {
            if (!skip_rest_of_line())
                return failed();
            result.null_value = true;
            return result;
        }
        if (c == '(' || c == '\'') {
            result.give_up = true;
            return result;
        }
        std::string text;
        for (;;) {
            if (c == '*' || text.size() == 255) {
                result.give_up = true;
                return result;
            }
            if (c == ' ' || c == '\t' || c == ',' || c == '/' || c == '\r' || c == '\n')
                break;
            text += static_cast<char>(c);
            c = next();
            if (c < 0)
                return failed();
        }
        const bool line_end = c == '\r' || c == '\n';
        if (line_end && !take_line_end(c))
            return failed();
        if (integer) {
            const integer_conversion conversion = convert_integer_text(text);
            if (conversion.failure != failure_code::none) {
                result.failure = failure_name(conversion.failure);
                return result;
            }
            result.integer = conversion.value;
        } else {
            const real_conversion conversion = convert_real_text(text);
            if (conversion.failure != failure_code::none) {
                result.failure = failure_name(conversion.failure);
                return result;
            }
            result.real = conversion.value;
        }
        // The value is stored before the rest of its line is skipped, and
        // that skip may still meet the end of the input.
        if (!line_end && !skip_rest_of_line()) {
            result.stored = true;
            return failed();
        }
        return result;
    }
};

// The blocks as the reads must see them: 132 bytes a read from a file or a
// pipe, one line a read from a terminal.
input_model build_model(const std::string& input, fake::input_kind kind, bool end_is_error)
{
    input_model model;
    model.device = kind == fake::input_kind::terminal;
    model.end_is_error = end_is_error;
    std::size_t at = 0;
    while (at < input.size()) {
        std::size_t count = input.size() - at < room ? input.size() - at : room;
        // A pipe's data are one stream, however its writer cut them: only
        // the end of the data ends the last line, as in a file.
        if (kind == fake::input_kind::terminal) {
            const std::size_t end = input.find('\n', at);
            if (end != std::string::npos && end - at + 1 < count)
                count = end - at + 1;
        }
        std::string block = input.substr(at, count);
        at += count;
        const bool full = count == room && block.back() != '\n';
        if (count < room && block.back() != '\n')
            block += '\n';
        model.too_long.push_back(full && model.device);
        model.blocks.push_back(std::move(block));
    }
    return model;
}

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
    const unsigned kind_bits = data[0] & 3;
    const fake::input_kind kind = kind_bits == 1 ? fake::input_kind::pipe
                                  : kind_bits == 2 ? fake::input_kind::terminal
                                                   : fake::input_kind::file;
    const bool end_is_error = (data[0] & 4) != 0;
    const unsigned kinds = data[1] | data[2] << 8;
    const std::uint32_t seed = data[3];
    std::string input(reinterpret_cast<const char*>(data) + 4, size - 4);

    fake::reset(kind, input);
    state.end_is_error = end_is_error;
    state.piece_seed = seed;
    state.output_is_terminal = (data[0] & 8) != 0;
    state.allocation_allowed = false;  // the reads allocate nothing

    const bool followable = input.find_first_of(std::string_view("\0\x1a", 2)) == std::string::npos;
    input_model model = build_model(input, kind, end_is_error);
    bool model_on = followable;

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
            expected = expected_read{};
            expected.give_up = true;
            if (model_on)
                expected = model.read(integer);
            if (expected.give_up)
                model_on = false;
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
            if (model_on) {
                check(expected.failure.empty(), "a read succeeded where its answer must fail");
                if (expected.null_value)
                    check(integer ? integer_target == integer_before : bits_of(real_target) == bits_of(real_before),
                          "a null value changed the target");
                else if (integer)
                    check(integer_target == expected.integer, "integer read stored a value other than its text's");
                else
                    check(bits_of(real_target) == bits_of(expected.real), "real read stored a value other than its text's");
            }
        }
        check(state.error.empty(), "a report without an exit");
    } catch (const fake::exit_signal& exit) {
        check(exit.status == 1, "a read ended the run with a status other than 1");
        const std::string code = fake::check_report(state.error);
        const std::string_view after = std::string_view(state.output).substr(state.output_at_report);
        check(after.empty() || after == "\r\n", "more than one line end after the report");
        check(code != "F6407" || kind == fake::input_kind::terminal, "F6407 where standard input is no terminal");
        check(code != "F6500" || end_is_error, "F6500 without a read error");
        if (model_on) {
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
    }
    check(state.largest_room <= 132, "a read asked for more than 132 bytes");
    check(state.allocations == 0, "a read asked for memory");
    return 0;
}
