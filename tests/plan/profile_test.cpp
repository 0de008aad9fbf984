// The rig profiles: the built-in ones against the worked examples of their
// charts, the FTC-2640's file against the constexpr rig, and every fault a
// profile can have, with the place it is found.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "arith/rig_search.h"
#include "plan/profile/profile.h"
#include "plan/profile/rig_choice.h"
#include "plan/profile/rig_patterns.h"
#include "support/tools.h"

namespace {

// Reports missing TOML support through tools::missing and answers true, so that the calling test
// returns. That return has to stand in the test's own body, since a return in here ends only the
// helper.
bool profiles_missing()
{
    if (reads_profiles())
        return false;
    tools::missing("this build reads no rig profiles: toml++ (Debian package libtomlplusplus-dev) is missing");
    return true;
}

// Finds a built-in profile by its short name and reads its text into a rig with its search tables.
// Because it returns a value it can use only the EXPECT macros; ASSERT needs a void function. The
// name must be that of a built-in profile that reads, as the text and the rig are dereferenced
// after expectations that only record a failure.
loaded_rig load(std::string_view short_name)
{
    const builtin_profile* profile = find_builtin_profile(short_name);
    EXPECT_NE(profile, nullptr) << short_name;
    profile_result result = read_profile(profile->text, short_name);
    EXPECT_TRUE(result.rig.has_value()) << short_name << ": " << result.fault.line << ":" << result.fault.column
                                        << ": " << describe_profile_fault(result.fault);
    return std::move(*result.rig);
}

// The names of a pattern's set inputs in the chart's order, comma-separated.
std::string set_names(const rig& r, rig_pattern pattern)
{
    std::string names;
    // Bit i of a pattern belongs to inputs[i], so bit 0 is the chart's first input, whatever it
    // weighs. On the PLL02A bits 1, 3, 6 and 8 give P1,P3,P6,P8; a pattern with nothing set gives
    // an empty string.
    for (int i = 0; i < r.input_count; ++i)
        if (pattern >> i & 1) {
            names += names.empty() ? "" : ",";
            names += r.inputs[i].name;
        }
    return names;
}

// The pattern as the chart prints it, in its order and digits.
std::string chart_digits(const rig& r, rig_pattern pattern)
{
    std::string digits;
    for (int i = 0; i < r.input_count; ++i) {
        digits += digits.empty() ? "" : " ";
        // The shift binds tighter than the &, and both tighter than the ?:, so bit i picks the
        // digit. The FTC-2640's inputs start at the heavy end: its example sets 14, 13 and 12, and
        // the digits begin 0 1 1 1.
        digits += pattern >> i & 1 ? r.set_digit : r.unset_digit;
    }
    return digits;
}

// One row of a chart, checked both ways: the frequency has to give these inputs, and their pattern
// has to give the frequency back.
struct worked_example {
    const char* rig;
    rig_side side;
    std::int64_t hz;
    const char* set;     // the set inputs, chart order
    const char* digits;  // nullptr: not printed by the source
};

TEST(BuiltinProfiles, SetTheWorkedExamplesOfTheirCharts)
{
    if (profiles_missing())
        return;
    // In kHz, the T535 transmits on 145000 with N9 + N6 + N2 = 128000 + 16000 + 1000. On receive
    // an offset of 21400 comes off first, and the 123600 left is 64000 + 32000 + 16000 + 8000 +
    // 2000 + 1000 + 500 + 100, from N8 down to A4. The PLL02A works down from 30265: 26965 is 3300
    // below it, which is 2560 + 640 + 80 + 20 for P8, P6, P3 and P1.
    const worked_example examples[] = {
        {"T535", rig_side::tx, 145000000, "N9,N6,N2", nullptr},
        {"T535", rig_side::rx, 145000000, "N8,N7,N6,N5,N3,N2,N1,A4", nullptr},
        // A5 + A3 also make N0's 250 kHz: the heavier N0 is the one set.
        {"T535", rig_side::tx, 144250000, "N9,N6,N0", nullptr},
        {"IC-M12", rig_side::rx, 160725000, "N40,N10,N8", nullptr},
        {"IC-M12", rig_side::rx, 156800000, "N400,N100,N40,N4", nullptr},
        {"IC-M12", rig_side::rx, 160000000, "", nullptr},
        {"PLL02A", rig_side::tx, 26965000, "P1,P3,P6,P8", "0 1 0 1 0 0 1 0 1"},
        {"PLL02A", rig_side::tx, 26975000, "P0,P3,P6,P8", "1 0 0 1 0 0 1 0 1"},
        {"PLL02A", rig_side::tx, 27075000, "P0,P1,P2,P3,P4,P5,P8", "1 1 1 1 1 1 0 0 1"},
        {"PLL02A", rig_side::tx, 27405000, "P1,P2,P3,P4,P8", "0 1 1 1 1 0 0 0 1"},
        {"FTC-2640", rig_side::tx, 145925000, "14,13,12,9,0", "0 1 1 1 0 0 1 0 0 0 0 0 0 0 0 1"},
    };
    for (const worked_example& example : examples) {
        const loaded_rig loaded = load(example.rig);
        const rig_setting setting = find_rig_setting(loaded.value, loaded.tables, example.side, example.hz);
        const std::string what = std::string(example.rig) + " " + std::to_string(example.hz);
        ASSERT_TRUE(setting.set) << what;
        EXPECT_EQ(setting.status, rig_status::ok) << what;
        EXPECT_EQ(set_names(loaded.value, setting.pattern), example.set) << what;
        if (example.digits) {
            EXPECT_EQ(chart_digits(loaded.value, setting.pattern), example.digits) << what;
        }
        // The way back takes the rig without the search tables, so it checks the pattern by
        // another route.
        EXPECT_EQ(frequency_of_pattern(loaded.value, example.side, setting.pattern), example.hz) << what;
    }
}

// The PLL02A's count falls as the frequency rises: N = (30.265 MHz - f) / 10 kHz.
TEST(BuiltinProfiles, ThePll02ACountsDownFromItsBase)
{
    if (profiles_missing())
        return;
    const loaded_rig loaded = load("PLL02A");
    const struct {
        std::int64_t hz;
        std::int64_t count;
    } cases[] = {{26965000, 330}, {26975000, 329}, {27075000, 319}, {27405000, 286}};
    for (const auto& c : cases)
        EXPECT_EQ(find_rig_setting(loaded.value, loaded.tables, rig_side::tx, c.hz).count, c.count) << c.hz;
    // Between two channels: the lower one, off the grid.
    const rig_setting between = find_rig_setting(loaded.value, loaded.tables, rig_side::tx, 26969000);
    // 26969 kHz lies 3296 kHz below the base, or 329.6 steps. The lower channel is the one with
    // the higher count, 330, because the count falls as the frequency rises.
    EXPECT_EQ(between.status, rig_status::off_grid);
    EXPECT_EQ(between.frequency, 26965000);
}

// The IC-M12's channel 62: received by N40, N10 and N8, transmitted 4.6 MHz
// lower with the Duplex diode too; no other shift can come from its pattern.
TEST(BuiltinProfiles, TheIcM12TransmitsWithItsDuplexDiode)
{
    if (profiles_missing())
        return;
    const loaded_rig loaded = load("IC-M12");
    const rig& r = loaded.value;
    const rig_setting receive = find_rig_setting(r, loaded.tables, rig_side::rx, 160725000);
    // The transmit setting keeps the receive pattern and may add only transmit-only inputs to it.
    // Here 160725 - 156125 = 4600 kHz is the shift that Duplex makes, so the three receive inputs
    // stay set and Duplex joins them.
    const auto transmit = find_shared_transmit(r, loaded.tables, receive.pattern, 156125000);
    ASSERT_TRUE(transmit.has_value());
    EXPECT_EQ(set_names(r, *transmit), "N40,N10,N8,Duplex");
    EXPECT_EQ(frequency_of_pattern(r, rig_side::tx, *transmit), 156125000);
    // A shift of 3600 kHz cannot be made that way, and the answer is an empty optional, not the
    // nearest pattern.
    EXPECT_FALSE(find_shared_transmit(r, loaded.tables, receive.pattern, 157125000).has_value());
    // Simplex: tx alone sets no Duplex diode.
    const rig_setting simplex = find_rig_setting(r, loaded.tables, rig_side::tx, 156800000);
    EXPECT_EQ(set_names(r, simplex.pattern), "N400,N100,N40,N4");
}

TEST(BuiltinProfiles, TheFtc2640FileIsTheBuiltInRig)
{
    if (profiles_missing())
        return;
    const loaded_rig loaded = load("ftc-2640");
    // The two rigs are compared field by field, so a field added to a rig, its inputs or its
    // directions is covered only once it gets a line here.
    const rig& a = loaded.value;
    const rig& b = ftc_2640;
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.source, b.source);
    EXPECT_EQ(a.inputs_word, b.inputs_word);
    EXPECT_EQ(a.set_word, b.set_word);
    EXPECT_EQ(a.unset_word, b.unset_word);
    EXPECT_EQ(a.set_digit, b.set_digit);
    EXPECT_EQ(a.unset_digit, b.unset_digit);
    EXPECT_EQ(a.base, b.base);
    EXPECT_EQ(a.step, b.step);
    EXPECT_EQ(a.shared, b.shared);
    // This count bounds the loop over both input lists, so a difference has to end the test before
    // either is indexed.
    ASSERT_EQ(a.input_count, b.input_count);
    for (int i = 0; i < a.input_count; ++i) {
        EXPECT_EQ(a.inputs[i].name, b.inputs[i].name) << i;
        EXPECT_EQ(a.inputs[i].weight, b.inputs[i].weight) << i;
        EXPECT_EQ(a.inputs[i].tie, b.inputs[i].tie) << i;
        EXPECT_EQ(a.inputs[i].transmit_only, b.inputs[i].transmit_only) << i;
    }
    for (const rig_side side : {rig_side::tx, rig_side::rx}) {
        EXPECT_EQ(direction_of(a, side).present, direction_of(b, side).present);
        EXPECT_EQ(direction_of(a, side).offset, direction_of(b, side).offset);
        EXPECT_EQ(direction_of(a, side).from, direction_of(b, side).from);
        EXPECT_EQ(direction_of(a, side).to, direction_of(b, side).to);
    }
}

TEST(BuiltinProfiles, LoadWithTheirTablesWellUnderFiftyMilliseconds)
{
    if (profiles_missing())
        return;
    for (const builtin_profile& profile : builtin_profiles()) {
        // steady_clock never goes back, so a change of the system time cannot spoil the
        // measurement. The two readings enclose read_profile alone, and the limit holds for one
        // profile at a time, not for their sum.
        const auto start = std::chrono::steady_clock::now();
        const profile_result result = read_profile(profile.text, profile.short_name);
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(result.rig.has_value()) << profile.short_name;
        EXPECT_LT(took, std::chrono::milliseconds(50)) << profile.short_name;
    }
}

TEST(BuiltinProfiles, AreFoundByShortNameInAnyCase)
{
    // At least four, so that one more built-in profile does not break the test. It is an ASSERT
    // because the next line reads the first element.
    ASSERT_GE(builtin_profiles().size(), 4u);
    EXPECT_EQ(builtin_profiles()[0].short_name, "FTC-2640");
    for (const char* name : {"FTC-2640", "ftc-2640", "t535", "IC-M12", "ic-m12", "PLL02A", "pll02a"})
        EXPECT_NE(find_builtin_profile(name), nullptr) << name;
    // Only whole names match: a leading part, a name with a file extension and one with a digit
    // too many find nothing.
    for (const char* name : {"", "FTC", "T535.toml", "FTC-26400"})
        EXPECT_EQ(find_builtin_profile(name), nullptr) << name;
}

// A small profile to break in one place at a time.
const char* const good_profile = R"(name = "Test"
step = "5k"

[[input]]
name = "B"
weight = "10k"

[[input]]
name = "A"
weight = 1

[tx]
from = "5k"
to = "15k"
)";

// One broken profile and the fault it has to give, with line and column counted from 1. A null
// message marks text that is not TOML, for which the fault's code is checked in place of its
// wording.
struct fault_case {
    const char* what;
    std::string text;
    int line;
    int column;
    const char* message;
};

// Returns a copy of good_profile with the first occurrence of `from` replaced. Text that does not
// occur is reported by the expectation, and replace then throws std::out_of_range. Lines below the
// change keep their numbers unless the replacement adds or drops a line break.
std::string replaced(const std::string& from, const std::string& to)
{
    std::string text = good_profile;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

TEST(ProfileReader, NamesEveryFaultWhereItIs)
{
    if (profiles_missing())
        return;
    // The unbroken profile has to read, or a case below could fail for a reason other than its own
    // change.
    ASSERT_TRUE(read_profile(good_profile, "good.toml").rig.has_value());
    std::string many = good_profile;
    for (int i = 0; i < 31; ++i)
        many += "\n[[input]]\nname = \"X" + std::to_string(i) + "\"\nweight = 2\n";
    // An unknown key is found at the key, a wrong value at the value (column 8 after "step = ", 10
    // after "weight = "), a missing top-level key at 1:1 and an input without a name at its
    // [[input]]. The unreachable range takes two replacements: the position found in good_profile
    // still holds after the first, because `from` stands before `to`. Its 16 to 17 kHz lies above
    // the 15 kHz that B and A make together.
    const fault_case cases[] = {
        {"not TOML", replaced("step = \"5k\"", "step = \"5k"), 2, 11, nullptr},
        // toml++'s own test for Unicode blanks once ran off its end here.
        {"a sign after a value", replaced("step = \"5k\"", "step = \"5k\" \u00d7"), 2, 13, nullptr},
        {"a character of the last range after a value", replaced("step = \"5k\"", "step = \"5k\" \ufb30"), 2, 13,
         nullptr},
        {"unknown key", replaced("step =", "stpe ="), 2, 1, "unknown key 'stpe'; did you mean 'step'?"},
        {"unknown key, no near one", replaced("step = \"5k\"", "step = \"5k\"\ncolour = 1"), 3, 1,
         "unknown key 'colour'"},
        {"unknown input key", replaced("weight = 1", "weigth = 1"), 10, 1,
         "unknown key 'weigth'; did you mean 'weight'?"},
        {"unknown direction key", replaced("to = ", "too = "), 14, 1, "unknown key 'too'; did you mean 'to'?"},
        {"missing name", replaced("name = \"Test\"\n", ""), 1, 1, "'name' is missing"},
        {"input without a name", replaced("name = \"A\"\n", ""), 8, 1, "an input has no name"},
        {"duplicate name", replaced("name = \"A\"", "name = \"B\""), 9, 8, "two inputs are named 'B'"},
        {"name with a comma", replaced("name = \"A\"", "name = \"A,C\""), 9, 8,
         "the input name 'A,C' is empty or holds a comma or a blank"},
        {"zero weight", replaced("weight = 1", "weight = 0"), 10, 10, "the weight of input 'A' is zero"},
        {"zero weight as a frequency", replaced("weight = 1", "weight = \"0k\""), 10, 10,
         "the weight of input 'A' is zero"},
        {"not whole steps", replaced("weight = \"10k\"", "weight = \"12k\""), 6, 10,
         "the weight '12k' of input 'B' is not a whole number of steps"},
        {"weight not a frequency", replaced("weight = \"10k\"", "weight = \"ten\""), 6, 10,
         "'weight' is not a frequency: 'ten'"},
        {"weight of another type", replaced("weight = 1", "weight = 1.5"), 10, 10,
         "'weight' must be a frequency in quotes, such as \"6.25k\", or a whole number of steps"},
        {"step without quotes", replaced("step = \"5k\"", "step = 5"), 2, 8,
         "'step' must be a frequency in quotes, such as \"6.25k\" or \"145M\""},
        {"a range's end without quotes", replaced("from = \"5k\"", "from = 5000"), 13, 8,
         "'from' must be a frequency in quotes, such as \"6.25k\" or \"145M\""},
        {"too many inputs", many, 136, 1, "a rig has at most 32 inputs"},
        {"step zero", replaced("step = \"5k\"", "step = \"0\""), 2, 8, "the step is zero"},
        {"missing step", replaced("step = \"5k\"\n", ""), 1, 1, "'step' is missing"},
        {"from above to", replaced("from = \"5k\"", "from = \"20k\""), 13, 8, "[tx]: from is above to"},
        {"unreachable range", replaced("to = \"15k\"", "to = \"17k\"").replace(
                                  std::string(good_profile).find("from = \"5k\""), 11, "from = \"16k\""),
         12, 1, "[tx]: no pattern sets a frequency from 'from' to 'to'"},
        {"bad tied", replaced("weight = 1", "weight = 1\ntied = \"yes\""), 11, 8,
         "tied must be \"set\" or \"unset\", not 'yes'"},
        {"bad only", replaced("weight = 1", "weight = 1\nonly = \"rx\""), 11, 8, "only must be \"tx\", not 'rx'"},
        {"one digit", replaced("step = \"5k\"", "step = \"5k\"\ndigits = \"1\""), 3, 10,
         "digits must be two different characters, not '1'"},
        {"same digits", replaced("step = \"5k\"", "step = \"5k\"\ndigits = \"HH\""), 3, 10,
         "digits must be two different characters, not 'HH'"},
        {"three digits", replaced("step = \"5k\"", "step = \"5k\"\ndigits = \"HLX\""), 3, 10,
         "digits must be two different characters, not 'HLX'"},
        {"no direction", replaced("[tx]\nfrom = \"5k\"\nto = \"15k\"\n", ""), 1, 1,
         "the profile has neither [tx] nor [rx]"},
        {"no inputs", std::string("name = \"X\"\nstep = \"5k\"\n[tx]\nfrom = \"5k\"\nto = \"5k\"\n"), 1, 1,
         "the profile has no [[input]]"},
        {"name of another type", replaced("name = \"Test\"", "name = 3"), 1, 8, "'name' must be a string"},
        {"shared of another type", replaced("step = \"5k\"", "step = \"5k\"\nshared = \"yes\""), 3, 10,
         "'shared' must be true or false"},
        {"too far", replaced("weight = 1", "weight = 1000000000000000000"), 10, 10,
         "the weights reach further than kelmor-plan counts"},
    };
    for (const fault_case& c : cases) {
        const profile_result result = read_profile(c.text, "bad.toml");
        // The fault is read only when there is no rig, so a profile that reads after all ends the
        // test.
        ASSERT_FALSE(result.rig.has_value()) << c.what;
        EXPECT_EQ(result.fault.line, c.line) << c.what;
        EXPECT_EQ(result.fault.column, c.column) << c.what;
        if (c.message) {
            EXPECT_EQ(describe_profile_fault(result.fault), c.message) << c.what;
        } else {
            EXPECT_EQ(result.fault.code, profile_fault_code::not_toml) << c.what;
        }
    }
}

// A tied input can leave the lowest frequency of a range unreachable: the
// range is still reached above it, and the frequencies below the lowest
// reached are out of range.
TEST(ProfileReader, ATiedInputRaisesTheLowestReached)
{
    if (profiles_missing())
        return;
    const profile_result result =
        read_profile(replaced("weight = 1", "weight = 1\ntied = \"set\""), "tied.toml");
    ASSERT_TRUE(result.rig.has_value());
    const loaded_rig& loaded = *result.rig;
    EXPECT_EQ(find_rig_setting(loaded.value, loaded.tables, rig_side::tx, 5000).status, rig_status::ok);
    const rig_setting ten = find_rig_setting(loaded.value, loaded.tables, rig_side::tx, 10000);
    // A is tied set and weighs one step, so only 5 kHz (A alone) and 15 kHz (A + B) can be
    // reached; 10 kHz would need B without A. The search answers with the next lower frequency it
    // reaches and calls this off-grid, although 10 kHz is a multiple of the step.
    EXPECT_EQ(ten.status, rig_status::off_grid);
    EXPECT_EQ(ten.frequency, 5000);
    EXPECT_EQ(find_rig_setting(loaded.value, loaded.tables, rig_side::tx, 15000).status, rig_status::ok);
}

}  // namespace

namespace {

// A rig's patterns read and written in its chart's order, digits and names.
TEST(RigPatterns, ReadAndWriteInTheChartsOrderDigitsAndNames)
{
    if (profiles_missing())
        return;
    const loaded_rig pll = load("PLL02A");
    // The literal has bit 0 on the right while the chart begins with P0 on the left, so the digits
    // below read as its mirror image.
    const rig_pattern channel_1 = 0b101001010;  // P1, P3, P6, P8
    std::string digits;
    append_rig_digits(digits, pll.value, channel_1, ' ');
    EXPECT_EQ(digits, "0 1 0 1 0 0 1 0 1");
    std::string together;
    // A separator of '\0' means none; no null character gets into the text.
    append_rig_digits(together, pll.value, channel_1, '\0');
    EXPECT_EQ(together, "010100101");
    std::string names;
    append_rig_set_names(names, pll.value, channel_1, ',');
    EXPECT_EQ(names, "P1,P3,P6,P8");
    std::string no_names;
    append_rig_set_names(no_names, pll.value, 0, ',');
    EXPECT_EQ(no_names, "");

    // Reading takes digits run together or parted by single blanks, names in any order, and the
    // word none. Uneven blanks, a wrong number of digits, a repeated or unknown name and an empty
    // item give an empty optional.
    const struct {
        const char* text;
        std::optional<rig_pattern> pattern;
    } cases[] = {
        {"010100101", channel_1},
        {"0 1 0 1 0 0 1 0 1", channel_1},
        {"P1,P3,P6,P8", channel_1},
        {"P8,P6,P3,P1", channel_1},
        {"none", 0},
        {"000000000", 0},
        {"01010010", std::nullopt},            // a digit short
        {"0101001011", std::nullopt},          // a digit over
        {"0 1 0 1 0 0 1 0  1", std::nullopt},  // two blanks
        {"0 1 0 1 0 0 1 01", std::nullopt},    // a blank missing
        {" 010100101", std::nullopt},
        {"01010010x", std::nullopt},
        {"P1,P1", std::nullopt},
        {"P1,,P3", std::nullopt},
        {"P1,", std::nullopt},
        {"p1", std::nullopt},  // names as the chart writes them
        {"P9", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_rig_pattern(pll.value, c.text), c.pattern) << c.text;

    // Digits of more than one byte, as a profile may have them.
    rig dots = pll.value;
    // Each of these digits takes three bytes in UTF-8, so nine of them make 27 bytes, and the
    // reader has to match whole digits instead of counting bytes.
    dots.set_digit = "\u25cf";
    dots.unset_digit = "\u25cb";
    std::string shown;
    append_rig_digits(shown, dots, channel_1, '\0');
    EXPECT_EQ(shown, "\u25cb\u25cf\u25cb\u25cf\u25cb\u25cb\u25cf\u25cb\u25cf");
    EXPECT_EQ(parse_rig_pattern(dots, shown), channel_1);

    // The Tait's chart example read back by names.
    const loaded_rig tait = load("T535");
    const auto tx_145 = parse_rig_pattern(tait.value, "N9,N6,N2");
    ASSERT_TRUE(tx_145.has_value());
    EXPECT_EQ(frequency_of_pattern(tait.value, rig_side::tx, *tx_145), 145000000);
    // The same pattern receives higher by the rig's receive offset: 145000 + 21400 = 166400 kHz.
    EXPECT_EQ(frequency_of_pattern(tait.value, rig_side::rx, *tx_145), 166400000);
}

}  // namespace
