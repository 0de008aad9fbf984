// kelmor-plan: whole channel plans for the 16-diode frequency matrix, from
// the command line or a CHIRP file, as a table, CSV, JSON, or a sheet or
// pages to solder from.

#include <getopt.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/command_table.h"
#include "plan/descriptors.h"
#include "plan/operands.h"
#include "plan/output.h"
#include "plan/profile/rig_choice.h"
#include "plan/reporter.h"
#include "plan/translate.h"

#ifndef KELMOR_VERSION
#define KELMOR_VERSION "unknown"
#endif

namespace {

// The code getopt_long gives for an option: its letter, else one past the
// byte values for its place in the table.
constexpr int long_only_codes = 256;

int option_code(std::size_t index)
{
    const option_entry& option = plan_options()[index];
    return option.letter != '\0' ? option.letter : long_only_codes + static_cast<int>(index);
}

// The option getopt_long gave `code` for, or nullptr for none of ours.
const option_entry* option_of_code(int code)
{
    for (std::size_t i = 0; i < plan_options().size(); ++i)
        if (option_code(i) == code)
            return &plan_options()[i];
    return nullptr;
}

// getopt_long's forms of the option table.
struct getopt_tables {
    std::vector<option> long_options;
    std::string short_options;
};

getopt_tables make_getopt_tables()
{
    getopt_tables tables;
    // A leading ':' makes a missing argument ':' rather than '?'.
    tables.short_options = ":";
    for (std::size_t i = 0; i < plan_options().size(); ++i) {
        const option_entry& entry = plan_options()[i];
        const int takes_argument = entry.argument != nullptr ? required_argument : no_argument;
        tables.long_options.push_back({entry.name, takes_argument, nullptr, option_code(i)});
        if (entry.letter != '\0') {
            tables.short_options += entry.letter;
            if (entry.argument != nullptr)
                tables.short_options += ':';
        }
    }
    tables.long_options.push_back({nullptr, 0, nullptr, 0});
    return tables;
}

// The end of the run after --help or --version: status 0 once `text` is
// written, else the failure said and status 2.
[[noreturn]] void end_with_text(run_state& run, std::string text)
{
    finish_output(run, flush_to_output(run.output, text));
    std::exit(run.exit_status);
}

[[noreturn]] void show_help(run_state& run) { end_with_text(run, help_text()); }

[[noreturn]] void show_version(run_state& run) { end_with_text(run, "kelmor-plan (KELMOR) " KELMOR_VERSION "\n"); }

// The name of the option at argv[index] as typed, without its argument.
std::string typed_option(char** argv, int index)
{
    std::string_view text = argv[index];
    return screen_text(text.substr(0, text.find('=')), 64);
}

// Reads the options, wherever they stand among the operands; --help and
// --version end the run at once.
command_line read_options(int argc, char** argv, run_state& run)
{
    const getopt_tables tables = make_getopt_tables();
    command_line line;
    opterr = 0;  // the messages are the program's own, in the user's language
    while (true) {
        const int previous = optind;
        const int code = getopt_long(argc, argv, tables.short_options.c_str(), tables.long_options.data(), nullptr);
        if (code == -1)
            break;
        const option_entry* entry = option_of_code(code);
        if (entry != nullptr) {
            line.given |= option_bit(entry->option);
            switch (entry->option) {
            case plan_option::format:
                line.output.format = &find_format_or_fail(optarg);
                break;
            case plan_option::explain:
                line.output.explain = true;
                break;
            case plan_option::wide:
                line.output.wide = true;
                break;
            case plan_option::pages:
                line.output.pages = true;
                break;
            case plan_option::quiet:
                run.quiet = true;
                break;
            case plan_option::shift:
                line.shift = read_offset(optarg);
                line.shift_text = optarg;
                break;
            case plan_option::paper:
                line.output.pdf.paper = find_paper_or_fail(optarg);
                break;
            case plan_option::rig:
                line.rig_name = optarg;
                break;
            case plan_option::help:
                show_help(run);
            case plan_option::version:
                show_version(run);
            }
            continue;
        }
        const option_entry* named = optopt == 0 ? nullptr : option_of_code(optopt);
        if (code == ':' && named != nullptr)
            fail_usage("%s", option_missing_argument(*named).c_str());
        // A long option is named by its argument in argv (getopt has moved
        // past it); a short one by its letter. A known option here was given
        // an argument it does not take.
        if (optopt == 0 || named != nullptr) {
            const int index = optind > previous ? optind - 1 : previous;
            if (optopt == 0)
                fail_usage(tr("unknown option '%s'"), typed_option(argv, index).c_str());
            fail_usage(tr("option '%s' takes no argument"), typed_option(argv, index).c_str());
        }
        const char letter[] = {'-', static_cast<char>(optopt), '\0'};
        // No option is a digit: this is a negative number, most likely an
        // operand that getopt took for options.
        if (optopt >= '0' && optopt <= '9')
            fail_usage(tr("unknown option '%s'; to give an operand that begins with '-', put -- before the "
                          "operands"),
                       letter);
        fail_usage(tr("unknown option '%s'"), screen_text(letter, 4).c_str());
    }
    return line;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before the locale and the catalogue are opened: nothing may take the
    // number of a closed standard descriptor.
    occupy_standard_descriptors();
    start_language();
    run_state run;
    command_line line = read_options(argc, argv, run);
    if (optind >= argc)
        fail_without_command();
    const command_entry& command = find_command_or_fail(argv[optind]);
    const std::vector<const char*> operands(argv + optind + 1, argv + argc);
    check_usage(command, line);
    // The rig is read before any output: a bad profile ends the run there.
    // The FTC-2640 has rows of its own.
    std::optional<loaded_rig> rig;
    if (line.rig_name != nullptr && !names_ftc_2640(line.rig_name)) {
        // A build that reads no profiles has no other rig, nor their code.
        if constexpr (!plan_reads_profiles)
            fail_rig_not_read(line.rig_name);
        rig = load_rig_or_fail(line.rig_name);
        line.output.rig = &*rig;
        use_rig_in_setting_messages(&rig->value);
    }
    const format_entry& format = chosen_format(line.output);
    if (format.prepare != nullptr)
        format.prepare(line.output, {command.name, operands, line.shift_text,
                                     (line.given & option_bit(plan_option::paper)) != 0});
    command.run(command_call{run, operands, line.output, line.shift});
    std::exit(run.exit_status);
}
