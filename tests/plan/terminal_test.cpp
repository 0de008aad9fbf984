// The built tool with its standard output on a pseudo-terminal of a chosen
// width, as a user at a console runs it: the table fits the terminal's own
// width, and no format lets a name's control characters reach the screen.
// The same names through a pipe: CSV keeps them, JSON escapes them.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "receive_setting_texts.h"
#include "run_plan.h"
#include "support/terminal.h"
#include "table_lines.h"

namespace {

using plan_test::run_plan;

struct screen_outcome {
    std::string screen;  // what the terminal got, its line ends as 13 10
    std::string errors;  // standard error, on a pipe
    int exit_status = -1;
};

// Single quotes for the shell, its own quotes closed and escaped.
std::string shell_quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs kelmor-plan on a terminal `columns` wide (0: one that knows no
// width), with the variables given: a script sets the terminal's size with
// stty, then becomes kelmor-plan.
screen_outcome run_on_terminal(const std::vector<std::string>& arguments, unsigned columns,
                               const std::vector<std::pair<std::string, std::string>>& environment = {})
{
    const std::string folder = plan_test::make_scratch_directory();
    std::string script = "#!/bin/sh\nstty cols " + std::to_string(columns) + " rows 25 || exit 125\nexec " +
                         shell_quoted(plan_test::plan_executable());
    for (const std::string& argument : arguments) {
        script += ' ';
        script += shell_quoted(argument);
    }
    script += "\n";
    const std::string path = folder + "/run.sh";
    plan_test::write_text_file(path, script);
    chmod(path.c_str(), 0755);

    support::terminal_options options;
    options.program = path;
    options.environment = environment;
    support::terminal_run run;
    screen_outcome outcome;
    if (!support::start_terminal_run(run, options) || !support::finish_terminal_run(run))
        ADD_FAILURE() << run.problem;
    outcome.screen = run.output;
    outcome.errors = run.errors;
    outcome.exit_status = support::exit_status(run);
    plan_test::remove_tree(folder);
    return outcome;
}

// The screen's lines with LF ends, as a pipe would have them.
std::string as_lines(const std::string& screen)
{
    std::string text;
    for (const std::string& line : table_lines::split(screen, "\r\n"))
        text += line + "\n";
    return text;
}

// The names of tx are its operands again: the first column to go.
const std::string operands_table_of_100 =
    "Channel  Dir  Requested MHz  Reached MHz  Diodes 15-0          Status\n"
    "      1  TX         145.925      145.925  0111 0010 0000 0001  ok\n"
    "      2  TX         400.000                                    out of range\n"
    "      3  TX         327.675      327.675  1111 1111 1111 1111  ok\n";

const std::vector<std::string> operands = {"tx", "145925", "400000", "327675"};

const std::string operands_message =
    "kelmor-plan: channel 2 (400000): tx 400000 kHz is out of range (transmit frequencies run from 5 to 327675 kHz): nothing is set\n";

// The terminal's own width counts, whatever COLUMNS says.
TEST(OnATerminal, TheTableFitsTheTerminalsOwnWidth)
{
    const screen_outcome outcome = run_on_terminal(operands, 100, {{"COLUMNS", "60"}});
    EXPECT_EQ(as_lines(outcome.screen), operands_table_of_100) << support::show_bytes(outcome.screen);
    EXPECT_EQ(outcome.errors, operands_message);
    EXPECT_EQ(outcome.exit_status, 1);
}

// At each width no line on the screen is longer than the terminal (names of
// several bytes a character among them), and the table is the one a pipe
// gets with COLUMNS of that width.
TEST(OnATerminal, NoLineIsLongerThanTheTerminal)
{
    const std::string folder = plan_test::make_scratch_directory();
    const std::string plan = folder + "/plan.csv";
    plan_test::write_text_file(plan,
                               "Location,Name,Frequency,Duplex,Offset\n"
                               "1,Ñandú ✓ €€€€€€€€€€€€€€,145.5,-,0.6\n"
                               "2,Añorga,446.00625,split,327.675\n");
    for (const unsigned columns : {40u, 60u, 80u, 100u, 140u}) {
        SCOPED_TRACE(columns);
        const screen_outcome outcome = run_on_terminal({"channels", plan}, columns, {{"COLUMNS", "1000"}});
        EXPECT_EQ(outcome.exit_status, 1) << outcome.errors;
        const std::vector<std::string> lines = table_lines::split(outcome.screen, "\r\n");
        // At 40, a block of two lines for each of the four settings.
        EXPECT_EQ(lines.size(), columns < 47 ? 8u : 5u) << support::show_bytes(outcome.screen);
        for (const std::string& line : lines)
            EXPECT_LE(table_lines::characters(line), columns) << line;
        plan_test::run_settings settings;
        settings.environment.push_back("COLUMNS=" + std::to_string(columns));
        EXPECT_EQ(as_lines(outcome.screen), run_plan({"channels", plan}, settings).output);
    }
    plan_test::remove_tree(folder);
}

// A terminal that knows no width (a serial line) leaves it to COLUMNS, and
// without that to 80 columns.
TEST(OnATerminal, OneWithoutAWidthTakesColumnsOr80)
{
    plan_test::run_settings settings;
    settings.environment.push_back("COLUMNS=100");
    EXPECT_EQ(run_plan(operands, settings).output, operands_table_of_100);
    EXPECT_EQ(as_lines(run_on_terminal(operands, 0, {{"COLUMNS", "100"}}).screen), operands_table_of_100);
    EXPECT_EQ(as_lines(run_on_terminal(operands, 0).screen), run_plan(operands).output);
    EXPECT_EQ(as_lines(run_on_terminal({"--wide", "tx", "145925"}, 40).screen),
              run_plan({"--wide", "tx", "145925"}).output);
}

// Names that hold what a terminal obeys: an ESC sequence that clears the
// screen, an OSC 52 string that writes the clipboard, a C1 CSI, a
// right-to-left override, isolates and a zero-width space, a tab and DEL.
const std::string hostile_file =
    "Location,Name,Frequency,Duplex,Offset\n"
    "1,a\x1b[2Jb,146.52,off,0\n"
    "2,\x1b]52;c;aGk=\x07,146.52,off,0\n"
    "3,\xc2\x9b" "31mred,146.52,off,0\n"
    "4,\xe2\x80\xae" "evil\xe2\x80\xac,146.52,off,0\n"
    "5,\xe2\x81\xa6iso\xe2\x81\xa9 zw\xe2\x80\x8b,146.5225,off,0\n"
    "6,\"tab\there\x7f, ok\",146.52,off,0\n"
    "7,fine ñ,146.52,off,0\n";

// The message of the one channel off the grid, its name made safe.
const std::string hostile_message =
    "kelmor-plan: channel 5 (\uFFFDiso\uFFFD zw\uFFFD): rx 146522.5 kHz is off-grid, not a multiple of 5 kHz: "
    "the matrix sets 146520 kHz\n";

const std::string hostile_table =
    "Channel  Name              Dir  Reached MHz  Diodes 15-0          Status\n"
    "      1  a\uFFFD[2Jb            RX       146.520  0110 0001 1001 1000  ok\n"
    "      2  \uFFFD]52;c;aGk=\uFFFD      RX       146.520  0110 0001 1001 1000  ok\n"
    "      3  \uFFFD31mred           RX       146.520  0110 0001 1001 1000  ok\n"
    "      4  \uFFFDevil\uFFFD            RX       146.520  0110 0001 1001 1000  ok\n"
    "      5  \uFFFDiso\uFFFD zw\uFFFD         RX       146.520  0110 0001 1001 1000  off-grid\n"
    "      6  tab\uFFFDhere\uFFFD, ok     RX       146.520  0110 0001 1001 1000  ok\n"
    "      7  fine ñ            RX       146.520  0110 0001 1001 1000  ok\n";

using receive_setting_texts::csv_header;
using receive_setting_texts::csv_rest;
using receive_setting_texts::off_grid_rest;
using receive_setting_texts::json_object;

// On a screen every control is U+FFFD, as in the table.
const std::string hostile_csv_on_screen =
    csv_header +
    "1,a\uFFFD[2Jb" + csv_rest +
    "2,\uFFFD]52;c;aGk=\uFFFD" + csv_rest +
    "3,\uFFFD31mred" + csv_rest +
    "4,\uFFFDevil\uFFFD" + csv_rest +
    "5,\uFFFDiso\uFFFD zw\uFFFD" + off_grid_rest +
    "6,\"tab\uFFFDhere\uFFFD, ok\"" + csv_rest +
    "7,fine ñ" + csv_rest;

// In a file or a pipe the names are kept, every byte.
const std::string hostile_csv_kept =
    csv_header +
    "1,a\x1b[2Jb" + csv_rest +
    "2,\x1b]52;c;aGk=\x07" + csv_rest +
    "3,\xc2\x9b" "31mred" + csv_rest +
    "4,\xe2\x80\xae" "evil\xe2\x80\xac" + csv_rest +
    "5,\xe2\x81\xa6iso\xe2\x81\xa9 zw\xe2\x80\x8b" + off_grid_rest +
    "6,\"tab\there\x7f, ok\"" + csv_rest +
    "7,fine ñ" + csv_rest;

// JSON is the same everywhere: every control escaped, so kept and inert.
const std::string hostile_json =
    "[\n" + json_object("1", "a\\u001b[2Jb", 2) + ",\n" +
    json_object("2", "\\u001b]52;c;aGk=\\u0007", 3) + ",\n" +
    json_object("3", "\\u009b31mred", 4) + ",\n" +
    json_object("4", "\\u202eevil\\u202c", 5) + ",\n" +
    json_object("5", "\\u2066iso\\u2069 zw\\u200b", 6, true) + ",\n" +
    json_object("6", "tab\\there\\u007f, ok", 7) + ",\n" +
    json_object("7", "fine ñ", 8) + "\n]\n";

// Whether a screen holds a byte or a character that a terminal would obey
// or hide: a C0 control other than the line end 13 10, DEL, a C1 control, a
// bidirectional control or mark, a zero-width or invisible one, a line or
// paragraph separator, the byte order mark. Empty when it holds none.
std::string first_screen_control(const std::string& screen)
{
    const std::string lines = as_lines(screen);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto c = static_cast<unsigned char>(lines[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7F)
            return "byte " + std::to_string(c) + " at " + std::to_string(i);
        if (c == 0xC2 && i + 1 < lines.size() && static_cast<unsigned char>(lines[i + 1]) < 0xA0)
            return "a C1 control at " + std::to_string(i);
        if (c == 0xE2 && i + 2 < lines.size()) {
            const auto second = static_cast<unsigned char>(lines[i + 1]);
            const auto third = static_cast<unsigned char>(lines[i + 2]);
            if ((second == 0x80 && ((third >= 0x8B && third <= 0x8F) || (third >= 0xA8 && third <= 0xAE))) ||
                (second == 0x81 && ((third >= 0xA6 && third <= 0xA9) || (third >= 0xA0 && third <= 0xA4))))
                return "a bidirectional, invisible or zero-width control, or a separator, at " + std::to_string(i);
        }
        if (lines.compare(i, 2, "\xd8\x9c") == 0 || lines.compare(i, 3, "\xef\xbb\xbf") == 0)
            return "the Arabic letter mark or the byte order mark at " + std::to_string(i);
    }
    return "";
}

class HostileNames : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = plan_test::make_scratch_directory();
        plan_test::write_text_file(folder + "/hostile.csv", hostile_file);
    }
    static void TearDownTestSuite() { plan_test::remove_tree(folder); }
    static std::string plan() { return folder + "/hostile.csv"; }
    static std::string folder;
};

std::string HostileNames::folder;

TEST_F(HostileNames, NoFormatLetsThemReachATerminal)
{
    const std::pair<const char*, const std::string*> formats[] = {
        {"text", &hostile_table}, {"csv", &hostile_csv_on_screen}, {"json", &hostile_json}};
    for (const auto& [format, expected] : formats) {
        SCOPED_TRACE(format);
        const screen_outcome outcome = run_on_terminal({"channels", "-f", format, plan()}, 80);
        EXPECT_EQ(first_screen_control(outcome.screen), "");
        EXPECT_EQ(as_lines(outcome.screen), *expected) << support::show_bytes(outcome.screen);
        EXPECT_EQ(outcome.errors, hostile_message);
        EXPECT_EQ(outcome.exit_status, 1);
    }
}

TEST_F(HostileNames, APipeGetsCsvThatKeepsThemAndJsonThatEscapesThem)
{
    const std::pair<const char*, const std::string*> formats[] = {
        {"text", &hostile_table}, {"csv", &hostile_csv_kept}, {"json", &hostile_json}};
    for (const auto& [format, expected] : formats) {
        SCOPED_TRACE(format);
        const plan_test::run_outcome outcome = run_plan({"channels", "-f", format, plan()});
        EXPECT_EQ(outcome.output, *expected);
        EXPECT_EQ(outcome.errors, hostile_message);
        EXPECT_EQ(outcome.exit_status, 1);
    }
}

// Names of the invisible characters that a terminal hides or breaks a line
// at: the Arabic letter mark, the separators, the word joiner and the
// invisible operators, the byte order mark; and noncharacters.
const std::string invisible_file =
    "Location,Name,Frequency,Duplex,Offset\n"
    "1,\xd8\x9c" "ab\xe2\x80\xa8" "cd\xe2\x80\xa9,146.52,off,0\n"
    "2,x\xe2\x81\xa0y\xe2\x81\xa1\xe2\x81\xa2\xe2\x81\xa3\xe2\x81\xa4\xef\xbb\xbf,146.5225,off,0\n"
    "3,\xef\xb7\x90\xf4\x8f\xbf\xbf,146.52,off,0\n";

const std::string invisible_message =
    "kelmor-plan: channel 2 (x\uFFFDy\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD): rx 146522.5 kHz is off-grid, not a multiple of "
    "5 kHz: the matrix sets 146520 kHz\n";

const std::string invisible_table =
    "Channel  Name              Dir  Reached MHz  Diodes 15-0          Status\n"
    "      1  \uFFFDab\uFFFDcd\uFFFD           RX       146.520  0110 0001 1001 1000  ok\n"
    "      2  x\uFFFDy\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD          RX       146.520  0110 0001 1001 1000  off-grid\n"
    "      3  \uFFFD\uFFFD                RX       146.520  0110 0001 1001 1000  ok\n";

const std::string invisible_csv_on_screen = csv_header + "1,\uFFFDab\uFFFDcd\uFFFD" + csv_rest +
                                            "2,x\uFFFDy\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD" + off_grid_rest +
                                            "3,\uFFFD\uFFFD" + csv_rest;

const std::string invisible_json = "[\n" + json_object("1", "\\u061cab\\u2028cd\\u2029", 2) + ",\n" +
                                   json_object("2", "x\\u2060y\\u2061\\u2062\\u2063\\u2064\\ufeff", 3, true) + ",\n" +
                                   json_object("3", "\uFFFD\uFFFD", 4) + "\n]\n";

TEST(InvisibleNames, NoFormatLetsThemReachATerminal)
{
    const std::string folder = plan_test::make_scratch_directory();
    plan_test::write_text_file(folder + "/invisible.csv", invisible_file);
    const std::pair<const char*, const std::string*> formats[] = {
        {"text", &invisible_table}, {"csv", &invisible_csv_on_screen}, {"json", &invisible_json}};
    for (const auto& [format, expected] : formats) {
        SCOPED_TRACE(format);
        const screen_outcome outcome = run_on_terminal({"channels", "-f", format, folder + "/invisible.csv"}, 80);
        EXPECT_EQ(first_screen_control(outcome.screen), "");
        EXPECT_EQ(as_lines(outcome.screen), *expected) << support::show_bytes(outcome.screen);
        EXPECT_EQ(outcome.errors, invisible_message);
        EXPECT_EQ(outcome.exit_status, 1);
    }
    plan_test::remove_tree(folder);
}

}  // namespace
