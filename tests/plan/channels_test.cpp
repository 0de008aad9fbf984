// channels: CHIRP files through the built tool, from a file and from
// standard input; CHIRP's Duplex rules, malformed rows, names that could
// break a format, files written by CHIRP itself and its stock lists, and
// memory that does not grow with the file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>

#include "run_plan.h"

namespace {

using namespace std::string_literals;
using plan_test::run_plan;

// Runs the built tool's channels command on CHIRP's kind of CSV and compares output, messages and
// exit status, mostly as exact text. Inputs are written to the fixture's scratch folder, whose
// paths then appear in the messages, or are fed through standard input, which the messages call
// "-". Status 1 stands for settings off the grid and 2 for a row or file that cannot be read.
// Where the output has to be valid rather than just equal, Python and xmllint read it, and a
// separate model script checks the rows of CHIRP's own files.
const std::string python = "/usr/bin/python3";
const std::string csv_header = "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n";

class Channels : public plan_test::scratch_folder_test {};

// Every Duplex, CR LF line ends, a quoted name with a comma and doubled
// quotes, a name over two lines, and rows that are malformed.
const std::string plan_file =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq\r\n"
    "1,Rep A,146.940000,-,0.600000,Tone,88.5\r\n"
    "2,\"Simplex, \"\"calling\"\"\",146.520000,,0.000000,,88.5\r\n"
    "3,Split,145.500000,split,146.100000,,88.5\r\n"
    "4,RX only,162.550000,off,0.000000,,88.5\r\n"
    "5,Bad,abc,,0,,88.5\r\n"
    "6,\"two\r\nlines\",145.612500,+,0.600000,,88.5\r\n"
    "7,BadDuplex,146.52,x,0,,88.5\r\n"
    "8,Up,145.000000,+,0.600000,,88.5\r\n";

// Each channel gives a receive row and then a transmit row. Channel 1 with "-" and 0.6 MHz
// transmits at 146940 - 600 = 146340; "split" takes the Offset as the transmit frequency itself;
// an empty Duplex uses one frequency for both; "off" leaves out the transmit row. On receive the
// matrix is set 21600 kHz lower: 146940 - 21600 = 125340. Channels 5 and 7 are malformed and give
// no rows, while 6 lies between two steps and is set to the lower one, 145610 for 145612.5.
const std::string plan_rows =
    csv_header +
    "1,Rep A,rx,146940,146940,125340,0110000111101100,2 3 5 6 7 8 13 14,ok\n"
    "1,Rep A,tx,146340,146340,146340,0111001001010100,2 4 6 9 12 13 14,ok\n"
    "2,\"Simplex, \"\"calling\"\"\",rx,146520,146520,124920,0110000110011000,3 4 7 8 13 14,ok\n"
    "2,\"Simplex, \"\"calling\"\"\",tx,146520,146520,146520,0111001001111000,3 4 5 6 9 12 13 14,ok\n"
    "3,Split,rx,145500,145500,123900,0110000011001100,2 3 6 7 13 14,ok\n"
    "3,Split,tx,146100,146100,146100,0111001000100100,2 5 9 12 13 14,ok\n"
    "4,RX only,rx,162550,162550,140950,0110111000011110,1 2 3 4 9 10 11 13 14,ok\n"
    "6,\"two\r\nlines\",rx,145612.5,145610,124010,0110000011100010,1 5 6 7 13 14,off-grid\n"
    "6,\"two\r\nlines\",tx,146212.5,146210,146210,0111001000111010,1 3 4 5 9 12 13 14,off-grid\n"
    "8,Up,rx,145000,145000,123400,0110000001101000,3 5 6 13 14,ok\n"
    "8,Up,tx,145600,145600,145600,0111000111000000,6 7 8 12 13 14,ok\n";

std::string plan_messages(const std::string& name)
{
    return "kelmor-plan: " + name + ":6: Frequency \"abc\" is not a number of MHz\n"
           "kelmor-plan: channel 6 (two\uFFFD\uFFFDlines): rx 145612.5 kHz is off-grid, not a multiple of 5 kHz: the matrix sets 145610 kHz\n"
           "kelmor-plan: channel 6 (two\uFFFD\uFFFDlines): tx 146212.5 kHz is off-grid, not a multiple of 5 kHz: the matrix sets 146210 kHz\n"
           "kelmor-plan: " + name + ":9: Duplex \"x\" is none of \"\", +, -, split, off\n";
}

TEST_F(Channels, DuplexRulesAndMalformedRows)
{
    const std::string path = file("plan.csv", plan_file);
    const plan_test::run_outcome outcome = run_plan({"channels", "-f", "csv", path});
    EXPECT_EQ(outcome.output, plan_rows);
    EXPECT_EQ(outcome.errors, plan_messages(path));
    EXPECT_EQ(outcome.exit_status, 2);  // a malformed row outranks an off-grid one
}

TEST_F(Channels, StandardInputIsTheSame)
{
    for (plan_test::input_kind kind : {plan_test::input_kind::pipe, plan_test::input_kind::file}) {
        plan_test::run_settings settings;
        settings.input = plan_file;
        settings.input_from = kind;
        // Covers the option after and before the command, and both ways to ask for standard input:
        // no file name, and "-". With the two kinds of input that makes four runs, all of which
        // must agree.
        for (const std::vector<std::string>& arguments :
             std::vector<std::vector<std::string>>{{"channels", "-f", "csv"}, {"-f", "csv", "channels", "-"}}) {
            const plan_test::run_outcome outcome = run_plan(arguments, settings);
            EXPECT_EQ(outcome.output, plan_rows);
            EXPECT_EQ(outcome.errors, plan_messages("-"));
            EXPECT_EQ(outcome.exit_status, 2);
        }
    }
}

TEST_F(Channels, TextTableOfAFile)
{
    const std::string path = file("plan.csv",
                                  "Location,Name,Frequency,Duplex,Offset\n"
                                  "1,A name much longer than its column,146.94,-,0.6\n"
                                  "22,Añorga ✓,145.5,off,0\n");
    const plan_test::run_outcome outcome = run_plan({"channels", "--wide", path});
    EXPECT_EQ(outcome.output,
              "Channel  Name              Dir  Requested MHz  Reached MHz  Matrix kHz  Diodes 15-0          Status        Open diodes\n"
              "      1  A name much longer than its column  RX         146.940      146.940      125340  0110 0001 1110 1100  ok            2 3 5 6 7 8 13 14\n"
              "      1  A name much longer than its column  TX         146.340      146.340      146340  0111 0010 0101 0100  ok            2 4 6 9 12 13 14\n"
              "     22  Añorga ✓          RX         145.500      145.500      123900  0110 0000 1100 1100  ok            2 3 6 7 13 14\n");
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.exit_status, 0);
}

struct unreadable_case {
    const char* name;     // the file made, or none
    const char* bytes;
    const char* message;  // after the path
};

// The document a format gives for a file without channels: its header
// row, `[]`, an empty sheet.
std::string empty_document(const std::string& format, const std::string& path)
{
    // A header with no rows below it is a valid file, so the run must end with status 0 and no
    // message. What it writes is the reference for the files that cannot be read.
    plan_test::write_text_file(path, "Location,Name,Frequency,Duplex,Offset\n");
    const plan_test::run_outcome outcome = plan_test::run_plan({"channels", "-f", format, path});
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.exit_status, 0);
    return outcome.output;
}

TEST_F(Channels, AFileThatCannotBeReadEndsTheRun)
{
    const std::vector<unreadable_case> cases = {
        {"missing column", "Location,Name,Frequency,Offset\n1,a,146.52,0\n", ":1: no column Duplex in the header row"},
        {"header late", "\n\nLocation,Name,Frequency,Duplex\n1,a,146.52,\n", ":3: no column Offset in the header row"},
        {"empty", "", ": no rows, not even a header row"},
        {"no Location in a ; file", "Name;Frequency\n", ":1: no column Location in the header row"},
        {"another list", "Kanal;Frequenz\n", ":1: the header has no column Location; it holds: Kanal, Frequenz"},
    };
    // The output is still the format's document, as for a file without
    // channels, so that the next program in a pipeline gets one. The text
    // table has none: no headings stand before the message, as if the
    // file had been read.
    std::map<std::string, std::string> empty;
    for (const char* format : {"csv", "json", "svg"})
        empty[format] = empty_document(format, folder + "/header-only.csv");
    EXPECT_EQ(empty_document("text", folder + "/header-only.csv"),
              "Channel  Name              Dir  Reached MHz  Diodes 15-0          Status\n");
    empty["text"] = "";
    EXPECT_EQ(empty["csv"], "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n");
    EXPECT_EQ(empty["json"], "[]\n");
    EXPECT_EQ(empty["svg"].rfind("<?xml", 0), 0u);
    EXPECT_NE(empty["svg"].find("</svg>\n"), std::string::npos);
    for (const unreadable_case& c : cases) {
        const std::string path = file(c.name, c.bytes);
        for (const char* format : {"text", "csv", "json", "svg"}) {
            const plan_test::run_outcome outcome = run_plan({"channels", "-f", format, path});
            EXPECT_EQ(outcome.errors, "kelmor-plan: " + path + c.message + "\n") << c.name;
            // The sheet's title names its file.
            std::string document = empty[format];
            for (std::size_t at; (at = document.find(": header-only.csv<")) != std::string::npos;)
                document.replace(at, 18, std::string(": ") + c.name + "<");
            EXPECT_EQ(outcome.output, document) << c.name << ' ' << format;
            EXPECT_EQ(outcome.exit_status, 2) << c.name;
        }
    }
    // Pages too, where the build has them: a document of its own each run
    // (it holds the time it was made), so only its start is compared.
    const plan_test::run_outcome pages = run_plan({"channels", "-f", "pdf", folder + "/header-only.csv"});
    if (pages.exit_status == 0) {
        const plan_test::run_outcome bad = run_plan({"channels", "-f", "pdf", file("pages.csv", "Kanal;Frequenz\n")});
        EXPECT_EQ(bad.output.rfind("%PDF-", 0), 0u);
        EXPECT_EQ(bad.output.rfind("%%EOF") + 6, bad.output.size());
        EXPECT_EQ(bad.exit_status, 2);
    }
    const plan_test::run_outcome missing = run_plan({"channels", "-f", "json", folder + "/none.csv"});
    EXPECT_EQ(missing.errors, "kelmor-plan: " + folder + "/none.csv: No such file or directory\n");
    EXPECT_EQ(missing.output, "[]\n");
    EXPECT_EQ(missing.exit_status, 2);
    const plan_test::run_outcome directory = run_plan({"channels", folder});
    EXPECT_EQ(directory.errors, "kelmor-plan: " + folder + ": Is a directory\n");
    EXPECT_EQ(directory.output, "");
    EXPECT_EQ(directory.exit_status, 2);
    const plan_test::run_outcome missing_text = run_plan({"channels", folder + "/none.csv"});
    EXPECT_EQ(missing_text.output, "");
    EXPECT_EQ(missing_text.exit_status, 2);
    plan_test::run_settings closed;
    closed.input_from = plan_test::input_kind::none;
    const plan_test::run_outcome no_input = run_plan({"channels"}, closed);
    EXPECT_EQ(no_input.errors, "kelmor-plan: -: Bad file descriptor\n");
    EXPECT_EQ(no_input.exit_status, 2);
}

// Names holding what could break a format: every format stays what it
// claims to be, and the text table keeps its columns.
const std::string hostile_file =
    "Location,Name,Frequency,Duplex,Offset\n"
    "1,\"nul\0byte\",146.52,,0\n"
    "2,bad\xff\xfe utf,146.52,,0\n"
    "3,\"<tag a=\"\"1\"\">&amp;</tag>\",146.52,,0\n"
    "4,\"line\nbreak, comma\",146.52,,0\n"
    "5,\x1b[31mred\x1b[0m,146.52,,0\n"
    "6,\xc3,146.52,,0\n"
    "\"7\x80\",ok,146.52,off,0\n"s;

TEST_F(Channels, HostileNamesKeepEveryFormatValid)
{
    if (!plan_test::need_tool(python, "python3"))
        return;
    ASSERT_EQ(hostile_file.back(), '\n');
    const std::string path = file("hostile.csv", hostile_file);
    const plan_test::run_outcome csv = run_plan({"channels", "-f", "csv", path});
    const plan_test::run_outcome json = run_plan({"channels", "-f", "json", path});
    ASSERT_EQ(csv.exit_status, 0) << csv.errors;
    ASSERT_EQ(json.exit_status, 0) << json.errors;
    // Row 2 is not UTF-8: it and the rows after it are read as Windows-1252.
    EXPECT_EQ(csv.errors, "kelmor-plan: " + path + ":3: not UTF-8; read as Windows-1252 from this row on\n");
    EXPECT_EQ(json.errors, csv.errors);
    const std::string csv_path = file("out.csv", csv.output);
    const std::string json_path = file("out.json", json.output);
    // Strict UTF-8 decoding and strict parsers: any stray byte fails here.
    const plan_test::run_outcome read = plan_test::run_program(
        {python, "-c",
         "import csv, json, sys\n"
         "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8', errors='strict'), strict=True))\n"
         "objects = json.load(open(sys.argv[2], encoding='utf-8', errors='strict'))\n"
         "assert len(rows) == len(objects) + 1\n"
         "for row, obj in zip(rows[1:], objects):\n"
         "    print(ascii(obj['channel']), ascii(obj['name']), ascii(row[0]), ascii(row[1]))\n",
         csv_path, json_path});
    EXPECT_EQ(read.errors, "");
    EXPECT_EQ(read.output,
              "'1' 'nul\\x00byte' '1' 'nul\\ufffdbyte'\n"
              "'1' 'nul\\x00byte' '1' 'nul\\ufffdbyte'\n"
              "'2' 'bad\\xff\\xfe utf' '2' 'bad\\xff\\xfe utf'\n"
              "'2' 'bad\\xff\\xfe utf' '2' 'bad\\xff\\xfe utf'\n"
              "'3' '<tag a=\"1\">&amp;</tag>' '3' '<tag a=\"1\">&amp;</tag>'\n"
              "'3' '<tag a=\"1\">&amp;</tag>' '3' '<tag a=\"1\">&amp;</tag>'\n"
              "'4' 'line\\nbreak, comma' '4' 'line\\nbreak, comma'\n"
              "'4' 'line\\nbreak, comma' '4' 'line\\nbreak, comma'\n"
              "'5' '\\x1b[31mred\\x1b[0m' '5' '\\x1b[31mred\\x1b[0m'\n"
              "'5' '\\x1b[31mred\\x1b[0m' '5' '\\x1b[31mred\\x1b[0m'\n"
              "'6' '\\xc3' '6' '\\xc3'\n"
              "'6' '\\xc3' '6' '\\xc3'\n"
              "'7\\u20ac' 'ok' '7\\u20ac' 'ok'\n");

    // The table: every line as wide as the heading up to the open diodes,
    // nothing that moves a terminal's cursor. Every column at the width of
    // the whole table, names cut to theirs (--wide would keep them whole).
    plan_test::run_settings every_column;
    every_column.environment.push_back("COLUMNS=144");
    const plan_test::run_outcome text = run_plan({"channels", path}, every_column);
    EXPECT_EQ(text.exit_status, 0);
    std::size_t lines = 0;
    std::size_t heading_status_at = 0;
    for (std::size_t start = 0; start < text.output.size(); ++lines) {
        const std::size_t end = text.output.find('\n', start);
        const std::string line = text.output.substr(start, end - start);
        start = end + 1;
        std::size_t characters = 0;
        std::size_t status_at = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            EXPECT_TRUE(c >= 0x20 && c != 0x7F) << lines << ": " << line;
            if ((c & 0xC0) != 0x80)
                ++characters;
            if (line.compare(i, 4, " ok ") == 0 || line.compare(i, 7, " Status") == 0)
                status_at = characters;
        }
        // The last " ok " of a line is its status (a name may say ok too).
        if (lines == 0)
            heading_status_at = status_at;
        EXPECT_EQ(status_at, heading_status_at) << line;
    }
    EXPECT_EQ(lines, 14u);
}

TEST_F(Channels, HostileNamesKeepTheSheetValidXml)
{
    if (!plan_test::need_tool("/usr/bin/xmllint", "libxml2-utils"))
        return;
    const std::string path = file("hostile.csv", hostile_file);
    const plan_test::run_outcome svg = run_plan({"channels", "-f", "svg", path});
    EXPECT_EQ(svg.exit_status, 0) << svg.errors;
    const std::string sheet = file("sheet.svg", svg.output);
    // With --noout xmllint prints nothing but its complaints, so any markup or control character
    // let through from a name shows up as an error.
    const plan_test::run_outcome lint = plan_test::run_program({"/usr/bin/xmllint", "--noout", sheet});
    EXPECT_EQ(lint.errors, "");
    EXPECT_EQ(lint.exit_status, 0);
    std::size_t settings = 0;
    // Being valid XML does not prove that the sheet is complete, so the settings are counted: two
    // for each of the first six channels and one for the last, which only receives.
    for (std::size_t at = svg.output.find("class=\"setting\""); at != std::string::npos;
         at = svg.output.find("class=\"setting\"", at + 1))
        ++settings;
    EXPECT_EQ(settings, 13u);
}

// The rows worked out from the rules on their own, by plan_model.py,
// for files CHIRP's own CSV driver writes and for CHIRP's stock lists.
TEST_F(Channels, CHIRPFilesAgreeWithTheRules)
{
    if (!plan_test::need_tool(python, "python3"))
        return;
    const std::string model = KELMOR_PLAN_TEST_DIR "/plan_model.py";
    const plan_test::run_outcome made =
        plan_test::run_program({python, KELMOR_PLAN_TEST_DIR "/chirp_files.py", folder});
    std::vector<std::string> files;
    // Status 3 from the script is let off only when CHIRP's folder is missing too. If the folder
    // is there, the run goes on to the ASSERT and fails.
    if (made.exit_status == 3 && !plan_test::need_tool("/usr/share/chirp/stock_configs", "chirp"))
        return;
    ASSERT_EQ(made.exit_status, 0) << made.errors;
    files.push_back(folder + "/chirp.csv");
    // The loop below needs this folder: directory_iterator throws when it cannot open it.
    if (!plan_test::need_tool("/usr/share/chirp/stock_configs", "chirp"))
        return;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/chirp/stock_configs"))
        if (entry.path().extension() == ".csv")
            files.push_back(entry.path());
    // Keeps the test from passing on a folder with hardly any lists in it.
    ASSERT_GT(files.size(), 10u);
    for (const std::string& chirp_file : files) {
        const plan_test::run_outcome outcome = run_plan({"-f", "csv", "channels", chirp_file});
        // Status 2 would mean that the tool could not read a row in one of CHIRP's own files.
        EXPECT_TRUE(outcome.exit_status == 0 || outcome.exit_status == 1) << chirp_file << outcome.errors;
        const std::string written = file("written.csv", outcome.output);
        const plan_test::run_outcome compared = plan_test::run_program({python, model, chirp_file, written});
        EXPECT_EQ(compared.exit_status, 0) << chirp_file << ": " << compared.output << compared.errors;
        // The model's output must begin with a number above 0. atoi gives 0 for empty text, so a
        // comparison that reported no count does not pass.
        EXPECT_GT(std::atoi(compared.output.c_str()), 0) << chirp_file;
        // Every message is about one setting, one line each.
        std::size_t messages = 0;
        // Steps from the start of one message to the next, just after each newline. The 21 below
        // is the length of "kelmor-plan: channel " with its last space.
        for (std::size_t at = 0; at < outcome.errors.size(); at = outcome.errors.find('\n', at) + 1) {
            EXPECT_EQ(outcome.errors.compare(at, 21, "kelmor-plan: channel "), 0) << outcome.errors.substr(at, 80);
            ++messages;
        }
        // Holds in both directions: a message without status 1 fails, and so does status 1 without
        // a message.
        EXPECT_EQ(messages > 0, outcome.exit_status == 1) << chirp_file;
    }
}

// A file far larger than any buffer, through a pipe: every row comes out,
// and the tool's memory stays small. A field of 10 MB fails its row alone.
TEST_F(Channels, MemoryDoesNotGrowWithTheFile)
{
    std::string big = "Location,Name,Frequency,Duplex,Offset\n";
    const int channels = 300000;
    for (int i = 1; i <= channels; ++i) {
        const int khz = 145000 + 5 * (i % 200);  // on the 5 kHz grid
        // Adding 1000 and dropping the first digit keeps the leading zeros of the kHz part. For i
        // = 1, khz is 145005: 5 + 1000 gives "1005", then "005", and the field reads 145.005000.
        big += std::to_string(i) + ",Channel " + std::to_string(i) + "," + std::to_string(khz / 1000) + "." +
               std::to_string(khz % 1000 + 1000).substr(1) + "000,-,0.600000\n";
    }
    big += "300001,\"" + std::string(10 * 1024 * 1024, 'x') + "\",146.52,,0\n";
    big += "300002,after,146.52,,0\n";
    plan_test::run_settings settings;
    settings.input = big;
    const std::string peak_file = folder + "/peak";
    // The measuring program starts the tool, hands on its input, output and status, and leaves the
    // peak in peak_file.
    const plan_test::run_outcome outcome = plan_test::run_program(
        {KELMOR_PLAN_PEAK_MEMORY, peak_file, plan_test::plan_executable(), "channels", "-f", "csv"}, settings);
    EXPECT_EQ(outcome.exit_status, 2);
    EXPECT_EQ(outcome.errors, "kelmor-plan: -:300002: a field is longer than 4096 bytes\n");
    const std::vector<std::vector<std::string>> rows = plan_test::split_csv(outcome.output);
    // One header, two rows for each of the 300000 channels and two for "after": 600003. The row
    // with the long field adds none.
    ASSERT_EQ(rows.size(), 1u + 2u * channels + 2u);
    EXPECT_EQ(rows[1][0], "1");
    // Channel i fills rows 2i - 1 and 2i, after the header in row 0, so this is the transmit row
    // of the last regular channel.
    EXPECT_EQ(rows[2 * channels][0], std::to_string(channels));
    EXPECT_EQ(rows.back()[1], "after");
    const long peak_kib = std::atol(plan_test::read_text_file(peak_file).c_str());
    // atol gives 0 for an empty file, which would otherwise pass the limit below without any
    // measurement.
    EXPECT_GT(peak_kib, 0);
    // The input is about 23 MB, and the long field alone is 10 MiB of it, so a tool that kept the
    // whole file in memory would go over 16 MiB.
    EXPECT_LT(peak_kib, 16 * 1024) << "KiB at the peak";
}

}  // namespace
