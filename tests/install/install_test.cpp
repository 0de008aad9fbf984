// KELMOR as it reaches a user: installed with cmake --install, packaged as a
// .deb, linked static, and described by its manual pages.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/screen.h"

namespace fs = std::filesystem;

namespace {

const fs::path build_dir = KELMOR_BUILD_DIR;
const fs::path source_dir = KELMOR_SOURCE_DIR;
const fs::path scratch_root = KELMOR_SCRATCH_DIR;

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A fresh, empty directory of its own for one test.
fs::path make_scratch(const std::string& name)
{
    const fs::path dir = scratch_root / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

struct outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a shell command line (a pipeline too) with standard input from `input`; stdout and
// stderr are collected apart. `last` comes after those redirections, so that a
// redirection in it takes the place of one of them.
outcome run(const std::string& command, const fs::path& scratch, const std::string& input = "",
            const std::string& last = "")
{
    const fs::path in = scratch / "stdin", out = scratch / "stdout", err = scratch / "stderr";
    write_file(in, input);
    const std::string line = "( " + command + " ) < " + quote(in) + " > " + quote(out) + " 2> " + quote(err) + last;
    const int raw = std::system(line.c_str());
    outcome result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.out = read_file(out);
    result.err = read_file(err);
    return result;
}

// Option 3 at the first question: the start screen, the menu and the farewell.
std::string quit_screen()
{
    return screen::start_screen()
         + screen::rows({"", screen::menu_question, screen::menu_choices})
         + screen::farewell();
}

// Option 1, 145925 kHz, Enter at the pause, repeat answer 0, input from a file.
const std::string transmit_answers = "1\n145925\n\n0\n";
std::string transmit_screen()
{
    using namespace screen;
    return start_screen()
         + rows({"", menu_question, menu_choices, transmit_limit, "", note_1, note_2, note_3,
                 transmit_question, "", reached_frequency("145925"), "", table_heading_1,
                 table_heading_2, table_heading_3, "", pause_text, "",
                 requested_frequency("TX", "145925"), "", legend_1, legend_2, ""})
         + diode_rows("1000000001001110")
         + rows({"", repeat_question})
         + farewell();
}

// Runs an installed program through both sessions and compares every byte.
void expect_sessions(const fs::path& program, const fs::path& scratch)
{
    ASSERT_TRUE(fs::exists(program)) << program;
    EXPECT_TRUE((fs::status(program).permissions() & fs::perms::owner_exec) != fs::perms::none);

    const outcome quit = run(quote(program), scratch, "3\n");
    EXPECT_EQ(quit.status, 0);
    EXPECT_EQ(quit.out, quit_screen());
    EXPECT_EQ(quit.err, "");

    const outcome transmit = run(quote(program), scratch, transmit_answers);
    EXPECT_EQ(transmit.status, 0);
    EXPECT_EQ(transmit.out, transmit_screen());
    EXPECT_EQ(transmit.err, "");
}

const char* const english_page = "man/kelmor.1";
const char* const spanish_page = "man/es/kelmor.1";

TEST(InstalledTree, HoldsTheProgramAndBothManualPages)
{
    const fs::path scratch = make_scratch("tree");
    const fs::path prefix = scratch / "prefix";
    const outcome install = run(quote(CMAKE_COMMAND_PATH) + " --install " + quote(build_dir) +
                                " --prefix " + quote(prefix), scratch);
    ASSERT_EQ(install.status, 0) << install.out << install.err;

    EXPECT_EQ(read_file(prefix / "share/man/man1/kelmor.1"), read_file(source_dir / english_page));
    EXPECT_EQ(read_file(prefix / "share/man/es/man1/kelmor.1"), read_file(source_dir / spanish_page));
    expect_sessions(prefix / "bin/kelmor", scratch);
}

TEST(DebianPackage, InstallsIntoAScratchRootAndRuns)
{
    const fs::path scratch = make_scratch("deb");
    const outcome pack = run(quote(CPACK_COMMAND_PATH) + " -G DEB --config " +
                             quote(build_dir / "CPackConfig.cmake") + " -B " + quote(scratch / "out"),
                             scratch);
    ASSERT_EQ(pack.status, 0) << pack.out << pack.err;

    std::vector<fs::path> packages;
    for (const auto& entry : fs::directory_iterator(scratch / "out"))
        if (entry.path().extension() == ".deb")
            packages.push_back(entry.path());
    ASSERT_EQ(packages.size(), 1u);
    const fs::path deb = packages.front();
    EXPECT_EQ(deb.filename().string().rfind("kelmor_2.0_", 0), 0u) << deb;

    const outcome fields = run("dpkg-deb -f " + quote(deb) + " Package Version Maintainer Depends", scratch);
    ASSERT_EQ(fields.status, 0) << fields.err;
    EXPECT_NE(fields.out.find("Package: kelmor\n"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("Version: 2.0\n"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("@example.org>"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("Depends: libc6"), std::string::npos) << fields.out;

    // Exactly the program and the two pages, and kelmor-plan with its two
    // pages, its catalogue and its completion, under /usr.
    const outcome listing = run("dpkg-deb -c " + quote(deb) + " | awk '$1 !~ /^d/ {print $6}' | LC_ALL=C sort", scratch);
    ASSERT_EQ(listing.status, 0) << listing.err;
    std::string expected = "./usr/bin/kelmor\n./usr/bin/kelmor-plan\n./usr/share/bash-completion/completions/kelmor-plan\n";
#if KELMOR_PLAN_CATALOGUE
    expected += "./usr/share/locale/es/LC_MESSAGES/kelmor-plan.mo\n";
#endif
    expected += "./usr/share/man/es/man1/kelmor-plan.1\n./usr/share/man/es/man1/kelmor.1\n"
                "./usr/share/man/man1/kelmor-plan.1\n./usr/share/man/man1/kelmor.1\n";
    EXPECT_EQ(listing.out, expected);

    const fs::path root = scratch / "root";
    const outcome unpack = run("dpkg-deb -x " + quote(deb) + " " + quote(root), scratch);
    ASSERT_EQ(unpack.status, 0) << unpack.err;
    EXPECT_EQ(read_file(root / "usr/share/man/man1/kelmor.1"), read_file(source_dir / english_page));
    EXPECT_EQ(read_file(root / "usr/share/man/es/man1/kelmor.1"), read_file(source_dir / spanish_page));
    expect_sessions(root / "usr/bin/kelmor", scratch);
}

#ifdef KELMOR_STATIC_EXECUTABLE
TEST(StaticProgram, NeedsNoLoaderAndNoSharedLibrary)
{
    const fs::path scratch = make_scratch("static");
    const fs::path program = KELMOR_STATIC_EXECUTABLE;
    const outcome headers = run("readelf --program-headers --dynamic " + quote(program), scratch);
    ASSERT_EQ(headers.status, 0) << headers.err;
    EXPECT_EQ(headers.out.find("INTERP"), std::string::npos) << headers.out;
    EXPECT_EQ(headers.out.find("NEEDED"), std::string::npos) << headers.out;
    EXPECT_NE(headers.out.find("There is no dynamic section in this file."), std::string::npos) << headers.out;
    expect_sessions(program, scratch);
}
#endif

// Both pages must format without a single message from mandoc's checker.
class ManualPage : public testing::TestWithParam<const char*> {};

TEST_P(ManualPage, PassesMandocLint)
{
    const fs::path scratch = make_scratch(std::string("lint-") + (GetParam() == english_page ? "en" : "es"));
    const outcome lint = run("mandoc -T lint -W all " + quote(source_dir / GetParam()) + " 2>&1", scratch);
    EXPECT_EQ(lint.status, 0) << lint.out;
    EXPECT_EQ(lint.out, "");
}

// The answer that makes the program report the failure, and where from.
struct provoked_failure {
    const char* code;
    const char* input;           // standard input
    const char* redirect = "";   // in place of the file of stdin or stdout
};

const provoked_failure provoked_failures[] = {
    {"F6100", "1\nx\n"},
    {"F6101", "1\n145.925\n"},
    {"F6102", "..\n"},
    {"F6103", "abc\n"},
    {"F6104", "1e39\n"},
    {"F6302", "1\n16#F#1\n"},
    {"F6303", "1\n37#1\n"},
    {"F6422", "3\n", " > /dev/full"},
    {"F6500", "", " < /"},
    {"F6501", ""},
    {"F6502", "0*5\n"},
    {"F6503", "2*3*4\n"},
    {"F6504", "(5)\n"},
};

// Every failure that a run can show is listed in the page with the very
// message the program writes: the code on a .B line, the message below it.
TEST_P(ManualPage, ListsTheMessageOfEveryFailureTheProgramWrites)
{
    const fs::path scratch = make_scratch(std::string("messages-") + (GetParam() == english_page ? "en" : "es"));
    const std::string page = read_file(source_dir / GetParam());
    for (const provoked_failure& failure : provoked_failures) {
        SCOPED_TRACE(failure.code);
        const outcome result = run(quote(KELMOR_PROGRAM), scratch, failure.input, failure.redirect);
        EXPECT_EQ(result.status, 1);
        const std::string head = std::string("\r\nrun-time error ") + failure.code + ": ";
        ASSERT_EQ(result.err.rfind(head, 0), 0u) << result.err;
        const std::size_t dash = result.err.find("\r\n- ");
        ASSERT_NE(dash, std::string::npos) << result.err;
        const std::string message = result.err.substr(dash + 4, result.err.size() - dash - 6);
        EXPECT_NE(page.find(std::string(".B ") + failure.code + "\n" + message + "\n.br\n"), std::string::npos)
            << "message not in the page: " << message;
    }
    // The two failures that need a terminal or an exhausted heap are listed too.
    for (const char* code : {"F6407", "F6700"})
        EXPECT_NE(page.find(std::string(".B ") + code + "\n"), std::string::npos) << code;
    for (const char* status : {".B 0\n", ".B 1\n", ".B 255\n"})
        EXPECT_NE(page.find(status), std::string::npos) << status;
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ManualPage, testing::Values(english_page, spanish_page),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param == english_page ? "English" : "Spanish");
                         });

}  // namespace
