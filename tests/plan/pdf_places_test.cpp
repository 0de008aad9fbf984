// Where kelmor-plan looks for its page renderer, from the path of its
// executable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plan/pdf.h"

namespace {

const std::string configured = "/usr/local/lib/x86_64-linux-gnu/kelmor-plan/kelmor-plan-pdf.so";
const std::string module_folder = "lib/x86_64-linux-gnu/kelmor-plan";

struct places_case {
    const char* what;
    std::string executable;
    std::vector<std::string> places;
};

TEST(PdfModulePlaces, BesideTheExecutableThenUnderItsPrefixThenTheConfiguredPath)
{
    const std::vector<places_case> cases = {
        {"the build tree", "/home/ea4xyz/kelmor/build/kelmor-plan",
         {"/home/ea4xyz/kelmor/build/kelmor-plan-pdf.so",
          "/home/ea4xyz/kelmor/build/../lib/x86_64-linux-gnu/kelmor-plan/kelmor-plan-pdf.so", configured}},
        {"the package's /usr", "/usr/bin/kelmor-plan",
         {"/usr/bin/kelmor-plan-pdf.so", "/usr/bin/../lib/x86_64-linux-gnu/kelmor-plan/kelmor-plan-pdf.so",
          configured}},
        {"a folder with blanks", "/opt/my tools/bin/kelmor-plan",
         {"/opt/my tools/bin/kelmor-plan-pdf.so",
          "/opt/my tools/bin/../lib/x86_64-linux-gnu/kelmor-plan/kelmor-plan-pdf.so", configured}},
    };
    for (const places_case& c : cases)
        EXPECT_EQ(pdf_module_candidates(c.executable, module_folder, configured), c.places) << c.what;
}

// A name that is no absolute path would be looked up from the working
// directory: only the configured path is left.
TEST(PdfModulePlaces, AnExecutableWithoutAnAbsolutePathGivesTheConfiguredPathAlone)
{
    for (const char* executable : {"", "kelmor-plan", "build/kelmor-plan", "./kelmor-plan"})
        EXPECT_EQ(pdf_module_candidates(executable, module_folder, configured), std::vector<std::string>{configured})
            << executable;
}

}  // namespace
