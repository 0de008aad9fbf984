#include "plan/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "plan/width_table.h"

namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// One character of a text as the walker reads it: its code point and the
// bytes it was read from. A byte that begins no valid sequence is a
// character of its own, U+FFFD, and not `valid`.
struct text_character {
    char32_t code;
    std::string_view bytes;
    bool valid;
};

// The character at the start of a text that is not empty.
text_character read_character(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return {lead, text.substr(0, 1), true};
    // The two-byte sequences (Latin, Greek, Cyrillic letters) without the
    // general rule's steps.
    if (lead >= 0xC2 && lead <= 0xDF && text.size() >= 2 && is_continuation(static_cast<unsigned char>(text[1])))
        return {static_cast<char32_t>((lead & 0x1F) << 6 | (static_cast<unsigned char>(text[1]) & 0x3F)),
                text.substr(0, 2), true};
    const std::size_t length = valid_sequence_length(text);
    if (length == 0)
        return {0xFFFD, text.substr(0, 1), false};
    const std::string_view sequence = text.substr(0, length);
    return {code_point_of(sequence), sequence, true};
}

using byte_set = std::array<bool, 256>;

// The printable ASCII bytes, less those named.
constexpr byte_set printable_ascii_but(std::string_view excluded)
{
    byte_set set{};
    for (int c = 0x20; c < 0x7F; ++c)
        set[static_cast<std::size_t>(c)] = excluded.find(static_cast<char>(c)) == std::string_view::npos;
    return set;
}

// A character a policy writes as a fixed text.
struct named_escape {
    char c;
    std::string_view text;
};

void append_json_escape(std::string& out, char32_t c)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hex[(c >> shift) & 0xF];
}

bool is_none(char32_t) { return false; }

// XML 1.0 forbids most control characters even as references; the rest of
// them, DEL and the C1 controls would show as nothing or garble a one-line
// label.
bool is_unfit_for_xml(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool is_nul(char32_t c) { return c == 0; }

// A policy, as data: the bytes it keeps as they are (`plain`), the
// characters it writes as a fixed text (`escapes`), those it shows as U+FFFD
// (`replaced`) and those it writes as \\uXXXX (`escaped`). Invalid bytes and
// noncharacters are U+FFFD under every policy.
struct text_rules {
    byte_set plain;
    std::span<const named_escape> escapes;
    bool (*replaced)(char32_t);
    bool (*escaped)(char32_t);
};

// Every ASCII byte but NUL and the quote: a file keeps the controls.
constexpr byte_set csv_plain = [] {
    byte_set set{};
    for (int c = 1; c < 0x80; ++c)
        set[static_cast<std::size_t>(c)] = c != '"';
    return set;
}();
constexpr named_escape csv_quote[] = {{'"', "\"\""}};
constexpr named_escape json_escapes[] = {
    {'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}};
constexpr named_escape xml_entities[] = {
    {'<', "&lt;"}, {'>', "&gt;"}, {'&', "&amp;"}, {'"', "&quot;"}, {'\'', "&apos;"}};

constexpr text_rules screen_rules{printable_ascii_but(""), {}, is_screen_control, is_none};
constexpr text_rules csv_rules{csv_plain, csv_quote, is_nul, is_none};
// The screen controls are escaped in JSON: kept, and inert wherever the
// JSON is shown.
constexpr text_rules json_rules{printable_ascii_but("\"\\"), json_escapes, is_none, is_screen_control};
constexpr text_rules xml_rules{printable_ascii_but("<>&\"'"), xml_entities, is_unfit_for_xml, is_none};

// Appends one character as the policy writes it.
template <const text_rules& rules>
void append_character(std::string& out, const text_character& c)
{
    for (const named_escape& escape : rules.escapes) {
        if (c.code == static_cast<unsigned char>(escape.c)) {
            out += escape.text;
            return;
        }
    }
    if (!c.valid || is_noncharacter(c.code) || rules.replaced(c.code))
        out += replacement_character;
    else if (rules.escaped(c.code))
        append_json_escape(out, c.code);
    else
        out += c.bytes;
}

// The walker: hands each character of `text` to the policy
// (append_character), except the runs of bytes that the policy keeps as
// they are (`plain`), which go out at once: most names are one such run.
template <const text_rules& rules>
void walk_text(std::string& out, std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && rules.plain[static_cast<unsigned char>(text[end])])
            ++end;
        out.append(text, at, end - at);
        if (end == text.size())
            return;
        const text_character c = read_character(text.substr(end));
        append_character<rules>(out, c);
        at = end + c.bytes.size();
    }
}

template <std::size_t count>
bool is_in(const character_range (&ranges)[count], char32_t c)
{
    const auto* const end = ranges + count;
    const auto* const found =
        std::upper_bound(ranges, end, c, [](char32_t code, const character_range& range) { return code < range.first; });
    return found != ranges && c <= found[-1].last;
}

// The ranges' characters of the first plane, a bit each, so that most
// text takes one lookup a character rather than a search.
using plane_bits = std::array<std::uint64_t, 0x10000 / 64>;

template <std::size_t count>
constexpr plane_bits bits_of(const character_range (&ranges)[count])
{
    plane_bits bits{};
    for (const character_range& range : ranges)
        for (char32_t c = range.first; c <= range.last && c < 0x10000; ++c)
            bits[c / 64] |= std::uint64_t{1} << (c % 64);
    return bits;
}

constexpr plane_bits zero_width_bits = bits_of(zero_width_ranges);
constexpr plane_bits double_width_bits = bits_of(double_width_ranges);

bool has_bit(const plane_bits& bits, char32_t c) { return (bits[c / 64] >> (c % 64) & 1) != 0; }

// Walks `text` as cut_to_width cuts it and gives the cut; with `write`,
// hands each character kept to the policy, onto `out`. The ellipsis is the
// caller's. One pass: what was written past the cut is taken back.
template <const text_rules& rules, bool write>
text_cut fit_text(std::string* out, std::string_view text, std::size_t width)
{
    // The columns of the characters read so far, and how much of the text
    // fits in one column less, the ellipsis's.
    std::size_t columns = 0;
    text_cut kept{0, 0, width > 0};
    std::size_t kept_size = write ? out->size() : 0;
    for (std::size_t at = 0; at < text.size();) {
        // A run of bytes the policy keeps as they are, one column each,
        // goes at once, as far as it fits.
        std::size_t end = at;
        while (end < text.size() && rules.plain[static_cast<unsigned char>(text[end])])
            ++end;
        if (end > at) {
            const std::size_t fitting = std::min(end - at, width - columns);
            if constexpr (write)
                out->append(text, at, fitting);
            columns += fitting;
            at += fitting;
            if (width > 0 && fitting > 0) {
                // The last column is the ellipsis's: the run is kept up to
                // one column less.
                const std::size_t over = columns > width - 1 ? columns - (width - 1) : 0;
                kept.bytes = at - over;
                kept.width = columns - over;
                if constexpr (write)
                    kept_size = out->size() - over;
            }
            if (at < end) {
                if constexpr (write)
                    out->resize(kept_size);
                kept.width += kept.ellipsis ? 1 : 0;
                return kept;
            }
            continue;
        }
        const text_character c = read_character(text.substr(at));
        const auto shown = static_cast<std::size_t>(character_width(c.code));
        if (shown > width - columns) {
            if constexpr (write)
                out->resize(kept_size);
            kept.width += kept.ellipsis ? 1 : 0;
            return kept;
        }
        columns += shown;
        at += c.bytes.size();
        if constexpr (write)
            append_character<rules>(*out, c);
        if (width > 0 && columns <= width - 1) {
            kept.bytes = at;
            kept.width = columns;
            if constexpr (write)
                kept_size = out->size();
        }
    }
    return {text.size(), columns, false};
}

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

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool is_utf8(std::string_view bytes)
{
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
        // ASCII, and the two-byte sequences (Latin, Greek, Cyrillic
        // letters), without the general rule's steps.
        const auto lead = static_cast<unsigned char>(*at);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF && end - at >= 2 && is_continuation(static_cast<unsigned char>(at[1]))) {
            at += 2;
            continue;
        }
        const std::size_t length = valid_sequence_length(std::string_view(at, static_cast<std::size_t>(end - at)));
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

void append_windows_1252(std::string& out, std::string_view bytes)
{
    // 0x80 to 0x9F; 0 where the code page defines no character.
    static constexpr char16_t high_controls[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x80) {
            out += byte;
            continue;
        }
        // From 0xA0 on the code page is Latin-1: the byte is the code point.
        const char16_t point = c >= 0xA0 ? c : high_controls[c - 0x80];
        if (point == 0)
            out += replacement_character;
        else
            append_utf8(out, point);
    }
}

bool is_printable_ascii(std::string_view text)
{
    // One comparison a byte: below the blank wraps round to above 0x5E.
    unsigned char outside = 0;
    for (const char c : text)
        outside |= static_cast<unsigned char>(static_cast<unsigned char>(c) - 0x20) >= 0x5F ? 1 : 0;
    return outside == 0;
}

int character_width(char32_t c)
{
    // Below the combining diacritical marks every character takes one
    // column, or is shown as U+FFFD, which takes one.
    if (c < 0x300 || is_screen_control(c) || is_noncharacter(c))
        return 1;
    if (c < 0x10000)
        return has_bit(zero_width_bits, c) ? 0 : has_bit(double_width_bits, c) ? 2 : 1;
    if (is_in(zero_width_ranges, c))
        return 0;
    return is_in(double_width_ranges, c) ? 2 : 1;
}

text_cut cut_to_width(std::string_view text, std::size_t width)
{
    if (text.size() <= width && is_printable_ascii(text))
        return {text.size(), text.size(), false};
    return fit_text<screen_rules, false>(nullptr, text, width);
}

std::size_t text_width(std::string_view text) { return cut_to_width(text, std::string_view::npos).width; }

void append_text(std::string& out, std::string_view text, text_policy policy)
{
    switch (policy) {
    case text_policy::screen: walk_text<screen_rules>(out, text); return;
    case text_policy::csv: walk_text<csv_rules>(out, text); return;
    case text_policy::json: walk_text<json_rules>(out, text); return;
    case text_policy::xml: walk_text<xml_rules>(out, text); return;
    }
}

std::size_t append_for_screen(std::string& out, std::string_view text, std::size_t width)
{
    // Names and channels are most often plain ASCII that fits: as they are.
    if (text.size() <= width && is_printable_ascii(text)) {
        out += text;
        return text.size();
    }
    const text_cut cut = fit_text<screen_rules, true>(&out, text, width);
    if (cut.ellipsis)
        out += ellipsis;
    return cut.width;
}

std::size_t screen_length(std::string_view text, std::size_t width)
{
    if (text.size() <= width && is_printable_ascii(text))
        return text.size();
    return cut_to_width(text, width).width;
}
