// The reader against CHIRP itself: files saved by CHIRP's own CSV driver, and
// the stock channel lists CHIRP installs. CHIRP (Debian package chirp) is
// not on a fresh machine: these tests skip without it, and fail without it
// under CI, which installs it.
#include "plan/chirp.h"
#include "plan/fault_text.h"
#include "duplex_words.h"
#include "support/files.h"
#include "support/tools.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using plan_test::duplex_word;

// CHIRP lives in the system's Python, which need not be the first on PATH.
const char* const system_python = "/usr/bin/python3";
const char* const stock_lists = "/usr/share/chirp/stock_configs";

using tools::under_ci;

// What a test says when CHIRP is missing: a failure under CI, else a skip.
std::string missing(const std::string& what)
{
    return what + (under_ci() ? " (CI installs the Debian package chirp)" : "");
}

std::string escape_line_breaks(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '\r')
            escaped += "\\r";
        else if (c == '\n')
            escaped += "\\n";
        else
            escaped += c;
    }
    return escaped;
}

struct whole_read {
    std::string open_failure;           // empty when the file opened
    std::vector<chirp_channel> channels;
    std::vector<std::string> problems;  // "LINE: reason" of malformed rows, failures
};

whole_read read_file(const std::string& path)
{
    whole_read result;
    chirp_file file;
    chirp_fault fault;
    if (!open_chirp_file(file, path.c_str(), fault)) {
        const std::string reason = describe_chirp_fault(fault);
        result.open_failure = reason.empty() ? "?" : reason;
        close_chirp_file(file);
        return result;
    }
    chirp_channel channel;
    for (;;) {
        const chirp_read outcome = read_chirp_channel(file, channel, fault);
        if (outcome == chirp_read::end)
            break;
        if (outcome == chirp_read::channel) {
            result.channels.push_back(channel);
        } else if (outcome == chirp_read::malformed) {
            result.problems.push_back(std::to_string(channel.line) + ": " + describe_chirp_fault(fault));
        } else {
            result.problems.push_back("failed: " + describe_chirp_fault(fault));
            break;
        }
    }
    close_chirp_file(file);
    return result;
}

// Saves a list through CHIRP's own CSV driver into `folder` (chirp.csv and
// chirp.expected, by chirp_files.py). Without Python or CHIRP the test is
// skipped, or fails under CI (tools::missing); the caller returns when
// tools::skipped_or_failed() says so.
void save_with_chirp(const std::string& folder)
{
    if (access(system_python, X_OK) != 0) {
        tools::missing(missing(std::string(system_python) + " is missing"));
        return;
    }
    const std::string command = std::string(system_python) + " " KELMOR_PLAN_TEST_DIR "/chirp_files.py " + folder;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    if (WEXITSTATUS(status) == 3) {
        tools::missing(missing("CHIRP is not installed for " + std::string(system_python)));
        return;
    }
    ASSERT_EQ(WEXITSTATUS(status), 0) << command;
}

TEST(ChirpPeer, ReadsWhatChirpsCsvDriverSaves)
{
    const files::scratch_folder directory("/tmp", "kelmor-chirp-peer-");
    EXPECT_NE(directory.path, "");
    save_with_chirp(directory.path);
    if (tools::skipped_or_failed())
        return;

    const whole_read read = read_file(directory.path + "/chirp.csv");
    ASSERT_EQ(read.open_failure, "");
    EXPECT_EQ(read.problems, std::vector<std::string>{});
    std::string transcript;
    std::vector<long> lines;
    for (const chirp_channel& channel : read.channels) {
        transcript += channel.location + "|" + escape_line_breaks(channel.name) + "|" +
                      std::to_string(channel.receive) + "|" + duplex_word(channel.mode) + "|" +
                      std::to_string(channel.offset) + "\n";
        lines.push_back(channel.line);
    }
    EXPECT_EQ(transcript, files::read_file(directory.path + "/chirp.expected"));
    // Channel 9's name holds one line break and its comment two more.
    EXPECT_EQ(lines, (std::vector<long>{2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19}));
}

// What CHIRP saved, saved again as a spreadsheet in a language with the
// decimal comma saves it: `;` between fields, commas in the numbers, the
// header in capitals, CR LF; once in UTF-8, once in Windows-1252 (with a
// check mark made a euro sign, the channels whose names that code page
// holds). CHIRP itself does not read
// such files; the reader must take the same channels from them.
TEST(ChirpPeer, ReadsWhatChirpSavedAsASpreadsheetSavesIt)
{
    const files::scratch_folder directory("/tmp", "kelmor-chirp-peer-");
    EXPECT_NE(directory.path, "");
    save_with_chirp(directory.path);
    if (tools::skipped_or_failed())
        return;
    const std::string resave =
        "import csv, sys\n"
        "folder = sys.argv[1]\n"
        "rows = list(csv.reader(open(folder + '/chirp.csv', newline='', encoding='utf-8')))\n"
        "head = rows[0]\n"
        "def saved(row):\n"
        "    return [f.replace('.', ',') if head[i] in ('Frequency', 'Offset') else f for i, f in enumerate(row)]\n"
        "out = [[h.upper() for h in head]] + [saved(r) for r in rows[1:]]\n"
        "with open(folder + '/utf8.csv', 'w', newline='', encoding='utf-8') as f:\n"
        "    csv.writer(f, delimiter=';', lineterminator='\\r\\n').writerows(out)\n"
        "def fits(row):\n"
        "    try:\n"
        "        ';'.join(row).encode('cp1252')\n"
        "        return True\n"
        "    except UnicodeEncodeError:\n"
        "        return False\n"
        "euro = [[f.replace('\u2713', '\u20ac') for f in r] for r in out]\n"
        "kept = [r for r in euro if fits(r)]\n"
        "with open(folder + '/cp1252.csv', 'w', newline='', encoding='cp1252') as f:\n"
        "    csv.writer(f, delimiter=';', lineterminator='\\r\\n').writerows(kept)\n"
        "with open(folder + '/cp1252.locations', 'w') as f:\n"
        "    f.write(''.join(r[0] + '\\n' for r in kept[1:]))\n";
    const std::string script = directory / "resave.py";
    ASSERT_TRUE(files::write_file(script, resave));
    const std::string command = std::string(system_python) + " " + script + " " + directory.path;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    auto transcript_of = [](const whole_read& read) {
        std::string transcript;
        for (const chirp_channel& channel : read.channels)
            transcript += channel.location + "|" + escape_line_breaks(channel.name) + "|" +
                          std::to_string(channel.receive) + "|" + duplex_word(channel.mode) + "|" +
                          std::to_string(channel.offset) + "\n";
        return transcript;
    };
    const std::string expected = files::read_file(directory.path + "/chirp.expected");
    const whole_read utf8 = read_file(directory.path + "/utf8.csv");
    ASSERT_EQ(utf8.open_failure, "");
    EXPECT_EQ(utf8.problems, std::vector<std::string>{});
    EXPECT_EQ(transcript_of(utf8), expected);

    // The expected lines of the channels the code page could hold.
    std::string kept_expected;
    std::istringstream locations(files::read_file(directory.path + "/cp1252.locations"));
    std::istringstream lines(expected);
    std::string location;
    std::getline(locations, location);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(location + "|", 0) == 0) {
            const std::size_t mark = line.find("\u2713");
            if (mark != std::string::npos)
                line.replace(mark, std::string_view("\u2713").size(), "\u20ac");
            kept_expected += line + "\n";
            std::getline(locations, location);
        }
    const whole_read windows = read_file(directory.path + "/cp1252.csv");
    ASSERT_EQ(windows.open_failure, "");
    EXPECT_EQ(windows.problems, std::vector<std::string>{});
    EXPECT_EQ(transcript_of(windows), kept_expected);
    EXPECT_GT(windows.channels.size(), 10u);
    EXPECT_NE(kept_expected.find("\u00dcn\u00efc\u00f8d\u00e9 \u20ac"), std::string::npos);
}

TEST(ChirpPeer, ReadsEveryStockList)
{
    std::error_code error;
    if (!fs::is_directory(stock_lists, error)) {
        const std::string why = missing(std::string("CHIRP's stock lists are missing: ") + stock_lists);
        if (under_ci())
            FAIL() << why;
        GTEST_SKIP() << why;
    }
    int lists = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(stock_lists)) {
        if (entry.path().extension() != ".csv")
            continue;
        ++lists;
        const std::string path = entry.path().string();
        const whole_read read = read_file(path);
        EXPECT_EQ(read.open_failure, "") << path;
        EXPECT_EQ(read.problems, std::vector<std::string>{}) << path;
        // The stock lists hold one channel a line, no quotes: every line after
        // the header that is not blank is a channel.
        long rows = -1;
        std::istringstream text(files::read_file(entry.path().string()));
        for (std::string line; std::getline(text, line);)
            if (line.find_first_not_of("\r,") != std::string::npos)
                ++rows;
        EXPECT_GT(rows, 0) << path;
        EXPECT_EQ(static_cast<long>(read.channels.size()), rows) << path;
        for (const chirp_channel& channel : read.channels)
            EXPECT_GT(channel.receive, 0) << path << ":" << channel.line;
    }
    EXPECT_GT(lists, 0) << "no .csv file in " << stock_lists;
}

}  // namespace
