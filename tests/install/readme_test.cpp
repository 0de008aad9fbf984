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

// The rows of the first table that bench/run prints, its heading and its
// rule, are the README's: the README shows what the script gives.
TEST(Readme, ShowsTheBenchmarkTableAsBenchRunPrintsIt)
{
    const std::string script = read_file(source_dir / "bench/run");
    const std::string readme = read_file(source_dir / "README.md");
    const std::regex echoed_row("\\necho \"(\\|[^\"$]*\\|)\"(?=\\n)");
    int rows = 0;
    for (std::sregex_iterator it(script.begin(), script.end(), echoed_row), end; it != end; ++it, ++rows)
        EXPECT_TRUE(has_line(readme, (*it)[1])) << "not a line of the README: " << (*it)[1];
    EXPECT_EQ(rows, 2) << "the heading and the rule of the table";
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

}  // namespace
