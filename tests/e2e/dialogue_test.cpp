// The menu, the transmit and receive dialogues and the repeat question, each
// case a whole run from a file of answers, its output compared whole.
#include <gtest/gtest.h>

#include "expected.h"
#include "run_kelmor.h"

namespace {

using namespace expected;

// Holds one scripted run: the answers fed to the program and the exact text it must print for
// them. The tests list such cases and hand them to expect_runs, which runs each one and compares
// its output, errors and exit status. The expected text is put together from the builders in
// expected.h, joined in the order the questions come. State such as the last answer to a question
// lasts only within one case, so a case that needs an earlier answer must type it itself.
struct dialogue_case {
    const char* name;
    // One answer a line, with no line for the pause after a table. These inputs are shorter than
    // the 132 bytes one number read takes, so the pause finds the end of the input and just ends.
    std::string input;
    std::string output;
};

// The checks are EXPECT, not ASSERT, so a failing case does not keep the later ones from running.
void expect_runs(const std::vector<dialogue_case>& cases)
{
    for (const dialogue_case& run : cases) {
        // The trace lasts until the end of this pass of the loop, so a failure below names its own
        // case and no other.
        SCOPED_TRACE(run.name);
        const e2e::run_outcome outcome = e2e::run_kelmor_with_input(run.input);
        EXPECT_EQ(outcome.output, run.output);
        // A case must end with 3 at the menu or a zero at the repeat question. Input that runs out
        // at a question ends in a report on standard error and exit status 1, and would fail here
        // and on the next line.
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(outcome.exit_status, 0);
    }
}

// Serves for both the typed answers and the texts they bring, so the same count must be given on
// both sides of a case. A count of zero gives an empty string.
std::string repeated(const std::string& part, int times)
{
    std::string joined;
    for (int i = 0; i < times; ++i)
        joined += part;
    return joined;
}

// The transmit 145925 table and its repeat question, from the limit row on.
std::string transmit_145925()
{
    // 145925 is 5 * 29185, so the search reaches it exactly. 29185 is 16384 + 8192 + 4096 + 512 +
    // 1, which opens diodes 0, 9, 12, 13 and 14. The start screen and the farewell are left out,
    // so that this can follow either start() or menu_again().
    return transmit_opening() + transmit_result(145925) + repeat_question();
}

// The menu answer is read as a real number and must equal an option: 1.0 chooses transmit, while
// 1.5 is refused and not cut to 1. A null answer keeps the value before it, so it is invalid at
// the first question but chooses transmit again once 1 has been chosen.
TEST(Menu, AnswersAndTheirOptions)
{
    // In the case that runs transmit again by a null answer, 145927 is typed the second time, yet
    // the same table is expected: 145927 / 5 is 29185 with 2 left over, so the search again
    // reaches 145925.
    expect_runs({
        {"1.5 is invalid", "1.5\n3\n", start() + invalid_menu_option() + farewell()},
        {"0 is invalid", "0\n3\n", start() + invalid_menu_option() + farewell()},
        {"4 is invalid", "4\n3\n", start() + invalid_menu_option() + farewell()},
        {"-1 is invalid", "-1\n3\n", start() + invalid_menu_option() + farewell()},
        {"1e-99 becomes 0.0, invalid", "1e-99\n3\n", start() + invalid_menu_option() + farewell()},
        {"-3 is invalid", "-3\n3\n", start() + invalid_menu_option() + farewell()},
        {"a null answer at the first question is invalid", ",\n3\n",
         start() + invalid_menu_option() + farewell()},
        {"1.0 chooses transmit", "1.0\n145925\n0\n", start() + transmit_145925() + farewell()},
        {"1 chooses transmit", "1\n145925\n0\n", start() + transmit_145925() + farewell()},
        {"2.0 chooses receive", "2.0\n145925\n0\n",
         start() + receive_opening() + receive_result(145925) + repeat_question() + farewell()},
        {"3.0 says farewell", "3.0\n", start() + farewell()},
        {"ten invalid answers, then option 3", repeated("4\n", 10) + "3\n",
         start() + repeated(invalid_menu_option(), 10) + farewell()},
        {"ten invalid answers, then option 1", "1.5\n0\n4\n-1\n1e-99\n,\n2.5\n7\n-0\n99\n1\n145925\n0\n",
         start() + repeated(invalid_menu_option(), 10) + transmit_145925() + farewell()},
        {"after repeat 1 the menu question has no blank line before it", "1\n145925\n1\n3\n",
         start() + transmit_145925() + menu_again() + farewell()},
        {"after repeat 1 a null answer runs transmit again", "1\n145925\n1\n,\n145927\n0\n",
         start() + transmit_145925() + menu_again() + transmit_145925() + farewell()},
        {"after repeat 1 an invalid answer brings the blank line back", "1\n145925\n1\n5\n3\n",
         start() + transmit_145925() + menu_again() + invalid_menu_option() + farewell()},
    });
}

// An answer goes down to a multiple of 5, and the table shows the frequency reached, not the one
// typed. The top is 5 * 65535 = 327675, all 16 diodes open; 327676 is rejected. There is no error
// at the low end: negative answers and those below 5 reach 0.
TEST(Transmit, FrequenciesAndLimits)
{
    // Patterns written out here do not pass through diode_states, so they also catch a mistake in
    // that helper. For 327674 the steps are 65534, which leaves diode 0 closed and the other 15
    // open.
    expect_runs({
        {"145925", "1\n145925\n0\n", transmit_run(145925)},
        {"145927 reaches 145925 in both rows", "1\n145927\n0\n",
         start() + transmit_opening() + rows({"", screen::reached_frequency("145925")})
             + table("TX", 145925, "1000000001001110") + repeat_question() + farewell()},
        {"327675 opens every diode", "1\n327675\n0\n",
         start() + transmit_opening() + rows({"", screen::reached_frequency("327675")})
             + table("TX", 327675, "1111111111111111") + repeat_question() + farewell()},
        {"327674", "1\n327674\n0\n",
         start() + transmit_opening() + rows({"", screen::reached_frequency("327670")})
             + table("TX", 327670, "0111111111111111") + repeat_question() + farewell()},
        {"0 closes every diode", "1\n0\n0\n",
         start() + transmit_opening() + rows({"", screen::reached_frequency("     0")})
             + table("TX", 0, "0000000000000000") + repeat_question() + farewell()},
        {"-5 closes every diode", "1\n-5\n0\n", transmit_run(0)},
        {"4 closes every diode", "1\n4\n0\n", transmit_run(0)},
        {"9 opens diode 0", "1\n9\n0\n",
         start() + transmit_opening() + rows({"", screen::reached_frequency("     5")})
             + table("TX", 5, "1000000000000000") + repeat_question() + farewell()},
        {"327676 is rejected, then the question alone again", "1\n327676\n145925\n0\n",
         start() + transmit_opening() + transmit_rejected() + transmit_result(145925)
             + repeat_question() + farewell()},
        {"two rejected answers", "1\n327676\n2147483647\n0\n0\n",
         start() + transmit_opening() + transmit_rejected() + transmit_rejected() + transmit_result(0)
             + repeat_question() + farewell()},
        {"a null answer at the first question is 0", "1\n,\n0\n", transmit_run(0)},
    });
}

// The pattern comes from the typed frequency less 21600, but the table shows the frequency as
// typed. 145927 gives 124327, or 24865 whole steps, the same as 145925. The lowest accepted
// answer, 21605, is one step; 21609 leaves 9, still one step.
TEST(Receive, FrequenciesAndLimits)
{
    // Both error texts end with the receive question asked again, so they can be joined one after
    // another with no question between them.
    const std::string min_error = receive_below_minimum();
    const std::string max_error = receive_above_maximum();
    // The last case types 145925 at the transmit question, a value the receive question would
    // accept. The minimum error after the null answer therefore shows that receive does not take
    // it over.
    expect_runs({
        {"145927 is shown as typed, with the pattern of 145925", "2\n145927\n0\n",
         start() + receive_opening() + table("RX", 145927, "1000010010000110") + repeat_question()
             + farewell()},
        {"306075 is accepted", "2\n306075\n0\n",
         start() + receive_opening() + table("RX", 306075, "1111110001111011") + repeat_question()
             + farewell()},
        {"21605 opens diode 0 alone", "2\n21605\n0\n",
         start() + receive_opening() + table("RX", 21605, "1000000000000000") + repeat_question()
             + farewell()},
        {"21609", "2\n21609\n0\n",
         start() + receive_opening() + table("RX", 21609, "1000000000000000") + repeat_question()
             + farewell()},
        {"306076 is above the maximum", "2\n306076\n145925\n0\n",
         start() + receive_opening() + max_error + receive_result(145925) + repeat_question() + farewell()},
        {"21604 is below the minimum", "2\n21604\n145925\n0\n",
         start() + receive_opening() + min_error + receive_result(145925) + repeat_question() + farewell()},
        {"0 is below the minimum", "2\n0\n145925\n0\n",
         start() + receive_opening() + min_error + receive_result(145925) + repeat_question() + farewell()},
        {"negative answers are below the minimum", "2\n-5\n-2147483647\n145925\n0\n",
         start() + receive_opening() + min_error + min_error + receive_result(145925) + repeat_question()
             + farewell()},
        {"maximum error, minimum error, then a valid answer", "2\n306076\n21604\n145925\n0\n",
         start() + receive_opening() + max_error + min_error + receive_result(145925) + repeat_question()
             + farewell()},
        {"a null answer at the first question gives the minimum error", "2\n,\n145925\n0\n",
         start() + receive_opening() + min_error + receive_result(145925) + repeat_question() + farewell()},
        {"a null answer repeats the last receive frequency", "2\n145925\n1\n2\n,\n0\n",
         start() + receive_opening() + receive_result(145925) + repeat_question() + menu_again()
             + receive_opening() + receive_result(145925) + repeat_question() + farewell()},
        {"a transmit answer is not a receive frequency", "1\n145925\n1\n2\n,\n145925\n0\n",
         start() + transmit_145925() + menu_again() + receive_opening() + min_error
             + receive_result(145925) + repeat_question() + farewell()},
    });
}

// The other direction does carry over: 145925 - 21600 = 124325 is left for the transmit question,
// and the null answer accepts it. It is already a multiple of 5, so the search reaches it
// unchanged and the diodes match those of the receive table.
TEST(Transmit, NullAnswerAfterReceiveTakesTheReceiveCode)
{
    // The code of a receive frequency of 145925 kHz is 124325.
    expect_runs({
        {"receive 145925, then a null transmit answer", "2\n145925\n1\n1\n,\n0\n",
         start() + receive_opening() + receive_result(145925) + repeat_question() + menu_again()
             + transmit_opening() + rows({"", screen::reached_frequency("124325")})
             + table("TX", 124325, "1000010010000110") + repeat_question() + farewell()},
    });
}

// The repeat answer is also a real number: whatever reads as zero finishes, 1 goes back to the
// menu, and 0.5 is refused, not rounded. A null answer keeps an invalid answer given after the
// same table, so 2 and then "/" bring the error twice.
TEST(Repeat, AnswersAndWhatFollows)
{
    // Runs up to and including the first repeat question, so each case adds only what its answers
    // bring. Within this test the name hides the table() function of expected.h.
    const std::string table = start() + transmit_145925();
    // In the last case the earlier repeat answer was 1, yet a null answer after the second table
    // is invalid: the answer does not last from one table to the next.
    expect_runs({
        {"0 finishes", "1\n145925\n0\n", table + farewell()},
        {"0.0 finishes", "1\n145925\n0.0\n", table + farewell()},
        {"-0 finishes", "1\n145925\n-0\n", table + farewell()},
        {"1e-99 is zero and finishes", "1\n145925\n1e-99\n", table + farewell()},
        {"a lone point is zero and finishes", "1\n145925\n.\n", table + farewell()},
        {"1 goes back to the menu", "1\n145925\n1\n3\n", table + menu_again() + farewell()},
        {"1.0 goes back to the menu", "1\n145925\n1.0\n3\n", table + menu_again() + farewell()},
        {"2 is invalid", "1\n145925\n2\n0\n", table + invalid_repeat_answer() + farewell()},
        {"0.5 is invalid", "1\n145925\n0.5\n0\n", table + invalid_repeat_answer() + farewell()},
        {"-1 is invalid", "1\n145925\n-1\n0\n", table + invalid_repeat_answer() + farewell()},
        {"3 is invalid", "1\n145925\n3\n0\n", table + invalid_repeat_answer() + farewell()},
        {"a null answer at the first asking is invalid", "1\n145925\n,\n0\n",
         table + invalid_repeat_answer() + farewell()},
        {"a null answer later keeps the invalid answer before it", "1\n145925\n2\n/\n0\n",
         table + invalid_repeat_answer() + invalid_repeat_answer() + farewell()},
        {"three invalid answers, then 1", "1\n145925\n2\n0.5\n-1\n1\n3\n",
         table + invalid_repeat_answer() + invalid_repeat_answer() + invalid_repeat_answer() + menu_again()
             + farewell()},
        {"a null answer at the first asking after a second table is invalid too",
         "1\n145925\n1\n1\n145925\n,\n0\n",
         table + menu_again() + transmit_145925() + invalid_repeat_answer() + farewell()},
    });
}

}  // namespace
