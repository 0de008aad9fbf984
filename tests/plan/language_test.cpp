// The tool in Spanish: under a Spanish locale the table, the messages and
// --help are Spanish, while CSV and JSON stay as they are in every
// language. The locale is the one the test run makes once with localedef
// in the build tree (LOCPATH), so the tests need neither root nor a system
// locale.

#include <gtest/gtest.h>

#include <unistd.h>

#include "run_plan.h"
#include "support/tools.h"

namespace {

using plan_test::run_plan;

// Each test calls ready() first and returns when it is false. That call also finds the locale
// folder which in_locale() puts into the environment, so the order matters.
class Spanish : public testing::Test {
protected:
    // False, with the test skipped (or failed under CI), when the locale or
    // the catalogue could not be had.
    bool ready()
    {
        std::string why;
        locales = tools::spanish_locale(why);
        if (locales.empty()) {
            // Skipping or failing inside a helper does not end the test that called it, so false
            // is returned for the test to leave by itself.
            tools::missing(why);
            return false;
        }
        // The locale alone is not enough: the translated texts come from the catalogue in this
        // other folder, handed to the tool as KELMOR_PLAN_LOCALEDIR.
        if (plan_test::built_locale_directory().empty()) {
            tools::missing("the Spanish catalogue is not built: msgfmt is not installed (Debian package gettext)");
            return false;
        }
        return true;
    }

    // The tool's environment under the locale `name`, set in `variable`,
    // found in the folder `folder` (the run's Spanish locale unless given).
    plan_test::run_settings in_locale(const std::string& variable, const std::string& name,
                                      const std::string& folder = "") const
    {
        plan_test::run_settings settings;
        // The variable is a parameter so that the tests can select the language through LANG,
        // LC_MESSAGES or LC_ALL, each of which must work by itself.
        settings.environment = {"PATH=/usr/bin:/bin", "LOCPATH=" + (folder.empty() ? locales : folder),
                                "KELMOR_PLAN_LOCALEDIR=" + plan_test::built_locale_directory(),
                                variable + "=" + name};
        return settings;
    }

    // Empty until ready() has succeeded; in_locale() uses it when no folder is given.
    std::string locales;
};

TEST_F(Spanish, TableMessagesAndWorking)
{
    if (!ready())
        return;
    // One frequency for each status: on the 5 kHz grid, 2.3 kHz above it, and beyond the range.
    const plan_test::run_outcome outcome =
        run_plan({"--wide", "--explain", "tx", "145925", "145.9273", "400000"}, in_locale("LANG", "es_ES.UTF-8"));
    // The working takes off the heaviest weight that still fits, each being 5 kHz times a power of
    // two: 145925 less 81920, 40960, 20480, 2560 and 5 leaves 0. For 145927.3 the same diodes
    // leave 2.3, less than the lightest weight, hence off the grid. The decimal sign stays a point
    // although Spanish writes a comma.
    EXPECT_EQ(outcome.output,
              " Canal  Nombre            Sentido  Pedida MHz  Puesta MHz  Matriz kHz  Diodos 15-0          Estado          Diodos abiertos\n"
              "     1  145925            TX          145.925     145.925      145925  0111 0010 0000 0001  correcto        0 9 12 13 14\n"
              "  145925 − 81920 (diodo 14) deja 64005\n"
              "   64005 − 40960 (diodo 13) deja 23045\n"
              "   23045 − 20480 (diodo 12) deja 2565\n"
              "    2565 − 2560 (diodo 9) deja 5\n"
              "       5 − 5 (diodo 0) deja 0\n"
              "\n"
              "     2  145.9273          TX         145.9273     145.925      145925  0111 0010 0000 0001  fuera del paso  0 9 12 13 14\n"
              "  145927.3 − 81920 (diodo 14) deja 64007.3\n"
              "   64007.3 − 40960 (diodo 13) deja 23047.3\n"
              "   23047.3 − 20480 (diodo 12) deja 2567.3\n"
              "    2567.3 − 2560 (diodo 9) deja 7.3\n"
              "       7.3 − 5 (diodo 0) deja 2.3\n"
              "       2.3 kHz sobran, menos que el peso más ligero (5 kHz): fuera del paso\n"
              "\n"
              "     3  400000            TX          400.000                                               fuera de rango\n"
              "  fuera de rango: las frecuencias de transmisión van de 5 a 327675 kHz; no se ajusta nada\n"
              "\n");
    // The first channel is exact and gets no message. The other two are reported here as well as
    // in the table, and make the exit status 1.
    EXPECT_EQ(outcome.errors,
              "kelmor-plan: canal 2 (145.9273): tx 145927.3 kHz está fuera del paso, no es múltiplo de 5 kHz: la matriz pone 145925 kHz\n"
              "kelmor-plan: canal 3 (400000): tx 400000 kHz está fuera de rango (las frecuencias de transmisión van de 5 a 327675 kHz): no se ajusta nada\n");
    EXPECT_EQ(outcome.exit_status, 1);
}

// The headings of the language fix the widths, and the same columns are
// left out in the same order: the Spanish table on a pipe of 80 and of 60
// columns, and in blocks at 40.
TEST_F(Spanish, TheTableFitsTheWidthToo)
{
    if (!ready())
        return;
    const std::vector<std::string> arguments = {"tx", "145925", "145.9273", "400000"};
    // No COLUMNS is set for the first run, which gets the layout for 80 columns.
    plan_test::run_settings settings = in_locale("LANG", "es_ES.UTF-8");
    const plan_test::run_outcome eighty = run_plan(arguments, settings);
    EXPECT_EQ(eighty.output,
              " Canal  Sentido  Pedida MHz  Puesta MHz  Diodos 15-0          Estado\n"
              "     1  TX          145.925     145.925  0111 0010 0000 0001  correcto\n"
              "     2  TX         145.9273     145.925  0111 0010 0000 0001  fuera del paso\n"
              "     3  TX          400.000                                   fuera de rango\n");
    EXPECT_EQ(eighty.exit_status, 1);
    // COLUMNS must stay the last entry, because the run at 40 columns replaces it through back().
    settings.environment.push_back("COLUMNS=60");
    const plan_test::run_outcome sixty = run_plan(arguments, settings);
    // The two MHz columns are gone at this width, while the pattern and the status remain.
    EXPECT_EQ(sixty.output,
              " Canal  Sentido  Diodos 15-0          Estado\n"
              "     1  TX       0111 0010 0000 0001  correcto\n"
              "     2  TX       0111 0010 0000 0001  fuera del paso\n"
              "     3  TX                            fuera de rango\n");
    EXPECT_EQ(sixty.exit_status, 1);
    settings.environment.back() = "COLUMNS=40";
    const plan_test::run_outcome forty = run_plan(arguments, settings);
    // With no room for a table, each channel becomes a block. Its frequency is the one reached, so
    // channel 2 shows 145.925 and not 145.9273; channel 3 has no setting and shows the one
    // requested.
    EXPECT_EQ(forty.output,
              "Canal 1 TX  145.925 MHz\n"
              "0111 0010 0000 0001  correcto\n"
              "Canal 2 TX  145.925 MHz\n"
              "0111 0010 0000 0001  fuera del paso\n"
              "Canal 3 TX  400.000 MHz\n"
              "fuera de rango\n");
}

TEST_F(Spanish, UsageErrorsAndHelp)
{
    if (!ready())
        return;
    // Each entry pairs a command line with its first error line; the hint about --help is added in
    // the loop. The second gives a pattern as four separate operands, and the third a negative
    // number that is taken for an option, so only '-1' is named.
    const std::pair<std::vector<std::string>, std::string> errors[] = {
        {{"tx", "145,925,5"},
         "kelmor-plan: '145,925,5' no es una frecuencia: escriba kHz como número entero (145925), MHz con "
         "punto o coma (145.925, 145,925), o cualquiera de ellos con unidad (145925k, 145.925 MHz)\n"},
        {{"decode", "0110", "0000", "1110", "0000"},
         "kelmor-plan: para dar el patrón en grupos, escríbalo entre comillas: \"0110 0000 1110 0000\"\n"},
        {{"tx", "-145925"},
         "kelmor-plan: opción desconocida '-1'; para dar un operando que empieza por '-', ponga -- delante "
         "de los operandos\n"},
    };
    for (const auto& [arguments, message] : errors) {
        const plan_test::run_outcome error = run_plan(arguments, in_locale("LC_ALL", "es_ES.UTF-8"));
        EXPECT_EQ(error.errors, message + "Pruebe 'kelmor-plan --help' para más información.\n");
        EXPECT_EQ(error.exit_status, 2);
    }
    // Only the category for messages is set here, and the accented letters of the usage line must
    // still come out whole.
    const plan_test::run_outcome help = run_plan({"--help"}, in_locale("LC_MESSAGES", "es_ES.UTF-8"));
    // A search backwards from position 0 can match only at the start, so this checks how the help
    // begins without fixing the rest.
    EXPECT_EQ(help.output.rfind("Uso: kelmor-plan [OPCIÓN]... ORDEN [OPERANDO]...\n", 0), 0u) << help.output;
    EXPECT_EQ(help.exit_status, 0);
    // Both ends are the same frequency, so there is no diode to open or close, and the word for
    // none is checked too.
    const plan_test::run_outcome change = run_plan({"change", "tx", "145925", "145925"}, in_locale("LANG", "es_ES.UTF-8"));
    EXPECT_EQ(change.output,
              "De      TX 145.925 MHz  0111 0010 0000 0001\n"
              "A       TX 145.925 MHz  0111 0010 0000 0001\n"
              "Abrir   ninguno\n"
              "Cerrar  ninguno\n");
}

TEST_F(Spanish, StepsAndPatternsAreRefusedInSpanish)
{
    if (!ready())
        return;
    const std::string hint = "Pruebe 'kelmor-plan --help' para más información.\n";
    // The first step, 12.5M, is 12500 kHz against a band of 145775 - 145600 = 175 kHz. The second
    // has two commas. The last operand has 15 binary digits where a pattern needs 16, and is no
    // frequency either, so the message explains both forms.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"band", "145600", "145775", "12.5M"},
         "un PASO de 12500 kHz es más ancho que la banda, 175 kHz de 145600 a 145775 kHz"},
        {{"band", "145600", "145775", "12,5,0"},
         "'12,5,0' no es un paso: escriba kHz con o sin punto o coma (25, 12.5, 12,5), o con unidad (12.5k, "
         "0.0125M)"},
        {{"change", "tx", "0111 0010 0000 001", "145925"},
         "'0111 0010 0000 001' no es ni una frecuencia ni un patrón: escriba una frecuencia (145925, "
         "145.925, 145,925, 145.925MHz) o un patrón (0111001000000001, \"0111 0010 0000 0001\", "
         "0,9,12,13,14, none)"},
    };
    for (const auto& [arguments, message] : cases) {
        const plan_test::run_outcome outcome = run_plan(arguments, in_locale("LC_ALL", "es_ES.UTF-8"));
        EXPECT_EQ(outcome.errors, "kelmor-plan: " + message + "\n" + hint);
        EXPECT_EQ(outcome.exit_status, 2);
    }
    const plan_test::run_outcome help = run_plan({"--help"}, in_locale("LC_ALL", "es_ES.UTF-8"));
    // Whole lines with their line ends are searched for, so a change in where these sentences wrap
    // fails the test, while other parts of the help may change freely.
    for (const char* line : {"PASO: kHz, con o sin punto o coma (25, 12.5, 12,5); una unidad lo indica\n",
                             "o en grupos de cuatro como los muestra la tabla (\"0111 0010 0000 0001\"),\n",
                             "DE y A de change: una FRECUENCIA, o un PATRÓN tal como está en la placa:\n"})
        EXPECT_NE(help.output.find(line), std::string::npos) << line;
}

// The messages of a channel file: the same form, "kelmor-plan: FILE:LINE:"
// before a row's reason and "kelmor-plan: FILE:" before the file's, with
// the reasons in Spanish and CHIRP's column names as they are.
TEST_F(Spanish, ChannelFileMessages)
{
    if (!ready())
        return;
    plan_test::run_settings settings = in_locale("LC_ALL", "es_ES.UTF-8");
    settings.input = "Location,Name,Frequency,Duplex,Offset\r\n1,A,abc,,0\r\n2,B,146.52,x,0\r\n3\r\n";
    const plan_test::run_outcome rows = run_plan({"channels", "-f", "csv"}, settings);
    EXPECT_EQ(rows.errors,
              "kelmor-plan: -:2: Frequency \"abc\" no es un número de MHz\n"
              "kelmor-plan: -:3: Duplex \"x\" no es ninguno de \"\", +, -, split, off\n"
              "kelmor-plan: -:4: falta el campo de la columna Name\n");
    EXPECT_EQ(rows.exit_status, 2);
    settings.input = "\nLocation,Name,Frequency,Offset\n";
    const plan_test::run_outcome header = run_plan({"channels"}, settings);
    EXPECT_EQ(header.errors, "kelmor-plan: -:2: la fila de cabecera no tiene la columna Duplex\n");
    // Input with nothing in it has no line to point at, so its message carries only the file's
    // name.
    settings.input = "";
    const plan_test::run_outcome empty = run_plan({"channels"}, settings);
    EXPECT_EQ(empty.errors, "kelmor-plan: -: ninguna fila, ni siquiera la de cabecera\n");
    EXPECT_EQ(empty.exit_status, 2);
    // The length is given because the text holds null bytes; built from the literal alone, the
    // string would end after the first four characters' worth of input, at the null behind 'L'.
    // The first two bytes are the UTF-16LE byte order mark.
    settings.input = std::string("\xff\xfeL\0o\0c\0", 8);
    const plan_test::run_outcome utf16 = run_plan({"channels"}, settings);
    EXPECT_EQ(utf16.errors, "kelmor-plan: -: el fichero es texto UTF-16, que kelmor-plan no lee: gu\u00e1rdelo "
                            "como UTF-8 (\"CSV UTF-8\" en una hoja de c\u00e1lculo, o iconv -f UTF-16LE -t UTF-8)\n");
    EXPECT_EQ(utf16.exit_status, 2);
}

TEST_F(Spanish, CsvAndJsonAreTheSameInEveryLanguage)
{
    if (!ready())
        return;
    for (const char* format : {"csv", "json"}) {
        const std::vector<std::string> arguments = {"-f", format, "tx", "145925", "145.9273", "400000"};
        const plan_test::run_outcome english = run_plan(arguments);
        const plan_test::run_outcome spanish = run_plan(arguments, in_locale("LANG", "es_ES.UTF-8"));
        EXPECT_EQ(spanish.output, english.output) << format;
        // The messages must differ, which shows that the second run really was in Spanish;
        // otherwise equal output would prove nothing.
        EXPECT_NE(spanish.errors, english.errors) << format;
    }
}

TEST_F(Spanish, OutputIsUtf8WhateverTheLocaleCharacterSet)
{
    // A Latin-1 locale: the catalogue's texts still come out as UTF-8.
    if (!ready())
        return;
    // Only this test needs it: made here, in a folder of its own.
    const std::string folder = plan_test::make_scratch_directory();
    // A name with a slash makes localedef write into that folder and not into the system's locale
    // archive, so no special rights are needed.
    const std::string latin = folder + "/es_ES.ISO-8859-1";
    const plan_test::run_outcome made =
        plan_test::run_program({"/usr/bin/localedef", "-i", "es_ES", "-f", "ISO-8859-1", latin});
    // The result is judged by a file of the finished locale and not by the exit status, since
    // localedef can report mere warnings through a non-zero status.
    if (access((latin + "/LC_CTYPE").c_str(), R_OK) != 0) {
        // FAIL() returns from the test at once, so the folder has to be removed before it.
        plan_test::remove_tree(folder);
        FAIL() << "localedef could not make es_ES.ISO-8859-1: " << made.errors;
    }
    // The folder made above replaces the fixture's own as LOCPATH. It may be removed only after
    // this run, which loads the locale from it.
    const plan_test::run_outcome outcome = run_plan({"tx", "400000"}, in_locale("LANG", "es_ES.ISO-8859-1", folder));
    plan_test::remove_tree(folder);
    // The accented letter makes this a check of the encoding: it is the two bytes C3 B3 in UTF-8
    // but the single byte F3 in Latin-1, which would not be found.
    EXPECT_NE(outcome.errors.find("transmisión"), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.output.find("fuera de rango"), std::string::npos);
}

}  // namespace
