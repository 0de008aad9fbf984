// How answers are read from redirected input: integer answers at the
// transmit question (seen through the reached-frequency row), real answers at
// the menu, lines, the end of the data, and Ctrl-Z and NUL bytes.
#include <gtest/gtest.h>

#include "expected.h"
#include "run_kelmor.h"

namespace {

using namespace expected;
using e2e::input_source;
using e2e::output_target;

struct integer_answer {
    std::string typed;  // the bytes of the answer, before its line end
    long reached;       // what the reached-frequency row shows
};

TEST(NumberInput, IntegerAnswersAtTheTransmitQuestion)
{
    const std::vector<integer_answer> answers = {
        {"145925", 145925},
        {"  145925  ", 145925},
        {"\t145925\t", 145925},
        {"+145925", 145925},
        {"0145925", 145925},
        {"145,925", 145},
        {"145 925", 145},
        {"145925/7", 145925},
        {"145925\t,\t99", 145925},
        {"16#23A05", 145925},
        {"#23a05", 145925},
        {"36#34lh", 145925},  // 3*36^3 + 4*36^2 + 21*36 + 17
        {"2#101", 5},
        {"0#10", 15},         // radix 16: 16 kHz, the search reaches 15
        {"16#", 0},
        {"3*145925", 145925},
        {"2*145927,5", 145925},
        {"-", 0},
        {"+", 0},
        {"-5", 0},
        {"-2147483647", 0},
        {"327675", 327675},
        {std::string(255, '0'), 0},  // the longest value text
        // Null answers keep the frequency code, 0 at the start of a run.
        {",", 0},
        {"/", 0},
        {",5", 0},
        {"2*", 0},
        {"2* 5", 0},
        {"()", 0},
        {"( )", 0},
        {"''", 0},
        {"'\n\n'", 0},  // an empty quoted value over three lines
        {"(\n)", 0},
    };
    for (const integer_answer& answer : answers) {
        SCOPED_TRACE("answer \"" + answer.typed + "\"");
        const e2e::run_outcome outcome = e2e::run_kelmor_with_input("1\n" + answer.typed + "\n0\n");
        EXPECT_EQ(outcome.output, transmit_run(answer.reached));
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(outcome.exit_status, 0);
    }
}

struct real_answer {
    std::string typed;
    int option;  // the menu option it chooses; 0 for an invalid one
};

TEST(NumberInput, RealAnswersAtTheMenu)
{
    const std::vector<real_answer> answers = {
        {"1", 1}, {"1.", 1}, {"1.0", 1}, {"+1", 1}, {"01", 1}, {"1e0", 1}, {"1E0", 1}, {"1d0", 1},
        {"1D+0", 1}, {"1+0", 1}, {".1e1", 1}, {"10e-1", 1}, {"1,5", 1}, {"1 5", 1}, {" \t1", 1},
        {"2", 2}, {"2.0000001", 2}, {"20E-1", 2}, {"0.2+1", 2},
        {"3", 3}, {"3.0", 3}, {"3D0", 3}, {".3e1", 3}, {"3/", 3},
        {std::string(99, '0') + "3", 3},  // a value text of 100 characters
        {"1.00000006", 0}, {"1-1", 0}, {"1E-1", 0}, {"1.5D3", 0}, {"1.5", 0}, {"4", 0}, {"-1", 0},
        {".", 0}, {"+", 0}, {"-", 0}, {"E5", 0}, {"0", 0}, {"-0", 0}, {"0.0", 0},
        {"1e-50", 0}, {"1e-99", 0}, {"1e38", 0}, {"-3", 0},
        {",", 0}, {"/", 0}, {"2*", 0}, {"''", 0}, {"()", 0},  // null: the option is still 0.0
    };
    for (const real_answer& answer : answers) {
        SCOPED_TRACE("answer \"" + answer.typed + "\"");
        std::string input = answer.typed + "\n";
        std::string output;
        switch (answer.option) {
        case 1:
            input += "145925\n0\n";
            output = transmit_run(145925);
            break;
        case 2:
            input += "145925\n0\n";
            output = receive_run(145925);
            break;
        case 3:
            output = start() + farewell();
            break;
        default:
            input += "3\n";
            output = start() + invalid_menu_option() + farewell();
            break;
        }
        const e2e::run_outcome outcome = e2e::run_kelmor_with_input(input);
        EXPECT_EQ(outcome.output, output);
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(outcome.exit_status, 0);
    }
}

struct line_case {
    const char* name;
    std::string input;
    std::string output;
};

// Each case from a file and from a pipe.
TEST(NumberInput, LinesAndTheEndOfTheData)
{
    const std::vector<line_case> cases = {
        {"empty lines and lines of blanks before the answers", "\n \t \n\n1\n\n  \n\t\n145925\n\n0\n",
         transmit_run(145925)},
        {"the rest of a line is skipped", "2 3\n145925 1\n0 1\n", receive_run(145925)},
        {"5 6, then 7 on the next line: 5, then 7", "1\n5 6\n7\n0\n",
         start() + transmit_opening() + transmit_result(5) + repeat_question() + invalid_repeat_answer()
             + farewell()},
        {"lines ended by carriage return and line feed", "1\r\n145925\r\n\r\n0\r\n", transmit_run(145925)},
        {"the last line without a line end", "1\n145925\n0", transmit_run(145925)},
        {"a lone answer without a line end", "3", start() + farewell()},
        // 132 bytes and no line end: the first read is full, the next
        // delivers nothing, and that end of the data ends the line.
        {"a last line without a line end filling a whole read", std::string("3").append(131, '\t'),
         start() + farewell()},
        {"a line longer than one read", std::string("1").append(300, ' ').append("x\n145925\n0\n"), transmit_run(145925)},
        {"a value split over two reads", std::string(129, '\n') + "1\n145925\n0\n", transmit_run(145925)},
    };
    for (const line_case& run : cases) {
        for (const input_source from : {input_source::file, input_source::pipe}) {
            SCOPED_TRACE(std::string(run.name) + (from == input_source::file ? ", from a file" : ", from a pipe"));
            e2e::run_options options;
            options.input_from = from;
            options.input = run.input;
            const e2e::run_outcome outcome = e2e::run_kelmor(options);
            EXPECT_EQ(outcome.output, run.output);
            EXPECT_EQ(outcome.errors, "");
            EXPECT_EQ(outcome.exit_status, 0);
        }
    }
}

// Ctrl-Z and NUL bytes at the end of what one read delivers are given back to
// standard input; a line whose last character is Ctrl-Z ends the input.
struct end_byte_case {
    const char* name;
    std::vector<input_source> from;
    std::string input;
    std::vector<e2e::input_piece> pieces;
    std::string output;
    std::string errors;
    int exit_status;
};

// Answers padded with a line of blanks to exactly 132 bytes: what the first
// read of the number input takes from a file, so that the pause reads what
// follows.
std::string first_read_of(const std::string& answers)
{
    return answers + std::string(131 - answers.size(), ' ') + "\n";
}

TEST(NumberInput, CtrlZAndNulBytes)
{
    const std::string tx(screen::transmit_question);
    const std::string f6501 = read_failure("F6501");
    const std::string f6103 = read_failure("F6103");
    const std::vector<input_source> file = {input_source::file};
    const std::vector<input_source> pipe = {input_source::pipe};
    const std::vector<input_source> both = {input_source::file, input_source::pipe};
    // 132 bytes whose last is Ctrl-Z: the menu answer, blanks, Ctrl-Z.
    const std::string block_ending_in_ctrl_z = "1\n" + std::string(129, ' ') + "\x1a";
    const std::string table = start() + transmit_opening() + transmit_result(145925) + repeat_question();
    const std::vector<end_byte_case> cases = {
        {"a line ending in Ctrl-Z ends the input; the 12 is not used", both, "12\x1a\n", {},
         start(), f6501, 1},
        {"the same with carriage return and line feed", both, "12\x1a\r\n", {}, start(), f6501, 1},
        {"a read whose data end in Ctrl-Z and a line end ends the input at once", file,
         "1\n145925\n0\n12\x1a\n", {}, start(), f6501, 1},
        {"Ctrl-Z typed at the transmit question", pipe, "1\n", {{tx, "12\x1a\n"}},
         start() + transmit_opening(), f6501, 1},
        // Both lines come in the first read, which ends in Ctrl-Z and a line
        // end: the input ends at once, at the menu.
        {"Ctrl-Z and Enter at a later question", both, "1\n\x1a\n", {}, start(), f6501, 1},
        {"a file of Ctrl-Z bytes", file, "\x1a\x1a\x1a", {}, start(), f6501, 1},
        {"one Ctrl-Z", both, "\x1a", {}, start(), f6501, 1},
        {"a NUL byte alone", file, std::string(1, '\0'), {}, start(), f6501, 1},
        {"only NUL bytes", both, std::string("\0\0\0", 3), {}, start(), f6501, 1},
        {"Ctrl-Z after the last answer", both, "3\x1a", {}, start() + farewell(), "", 0},
        {"NUL bytes after the last answer", file, std::string("3\0\0", 3), {}, start() + farewell(), "", 0},
        {"NUL bytes after the last line", both, std::string("3\n\0\0", 4), {}, start() + farewell(), "", 0},
        {"Ctrl-Z bytes after the last line", both, "3\n\x1a\x1a", {}, start() + farewell(), "", 0},
        {"a file ending in Ctrl-Z bytes", both, "1\n145925\n0\x1a\x1a", {}, transmit_run(145925), "", 0},
        // A pipe delivers what has been written so far, so a line goes on
        // in the next write and only the end of the data ends it: the
        // Ctrl-Z is given back, the answer used, and the Ctrl-Z then ends
        // the input at the repeat question.
        {"an answer ending in Ctrl-Z at the end of a pipe", pipe, "1\n145925\x1a", {}, table, f6501, 1},
        // Once it was read as 14, and the table of 10 kHz shown.
        {"an answer written in two pieces is one answer", pipe, "1\n14",
         {{tx, "5925\n\n0\n"}}, transmit_run(145925), "", 0},
        // Inside an answer they make it no number.
        {"NUL inside an answer", both, std::string("3\0\n", 3), {}, start(), f6103, 1},
        {"NUL before an answer", both, std::string("\0003\n", 3), {}, start(), f6103, 1},
        {"Ctrl-Z inside an answer", both, "3\x1a" "3\n", {}, start(), f6103, 1},
        // The first read ends with NUL (Ctrl-Z) bytes: they are given back
        // and start the next read, so the answer is no number.
        {"NUL bytes given back", both, std::string(130, ' ') + std::string("\0\0" "3\n", 4), {}, start(), f6103, 1},
        {"Ctrl-Z bytes given back", both, std::string(130, ' ') + "\x1a\x1a" "3\n", {}, start(), f6103, 1},
        // The given-back Ctrl-Z is the first byte of the next read, and so
        // the first character of the transmit answer.
        {"a given-back Ctrl-Z comes again", both, block_ending_in_ctrl_z + "145925\n0\n", {},
         start() + transmit_opening(), read_failure("F6101"), 1},
        {"a given-back Ctrl-Z comes again, pipe in pieces", pipe, "1\n\x1a",
         {{tx, "145925\n0\n"}}, start() + transmit_opening(), read_failure("F6101"), 1},
        // Given back at the pause's read, they come to the repeat question.
        {"NUL bytes given back at the pause", both,
         first_read_of("1\n145925\n") + std::string(127, ' ') + std::string("\0", 1) + "0\n", {}, table, f6103, 1},
    };
    for (const end_byte_case& run : cases) {
        for (const input_source from : run.from) {
            SCOPED_TRACE(std::string(run.name) + (from == input_source::file ? ", from a file" : ", from a pipe"));
            e2e::run_options options;
            options.input_from = from;
            options.input = run.input;
            options.pieces = run.pieces;
            const e2e::run_outcome outcome = e2e::run_kelmor(options);
            EXPECT_EQ(outcome.output, run.output);
            EXPECT_EQ(outcome.errors, run.errors);
            EXPECT_EQ(outcome.exit_status, run.exit_status);
        }
    }
}

}  // namespace
