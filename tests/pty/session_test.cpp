// Whole dialogues at the terminal: which screen lines the user sees, and on
// which line the answers are typed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "run_steps.h"
#include "support/test_names.h"
#include "support/build_values.h"
#include "support/screen.h"

namespace pty {
namespace {

// The diodes open for 145925 kHz: 0, 9, 12, 13 and 14.
constexpr std::string_view states_145925 = "1000000001001110";

std::vector<std::string> shown_rows(const std::string& joined_cp437)
{
    std::vector<std::string> rows;
    for (const std::string& row : split_rows(joined_cp437))
        rows.push_back(shown(row));
    return rows;
}

void append(std::vector<std::string>& lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

// The index of the first screen line equal to `line`, or the count of lines.
std::size_t find_line(const screen_image& screen, const std::string& line, std::size_t from = 0)
{
    for (std::size_t i = from; i < screen.lines.size(); ++i)
        if (screen.lines[i] == line)
            return i;
    return screen.lines.size();
}

// Runs menu answer 1, the frequency 145925, Enter at the pause and the repeat
// answer 0 to the end of the program.
void run_transmit_calculation(terminal_run& run, const run_options& options)
{
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run, options));
    ASSERT_TRUE(answer_question(run, screen::menu_choices, "1"));
    ASSERT_TRUE(answer_question(run, screen::transmit_question, "145925"));
    ASSERT_TRUE(answer_question(run, screen::pause_text, ""));
    ASSERT_TRUE(answer_question(run, screen::repeat_question, "0"));
    ASSERT_TRUE(finish_run(run));
}

// The UTF-8 terminal of a user: no locale set at all, or a UTF-8 locale.
class TransmitSession : public ::testing::TestWithParam<const char*> {};

TEST_P(TransmitSession, ShowsEveryScreenLineFromStartToEnd)
{
    terminal_run run;
    run_options options;
    if (*GetParam() != 0)
        options.environment = {{"LANG", GetParam()}};
    ASSERT_NO_FATAL_FAILURE(run_transmit_calculation(run, options));
    EXPECT_EQ(exit_status(run), 0);
    EXPECT_EQ(run.errors, "");

    // Above the menu answer: the start screen, one empty line, the menu.
    std::vector<std::string> expected = shown_rows(screen::start_screen());
    append(expected, {"", shown(screen::menu_question), shown(screen::menu_choices), "1"});
    const std::size_t answer_line = expected.size() - 1;

    // Lines 1 to 50 below the menu answer.
    append(expected, {
        shown(screen::transmit_limit),                        // 1
        "",                                                   // 2
        shown(screen::note_1),                                // 3
        shown(screen::note_2),                                // 4
        shown(screen::note_3),                                // 5
        shown(screen::transmit_question),                     // 6
        "145925",                                             // 7: the typed answer
        "",                                                   // 8
        shown(screen::reached_frequency("145925")),           // 9
        "",                                                   // 10
        shown(screen::table_heading_1),                       // 11
        shown(screen::table_heading_2),                       // 12
        shown(screen::table_heading_3),                       // 13
        "",                                                   // 14
        shown(screen::pause_text),                            // 15
        "",                                                   // 16: Enter at the pause
        "",                                                   // 17
        shown(screen::requested_frequency("TX", "145925")),   // 18
        "",                                                   // 19
        shown(screen::legend_1),                              // 20
        shown(screen::legend_2),                              // 21
        "",                                                   // 22
    });
    append(expected, shown_rows(screen::diode_rows(states_145925)));  // 23 to 38
    append(expected, {
        "",                                                   // 39
        shown(screen::repeat_question),                       // 40
        "0",                                                  // 41: the typed answer
    });
    append(expected, shown_rows(screen::farewell()));         // 42 to 50
    ASSERT_EQ(expected.size(), answer_line + 1 + 50);

    const screen_image screen = play_on_screen(run.output);
    // The cursor ends at the start of the line below line 50, with nothing on it.
    ASSERT_EQ(screen.lines.size(), expected.size() + 1) << show_bytes(run.output);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i > answer_line ? "line " + std::to_string(i - answer_line) + " below the menu answer"
                                     : "screen line " + std::to_string(i + 1) + " above it");
        EXPECT_EQ(screen.lines[i], expected[i]);
    }
    EXPECT_EQ(screen.lines.back(), "");
    EXPECT_EQ(screen.cursor_row, expected.size());
    EXPECT_EQ(screen.cursor_column, 0u);
    EXPECT_EQ(screen.bells, 0);
}

INSTANTIATE_TEST_SUITE_P(Utf8Terminals, TransmitSession, ::testing::Values("", "C.UTF-8"),
                         [](const auto& info) { return test_names::camel_case(*info.param != 0 ? "lang_c_utf8" : "no_locale"); });

// The bytes of the program as the terminal master delivers them: UTF-8,
// and each line feed after the carriage return that onlcr adds.
std::string as_terminal_shows(std::string_view cp437)
{
    std::string bytes;
    for (const char c : shown(cp437)) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

// A terminal left non-blocking by the parent: the reads still wait for the
// typed lines, and the writes for room on a screen that is slow to take
// them, so no line is lost or cut. Many invalid options are typed at once,
// and nothing is read from the terminal for half a second while the program
// answers them.
TEST(NonBlockingTerminal, WaitsForLinesAndForRoomLikeABlockingOne)
{
    terminal_run run;
    run_options options;
    options.non_blocking = true;
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run, options));
    ASSERT_TRUE(wait_for_output(run, shown(screen::menu_choices) + std::string(program_line_end)));
    // No echo: the terminal would put the typed lines wherever they fall
    // among the program's bytes.
    termios settings{};
    ASSERT_EQ(tcgetattr(run.master, &settings), 0);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ASSERT_EQ(tcsetattr(run.master, TCSANOW, &settings), 0);
    usleep(200000);  // the program waits for its first answer meanwhile
    constexpr int invalid_answers = 300;
    std::string typed;
    for (int i = 0; i < invalid_answers; ++i)
        typed += "4\r";
    send_bytes(run, typed + "3\r");
    usleep(500000);
    ASSERT_TRUE(finish_run(run));

    EXPECT_EQ(exit_status(run), 0);
    EXPECT_EQ(run.errors, "");
    // Every byte of the program, whole and in order.
    std::string expected = screen::start_screen() + screen::rows({"", screen::menu_question, screen::menu_choices});
    for (int i = 0; i < invalid_answers; ++i)
        expected += screen::rows({"", screen::invalid_option, "", screen::menu_question, screen::menu_choices});
    expected += screen::farewell();
    EXPECT_EQ(show_bytes(run.output), show_bytes(as_terminal_shows(expected)));
}

// Ways to reach a question, and the question itself.
struct question_case {
    const char* name;
    std::vector<std::pair<std::string_view, std::string_view>> answers_before;  // question, answer
    std::string_view question;
};

void PrintTo(const question_case& c, std::ostream* os) { *os << c.name; }

class QuestionLineEnd : public ::testing::TestWithParam<question_case> {};

// The line end of a question is on the screen as soon as the read begins,
// before anything is typed: the cursor waits at the start of the next line.
TEST_P(QuestionLineEnd, IsWrittenWhenTheReadBegins)
{
    const question_case& c = GetParam();
    terminal_run run;
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run));
    for (const auto& [question, answer] : c.answers_before)
        ASSERT_TRUE(answer_question(run, question, answer));

    // Nothing is typed while waiting for the line end.
    const std::string question_line = shown(c.question);
    ASSERT_TRUE(wait_for_output(run, question_line + std::string(program_line_end)));
    EXPECT_TRUE(run.output.ends_with(question_line + std::string(program_line_end)))
        << show_bytes(run.output.substr(run.output.size() > 200 ? run.output.size() - 200 : 0));
    const screen_image screen = play_on_screen(run.output);
    ASSERT_GE(screen.lines.size(), 2u);
    EXPECT_EQ(screen.lines[screen.lines.size() - 2], question_line);
    EXPECT_EQ(screen.lines.back(), "");
    EXPECT_EQ(screen.cursor_row, screen.lines.size() - 1);
    EXPECT_EQ(screen.cursor_column, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Questions, QuestionLineEnd,
    ::testing::Values(
        question_case{"menu", {}, screen::menu_choices},
        question_case{"transmit", {{screen::menu_choices, "1"}}, screen::transmit_question},
        question_case{"receive", {{screen::menu_choices, "2"}}, screen::receive_question},
        question_case{"pause",
                      {{screen::menu_choices, "1"}, {screen::transmit_question, "145925"}},
                      screen::pause_text},
        question_case{"repeat",
                      {{screen::menu_choices, "1"}, {screen::transmit_question, "145925"}, {screen::pause_text, ""}},
                      screen::repeat_question}),
    [](const auto& info) { return test_names::camel_case(info.param.name); });

// An answer, and the screen lines that come directly below the answer line.
struct answer_case {
    const char* name;
    std::vector<std::pair<std::string_view, std::string_view>> answers;  // the last one is looked at
    std::vector<std::string> lines_below;
};

void PrintTo(const answer_case& c, std::ostream* os) { *os << c.name; }

class AnswerLine : public ::testing::TestWithParam<answer_case> {};

// After a typed answer no line is pending: the next text stands directly
// below the answer line, with no empty line between.
TEST_P(AnswerLine, IsFollowedDirectlyByTheNextText)
{
    const answer_case& c = GetParam();
    terminal_run run;
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run));
    for (const auto& [question, answer] : c.answers)
        ASSERT_TRUE(answer_question(run, question, answer));
    ASSERT_TRUE(wait_for_output(run, c.lines_below.back()));

    const screen_image screen = play_on_screen(run.output);
    const std::size_t question_line = find_line(screen, shown(c.answers.back().first));
    ASSERT_LT(question_line + 1 + c.lines_below.size(), screen.lines.size()) << show_bytes(run.output);
    EXPECT_EQ(screen.lines[question_line + 1], c.answers.back().second);
    for (std::size_t i = 0; i < c.lines_below.size(); ++i)
        EXPECT_EQ(screen.lines[question_line + 2 + i], c.lines_below[i]) << "line " << i + 1 << " below the answer";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerLine,
    ::testing::Values(
        answer_case{"menu_transmit", {{screen::menu_choices, "1"}},
                    {shown(screen::transmit_limit), "", shown(screen::note_1)}},
        answer_case{"menu_receive", {{screen::menu_choices, "2"}},
                    {shown(screen::receive_maximum), shown(screen::receive_minimum)}},
        // An invalid option: the one empty line is the error block's own.
        answer_case{"menu_invalid", {{screen::menu_choices, "4"}},
                    {"", play_on_screen(shown(screen::invalid_option)).lines[0], "", shown(screen::menu_question)}},
        answer_case{"repeat_again",
                    {{screen::menu_choices, "1"}, {screen::transmit_question, "145925"}, {screen::pause_text, ""},
                     {screen::repeat_question, "1"}},
                    {shown(screen::menu_question), shown(screen::menu_choices)}}),
    [](const auto& info) { return test_names::camel_case(info.param.name); });

// The bell of an error line sounds and takes no column: the line shows two
// blanks and then the error text.
TEST(ErrorLine, RingsTheBellWithoutTakingAColumn)
{
    terminal_run run;
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run));
    ASSERT_TRUE(answer_question(run, screen::menu_choices, "4"));
    ASSERT_TRUE(wait_for_output(run, shown(screen::menu_choices) + std::string(program_line_end)));
    const screen_image screen = play_on_screen(run.output);
    EXPECT_EQ(screen.bells, 1);
    EXPECT_NE(find_line(screen, "  ** ERROR: Opci\xC3\xB3n incorrecta."), screen.lines.size())
        << show_bytes(run.output);
}

// The pause leaves its line pending: one empty line between the line on
// which Enter was pressed and the requested-frequency row.
TEST(PauseLayout, OneEmptyLineFollowsTheAnswerLine)
{
    terminal_run run;
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run));
    ASSERT_TRUE(answer_question(run, screen::menu_choices, "1"));
    ASSERT_TRUE(answer_question(run, screen::transmit_question, "145925"));
    ASSERT_TRUE(answer_question(run, screen::pause_text, ""));
    const std::string requested = shown(screen::requested_frequency("TX", "145925"));
    ASSERT_TRUE(wait_for_output(run, requested));

    // In bytes: the pause text and its line end, the echoed Enter, then the
    // pending line end before the row.
    EXPECT_NE(run.output.find(shown(screen::pause_text) + std::string(program_line_end) +
                              std::string(echoed_enter) + std::string(program_line_end) + requested),
              std::string::npos)
        << show_bytes(run.output);
    const screen_image screen = play_on_screen(run.output);
    const std::size_t pause_line = find_line(screen, shown(screen::pause_text));
    ASSERT_LT(pause_line + 3, screen.lines.size());
    EXPECT_EQ(screen.lines[pause_line + 1], "");  // Enter was pressed here
    EXPECT_EQ(screen.lines[pause_line + 2], "");
    EXPECT_EQ(screen.lines[pause_line + 3], requested);
}

// The stop: after "Programa Finalizado" its line end and one more, which
// shows as one empty line, and nothing else.
TEST(StopLayout, OneEmptyLineFollowsTheStopMessage)
{
    terminal_run run;
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run));
    ASSERT_TRUE(answer_question(run, screen::menu_choices, "3"));
    ASSERT_TRUE(finish_run(run));
    EXPECT_EQ(exit_status(run), 0);
    const std::string end = std::string(program_line_end) + "Programa Finalizado" + std::string(program_line_end) +
                            std::string(program_line_end);
    EXPECT_TRUE(run.output.ends_with(std::string("     E-mail: ") + build_values::email_address
                                     + std::string(program_line_end) + end))
        << show_bytes(run.output);

    const screen_image screen = play_on_screen(run.output);
    ASSERT_GE(screen.lines.size(), 3u);
    EXPECT_EQ(screen.lines[screen.lines.size() - 3], "Programa Finalizado");
    EXPECT_EQ(screen.lines[screen.lines.size() - 2], "");
    EXPECT_EQ(screen.lines.back(), "");
    EXPECT_EQ(screen.cursor_column, 0u);
}

// Empty lines and lines of blanks typed before the answer are skipped: the
// read waits on and writes nothing, the question is not asked again.
TEST(BlankLinesBeforeAnswer, WriteNothingWhileTheReadWaits)
{
    terminal_run run;
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run));
    ASSERT_TRUE(answer_question(run, screen::menu_choices, "1"));
    const std::string question = shown(screen::transmit_question) + std::string(program_line_end);
    ASSERT_TRUE(wait_for_output(run, question));
    type_line(run, "");
    ASSERT_TRUE(wait_for_output(run, echoed_enter));
    type_line(run, "   \t  ");
    ASSERT_TRUE(wait_for_output(run, "   \t  " + std::string(echoed_enter)));
    type_line(run, "145925");
    const std::string reached = shown(screen::reached_frequency("145925"));
    ASSERT_TRUE(wait_for_output(run, reached));

    // Between the question and the reached-frequency row only the echo of
    // the three typed lines, and the line end of the empty line 8.
    const std::string expected = question + std::string(echoed_enter) + "   \t  " + std::string(echoed_enter) +
                                 "145925" + std::string(echoed_enter) + std::string(program_line_end) + reached;
    EXPECT_NE(run.output.find(expected), std::string::npos) << show_bytes(run.output);

    const screen_image screen = play_on_screen(run.output);
    const std::size_t question_line = find_line(screen, shown(screen::transmit_question));
    ASSERT_LT(question_line + 5, screen.lines.size());
    EXPECT_EQ(screen.lines[question_line + 1], "");
    EXPECT_EQ(screen.lines[question_line + 2], std::string(10, ' '));  // blanks up to and past the tab stop
    EXPECT_EQ(screen.lines[question_line + 3], "145925");
    EXPECT_EQ(screen.lines[question_line + 4], "");
    EXPECT_EQ(screen.lines[question_line + 5], reached);
    EXPECT_EQ(find_line(screen, shown(screen::transmit_question), question_line + 1), screen.lines.size());
}

}  // namespace
}  // namespace pty
