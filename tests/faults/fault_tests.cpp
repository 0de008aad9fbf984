// KELMOR under hostile conditions, end to end: the built program run with
// its standard input and output on full, closed or broken media, with very
// long lines and control bytes, with failing or missing command
// interpreters, and interrupted by the break key; and its use of memory.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/checked_run.h"
#include "support/files.h"
#include "support/processes.h"
#include "support/report.h"
#include "support/run_program.h"
#include "support/screen.h"
#include "support/tools.h"

namespace {

std::string kelmor()
{
    return support::program_under_test();
}

using files::read_file;

void write_file(const std::string& path, const std::string& content, mode_t mode = 0600)
{
    EXPECT_TRUE(files::write_file(path, content, mode)) << path;
}

bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::size_t count_of(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

const std::string end_of_input = report::report_text("F6501");
const std::string no_memory = report::report_text("F6700");

// Where standard input and standard output of a run are.
enum class input_from { file, pipe, closed, directory, device };
enum class output_to { file, full_medium, closed, pipe_without_reader };

struct run_result {
    int status = -1;        // exit status; -1 when ended by a signal
    int signal_number = 0;  // the signal that ended it
    std::string output;
    std::string error;
};

// One run of a program with a fresh environment: COMSPEC names /bin/true,
// PATH a directory with nothing in it, LANG=C, unless `environment` says
// otherwise (an empty value unsets the variable).
// An input and how a run with it ends.
struct input_case {
    const char* name;
    std::string input;
    std::optional<std::string> error;  // none: a normal end
};

class Faults : public ::testing::Test {
public:
    void SetUp() override
    {
        // A program that ends before it has read all its input leaves the
        // feeding end of its pipe with no reader.
        signal(SIGPIPE, SIG_IGN);
        // With a standard handle closed (CI may start the tests without
        // standard input), a pipe made here could take its number and be
        // mistaken for it.
        for (int handle = 0; handle <= 2; ++handle) {
            if (fcntl(handle, F_GETFD) == -1) {
                ASSERT_EQ(open("/dev/null", O_RDWR), handle);
            }
        }
        work = files::make_scratch_folder("/tmp", "kelmor-faults-");
        ASSERT_NE(work, "");
        empty_directory = work + "/empty";
        mkdir(empty_directory.c_str(), 0700);
    }

    void TearDown() override
    {
        files::remove_tree(work);
    }

    std::string path_in_work(const std::string& name) const { return work + "/" + name; }

    // Runs each case with its input from a file and from a pipe: the run
    // ends normally, or with the case's report and exit status 1.
    void expect_ends_from_file_and_pipe(const std::vector<input_case>& cases);

    // Writes an executable shell script into the work directory.
    std::string script(const std::string& name, const std::string& body)
    {
        const std::string path = path_in_work(name);
        write_file(path, "#!/bin/sh\nPATH=/usr/bin:/bin\n" + body + "\n", 0700);
        return path;
    }

    run_result run(const std::string& input, input_from from = input_from::file, output_to to = output_to::file,
                   std::map<std::string, std::string> environment = {}, const char* program = nullptr,
                   const std::string& directory = {})
    {
        std::map<std::string, std::string> variables = {
            {"COMSPEC", "/bin/true"}, {"PATH", empty_directory}, {"LANG", "C"}};
        for (const auto& [name, value] : environment)
            variables[name] = value;
        support::run_options options;
        options.environment.clear();
        for (const auto& [name, value] : variables)
            if (!value.empty())
                options.environment.push_back(name + "=" + value);
        options.program = program != nullptr ? program : "";
        options.input = input;
        switch (from) {
        case input_from::file: options.input_from = support::input_source::file; break;
        case input_from::pipe: options.input_from = support::input_source::pipe; break;
        case input_from::closed: options.input_from = support::input_source::closed; break;
        case input_from::directory:
            options.input_from = support::input_source::directory;
            options.input_path = work;
            break;
        case input_from::device:
            options.input_from = support::input_source::device;
            options.input_path = input;
            options.input.clear();
            break;
        }
        switch (to) {
        case output_to::file: options.output_to = support::output_target::file; break;
        case output_to::full_medium: options.output_to = support::output_target::full_device; break;
        case output_to::closed: options.output_to = support::output_target::closed; break;
        case output_to::pipe_without_reader: options.output_to = support::output_target::pipe_without_reader; break;
        }
        options.working_directory = directory;
        options.file_size_limit = file_size_limit;
        options.while_running = while_running;
        options.time_limit = std::chrono::seconds(60);
        const support::run_outcome outcome = support::run_checked(options);
        run_result result;
        result.status = outcome.exit_status;
        result.signal_number = outcome.signal_number;
        result.output = outcome.output;
        result.error = outcome.errors;
        return result;
    }

    std::string work;
    std::string empty_directory;
    // Called with the program's process id while it runs.
    std::function<void(pid_t)> while_running;
    // The largest file the program may write, in bytes; -1: no limit.
    long file_size_limit = -1;
};

// Answers padded with a line of blanks to exactly 132 bytes: what the first
// read of the number input takes from a file, so that the pause reads what
// follows.
std::string first_read_of(const std::string& answers)
{
    std::string block = answers + std::string(131 - answers.size(), ' ') + "\n";
    return block;
}

// A line typed at the pause as the console delivers it, padded with
// trailing blanks to the 126 characters of the longest command, so that with
// its carriage return and line feed it fills the 128 bytes of the pause's one
// read; the blanks are no part of the command.
std::string pause_line(const std::string& line)
{
    return line + std::string(126 - line.size(), ' ') + "\r\n";
}

const std::string transmit_run = "1\n145925\n\n0\n";

void expect_normal_end(const run_result& result)
{
    EXPECT_EQ(result.signal_number, 0);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.error, "");
    EXPECT_TRUE(ends_with(result.output, screen::farewell()));
}

void Faults::expect_ends_from_file_and_pipe(const std::vector<input_case>& cases)
{
    for (const input_case& c : cases)
        for (input_from from : {input_from::file, input_from::pipe}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(from == input_from::file ? "from a file" : "from a pipe");
            const run_result result = run(c.input, from);
            if (!c.error) {
                expect_normal_end(result);
            } else {
                EXPECT_EQ(result.status, 1);
                EXPECT_EQ(result.error, *c.error);
            }
        }
}

// --- Standard output ---------------------------------------------------------

TEST_F(Faults, OutputPastTheFileSizeLimitIsCutAndTheRunGoesOn)
{
    // Past the limit the system takes part of a line, then refuses the
    // writes (EFBIG): neither is a full medium, so nothing is reported.
    // The limit is two blocks of 512 bytes, SIGXFSZ ignored.
    file_size_limit = 1024;
    const run_result result = run(transmit_run);
    file_size_limit = -1;
    EXPECT_EQ(result.signal_number, 0);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.error, "");
    const run_result unlimited = run(transmit_run);
    expect_normal_end(unlimited);
    ASSERT_GT(unlimited.output.size(), 1024u);
    EXPECT_EQ(result.output, unlimited.output.substr(0, 1024));
}

// A write to a pipe that nobody reads (as in "kelmor | true" once true has
// ended) is refused like any other write: no signal, no report, and the run
// goes on to its normal end.
TEST_F(Faults, OutputToAPipeWithoutReaderIsRefusedAndTheRunGoesOn)
{
    const run_result result = run(transmit_run, input_from::file, output_to::pipe_without_reader);
    EXPECT_EQ(result.signal_number, 0);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.error, "");
}

// --- Standard input broken ---------------------------------------------------

// Random bytes without end: every run ends, normally or with one report.
TEST_F(Faults, EndlessRandomInputEndsEveryRunWithStatus0OrOneReport)
{
    const std::string head = "\r\nrun-time error F";
    for (int i = 0; i < 20; ++i) {
        const run_result result = run("/dev/urandom", input_from::device);
        EXPECT_EQ(result.signal_number, 0);
        if (result.status == 0) {
            EXPECT_EQ(result.error, "");
            EXPECT_TRUE(ends_with(result.output, screen::farewell()));
            continue;
        }
        EXPECT_EQ(result.status, 1);
        ASSERT_EQ(result.error.compare(0, head.size(), head), 0) << result.error;
        EXPECT_EQ(result.error.compare(head.size() + 4, 13, ": READ(CON)\r\n"), 0) << result.error;
        EXPECT_EQ(count_of(result.error, "\r\n"), 3u) << result.error;
        EXPECT_TRUE(ends_with(result.error, "\r\n"));
    }
}

// --- The end of a regular file ---------------------------------------------

// A regular file delivers less than a read asks for only at its end: that
// short read ends the file's last line, with no further read to find the
// end. A pipe delivers what has been written so far, so from a pipe only a
// read that delivers nothing ends a line left open. Counted with strace:
// the reads of standard input a run makes.
TEST_F(Faults, AShortReadFromAFileEndsItsLastLineWithoutAFurtherRead)
{
    if (std::string(KELMOR_STRACE).empty()) {
        tools::missing_tool("strace", "strace", "the count of the reads of standard input");
        return;
    }
    const std::string trace = path_in_work("trace");
    const std::string traced = script("traced", "exec '" + std::string(KELMOR_STRACE) + "' -e trace=read -o '" +
                                                    trace + "' '" + std::string(kelmor()) + "'");
    const struct {
        const char* name;
        std::string input;
        input_from from;
        std::size_t reads;
    } cases[] = {
        {"a file holding 3", "3", input_from::file, 1},
        {"a file holding 3 and its line end", "3\n", input_from::file, 1},
        // The first read takes the whole file; the pause's read meets its end.
        {"a transmit run ending in 0", "1\n145925\n\n0", input_from::file, 2},
        // From a pipe the end of the data is a read that delivers nothing.
        {"a pipe holding 3", "3", input_from::pipe, 2},
        {"a pipe holding 3 and its line end", "3\n", input_from::pipe, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(trace.c_str());
        const run_result result = run(c.input, c.from, output_to::file, {}, traced.c_str());
        const std::string log = read_file(trace);
        if (log.find("+++ exited with") == std::string::npos) {
            // strace is there but may not trace (ptrace not allowed): the
            // check cannot run, and under CI that is a failure as well.
            tools::missing("the count of the reads of standard input cannot run: strace cannot trace here "
                           "(ptrace not allowed?): " + result.error);
            return;
        }
        expect_normal_end(result);
        EXPECT_EQ(count_of(log, "read(0, "), c.reads) << log;
    }
}

// --- Very long lines ---------------------------------------------------------

const std::size_t ten_megabytes = 10 * 1024 * 1024;

TEST_F(Faults, TenMegabyteLinesFromAFileAndFromAPipe)
{
    expect_ends_from_file_and_pipe({
        {"blanks before the answer", std::string(ten_megabytes, ' ') + "3\n", std::nullopt},
        {"rest of the answer's line", "3," + std::string(ten_megabytes, 'x') + "\n", std::nullopt},
        {"rest of a frequency's line", "1\n145925 " + std::string(ten_megabytes, '7') + "\n\n0\n", std::nullopt},
        {"answer of ten megabytes", std::string(ten_megabytes, '1') + "\n",
         report::report_text("F6103")},
        {"frequency of ten megabytes", "1\n" + std::string(ten_megabytes, '1') + "\n",
         report::report_text("F6100")},
        {"quoted answer of ten megabytes", "'" + std::string(ten_megabytes, 'q') + "'\n",
         report::report_text("F6504")},
        {"line of ten megabytes without an end", std::string(ten_megabytes, ' '), end_of_input},
    });
}

// --- No working memory -------------------------------------------------------

TEST_F(Faults, NoMemoryForThePauseText)
{
    const run_result result = run(transmit_run, input_from::file, output_to::file, {}, KELMOR_WITHOUT_MEMORY);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.error, no_memory);
    // The pending line end of the empty line before the pause, then the one
    // of the report's end; the pause text never comes.
    EXPECT_TRUE(ends_with(result.output, screen::rows({std::string(screen::table_heading_3), "", ""})));
    EXPECT_EQ(result.output.find(screen::pause_text), std::string::npos);
}

TEST_F(Faults, NoMemoryForTheStopMessage)
{
    const run_result result = run("3\n", input_from::file, output_to::file, {}, KELMOR_WITHOUT_MEMORY);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.error, no_memory);
    std::string farewell = screen::farewell();
    const std::string stop = screen::rows({"Programa Finalizado", ""});
    farewell.erase(farewell.size() - stop.size());
    EXPECT_TRUE(ends_with(result.output, farewell + "\r\n"));
    EXPECT_EQ(result.output.find("Programa Finalizado"), std::string::npos);
}

// --- The command interpreter -------------------------------------------------

// An input that reaches the pause with `line` as its one read and goes on
// with the repeat answer 0.
std::string with_pause_line(const std::string& line)
{
    return first_read_of("1\n145925\n") + pause_line(line) + "0\n";
}

// --- The break key during a command ------------------------------------------

// While the command of the pause runs, the break key (SIGINT or SIGQUIT to
// the foreground process group) is the command's, as with system(3): it
// ends the command, and the program, which ignores it meanwhile, goes on
// with its table to its normal end.
TEST_F(Faults, BreakKeyDuringACommandEndsTheCommandAndTheRunGoesOn)
{
    const std::string sleeper = script("sleeper", "ulimit -c 0\nexec sleep 30");
    for (const int key : {SIGINT, SIGQUIT}) {
        SCOPED_TRACE(key == SIGINT ? "SIGINT" : "SIGQUIT");
        bool command_seen = false;
        while_running = [&](pid_t program) {
            command_seen = processes::wait_for_child_running(program, "sleep");
            kill(-program, key);
        };
        const auto before = std::chrono::steady_clock::now();
        const run_result result =
            run(with_pause_line("wait"), input_from::pipe, output_to::file, {{"COMSPEC", sleeper}}, nullptr, work);
        const auto took = std::chrono::steady_clock::now() - before;
        EXPECT_TRUE(command_seen);
        expect_normal_end(result);
        // Far less than the command's 30 seconds: the key ended it.
        EXPECT_LT(took, std::chrono::seconds(10));
    }
    while_running = nullptr;
}

// --- Memory ------------------------------------------------------------------

// Valgrind's count of the blocks asked for in a run, or -1.
long heap_blocks_of_run(const std::string& valgrind_log)
{
    const std::size_t at = valgrind_log.find("total heap usage: ");
    if (at == std::string::npos)
        return -1;
    return std::strtol(valgrind_log.c_str() + at + 18, nullptr, 10);
}

TEST_F(Faults, ReadsAskForNoMemoryThePauseAndTheStopOneBlockEach)
{
    if (KELMOR_SANITIZED)
        GTEST_SKIP() << "valgrind cannot run a build under the sanitizers";
    if (std::string(KELMOR_VALGRIND).empty()) {
        tools::missing_tool("valgrind", "valgrind", "the count of heap blocks under valgrind");
        return;
    }
    const std::string program = kelmor();
    const std::string valgrind = KELMOR_VALGRIND;
    const struct {
        const char* name;
        std::string input;
        long blocks;
    } cases[] = {
        {"stop only", "3\n", 1},
        {"one table", transmit_run, 2},
        {"three tables and many answers", "1\n145925\n\n1\n2\n100\n,\n145925\n\n7\n1\n1\n5\n\n0\n", 4},
        {"ten megabyte line", "1\n145925 " + std::string(ten_megabytes, '7') + "\n\n0\n", 2},
        {"failure at the first answer", "x\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::run_options options;
        options.program = valgrind;
        options.arguments = {"--log-file=" + path_in_work("valgrind"), "--error-exitcode=99", program};
        options.input = c.input;
        options.time_limit = std::chrono::seconds(110);
        const support::run_outcome outcome = support::run_checked(options);
        EXPECT_TRUE(outcome.exit_status >= 0 && outcome.exit_status != 99) << read_file(path_in_work("valgrind"));
        EXPECT_EQ(heap_blocks_of_run(read_file(path_in_work("valgrind"))), c.blocks);
    }
}

// The largest resident size of one run, in kilobytes, measured by a small
// process of its own.
long resident_size_of(Faults& test, const std::string& input, input_from from)
{
    const std::string size_file = test.path_in_work("resident");
    const run_result result = test.run(input, from, output_to::file,
                                       {{"KELMOR_MEASURED", kelmor()}, {"KELMOR_RESIDENT_FILE", size_file}},
                                       KELMOR_RESIDENT_SIZE);
    expect_normal_end(result);
    return std::strtol(read_file(size_file).c_str(), nullptr, 10);
}

TEST_F(Faults, MemoryStaysBoundedWithATenMegabyteLine)
{
    const std::string long_line = std::string(ten_megabytes, ' ') + "3\n";
    const struct {
        const char* name;
        std::string input;
        input_from from;
    } cases[] = {
        {"table after a ten megabyte line, from a file", "1\n145925 " + std::string(ten_megabytes, '7') + "\n\n0\n",
         input_from::file},
        {"table after a ten megabyte line, from a pipe", "1\n145925 " + std::string(ten_megabytes, '7') + "\n\n0\n",
         input_from::pipe},
        {"ten megabytes of blanks before the answer, from a file", long_line, input_from::file},
        {"ten megabytes of blanks before the answer, from a pipe", long_line, input_from::pipe},
    };
    const long normal = resident_size_of(*this, transmit_run, input_from::file);
    ASSERT_GT(normal, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of the line would take 10240 kB more.
        EXPECT_LT(resident_size_of(*this, c.input, c.from), normal + 1024) << "normal run: " << normal << " kB";
    }
}

}  // namespace
