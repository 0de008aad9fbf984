#include "plan/utf8.h"

namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

constexpr std::string_view ellipsis = "\xE2\x80\xA6";

}  // namespace

std::size_t valid_sequence_length(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return 1;
    std::size_t length;
    unsigned char second_lowest = 0x80;
    unsigned char second_highest = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            second_lowest = 0xA0;  // overlong below U+0800
        if (lead == 0xED)
            second_highest = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            second_lowest = 0x90;  // overlong below U+10000
        if (lead == 0xF4)
            second_highest = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    const auto second = static_cast<unsigned char>(text[1]);
    if (second < second_lowest || second > second_highest)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!is_continuation(static_cast<unsigned char>(text[i])))
            return 0;
    return length;
}

char32_t code_point_of(std::string_view sequence)
{
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1)
        return lead;
    char32_t value = lead & (0x7F >> sequence.size());
    for (std::size_t i = 1; i < sequence.size(); ++i)
        value = (value << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    return value;
}

bool is_printable_ascii(std::string_view text)
{
    // One comparison a byte: below the blank wraps round to above 0x5E.
    unsigned char outside = 0;
    for (const char c : text)
        outside |= static_cast<unsigned char>(static_cast<unsigned char>(c) - 0x20) >= 0x5F ? 1 : 0;
    return outside == 0;
}

namespace {

// The characters of `text` on a screen: each invalid byte stands as one.
std::size_t count_shown_characters(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const std::size_t length = valid_sequence_length(text.substr(i));
        i += length == 0 ? 1 : length;
    }
    return count;
}

}  // namespace

std::size_t screen_length(std::string_view text, std::size_t width)
{
    if (text.size() <= width && is_printable_ascii(text))
        return text.size();
    // A text that is cut fills the width, its ellipsis included.
    const std::size_t total = count_shown_characters(text);
    return total > width ? width : total;
}

std::size_t append_for_screen(std::string& out, std::string_view text, std::size_t width)
{
    // Names and channels are most often plain ASCII that fits: as they are.
    if (text.size() <= width && is_printable_ascii(text)) {
        out += text;
        return text.size();
    }
    // Else first the characters that fit: if the whole text does not, one
    // place is kept for the ellipsis.
    const std::size_t total = count_shown_characters(text);
    const bool cut = total > width;
    const std::size_t kept = cut ? (width == 0 ? 0 : width - 1) : total;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size() && count < kept; ++count) {
        const std::size_t length = valid_sequence_length(text.substr(i));
        if (length == 0) {
            out += replacement_character;
            ++i;
            continue;
        }
        const std::string_view sequence = text.substr(i, length);
        if (is_screen_control(code_point_of(sequence)))
            out += replacement_character;
        else
            out += sequence;
        i += length;
    }
    if (cut && width > 0) {
        out += ellipsis;
        ++count;
    }
    return count;
}

std::size_t count_characters(std::string_view text)
{
    std::size_t count = 0;
    for (char c : text)
        if (!is_continuation(static_cast<unsigned char>(c)))
            ++count;
    return count;
}
