// Which bytes reach the terminal for the code page 437 texts, by the locale's
// character set: UTF-8 (also for C, POSIX, no locale, or a name that names no
// character set), Latin-1 letters with a frame of ASCII, the code page 437
// bytes unchanged, or plain ASCII.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "run_steps.h"
#include "support/test_names.h"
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

// How one terminal shows the start screen's accented first row and its frame.
struct screen_shape {
    std::string version_row;  // "KELMOR  Versión 2.0"
    std::string here_row;     // the disclaimer's "aquí"
    std::string top_left, top_right, bottom_left, bottom_right, across, down;
};

const screen_shape in_utf8 = {
    "                  KELMOR  Versi\xC3\xB3n 2.0",
    "uso, por el usuario, de los datos aqu\xC3\xAD obtenidos.",
    "\xE2\x94\x8C", "\xE2\x94\x90", "\xE2\x94\x94", "\xE2\x94\x98", "\xE2\x94\x80", "\xE2\x94\x82"};

const screen_shape in_latin1 = {
    "                  KELMOR  Versi\xF3n 2.0",
    "uso, por el usuario, de los datos aqu\xED obtenidos.",
    "+", "+", "+", "+", "-", "|"};

const screen_shape in_cp437 = {
    "                  KELMOR  Versi\xA2n 2.0",
    "uso, por el usuario, de los datos aqu\xA1 obtenidos.",
    "\xDA", "\xBF", "\xC0", "\xD9", "\xC4", "\xB3"};

const screen_shape in_ascii = {
    "                  KELMOR  Version 2.0",
    "uso, por el usuario, de los datos aqui obtenidos.",
    "+", "+", "+", "+", "-", "|"};

// The start screen's first seven rows (the title and the framed box) in
// that shape, each with the program's line end as the terminal delivers it.
std::string title_and_box(const screen_shape& shape)
{
    std::string across;
    for (int i = 0; i < 39; ++i)
        across += shape.across;
    std::string rows = shape.version_row + std::string(program_line_end);
    rows += "      " + shape.top_left + across + shape.top_right + std::string(program_line_end);
    for (const char* inside : {"    FRECUENCIA POR MATRIZ DE DIODOS    ", "    para el equipo   YAESU FTC-2640    ",
                               "        Autor: TOLVEN - Delvio         ", "             14 Ene.-2000              "})
        rows += "      " + shape.down + inside + shape.down + std::string(program_line_end);
    rows += "      " + shape.bottom_left + across + shape.bottom_right + std::string(program_line_end);
    return rows;
}

struct encoding_case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> locale;
    const screen_shape* shape;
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

    // The run begins with the title row and the box, byte for byte.
    const std::string expected = title_and_box(*c.shape);
    EXPECT_EQ(show_bytes(run.output.substr(0, expected.size())), show_bytes(expected));
    const std::string here_row = std::string(program_line_end) + c.shape->here_row + std::string(program_line_end);
    EXPECT_NE(run.output.find(here_row), std::string::npos) << show_bytes(run.output);

    // The whole start screen, where the test knows every byte of it.
    const std::string start = screen::start_screen();
    std::string whole;
    if (c.shape == &in_utf8)
        whole = as_delivered(utf8_from_cp437(start));
    else if (c.shape == &in_cp437)
        whole = as_delivered(start);
    if (!whole.empty()) {
        EXPECT_EQ(show_bytes(run.output.substr(0, whole.size())), show_bytes(whole));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Locales, TerminalEncoding,
    ::testing::Values(
        encoding_case{"no_locale", {}, &in_utf8},
        encoding_case{"lang_c_utf8", {{"LANG", "C.UTF-8"}}, &in_utf8},
        encoding_case{"lc_ctype_utf8", {{"LC_CTYPE", "es_ES.utf8"}}, &in_utf8},
        encoding_case{"lang_c", {{"LANG", "C"}}, &in_utf8},
        encoding_case{"lc_all_posix", {{"LC_ALL", "POSIX"}, {"LANG", "es_ES.ISO-8859-1"}}, &in_utf8},
        encoding_case{"no_character_set", {{"LANG", "es_ES"}}, &in_utf8},
        encoding_case{"lc_all_latin1", {{"LC_ALL", "es_ES.ISO-8859-1"}, {"LANG", "C.UTF-8"}}, &in_latin1},
        encoding_case{"lang_latin9", {{"LANG", "es_ES.ISO8859-15@euro"}}, &in_latin1},
        encoding_case{"lc_ctype_iso88591", {{"LC_CTYPE", "es_ES.iso88591"}}, &in_latin1},
        encoding_case{"lang_cp437", {{"LANG", "es_ES.CP437"}}, &in_cp437},
        encoding_case{"lc_all_ibm437", {{"LC_ALL", "en_US.IBM437"}}, &in_cp437},
        encoding_case{"lang_koi8r", {{"LANG", "ru_RU.KOI8-R"}}, &in_ascii},
        encoding_case{"lc_ctype_eucjp", {{"LC_CTYPE", "ja_JP.eucJP"}, {"LANG", "C.UTF-8"}}, &in_ascii},
        // An empty variable counts as not set: the next one decides.
        encoding_case{"empty_lc_all", {{"LC_ALL", ""}, {"LANG", "C.UTF-8"}}, &in_utf8},
        encoding_case{"empty_lc_ctype", {{"LC_CTYPE", ""}, {"LANG", "es_ES.latin1"}}, &in_latin1}),
    [](const auto& info) { return test_names::camel_case(info.param.name); });

}  // namespace
}  // namespace pty
