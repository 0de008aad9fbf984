/*
 * Turns a rig's patterns into text and typed text back into patterns. Bit i of a pattern stands
 * for r.inputs[i] throughout, which keeps the written and the parsed forms in the same order. The
 * writers append to the caller's string and keep what it already holds, while the parser tries one
 * form after another and gives std::nullopt when none fits.
 */
#include "plan/profile/rig_patterns.h"

namespace {

// The digits one after the other, each of which must be one of the rig's
// two; `apart`: one blank between each two.
std::optional<rig_pattern> parse_digits(const rig& r, std::string_view text, bool apart)
{
    rig_pattern pattern = 0;
    for (int i = 0; i < r.input_count; ++i) {
        if (apart && i > 0) {
            if (text.empty() || text.front() != ' ')
                return std::nullopt;
            text.remove_prefix(1);
        }
        // A digit may be several bytes long, so its whole length is taken off. With three inputs
        // and the digits 1 (set) and 0 (unset), "101" sets bits 0 and 2, which is 5.
        if (text.starts_with(r.set_digit)) {
            pattern |= rig_pattern{1} << i;
            text.remove_prefix(r.set_digit.size());
        } else if (text.starts_with(r.unset_digit)) {
            text.remove_prefix(r.unset_digit.size());
        } else {
            return std::nullopt;
        }
    }
    // Text left over means more digits than inputs, or a stray character at the end.
    if (!text.empty())
        return std::nullopt;
    return pattern;
}

std::optional<rig_pattern> parse_names(const rig& r, std::string_view text)
{
    rig_pattern pattern = 0;
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma the count is npos, and substr takes all that is left.
        const std::string_view name = text.substr(0, comma);
        int found = -1;
        for (int i = 0; i < r.input_count && found < 0; ++i)
            if (r.inputs[i].name == name)
                found = i;
        // Names must match exactly, blanks and case included, and one unknown name rejects the
        // whole text.
        if (found < 0)
            return std::nullopt;
        const rig_pattern bit = rig_pattern{1} << found;
        if (pattern & bit)
            return std::nullopt;  // named twice: most likely a slip
        pattern |= bit;
        if (comma == std::string_view::npos)
            return pattern;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

void append_rig_digits(std::string& out, const rig& r, rig_pattern pattern, char separator)
{
    // Digits of one byte each, together, as most charts print them: put in
    // place, one byte an input.
    if (separator == '\0' && r.set_digit.size() == 1 && r.unset_digit.size() == 1) {
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(r.input_count));
        char* p = out.data() + at;
        const char digits[2] = {r.unset_digit[0], r.set_digit[0]};
        // The shift binds tighter than the &, so this picks bit i: 0 indexes the unset digit, 1
        // the set one.
        for (int i = 0; i < r.input_count; ++i)
            p[i] = digits[pattern >> i & 1];
        return;
    }
    for (int i = 0; i < r.input_count; ++i) {
        if (i > 0 && separator != '\0')
            out += separator;
        out += (pattern >> i & 1) ? r.set_digit : r.unset_digit;
    }
}

void append_rig_set_names(std::string& out, const rig& r, rig_pattern pattern, char separator)
{
    bool first = true;
    for (int i = 0; i < r.input_count; ++i) {
        if (!(pattern >> i & 1))
            continue;
        if (!first)
            out += separator;
        out += r.inputs[i].name;
        first = false;
    }
}

std::optional<rig_pattern> parse_rig_pattern(const rig& r, std::string_view text)
{
    // Tested first, so "none" is never looked up as an input's name.
    if (text == "none")
        return rig_pattern{0};
    if (const auto together = parse_digits(r, text, false))
        return together;
    if (const auto apart = parse_digits(r, text, true))
        return apart;
    // Names come last, so a text that reads as a full row of digits is taken as digits even if an
    // input bears that name.
    return parse_names(r, text);
}
