// The commands and options of kelmor-plan, each named once here:
// --help, the checks of a command line, the dispatch to a command and the
// bash completion's lists are made from these tables. The texts meant for
// people are in English, and are looked up in the user's language where
// they are shown.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "plan/commands.h"
#include "plan/writers.h"

// A set of formats, one bit for each, by their place in plan_formats().
using format_set = unsigned;
format_set format_bit(const format_entry& format);

struct paper_entry {
    paper_size paper;
    const char* name;  // as typed after --paper
};

struct option_entry {
    plan_option option;
    const char* name;      // the long name, without "--"
    char letter;           // the short name, or '\0' for none
    const char* argument;  // what it takes, as --help names it ("FORMAT"); nullptr for nothing
    // Its text in --help, after the formats or the commands it goes with
    // when it does not go with all; "%s" places stand for the default
    // format and the others.
    const char* help;
    // The usage error when its argument is missing; a "%s" place stands for
    // the list of the words it takes (formats, papers).
    const char* missing;
};

struct command_entry {
    const char* name;
    const char* operands;  // as --help shows them after the name
    const char* help;      // its lines in --help, '\n' between them
    format_set formats;    // the formats it is written in
    option_set options;    // the options it takes; --help and --version end the run before
    void (*run)(const command_call& call);
};

// The tables, in the order --help shows them (the formats' is in
// writers.h).
std::span<const option_entry> plan_options();
std::span<const paper_entry> plan_papers();
std::span<const command_entry> plan_commands();

// The entry of that name, or nullptr.
const command_entry* find_command(std::string_view name);

// What the options of a command line ask for.
struct command_line {
    output_choice output;
    option_set given = 0;  // the options given, each once however often typed
    hertz shift = 0;
    const char* shift_text = nullptr;  // the shift as typed, for the title of the pages
    const char* rig_name = nullptr;    // --rig as typed; nullptr for the FTC-2640
};

// The whole text of --help, in the user's language.
std::string help_text();

// The command of that name; ends the run with a usage error that lists the
// commands when there is none.
const command_entry& find_command_or_fail(const char* name);

// Ends the run with the usage error of a command line without a command.
[[noreturn]] void fail_without_command();

// The format of that name; ends the run with a usage error that lists the
// formats when there is none.
const format_entry& find_format_or_fail(const char* name);

// The formats an option goes with: those whose rows name it, or every
// format when no row does.
format_set formats_taking(plan_option option);

// The paper of that name; ends the run with a usage error that lists the
// papers when there is none.
paper_size find_paper_or_fail(const char* name);

// The usage error of `option` given without its argument, in the user's
// language.
std::string option_missing_argument(const option_entry& option);

// Ends the run with a usage error when `command` does not take what the
// command line asks of it.
void check_usage(const command_entry& command, const command_line& line);

// The names of all formats, "text, csv, json, svg or pdf" in the user's
// language.
std::string format_names();

// The names of all commands, "tx, rx, ... or change" in the user's language.
std::string command_names();

// The names of all papers, "a4 or letter" in the user's language.
std::string paper_names();
