/*
 * Turns the text of a pattern into a 16-bit mask, or an empty optional when it fits no form.
 * parse_pattern picks the form by the word, a comma and the length, then leaves the work to
 * parse_bits_pattern or parse_diode_list, which reach the same mask by different ways.
 */
#include "plan/pattern.h"

#include "plan/frequency.h"

namespace {

constexpr std::size_t pattern_length = 16;
constexpr std::size_t group_length = 4;
// Four groups of four and the three blanks between them.
constexpr std::size_t grouped_length = pattern_length + pattern_length / group_length - 1;

std::optional<std::uint16_t> parse_bits(std::string_view text)
{
    std::uint16_t bits = 0;
    for (char c : text) {
        if (c != '0' && c != '1')
            return std::nullopt;
        // The first character ends up in bit 15 only because callers pass exactly 16:
        // "0111001000000001" gives 0x7201, bits 14, 13, 12, 9 and 0.
        bits = static_cast<std::uint16_t>((bits << 1) | (c == '1' ? 1 : 0));
    }
    return bits;
}

// One diode number of a list: "0" to "15", no leading zero.
std::optional<int> parse_diode_number(std::string_view text)
{
    if (text.empty() || text.size() > 2)
        return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    if (text.size() == 2 && text[0] == '0')
        return std::nullopt;
    const int number = text.size() == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
    if (number > 15)
        return std::nullopt;
    return number;
}

std::optional<std::uint16_t> parse_diode_list(std::string_view text)
{
    std::uint16_t bits = 0;
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma this takes all that is left. An empty piece, as after the last comma of
        // "0,9,", is refused.
        const std::optional<int> diode = parse_diode_number(text.substr(0, comma));
        if (!diode)
            return std::nullopt;
        const auto bit = static_cast<std::uint16_t>(1u << *diode);
        if (bits & bit)
            return std::nullopt;  // named twice: most likely a slip
        bits = static_cast<std::uint16_t>(bits | bit);
        if (comma == std::string_view::npos)
            return bits;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

std::optional<std::uint16_t> parse_bits_pattern(std::string_view text)
{
    text = trim_blanks(text);
    if (text.size() == pattern_length)
        return parse_bits(text);
    if (text.size() != grouped_length)
        return std::nullopt;
    // The blanks stand after the 4th, 8th and 12th digit, each alone.
    char digits[pattern_length];
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // True at indexes 4, 9 and 14, which leaves 16 of the 19 characters and exactly fills
        // digits. A blank elsewhere is copied and then refused by parse_bits.
        if ((i + 1) % (group_length + 1) == 0) {
            if (text[i] != ' ')
                return std::nullopt;
        } else {
            digits[count++] = text[i];
        }
    }
    return parse_bits(std::string_view(digits, count));
}

std::optional<std::uint16_t> parse_pattern(std::string_view text)
{
    text = trim_blanks(text);
    if (text == "none")
        return std::uint16_t{0};
    // The comma is checked before the length because a list can also be 16 characters long, such
    // as "0,1,2,3,4,5,6,10".
    if (text.find(',') == std::string_view::npos &&
        (text.size() == pattern_length || text.size() == grouped_length))
        return parse_bits_pattern(text);
    return parse_diode_list(text);
}
