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
// Every read is compared with a model of the reading rules that is built in
// forms of its own, so that a wrong rule in the reads shows up here:
//   - the refills: the whole list of what the reads of standard input will
//     deliver, worked out in advance from a copy of the fake medium;
//   - finding the value: a table of byte kinds and a table of moves of a
//     small state machine (before the value, after a repeat factor, plain,
//     parenthesized, quoted, an apostrophe met in a quoted value);
//   - the integer rules one by one on the split text (sign, decimal run, the
//     byte after it, radix form), magnitudes through strtoull;
//   - the real rules: the form as a small automaton, the significant digits
//     as a string, the value through strtold on a normalized text.
// The model predicts the failure code, the value stored or the null value,
// how many reads of standard input the answer takes, and whether the line
// of the question is still pending when a failure is reported.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/input.h"
#include "console/output.h"
#include "console/start.h"
#include "fake_host.h"

namespace {

using fake::check;
using fake::state;

// What one read of standard input may bring at the most.
constexpr std::size_t buffer_room = 132;

// Ctrl-Z, the end-of-file mark.
constexpr char end_mark = 26;

// ------------------------------------------------------------------------
// The medium and the refills
// ------------------------------------------------------------------------

// A copy of the fake host's standard input. A file gives back bytes by
// moving its position; a pipe and a terminal keep them and deliver them
// first, then one read of the rest: a pipe a piece of what was written, a
// terminal up to its next line feed, a file as much as there is room for.
struct fake_medium {
    fake::input_kind kind = fake::input_kind::file;
    std::string_view data;
    std::size_t at = 0;
    std::string held;
    std::uint32_t seed = 0;
    bool short_pieces = false;
    bool end_is_error = false;

    // One read of `buffer_room` bytes; nullopt for a read error.
    std::optional<std::string> read()
    {
        std::string got = held.substr(0, buffer_room);
        held.erase(0, got.size());
        const std::size_t wanted = buffer_room - got.size();
        const std::size_t unread = data.size() - at;
        if (wanted == 0)
            return got;
        if (unread == 0)
            return got.empty() && end_is_error ? std::nullopt : std::optional<std::string>(got);
        std::size_t count = wanted < unread ? wanted : unread;
        if (kind == fake::input_kind::pipe && short_pieces) {
            const std::size_t piece = fake::draw_piece_size(seed);
            count = piece < count ? piece : count;
        } else if (kind == fake::input_kind::terminal) {
            const std::size_t line_feed = data.find('\n', at);
            if (line_feed != std::string_view::npos && line_feed - at + 1 < count)
                count = line_feed - at + 1;
        }
        got.append(data.substr(at, count));
        at += count;
        return got;
    }

    void give_back(std::string_view bytes)
    {
        if (kind == fake::input_kind::file && held.empty())
            at -= bytes.size();
        else
            held.insert(0, bytes);
    }
};

// One read of standard input as the number reads take it: the bytes to scan,
// or the code of the failure that ends the run at this read.
struct refill {
    std::string bytes;
    const char* failure = nullptr;
};

// The last character before the line end (LF, or CR LF) that closes a
// block is Ctrl-Z: a line typed as the end of the input.
bool closes_with_end_mark(std::string_view block)
{
    if (block.empty() || block.back() != '\n')
        return false;
    block.remove_suffix(1);
    if (!block.empty() && block.back() == '\r')
        block.remove_suffix(1);
    return !block.empty() && block.back() == end_mark;
}

// How many of the bytes at the end of a delivery are Ctrl-Z or NUL.
std::size_t count_end_bytes(std::string_view delivery)
{
    const std::size_t last_kept = delivery.find_last_not_of(std::string_view("\x1a\0", 2));
    return last_kept == std::string_view::npos ? delivery.size() : delivery.size() - last_kept - 1;
}

// Every read the number reads can make, in order, up to the one that ends
// the run. What a read delivers does not depend on how much of the block
// before it was scanned: a file or a pipe is read on only once its block is
// used up, and a terminal delivers one line a read.
std::vector<refill> list_refills(fake_medium medium)
{
    const bool terminal = medium.kind == fake::input_kind::terminal;
    const bool regular_file = medium.kind == fake::input_kind::file;
    std::vector<refill> refills;
    bool line_open = false;  // the last block ended inside a line
    for (;;) {
        std::optional<std::string> delivery = medium.read();
        if (!delivery) {
            refills.push_back({{}, "F6500"});
            return refills;
        }
        std::string block = std::move(*delivery);
        const std::size_t arrived = block.size();
        const bool room_filled_inside_a_line = arrived == buffer_room && block.back() != '\n';
        if (const std::size_t end_bytes = count_end_bytes(block); end_bytes > 0) {
            medium.give_back(std::string_view(block).substr(arrived - end_bytes));
            block.resize(arrived - end_bytes);
        }
        const bool was_open = line_open;
        line_open = false;
        const char* failure = nullptr;
        if (block.empty() && !was_open)
            failure = "F6501";  // nothing but end bytes: the end of the input
        else if (block.empty())
            block = "\n";  // the end of the data ends the open line
        else if (terminal && room_filled_inside_a_line)
            failure = "F6407";
        else if (block.back() != '\n' && (terminal || (regular_file && arrived < buffer_room)))
            block += '\n';  // the typed line, or the end of the file
        else if (block.back() != '\n')
            line_open = true;
        if (failure == nullptr && closes_with_end_mark(block))
            failure = "F6501";
        if (failure != nullptr) {
            refills.push_back({{}, failure});
            return refills;
        }
        refills.push_back({std::move(block), nullptr});
    }
}

// The bytes of standard input as the answers take them, one after another.
struct answer_stream {
    std::vector<refill> refills;
    std::size_t used = 0;    // reads of standard input made so far
    std::size_t offset = 0;  // in the block of the last of them
    const char* failure = nullptr;

    // The next byte, or -1 with `failure` set.
    int take()
    {
        if (used == 0 || offset == refills[used - 1].bytes.size()) {
            const refill& next = refills[used++];
            offset = 0;
            if (next.failure != nullptr) {
                failure = next.failure;
                return -1;
            }
        }
        return static_cast<unsigned char>(refills[used - 1].bytes[offset++]);
    }

    // Bytes up to and including the next line feed. A terminal block has
    // its one line feed at its end, so there this is the rest of the block.
    bool take_through_line_feed()
    {
        for (;;) {
            const int c = take();
            if (c < 0)
                return false;
            if (c == '\n')
                return true;
        }
    }

    void drop_block()
    {
        if (used > 0)
            offset = refills[used - 1].bytes.size();
    }
};

// ------------------------------------------------------------------------
// The integer rules
// ------------------------------------------------------------------------

struct integer_reading {
    const char* failure = nullptr;
    std::int32_t value = 0;
};

// The magnitude a run of digits writes in `radix`, or nullopt when it is
// above 2147483647.
std::optional<std::uint32_t> find_magnitude(std::string_view digits, int radix)
{
    const std::string run(digits);
    errno = 0;
    char* end = nullptr;
    const unsigned long long magnitude = std::strtoull(run.c_str(), &end, radix);
    check(end == run.c_str() + run.size(), "model: a run of digits not taken whole");
    if (errno == ERANGE || magnitude > 2147483647ull)
        return std::nullopt;
    return static_cast<std::uint32_t>(magnitude);
}

// The value of a digit or letter of the radix form; 99 for any other byte.
unsigned find_radix_digit(char c)
{
    constexpr std::string_view alphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    const std::size_t value = alphabet.find(lower);
    return value == std::string_view::npos ? 99 : static_cast<unsigned>(value);
}

// The integer rules on a value text, one after another.
integer_reading apply_integer_rules(std::string_view text)
{
    // An optional sign comes first.
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Decimal digits build the magnitude, at most 2147483647; the digit that
    // passes it fails before anything after the digits is looked at.
    const std::size_t run = std::min(text.find_first_not_of("0123456789"), text.size());
    const std::optional<std::uint32_t> decimal = find_magnitude(text.substr(0, run), 10);
    if (!decimal)
        return {"F6100"};
    std::uint32_t magnitude = *decimal;
    std::string_view after = text.substr(run);
    if (after.empty())
        return {nullptr, negative ? -static_cast<std::int32_t>(magnitude) : static_cast<std::int32_t>(magnitude)};

    // A byte above "9" fails while the magnitude is below 65536.
    const auto stop = static_cast<unsigned char>(after.front());
    if (stop > '9' && magnitude < 65536)
        return {"F6100"};

    // The radix form: radix, "#", digits of the radix.
    if (stop == '#') {
        const std::uint32_t radix = magnitude == 0 ? 16 : magnitude;
        if (radix < 2 || radix > 36)
            return {"F6303"};
        after.remove_prefix(1);
        std::size_t digits = 0;
        while (digits < after.size() && find_radix_digit(after[digits]) < radix)
            ++digits;
        const std::optional<std::uint32_t> written = find_magnitude(after.substr(0, digits), static_cast<int>(radix));
        if (!written)
            return {"F6100"};
        magnitude = *written;
        after.remove_prefix(digits);
        if (!after.empty() && after.front() == '#')
            return {"F6302"};
    }

    // Anything else after the digits.
    if (!after.empty())
        return {"F6101"};
    return {nullptr, negative ? -static_cast<std::int32_t>(magnitude) : static_cast<std::int32_t>(magnitude)};
}

// The value text holds 255 characters. A longer one yields no integer from
// its first part: if that part is no integer it fails as such, else F6101.
integer_reading read_integer_text(const std::string& typed)
{
    if (typed.size() <= 255)
        return apply_integer_rules(typed);
    const integer_reading kept = apply_integer_rules(std::string_view(typed).substr(0, 255));
    return kept.failure != nullptr ? kept : integer_reading{"F6101"};
}

// ------------------------------------------------------------------------
// The real rules
// ------------------------------------------------------------------------

struct real_reading {
    const char* failure = nullptr;
    float value = 0;
};

// The form of a real answer as an automaton over the kinds of its bytes:
//   sign? digit* ("." digit*)? ((E|D) sign? digit+ | sign digit+)?
enum class real_part : unsigned char { start, after_sign, whole, fraction, exponent_mark, exponent_sign, exponent, wrong };
enum class real_byte : unsigned char { sign, digit, point, exponent_letter, other };

constexpr real_part real_form[7][5] = {
    //  sign                      digit                 point                 E/D                       other
    {real_part::after_sign,    real_part::whole,     real_part::fraction,  real_part::exponent_mark, real_part::wrong},  // start
    {real_part::exponent_sign, real_part::whole,     real_part::fraction,  real_part::exponent_mark, real_part::wrong},  // after_sign
    {real_part::exponent_sign, real_part::whole,     real_part::fraction,  real_part::exponent_mark, real_part::wrong},  // whole
    {real_part::exponent_sign, real_part::fraction,  real_part::wrong,     real_part::exponent_mark, real_part::wrong},  // fraction
    {real_part::exponent_sign, real_part::exponent,  real_part::wrong,     real_part::wrong,         real_part::wrong},  // exponent_mark
    {real_part::wrong,         real_part::exponent,  real_part::wrong,     real_part::wrong,         real_part::wrong},  // exponent_sign
    {real_part::wrong,         real_part::exponent,  real_part::wrong,     real_part::wrong,         real_part::wrong},  // exponent
};

real_byte classify_real_byte(char c)
{
    switch (c) {
    case '+': case '-': return real_byte::sign;
    case '.': return real_byte::point;
    case 'E': case 'e': case 'D': case 'd': return real_byte::exponent_letter;
    default: return c >= '0' && c <= '9' ? real_byte::digit : real_byte::other;
    }
}

bool has_real_form(std::string_view text)
{
    real_part part = real_part::start;
    for (char c : text) {
        part = real_form[static_cast<int>(part)][static_cast<int>(classify_real_byte(c))];
        if (part == real_part::wrong)
            return false;
    }
    return part != real_part::exponent_mark && part != real_part::exponent_sign;
}

// The exponent after the mantissa ("E12", "d-3", "+5"), held to 10^8 in
// size: beyond that every nonzero answer is out of range or zero anyway.
long read_exponent(std::string_view part)
{
    if (part.empty())
        return 0;
    if (classify_real_byte(part.front()) == real_byte::exponent_letter)
        part.remove_prefix(1);
    const bool negative = part.front() == '-';
    if (part.front() == '+' || part.front() == '-')
        part.remove_prefix(1);
    const std::string digits(part);
    errno = 0;
    long size = std::strtol(digits.c_str(), nullptr, 10);
    if (errno == ERANGE || size > 100000000L)
        size = 100000000L;
    return negative ? -size : size;
}

// The real rules on a value text, one after another.
real_reading read_real_text(std::string_view text)
{
    if (text.size() > 100)
        return {"F6103"};
    std::string_view body = text;
    const bool negative = !body.empty() && body.front() == '-';
    if (!body.empty() && (body.front() == '+' || body.front() == '-'))
        body.remove_prefix(1);
    // Two points before any digit: the second one fails on its own.
    if (body.substr(0, 2) == "..")
        return {"F6102"};
    if (!has_real_form(text))
        return {"F6103"};

    // The mantissa's digits without the point; leading zeros are no
    // significant digits.
    const std::size_t mantissa_size = std::min(body.find_first_not_of("0123456789."), body.size());
    std::string digits;
    long moved = 0;  // digits after the point
    bool after_point = false;
    for (char c : body.substr(0, mantissa_size)) {
        if (c == '.') {
            after_point = true;
        } else {
            digits += c;
            moved += after_point ? 1 : 0;
        }
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty())
        return {nullptr, 0.0f};  // no digit other than 0: +0.0 whatever the sign

    // The first 18 significant digits as an integer; the further ones only
    // move the point.
    long power = read_exponent(body.substr(mantissa_size)) - moved;
    if (digits.size() > 18) {
        power += static_cast<long>(digits.size() - 18);
        digits.resize(18);
    }
    // The integer times the power of ten, rounded once to extended
    // precision (strtold rounds the exact product), then to double.
    const std::string normalized = digits + "e" + std::to_string(power);
    const long double extended = std::strtold(normalized.c_str(), nullptr);
    const double limit = std::nextafter(static_cast<double>(FLT_MAX), INFINITY);
    if (!(extended <= static_cast<long double>(DBL_MAX)))
        return {"F6104"};
    const double rounded = static_cast<double>(extended);
    if (rounded > limit)
        return {"F6104"};
    const auto single = static_cast<float>(rounded);
    return {nullptr, negative ? -single : single};
}

// ------------------------------------------------------------------------
// Finding the value
// ------------------------------------------------------------------------

enum class byte_kind : unsigned char {
    blank, carriage_return, line_feed, comma, slash, open_parenthesis, close_parenthesis, apostrophe, star, other
};

constexpr std::array<byte_kind, 256> byte_kinds = [] {
    std::array<byte_kind, 256> kinds{};
    kinds.fill(byte_kind::other);
    kinds[' '] = kinds['\t'] = byte_kind::blank;
    kinds['\r'] = byte_kind::carriage_return;
    kinds['\n'] = byte_kind::line_feed;
    kinds[','] = byte_kind::comma;
    kinds['/'] = byte_kind::slash;
    kinds['('] = byte_kind::open_parenthesis;
    kinds[')'] = byte_kind::close_parenthesis;
    kinds['\''] = byte_kind::apostrophe;
    kinds['*'] = byte_kind::star;
    return kinds;
}();

// Where the scan of one answer stands.
enum class scan_state : unsigned char { before_value, after_factor, plain, parenthesized, quoted, apostrophe_met };

// What the scan does with a byte.
enum class scan_move : unsigned char {
    wait,               // skipped; the state stays
    next_line,          // a line end before or inside the value: taken, the state stays
    open_plain,         // a plain value, and the byte is its first character
    open_parenthesized, // a parenthesized value
    open_quoted,        // a quoted value
    keep,               // a character of the value text
    keep_apostrophe,    // the second of two apostrophes: one apostrophe of the text
    meet_apostrophe,    // an apostrophe in a quoted value: its end, unless another follows
    repeat,             // "*": the text so far is a repeat factor
    end,                // the value ends; the rest of its line goes at the end of the read
    end_with_line,      // the line end ends the value: nothing of the line is left
    end_quote_on_line,  // the byte taken with the closing apostrophe is a line end
};

using scan_moves = std::array<scan_move, 10>;

constexpr std::array<scan_moves, 6> scan_table = [] {
    using m = scan_move;
    std::array<scan_moves, 6> table{};
    // Columns: blank, CR, LF, comma, slash, "(", ")", apostrophe, "*", other.
    table[static_cast<int>(scan_state::before_value)] = {
        m::wait, m::next_line, m::next_line, m::end, m::end,
        m::open_parenthesized, m::open_plain, m::open_quoted, m::repeat, m::open_plain};
    table[static_cast<int>(scan_state::after_factor)] = {
        m::end, m::end_with_line, m::end_with_line, m::end, m::end,
        m::open_parenthesized, m::open_plain, m::open_quoted, m::repeat, m::open_plain};
    table[static_cast<int>(scan_state::plain)] = {
        m::end, m::end_with_line, m::end_with_line, m::end, m::end,
        m::keep, m::keep, m::keep, m::repeat, m::keep};
    table[static_cast<int>(scan_state::parenthesized)] = {
        m::wait, m::next_line, m::next_line, m::keep, m::end,
        m::keep, m::end, m::keep, m::repeat, m::keep};
    table[static_cast<int>(scan_state::quoted)] = {
        m::keep, m::next_line, m::next_line, m::keep, m::keep,
        m::keep, m::keep, m::meet_apostrophe, m::keep, m::keep};
    table[static_cast<int>(scan_state::apostrophe_met)] = {
        m::end, m::end_quote_on_line, m::end_quote_on_line, m::end, m::end,
        m::end, m::end, m::keep_apostrophe, m::end, m::end};
    return table;
}();

enum class value_form : unsigned char { none, plain, parenthesized, quoted };

// What one read comes to.
struct prediction {
    const char* failure = nullptr;  // the code of the report that ends the run
    bool null_value = false;
    bool stored = false;            // the value reached the target before the failure
    std::int32_t integer = 0;
    float real = 0;
    bool line_end_taken = false;    // a line end of the input was taken (no line pending)
    std::size_t reads = 0;          // reads of standard input made by the end of the answer
};

// A line end has been taken; a carriage return takes its line with it, up
// to the line feed.
bool finish_line(answer_stream& in, int c)
{
    return c != '\r' || in.take_through_line_feed();
}

prediction predict_answer(answer_stream& in, bool integer, bool shared_console)
{
    prediction result;
    const auto fail = [&](const char* code) {
        result.failure = code;
        result.reads = in.used;
        return result;
    };
    // On the shared console the answer comes from a line typed after the
    // question: nothing buffered before it counts.
    if (shared_console)
        in.drop_block();

    scan_state at = scan_state::before_value;
    value_form form = value_form::none;
    std::string text;
    bool factor_taken = false;
    bool rest_of_line_left = false;  // skipped once the value is used
    int quote_closer = 0;            // a line end taken with the closing apostrophe
    for (bool scanning = true; scanning;) {
        const int c = in.take();
        if (c < 0)
            return fail(in.failure);
        switch (scan_table[static_cast<int>(at)][static_cast<int>(byte_kinds[c])]) {
        case scan_move::wait:
            break;
        case scan_move::next_line:
            if (!finish_line(in, c))
                return fail(in.failure);
            result.line_end_taken = true;
            break;
        case scan_move::open_plain:
            form = value_form::plain;
            at = scan_state::plain;
            text += static_cast<char>(c);
            break;
        case scan_move::open_parenthesized:
            form = value_form::parenthesized;
            at = scan_state::parenthesized;
            break;
        case scan_move::open_quoted:
            form = value_form::quoted;
            at = scan_state::quoted;
            break;
        case scan_move::keep:
            text += static_cast<char>(c);
            break;
        case scan_move::keep_apostrophe:
            text += '\'';
            at = scan_state::quoted;
            break;
        case scan_move::meet_apostrophe:
            at = scan_state::apostrophe_met;
            break;
        case scan_move::repeat: {
            if (factor_taken)
                return fail("F6503");
            const integer_reading factor = read_integer_text(text);
            if (factor.failure != nullptr)
                return fail(factor.failure);
            if (factor.value < 1)
                return fail("F6502");
            factor_taken = true;
            text.clear();
            at = scan_state::after_factor;
            break;
        }
        case scan_move::end:
            rest_of_line_left = true;
            scanning = false;
            break;
        case scan_move::end_with_line:
            if (!finish_line(in, c))
                return fail(in.failure);
            result.line_end_taken = true;
            scanning = false;
            break;
        case scan_move::end_quote_on_line:
            quote_closer = c;
            scanning = false;
            break;
        }
    }

    if (text.empty()) {
        result.null_value = true;
    } else if (form != value_form::plain) {
        return fail("F6504");
    } else if (integer) {
        const integer_reading reading = read_integer_text(text);
        if (reading.failure != nullptr)
            return fail(reading.failure);
        result.integer = reading.value;
    } else {
        const real_reading reading = read_real_text(text);
        if (reading.failure != nullptr)
            return fail(reading.failure);
        result.real = reading.value;
    }
    // The value is in its target; then what is left of its line goes, and
    // that may still meet the end of the input.
    result.stored = !result.null_value;
    if (rest_of_line_left && !in.take_through_line_feed())
        return fail(in.failure);
    if (quote_closer != 0 && !finish_line(in, quote_closer))
        return fail(in.failure);
    result.line_end_taken = true;
    result.reads = in.used;
    return result;
}

std::uint32_t bits_of(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Every read of standard input that the answer made since `first` asked for
// the whole buffer and, on the shared console, came after the question's
// line end had been written.
void check_reads_of_answer(std::size_t first, std::size_t output_before, bool shared_console)
{
    for (std::size_t i = first; i < state.reads.size(); ++i) {
        check(state.reads[i].first == buffer_room, "a read of standard input asked for other than 132 bytes");
        check(!shared_console || state.reads[i].second == output_before + 2,
              "a read on the shared console waited before the question's line end was written");
    }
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
    const std::string input(reinterpret_cast<const char*>(data) + 4, size - 4);

    fake::reset(kind, input);
    state.end_is_error = end_is_error;
    state.piece_seed = seed;
    state.output_is_terminal = (data[0] & 8) != 0;
    state.allocation_allowed = false;  // the reads allocate nothing
    const bool terminal = kind == fake::input_kind::terminal;
    const bool shared = terminal && state.output_is_terminal;

    fake_medium medium;
    medium.kind = kind;
    medium.data = input;
    medium.seed = seed;
    medium.short_pieces = state.short_pipe_reads;
    medium.end_is_error = end_is_error;
    answer_stream stream;
    stream.refills = list_refills(medium);

    start_console();
    check(!console.line_pending, "a line pending at start");
    check(console.shared_console == shared, "shared console not fixed from the two terminal tests");

    prediction expected;
    std::size_t output_before = 0;
    std::size_t reads_before = 0;
    const std::int32_t integer_before = -7;
    const float real_before = -7.5f;
    std::int32_t integer_target = integer_before;
    float real_target = real_before;
    bool integer = false;
    try {
        for (int i = 0; i < 16; ++i) {
            write_text_line("?");  // every read follows its question
            integer = (kinds >> i & 1) == 0;
            expected = predict_answer(stream, integer, shared);
            output_before = state.output.size();
            reads_before = state.reads.size();
            integer_target = integer_before;
            real_target = real_before;
            if (integer)
                read_integer(integer_target);
            else
                read_real(real_target);

            check(state.error.empty(), "a read returned after writing a report");
            const std::string_view written = std::string_view(state.output).substr(output_before);
            check(written == (shared ? "\r\n" : ""),
                  "a read wrote something other than the question's line end on the shared console");
            check(console.line_pending == !shared,
                  "line pending after a read on the shared console, or cleared when not shared");
            check_reads_of_answer(reads_before, output_before, shared);
            if (integer)
                check(real_target == real_before, "integer read changed the other target");
            else
                check(integer_target == integer_before, "real read changed the other target");
            check(expected.failure == nullptr, "a read succeeded where its answer must fail");
            check(state.reads.size() == expected.reads, "a read took other reads of standard input than its answer");
            if (expected.null_value)
                check(integer ? integer_target == integer_before : bits_of(real_target) == bits_of(real_before),
                      "a null value changed the target");
            else if (integer)
                check(integer_target == expected.integer, "integer read stored another value than the rules give");
            else
                check(bits_of(real_target) == bits_of(expected.real), "real read stored another value than the rules give");
        }
        check(state.error.empty(), "a report without an exit");
        check(!state.typed_input_discarded, "typed input thrown away without a failure");
    } catch (const fake::exit_signal& exit) {
        check(exit.status == 1, "a read ended the run with a status other than 1");
        const std::string code = fake::check_report(state.error);
        check(code != "F6407" || terminal, "F6407 where standard input is no terminal");
        check(code != "F6500" || end_is_error, "F6500 without a read error");
        check(state.typed_input_discarded == terminal,
              "a failed read at the terminal left what was typed for the shell");
        check(expected.failure != nullptr, "a read failed where its answer gives a value");
        check(code == expected.failure, "a read failed with another code than the rules give");
        check(state.reads.size() == expected.reads, "a failed read took other reads of standard input than its answer");
        check_reads_of_answer(reads_before, output_before, shared);
        // The report's closing line end ends the question's line if no line
        // end of the input had done so.
        const bool line_still_pending = !shared || !expected.line_end_taken;
        const std::string_view after = std::string_view(state.output).substr(state.output_at_report);
        check(after == (line_still_pending ? "\r\n" : ""),
              "the line end after the report does not match the line still pending");
        // A value is stored before the rest of its line is skipped, and
        // that skip may still meet the end of the input.
        const bool integer_kept = integer_target == integer_before;
        const bool real_kept = bits_of(real_target) == bits_of(real_before);
        if (!expected.stored)
            check(integer_kept && real_kept, "a failed read changed its target");
        else if (integer)
            check(integer_target == expected.integer && real_kept,
                  "a read failed after its value, but the target does not hold the value the rules give");
        else
            check(bits_of(real_target) == bits_of(expected.real) && integer_kept,
                  "a read failed after its value, but the target does not hold the value the rules give");
    }
    check(state.largest_room <= buffer_room, "a read asked for more than 132 bytes");
    check(state.allocations == 0, "a read asked for memory");
    return 0;
}
