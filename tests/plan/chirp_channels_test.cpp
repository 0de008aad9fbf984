// `kelmor-plan channels` end to end: CHIRP files as CHIRP's own CSV driver
// writes them and the stock lists CHIRP installs, malformed rows and files
// that cannot be read, and memory that does not grow with the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "plan/frequency.h"
#include "run_plan.h"
#include "support/tools.h"

namespace {

using namespace plan_test;
using namespace std::string_literals;

// Named by absolute path, since CHIRP's modules belong to the system's Python and another python3
// may come first on PATH.
const std::string system_python = "/usr/bin/python3";
const std::string stock_lists = "/usr/share/chirp/stock_configs";
const std::string chirp_header = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
                                 "DtcsPolarity,Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";
// Nine columns ending in a bare LF. It is also the whole output when a file gives no rows in CSV,
// so the unreadable cases compare against it directly.
const std::string csv_heading = "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n";

using tools::under_ci;

// How a malformed row is named on standard error.
std::string malformed_line(const std::string& file, long line, const std::string& reason)
{
    // The newline is part of the result, so a case can add up several calls and compare the sum
    // with all of standard error.
    return "kelmor-plan: " + file + ":" + std::to_string(line) + ": " + reason + "\n";
}

// A final newline adds no empty last line and empty text gives no lines, so the size is the number
// of messages.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The channel and direction of each output row: "1 rx", "1 tx", ...
std::vector<std::string> rows_written(const std::string& csv)
{
    std::vector<std::string> rows;
    const std::vector<std::vector<std::string>> records = split_csv(csv);
    // Starts at 1 to pass over the heading; with no records at all the loop does not run. A row
    // too short to have a direction makes at() throw, which fails the test.
    for (std::size_t i = 1; i < records.size(); ++i)
        rows.push_back(records[i].at(0) + " " + records[i].at(2));
    return rows;
}

// Owns one temporary folder from construction to destruction. Keep the object alive until the last
// run that reads from the folder has ended, because the destructor removes the whole tree.
class scratch {
public:
    scratch() : path_(make_scratch_directory()) {}
    ~scratch() { remove_tree(path_); }
    // Returns the full path, which serves both as the argument of a run and as the name expected
    // in its messages.
    std::string file(const std::string& name, const std::string& content) const
    {
        const std::string path = path_ + "/" + name;
        write_text_file(path, content);
        return path;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// One line of chirp.expected, split at `|`: location, name, receive frequency, duplex word,
// offset. Both frequencies are whole hertz, so sums and differences are exact.
struct expected_channel {
    std::string location, name;
    hertz receive;
    std::string duplex;
    hertz offset;
};

// Every row `channels` writes for a file CHIRP's driver saved is the row
// `rx` or `tx` writes for that frequency, under the channel's Location and
// Name, in the order rx, then tx unless Duplex is off.
TEST(ChannelsFromChirp, EachRowIsTheSettingOfItsFrequency)
{
    if (!need_tool(system_python, "python3"))
        return;
    const scratch folder;
    const run_outcome made = run_program({system_python, KELMOR_PLAN_TEST_DIR "/chirp_files.py", folder.path()});
    // Status 3 is the script's way of saying that CHIRP is not installed. That is a skip on a
    // developer's machine but a failure under CI; any other status but 0 fails at the assertion
    // below.
    if (made.exit_status == 3) {
        if (under_ci())
            FAIL() << made.errors << "CI installs the Debian package chirp";
        GTEST_SKIP() << made.errors;
    }
    ASSERT_EQ(made.exit_status, 0) << made.errors;

    std::vector<expected_channel> channels;
    for (const std::string& line : lines_of(read_text_file(folder.path() + "/chirp.expected"))) {
        std::vector<std::string> part;
        std::istringstream fields(line);
        // An empty field between two bars is kept, so a simplex channel with nothing in its duplex
        // field still gives five parts. A bar inside a name would give more and stop the test at
        // the size check.
        for (std::string field; std::getline(fields, field, '|');)
            part.push_back(field);
        ASSERT_EQ(part.size(), 5u) << line;
        std::string name;
        // The expected file keeps one channel a line, so a line break in a name is written there
        // as a backslash and an n. Only that pair is turned back; a backslash before another
        // character, or at the end of the name, stays as it is.
        for (std::size_t i = 0; i < part[1].size(); ++i) {
            if (part[1][i] == '\\' && i + 1 < part[1].size() && part[1][i + 1] == 'n') {
                name += '\n';
                // Steps over the n, which would otherwise be added to the name after the line
                // break.
                ++i;
            } else {
                name += part[1][i];
            }
        }
        channels.push_back({part[0], name, std::stoll(part[2]), part[3], std::stoll(part[4])});
    }
    // The `--` ends the options, so a frequency that came out negative would be taken as an
    // operand and not as an option.
    std::vector<std::string> receive = {"rx", "-f", "csv", "--"};
    std::vector<std::string> transmit = {"tx", "-f", "csv", "--"};
    for (const expected_channel& c : channels) {
        receive.push_back(format_khz(c.receive) + "k");
        // A channel with Duplex off adds nothing to the transmit list, which is why that list can
        // be shorter than the channels and needs its own index further down.
        if (c.duplex == "off")
            continue;
        // Offset is a shift for + and -, but the transmit frequency itself for split. Receiving on
        // 145600 kHz with - and 600 kHz gives 145000 kHz; split with 433500 kHz gives 433500 kHz
        // whatever the receive frequency. An empty Duplex transmits where it receives.
        const hertz tx = c.duplex == "+" ? c.receive + c.offset
                         : c.duplex == "-" ? c.receive - c.offset
                         : c.duplex == "split" ? c.offset
                                               : c.receive;
        transmit.push_back(format_khz(tx) + "k");
    }
    // One run takes all the frequencies, and its rows come back in the order of the arguments:
    // record 0 is the heading and record i + 1 belongs to the i-th receive frequency.
    const run_outcome rx = run_plan(receive);
    const run_outcome tx = run_plan(transmit);
    const run_outcome all = run_plan({"channels", folder.path() + "/chirp.csv", "-f", "csv"});

    const std::vector<std::vector<std::string>> rx_rows = split_csv(rx.output);
    const std::vector<std::vector<std::string>> tx_rows = split_csv(tx.output);
    std::vector<std::vector<std::string>> expected = {rx_rows.at(0)};
    // Counts the transmit rows used so far, starting after the heading. It moves only for channels
    // that transmit, so it falls behind i after each channel that is off.
    std::size_t next_tx = 1;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        std::vector<std::string> row = rx_rows.at(i + 1);
        // Only the first two columns are replaced, as a bare frequency has no Location or Name.
        // Direction, frequencies, bits and status are compared just as `rx` and `tx` wrote them.
        row[0] = channels[i].location;
        row[1] = channels[i].name;
        expected.push_back(row);
        if (channels[i].duplex == "off")
            continue;
        row = tx_rows.at(next_tx++);
        row[0] = channels[i].location;
        row[1] = channels[i].name;
        expected.push_back(row);
    }
    EXPECT_EQ(split_csv(all.output), expected);
    // The file holds off-grid and out-of-range channels, and no malformed row:
    // exactly the problems of the single settings, one line each.
    EXPECT_EQ(all.exit_status, 1);
    // A name with a line break must not split its message: the extra line would upset this count
    // and fail the check of the prefix below.
    EXPECT_EQ(lines_of(all.errors).size(), lines_of(rx.errors).size() + lines_of(tx.errors).size());
    for (const std::string& line : lines_of(all.errors))
        EXPECT_EQ(line.rfind("kelmor-plan: channel ", 0), 0u) << line;
}

// Every stock list CHIRP installs reads without a malformed row, each of its
// channels giving its rows (counted apart by Python's csv module).
TEST(ChannelsFromChirp, EveryStockListReads)
{
    // With an error_code the check does not throw, so a missing folder simply gives false and
    // leads to the skip or the failure.
    std::error_code error;
    if (!std::filesystem::is_directory(stock_lists, error)) {
        if (under_ci())
            FAIL() << stock_lists << " is missing; CI installs the Debian package chirp";
        GTEST_SKIP() << stock_lists << " is missing: install the Debian package chirp to run this test";
    }
    if (!need_tool(system_python, "python3"))
        return;
    // Counts the expected output rows without the program's own reader: one for a channel whose
    // Duplex is off, two for the others. The newline that print adds is matched in the comparison
    // below.
    const char* count_rows =
        "import csv, sys\n"
        "rows = list(csv.DictReader(open(sys.argv[1], newline='')))\n"
        "print(sum(1 if r['Duplex'] == 'off' else 2 for r in rows))\n";
    int lists = 0;
    for (const auto& entry : std::filesystem::directory_iterator(stock_lists)) {
        if (entry.path().extension() != ".csv")
            continue;
        ++lists;
        const std::string path = entry.path().string();
        const run_outcome run = run_plan({"channels", "-f", "csv", path});
        // Status 0 and status 1 both pass, because a stock list may hold channels off the grid or
        // out of range. Status 2 would mean a malformed row or a list that could not be read.
        EXPECT_NE(run.exit_status, 2) << path << "\n" << run.errors;
        // Messages on malformed rows begin with the path and a colon, while those on settings name
        // the channel, so finding the path here means that a row was rejected.
        EXPECT_EQ(run.errors.find(path + ":"), std::string::npos) << run.errors;
        const run_outcome counted = run_program({system_python, "-c", count_rows, path});
        ASSERT_EQ(counted.exit_status, 0) << counted.errors;
        EXPECT_EQ(std::to_string(rows_written(run.output).size()) + "\n", counted.output) << path;
        for (const std::vector<std::string>& record : split_csv(run.output))
            EXPECT_EQ(record.size(), 9u) << path;
    }
    // Without this count, a folder holding no .csv file would pass with nothing tested.
    EXPECT_GT(lists, 0);
}

struct bad_file_case {
    const char* what;
    std::string content;
    std::vector<std::string> rows;  // the rows still written
    std::string errors;             // "@" stands for the file's name
};

class ChannelsMalformed : public testing::TestWithParam<bad_file_case> {};

// Copies character by character, so an @ within the file's own name is not replaced again. Each @
// in a case's expected text becomes the name, so that text cannot hold a literal one.
std::string with_file_name(std::string text, const std::string& name)
{
    std::string named;
    for (const char c : text) {
        if (c == '@')
            named += name;
        else
            named += c;
    }
    return named;
}

// Each malformed row is named as FILE:LINE: reason, with the line it begins
// on; it is skipped, every other row is written, and the exit status is 2.
TEST_P(ChannelsMalformed, NamesTheRowAndWritesTheRest)
{
    const bad_file_case& c = GetParam();
    const scratch folder;
    const std::string path = folder.file("plan.csv", c.content);
    const run_outcome by_name = run_plan({"channels", path, "-f", "csv"});
    EXPECT_EQ(by_name.errors, with_file_name(c.errors, path)) << c.what;
    EXPECT_EQ(rows_written(by_name.output), c.rows) << c.what;
    EXPECT_EQ(by_name.exit_status, 2) << c.what;

    // The same from standard input, named "-".
    run_settings piped;
    piped.input = c.content;
    const run_outcome from_pipe = run_plan({"channels", "-f", "csv"}, piped);
    EXPECT_EQ(from_pipe.errors, with_file_name(c.errors, "-")) << c.what;
    // Rows carry no file name, so the output must be the same bytes from a pipe as from the named
    // file; only the messages differ.
    EXPECT_EQ(from_pipe.output, by_name.output) << c.what;
    EXPECT_EQ(from_pipe.exit_status, 2) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, ChannelsMalformed, testing::Values(
    bad_file_case{"every kind of malformed row, the rows between them written",
        chirp_header +
        "1,A,146.520000,,0.000000\r\n"
        "2,B,abc,,0.000000\r\n"
        "3,\"C\r\nD\",146.520000,Split,0.000000\r\n"
        "4,E,146.520000,+,\r\n"
        "5,F\r\n"
        "6,\"G\"x,146.520000,,0.000000\r\n"
        "7,G,146.520000,off,0.000000\r\n",
        {"1 rx", "1 tx", "7 rx"},
        malformed_line("@", 3, "Frequency \"abc\" is not a number of MHz") +
        malformed_line("@", 4, "Duplex \"Split\" is none of \"\", +, -, split, off") +
        malformed_line("@", 6, "Offset \"\" is not a number of MHz") +
        malformed_line("@", 7, "no field for column Frequency") +
        malformed_line("@", 8, "text follows the closing quote of a field")},
    bad_file_case{"a quote left open swallows the rest of the file",
        chirp_header + "1,A,146.52,,0\r\n2,\"B,146.52,,0\r\n3,C,146.52,,0\r\n",
        {"1 rx", "1 tx"},
        malformed_line("@", 3, "a quoted field is not closed by the end of the file")},
    bad_file_case{"a 10 MB field, and the rows after it",
        chirp_header + "1,\"" + std::string(10000000, 'n') + "\",146.52,,0\r\n2,B,146.52,,0\r\n",
        {"2 rx", "2 tx"},
        malformed_line("@", 2, "a field is longer than 4096 bytes")},
    bad_file_case{"a `;` file: its malformed rows, fields shown as written",
        "location;name;frequency;duplex;offset\r\n"
        "1;A;146,520,000;;0\r\n"
        "2;B;146,52;+;0.6,0\r\n"
        "3;C;146,52;;\r\n"
        "4;\"D\"x;146,52;;\r\n"
        "5;E,F;146,52\r\n",
        {"3 rx", "3 tx"},
        malformed_line("@", 2, "Frequency \"146,520,000\" is not a number of MHz") +
        malformed_line("@", 3, "Offset \"0.6,0\" is not a number of MHz") +
        malformed_line("@", 5, "text follows the closing quote of a field") +
        malformed_line("@", 6, "no field for column Duplex")},
    bad_file_case{"what a message shows of a field: printable, at most 32 bytes",
        chirp_header + "1,A,\x1b]0;title\x07" + std::string(40, '9') + ",,0\r\n",
        {},
        malformed_line("@", 2, "Frequency \"\\x1b]0;title\\x079999999999999999999999\"... is not a number of MHz")}));

// The message begins at the colon after the file name, so a case can put a line number there or
// leave it out. The flag make_it has a default, but message follows it, so each case has to give
// both.
struct unreadable_case {
    const char* what;
    std::string name;  // within the scratch folder; "-" for standard input
    std::string content;
    bool make_it = true;
    std::string message;  // after "kelmor-plan: FILE"
};

class ChannelsUnreadable : public testing::TestWithParam<unreadable_case> {};

// A file that cannot be read or is no channel list: one message naming it
// (and the line of a header row at fault), the format's empty document,
// exit status 2.
TEST_P(ChannelsUnreadable, SaysWhyAndWritesTheEmptyDocument)
{
    const unreadable_case& c = GetParam();
    const scratch folder;
    std::string path = c.name;
    run_settings settings;
    // A dash goes to the program as the file operand, with the content on standard input. With
    // make_it false the path is built but nothing is written there, so the open fails.
    if (c.name == "-")
        settings.input = c.content;
    else if (c.make_it)
        path = folder.file(c.name, c.content);
    else
        path = folder.path() + "/" + c.name;
    const run_outcome run = run_plan({"channels", path, "-f", "csv"}, settings);
    EXPECT_EQ(run.errors, "kelmor-plan: " + path + c.message + "\n") << c.what;
    EXPECT_EQ(run.output, csv_heading) << c.what;
    EXPECT_EQ(run.exit_status, 2) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, ChannelsUnreadable, testing::Values(
    unreadable_case{"no such file", "missing.csv", "", false, ": No such file or directory"},
    unreadable_case{"an empty file", "empty.csv", "", true, ": no rows, not even a header row"},
    unreadable_case{"empty standard input", "-", "", true, ": no rows, not even a header row"},
    unreadable_case{"a header without Offset", "short.csv", "Location,Name,Frequency,Duplex\r\n1,A,1,,\r\n", true,
        ":1: no column Offset in the header row"},
    unreadable_case{"another program's CSV, in lower case", "-", "\r\nname,frequency\r\nA,146.52\r\n", true,
        ":2: no column Location in the header row"},
    unreadable_case{"a list of another program", "other.csv", "Kanal;Frequenz;Ablage\r\n1;145,6;0\r\n", true,
        ":1: the header has no column Location; it holds: Kanal, Frequenz, Ablage"},
    unreadable_case{"a long list of another program, in Windows-1252", "-",
        "\xd1om,\x80,\x1b]52;c;x\x07,\"\",e,f,g,h,i,j,k\r\n", true,
        ":1: the header has no column Location; it holds: \u00d1om, \u20ac, \ufffd]52;c;x\ufffd, \"\", e, f, g, h "
        "and 3 more"}));

// Asks for JSON, so that the empty document is checked in a second format: an empty array in place
// of a heading.
TEST(ChannelsUnreadable, ADirectory)
{
    const scratch folder;
    const run_outcome run = run_plan({"channels", "-f", "json", folder.path()});
    EXPECT_EQ(run.errors, "kelmor-plan: " + folder.path() + ": Is a directory\n");
    EXPECT_EQ(run.output, "[]\n");
    EXPECT_EQ(run.exit_status, 2);
}

// An empty FILE, as a script's unset variable gives it, is a file that
// cannot be opened, never standard input: standard input holds a good list
// here, and not a row of it is read, in any format. Only "-" reads it.
TEST(ChannelsUnreadable, AnEmptyNameIsNoFileAndNotStandardInput)
{
    run_settings settings;
    settings.input = "Location,Name,Frequency,Duplex,Offset\n1,A,145.600000,,0\n";
    const struct {
        const char* format;
        const char* empty_document;
    } formats[] = {{"csv", csv_heading.c_str()}, {"json", "[]\n"}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        const run_outcome run = run_plan({"channels", "", "-f", f.format}, settings);
        EXPECT_EQ(run.errors, "kelmor-plan: '': No such file or directory\n");
        EXPECT_EQ(run.output, f.empty_document);
        EXPECT_EQ(run.exit_status, 2);
    }
    for (const char* format : {"text", "svg"}) {
        SCOPED_TRACE(format);
        const run_outcome run = run_plan({"channels", "", "-f", format}, settings);
        EXPECT_EQ(run.errors, "kelmor-plan: '': No such file or directory\n");
        EXPECT_EQ(run.output.find("145.600"), std::string::npos);
        EXPECT_EQ(run.exit_status, 2);
    }
    const run_outcome dash = run_plan({"channels", "-", "-f", "csv"}, settings);
    EXPECT_EQ(dash.errors, "");
    EXPECT_EQ(dash.exit_status, 0);
    EXPECT_NE(dash.output, csv_heading);
}

// A text of ASCII characters in UTF-16 of either byte order, as a
// spreadsheet's "Unicode text" saves it, with its byte order mark or not.
std::string utf16(const std::string& ascii, bool big_endian, bool with_mark)
{
    std::string out;
    if (with_mark)
        out = big_endian ? "\xfe\xff" : "\xff\xfe";
    for (const char c : ascii) {
        out += big_endian ? '\0' : c;
        out += big_endian ? c : '\0';
    }
    return out;
}

// A UTF-16 file is said to be UTF-16, with how to save it as UTF-8, never
// read as a header of garbage: from a file and from standard input, each
// byte order, with and without the mark; the empty document, status 2.
TEST(ChannelsUnreadable, AUtf16FileIsSaidToBeUtf16)
{
    const scratch folder;
    const std::string list = "Location,Name,Frequency,Duplex,Offset\r\n1,A,145.600000,,0\r\n";
    for (const bool big_endian : {false, true}) {
        for (const bool with_mark : {true, false}) {
            SCOPED_TRACE(std::string(big_endian ? "big" : "little") + "-endian" + (with_mark ? " with" : " without") +
                         " its mark");
            const std::string said = std::string(": the file is UTF-16 text, which kelmor-plan does not read: save it "
                                                 "as UTF-8 (a spreadsheet's \"CSV UTF-8\", or iconv -f ") +
                                     (big_endian ? "UTF-16BE" : "UTF-16LE") + " -t UTF-8)\n";
            const std::string path = folder.file("unicode.txt", utf16(list, big_endian, with_mark));
            const run_outcome from_file = run_plan({"channels", path, "-f", "csv"});
            EXPECT_EQ(from_file.errors, "kelmor-plan: " + path + said);
            EXPECT_EQ(from_file.output, csv_heading);
            EXPECT_EQ(from_file.exit_status, 2);
            run_settings settings;
            settings.input = utf16(list, big_endian, with_mark);
            const run_outcome from_pipe = run_plan({"channels", "-f", "json"}, settings);
            EXPECT_EQ(from_pipe.errors, "kelmor-plan: -" + said);
            EXPECT_EQ(from_pipe.output, "[]\n");
            EXPECT_EQ(from_pipe.exit_status, 2);
        }
    }
    // The first two bytes from a pipe in two writes.
    const run_outcome split = plan_test::run_program(
        {"/bin/sh", "-c", "{ printf L; sleep 0.3; printf '\\000o\\000c\\000'; } | \"$0\" channels -f json",
         plan_test::plan_executable()});
    EXPECT_EQ(split.errors, "kelmor-plan: -: the file is UTF-16 text, which kelmor-plan does not read: save it as "
                            "UTF-8 (a spreadsheet's \"CSV UTF-8\", or iconv -f UTF-16LE -t UTF-8)\n");
    EXPECT_EQ(split.exit_status, 2);
}

// Lists as spreadsheets save them again, each beside the list as CHIRP
// writes it: the same rows in every format, byte for byte, the same setting
// messages and the same exit status. A name that is not UTF-8 adds one
// notice, which leaves the status as it is.
struct saved_case {
    const char* what;
    std::string chirp;  // as CHIRP writes it
    std::string saved;  // as a spreadsheet saves it again
    long notice_line;   // the notice's line, 0 for none
    int status;
    std::string saved_lines;  // the saved file's line of each JSON row, as "2 2 3"
};

class ChannelsFromSpreadsheets : public testing::TestWithParam<saved_case> {};

TEST_P(ChannelsFromSpreadsheets, GiveTheRowsOfTheChirpList)
{
    const saved_case& c = GetParam();
    const scratch folder;
    const std::string chirp = folder.file("chirp.csv", c.chirp);
    const std::string saved = folder.file("saved.csv", c.saved);
    for (const char* format : {"text", "csv", "json", "svg"}) {
        run_outcome want = run_plan({"channels", "-f", format, chirp});
        run_outcome got = run_plan({"channels", "-f", format, saved});
        // The sheet's title names its file: the one difference.
        for (std::size_t at; (at = got.output.find(": saved.csv<")) != std::string::npos;)
            got.output.replace(at, 12, ": chirp.csv<");
        // JSON's rows name their line, which a spreadsheet may move: checked
        // apart, then set aside.
        if (std::string_view(format) == "json") {
            EXPECT_EQ(plan_test::json_lines(got.output), c.saved_lines) << c.what;
            got.output = plan_test::without_json_lines(got.output);
            want.output = plan_test::without_json_lines(want.output);
        }
        EXPECT_EQ(got.output, want.output) << c.what << ", " << format;
        const std::string notice =
            c.notice_line == 0 ? ""
                               : "kelmor-plan: " + saved + ":" + std::to_string(c.notice_line) +
                                     ": not UTF-8; read as Windows-1252 from this row on\n";
        EXPECT_EQ(got.errors, notice + want.errors) << c.what << ", " << format;
        EXPECT_EQ(want.exit_status, c.status) << c.what;
        EXPECT_EQ(got.exit_status, c.status) << c.what << ", " << format;
    }
    // From standard input, named "-".
    run_settings piped;
    piped.input = c.saved;
    const run_outcome from_pipe = run_plan({"channels", "-f", "csv"}, piped);
    EXPECT_EQ(from_pipe.output, run_plan({"channels", "-f", "csv", chirp}).output) << c.what;
    EXPECT_EQ(from_pipe.exit_status, c.status) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, ChannelsFromSpreadsheets, testing::Values(
    saved_case{"`;`, decimal commas, lower-case names, CR LF",
        chirp_header +
        "1,Rpt; Norte,145.600000,-,0.600000,,88.5,88.5,023,NN,FM,5.00,,,,,,\r\n"
        "2,\"Rpt, Sur\",145.612500,+,0.600000,,88.5,88.5,023,NN,FM,12.50,,,,,,\r\n"
        "3,Odd,145.500000,split,433.500000,,88.5,88.5,023,NN,FM,5.00,,,,,,\r\n"
        "4,WX,162.550000,off,0.000000,,88.5,88.5,023,NN,FM,5.00,,,,,,\r\n",
        "location;name;frequency;duplex;offset;tone;rtonefreq\r\n"
        "1;\"Rpt; Norte\";145,600000;-;0,600000;;88,5\r\n"
        "2;Rpt, Sur;145,6125;+;0,6;;88,5\r\n"
        ";;;;;;\r\n"
        "3;Odd;145,5;split;433,5;;88,5\r\n"
        "4;WX;162,55;off;0;;88,5\r\n",
        0, 1, "2 2 3 3 5 5 6"},
    saved_case{"a spreadsheet's Windows-1252: Se\u00f1" "al and \u20ac",
        "Location,Name,Frequency,Duplex,Offset\r\n"
        "1,Plain,145.600000,,0.000000\r\n"
        "2,Se\u00f1" "al,145.625000,-,0.600000\r\n"
        "3,\u20ac 5 \u2013 \u201cs\u00ed\u201d,146.520000,,0.000000\r\n",
        "Location,Name,Frequency,Duplex,Offset\r\n"
        "1,Plain,145.600000,,0.000000\r\n"
        "2,Se\xf1" "al,145.625000,-,0.600000\r\n"
        "3,\x80 5 \x96 \x93s\xed\x94,146.520000,,0.000000\r\n",
        3, 0, "2 2 3 3 4 4"},
    saved_case{"all three at once, the status of an off-grid channel kept",
        "Location,Name,Frequency,Duplex,Offset\n"
        "1,Se\u00f1" "al,145.612500,,0.000000\n",
        "LOCATION;NAME;FREQUENCY;DUPLEX;OFFSET\r\n"
        "1;Se\xf1" "al;145,6125;;0\r\n",
        2, 1, "2 2"}));

// A Spanish spreadsheet's own save, byte for byte: `;`, decimal commas,
// names in capitals, Windows-1252, CR LF.
TEST(ChannelsFromSpreadsheets, ASpanishSaveByteForByte)
{
    const scratch folder;
    const std::string path = folder.file("lista.csv",
                                         "LOCATION;NAME;FREQUENCY;DUPLEX;OFFSET\r\n"
                                         "1;Se\xf1" "al;145,6125;;0\r\n"
                                         "2;\x80 5;145,6;-;0,6\r\n");
    const run_outcome run = run_plan({"channels", "-f", "csv", path});
    // Written out in full, so a change that altered both sides of the comparisons above would
    // still show here. In these rows the receive matrix frequency lies 21600 kHz below the one
    // reached, and bits is the matrix frequency divided by 5 in binary: 124010 / 5 = 24802. The
    // open column lists the one bits, counted from 0 at the right.
    EXPECT_EQ(run.output,
              csv_heading +
              "1,Se\u00f1" "al,rx,145612.5,145610,124010,0110000011100010,1 5 6 7 13 14,off-grid\n"
              "1,Se\u00f1" "al,tx,145612.5,145610,145610,0111000111000010,1 6 7 8 12 13 14,off-grid\n"
              "2,\u20ac 5,rx,145600,145600,124000,0110000011100000,5 6 7 13 14,ok\n"
              "2,\u20ac 5,tx,145000,145000,145000,0111000101001000,3 6 8 12 13 14,ok\n");
    // The notice appears once, although channel 2 on the next line also has a Windows-1252 byte.
    // Names in the messages are already UTF-8.
    EXPECT_EQ(run.errors,
              "kelmor-plan: " + path + ":2: not UTF-8; read as Windows-1252 from this row on\n"
              "kelmor-plan: channel 1 (Se\u00f1" "al): rx 145612.5 kHz is off-grid, not a multiple of 5 kHz: the matrix sets 145610 kHz\n"
              "kelmor-plan: channel 1 (Se\u00f1" "al): tx 145612.5 kHz is off-grid, not a multiple of 5 kHz: the matrix sets 145610 kHz\n");
    // The 1 comes from the off-grid channel alone; the notice does not raise the status.
    EXPECT_EQ(run.exit_status, 1);
}

// A file's name reaches standard error made safe, in the messages of its
// rows and of the file alike: a control byte stands as U+FFFD.
TEST(ChannelsUnreadable, ANameWithControlBytes)
{
    const scratch folder;
    // The escape byte is really part of the name on disk. The program must open the file by the
    // raw name and use the cleaned one only in what it prints.
    const std::string name = "plan\x1b[2J.csv";
    const std::string path = folder.file(name, "Location,Name,Frequency,Duplex,Offset\n1,A,x,,0\n");
    const std::string shown = folder.path() + "/plan\uFFFD[2J.csv";
    const run_outcome rows = run_plan({"channels", path, "-f", "csv"});
    EXPECT_EQ(rows.errors, "kelmor-plan: " + shown + ":2: Frequency \"x\" is not a number of MHz\n");
    EXPECT_EQ(rows.exit_status, 2);
    const run_outcome missing = run_plan({"channels", folder.path() + "/gone\x07.csv"});
    EXPECT_EQ(missing.errors, "kelmor-plan: " + folder.path() + "/gone\uFFFD.csv: No such file or directory\n");
    EXPECT_EQ(missing.exit_status, 2);
}

// Peak memory, as /usr/bin/time -v measures it, of reading a file from a
// pipe: the same small amount for a 10 MB field and for 300,000 channels.
TEST(ChannelsMemory, StaysSmallWhateverTheFile)
{
    if (KELMOR_SANITIZED)
        GTEST_SKIP() << "the sanitizers' own memory would be measured";
    if (!need_tool("/usr/bin/time", "time"))
        return;
    std::string many = chirp_header;
    // About 21 MB of rows, more than the limit checked below, so a reader that kept the whole
    // input in memory would fail.
    for (int i = 0; i < 300000; ++i)
        many += std::to_string(i + 1) + ",CH " + std::to_string(i) + ",146.520000,-,0.600000,,88.5,88.5,023,NN,FM,5.00,,,,,,\r\n";
    // The number of inner quotes must stay even. Ten million of them pair up as five million
    // escaped quotes, and the last quote then closes the field; with an odd number the pairing
    // would shift and leave the field open.
    std::string long_field = chirp_header + "1,\"" + std::string(10000000, '"') + "\",146.52,,0\r\n";
    const scratch folder;
    for (const std::string* content : {&many, &long_field}) {
        run_settings piped;
        piped.input = *content;
        const std::string log = folder.path() + "/time.log";
        // With -o the report goes to a file of its own, apart from the program's messages. The
        // second pass writes over the log of the first, which has been read by then.
        const run_outcome run = run_program(
            {"/usr/bin/time", "-v", "-o", log, plan_executable(), "channels", "-f", "csv"}, piped);
        EXPECT_NE(run.exit_status, -1);
        const std::string report = read_text_file(log);
        const std::string key = "Maximum resident set size (kbytes): ";
        const std::size_t at = report.find(key);
        ASSERT_NE(at, std::string::npos) << report;
        // Reads the number right after the key; stol stops at the end of the line.
        const long kib = std::stol(report.substr(at + key.size()));
        // The report counts in units of 1024 bytes, so the limit is 16 MiB for both inputs.
        EXPECT_LT(kib, 16 * 1024) << content->size() << " bytes of input";
    }
}

}  // namespace
