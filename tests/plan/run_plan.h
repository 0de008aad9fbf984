// Runs the built kelmor-plan (or another program the tests use beside it,
// such as python3 or localedef) with its standard input, output and error
// on pipes or files, and hands back what it wrote and how it ended: the
// runs of support/run_program.h in the words of these tests. A run that
// cannot be made throws, which fails the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plan_test {

enum class input_kind {
    pipe,  // `input` written to a pipe, which is then closed
    file,  // `input` in a temporary regular file
    none,  // standard input not open at all
};

enum class output_kind {
    pipe,         // read while the program runs
    full_device,  // /dev/full: every write meets a full medium
};

struct run_settings {
    std::string input;
    input_kind input_from = input_kind::pipe;
    output_kind output_to = output_kind::pipe;
    // The program's whole environment, "NAME=value" each: the C locale
    // unless a test sets one.
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin"};
    std::string working_directory;  // empty: the test's own
};

struct run_outcome {
    std::string output;    // standard output
    std::string errors;    // standard error
    int exit_status = -1;  // -1 when it did not end by itself (a signal)
};

// The kelmor-plan under test: $KELMOR_PLAN_EXECUTABLE, else this build's.
std::string plan_executable();

// The folder of this build's message catalogues, for KELMOR_PLAN_LOCALEDIR;
// empty when the build had no msgfmt.
std::string built_locale_directory();

// Runs kelmor-plan with these arguments.
run_outcome run_plan(const std::vector<std::string>& arguments, const run_settings& settings = {});

// Runs any program: arguments[0] is its path.
run_outcome run_program(const std::vector<std::string>& arguments, const run_settings& settings = {});

// A program the test needs, such as /usr/bin/python3: true when it can be
// run. When it cannot, the test is skipped with the reason, except under
// CI, where every tool is installed and a missing one fails the test
// (tools::missing). Call as
//   if (!need_tool("/usr/bin/python3", "python3")) return;
bool need_tool(const std::string& path, const std::string& package);

// A fresh folder, and its removal with everything in it.
std::string make_scratch_directory();
void remove_tree(const std::string& path);
void write_text_file(const std::string& path, const std::string& bytes);
std::string read_text_file(const std::string& path);

// A test with a fresh folder of its own for the files it makes, removed
// after it.
class scratch_folder_test : public testing::Test {
protected:
    void SetUp() override { folder = make_scratch_directory(); }
    void TearDown() override { remove_tree(folder); }

    // Makes the file `name` in the folder with `bytes`; its path.
    std::string file(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder + "/" + name;
        write_text_file(path, bytes);
        return path;
    }

    std::string folder;
};

// The records of a CSV text as RFC 4180 has them (quoted fields, doubled
// quotes, line breaks inside quotes); records end with LF.
std::vector<std::vector<std::string>> split_csv(const std::string& text);

// The "line" of each row of a JSON output, in order, joined by blanks:
// "2 2 6 null".
std::string json_lines(const std::string& json);

// A JSON output with each row's line left out (its key kept).
std::string without_json_lines(std::string json);

}  // namespace plan_test
