// Every usage error of the built tool: its message on standard error,
// nothing on standard output, exit status 2. And an output that cannot be
// written.

#include <gtest/gtest.h>

#include "run_plan.h"

namespace {

using plan_test::run_plan;

// The second line of each usage error. It ends in its own newline, so the text the test expects is
// two whole lines.
const std::string hint = "Try 'kelmor-plan --help' for more information.\n";

// One run of the tool and the complaint it must end with. `{{"tx"}, "tx needs at least one
// FREQUENCY"}` runs `kelmor-plan tx` and expects that sentence between the program's name and the
// hint.
struct usage_case {
    // The arguments after the program's name, so an empty list is a bare `kelmor-plan`. Each
    // element is one argument with its blanks kept: "145 925" is a single operand, while "0110",
    // "0000", "1110", "0000" are four, as a shell leaves them when nobody quotes the pattern.
    std::vector<std::string> arguments;
    std::string message;  // the first line, after "kelmor-plan: "
};

// Empty on purpose: the cases come from the instantiations below, and each one is a test of its
// own. googletest names them by suite and position, as in
// Commands/UsageError.EndsWithStatusTwoAndNoOutput/0, so a case put in the middle of a list
// renumbers those after it.
class UsageError : public testing::TestWithParam<usage_case> {};

// Holds for usage errors only. A failed output also ends with status 2 but prints no hint, so it
// has its own test at the end.
TEST_P(UsageError, EndsWithStatusTwoAndNoOutput)
{
    const plan_test::run_outcome outcome = run_plan(GetParam().arguments);
    // Standard error is compared whole, so a second complaint fails the test as much as a wrong
    // one. A case with two mistakes therefore pins which check comes first: `band 146 145 5M` has
    // its ends reversed and too wide a step, and only the ends may be named.
    EXPECT_EQ(outcome.errors, "kelmor-plan: " + GetParam().message + "\n" + hint);
    // For a bad operand that follows a good one, as in `tx 145925 145,925,5`, this shows that no
    // row was written for the good one before the run stopped.
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.exit_status, 2);
}

// This and the tails below begin with a blank because a case puts the refused operand, in single
// quotes, in front. They must match the tool's wording byte for byte, so a change of its help text
// for an operand has to be made here too.
const std::string not_a_frequency =
    " is not a frequency: write kHz as a whole number (145925), MHz with a point or a comma (145.925, "
    "145,925), or either with a unit (145925k, 145.925 MHz)";
// The tail for operands of decode. The operands of change may also be frequencies, so a bad
// pattern there is answered with not_a_setting.
const std::string not_a_pattern =
    " is not a pattern: write 16 characters 0 or 1 for diodes 15 down to 0, the open diodes as a "
    "list such as 0,9,12, or none";
// The tail for the value of --shift, the one place in these cases where a sign belongs to the
// number.
const std::string not_an_offset =
    " is not an offset: a frequency with an optional sign, such as -600k or +0.6M";
// A point does not turn a STEP into MHz as it does a frequency. In `band 145.6 145.6125 12.6` the
// ends are 145600 and 145612.5 kHz, but the step is 12.6 kHz, just over the band's 12.5 kHz.
const std::string not_a_step =
    " is not a step: write kHz with or without a point or a comma (25, 12.5, 12,5), or with a unit (12.5k, "
    "0.0125M)";
// The tail for FROM and TO of change, each of which may be written either way, so the message has
// to explain both.
const std::string not_a_setting =
    " is neither a frequency nor a pattern: write a frequency (145925, 145.925, 145,925, 145.925MHz) or a "
    "pattern (0111001000000001, \"0111 0010 0000 0001\", 0,9,12,13,14, none)";
// Unlike the tails above, this begins the message: a case appends the groups joined by single
// blanks inside double quotes, ready to be typed back.
const std::string quote_the_groups = "to give the pattern in groups, quote it: ";

// Checks on the command word and the number of its operands. Command names are matched with their
// case, so TX is refused. After `--` nothing is an option any more, which is how '-5' gets as far
// as being refused as a command.
INSTANTIATE_TEST_SUITE_P(Commands, UsageError, testing::Values(
    usage_case{{}, "a command is needed: tx, rx, decode, band, channels, change, rigs or rig"},
    usage_case{{"-f", "csv"}, "a command is needed: tx, rx, decode, band, channels, change, rigs or rig"},
    usage_case{{"transmit", "145925"}, "'transmit' is not a command: tx, rx, decode, band, channels, change, rigs or rig"},
    usage_case{{"TX", "145925"}, "'TX' is not a command: tx, rx, decode, band, channels, change, rigs or rig"},
    usage_case{{"--", "-5"}, "'-5' is not a command: tx, rx, decode, band, channels, change, rigs or rig"},
    usage_case{{"tx"}, "tx needs at least one FREQUENCY"},
    usage_case{{"rx"}, "rx needs at least one FREQUENCY"},
    usage_case{{"decode"}, "decode needs at least one PATTERN"},
    usage_case{{"band", "145", "146"}, "band needs FROM, TO and STEP"},
    usage_case{{"band", "145", "146", "1", "2"}, "band needs FROM, TO and STEP"},
    usage_case{{"change", "tx", "145925"}, "change needs tx or rx, FROM and TO"},
    usage_case{{"channels", "a.csv", "b.csv"}, "channels reads one FILE at most"}));

// Operands of the right number but the wrong form or range. Whole numbers are kHz, so `band 146
// 145 1` speaks of 146 and 145 kHz. Both ends of a band count as channels: from 0 to 1000001 in
// steps of 1 is 1000001 / 1 + 1 = 1000002, over the million allowed. Diodes run from 0 to 15, so
// '16' is refused, and so is '0,0', which names one twice. An escape character in an operand must
// come back as U+FFFD.
INSTANTIATE_TEST_SUITE_P(Operands, UsageError, testing::Values(
    // A bad operand anywhere stops the run before the first row.
    // A comma is a decimal point, never a thousands separator.
    usage_case{{"tx", "145925", "145,925,5"}, "'145,925,5'" + not_a_frequency},
    usage_case{{"tx", "1,234.5"}, "'1,234.5'" + not_a_frequency},
    usage_case{{"tx", "145.925 MHz x"}, "'145.925 MHz x'" + not_a_frequency},
    usage_case{{"tx", "145 925"}, "'145 925'" + not_a_frequency},
    usage_case{{"band", "145", "146", "1", "--shift=--600k"}, "'--600k'" + not_an_offset},
    usage_case{{"band", "145", "146", "1", "--shift=\u2212\u2212600k"}, "'\u2212\u2212600k'" + not_an_offset},
    usage_case{{"tx", "145925Hz"}, "'145925Hz'" + not_a_frequency},
    usage_case{{"rx", "1e5"}, "'1e5'" + not_a_frequency},
    usage_case{{"rx", ""}, "''" + not_a_frequency},
    usage_case{{"tx", "--", "-145925"}, "'-145925'" + not_a_frequency},
    usage_case{{"tx", "0.0000001M"}, "'0.0000001M'" + not_a_frequency},
    usage_case{{"tx", "\x1b[2J"}, "'\uFFFD[2J'" + not_a_frequency},
    usage_case{{"decode", "none", "0111001000000002"}, "'0111001000000002'" + not_a_pattern},
    usage_case{{"decode", "0,0"}, "'0,0'" + not_a_pattern},
    usage_case{{"decode", "16"}, "'16'" + not_a_pattern},
    usage_case{{"decode", "0 9"}, "'0 9'" + not_a_pattern},
    usage_case{{"band", "146", "145", "1"}, "the band runs upwards: FROM (146 kHz) is above TO (145 kHz)"},
    usage_case{{"band", "145", "146", "0"}, "the STEP of a band must be more than 0, not 0 kHz"},
    usage_case{{"band", "--", "145", "146", "-1k"}, "the STEP of a band must be more than 0, not -1 kHz"},
    usage_case{{"band", "0", "1000001", "1"}, "the band would hold 1000002 channels; it may hold at most a million"},
    usage_case{{"band", "145", "146x", "1"}, "'146x'" + not_a_frequency},
    usage_case{{"band", "145", "146", "1", "--shift", "600Hz"}, "'600Hz'" + not_an_offset},
    usage_case{{"band", "145", "146", "1", "--shift=6 00k"}, "'6 00k'" + not_an_offset},
    usage_case{{"change", "up", "1", "2"}, "'up' is not a direction: write tx or rx"},
    usage_case{{"change", "tx", "1", "two"}, "'two'" + not_a_setting}));

// A STEP is kHz, and one wider than the band is a slip of its unit.
INSTANTIATE_TEST_SUITE_P(Step, UsageError, testing::Values(
    usage_case{{"band", "145600", "145775", "12.5M"},
               "a STEP of 12500 kHz is wider than the band, 175 kHz from 145600 to 145775 kHz"},
    usage_case{{"band", "145.6", "145.6125", "12.6"},
               "a STEP of 12.6 kHz is wider than the band, 12.5 kHz from 145600 to 145612.5 kHz"},
    usage_case{{"band", "145", "146", "1.001"}, "a STEP of 1.001 kHz is wider than the band, 1 kHz from 145 to 146 kHz"},
    // The order of the checks: a band upside down, then a STEP of 0.
    usage_case{{"band", "146", "145", "5M"}, "the band runs upwards: FROM (146 kHz) is above TO (145 kHz)"},
    usage_case{{"band", "145", "146", "0.0"}, "the STEP of a band must be more than 0, not 0 kHz"},
    usage_case{{"band", "145", "146", "0.0001"}, "'0.0001'" + not_a_step},  // finer than 1 Hz
    usage_case{{"band", "145", "146", "12.5Hz"}, "'12.5Hz'" + not_a_step},
    usage_case{{"band", "145", "146", "1,2,5"}, "'1,2,5'" + not_a_step},
    usage_case{{"band", "145", "146", "1 2"}, "'1 2'" + not_a_step},
    usage_case{{"band", "145", "146", ""}, "''" + not_a_step},
    usage_case{{"band", "145", "146", "k"}, "'k'" + not_a_step},
    usage_case{{"band", "145", "146", "1.2.5"}, "'1.2.5'" + not_a_step}));

// What the table prints is typed back, strictly: four groups of four split
// by single blanks, or the 16 characters with none.
INSTANTIATE_TEST_SUITE_P(Bits, UsageError, testing::Values(
    usage_case{{"decode", "0111 0010 0000 001"}, "'0111 0010 0000 001'" + not_a_pattern},
    usage_case{{"decode", "0111 0010 0000 00011"}, "'0111 0010 0000 00011'" + not_a_pattern},
    usage_case{{"decode", "0111  0010 0000 0001"}, "'0111  0010 0000 0001'" + not_a_pattern},
    usage_case{{"decode", "01110010 00000001"}, "'01110010 00000001'" + not_a_pattern},
    usage_case{{"decode", " 0111 0010 0000 001 "}, "' 0111 0010 0000 001 '" + not_a_pattern},
    usage_case{{"decode", "0111\t0010\t0000\t0001"}, "'0111\uFFFD0010\uFFFD0000\uFFFD0001'" + not_a_pattern},
    usage_case{{"decode", "0111 0010 0000 0002"}, "'0111 0010 0000 0002'" + not_a_pattern},
    usage_case{{"change", "tx", "0111 0010 0000 001", "145925"}, "'0111 0010 0000 001'" + not_a_setting},
    usage_case{{"change", "rx", "145925", "011100100000001"}, "'011100100000001'" + not_a_setting},
    usage_case{{"change", "tx", "0111001000000002", "145925"}, "'0111001000000002'" + not_a_setting},
    usage_case{{"change", "tx", "0,9,12x", "145925"}, "'0,9,12x'" + not_a_setting},
    usage_case{{"change", "tx", "145925", "non"}, "'non'" + not_a_setting},
    // Groups the shell split: the message shows them quoted.
    usage_case{{"decode", "0110", "0000", "1110", "0000"}, quote_the_groups + "\"0110 0000 1110 0000\""},
    usage_case{{"decode", "none", "0111", "0010", "0000", "0001", "0,9"},
               quote_the_groups + "\"0111 0010 0000 0001\""},
    usage_case{{"change", "tx", "0111", "0010", "0000", "0001", "145925"},
               quote_the_groups + "\"0111 0010 0000 0001\""},
    // Three groups are no pattern split in four.
    usage_case{{"decode", "0110", "0000", "1110"}, "'0110'" + not_a_pattern},
    usage_case{{"change", "tx", "0110", "0000", "1110"}, "change needs tx or rx, FROM and TO"}));

// Options are recognised before and after the command, so mistakes are tried in both places. An
// unknown long option is named without its value: `--bogus=3` is reported as '--bogus'. An option
// that lacks its argument stands last, since otherwise the next word would be taken for it. Values
// are matched with their case, and a valid value does not excuse an option in the wrong company:
// `--paper letter` is refused with the default text format.
INSTANTIATE_TEST_SUITE_P(Options, UsageError, testing::Values(
    usage_case{{"-x", "tx", "1"}, "unknown option '-x'"},
    usage_case{{"tx", "1", "--bogus"}, "unknown option '--bogus'"},
    usage_case{{"tx", "1", "--bogus=3"}, "unknown option '--bogus'"},
    usage_case{{"--explain=yes", "tx", "1"}, "option '--explain' takes no argument"},
    usage_case{{"--version=2"}, "option '--version' takes no argument"},
    usage_case{{"tx", "1", "-f"}, "option -f/--format needs a FORMAT: text, csv, json, svg or pdf"},
    usage_case{{"tx", "1", "--format"}, "option -f/--format needs a FORMAT: text, csv, json, svg or pdf"},
    usage_case{{"band", "1", "2", "1", "--shift"}, "option --shift needs an OFFSET, such as -600k"},
    usage_case{{"-f", "xml", "tx", "1"}, "'xml' is not a format: write text, csv, json, svg or pdf"},
    usage_case{{"-f", "CSV", "tx", "1"}, "'CSV' is not a format: write text, csv, json, svg or pdf"},
    usage_case{{"-f", "pdf", "--paper", "a5", "tx", "1"}, "'a5' is not a paper: write a4 or letter"},
    usage_case{{"-f", "pdf", "--paper=Letter", "tx", "1"}, "'Letter' is not a paper: write a4 or letter"},
    usage_case{{"tx", "1", "-f", "pdf", "--paper"}, "option --paper needs a PAPER: a4 or letter"},
    usage_case{{"--paper=a4", "-f", "svg", "tx", "1"}, "--paper goes with the pdf format only"},
    usage_case{{"--paper", "letter", "tx", "1"}, "--paper goes with the pdf format only"},
    usage_case{{"--shift", "5k", "tx", "1"}, "--shift goes with band only"},
    usage_case{{"-f", "csv", "--explain", "tx", "1"}, "--explain goes with the text format only"},
    usage_case{{"-f", "json", "--explain", "band", "1", "2", "1"}, "--explain goes with the text format only"},
    usage_case{{"-f", "json", "change", "tx", "1", "2"}, "change is written as text or csv only"},
    usage_case{{"-f", "svg", "change", "tx", "1", "2"}, "change is written as text or csv only"},
    usage_case{{"--explain", "change", "tx", "1", "2"}, "--explain does not go with change"},
    usage_case{{"-f", "csv", "--wide", "tx", "1"}, "--wide goes with the text format only"},
    usage_case{{"-f", "svg", "band", "1", "2", "1", "--wide"}, "--wide goes with the text format only"},
    usage_case{{"--wide", "change", "tx", "1", "2"}, "--wide does not go with change"},
    usage_case{{"--wide=yes", "tx", "1"}, "option '--wide' takes no argument"}));

// A negative number where an operand stands is read as options: the
// message says how to give it. An unknown option that is no digit is told
// as any other.
const std::string put_dashes = "; to give an operand that begins with '-', put -- before the operands";

// Short options are read one character at a time, so '-145925' is reported as '-1'. The advice
// depends on that character being a digit: '-.5' gets none because '.' is not one, and '--145925'
// gets none because it is read as a long option. With the advice followed, as in `band -- 145 146
// -1k` among the operands above, the number reaches the check of the step.
INSTANTIATE_TEST_SUITE_P(NegativeOperand, UsageError, testing::Values(
    usage_case{{"tx", "-145925"}, "unknown option '-1'" + put_dashes},
    usage_case{{"rx", "145925", "-145.925"}, "unknown option '-1'" + put_dashes},
    usage_case{{"tx", "145925", "-600k"}, "unknown option '-6'" + put_dashes},
    usage_case{{"band", "145", "146", "-1k"}, "unknown option '-1'" + put_dashes},
    usage_case{{"-0", "decode", "none"}, "unknown option '-0'" + put_dashes},
    usage_case{{"tx", "-e5"}, "unknown option '-e'"},
    usage_case{{"tx", "-.5"}, "unknown option '-.'"},
    usage_case{{"tx", "--145925"}, "unknown option '--145925'"}));

// What reaches the terminal in a message: every control and every
// bidirectional or zero-width character of an operand as U+FFFD.
INSTANTIATE_TEST_SUITE_P(ScreenControls, UsageError, testing::Values(
    usage_case{{"tx", "\u202E145925"}, "'\uFFFD145925'" + not_a_frequency},
    usage_case{{"tx", "145\u200B925"}, "'145\uFFFD925'" + not_a_frequency},
    usage_case{{"decode", "\u2066none\u2069"}, "'\uFFFDnone\uFFFD'" + not_a_pattern},
    usage_case{{"-f", "\u202Dcsv", "tx", "1"}, "'\uFFFDcsv' is not a format: write text, csv, json, svg or pdf"},
    usage_case{{"\xc2\x9b" "2J", "1"}, "'\uFFFD2J' is not a command: tx, rx, decode, band, channels, change, rigs or rig"},
    usage_case{{"tx", "1", "--x\u200F"}, "unknown option '--x\uFFFD'"}));

// A full disk: the rows cannot be written, which is said, and the status
// is 2 whatever the settings were.
TEST(OutputFailure, IsReportedWithStatusTwo)
{
    // Shared by all runs of this test: the output stays on the full device throughout, and only
    // the input changes between the parts.
    plan_test::run_settings settings;
    settings.output_to = plan_test::output_kind::full_device;
    // The outputs differ widely in length. The band gives (327675 - 5) / 5 + 1 = 65535 rows, so
    // its writing can fail midway, while a single row may sit in a buffer and fail only when that
    // is flushed at the end.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"tx", "145925"},
                                               {"-f", "csv", "band", "5", "327675", "5"},
                                               {"-f", "json", "decode", "none"},
                                               {"change", "tx", "1", "2"}}) {
        const plan_test::run_outcome outcome = run_plan(arguments, settings);
        // Searched for, not compared whole, so that other messages a run may print about its
        // settings do not matter here.
        EXPECT_NE(outcome.errors.find("kelmor-plan: cannot write the output: No space left on device\n"),
                  std::string::npos)
            << arguments[0] << ": " << outcome.errors;
        EXPECT_EQ(outcome.exit_status, 2) << arguments[0];
    }
    // A file that is no channel list still gives its empty document, and
    // that it cannot be written is said too, after the file's message. The
    // text table has no empty document: it writes nothing.
    settings.input = "Kanal;Frequenz\n";
    // Without a FILE, channels reads standard input, which the messages call '-'; the 1 after it
    // is the line of the header.
    const plan_test::run_outcome text = run_plan({"channels"}, settings);
    // The whole text is compared, so a complaint about the full device would fail here. Its
    // absence shows that the text format tried to write nothing.
    EXPECT_EQ(text.errors, "kelmor-plan: -:1: the header has no column Location; it holds: Kanal, Frequenz\n");
    // With no failed output in this run, the status comes from the bad header alone.
    EXPECT_EQ(text.exit_status, 2);
    for (const char* format : {"csv", "json", "svg"}) {
        const plan_test::run_outcome outcome = run_plan({"channels", "-f", format}, settings);
        // Two messages in a fixed order: the literals join into one string, so the file's
        // complaint must come first and the failed output second.
        EXPECT_EQ(outcome.errors, "kelmor-plan: -:1: the header has no column Location; it holds: Kanal, Frequenz\n"
                                  "kelmor-plan: cannot write the output: No space left on device\n")
            << format;
        EXPECT_EQ(outcome.exit_status, 2) << format;
    }
    // The settings still carry the bad header from the runs above; the next two start with an
    // empty input again.
    settings.input.clear();
    for (const char* option : {"--help", "--version"}) {
        const plan_test::run_outcome outcome = run_plan({option}, settings);
        // Exactly one line, with no hint after it: the command line was right, and only the
        // writing failed.
        EXPECT_EQ(outcome.errors, "kelmor-plan: cannot write the output: No space left on device\n");
        EXPECT_EQ(outcome.exit_status, 2);
    }
}

}  // namespace
