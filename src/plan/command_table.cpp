/*
 * Answers from three constant tables (papers, options, commands) whatever depends on which words
 * exist: lookups by name, word lists for messages, the text of --help and the checks of a command
 * line. Options and formats are kept as bit sets, so whether a command goes with one is a single &
 * of two masks. A format's bit comes from its row's place in plan_formats(), and the sets built
 * from it are filled in at start-up. The tables hold English texts, which pass through tr() only
 * when a message or the help is put together. Functions that reject input hand their message to
 * fail_usage and count on it not returning.
 */
#include "plan/command_table.h"

#include <initializer_list>
#include <vector>

#include "plan/format.h"
#include "plan/reporter.h"
#include "plan/translate.h"
#include "plan/utf8.h"

namespace {

// The order here is the order in which paper_names() lists the words in messages.
constexpr paper_entry papers[] = {
    {paper_size::a4, "a4"},
    {paper_size::letter, "letter"},
};

// Every format, one bit for each row.
const format_set every_format = [] {
    // Built by a call at start-up, so a format added to plan_formats() is included without a
    // change here.
    format_set set = 0;
    for (const format_entry& format : plan_formats())
        set |= format_bit(format);
    return set;
}();

// The formats of these names; a name that is no format's is a fault of
// this table, which a test catches.
format_set formats_named(std::initializer_list<std::string_view> names)
{
    // An unknown name adds no bit, so the command would silently offer fewer formats. Names whose
    // rows stand at places 0 and 1 give 1 | 2 = 3.
    format_set set = 0;
    for (const std::string_view name : names)
        if (const format_entry* format = find_format(name))
            set |= format_bit(*format);
    return set;
}

// A row with a null argument has a null `missing` text too, as nothing can be missing. Every help
// text goes through fill_places in help_text(), which offers the default format first and the list
// of the others second, so the places in the format row must keep that order.
constexpr option_entry options[] = {
    {plan_option::format, "format", 'f', "FORMAT", "%s (the default), %s", "option -f/--format needs a FORMAT: %s"},
    {plan_option::paper, "paper", '\0', "PAPER", "a4 or letter (default: the locale's paper)",
     "option --paper needs a PAPER: %s"},
    {plan_option::pages, "pages", '\0', nullptr,
     "the sheet as the pages pdf prints: one SVG document\n"
     "a page, a form feed between them",
     nullptr},
    {plan_option::shift, "shift", '\0', "OFFSET", "transmit this far from each channel",
     "option --shift needs an OFFSET, such as -600k"},
    {plan_option::explain, "explain", '\0', nullptr, "the working of each setting, weight by weight", nullptr},
    {plan_option::wide, "wide", '\0', nullptr, "every column, however narrow the screen", nullptr},
    {plan_option::quiet, "quiet", 'q', nullptr,
     "no messages of off-grid or out-of-range settings;\n"
     "the exit status still says so",
     nullptr},
    {plan_option::rig, "rig", '\0', "RIG",
     "the rig: a built-in profile (see rigs) or a profile\n"
     "file; default FTC-2640",
     "option --rig needs a RIG: a built-in rig's name or a profile file"},
    {plan_option::help, "help", 'h', nullptr, "show this help and end", nullptr},
    {plan_option::version, "version", 'V', nullptr, "show the version and end", nullptr},
};

// What every command takes, and what a command writing rows takes besides.
constexpr option_set common_options = option_bit(plan_option::format) | option_bit(plan_option::quiet) |
                                      option_bit(plan_option::help) | option_bit(plan_option::version);
// What the rows' commands and change take besides: the rig.
constexpr option_set rig_options = common_options | option_bit(plan_option::rig);
// The shift is left out on purpose: of the commands that write rows only band takes it, and adds
// it in its own row.
constexpr option_set row_options =
    rig_options | option_bit(plan_option::explain) | option_bit(plan_option::paper) |
    option_bit(plan_option::pages) | option_bit(plan_option::wide);

// Not constexpr, since the format sets are worked out at start-up. every_format has to stay
// defined above this table: objects of one file are initialized in the order of their definitions,
// and a row copying it earlier would get an empty set. The options column also decides which
// options is_narrow() counts as narrow, so a new command can change the wording of help and
// errors.
const command_entry commands[] = {
    {"tx", "FREQUENCY...", "the transmit setting of each frequency", every_format, row_options, run_transmit},
    {"rx", "FREQUENCY...", "the receive setting of each frequency", every_format, row_options, run_receive},
    {"decode", "PATTERN...",
     "what a pattern read off a board sets: its transmit\n"
     "and its receive frequency",
     every_format, row_options, run_decode},
    {"band", "FROM TO STEP",
     "every channel FROM, FROM+STEP, ... up to TO: receive\n"
     "on it, transmit on it plus the --shift",
     every_format, row_options | option_bit(plan_option::shift), run_band},
    {"channels", "[FILE]",
     "every channel of a CHIRP CSV file (FILE - or none:\n"
     "standard input)",
     every_format, row_options, run_channels},
    {"change", "tx|rx FROM TO",
     "the diodes to open and to close to go from FROM's\n"
     "setting to TO's",
     formats_named({"text", "csv"}), rig_options, run_change},
    {"rigs", "", "the built-in rig profiles: their inputs, ranges and\nsources",
     formats_named({"text"}), common_options, run_rigs},
    {"rig", "NAME", "the file of the built-in rig profile NAME, to start\none's own from",
     formats_named({"text"}), common_options, run_rig},
};

// The column of --help where the texts after the names begin.
constexpr std::size_t help_column = 24;

// "a, b or c" in the user's language.
std::string list_words(const std::vector<std::string_view>& words)
{
    // Only the last word gets " or ", and only when another stands before it: one word gives "a",
    // two "a or b", three "a, b or c", and an empty list an empty string.
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            out += i + 1 == words.size() ? tr(" or ") : ", ";
        out += words[i];
    }
    return out;
}

std::string names_of_formats(format_set set, bool with_default)
{
    // The default format is the first row of plan_formats(). It is recognized by its address,
    // which works because the loop takes references into the table, not copies.
    std::vector<std::string_view> names;
    const std::span<const format_entry> formats = plan_formats();
    for (const format_entry& format : formats)
        if ((set & format_bit(format)) != 0 && (with_default || &format != &formats[0]))
            names.push_back(format.name);
    return list_words(names);
}

std::string long_name(const option_entry& option) { return std::string("--") + option.name; }

bool takes(const command_entry& command, const option_entry& option)
{
    return (command.options & option_bit(option.option)) != 0;
}

// An option that fewer than half the commands take: a command line that
// gives it to another command is told which commands take it.
bool is_narrow(const option_entry& option)
{
    // Doubling the count avoids the rounding of a halved one. With eight commands, --shift is
    // taken by one (2 < 8, narrow) and --explain by five (10 < 8 fails, not narrow); exactly four
    // would not be narrow either.
    std::size_t taking = 0;
    for (const command_entry& command : commands)
        taking += takes(command, option) ? 1 : 0;
    return 2 * taking < std::size(commands);
}

std::string commands_taking(const option_entry& option)
{
    std::vector<std::string_view> names;
    for (const command_entry& command : commands)
        if (takes(command, option))
            names.push_back(command.name);
    return list_words(names);
}

// One entry of --help: `left` padded to the help column (at least one blank
// after it), then `text`, its further lines indented to the column.
void append_help_entry(std::string& out, const std::string& left, const std::string& text)
{
    out += left;
    const std::size_t length = text_width(left);
    // "  tx FREQUENCY..." is 17 wide and gets 7 blanks. A left part of 24 or more gets a single
    // blank, so its first line of text starts further right, while the lines after it still start
    // at the column.
    out.append(length < help_column ? help_column - length : 1, ' ');
    for (char c : text) {
        out += c;
        if (c == '\n')
            out.append(help_column, ' ');
    }
    out += '\n';
}

}  // namespace

// The spans view tables that live as long as the program, so pointers and references to their rows
// may be kept.
std::span<const option_entry> plan_options() { return options; }
std::span<const paper_entry> plan_papers() { return papers; }
std::span<const command_entry> plan_commands() { return commands; }

const command_entry* find_command(std::string_view name)
{
    // The match is exact: letter case counts and no abbreviation is accepted.
    for (const command_entry& command : commands)
        if (name == command.name)
            return &command;
    return nullptr;
}

format_set format_bit(const format_entry& format)
{
    // The place is a pointer difference, so `format` must be a row of the table itself; a copy of
    // a row would give a meaningless shift. The third row gives 1u << 2 = 4.
    return 1u << static_cast<unsigned>(&format - plan_formats().data());
}

format_set formats_taking(plan_option option)
{
    format_set set = 0;
    for (const format_entry& format : plan_formats())
        if ((format.options & option_bit(option)) != 0)
            set |= format_bit(format);
    // An empty set here means that no format row mentions the option, so it is not tied to any
    // format. Returning every_format lets check_usage and help_text treat it as unrestricted.
    return set != 0 ? set : every_format;
}

std::string format_names() { return names_of_formats(every_format, true); }

std::string command_names()
{
    std::vector<std::string_view> names;
    for (const command_entry& command : commands)
        names.push_back(command.name);
    return list_words(names);
}

std::string paper_names()
{
    std::vector<std::string_view> names;
    for (const paper_entry& paper : papers)
        names.push_back(paper.name);
    return list_words(names);
}

std::string option_missing_argument(const option_entry& option)
{
    // To be called only for an option that takes an argument, as the others have no text here.
    // Options other than paper are all given the format list; the texts of --shift and --rig have
    // no place for it.
    return fill_places(tr(option.missing), {option.option == plan_option::paper ? paper_names() : format_names()});
}

std::string help_text()
{
    // The joined literals are one key for the translation, so a change to any of these lines needs
    // the catalogues' entry changed as well.
    std::string out = tr("Usage: kelmor-plan [OPTION]... COMMAND [OPERAND]...\n"
                         "Channel plans for the 16-diode frequency matrix of the YAESU FTC-2640:\n"
                         "which diodes to open for each frequency, and what a board is set to.\n");
    out += '\n';
    out += tr("Commands:\n");
    for (const command_entry& command : commands)
        // A command without operands has none to look up: gettext's answer
        // for "" is the catalogue's header.
        append_help_entry(out,
                          std::string("  ") + command.name +
                              (*command.operands != '\0' ? std::string(" ") + tr(command.operands) : std::string()),
                          tr(command.help));
    out += '\n';
    out += tr("Options:\n");
    for (const option_entry& option : options) {
        std::string left = "  ";
        // Both branches add four characters, "-f, " or four blanks, so the long names line up.
        if (option.letter != '\0')
            left += {'-', option.letter, ',', ' '};
        else
            left += "    ";
        left += long_name(option);
        if (option.argument != nullptr) {
            left += '=';
            left += tr(option.argument);
        }
        // An option that goes with some formats or commands only says so
        // first: "band: ...", "text: ...".
        std::string text;
        // Only one limit is shown, and that of the formats wins over that of the commands. If no
        // format row names --shift, its text starts with "band: ".
        if (formats_taking(option.option) != every_format)
            text = names_of_formats(formats_taking(option.option), true) + ": ";
        else if (is_narrow(option))
            text = commands_taking(option) + ": ";
        // The prefix is already in `text`, so only the option's own help has its places filled.
        text += fill_places(tr(option.help), {plan_formats()[0].name, names_of_formats(every_format, false)});
        append_help_entry(out, left, text);
    }
    out += '\n';
    out += tr("FREQUENCY: a whole number is kHz (145925), a number with a point or a comma\n"
              "is MHz (145.925, 145,925); a unit k, kHz, M or MHz, with or without blanks\n"
              "before it, makes either plain (145.925M, \"145.925 MHz\").\n"
              "OFFSET: a frequency with a sign (-600k, +0.6M, \u2212600k).\n"
              "STEP: kHz, with or without a point or a comma (25, 12.5, 12,5); a unit\n"
              "names it (0.0125M).\n"
              "PATTERN: 16 characters 0 or 1 for diodes 15 down to 0 (0111001000000001),\n"
              "or in groups of four as the table shows them (\"0111 0010 0000 0001\"),\n"
              "the open diodes as a list (0,9,12,13,14), or none.\n"
              "FROM and TO of change: a FREQUENCY, or a PATTERN as the board holds it:\n"
              "the 16 characters, a list with a comma (0,9), or none.\n"
              "\n"
              "Exit status: 0 every setting is ok; 1 a setting is off-grid or out of\n"
              "range; 2 a usage error, a file that cannot be read or a malformed row.\n");
    return out;
}

void fail_without_command()
{
    fail_usage(tr("a command is needed: %s"), command_names().c_str());
}

const command_entry& find_command_or_fail(const char* name)
{
    // `name` must not be null, as it is turned into a string_view. The dereference below relies on
    // fail_usage ending the run.
    const command_entry* command = find_command(name);
    if (command == nullptr)
        fail_usage(tr("'%s' is not a command: %s"), screen_text(name, 64).c_str(), command_names().c_str());
    return *command;
}

const format_entry& find_format_or_fail(const char* name)
{
    const format_entry* format = find_format(name);
    if (format == nullptr)
        fail_usage(tr("'%s' is not a format: write %s"), screen_text(name, 64).c_str(), format_names().c_str());
    return *format;
}

paper_size find_paper_or_fail(const char* name)
{
    for (const paper_entry& paper : papers)
        if (std::string_view(name) == paper.name)
            return paper.paper;
    // Nothing is returned after this call, so it must not come back.
    fail_usage(tr("'%s' is not a paper: write %s"), screen_text(name, 64).c_str(), paper_names().c_str());
}

// The checks run from the most helpful message to the most general, and the first that fails ends
// the run; moving one changes which error a user sees when several apply.
void check_usage(const command_entry& command, const command_line& line)
{
    const auto given = [&line](const option_entry& option) {
        return (line.given & option_bit(option.option)) != 0;
    };
    // An option that few commands take is named with the commands that take
    // it; that comes first, as the user most likely meant one of them.
    for (const option_entry& option : options)
        if (given(option) && !takes(command, option) && is_narrow(option))
            fail_usage(tr("%s goes with %s only"), long_name(option).c_str(), commands_taking(option).c_str());
    // chosen_format has to yield a row of plan_formats(), because format_bit works from the row's
    // address.
    const format_set format = format_bit(chosen_format(line.output));
    for (const option_entry& option : options)
        if (given(option) && (formats_taking(option.option) & format) == 0)
            fail_usage(tr("%s goes with the %s format only"), long_name(option).c_str(),
                       names_of_formats(formats_taking(option.option), true).c_str());
    // This concerns the command itself, whatever options were given: change is written as text and
    // csv, so any other format stops here.
    if ((command.formats & format) == 0)
        fail_usage(tr("%s is written as %s only"), command.name, names_of_formats(command.formats, true).c_str());
    // Narrow options have been dealt with above. What is left is an option that at least half the
    // commands take, such as --explain with rigs, where naming the one pair is shorter than
    // listing five commands.
    for (const option_entry& option : options)
        if (given(option) && !takes(command, option))
            fail_usage(tr("%s does not go with %s"), long_name(option).c_str(), command.name);
}
