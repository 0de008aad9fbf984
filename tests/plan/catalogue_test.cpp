// Which folder of message catalogues kelmor-plan binds, from the path of its
// executable and the folders that hold a catalogue.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "plan/catalogue.h"

namespace {

// Pins down the order in which choose_catalogue_folder looks for messages: `locale` beside the
// executable, then `../share/locale`, then the configured folder. Whether a folder holds a
// catalogue is answered by a function the tests pass in, so the paths are made up and need not
// exist.
const std::string configured = "/usr/local/share/locale";

struct folder_case {
    const char* what;
    std::string executable;
    std::set<std::string> holding;  // the folders that hold a catalogue
    std::string chosen;
};

TEST(CatalogueFolder, IsTheFirstPlaceBesideTheExecutableThatHoldsOne)
{
    const std::vector<folder_case> cases = {
        {"the build tree", "/home/ea4xyz/kelmor/build/kelmor-plan", {"/home/ea4xyz/kelmor/build/locale"},
         "/home/ea4xyz/kelmor/build/locale"},
        {"an install under a prefix", "/opt/kelmor/bin/kelmor-plan", {"/opt/kelmor/bin/../share/locale"},
         "/opt/kelmor/bin/../share/locale"},
        {"the package's /usr", "/usr/bin/kelmor-plan", {"/usr/bin/../share/locale", configured},
         "/usr/bin/../share/locale"},
        {"a build tree inside a prefix that holds an older install", "/usr/local/build/kelmor-plan",
         {"/usr/local/build/locale", "/usr/local/build/../share/locale", configured}, "/usr/local/build/locale"},
        {"a program at the root", "/kelmor-plan", {"/locale"}, "/locale"},
        {"nothing beside it: the configured folder", "/tmp/kelmor-plan", {configured}, configured},
        {"nothing anywhere: the configured folder still", "/tmp/kelmor-plan", {}, configured},
        {"a folder that only looks near: not accepted", "/opt/kelmor/bin/kelmor-plan", {"/opt/kelmor/share/locale"},
         configured},
    };
    for (const folder_case& c : cases) {
        // The set compares plain text. That is why "/opt/kelmor/share/locale" does not answer for
        // "/opt/kelmor/bin/../share/locale" in the last case, though both name one place.
        const auto holds = [&](const std::string& folder) { return c.holding.count(folder) == 1; };
        EXPECT_EQ(choose_catalogue_folder(c.executable, configured, holds), c.chosen) << c.what;
    }
}

TEST(CatalogueFolder, AsksOnlyAboutTheTwoPlacesBesideTheExecutableInOrder)
{
    std::vector<std::string> asked;
    // Saying no each time drives the search through all its places, and the vector keeps their
    // order.
    const auto holds = [&](const std::string& folder) {
        asked.push_back(folder);
        return false;
    };
    EXPECT_EQ(choose_catalogue_folder("/opt/kelmor/bin/kelmor-plan", configured, holds), configured);
    // The configured folder is not among the questions: it is the answer when both others fail,
    // whether it holds a catalogue or not.
    EXPECT_EQ(asked, (std::vector<std::string>{"/opt/kelmor/bin/locale", "/opt/kelmor/bin/../share/locale"}));
}

TEST(CatalogueFolder, AnExecutableWithoutAnAbsolutePathGivesTheConfiguredFolder)
{
    for (const char* executable : {"", "kelmor-plan", "build/kelmor-plan", "./kelmor-plan"}) {
        bool asked = false;
        // Says yes to anything, so even one question about a relative place would show, in `asked`
        // and probably in the result.
        const auto holds = [&](const std::string&) {
            asked = true;
            return true;
        };
        EXPECT_EQ(choose_catalogue_folder(executable, configured, holds), configured) << executable;
        EXPECT_FALSE(asked) << executable;
    }
}

}  // namespace
