// Names of wide, combining and invisible characters through the built tool,
// from a file and from a pipe: the text table keeps to its columns as a
// screen counts them (ideographs and emoji two columns, accents none), cuts
// names between characters with an ellipsis, and no format lets a
// noncharacter through; the invisible characters are U+FFFD in the table
// and the messages, kept in CSV, escaped in JSON.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "receive_setting_texts.h"
#include "run_plan.h"
#include "table_lines.h"

namespace {

using plan_test::run_plan;

const std::string python = "/usr/bin/python3";

// The screen columns of each line of `text`, as Python's unicodedata counts
// them, apart from the tool's own table: East Asian wide and fullwidth two,
// combining marks and format characters none.
std::vector<int> columns_of_lines(const std::string& text)
{
    const std::string script =
        "import sys, unicodedata\n"
        "for line in sys.stdin.read().split('\\n')[:-1]:\n"
        "    print(sum(0 if unicodedata.category(c) in ('Mn', 'Me', 'Cf') else\n"
        "              2 if unicodedata.east_asian_width(c) in 'WF' else 1 for c in line))\n";
    plan_test::run_settings settings;
    settings.input = text;
    settings.environment.push_back("PYTHONIOENCODING=utf-8");
    const plan_test::run_outcome run = plan_test::run_program({python, "-c", script}, settings);
    EXPECT_EQ(run.exit_status, 0) << run.errors;
    std::vector<int> columns;
    std::istringstream lines(run.output);
    for (int n; lines >> n;)
        columns.push_back(n);
    return columns;
}

// Ideographs (17 of them, one more than the name's column has room for),
// accents written as combining marks, emoji, halfwidth and fullwidth forms,
// and a Location of ideographs wider than its column.
const std::string wide_file =
    "Location,Name,Frequency,Duplex,Offset\n"
    "1,漢字漢字漢字漢字漢字漢字漢字漢字漢,145.5,-,0.6\n"
    "2,Jose\xcc\x81 Mari\xcc\x81" "a N\xcc\x83" "andu\xcc\x81,146.52,off,0\n"
    "3,\xf0\x9f\x93\xa1 Repeater \xf0\x9f\x98\x80,146.5225,off,0\n"
    "4,ｶﾀｶﾅ ＡＢＣ,146.52,off,0\n"
    "漢字漢字,e\xcc\x81,146.52,off,0\n";

const std::string wide_table =
    "Channel  Name              Dir  Reached MHz  Diodes 15-0          Status\n"
    "      1  漢字漢字漢字漢…   RX       145.500  0110 0000 1100 1100  ok\n"
    "      1  漢字漢字漢字漢…   TX       144.900  0111 0001 0011 0100  ok\n"
    "      2  Jose\xcc\x81 Mari\xcc\x81" "a N\xcc\x83" "andu\xcc\x81  RX       146.520  0110 0001 1001 1000  ok\n"
    "      3  \xf0\x9f\x93\xa1 Repeater \xf0\x9f\x98\x80    RX       146.520  0110 0001 1001 1000  off-grid\n"
    "      4  ｶﾀｶﾅ ＡＢＣ       RX       146.520  0110 0001 1001 1000  ok\n"
    "漢字漢…  e\xcc\x81                 RX       146.520  0110 0001 1001 1000  ok\n";

const std::string wide_message =
    "kelmor-plan: channel 3 (\xf0\x9f\x93\xa1 Repeater \xf0\x9f\x98\x80): rx 146522.5 kHz is off-grid, not a multiple "
    "of 5 kHz: the matrix sets 146520 kHz\n";

class WideNames : public plan_test::scratch_folder_test {};

TEST_F(WideNames, KeepTheTableInItsColumnsFromAFileAndFromAPipe)
{
    if (!plan_test::need_tool(python, "python3"))
        return;
    const std::string path = file("wide.csv", wide_file);
    plan_test::run_settings from_pipe;
    from_pipe.input = wide_file;
    plan_test::run_settings from_file = from_pipe;
    from_file.input_from = plan_test::input_kind::file;
    const std::pair<std::vector<std::string>, plan_test::run_settings> runs[] = {
        {{"channels", path}, {}}, {{"channels", "-"}, from_pipe}, {{"channels"}, from_file}};
    for (const auto& [arguments, settings] : runs) {
        SCOPED_TRACE(arguments.back());
        const plan_test::run_outcome outcome = run_plan(arguments, settings);
        EXPECT_EQ(outcome.output, wide_table);
        EXPECT_EQ(outcome.errors, wide_message);
        EXPECT_EQ(outcome.exit_status, 1);
    }
    // Every row as wide as the others, the status and the line end aside:
    // the columns line up on a screen.
    const std::vector<int> columns = columns_of_lines(wide_table);
    ASSERT_EQ(columns.size(), 7u);
    const std::vector<std::string> lines = table_lines::split(wide_table, "\n");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::size_t status = lines[i].rfind("  ") + 2;
        EXPECT_EQ(columns[i] - static_cast<int>(table_lines::characters(lines[i].substr(status))), 66) << lines[i];
    }
}

// At any width, no line of the table is wider than the screen once the
// pattern and the status fit.
TEST_F(WideNames, NoLineIsWiderThanTheScreen)
{
    if (!plan_test::need_tool(python, "python3"))
        return;
    const std::string path = file("wide.csv", wide_file);
    for (const int width : {33, 40, 50, 60, 72, 80, 100}) {
        SCOPED_TRACE(width);
        plan_test::run_settings settings;
        settings.environment.push_back("COLUMNS=" + std::to_string(width));
        const plan_test::run_outcome outcome = run_plan({"channels", path}, settings);
        EXPECT_EQ(outcome.exit_status, 1);
        for (const int columns : columns_of_lines(outcome.output))
            EXPECT_LE(columns, width) << outcome.output;
    }
    // Every column, names cut to theirs (--wide would keep them whole): the
    // headings' 107 columns before "Open diodes", then each line's list of
    // open diodes.
    const std::vector<std::string> lists = {"Open diodes",   "2 3 6 7 13 14", "2 4 5 8 12 13 14", "3 4 7 8 13 14",
                                            "3 4 7 8 13 14", "3 4 7 8 13 14", "3 4 7 8 13 14"};
    std::vector<int> wide;
    for (const std::string& list : lists)
        wide.push_back(107 + static_cast<int>(list.size()));
    plan_test::run_settings every_column;
    every_column.environment.push_back("COLUMNS=1000");
    EXPECT_EQ(columns_of_lines(run_plan({"channels", path}, every_column).output), wide);
}

// Noncharacters, at the edges of the planes, and the invisible characters
// that join the screen controls: the Arabic letter mark, the line and
// paragraph separators, the word joiner and the invisible operators, the
// byte order mark.
const std::string invisible_file =
    "Location,Name,Frequency,Duplex,Offset\n"
    "\xef\xb7\x90" "1,a\xef\xb7\xaf" "b\xef\xbf\xbe" "c\xef\xbf\xbf,146.52,off,0\n"
    "2,\xf0\x9f\xbf\xbe\xf0\x9f\xbf\xbf\xf4\x8f\xbf\xbe\xf4\x8f\xbf\xbf,146.5225,off,0\n"
    "3,\xd8\x9c" "ab\xe2\x80\xa8" "cd\xe2\x80\xa9,146.5225,off,0\n"
    "4,x\xe2\x81\xa0y\xe2\x81\xa1\xe2\x81\xa2\xe2\x81\xa3\xe2\x81\xa4\xef\xbb\xbf,146.52,off,0\n"
    "5,\xef\xb7\x8f\xef\xb7\xb0\xef\xbf\xbd\xf0\x9f\xbf\xbd,146.52,off,0\n";

const std::string invisible_table =
    "Channel  Name              Dir  Reached MHz  Diodes 15-0          Status\n"
    "     \uFFFD1  a\uFFFDb\uFFFDc\uFFFD            RX       146.520  0110 0001 1001 1000  ok\n"
    "      2  \uFFFD\uFFFD\uFFFD\uFFFD              RX       146.520  0110 0001 1001 1000  off-grid\n"
    "      3  \uFFFDab\uFFFDcd\uFFFD           RX       146.520  0110 0001 1001 1000  off-grid\n"
    "      4  x\uFFFDy\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD          RX       146.520  0110 0001 1001 1000  ok\n"
    "      5  \uFDCF\uFDF0\uFFFD\U0001FFFD              RX       146.520  0110 0001 1001 1000  ok\n";

const std::string invisible_messages =
    "kelmor-plan: channel 2 (\uFFFD\uFFFD\uFFFD\uFFFD): rx 146522.5 kHz is off-grid, not a multiple of 5 kHz: the "
    "matrix sets 146520 kHz\n"
    "kelmor-plan: channel 3 (\uFFFDab\uFFFDcd\uFFFD): rx 146522.5 kHz is off-grid, not a multiple of 5 kHz: the "
    "matrix sets 146520 kHz\n";

using receive_setting_texts::csv_header;
using receive_setting_texts::json_object;
const std::string& on_grid = receive_setting_texts::csv_rest;
const std::string& off_grid = receive_setting_texts::off_grid_rest;

// A file keeps the invisible characters, not the noncharacters.
const std::string invisible_csv =
    csv_header + "\uFFFD1,a\uFFFDb\uFFFDc\uFFFD" + on_grid + "2,\uFFFD\uFFFD\uFFFD\uFFFD" + off_grid +
    "3,\xd8\x9c" "ab\xe2\x80\xa8" "cd\xe2\x80\xa9" + off_grid +
    "4,x\xe2\x81\xa0y\xe2\x81\xa1\xe2\x81\xa2\xe2\x81\xa3\xe2\x81\xa4\xef\xbb\xbf" + on_grid +
    "5,\uFDCF\uFDF0\uFFFD\U0001FFFD" + on_grid;

const std::string invisible_json =
    "[\n" + json_object("\uFFFD1", "a\uFFFDb\uFFFDc\uFFFD", 2) + ",\n" +
    json_object("2", "\uFFFD\uFFFD\uFFFD\uFFFD", 3, true) + ",\n" +
    json_object("3", "\\u061cab\\u2028cd\\u2029", 4, true) + ",\n" +
    json_object("4", "x\\u2060y\\u2061\\u2062\\u2063\\u2064\\ufeff", 5) + ",\n" +
    json_object("5", "\uFDCF\uFDF0\uFFFD\U0001FFFD", 6) + "\n]\n";

TEST_F(WideNames, NoncharactersAndInvisibleCharactersFromAFileAndFromAPipe)
{
    const std::string path = file("invisible.csv", invisible_file);
    const std::pair<const char*, const std::string*> formats[] = {
        {"text", &invisible_table}, {"csv", &invisible_csv}, {"json", &invisible_json}};
    for (const auto& [format, expected] : formats) {
        for (const bool piped : {false, true}) {
            SCOPED_TRACE(std::string(format) + (piped ? " from a pipe" : " from a file"));
            plan_test::run_settings settings;
            settings.input = invisible_file;
            const plan_test::run_outcome outcome =
                piped ? run_plan({"channels", "-f", format}, settings) : run_plan({"channels", "-f", format, path});
            EXPECT_EQ(outcome.output, *expected);
            EXPECT_EQ(outcome.errors, invisible_messages);
            EXPECT_EQ(outcome.exit_status, 1);
        }
    }
}

// A file's name in a message is made safe as its rows are.
TEST_F(WideNames, AFilesNameInAMessageShowsNoInvisibleCharacter)
{
    const std::string path = file("bad\xe2\x80\xa8name\xef\xbf\xbe.csv", "Location,Name,Frequency,Duplex,Offset\n1,x,abc,,\n");
    const plan_test::run_outcome outcome = run_plan({"channels", path});
    const std::string shown = folder + "/bad\uFFFDname\uFFFD.csv:2: ";
    EXPECT_EQ(outcome.errors.rfind("kelmor-plan: " + shown, 0), 0u) << outcome.errors;
    EXPECT_EQ(outcome.exit_status, 2);
}

}  // namespace
