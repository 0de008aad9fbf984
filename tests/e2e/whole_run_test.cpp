// Whole runs from the start screen to the stop, through every way of
// redirecting the program's input and output.
#include <gtest/gtest.h>

#include "expected.h"
#include "run_kelmor.h"

namespace {

using e2e::input_piece;
using e2e::input_source;
using e2e::output_target;

// How the answers reach the program and where its output goes.
struct transport {
    const char* name;
    input_source input;
    bool in_pieces;  // each answer typed only once its question is out
    output_target output;
};

constexpr transport transports[] = {
    {"file to file", input_source::file, false, output_target::file},
    {"pipe at once to pipe", input_source::pipe, false, output_target::pipe},
    {"pipe in pieces to pipe", input_source::pipe, true, output_target::pipe},
    {"pipe in pieces to file", input_source::pipe, true, output_target::file},
};

// Runs the answers through one transport.
e2e::run_outcome run_answers(const transport& way, const std::vector<input_piece>& answers)
{
    e2e::run_options options;
    options.input_from = way.input;
    options.output_to = way.output;
    for (const input_piece& answer : answers) {
        if (way.in_pieces)
            options.pieces.push_back(answer);
        else
            options.input += answer.bytes;
    }
    return e2e::run_kelmor(options);
}

struct whole_run {
    const char* name;
    std::vector<input_piece> answers;
    std::string output;
};

std::vector<whole_run> whole_runs()
{
    const std::string menu(screen::menu_choices);
    const std::string tx(screen::transmit_question);
    const std::string rx(screen::receive_question);
    const std::string pause(screen::pause_text);
    const std::string repeat(screen::repeat_question);
    return {
        {"option 3 at once", {{menu, "3\n"}}, expected::start() + expected::farewell()},
        {"transmit 145925",
         {{menu, "1\n"}, {tx, "145925\n"}, {pause, "\n"}, {repeat, "0\n"}},
         expected::start() + expected::transmit_opening()
             + screen::rows({"", screen::reached_frequency("145925")})
             + expected::table("TX", 145925, "1000000001001110") + expected::repeat_question()
             + expected::farewell()},
        {"receive 145925",
         {{menu, "2\n"}, {rx, "145925\n"}, {pause, "\n"}, {repeat, "0\n"}},
         expected::start() + expected::receive_opening()
             + expected::table("RX", 145925, "1000010010000110") + expected::repeat_question()
             + expected::farewell()},
        {"transmit, again, receive, farewell",
         {{menu, "1\n"}, {tx, "145925\n"}, {pause, "\n"}, {repeat, "1\n"},
          {menu, "2\n"}, {rx, "145925\n"}, {pause, "\n"}, {repeat, "1\n"}, {menu, "3\n"}},
         expected::start() + expected::transmit_opening()
             + screen::rows({"", screen::reached_frequency("145925")})
             + expected::table("TX", 145925, "1000000001001110") + expected::repeat_question()
             + expected::menu_again() + expected::receive_opening()
             + expected::table("RX", 145925, "1000010010000110") + expected::repeat_question()
             + expected::menu_again() + expected::farewell()},
    };
}

TEST(WholeRun, OutputIsEveryLineOnceWithTheExtraLineEndsOfPauseAndStop)
{
    for (const whole_run& run : whole_runs()) {
        for (const transport& way : transports) {
            SCOPED_TRACE(std::string(run.name) + ", " + way.name);
            const e2e::run_outcome outcome = run_answers(way, run.answers);
            EXPECT_EQ(outcome.output, run.output);
            EXPECT_EQ(outcome.errors, "");
            EXPECT_EQ(outcome.exit_status, 0);
        }
    }
}

// A parent may leave standard input or standard output non-blocking
// (O_NONBLOCK). The program still waits for each answer, and for room for
// each line in a pipe whose reader is slow, as with blocking handles: no
// read fails for want of input yet, and no line is lost.
struct non_blocking_case {
    const char* name;
    e2e::run_options options;
    std::string output;
};

TEST(WholeRun, HandlesLeftNonBlockingWaitAsBlockingOnesDo)
{
    // Many invalid options: far more output than a pipe holds, whether it
    // holds a page or the system's usual 64 KiB.
    std::string invalid_options;
    std::string invalid_options_output = expected::start();
    for (int i = 0; i < 600; ++i) {
        invalid_options += "4\n";
        invalid_options_output += expected::invalid_menu_option();
    }
    e2e::run_options slow_reader;
    slow_reader.input = invalid_options + "3\n";
    slow_reader.output_to = output_target::pipe;
    slow_reader.non_blocking_output = true;
    slow_reader.output_unread_for = std::chrono::milliseconds(500);
    // A socket may take part of a line when its buffer is nearly full; the
    // rest must follow.
    e2e::run_options slow_socket_reader = slow_reader;
    slow_socket_reader.output_to = output_target::socket;

    const whole_run several = whole_runs().back();
    e2e::run_options typed_later;
    typed_later.input_from = input_source::pipe;
    typed_later.output_to = output_target::pipe;
    typed_later.pieces = several.answers;
    typed_later.non_blocking_input = true;
    e2e::run_options both = typed_later;
    both.non_blocking_output = true;

    const std::vector<non_blocking_case> cases = {
        {"output to a slow reader", slow_reader, invalid_options_output + expected::farewell()},
        {"output to a slow reader over a socket", slow_socket_reader, invalid_options_output + expected::farewell()},
        {"input written only once its question is out", typed_later, several.output},
        {"both", both, several.output},
    };
    for (const non_blocking_case& run : cases) {
        SCOPED_TRACE(run.name);
        const e2e::run_outcome outcome = e2e::run_kelmor(run.options);
        EXPECT_EQ(outcome.output, run.output);
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(outcome.exit_status, 0);
    }
}

// With standard output closed every write is refused and ignored: the run
// goes on to its end, and a wrong answer is still reported.
TEST(WholeRun, StandardOutputClosedRunGoesOn)
{
    const struct {
        std::string input;
        std::string errors;
        int exit_status;
    } cases[] = {
        {"3\n", "", 0},
        {"1\n145925\n\n0\n", "", 0},
        {"2\n306075\n\n1\n3\n", "", 0},
        {"1\n145.925\n", expected::read_failure("F6101"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        e2e::run_options options;
        options.input = c.input;
        options.output_to = output_target::closed;
        const e2e::run_outcome outcome = e2e::run_kelmor(options);
        EXPECT_EQ(outcome.errors, c.errors);
        EXPECT_EQ(outcome.exit_status, c.exit_status);
    }
}

TEST(WholeRun, RedirectedOutputHoldsCodePage437WhateverTheLocale)
{
    const std::vector<std::vector<std::string>> environments = {
        {"PATH=/usr/bin:/bin", "LANG=es_ES.UTF-8"},
        {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"},
        {"PATH=/usr/bin:/bin", "LC_CTYPE=en_US.utf8", "LANG=C"},
        {"PATH=/usr/bin:/bin"},
        {"PATH=/usr/bin:/bin", "LANG=es_ES.ISO-8859-1"},
        {"PATH=/usr/bin:/bin", "LANG=C"},
        {"PATH=/usr/bin:/bin", "LC_ALL=ru_RU.KOI8-R"},
        {"PATH=/usr/bin:/bin", "LANG=es_ES.CP437"},
    };
    for (const auto& environment : environments) {
        for (const output_target target : {output_target::file, output_target::pipe}) {
            SCOPED_TRACE(environment.back() + (target == output_target::file ? ", file" : ", pipe"));
            e2e::run_options options;
            options.input = "1\n145925\n\n0\n";
            options.output_to = target;
            options.environment = environment;
            const e2e::run_outcome outcome = e2e::run_kelmor(options);
            EXPECT_EQ(outcome.output, expected::transmit_run(145925));
            EXPECT_EQ(outcome.exit_status, 0);
        }
    }
}

}  // namespace
