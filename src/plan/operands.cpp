/*
 * Turns the words typed after a command into values. Apart from read_direction, which compares the
 * word itself, each reader hands it to a parser that gives an empty optional for bad text. The
 * reader then calls fail_usage, which never returns, so the dereference after it always has a
 * value. read_setting fills a row instead of returning, and touches it only once a parse has
 * succeeded.
 */
#include "plan/operands.h"

#include <string>

#include "plan/pattern.h"
#include "plan/reporter.h"
#include "plan/translate.h"

namespace {

// An operand quoted in a message: as typed, but never anything that could
// move the cursor.
std::string quoted(const char* text) { return screen_text(text, 64); }

}  // namespace

hertz read_frequency(const char* text)
{
    const std::optional<hertz> frequency = parse_frequency_operand(text, false);
    if (!frequency)
        fail_usage(tr("'%s' is not a frequency: write kHz as a whole number (145925), MHz with a "
                      "point or a comma (145.925, 145,925), or either with a unit (145925k, 145.925 MHz)"),
                   quoted(text).c_str());
    return *frequency;
}

hertz read_offset(const char* text)
{
    // True lets a sign through; read_frequency passes false.
    const std::optional<hertz> offset = parse_frequency_operand(text, true);
    if (!offset)
        fail_usage(tr("'%s' is not an offset: a frequency with an optional sign, such as -600k "
                      "or +0.6M"),
                   quoted(text).c_str());
    return *offset;
}

hertz read_step(const char* text)
{
    const std::optional<hertz> step = parse_step_operand(text);
    if (!step)
        fail_usage(tr("'%s' is not a step: write kHz with or without a point or a comma (25, 12.5, "
                      "12,5), or with a unit (12.5k, 0.0125M)"),
                   quoted(text).c_str());
    return *step;
}

void read_setting(setting_row& row, direction side, const char* text)
{
    // 16 characters 0 and 1 are a pattern: no frequency in range has 16
    // digits. So are "none" and a list of diodes with a comma ("0,9"): the
    // board as it is, before a decimal comma could make it a frequency. A
    // number alone stays a frequency of kHz, as a FREQUENCY reads it.
    const std::string_view word = trim_blanks(text);
    // The comma only decides which reading is tried first: "145,925" fails as a diode list, since
    // 145 has three digits, and goes on to the frequency below, while "12,5" is taken as diodes 12
    // and 5.
    const bool pattern_first = word == "none" || word.find(',') != std::string_view::npos;
    // Tests that a value is present, not that it is nonzero: "none" gives 0 and is still a
    // pattern.
    if (const std::optional<std::uint16_t> bits = pattern_first ? parse_pattern(word) : parse_bits_pattern(word)) {
        set_decoded_pattern(row, side, *bits);
        return;
    }
    const std::optional<hertz> frequency = parse_frequency_operand(text, false);
    if (!frequency)
        fail_usage(tr("'%s' is neither a frequency nor a pattern: write a frequency (145925, "
                      "145.925, 145,925, 145.925MHz) or a pattern (0111001000000001, "
                      "\"0111 0010 0000 0001\", 0,9,12,13,14, none)"),
                   quoted(text).c_str());
    set_requested_frequency(row, side, *frequency);
}

void fail_on_unquoted_groups(const std::vector<const char*>& operands)
{
    constexpr std::size_t groups = 4;
    const auto is_group = [](std::string_view text) {
        return text.size() == 4 && text.find_first_not_of("01") == std::string_view::npos;
    };
    // The window moves one operand at a time, so the groups are found wherever they start. With
    // fewer than four operands the loop never runs, where size() - groups would wrap round.
    for (std::size_t i = 0; i + groups <= operands.size(); ++i) {
        std::size_t run = 0;
        while (run < groups && is_group(operands[i + run]))
            ++run;
        if (run < groups)
            continue;
        // These operands hold only 0 and 1, so they need no quoted.
        std::string pattern = operands[i];
        for (std::size_t g = 1; g < groups; ++g) {
            pattern += ' ';
            pattern += operands[i + g];
        }
        fail_usage(tr("to give the pattern in groups, quote it: \"%s\""), pattern.c_str());
    }
}

std::uint16_t read_pattern(const char* text)
{
    // Unlike in read_setting, a lone number is a diode here: "9" gives 512, bit 9 alone.
    const std::optional<std::uint16_t> bits = parse_pattern(text);
    if (!bits)
        fail_usage(tr("'%s' is not a pattern: write 16 characters 0 or 1 for diodes 15 down to 0, "
                      "the open diodes as a list such as 0,9,12, or none"),
                   quoted(text).c_str());
    return *bits;
}

direction read_direction(const char* text)
{
    const std::string_view word = text;
    if (word == "tx")
        return direction::tx;
    if (word == "rx")
        return direction::rx;
    fail_usage(tr("'%s' is not a direction: write tx or rx"), quoted(text).c_str());
}
