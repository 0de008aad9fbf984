// kelmor-plan as it reaches a user: installed with cmake --install, packaged
// in the .deb, described by its manual pages, completed by bash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install_steps.h"
#include "plan/sheet_tools.h"
#include "support/tools.h"

namespace {

namespace fs = std::filesystem;
using sheet::outcome;
using sheet::quote;
using sheet::read_file;
using sheet::run;

// The build folder supplies what the build makes, here the compiled catalogue; the source folder
// supplies the pages, the completion script and the rig profiles that the installed copies are
// compared with.
const fs::path build_dir = KELMOR_BUILD_DIR;
const fs::path source_dir = KELMOR_SOURCE_DIR;

// Both paths are relative to source_dir. The tests tell the languages apart by comparing these
// pointers, not the text behind them, so the suite must be given these very constants: an equal
// literal written elsewhere may have another address.
const char* const english_page = "man/kelmor-plan.1";
const char* const spanish_page = "man/es/kelmor-plan.1";

// What a run of the tool must write, byte for byte: one setting as CSV.
const std::string csv_command = " tx 145925 -f csv";
// The bits are matrix_khz / 5 in binary: 145925 / 5 = 29185 = 16384 + 8192 + 4096 + 512 + 1, which
// sets bits 14, 13, 12, 9 and 0. The open column lists those same positions in rising order.
const std::string csv_output =
    "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n"
    "1,145925,tx,145925,145925,145925,0111001000000001,0 9 12 13 14,ok\n";

// A manual page as installed: plain, or compressed as Debian wants it.
std::string read_page(const fs::path& plain, const fs::path& scratch)
{
    if (fs::exists(plain))
        return read_file(plain);
    // The suffix is added to the whole name, giving kelmor-plan.1.gz; replacing the extension
    // would lose the section number.
    const fs::path compressed = plain.string() + ".gz";
    // An ASSERT cannot stand in a function that returns a value, so a page that is missing in both
    // forms is recorded here and gzip still runs. The caller then compares whatever came out, and
    // may report a second failure for the same page.
    EXPECT_TRUE(fs::exists(compressed)) << plain << " is not installed, compressed or not";
    return run("gzip -dc " + quote(compressed), scratch).out;
}

// Everything a user gets with the tool, checked under the tree `root`.
void expect_tool_files(const fs::path& root, const fs::path& scratch)
{
    // The tree is rooted at the install prefix, the folder that holds bin and share. For an
    // unpacked package that is its usr folder, not the folder it was unpacked into.
    const fs::path program = root / "bin/kelmor-plan";
    // A failed ASSERT leaves this helper alone; the test that called it carries on after the call.
    ASSERT_TRUE(fs::exists(program)) << program;
    EXPECT_TRUE((fs::status(program).permissions() & fs::perms::owner_exec) != fs::perms::none);
    const outcome plan = run(quote(program) + csv_command, scratch);
    EXPECT_EQ(plan.status, 0) << plan.err;
    EXPECT_EQ(plan.out, csv_output);
    EXPECT_EQ(plan.err, "");

    EXPECT_EQ(read_page(root / "share/man/man1/kelmor-plan.1", scratch), read_file(source_dir / english_page));
    EXPECT_EQ(read_page(root / "share/man/es/man1/kelmor-plan.1", scratch), read_file(source_dir / spanish_page));
    EXPECT_EQ(read_page(root / "share/man/man5/kelmor-rig.5", scratch), read_file(source_dir / "man/kelmor-rig.5"));
    EXPECT_EQ(read_page(root / "share/man/es/man5/kelmor-rig.5", scratch),
              read_file(source_dir / "man/es/kelmor-rig.5"));

    const fs::path completion = root / "share/bash-completion/completions/kelmor-plan";
    EXPECT_EQ(read_file(completion), read_file(source_dir / "completions/kelmor-plan"));
    // This plays the part of an interactive bash: COMP_WORDS is the line typed so far and
    // COMP_CWORD=2 the index of the word being completed, the empty one after -f. With nothing
    // typed to narrow the choice, the function must offer all the formats, in this order. The path
    // is quoted twice, once for the inner bash and once for the shell that starts it.
    const outcome complete = run("bash -c " + quote("source " + quote(completion) +
                                                    " && COMP_WORDS=(kelmor-plan -f '') COMP_CWORD=2"
                                                    " && _kelmor_plan && echo \"${COMPREPLY[*]}\""),
                                 scratch);
    EXPECT_EQ(complete.out, "text csv json svg pdf\n") << complete.err;

    // The built-in rig profiles as files, each the text `rig NAME` prints.
    for (const char* name : {"FTC-2640", "IC-M12", "PLL02A", "T535"}) {
        const fs::path profile = root / "share/kelmor/rigs" / (std::string(name) + ".toml");
        EXPECT_EQ(read_file(profile), read_file(source_dir / "rigs" / (std::string(name) + ".toml"))) << name;
        const outcome printed = run(quote(program) + " rig " + name, scratch);
        if (!KELMOR_PLAN_READS_PROFILES && std::string(name) != "FTC-2640") {
            // A build without toml++ knows the FTC-2640 alone; the other
            // files are still installed, for a user to start from.
            EXPECT_EQ(printed.status, 2) << name;
            EXPECT_EQ(printed.out, "") << name;
            continue;
        }
        EXPECT_EQ(printed.status, 0) << printed.err;
        // The installed file was compared with the source above, so a match here ties the tool's
        // built-in text to the source as well.
        EXPECT_EQ(printed.out, read_file(profile)) << name;
    }

#if KELMOR_PLAN_HAS_PDF
    // The tool finds its page renderer where it was installed.
    const fs::path renderer = root / KELMOR_PLAN_PDF_MODULE_DIR / "kelmor-plan-pdf.so";
    EXPECT_TRUE(fs::exists(renderer)) << renderer;
    // The shell sends the pages to a file, so the document is read back from there and not from
    // the outcome.
    const outcome pages = run(quote(program) + " -f pdf tx 145925 > " + quote(scratch / "pages.pdf"), scratch);
    EXPECT_EQ(pages.status, 0) << pages.err;
    EXPECT_EQ(pages.err, "");
    // Searching backwards from position 0 can match at position 0 alone, so this asks whether the
    // file starts with the PDF signature.
    EXPECT_EQ(read_file(scratch / "pages.pdf").rfind("%PDF-", 0), 0u);
#endif

#if KELMOR_PLAN_CATALOGUE
    const fs::path catalogue = root / "share/locale/es/LC_MESSAGES/kelmor-plan.mo";
    ASSERT_TRUE(fs::exists(catalogue)) << catalogue;
    EXPECT_EQ(read_file(catalogue), read_file(build_dir / "locale/es/LC_MESSAGES/kelmor-plan.mo"));
    // The installed catalogue is the one the tool speaks Spanish from.
    std::string why;
    const std::string locales = tools::spanish_locale(why);
    if (locales.empty()) {
        // Leaving here drops the rest of the helper, so checks that need no Spanish locale belong
        // above this section.
        tools::missing(why);
        return;
    }
    // The assignments hold for this one command. LC_ALL outranks LANG and the other LC_ variables
    // the test may have inherited, LOCPATH leads to the locale made for the tests, and the last
    // one names the catalogue folder of the tree being checked.
    const outcome help = run("LOCPATH=" + quote(locales) + " LC_ALL=es_ES.UTF-8 KELMOR_PLAN_LOCALEDIR=" +
                             quote(root / "share/locale") + " " + quote(program) + " --help", scratch);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out.rfind("Uso: kelmor-plan", 0), 0u) << help.out;
#endif
}

TEST(PlanInstalledTree, HoldsTheToolItsPagesCatalogueAndCompletion)
{
    const fs::path scratch = sheet::make_scratch("plan-tree");
    const fs::path prefix = scratch / "prefix";
    const outcome install = install_steps::install_build(prefix, scratch);
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    expect_tool_files(prefix, scratch);
}

TEST(PlanDebianPackage, CarriesTheToolItsPagesCatalogueAndCompletion)
{
    const fs::path scratch = sheet::make_scratch("plan-deb");
    const fs::path deb = install_steps::package_of_this_run();
    ASSERT_FALSE(deb.empty());

    const outcome listing = run("dpkg-deb -c " + quote(deb), scratch);
    ASSERT_EQ(listing.status, 0) << listing.err;
    // The listing writes its paths from "./". Two of the four profiles stand for the folder here;
    // expect_tool_files reads all four once the package is unpacked.
    std::vector<std::string> wanted = {"./usr/bin/kelmor-plan", "./usr/share/man/man1/kelmor-plan.1",
                                       "./usr/share/man/es/man1/kelmor-plan.1",
                                       "./usr/share/bash-completion/completions/kelmor-plan",
                                       "./usr/share/kelmor/rigs/FTC-2640.toml", "./usr/share/kelmor/rigs/T535.toml"};
#if KELMOR_PLAN_CATALOGUE
    wanted.push_back("./usr/share/locale/es/LC_MESSAGES/kelmor-plan.mo");
#endif
#if KELMOR_PLAN_HAS_PDF
    // Adjacent literals are joined by the compiler, so the macro must expand to a string literal,
    // with no slash at either end.
    wanted.push_back("./usr/" KELMOR_PLAN_PDF_MODULE_DIR "/kelmor-plan-pdf.so");
#endif
    // The space before the path ties the match to the start of a listed name. The end is left
    // open, so that kelmor-plan.1 also finds kelmor-plan.1.gz.
    for (const std::string& path : wanted)
        EXPECT_NE(listing.out.find(" " + path), std::string::npos) << path << " is not in the package";

    const fs::path root = scratch / "root";
    // Extracting with -x neither installs the package nor runs its scripts, so the system is left
    // alone and no root rights are needed.
    const outcome unpack = run("dpkg-deb -x " + quote(deb) + " " + quote(root), scratch);
    ASSERT_EQ(unpack.status, 0) << unpack.err;
    expect_tool_files(root / "usr", scratch);
}

// The manual pages of kelmor-plan pass the checks of the program's own
// pages, and name every command, option, format, field, status word, CHIRP
// column and Duplex value, and every exit status.
class PlanManualPage : public testing::TestWithParam<const char*> {};

// Gives each check and language a folder name of its own, such as plan-lint-en and plan-lint-es.
// It knows the pages of kelmor-plan alone: any other pointer counts as Spanish.
std::string page_scratch(const char* check, const char* page)
{
    return std::string(check) + (page == english_page ? "-en" : "-es");
}

TEST_P(PlanManualPage, PassesMandocLint)
{
    std::string why;
    if (!sheet::have_tool("mandoc", "mandoc", why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch(page_scratch("plan-lint", GetParam()));
    install_steps::expect_mandoc_lint_clean(source_dir / GetParam(), scratch);
}

TEST_P(PlanManualPage, FormatsWithoutAWarningFromGroffOrMan)
{
    std::string why;
    // The second tool is not looked for when the first is lacking, so the reason shown is the
    // first tool's.
    if (!sheet::have_tool("groff", "groff-base", why) || !sheet::have_tool("man", "man-db", why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch(page_scratch("plan-groff", GetParam()));
    install_steps::expect_formats_without_warning(source_dir / GetParam(), scratch);
}

TEST_P(PlanManualPage, NamesEverythingTheToolTakesAndWrites)
{
    const std::string page = read_file(source_dir / GetParam());
    // These are matched against the page's roff source, not its formatted text, hence the macros
    // and the escaped hyphens. A closing newline keeps a short word from matching a longer one:
    // ".B 1\n" does not find ".B 12". Entries without it are beginnings, where an argument or more
    // text may follow.
    const char* const words[] = {
        // commands
        ".B tx\n", ".B rx\n", ".B decode\n", ".B band\n", ".B channels\n", ".B change\n", ".B rigs\n",
        ".BI rig \"",
        // options
        ".BR \\-f \", \" \\-\\-format", ".B \\-\\-explain\n", ".BI \\-\\-shift ", ".BI \\-\\-paper ",
        ".BR \\-h \", \" \\-\\-help", ".BI \\-\\-rig ", ".BR \\-V \", \" \\-\\-version", ".B \\-\\-wide\n",
        // formats
        ".B text\n", ".B csv\n", ".B json\n", ".B svg\n", ".B pdf\n",
        // fields
        ".B channel\n", ".B name\n", ".B direction\n", ".B requested_khz\n", ".B reached_khz\n",
        ".B matrix_khz\n", ".B bits\n", ".B open\n", ".B status\n",
        // status words
        ".BR ok ,", "off\\-grid", "out\\-of\\-range",
        // CHIRP's columns and Duplex values
        ".B Location\n", ".B Name\n", ".B Frequency\n", ".B Duplex\n", ".B Offset\n", ".B split\n", ".B off\n",
        ".B +\n", ".B \\-\n",
        // exit statuses
        ".B 0\n", ".B 1\n", ".B 2\n",
        // the environment and the examples
        "LC_ALL", "LC_MESSAGES", "LANG", ".B COLUMNS\n", "kelmor\\-plan band 145600 145775 12.5k \\-\\-shift \\-600k",
        "kelmor\\-plan decode 0111001000000001", "kelmor\\-plan channels ", "\\-f svg",
    };
    for (const char* word : words)
        EXPECT_NE(page.find(word), std::string::npos) << word;
}

// The CSV of the page's examples is what the tool writes.
TEST_P(PlanManualPage, ShowsTheOutputTheToolWrites)
{
    const fs::path scratch = sheet::make_scratch(page_scratch("plan-examples", GetParam()));
    const std::string page = read_file(source_dir / GetParam());
    for (const char* command : {"decode 0111001000000001 -f csv", "change tx 145925 145950 -f csv",
                                "change tx \"0111 0010 0000 0001\" 146.52 -f csv"}) {
        SCOPED_TRACE(command);
        // The command goes through the shell as it stands, so the quotes in the last one make its
        // four groups of bits a single argument, and the page must show the same quotes.
        const outcome result = run(quote(KELMOR_PLAN_PROGRAM) + " " + command, scratch);
        EXPECT_EQ(result.status, 0) << result.err;
        // As the page's source writes it: every hyphen-minus escaped.
        std::string shown = "$ kelmor-plan " + std::string(command) + "\n" + result.out;
        // The step of 2 passes the backslash just put in and the hyphen after it. A step of 1
        // would land on that same hyphen and escape it for ever.
        for (std::size_t at = 0; (at = shown.find('-', at)) != std::string::npos; at += 2)
            shown.replace(at, 1, "\\-");
        // With the example's opening and closing macros in the search text, the block must hold
        // this command and its output and nothing else. They are added after the escaping, which
        // is meant for the text between them.
        shown = ".EX\n" + shown + ".EE\n";
        EXPECT_NE(page.find(shown), std::string::npos) << shown;
    }
}

// The message the page quotes is the one the tool writes, in the page's
// language.
TEST_P(PlanManualPage, QuotesAMessageAsTheToolWritesIt)
{
    const bool spanish = GetParam() == spanish_page;
    const fs::path scratch = sheet::make_scratch(page_scratch("plan-message", GetParam()));
    // Stays empty for the English page, whose run takes the test's own environment as it is.
    std::string environment;
    if (spanish) {
#if !KELMOR_PLAN_CATALOGUE
        tools::missing("the Spanish catalogue is not built: msgfmt is not installed (Debian package gettext)");
        return;
#endif
        std::string why;
        const std::string locales = tools::spanish_locale(why);
        if (locales.empty()) {
            tools::missing(why);
            return;
        }
        // The catalogue comes from the build tree, so this test needs no install. The space at the
        // end parts the assignments from the program's name.
        environment = "LOCPATH=" + quote(locales) + " LC_ALL=es_ES.UTF-8 KELMOR_PLAN_LOCALEDIR=" +
                      quote(build_dir / "locale") + " ";
    }
    // The band ends on 145612.5 kHz, which is not a multiple of 5 kHz (145612.5 / 5 = 29122.5), so
    // the tool has a message to write and ends with status 1.
    const outcome result = run(environment + quote(KELMOR_PLAN_PROGRAM) + " band 145600 145612.5k 12.5k", scratch);
    EXPECT_EQ(result.status, 1);
    const std::string first_line = result.err.substr(0, result.err.find('\n'));

    // The example in the page's source: the lines between .EX and .EE that
    // begin with the tool's name, joined, and the hyphens unescaped.
    const std::string page = read_file(source_dir / GetParam());
    const std::size_t start = page.find(".EX\nkelmor\\-plan: ");
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = page.find("\n.EE\n", start);
    // The 4 is the length of ".EX" and its newline. With start at 100 and end at 180, the text
    // runs from 104 for 76 characters and stops before the newline that leads to ".EE".
    std::string quoted = page.substr(start + 4, end - start - 4);
    // The page breaks the message over several source lines, while the tool writes it on one. Each
    // of these loops ends because what it puts in never holds what it looks for.
    for (std::size_t at; (at = quoted.find('\n')) != std::string::npos;)
        quoted.replace(at, 1, " ");
    for (std::size_t at; (at = quoted.find("\\-")) != std::string::npos;)
        quoted.replace(at, 2, "-");
    // The roff escape is four characters long, a backslash, a bracket, a quote and the letter.
    // Accented u and a are the two decoded here; a message quoted with another accented letter
    // needs a loop of its own, or the comparison fails.
    for (std::size_t at; (at = quoted.find("\\('u")) != std::string::npos;)
        quoted.replace(at, 4, "\u00fa");
    for (std::size_t at; (at = quoted.find("\\('a")) != std::string::npos;)
        quoted.replace(at, 4, "\u00e1");
    EXPECT_EQ(quoted, first_line);
}

// The last argument names the instances, as in
// BothLanguages/PlanManualPage.PassesMandocLint/Spanish. The page's path could not serve, since
// GoogleTest takes letters, digits and underscores in such a name.
INSTANTIATE_TEST_SUITE_P(BothLanguages, PlanManualPage, testing::Values(english_page, spanish_page),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param == english_page ? "English" : "Spanish");
                         });

// The pages of the rig profiles' format, kelmor-rig(5).
const char* const english_rig_page = "man/kelmor-rig.5";
const char* const spanish_rig_page = "man/es/kelmor-rig.5";

// A class apart from PlanManualPage, because each test of a parameterised class runs with each of
// its parameters: in one class, the rig pages would be searched for the tool's commands and
// options.
class RigManualPage : public testing::TestWithParam<const char*> {};

// page_scratch cannot do this work: it would find neither rig page equal to english_page and give
// both the ending -es, and so the same folder name.
std::string rig_page_scratch(const char* check, const char* page)
{
    return std::string(check) + (page == english_rig_page ? "-en" : "-es");
}

TEST_P(RigManualPage, PassesMandocLint)
{
    std::string why;
    if (!sheet::have_tool("mandoc", "mandoc", why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch(rig_page_scratch("rig-lint", GetParam()));
    install_steps::expect_mandoc_lint_clean(source_dir / GetParam(), scratch);
}

TEST_P(RigManualPage, FormatsWithoutAWarningFromGroffOrMan)
{
    std::string why;
    if (!sheet::have_tool("groff", "groff-base", why) || !sheet::have_tool("man", "man-db", why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch(rig_page_scratch("rig-groff", GetParam()));
    install_steps::expect_formats_without_warning(source_dir / GetParam(), scratch);
}

// Every key a profile takes, every value of tied and only, and the form of
// a profile's error.
TEST_P(RigManualPage, NamesEveryKeyAndTheFormOfAnError)
{
    const std::string page = read_file(source_dir / GetParam());
    // In roff source \(dq is a double quote, so the entries holding it are values as a profile
    // writes them, and ".B set\n" is the key while the quoted form is the value. The keys from and
    // to share one line of the page, hence their joint entry.
    const char* const words[] = {
        ".B name\n", ".B source\n", ".B inputs\n", ".B set\n", ".B unset\n", ".B digits\n", ".B base\n",
        ".B step\n", ".B shared\n", ".B weight\n", ".B tied\n", ".B only\n", ".B offset\n",
        ".BR from \", \" to\n", ".SS \"[[input]]\"", "[tx]", "[rx]", ".B \\(dqset\\(dq\n",
        ".B \\(dqunset\\(dq\n", ".B \\(dqtx\\(dq\n", "toml++",
    };
    for (const char* word : words)
        EXPECT_NE(page.find(word), std::string::npos) << word;
    EXPECT_NE(page.find(GetParam() == english_rig_page ? ".IB FILE : LINE : COLUMN :\n"
                                                       : ".IB ARCHIVO : L\\('INEA : COLUMNA :\n"),
              std::string::npos);
}

// The prefix may repeat the one used above, because the class name is part of the full test name.
INSTANTIATE_TEST_SUITE_P(BothLanguages, RigManualPage, testing::Values(english_rig_page, spanish_rig_page),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param == english_rig_page ? "English" : "Spanish");
                         });

}  // namespace
