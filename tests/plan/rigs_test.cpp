// rigs and rig NAME, run as users run them: the built-in profiles listed,
// and each printed as its file, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_plan.h"
#include "support/tools.h"

using plan_test::run_plan;

namespace {

// Ends in a slash because the tests append a name straight to it: T535 becomes .../rigs/T535.toml.
// The base is fixed at build time, so the folder the test is started from does not matter.
const std::string rigs_dir = std::string(KELMOR_PLAN_TEST_DIR) + "/../../rigs/";

// True tells the caller to return at once. Reporting the missing library from a helper does not
// leave the test body, so a test that ignored the answer would run on against a build that has no
// profiles to list.
bool profiles_missing()
{
    if (KELMOR_PLAN_READS_PROFILES)
        return false;
    tools::missing("this build reads no rig profiles: toml++ (Debian package libtomlplusplus-dev) is missing");
    return true;
}

TEST(Rigs, ListsTheBuiltInProfiles)
{
    if (profiles_missing())
        return;
    const plan_test::run_outcome listed = run_plan({"rigs"});
    EXPECT_EQ(listed.exit_status, 0);
    EXPECT_EQ(listed.errors, "");
    // The whole text is compared, so the order of the rigs, the indents and the UTF-8 signs all
    // count; adjacent literals join, and only \n breaks a line. The ranges follow from the notes.
    // Sixteen FTC-2640 diodes add up to 65535 × 5 kHz = 327.675 MHz, and the lowest alone gives
    // 0.005 MHz, or 21.605 MHz on receive once 21.6 is added. For the PLL02A, 26.965 MHz gives N =
    // 330 and 27.405 MHz gives N = 286.
    EXPECT_EQ(listed.output,
              "FTC-2640: YAESU FTC-2640\n"
              "  16 diodes; TX 0.005 to 327.675 MHz; RX 21.605 to 306.075 MHz\n"
              "  YAESU FTC-2640 instruction manual: the diode matrix chart, diode i adds 5 × 2^i kHz; receive is "
              "coded as f − 21.6 MHz\n"
              "IC-M12: Icom IC-M12 marine handheld\n"
              "  10 diodes; TX 156.000 to 157.425 MHz; RX 156.000 to 162.025 MHz; one pattern for receive and "
              "transmit\n"
              "  Icom IC-M12 service manual: the channel diode matrix (no diode: 160.000 MHz; N400 −5.000, N100 "
              "+1.250, N80 +1.000, N40 +0.500, N20 +0.250, N10 +0.125, N8 +0.100, N4 +0.050, N2 +0.025 MHz; Duplex "
              "−4.600 MHz on transmit)\n"
              "PLL02A: CB rig on the PLL02A\n"
              "  9 pins; TX 26.965 to 27.405 MHz; RX 26.965 to 27.405 MHz\n"
              "  PLL02A data sheet: the programming table of pins P0–P8, N = (30.265 MHz − f) / 10 kHz, printed "
              "P0 first\n"
              "T535: Tait T535 VHF\n"
              "  16 links; TX 136.000 to 174.000 MHz; RX 136.000 to 174.000 MHz\n"
              "  Tait T535 service manual: the link programming chart of the synthesiser (N9 = 128 MHz halving to "
              "N0 = 250 kHz; A5..A0 = 200, 100, 50, 25, 12.5, 6.25 kHz; RX coded as f − 21.4 MHz)\n");
}

TEST(Rigs, PrintsEachProfileAsItsFile)
{
    if (profiles_missing())
        return;
    // The name typed and the file's name are kept apart because rig takes either case, while the
    // path must match the file's own: ftc-2640 has to print FTC-2640.toml.
    const struct {
        const char* typed;
        const char* file;
    } cases[] = {{"FTC-2640", "FTC-2640"}, {"ftc-2640", "FTC-2640"}, {"T535", "T535"},
                 {"t535", "T535"},         {"IC-M12", "IC-M12"},     {"PLL02A", "PLL02A"}};
    for (const auto& c : cases) {
        const plan_test::run_outcome printed = run_plan({"rig", c.typed});
        EXPECT_EQ(printed.exit_status, 0) << c.typed;
        EXPECT_EQ(printed.errors, "") << c.typed;
        EXPECT_EQ(printed.output, plan_test::read_text_file(rigs_dir + c.file + ".toml")) << c.typed;
    }
}

// The message is only the middle of what is expected on standard error; the loop adds the
// program's name before it and the help hint after it.
struct rig_usage_case {
    std::vector<std::string> arguments;
    const char* message;
};

TEST(Rigs, UsageErrorsEndWithStatusTwoAndNoOutput)
{
    // Covers too few and too many operands, unknown names and a refused format. Tait begins the
    // title of a listed rig, but titles and parts of names are not accepted.
    const rig_usage_case cases[] = {
        {{"rig"}, "rig needs the NAME of a built-in rig"},
        {{"rig", "T535", "PLL02A"}, "rig needs the NAME of a built-in rig"},
        {{"rig", "Tait"},
         "no rig named 'Tait': the built-in rigs are FTC-2640, IC-M12, PLL02A, T535, and a rig file's name holds "
         "a slash or ends in .toml"},
        {{"rig", "./T535.toml"},
         "no rig named './T535.toml': the built-in rigs are FTC-2640, IC-M12, PLL02A, T535, and a rig file's name "
         "holds a slash or ends in .toml"},
        {{"rigs", "T535"}, "rigs takes no operand"},
        {{"rigs", "-f", "csv"}, "rigs is written as text only"},
        {{"rig", "T535", "-f", "json"}, "rig is written as text only"},
    };
    for (const rig_usage_case& c : cases) {
        const plan_test::run_outcome result = run_plan(c.arguments);
        EXPECT_EQ(result.exit_status, 2) << c.message;
        EXPECT_EQ(result.output, "") << c.message;
        // Compared whole, so a further warning on standard error fails the case too.
        EXPECT_EQ(result.errors, std::string("kelmor-plan: ") + c.message +
                                     "\nTry 'kelmor-plan --help' for more information.\n");
    }
}

// A build without toml++ knows the FTC-2640 alone, and says so for any
// other rig.
TEST(Rigs, ABuildThatReadsNoProfilesKnowsTheFtc2640Alone)
{
    // The reverse of the condition in profiles_missing, so a build runs either this test or the
    // ones that need profiles. Nothing is missing here, hence a plain skip.
    if (KELMOR_PLAN_READS_PROFILES)
        GTEST_SKIP() << "this build reads rig profiles";
    const plan_test::run_outcome listed = run_plan({"rigs"});
    EXPECT_EQ(listed.exit_status, 0);
    // rfind with position 0 can match only at the very start, which makes this a test of the
    // prefix; the lines after the title are left open.
    EXPECT_EQ(listed.output.rfind("FTC-2640: YAESU FTC-2640\n", 0), 0u) << listed.output;
    EXPECT_EQ(listed.output.find("T535"), std::string::npos) << listed.output;
    const plan_test::run_outcome printed = run_plan({"rig", "FTC-2640"});
    EXPECT_EQ(printed.exit_status, 0);
    // This build reads no profiles, yet its output must still equal the file, so a change to
    // FTC-2640.toml has to be matched by what the program holds itself.
    EXPECT_EQ(printed.output, plan_test::read_text_file(rigs_dir + "FTC-2640.toml"));
    const plan_test::run_outcome other = run_plan({"rig", "T535"});
    EXPECT_EQ(other.exit_status, 2);
    EXPECT_EQ(other.output, "");
    // Ends with status 2 like a usage error, but without the hint to try --help.
    EXPECT_EQ(other.errors, "kelmor-plan: T535: this build of kelmor-plan reads no rig profiles (it was built "
                            "without toml++); it knows the FTC-2640 alone\n");
}

}  // namespace
