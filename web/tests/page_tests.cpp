// The page's tests, which are Node's own test runs (web/tests/*.test.mjs),
// run from CTest: each needs tools a fresh machine may lack (the wasm tool
// chain that builds the page, node, chromium, the npm tools), and without
// one it is skipped, or fails under CI, by the rule of support/tools.h.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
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

// The Spanish locale of the native tool's runs, made with localedef in the
// build folder, so that no system locale is needed.
std::string spanish_locale_folder()
{
    const std::string folder = std::string(KELMOR_PAGE_SCRATCH) + "/locales";
    if (access((folder + "/es_ES.UTF-8/LC_CTYPE").c_str(), R_OK) != 0) {
        std::filesystem::create_directories(folder);
        support::run_options make;
        make.program = "/usr/bin/localedef";
        make.arguments = {"-i", "es_ES", "-f", "UTF-8", folder + "/es_ES.UTF-8"};
        make.time_limit = std::chrono::seconds(60);
        support::run_program(make);
    }
    return folder;
}

// Runs `node --test` on one test file with the environment the page's
// tests read, and fails with what it said unless every test passed.
void run_node_tests(const std::string& file, std::vector<std::string> environment)
{
    support::run_options run;
    run.program = "/usr/bin/env";
    run.arguments = {"node", "--test", std::string(KELMOR_PAGE_SOURCE_DIR) + "/tests/" + file};
    environment.push_back("PATH=/usr/local/bin:/usr/bin:/bin");
    environment.push_back(std::string("HOME=") + KELMOR_PAGE_SCRATCH);
    environment.push_back(std::string("KELMOR_PAGE=") + KELMOR_PAGE);
    environment.push_back(std::string("KELMOR_PLAN=") + KELMOR_PLAN_PROGRAM);
    environment.push_back(std::string("KELMOR_PLAN_LOCALEDIR=") + KELMOR_PLAN_LOCALES);
    environment.push_back("LOCPATH=" + spanish_locale_folder());
    run.environment = environment;
    run.time_limit = std::chrono::seconds(280);
    const support::run_outcome outcome = support::run_checked(run);
    EXPECT_EQ(outcome.exit_status, 0) << outcome.output << outcome.errors;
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

TEST(page, works_in_chromium_as_a_person_uses_it)
{
    const std::string check = "the page in chromium";
    if (!page_is_built(check))
        return;
    tools::require_tool("node", "nodejs", check);
    tools::require_tool("chromium", "chromium", check);
    if (tools::skipped_or_failed())
        return;
    const std::string modules = std::string(KELMOR_PAGE_TOOLS) + "/node_modules";
    if (!need_file(modules + "/playwright-core/package.json", "playwright-core from npm (npm ci)", "npm", check) ||
        !need_file(modules + "/axe-core/axe.min.js", "axe-core from npm (npm ci)", "npm", check) ||
        !need_file("/usr/share/chirp/stock_configs", "CHIRP's stock channel lists", "chirp", check) ||
        !need_file("/usr/share/i18n/locales/es_ES", "the Spanish locale's source", "locales", check))
        return;
    run_node_tests("page.test.mjs", {"NODE_PATH=" + modules, "KELMOR_PAGE_TOOLS=" + modules,
                                     std::string("KELMOR_PAGE_OUTPUT=") + KELMOR_PAGE_SCRATCH + "/screens",
                                     "CHROMIUM=/usr/bin/chromium"});
}

}  // namespace
