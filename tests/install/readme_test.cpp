// The README against what it describes: the benchmark script's table and the
// values a builder can set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/files.h"
#include "support/run_program.h"
#include "support/tools.h"

namespace fs = std::filesystem;

namespace {

const fs::path source_dir = KELMOR_SOURCE_DIR;

using files::read_file;

bool has_line(const std::string& text, const std::string& line)
{
    std::istringstream lines(text);
    for (std::string each; std::getline(lines, each);)
        if (each == line)
            return true;
    return false;
}

// The fixed rows of the tables a benchmark script prints (echoed lines of
// the form "|...|" with no variable in them): each one must be a line of the
// README, so that the README shows what the script gives. Returns how many
// such rows the script has.
int expect_readme_has_fixed_table_rows(const char* script_name)
{
    const std::string script = read_file(source_dir / script_name);
    const std::string readme = read_file(source_dir / "README.md");
    const std::regex echoed_row("\\necho \"(\\|[^\"$]*\\|)\"(?=\\n)");
    int rows = 0;
    for (std::sregex_iterator it(script.begin(), script.end(), echoed_row), end; it != end; ++it, ++rows)
        EXPECT_TRUE(has_line(readme, (*it)[1])) << "not a line of the README: " << (*it)[1];
    return rows;
}

// bench/run's first table: its heading and its rule.
TEST(Readme, ShowsTheBenchmarkTableAsBenchRunPrintsIt)
{
    EXPECT_EQ(expect_readme_has_fixed_table_rows("bench/run"), 2) << "the heading and the rule of the table";
}

// A regular expression that matches `text` itself.
std::string literal_pattern(const std::string& text)
{
    static const std::regex special("[.^$|()\\[\\]{}*+?\\\\]");
    return std::regex_replace(text, special, "\\$&");
}

// bench/plan's table: its heading and its rule, and in the README a row for
// each of the script's three files in the layout of the row the script echoes,
// each of its variables standing for a cell's text.
TEST(Readme, ShowsThePlanBenchmarkTableAsBenchPlanPrintsIt)
{
    EXPECT_EQ(expect_readme_has_fixed_table_rows("bench/plan"), 2) << "the heading and the rule of the table";
    const std::string script = read_file(source_dir / "bench/plan");
    const std::string readme = read_file(source_dir / "README.md");
    std::smatch echoed;
    ASSERT_TRUE(std::regex_search(script, echoed, std::regex("echo \"(\\| \\$name \\|[^\"]*\\|)\"")))
        << "bench/plan echoes no row of a file";
    const std::string layout = echoed[1];
    const std::regex variable("\\$[a-z_]+");
    for (const char* file : {"on-grid", "realistic", "elsewhere"}) {
        std::string pattern = "(?:^|\\n)";
        auto last = layout.cbegin();
        for (std::sregex_iterator it(layout.begin(), layout.end(), variable), end; it != end; ++it) {
            pattern += literal_pattern(std::string(last, (*it)[0].first));
            pattern += (*it)[0] == "$name" ? std::string(file) : std::string("[^|\\n ][^|\\n]*?");
            last = (*it)[0].second;
        }
        pattern += literal_pattern(std::string(last, layout.cend())) + "(?:\\n|$)";
        EXPECT_TRUE(std::regex_search(readme, std::regex(pattern)))
            << "no row for the " << file << " file in bench/plan's layout: " << layout;
    }
}

// Every value of the program's build that a builder sets (a KELMOR_ cache
// variable or option of the top CMakeLists.txt) is named in the README.
TEST(Readme, NamesEveryBuildValueOfTheProgram)
{
    const std::string cmake = read_file(source_dir / "CMakeLists.txt");
    const std::string readme = read_file(source_dir / "README.md");
    const std::regex defined("(?:set\\((KELMOR_[A-Z0-9_]+) [^)]*CACHE)|(?:option\\((KELMOR_[A-Z0-9_]+))");
    std::set<std::string> names;
    for (std::sregex_iterator it(cmake.begin(), cmake.end(), defined), end; it != end; ++it)
        names.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    EXPECT_TRUE(names.count("KELMOR_AX25_ADDRESS") == 1 && names.count("KELMOR_EMAIL_ADDRESS") == 1);
    for (const std::string& name : names)
        EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << name << " is not named in the README";
}

// The README's rule of CI (any value of CI but empty, false or 0) is one
// rule: the build's, in cmake/ci.cmake, and the tests', made from it, give
// the same answer for each value.
TEST(Readme, TheBuildAndTheTestsFollowOneRuleOfCi)
{
    const std::string script = (fs::path(KELMOR_SCRATCH_DIR) / "ci_rule_probe.cmake").string();
    fs::create_directories(KELMOR_SCRATCH_DIR);
    {
        std::ofstream probe(script);
        probe << "cmake_minimum_required(VERSION 3.25)\ninclude(" << source_dir.string()
              << "/cmake/ci.cmake)\nmessage(\"${KELMOR_UNDER_CI}\")\n";
    }
    const char* const kept = std::getenv("CI");
    const std::string before = kept == nullptr ? "" : kept;
    for (const char* value : {"", "false", "0", "true", "1", "yes", "FALSE", "00"}) {
        SCOPED_TRACE(std::string("CI=") + value);
        support::run_options run;
        run.program = CMAKE_COMMAND_PATH;
        run.arguments = {"-P", script};
        run.environment = {"PATH=/usr/bin:/bin", std::string("CI=") + value};
        const support::run_outcome build = support::run_program(run);
        ASSERT_EQ(build.exit_status, 0) << build.errors;
        setenv("CI", value, 1);
        const bool tests = tools::under_ci();
        EXPECT_EQ(build.errors, tests ? "TRUE\n" : "FALSE\n");
    }
    if (kept == nullptr)
        unsetenv("CI");
    else
        setenv("CI", before.c_str(), 1);
}

}  // namespace
