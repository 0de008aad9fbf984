// KELMOR as it reaches a user: installed with cmake --install, packaged as a
// .deb, linked static, and described by its manual pages.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "install_steps.h"
#include "support/checked_run.h"
#include "support/files.h"
#include "support/run_program.h"
#include "support/screen.h"
#include "support/shell.h"
#include "support/tools.h"

namespace fs = std::filesystem;
using tools::require_tool;
using tools::skipped_or_failed;

namespace {

const fs::path build_dir = KELMOR_BUILD_DIR;
const fs::path source_dir = KELMOR_SOURCE_DIR;
const fs::path scratch_root = KELMOR_SCRATCH_DIR;

using files::read_file;
using shell::outcome;
using shell::quote;
using shell::run;

// A fresh, empty directory of its own for one test.
fs::path make_scratch(const std::string& name)
{
    return shell::make_scratch(scratch_root, name);
}

// Runs the program at `program` with its input from a file, its output to
// a file, or where `output_to` says, and standard error apart.
outcome run_program(const fs::path& program, const std::string& input,
                    support::input_source input_from = support::input_source::file,
                    support::output_target output_to = support::output_target::file)
{
    support::run_options options;
    options.program = program.string();
    options.input = input;
    options.input_from = input_from;
    options.input_path = "/";
    options.output_to = output_to;
    const support::run_outcome run = support::run_checked(options);
    outcome result;
    result.status = run.exit_status;
    result.out = run.output;
    result.err = run.errors;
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
void expect_sessions(const fs::path& program)
{
    ASSERT_TRUE(fs::exists(program)) << program;
    EXPECT_TRUE((fs::status(program).permissions() & fs::perms::owner_exec) != fs::perms::none);

    const outcome quit = run_program(program, "3\n");
    EXPECT_EQ(quit.status, 0);
    EXPECT_EQ(quit.out, quit_screen());
    EXPECT_EQ(quit.err, "");

    const outcome transmit = run_program(program, transmit_answers);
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
    const outcome install = install_steps::install_build(prefix, scratch);
    ASSERT_EQ(install.status, 0) << install.out << install.err;

    EXPECT_EQ(read_file(prefix / "share/man/man1/kelmor.1"), read_file(source_dir / english_page));
    EXPECT_EQ(read_file(prefix / "share/man/es/man1/kelmor.1"), read_file(source_dir / spanish_page));
    expect_sessions(prefix / "bin/kelmor");
}

TEST(DebianPackage, InstallsIntoAScratchRootAndRuns)
{
    const fs::path scratch = make_scratch("deb");
    const fs::path deb = install_steps::package_of_this_run();
    ASSERT_FALSE(deb.empty());
    EXPECT_EQ(deb.filename().string().rfind("kelmor_2.0_", 0), 0u) << deb;

    const outcome fields = run("dpkg-deb -f " + quote(deb) + " Package Version Maintainer Depends", scratch);
    ASSERT_EQ(fields.status, 0) << fields.err;
    EXPECT_NE(fields.out.find("Package: kelmor\n"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("Version: 2.0\n"), std::string::npos) << fields.out;
    EXPECT_NE(fields.out.find("@example.org>"), std::string::npos) << fields.out;
    // The C library among the dependencies (a GCC build under the
    // sanitizers names their run-time libraries before it).
    const std::size_t depends = fields.out.find("Depends: ");
    ASSERT_NE(depends, std::string::npos) << fields.out;
    const std::string depends_line = fields.out.substr(depends + 9, fields.out.find('\n', depends) - depends - 9);
    EXPECT_TRUE(depends_line.starts_with("libc6 (") || depends_line.find(", libc6 (") != std::string::npos)
        << fields.out;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__clang__) && KELMOR_PLAN_HAS_PDF && KELMOR_PLAN_READS_PROFILES
    // README gives the list as dpkg shows it (GCC's build with the page
    // renderer, whose libraries the list names, and with the profile reader,
    // whose number reading asks for a newer C++ library; Clang's may ask for
    // another version of it).
    std::ifstream readme_file(std::string(KELMOR_SOURCE_DIR) + "/README.md");
    std::string readme((std::istreambuf_iterator<char>(readme_file)), std::istreambuf_iterator<char>());
    for (char& c : readme)
        if (c == '\n')
            c = ' ';
    EXPECT_NE(readme.find("`" + depends_line + "`"), std::string::npos)
        << "README does not give the package's dependencies as dpkg shows them: " << depends_line;
#endif

    // Exactly the two programs, their pages compressed, kelmor-plan's
    // page renderer, catalogue and completion, the web page, and the package's documents,
    // under /usr.
    const outcome listing = run("dpkg-deb -c " + quote(deb) + " | awk '$1 !~ /^d/ {print $1, $6}' | LC_ALL=C sort -k 2", scratch);
    ASSERT_EQ(listing.status, 0) << listing.err;
    std::string expected =
        "-rwxr-xr-x ./usr/bin/kelmor\n"
        "-rwxr-xr-x ./usr/bin/kelmor-plan\n";
#if KELMOR_PLAN_HAS_PDF
    expected += "-rw-r--r-- ./usr/" KELMOR_PLAN_PDF_MODULE_DIR "/kelmor-plan-pdf.so\n";
#endif
    expected +=
        "-rw-r--r-- ./usr/share/bash-completion/completions/kelmor-plan\n"
        "-rw-r--r-- ./usr/share/doc/kelmor/changelog.gz\n"
        "-rw-r--r-- ./usr/share/doc/kelmor/copyright\n";
#if KELMOR_PAGE_BUILT
    expected += "-rw-r--r-- ./usr/share/kelmor/kelmor.html\n";
#endif
    expected += "-rw-r--r-- ./usr/share/kelmor/rigs/FTC-2640.toml\n"
                "-rw-r--r-- ./usr/share/kelmor/rigs/IC-M12.toml\n"
                "-rw-r--r-- ./usr/share/kelmor/rigs/PLL02A.toml\n"
                "-rw-r--r-- ./usr/share/kelmor/rigs/T535.toml\n";
    expected += "-rw-r--r-- ./usr/share/lintian/overrides/kelmor\n";
#if KELMOR_PLAN_CATALOGUE
    expected += "-rw-r--r-- ./usr/share/locale/es/LC_MESSAGES/kelmor-plan.mo\n";
#endif
    expected += "-rw-r--r-- ./usr/share/man/es/man1/kelmor-plan.1.gz\n"
                "-rw-r--r-- ./usr/share/man/es/man1/kelmor.1.gz\n"
                "-rw-r--r-- ./usr/share/man/es/man5/kelmor-rig.5.gz\n"
                "-rw-r--r-- ./usr/share/man/man1/kelmor-plan.1.gz\n"
                "-rw-r--r-- ./usr/share/man/man1/kelmor.1.gz\n"
                "-rw-r--r-- ./usr/share/man/man5/kelmor-rig.5.gz\n";
    EXPECT_EQ(listing.out, expected);

    const fs::path root = scratch / "root";
    const outcome unpack = run("dpkg-deb -x " + quote(deb) + " " + quote(root), scratch);
    ASSERT_EQ(unpack.status, 0) << unpack.err;
    // Compressed with the highest level and without a name or a time stamp,
    // so that the same page always gives the same bytes.
    for (const auto& [page, source] : {std::pair{"usr/share/man/man1/kelmor.1.gz", english_page},
                                       std::pair{"usr/share/man/es/man1/kelmor.1.gz", spanish_page}}) {
        SCOPED_TRACE(page);
        const std::string packed = read_file(root / page);
        ASSERT_GE(packed.size(), 10u);
        EXPECT_EQ(packed.substr(0, 4), std::string("\x1f\x8b\x08\x00", 4)) << "gzip, no name stored";
        EXPECT_EQ(packed.substr(4, 4), std::string(4, '\0')) << "no time stamp";
        EXPECT_EQ(packed[8], '\x02') << "compressed with -9";
        const outcome page_text = run("gzip -dc " + quote(root / page), scratch);
        EXPECT_EQ(page_text.out, read_file(source_dir / source));
    }
    const outcome changelog = run("gzip -dc " + quote(root / "usr/share/doc/kelmor/changelog.gz"), scratch);
    EXPECT_EQ(changelog.out, read_file(source_dir / "packaging/debian/changelog"));
    EXPECT_EQ(changelog.out.rfind("kelmor (2.0) ", 0), 0u) << "the newest entry is the package's version";

    // The copyright file in Debian's machine-readable form, with the terms of
    // LICENSE: each line indented by a blank, an empty line as a lone point.
    const std::string copyright = read_file(root / "usr/share/doc/kelmor/copyright");
    EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
    EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2026 KELMOR maintainers\nLicense: MIT\n"), std::string::npos)
        << copyright;
    const std::string license = read_file(source_dir / "LICENSE");
    EXPECT_NE(license.find("Copyright (c) 2026 KELMOR maintainers\n"), std::string::npos);
    const std::string terms = license.substr(license.find("Permission is hereby granted"));
    std::string indented = "\nLicense: MIT\n";
    for (std::size_t at = 0; at < terms.size();) {
        const std::size_t end = terms.find('\n', at);
        const std::string line = terms.substr(at, end - at);
        indented += line.empty() ? " .\n" : " " + line + "\n";
        at = end == std::string::npos ? terms.size() : end + 1;
    }
    const std::size_t terms_at = copyright.find(indented);
    EXPECT_NE(terms_at, std::string::npos) << copyright;
    EXPECT_EQ(terms_at + indented.size(), copyright.size()) << "nothing after the terms";

    expect_sessions(root / "usr/bin/kelmor");
}

// Debian's checker finds no error and no warning in the package.
TEST(DebianPackage, PassesLintian)
{
    require_tool("lintian", "lintian", "the lintian check of the package");
    if (skipped_or_failed())
        return;
    const fs::path scratch = make_scratch("lintian");
    const fs::path deb = install_steps::package_of_this_run();
    ASSERT_FALSE(deb.empty());

    const outcome lint = run("lintian --info --pedantic --display-experimental " + quote(deb), scratch);
    EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
    std::istringstream lines(lint.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.rfind("E: ", 0) != 0 && line.rfind("W: ", 0) != 0) << line;
    // The informational tags are shown, so that a new one is seen.
    std::cout << lint.out;
}

// The packaging command as the README gives it, run from the source tree,
// works in the build directory only: the package lands there, and the
// directory it is run from is left as it was. The package it makes is the
// one the other tests of the package read.
TEST(DebianPackage, LeavesNothingInTheDirectoryItIsRunFrom)
{
    const fs::path scratch = make_scratch("deb-here");
    const fs::path here = scratch / "here";
    fs::create_directories(here);
    // Only the package made now is left in the build directory.
    for (const fs::path& old : install_steps::debian_packages_in(build_dir))
        fs::remove(old);
    const outcome pack = install_steps::pack_debian_package(here, scratch);
    ASSERT_EQ(pack.status, 0) << pack.out << pack.err;
    std::string left;
    for (const auto& entry : fs::directory_iterator(here))
        left += entry.path().filename().string() + " ";
    EXPECT_EQ(left, "");
    EXPECT_TRUE(fs::exists(build_dir / "kelmor_2.0_amd64.deb")) << pack.out;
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
    expect_sessions(program);
}
#endif

// Both pages must format without a single message from mandoc's checker.
class ManualPage : public testing::TestWithParam<const char*> {};

TEST_P(ManualPage, PassesMandocLint)
{
    require_tool("mandoc", "mandoc", "the mandoc lint of the manual pages");
    if (skipped_or_failed())
        return;
    const fs::path scratch = make_scratch(std::string("lint-") + (GetParam() == english_page ? "en" : "es"));
    install_steps::expect_mandoc_lint_clean(source_dir / GetParam(), scratch);
}

// Both pages must format without a single warning from groff, with every
// warning on, nor from man, as Debian's checker runs it.
TEST_P(ManualPage, FormatsWithoutAWarningFromGroffOrMan)
{
    require_tool("groff", "groff-base", "the groff check of the manual pages");
    require_tool("man", "man-db", "the man check of the manual pages");
    if (skipped_or_failed())
        return;
    const fs::path scratch = make_scratch(std::string("warnings-") + (GetParam() == english_page ? "en" : "es"));
    install_steps::expect_formats_without_warning(source_dir / GetParam(), scratch);
}

// The page as man shows it at `width` columns, without the pager.
std::string shown_page(const char* page, int width, const fs::path& scratch)
{
    const outcome shown = run("LC_ALL=C.UTF-8 MANWIDTH=" + std::to_string(width) + " man -l " +
                              quote(source_dir / page), scratch);
    EXPECT_EQ(shown.status, 0) << shown.err;
    return shown.out;
}

// The word without the punctuation and quotation marks around it.
std::string bare(std::string word)
{
    const std::string marks[] = {"\u201c", "\u201d", "\u00ab", "\u00bb", "\u00bf", ".", ",", ";", ":", "(", ")", "?"};
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const std::string& mark : marks) {
            if (word.rfind(mark, 0) == 0) {
                word.erase(0, mark.size());
                trimmed = true;
            }
            if (word.size() >= mark.size() && word.compare(word.size() - mark.size(), mark.size(), mark) == 0) {
                word.erase(word.size() - mark.size());
                trimmed = true;
            }
        }
    }
    return word;
}

// The words of the texts that the page quotes from the program's screen
// (between \(lq and \(rq in English, \(Fo and \(Fc in Spanish): Spanish,
// whatever the page's language.
std::set<std::string> quoted_words(const std::string& shown)
{
    std::set<std::string> words;
    for (const auto& [open, close] : {std::pair<std::string, std::string>{"\u201c", "\u201d"},
                                      std::pair<std::string, std::string>{"\u00ab", "\u00bb"}}) {
        for (std::size_t at = shown.find(open); at != std::string::npos; at = shown.find(open, at + 1)) {
            const std::size_t end = shown.find(close, at);
            std::istringstream text(shown.substr(at + open.size(), end - at - open.size()));
            for (std::string word; text >> word;)
                words.insert(bare(word));
        }
    }
    return words;
}

// Where man broke a word at the end of a line with a hyphen of its own (not
// one of the page's), the word as it stands on the next line's side joined
// with the part before the break.
std::vector<std::string> hyphenated_words(const std::string& shown)
{
    const std::string hyphen = "\u2010";
    std::vector<std::string> words;
    std::istringstream lines(shown);
    std::string line, next;
    std::getline(lines, line);
    for (; std::getline(lines, next); line = next) {
        if (line.size() < hyphen.size() || line.compare(line.size() - hyphen.size(), hyphen.size(), hyphen) != 0)
            continue;
        const std::size_t start = line.find_last_of(' ') + 1;
        std::istringstream rest(next);
        std::string tail;
        rest >> tail;
        words.push_back(bare(line.substr(start, line.size() - hyphen.size() - start) + tail));
    }
    return words;
}

// groff has no Spanish hyphenation patterns: the Spanish page is not
// hyphenated at all, and in the English page the Spanish of the program's
// screen texts is never broken by English rules. Tried at many widths.
TEST_P(ManualPage, BreaksNoSpanishWordByEnglishHyphenation)
{
    require_tool("man", "man-db", "the hyphenation check of the manual pages");
    if (skipped_or_failed())
        return;
    const bool spanish = GetParam() == spanish_page;
    const fs::path scratch = make_scratch(std::string("hyphens-") + (spanish ? "es" : "en"));
    const std::set<std::string> screen_words = quoted_words(shown_page(GetParam(), 1000, scratch));
    ASSERT_TRUE(screen_words.count("CERRRADO") == 1 && screen_words.count("Finalizado") == 1);
    for (int width = 30; width <= 100; width += 5) {
        SCOPED_TRACE("MANWIDTH=" + std::to_string(width));
        for (const std::string& word : hyphenated_words(shown_page(GetParam(), width, scratch)))
            EXPECT_TRUE(!spanish && screen_words.count(word) == 0) << word;
    }
}

// The menu option is a real number, taken in single precision: the answers
// that the page names as choosing option 1 do, and the one it names as too
// far from 1 does not.
TEST_P(ManualPage, NamesMenuAnswersThatChooseAsThePageSays)
{
    const fs::path scratch = make_scratch(std::string("menu-") + (GetParam() == english_page ? "en" : "es"));
    const std::string page = read_file(source_dir / GetParam());
    for (const char* answer : {"1.0", "1e0", "1.00000001"}) {
        SCOPED_TRACE(answer);
        EXPECT_NE(page.find(std::string(".B ") + answer + "\n"), std::string::npos) << "not in the page";
        const outcome run_1 = run_program(KELMOR_PROGRAM, answer + transmit_answers.substr(1));
        EXPECT_EQ(run_1.status, 0);
        EXPECT_EQ(run_1.out, transmit_screen());
    }
    const std::string not_one = "1.0000001";
    EXPECT_NE(page.find(".B " + not_one + "\n"), std::string::npos) << not_one << " not in the page";
    const outcome refused = run_program(KELMOR_PROGRAM, not_one + "\n3\n");
    EXPECT_EQ(refused.status, 0);
    using namespace screen;
    EXPECT_EQ(refused.out, start_screen()
                         + rows({"", menu_question, menu_choices, "", invalid_option, "", menu_question, menu_choices})
                         + farewell());
}

// The answer that makes the program report the failure, and where from.
struct provoked_failure {
    const char* code;
    const char* input;  // standard input
    support::input_source input_from = support::input_source::file;
    support::output_target output_to = support::output_target::file;
};

const provoked_failure provoked_failures[] = {
    {"F6100", "1\nx\n"},
    {"F6101", "1\n145.925\n"},
    {"F6102", "..\n"},
    {"F6103", "abc\n"},
    {"F6104", "1e39\n"},
    {"F6302", "1\n16#F#1\n"},
    {"F6303", "1\n37#1\n"},
    {"F6422", "3\n", support::input_source::file, support::output_target::full_device},
    {"F6500", "", support::input_source::directory},  // the directory "/"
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
        const outcome result = run_program(KELMOR_PROGRAM, failure.input, failure.input_from, failure.output_to);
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
