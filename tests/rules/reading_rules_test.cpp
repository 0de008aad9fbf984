// The reading rules of the number answers, in process: standard input is a
// byte string held by the fake host (a file, a pipe that delivers it in
// pieces, or a terminal that delivers one line a read), and each case is a
// sequence of read_integer / read_real calls with the value each stores,
// the null value that leaves its target alone, or the failure code that
// ends the run.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/input.h"
#include "console/output.h"
#include "console/start.h"
#include "fake_host.h"

namespace {

using fake::input_kind;

// What one read comes to.
struct outcome {
    // The factories below fill at most the one field their kind uses and leave the rest at 0 or
    // empty, so operator== can compare all three fields whatever the kind.
    enum class kind { value, null, failure };
    kind what = kind::null;
    // A double holds a 32-bit integer or a float exactly, so the results can be compared with ==
    // and need no tolerance.
    double value = 0;   // the integer or real stored
    std::string code;   // the failure code

    static outcome of(double stored) { return {kind::value, stored, ""}; }
    static outcome null() { return {kind::null, 0, ""}; }
    static outcome fails(const char* failure) { return {kind::failure, 0, failure}; }
};

std::string describe(const outcome& read)
{
    switch (read.what) {
    case outcome::kind::value: return "value " + std::to_string(read.value);
    case outcome::kind::null: return "null value";
    case outcome::kind::failure: return "failure " + read.code;
    }
    return "";
}

bool operator==(const outcome& a, const outcome& b)
{
    return a.what == b.what && a.value == b.value && a.code == b.code;
}

// GoogleTest finds this operator through the namespace of outcome and prints readable lists when
// EXPECT_EQ fails.
std::ostream& operator<<(std::ostream& os, const outcome& read)
{
    return os << describe(read);
}

// The targets before each read: a null value leaves them so.
constexpr std::int32_t integer_before = -7;
// A read that stored exactly -7 or -7.5 would be recorded as a null value, so no case may expect
// those numbers. Both are exact in their types, which makes the equality tests below reliable.
constexpr float real_before = -7.5f;

// Reads in order, 'i' an integer and 'r' a real, and what each came to;
// the reads stop at the first failure.
std::vector<outcome> read_answers(input_kind kind, const std::string& input, const std::string& reads,
                                  bool end_is_error = false)
{
    fake::reset(kind, input);
    fake::state.end_is_error = end_is_error;
    fake::state.allocation_allowed = false;  // the reads allocate nothing
    start_console();
    std::vector<outcome> outcomes;
    for (const char read : reads) {
        // Both targets are set anew for each read; a value left by the read before would make a
        // null value look like a stored one.
        std::int32_t integer = integer_before;
        float real = real_before;
        try {
            write_text_line("?");  // every read follows its question
            if (read == 'i')
                read_integer(integer);
            else
                read_real(real);
        } catch (const fake::exit_signal& exit) {
            // The fake host turns the program's exit into an exception, so a failing read lands
            // here and its code is taken from the error text. An early failure leaves the list
            // short, and the comparison in expect_cases then fails on its length.
            EXPECT_EQ(exit.status, 1);
            outcomes.push_back(outcome::fails(fake::check_report(fake::state.error).c_str()));
            return outcomes;
        }
        if (read == 'i')
            outcomes.push_back(integer == integer_before ? outcome::null() : outcome::of(integer));
        else
            outcomes.push_back(real == real_before ? outcome::null() : outcome::of(real));
    }
    return outcomes;
}

// Rows are filled in member order, so a new member belongs at the end with a default. `outcomes`
// has one entry for each letter of `reads`.
struct rule_case {
    const char* name;
    std::string input;
    std::string reads;
    std::vector<outcome> outcomes;
    input_kind kind = input_kind::file;
    bool end_is_error = false;
};

void expect_cases(const std::vector<rule_case>& cases)
{
    for (const rule_case& c : cases) {
        // The trace puts the case name into the failure message. EXPECT_EQ does not stop the loop,
        // so the cases after a failing one still run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_answers(c.kind, c.input, c.reads, c.end_is_error), c.outcomes);
    }
}

outcome of(double value) { return outcome::of(value); }
outcome fails(const char* code) { return outcome::fails(code); }
const outcome null = outcome::null();

TEST(ReadingRules, IntegerValuesAndTheirForms)
{
    // 16#23A05 is 2*65536 + 3*4096 + 10*256 + 5 = 145925. In "145925 1" the second read gives 7,
    // not 1, because each read starts on a new line.
    expect_cases({
        {"plain digits", "145925\n", "i", {of(145925)}},
        {"blanks and tabs before", "  \t145925\n", "i", {of(145925)}},
        {"a sign", "-5\n+5\n", "ii", {of(-5), of(5)}},
        {"the largest integer", "2147483647\n", "i", {of(2147483647)}},
        {"a comma ends the value", "145,925\n", "i", {of(145)}},
        {"a blank ends the value, the rest of the line is dropped", "145925 1\n7\n", "ii", {of(145925), of(7)}},
        {"a slash ends the value", "12/34\n", "i", {of(12)}},
        {"radix form", "16#23A05\n2#101\n36#z\n", "iii", {of(145925), of(5), of(35)}},
        {"repeat factor", "3*145925\n", "i", {of(145925)}},
        {"empty lines and lines of blanks are skipped", "\n \t \n\n5\n", "i", {of(5)}},
    });
}

TEST(ReadingRules, NullValuesLeaveTheTarget)
{
    // In ",5" the comma ends an empty value before the 5 is reached, and in "2* 5" the blank does
    // the same. Quotes may close on a later line, and with nothing but line ends between them they
    // still count as empty.
    expect_cases({
        {"a lone comma", ",\n", "i", {null}},
        {"a lone slash", "/\n", "i", {null}},
        {"a comma before the value", ",5\n", "i", {null}},
        {"a repeat factor with nothing after it", "2*\n", "i", {null}},
        {"a repeat factor and a blank", "2* 5\n", "i", {null}},
        {"empty parentheses", "()\n", "i", {null}},
        {"empty quotes", "''\n", "i", {null}},
        {"empty quotes over three lines", "'\n\n'\n", "i", {null}},
        {"a null real", ",\n", "r", {null}},
    });
}

TEST(ReadingRules, RealValues)
{
    // 0.2+1 means 0.2e1, hence 2. The 99 zeros and the 3 make 100 characters, the longest real
    // text accepted. 2.0000001 has no float of its own and rounds to 2, so the expected value
    // needs the f suffix to round alike.
    expect_cases({
        {"plain", "1.5\n", "r", {of(1.5)}},
        {"exponents", "1e0\n1D+0\n.1e1\n10e-1\n", "rrrr", {of(1), of(1), of(1), of(1)}},
        {"an exponent without its letter", "0.2+1\n", "r", {of(2)}},
        {"a comma ends the value", "1,5\n", "r", {of(1)}},
        {"a value text of 100 characters", std::string(99, '0') + "3\n", "r", {of(3)}},
        {"single precision", "2.0000001\n", "r", {of(2.0000001f)}},
    });
}

TEST(ReadingRules, EachFailureCode)
{
    // Several rows sit one step past a limit: 2147483648, the colon that follows "9" in ASCII, 256
    // digits for an integer and 101 for a real. 3.4028235e38 would round to the largest float, yet
    // it must fail, so the range is judged before rounding.
    expect_cases({
        {"F6100 above the largest integer", "2147483648\n", "i", {fails("F6100")}},
        {"F6100 a letter among the digits", "1459x\n", "i", {fails("F6100")}},
        {"F6100 a byte after 9 in code order", "12:\n", "i", {fails("F6100")}},
        {"F6101 a point in an integer", "145.925\n", "i", {fails("F6101")}},
        {"F6101 a value text over 255 characters", std::string(256, '0') + "\n", "i", {fails("F6101")}},
        {"F6102 a second point before any digit", "..\n", "r", {fails("F6102")}},
        {"F6103 no real", "abc\n", "r", {fails("F6103")}},
        {"F6103 a real text over 100 characters", std::string(100, '0') + "3\n", "r", {fails("F6103")}},
        {"F6104 out of range", "1e39\n", "r", {fails("F6104")}},
        {"F6104 just above the largest float", "3.4028235e38\n", "r", {fails("F6104")}},
        {"F6302 a second radix mark", "16#F#1\n", "i", {fails("F6302")}},
        {"F6303 radix outside 2 to 36", "37#1\n", "i", {fails("F6303")}},
        {"F6407 a terminal line longer than the buffer", std::string(200, '7') + "\n", "i", {fails("F6407")},
         input_kind::terminal},
        {"F6500 a read error", "", "i", {fails("F6500")}, input_kind::file, true},
        {"F6501 the end of the input", "", "i", {fails("F6501")}},
        {"F6501 only empty lines", "\n \t\n\n", "i", {fails("F6501")}},
        {"F6501 inside a quoted value", "'145\n", "i", {fails("F6501")}},
        {"F6502 a repeat factor below 1", "0*5\n", "i", {fails("F6502")}},
        {"F6503 two repeat factors", "2*3*4\n", "i", {fails("F6503")}},
        {"F6504 a parenthesized value", "(5)\n", "i", {fails("F6504")}},
        {"F6504 a quoted value", "'5'\n", "r", {fails("F6504")}},
    });
}

TEST(ReadingRules, LineEnds)
{
    // The 129 line feeds and the first three digits make 132 bytes, so the value continues past
    // that count. In the 301-byte case the x still belongs to the first line and must be dropped
    // with it.
    expect_cases({
        {"carriage return and line feed", "1\r\n145925\r\n", "ii", {of(1), of(145925)}},
        {"the rest of a line is dropped", "5 6\n7\n", "ii", {of(5), of(7)}},
        {"the last line of a file without a line end", "1\n145925", "ii", {of(1), of(145925)}},
        {"the last line of a pipe without a line end", "1\n145925", "ii", {of(1), of(145925)}, input_kind::pipe},
        {"a value split over two reads", std::string(129, '\n') + "145925\n", "i", {of(145925)}},
        {"a line longer than one read", std::string("1").append(300, ' ').append("x\n145925\n"), "ii", {of(1), of(145925)}},
        {"a long line from a file is no failure", std::string(200, ' ') + "7\n", "i", {of(7)}},
    });
}

TEST(ReadingRules, CtrlZAndNulBytes)
{
    // The length is 2 + 129 + 1 = 132 bytes, with Ctrl-Z as the last one. The real read takes the
    // 1; the integer read then meets the Ctrl-Z ahead of 145925 and reports F6101 instead of the
    // end of the input.
    const std::string block_ending_in_ctrl_z = "1\n" + std::string(129, ' ') + "\x1a";
    // Strings with NUL bytes are given their length, since a plain literal would end at the first
    // NUL. The literal before "3\n" is split because \03 would be read as a single octal escape.
    expect_cases({
        {"a line ending in Ctrl-Z ends the input", "12\x1a\n", "i", {fails("F6501")}},
        {"the same with CR LF", "12\x1a\r\n", "i", {fails("F6501")}},
        {"Ctrl-Z after the last answer, file", "3\x1a", "ii", {of(3), fails("F6501")}},
        {"Ctrl-Z after the last answer, pipe", "3\x1a", "ii", {of(3), fails("F6501")}, input_kind::pipe},
        {"only NUL bytes", std::string("\0\0\0", 3), "i", {fails("F6501")}},
        {"NUL inside an answer", std::string("3\0\n", 3), "r", {fails("F6103")}},
        {"NUL bytes given back start the next read", std::string(130, ' ') + std::string("\0\0" "3\n", 4), "r",
         {fails("F6103")}},
        {"a given-back Ctrl-Z comes again, file", block_ending_in_ctrl_z + "145925\n", "ri", {of(1), fails("F6101")}},
        {"a given-back Ctrl-Z comes again, pipe", block_ending_in_ctrl_z + "145925\n", "ri", {of(1), fails("F6101")},
         input_kind::pipe},
    });
}

TEST(ReadingRules, FilesPipesAndTerminals)
{
    // 140 digits are too many for a terminal line but below the 255 allowed in a value text, so a
    // file or pipe gets as far as the overflow, F6100.
    const std::string digits(140, '7');
    expect_cases({
        {"a terminal delivers a line a read", "1\n145925\n", "ii", {of(1), of(145925)}, input_kind::terminal},
        {"a long line at a terminal fails", digits + "\n", "i", {fails("F6407")}, input_kind::terminal},
        {"the same line from a file is read whole", digits + "\n", "i", {fails("F6100")}},
        {"the same line from a pipe is read whole", digits + "\n", "i", {fails("F6100")}, input_kind::pipe},
        {"a line ending in Ctrl-Z at a terminal", "12\x1a\n", "i", {fails("F6501")}, input_kind::terminal},
        {"an answer in pieces from a pipe", "1\n14" "5925\n", "ii", {of(1), of(145925)}, input_kind::pipe},
        {"a read error from a pipe", "3\n", "ii", {of(3), fails("F6500")}, input_kind::pipe, true},
    });
}

}  // namespace
