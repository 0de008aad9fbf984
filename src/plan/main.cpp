// kelmor-plan: whole channel plans for the 16-diode frequency matrix, from
// the command line or a CHIRP file, as a table, CSV, JSON or a sheet to
// solder from.

#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "arith/diodes.h"
#include "plan/commands.h"
#include "plan/messages.h"
#include "plan/operands.h"
#include "plan/writers.h"

#ifndef KELMOR_VERSION
#define KELMOR_VERSION "unknown"
#endif

namespace {

// The codes of the long options without a short one.
constexpr int option_explain = 256;
constexpr int option_shift = 257;
constexpr int option_paper = 258;

constexpr option long_options[] = {
    {"format", required_argument, nullptr, 'f'},
    {"explain", no_argument, nullptr, option_explain},
    {"shift", required_argument, nullptr, option_shift},
    {"paper", required_argument, nullptr, option_paper},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

struct run_options {
    output_choice output;
    bool shifted = false;
    hertz shift = 0;
    const char* shift_text = nullptr;  // as typed, for the title of the pages
};

// The end of the run after --help or --version: status 0 once the text is
// written, else the failure said and status 2.
[[noreturn]] void end_plain_output()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        report_output_failure();
    std::exit(exit_status());
}

[[noreturn]] void show_help()
{
    std::fputs(tr("Usage: kelmor-plan [OPTION]... COMMAND [OPERAND]...\n"
                  "Channel plans for the 16-diode frequency matrix of the YAESU FTC-2640:\n"
                  "which diodes to open for each frequency, and what a board is set to.\n"
                  "\n"
                  "Commands:\n"
                  "  tx FREQUENCY...       the transmit setting of each frequency\n"
                  "  rx FREQUENCY...       the receive setting of each frequency\n"
                  "  decode PATTERN...     what a pattern read off a board sets: its transmit\n"
                  "                        and its receive frequency\n"
                  "  band FROM TO STEP     every channel FROM, FROM+STEP, ... up to TO: receive\n"
                  "                        on it, transmit on it plus the --shift\n"
                  "  channels [FILE]       every channel of a CHIRP CSV file (FILE - or none:\n"
                  "                        standard input)\n"
                  "  change tx|rx FROM TO  the diodes to open and to close to go from FROM's\n"
                  "                        setting to TO's\n"
                  "\n"
                  "Options:\n"
                  "  -f, --format=FORMAT   text (the default), csv, json, svg or pdf\n"
                  "      --paper=PAPER     pdf: a4 or letter (default: the locale's paper)\n"
                  "      --shift=OFFSET    band: transmit this far from each channel\n"
                  "      --explain         text: the working of each setting, weight by weight\n"
                  "  -h, --help            show this help and end\n"
                  "  -V, --version         show the version and end\n"
                  "\n"
                  "FREQUENCY: a whole number is kHz (145925), a number with a point is MHz\n"
                  "(145.925); a unit k, kHz, M or MHz makes either plain (145.925M).\n"
                  "OFFSET: a frequency with a sign (-600k, +0.6M).\n"
                  "PATTERN: 16 characters 0 or 1 for diodes 15 down to 0 (0111001000000001),\n"
                  "the open diodes as a list (0,9,12,13,14), or none.\n"
                  "\n"
                  "Exit status: 0 every setting is ok; 1 a setting is off-grid or out of\n"
                  "range; 2 a usage error, a file that cannot be read or a malformed row.\n"),
               stdout);
    end_plain_output();
}

[[noreturn]] void show_version()
{
    std::fputs("kelmor-plan (KELMOR) " KELMOR_VERSION "\n", stdout);
    end_plain_output();
}

output_format read_format(const char* text)
{
    const std::string_view word = text;
    if (word == "text")
        return output_format::text;
    if (word == "csv")
        return output_format::csv;
    if (word == "json")
        return output_format::json;
    if (word == "svg")
        return output_format::svg;
    if (word == "pdf")
        return output_format::pdf;
    fail_usage(tr("'%s' is not a format: write text, csv, json, svg or pdf"), screen_text(text, 64).c_str());
}

paper_size read_paper(const char* text)
{
    const std::string_view word = text;
    if (word == "a4")
        return paper_size::a4;
    if (word == "letter")
        return paper_size::letter;
    fail_usage(tr("'%s' is not a paper: write a4 or letter"), screen_text(text, 64).c_str());
}

// The name of the option at argv[index] as typed, without its argument.
std::string typed_option(char** argv, int index)
{
    std::string_view text = argv[index];
    return screen_text(text.substr(0, text.find('=')), 64);
}

run_options read_options(int argc, char** argv)
{
    run_options options;
    opterr = 0;  // the messages are the program's own, in the user's language
    while (true) {
        const int previous = optind;
        const int code = getopt_long(argc, argv, ":f:hV", long_options, nullptr);
        if (code == -1)
            break;
        switch (code) {
        case 'f':
            options.output.format = read_format(optarg);
            break;
        case option_explain:
            options.output.explain = true;
            break;
        case option_shift:
            options.shifted = true;
            options.shift = read_offset(optarg);
            options.shift_text = optarg;
            break;
        case option_paper:
            options.output.paper = read_paper(optarg);
            break;
        case 'h':
            show_help();
        case 'V':
            show_version();
        case ':':
            if (optopt == 'f')
                fail_usage("%s", tr("option -f/--format needs a FORMAT: text, csv, json, svg or pdf"));
            if (optopt == option_paper)
                fail_usage("%s", tr("option --paper needs a PAPER: a4 or letter"));
            fail_usage("%s", tr("option --shift needs an OFFSET, such as -600k"));
        default:
            // A long option is named by its argument in argv (getopt has
            // moved past it); a short one by its letter.
            if (optopt == 0 || optopt >= option_explain) {
                const int index = optind > previous ? optind - 1 : previous;
                if (optopt == 0)
                    fail_usage(tr("unknown option '%s'"), typed_option(argv, index).c_str());
                fail_usage(tr("option '%s' takes no argument"), typed_option(argv, index).c_str());
            }
            if (optopt == 'h' || optopt == 'V')
                fail_usage(tr("option '%s' takes no argument"), typed_option(argv, optind - 1).c_str());
            {
                const char letter[] = {'-', static_cast<char>(optopt), '\0'};
                fail_usage(tr("unknown option '%s'"), screen_text(letter, 4).c_str());
            }
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    start_language();
    run_options options = read_options(argc, argv);
    if (optind >= argc)
        fail_usage("%s", tr("a command is needed: tx, rx, decode, band, channels or change"));
    const std::string_view command = argv[optind];
    const std::vector<const char*> operands(argv + optind + 1, argv + argc);

    const bool known = command == "tx" || command == "rx" || command == "decode" ||
                       command == "band" || command == "channels" || command == "change";
    if (!known)
        fail_usage(tr("'%s' is not a command: tx, rx, decode, band, channels or change"),
                   screen_text(command, 64).c_str());
    if (options.shifted && command != "band")
        fail_usage("%s", tr("--shift goes with band only"));
    if (options.output.explain && options.output.format != output_format::text)
        fail_usage("%s", tr("--explain goes with the text format only"));
    if (options.output.paper && options.output.format != output_format::pdf)
        fail_usage("%s", tr("--paper goes with the pdf format only"));
    if (options.output.format == output_format::pdf) {
        if (!pdf_output_built())
            fail_usage("%s", tr("this kelmor-plan was built without PDF output (librsvg and cairo)"));
        // A PDF on the screen would be a screenful of binary: as gzip does,
        // the tool writes it only to a file or a pipe.
        if (isatty(STDOUT_FILENO) == 1)
            fail_usage("%s", tr("the PDF is not written to a terminal: redirect the output to a file"));
        options.output.source = name_sheet_source(command, operands.data(), operands.size(), options.shift_text);
    }
    if (command == "change") {
        if (options.output.format != output_format::text && options.output.format != output_format::csv)
            fail_usage("%s", tr("change is written as text or csv only"));
        if (options.output.explain)
            fail_usage("%s", tr("--explain does not go with change"));
        run_change(operands, options.output.format);
        return exit_status();
    }
    if (command == "tx")
        run_frequencies(direction::tx, operands, options.output);
    else if (command == "rx")
        run_frequencies(direction::rx, operands, options.output);
    else if (command == "decode")
        run_decode(operands, options.output);
    else if (command == "band")
        run_band(operands, options.shift, options.output);
    else
        run_channels(operands, options.output);
    return exit_status();
}
