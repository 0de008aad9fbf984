// The bash completion of kelmor-plan: the file sourced in bash, its function
// called as bash calls it for a command line, and what it offers compared.
#include <gtest/gtest.h>

#include <string>

#include "sheet_tools.h"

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
    {"kelmor-plan -f ''", "text|csv|json|svg|"},
    {"kelmor-plan --format ''", "text|csv|json|svg|"},
    {"kelmor-plan --format =", "text|csv|json|svg|"},
    {"kelmor-plan --format = j", "json|"},
    {"kelmor-plan tx 145925 -f s", "svg|"},
    {"kelmor-plan ''", "tx|rx|decode|band|channels|change|"},
    {"kelmor-plan d", "decode|"},
    {"kelmor-plan -f csv ch", "channels|change|"},
    {"kelmor-plan --format = csv ch", "channels|change|"},
    {"kelmor-plan --ex", "--explain|"},
    {"kelmor-plan band 145600 145775 12.5k --sh", "--shift|"},
    {"kelmor-plan band 145600 145775 12.5k --shift ''", ""},
    {"kelmor-plan --shift -600k ''", "tx|rx|decode|band|channels|change|"},
    {"kelmor-plan change ''", "tx|rx|"},
    {"kelmor-plan change r", "rx|"},
    {"kelmor-plan change tx ''", ""},
    {"kelmor-plan channels ''", "plan.csv|two words.csv|"},
    {"kelmor-plan -f svg channels p", "plan.csv|"},
    {"kelmor-plan channels plan.csv ''", ""},
    {"kelmor-plan tx ''", ""},
    {"kelmor-plan -- -", ""},
    {"kelmor-plan -- ch", "channels|change|"},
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
