// Which bytes reach the terminal for the code page 437 texts: UTF-8 when the
// locale names UTF-8 or none is set, else the code page 437 bytes unchanged.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "run_steps.h"
#include "support/screen.h"

namespace pty {
namespace {

// Rows joined with 13 10 as the terminal master delivers them (onlcr).
std::string as_delivered(std::string_view rows)
{
    std::string delivered;
    for (const char c : rows) {
        if (c == '\n')
            delivered += '\r';
        delivered += c;
    }
    return delivered;
}

struct encoding_case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> locale;
    bool utf8;
};

void PrintTo(const encoding_case& c, std::ostream* os) { *os << c.name; }

class TerminalEncoding : public ::testing::TestWithParam<encoding_case> {};

TEST_P(TerminalEncoding, WritesTheStartScreenInTheLocalesCharacterSet)
{
    const encoding_case& c = GetParam();
    terminal_run run;
    run_options options;
    options.environment = c.locale;
    ASSERT_NO_FATAL_FAILURE(start_on_terminal(run, options));
    ASSERT_TRUE(answer_question(run, screen::menu_choices, "3"));
    ASSERT_TRUE(finish_run(run));
    EXPECT_EQ(exit_status(run), 0);

    // The run begins with the start screen, byte for byte.
    const std::string start = screen::start_screen();
    const std::string expected = as_delivered(c.utf8 ? utf8_from_cp437(start) : start);
    EXPECT_EQ(show_bytes(run.output.substr(0, expected.size())), show_bytes(expected));
    if (c.utf8) {
        EXPECT_NE(run.output.find("KELMOR  Versi\xC3\xB3n 2.0"), std::string::npos);
        EXPECT_NE(run.output.find("      \xE2\x94\x8C\xE2\x94\x80"), std::string::npos);  // top left corner, line
        EXPECT_NE(run.output.find("\xE2\x94\x80\xE2\x94\x98"), std::string::npos);        // line, bottom right corner
    } else {
        EXPECT_NE(run.output.find("KELMOR  Versi\xA2n 2.0"), std::string::npos);
        EXPECT_NE(run.output.find("      \xDA\xC4"), std::string::npos);
        EXPECT_EQ(run.output.find("\xC3\xB3"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Locales, TerminalEncoding,
    ::testing::Values(
        encoding_case{"no_locale", {}, true},
        encoding_case{"lang_c_utf8", {{"LANG", "C.UTF-8"}}, true},
        encoding_case{"lc_ctype_utf8", {{"LC_CTYPE", "es_ES.utf8"}}, true},
        encoding_case{"lang_c", {{"LANG", "C"}}, false},
        encoding_case{"lc_all_latin1", {{"LC_ALL", "es_ES.ISO-8859-1"}, {"LANG", "C.UTF-8"}}, false},
        // An empty variable counts as not set: the next one decides.
        encoding_case{"empty_lc_all", {{"LC_ALL", ""}, {"LANG", "C.UTF-8"}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pty
