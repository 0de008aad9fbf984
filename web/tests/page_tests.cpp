// The page's tests, which are Node's own test runs (web/tests/*.test.mjs),
// run from CTest: each needs tools a fresh machine may lack (the wasm tool
// chain that builds the page, node, chromium, the npm tools), and without
// one it is skipped, or fails under CI, by the rule of support/tools.h.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/checked_run.h"
#include "support/files.h"
#include "support/tools.h"

namespace {

// A file a check needs; without it, the check is skipped (or fails under
// CI) as for a missing tool.
bool need_file(const std::string& path, const std::string& what, const std::string& package,
               const std::string& check)
{
    if (access(path.c_str(), R_OK) == 0)
        return true;
    tools::missing_tool(what + " (" + path + ")", package, check);
    return false;
}

bool page_is_built(const std::string& check)
{
    if (KELMOR_PAGE_BUILT)
        return need_file(KELMOR_PAGE, "the built page", "clang", check);
    tools::missing_tool("the wasm32-wasi tool chain (the build left the page out)",
                        "clang lld wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 "
                        "libclang-rt-14-dev-wasm32",
                        check);
    return false;
}

// Runs the node tests of `file` (those whose names match `pattern`, when it
// is given) with the environment the page's tests read, and expects them to
// pass; gives their report. The native tool's runs speak Spanish from the
// locale that the test locale.es_ES makes once for the whole run (the
// fixture spanish_locale, which every page test requires); without it the
// test is skipped, or fails under CI, and nothing is run.
std::string run_node_tests(const std::string& file, std::vector<std::string> environment,
                           const std::string& pattern = "")
{
    std::string why;
    const std::string locales = tools::spanish_locale(why);
    if (locales.empty()) {
        tools::missing(why);
        return "";
    }
    support::run_options run;
    run.program = "/usr/bin/env";
    run.arguments = {"node", "--test"};
    if (!pattern.empty())
        run.arguments.push_back("--test-name-pattern=" + pattern);
    run.arguments.push_back(std::string(KELMOR_PAGE_SOURCE_DIR) + "/tests/" + file);
    environment.push_back("PATH=/usr/local/bin:/usr/bin:/bin");
    environment.push_back(std::string("HOME=") + KELMOR_PAGE_SCRATCH);
    environment.push_back(std::string("KELMOR_PAGE=") + KELMOR_PAGE);
    environment.push_back(std::string("KELMOR_PLAN=") + KELMOR_PLAN_PROGRAM);
    environment.push_back(std::string("KELMOR_PLAN_LOCALEDIR=") + KELMOR_PLAN_LOCALES);
    environment.push_back("LOCPATH=" + locales);
    run.environment = environment;
    run.time_limit = std::chrono::seconds(280);
    const support::run_outcome outcome = support::run_checked(run);
    EXPECT_EQ(outcome.exit_status, 0) << outcome.output << outcome.errors;
    return outcome.output;
}

TEST(page, module_writes_what_the_native_tool_writes)
{
    const std::string check = "the comparison of the page's module with kelmor-plan";
    if (!page_is_built(check))
        return;
    tools::require_tool("node", "nodejs", check);
    if (tools::skipped_or_failed())
        return;
    if (!need_file("/usr/share/i18n/locales/es_ES", "the Spanish locale's source", "locales", check))
        return;
    run_node_tests("module.test.mjs", {});
}

// The page in chromium, one scenario of page.test.mjs a test, so that they
// run side by side: each names the scenarios whose titles begin with its
// words, and must find exactly one.
struct chromium_scenario {
    const char* name;              // the test's name
    const char* begins;            // how the scenario's title begins
    bool needs_profiles = false;   // whether it needs a page that reads rig profiles (toml++)
};

const chromium_scenario chromium_scenarios[] = {
    {"board", "the board: "},
    {"band", "the band form: "},
    {"stock_list", "a stock CHIRP list: "},
    {"long_plan", "a long plan: "},
    {"bad_files", "malformed rows, markup in names and bad files: "},
    {"out_of_memory", "out of memory in the module "},
    {"too_long_a_text", "a plan whose output is longer than a text "},
    {"file_too_large", "a file too large for the page: "},
    {"same_file_again", "the same file picked again "},
    {"policy", "the page's policy runs its own script "},
    {"spanish", "in Spanish: "},
    {"phone", "on a phone 360 pixels wide "},
    {"keyboard", "the keyboard alone: "},
    {"drop", "a drop anywhere on the page "},
    {"file_lines", "a channel file's settings by their lines: "},
    {"big_file", "a big file of warnings: "},
    {"rigs", "switching rigs: ", true},
    {"rig_file", "a rig file: ", true},
};

// How ctest names a scenario: by its test's name.
void PrintTo(const chromium_scenario& scenario, std::ostream* out) { *out << scenario.name; }

class works_in_chromium_as_a_person_uses_it : public testing::TestWithParam<chromium_scenario> {};

TEST_P(works_in_chromium_as_a_person_uses_it, in_the_scenario)
{
    const std::string check = "the page in chromium";
    if (!page_is_built(check))
        return;
    tools::require_tool("node", "nodejs", check);
    tools::require_tool("chromium", "chromium", check);
    if (GetParam().needs_profiles && !KELMOR_PLAN_READS_PROFILES)
        tools::missing("this build reads no rig profiles: toml++ (Debian package libtomlplusplus-dev) is missing");
    if (tools::skipped_or_failed())
        return;
    const std::string modules = std::string(KELMOR_PAGE_TOOLS) + "/node_modules";
    if (!need_file(modules + "/playwright-core/package.json", "playwright-core from npm (npm ci)", "npm", check) ||
        !need_file(modules + "/axe-core/axe.min.js", "axe-core from npm (npm ci)", "npm", check) ||
        !need_file("/usr/share/chirp/stock_configs", "CHIRP's stock channel lists", "chirp", check) ||
        !need_file("/usr/share/i18n/locales/es_ES", "the Spanish locale's source", "locales", check))
        return;
    std::string pattern = "^";
    for (const char* c = GetParam().begins; *c != '\0'; ++c) {
        if (std::string_view("\\^$.|?*+()[]{}").find(*c) != std::string_view::npos)
            pattern += '\\';
        pattern += *c;
    }
    const std::string output = run_node_tests("page.test.mjs",
                                              {"NODE_PATH=" + modules, "KELMOR_PAGE_TOOLS=" + modules,
                                               std::string("KELMOR_PAGE_OUTPUT=") + KELMOR_PAGE_SCRATCH + "/screens",
                                               "CHROMIUM=/usr/bin/chromium",
                                               std::string("KELMOR_PAGE_READS_PROFILES=") +
                                                   (KELMOR_PLAN_READS_PROFILES ? "1" : "0")},
                                              pattern);
    if (tools::skipped_or_failed())
        return;
    EXPECT_NE(output.find("\n# pass 1\n"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(page, works_in_chromium_as_a_person_uses_it, testing::ValuesIn(chromium_scenarios),
                         [](const testing::TestParamInfo<chromium_scenario>& info) { return std::string(info.param.name); });

}  // namespace
