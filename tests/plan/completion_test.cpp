// The bash completion of kelmor-plan: its lists of words against the
// program's own tables, and the file sourced in bash, its function called
// as bash calls it for a command line, and what it offers compared. The
// manual pages' lists of formats against the same table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "plan/command_table.h"
#include "plan/profile/profile.h"
#include "sheet_tools.h"
#include "table_lines.h"

namespace {

namespace fs = std::filesystem;
using sheet::quote;

const std::string completion_file = KELMOR_PLAN_SOURCE_DIR "/completions/kelmor-plan";

// The words as bash splits the line (it splits at "=" too), the last one
// being completed, and what is offered, each followed by "|".
struct completion_case {
    const char* words;
    const char* offered;
};

const completion_case completion_cases[] = {
    {"kelmor-plan -f ''", "text|csv|json|svg|pdf|"},
    {"kelmor-plan --format ''", "text|csv|json|svg|pdf|"},
    {"kelmor-plan --format =", "text|csv|json|svg|pdf|"},
    {"kelmor-plan --format = j", "json|"},
    {"kelmor-plan tx 145925 -f s", "svg|"},
    {"kelmor-plan tx 145925 -f p", "pdf|"},
    {"kelmor-plan -f pdf --paper ''", "a4|letter|"},
    {"kelmor-plan --paper l", "letter|"},
    {"kelmor-plan --paper =", "a4|letter|"},
    {"kelmor-plan --paper = a", "a4|"},
    {"kelmor-plan --paper letter ''", "tx|rx|decode|band|channels|change|rigs|rig|"},
    {"kelmor-plan --paper = a4 -f pdf ch", "channels|change|"},
    {"kelmor-plan --pa", "--paper|--pages|"},
    {"kelmor-plan --pap", "--paper|"},
    {"kelmor-plan ''", "tx|rx|decode|band|channels|change|rigs|rig|"},
    {"kelmor-plan d", "decode|"},
    {"kelmor-plan -f csv ch", "channels|change|"},
    {"kelmor-plan --format = csv ch", "channels|change|"},
    {"kelmor-plan --ex", "--explain|"},
    {"kelmor-plan -f text --w", "--wide|"},
    {"kelmor-plan band 145600 145775 12.5k --sh", "--shift|"},
    {"kelmor-plan band 145600 145775 12.5k --shift ''", ""},
    {"kelmor-plan --shift -600k ''", "tx|rx|decode|band|channels|change|rigs|rig|"},
    {"kelmor-plan change ''", "tx|rx|"},
    {"kelmor-plan change r", "rx|"},
    {"kelmor-plan change tx ''", ""},
    {"kelmor-plan channels ''", "plan.csv|two words.csv|"},
    {"kelmor-plan -f svg channels p", "plan.csv|"},
    {"kelmor-plan channels plan.csv ''", ""},
    {"kelmor-plan tx ''", ""},
    {"kelmor-plan -- -", ""},
    {"kelmor-plan -- ch", "channels|change|"},
    {"kelmor-plan ri", "rigs|rig|"},
    {"kelmor-plan rig ''", "FTC-2640|IC-M12|PLL02A|T535|"},
    {"kelmor-plan rig T", "T535|"},
    {"kelmor-plan rig T535 ''", ""},
    {"kelmor-plan --rig ''", "FTC-2640|IC-M12|PLL02A|T535|"},
    {"kelmor-plan --rig P", "PLL02A|"},
    {"kelmor-plan --rig = I", "IC-M12|"},
    {"kelmor-plan --rig T535 ''", "tx|rx|decode|band|channels|change|rigs|rig|"},
    {"kelmor-plan --r", "--rig|"},
};

// What the completion offers for `words`, with bash-completion's own
// helpers loaded first when `library` names them.
std::string complete(const completion_case& c, const fs::path& scratch, const std::string& library)
{
    const std::string script = (library.empty() ? "" : "source " + quote(library) + "\n") +
                               "source " + quote(completion_file) + "\n"
                               "COMP_WORDS=(" + c.words + ")\n"
                               "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                               "complete -p kelmor-plan > /dev/null || exit 3\n"
                               "_kelmor_plan\n"
                               "for word in \"${COMPREPLY[@]}\"; do printf '%s|' \"$word\"; done\n";
    sheet::write_file(scratch / "complete.bash", script);
    const sheet::outcome result = sheet::run("cd " + quote(scratch / "files") + " && bash " +
                                             quote(scratch / "complete.bash"), scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return result.out;
}

// The words between the quotes of the completion file's line that starts,
// after its indent, with `start` ("local commands='"); "" with a failure
// when there is no such line.
std::string quoted_words(const std::string& file, std::string_view start)
{
    std::string_view rest = file;
    while (!rest.empty()) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        const std::string_view text = line.substr(std::min(line.size(), line.find_first_not_of(' ')));
        if (text.starts_with(start)) {
            const std::string_view words = text.substr(start.size());
            return std::string(words.substr(0, words.find('\'')));
        }
    }
    ADD_FAILURE() << "no line " << start << " in " << completion_file;
    return "";
}

std::string joined(const std::vector<std::string>& words, const char* separator)
{
    std::string out;
    for (const std::string& word : words)
        out += (out.empty() ? "" : separator) + word;
    return out;
}

// The words the completion offers, as the program's tables give them.
std::string table_commands()
{
    std::vector<std::string> names;
    for (const command_entry& command : plan_commands())
        names.push_back(command.name);
    return joined(names, " ");
}

std::string table_papers()
{
    std::vector<std::string> names;
    for (const paper_entry& paper : plan_papers())
        names.push_back(paper.name);
    return joined(names, " ");
}

std::string table_formats()
{
    std::vector<std::string> names;
    for (const format_entry& format : plan_formats())
        names.push_back(format.name);
    return joined(names, " ");
}

// Every option as typed, the short form first: "-f --format --shift ...";
// with `with_argument`, only the options that take an argument.
std::vector<std::string> table_options(bool with_argument)
{
    std::vector<std::string> names;
    for (const option_entry& option : plan_options()) {
        if (with_argument && option.argument == nullptr)
            continue;
        if (option.letter != '\0')
            names.push_back(std::string{'-', option.letter});
        names.push_back(std::string("--") + option.name);
    }
    return names;
}

TEST(BashCompletion, OffersTheWordsOfTheProgramsTables)
{
    const std::string file = sheet::read_file(completion_file);
    EXPECT_EQ(quoted_words(file, "local commands='"), table_commands());
    EXPECT_EQ(quoted_words(file, "local formats='"), table_formats());
    EXPECT_EQ(quoted_words(file, "local papers='"), table_papers());
    std::string rigs;
    for (const builtin_profile& profile : builtin_profiles()) {
        if (!rigs.empty())
            rigs += ' ';
        rigs += profile.short_name;
    }
    EXPECT_EQ(quoted_words(file, "local rigs='"), rigs);
    EXPECT_EQ(quoted_words(file, "local options='"), joined(table_options(false), " "));
    // The options whose argument is the next word, which is no operand.
    const std::string skipped = joined(table_options(true), " | ") + ") ((i++)) ;;";
    EXPECT_NE(file.find("\n        " + skipped + "\n"), std::string::npos) << skipped;
}

// The word a ".B word" or ".BR word ," line sets in bold; "" for any other
// line.
std::string bold_word(const std::string& line)
{
    for (const char* request : {".B ", ".BR "})
        if (line.starts_with(request)) {
            const std::string rest = line.substr(std::string_view(request).size());
            return rest.substr(0, rest.find(' '));
        }
    return "";
}

// The formats a manual page names: in the -f option's sentence, each in
// bold up to the one that ends it, and as the entries of its subsection of
// formats (whose heading starts with `subsection`), each a ".TP" entry.
struct page_formats {
    std::string option, entries;
};

page_formats formats_of_page(const std::string& page, std::string_view subsection)
{
    page_formats found;
    const std::vector<std::string> lines = table_lines::split(page, "\n");
    std::vector<std::string> option, entries;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].starts_with(".BR \\-f \", \" \\-\\-format "))
            continue;
        for (std::size_t j = i + 1; j < lines.size() && !lines[j].starts_with(".TP"); ++j) {
            const std::string word = bold_word(lines[j]);
            if (!word.empty())
                option.push_back(word);
            if (lines[j].ends_with(" ."))
                break;
        }
        break;
    }
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].starts_with(".SS ") || lines[i].starts_with(".SH "))
            inside = lines[i].starts_with(std::string(".SS ") + std::string(subsection));
        else if (inside && lines[i] == ".TP" && i + 1 < lines.size())
            entries.push_back(bold_word(lines[i + 1]));
    }
    found.option = joined(option, " ");
    found.entries = joined(entries, " ");
    return found;
}

TEST(FormatLists, TheManualPagesNameTheFormatsOfTheTable)
{
    const struct {
        const char* page;
        const char* subsection;
    } pages[] = {
        {KELMOR_PLAN_SOURCE_DIR "/man/kelmor-plan.1", "Formats"},
        {KELMOR_PLAN_SOURCE_DIR "/man/es/kelmor-plan.1", "Formatos"},
    };
    for (const auto& page : pages) {
        const page_formats found = formats_of_page(sheet::read_file(page.page), page.subsection);
        EXPECT_EQ(found.option, table_formats()) << page.page << ": the -f option's list";
        EXPECT_EQ(found.entries, table_formats()) << page.page << ": the entries of " << page.subsection;
    }
}

// The reading of a page's lists, on a page that leaves a format out of
// each, so that the test above cannot pass on lists it failed to find.
TEST(FormatLists, AFormatLeftOutOfAPageIsSeen)
{
    const std::string page = ".SH OPTIONS\n.TP\n.BR \\-f \", \" \\-\\-format \" \\fIFORMAT\\fP\"\n"
                             "The output format:\n.B text\n(the default)\nor\n.BR csv .\n.TP\n.B \\-q\n"
                             ".SS Formats\n.TP\n.B text\nA table.\n.TP\n.B json\nAn array.\n.SH FILES\n.TP\n.B x\n";
    const page_formats found = formats_of_page(page, "Formats");
    EXPECT_EQ(found.option, "text csv");
    EXPECT_EQ(found.entries, "text json");
    EXPECT_NE(found.option, table_formats());
}

fs::path make_completion_scratch(const std::string& name)
{
    const fs::path scratch = sheet::make_scratch(name);
    fs::create_directories(scratch / "files");
    sheet::write_file(scratch / "files/plan.csv", "");
    sheet::write_file(scratch / "files/two words.csv", "");
    return scratch;
}

TEST(BashCompletion, OffersCommandsOptionsFormatsAndFiles)
{
    if (!sheet::have_program("bash")) {
        tools::missing_tool("bash", "bash", "the completion check");
        return;
    }
    const fs::path scratch = make_completion_scratch("completion");
    for (const completion_case& c : completion_cases)
        EXPECT_EQ(complete(c, scratch, ""), c.offered) << c.words;
}

// The same with the bash-completion package loaded, as on a user's
// machine, where file names come from its _filedir.
TEST(BashCompletion, WorksWithTheBashCompletionPackageLoaded)
{
    const std::string library = "/usr/share/bash-completion/bash_completion";
    if (!fs::exists(library)) {
        if (sheet::under_ci())
            FAIL() << library << " is missing under CI (Debian package bash-completion)";
        GTEST_SKIP() << library << " is not installed (Debian package bash-completion)";
    }
    const fs::path scratch = make_completion_scratch("completion-package");
    for (const completion_case& c : completion_cases)
        EXPECT_EQ(complete(c, scratch, library), c.offered) << c.words;
}

}  // namespace
