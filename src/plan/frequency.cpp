#include "plan/frequency.h"

#include <algorithm>
#include <charconv>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view text, std::string_view word)
{
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != word[i])
            return false;
    return true;
}

// Digits with at most one point, in `unit` Hz: exact, or nothing. With
// `comma_is_point`, a comma is that point, as it is written in much of
// Europe; it never separates thousands. At least one digit must stand
// somewhere; the magnitude is checked before each step so that it cannot
// overflow.
std::optional<hertz> parse_decimal(std::string_view text, hertz unit, bool comma_is_point = false)
{
    hertz whole = 0;
    hertz fraction = 0;
    hertz fraction_scale = 1;  // 10^(fraction digits kept)
    bool point = false;
    bool digit = false;
    const hertz whole_limit = largest_frequency / unit;
    for (char c : text) {
        if (c == '.' || (c == ',' && comma_is_point)) {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (!is_digit(c))
            return std::nullopt;
        digit = true;
        const int value = c - '0';
        if (!point) {
            if (whole > whole_limit)
                return std::nullopt;
            whole = whole * 10 + value;
        } else if (fraction_scale < unit) {
            fraction = fraction * 10 + value;
            fraction_scale *= 10;
        } else if (value != 0) {
            return std::nullopt;  // finer than 1 Hz
        }
    }
    if (!digit || whole > whole_limit)
        return std::nullopt;
    // unit / fraction_scale is exact: both are powers of ten, scale <= unit.
    const hertz result = whole * unit + fraction * (unit / fraction_scale);
    if (result > largest_frequency)
        return std::nullopt;
    return result;
}

// The digits of a frequency in `unit` Hz (a constant, so that dividing by
// it is cheap), with the point put in and
// trailing zeros of the fraction dropped down to `kept` decimals, put at
// `out` (at most most_frequency_length bytes). Rows are written by the
// million: nothing is allocated on the way.
template <hertz unit, int kept>
char* put_scaled(char* out, hertz frequency)
{
    // The magnitude as unsigned, so that even the most negative value has one.
    std::uint64_t magnitude = static_cast<std::uint64_t>(frequency);
    if (frequency < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    constexpr auto whole_unit = static_cast<std::uint64_t>(unit);
    out = std::to_chars(out, out + 20, magnitude / whole_unit).ptr;
    // The fraction's digits, as many as the unit has zeros, from the last
    // one up: each a division by the constant 10, which costs a multiply.
    constexpr int digits = [] {
        int count = 0;
        for (std::uint64_t scale = whole_unit; scale > 1; scale /= 10)
            ++count;
        return count;
    }();
    char fraction[8];
    int length = digits;
    for (std::uint64_t rest = magnitude % whole_unit, i = digits; i > 0; --i, rest /= 10)
        fraction[i - 1] = static_cast<char>('0' + rest % 10);
    while (length > kept && fraction[length - 1] == '0')
        --length;
    if (length > 0) {
        *out++ = '.';
        out = std::copy_n(fraction, length, out);
    }
    return out;
}

}  // namespace

std::string_view trim_blanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

namespace {

// A number with an optional unit suffix, with an optional sign when
// `allow_sign`. Without a suffix the number is kHz, or MHz when it has a
// point and `point_means_mhz`.
std::optional<hertz> parse_operand_with_unit(std::string_view text, bool allow_sign, bool point_means_mhz)
{
    // The minus sign as a word processor or a web page writes it.
    constexpr std::string_view unicode_minus = "\xE2\x88\x92";
    text = trim_blanks(text);
    bool negative = false;
    if (allow_sign && !text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    } else if (allow_sign && text.starts_with(unicode_minus)) {
        negative = true;
        text.remove_prefix(unicode_minus.size());
    }
    std::size_t digits_end = 0;
    while (digits_end < text.size() &&
           (is_digit(text[digits_end]) || text[digits_end] == '.' || text[digits_end] == ','))
        ++digits_end;
    const std::string_view number = text.substr(0, digits_end);
    // A unit may stand apart from its number, as in "145.925 MHz".
    const std::string_view suffix = trim_blanks(text.substr(digits_end));
    hertz unit;
    if (suffix.empty())
        unit = point_means_mhz && number.find_first_of(".,") != std::string_view::npos ? hertz_per_mhz
                                                                                      : hertz_per_khz;
    else if (equals_ignoring_case(suffix, "k") || equals_ignoring_case(suffix, "khz"))
        unit = hertz_per_khz;
    else if (equals_ignoring_case(suffix, "m") || equals_ignoring_case(suffix, "mhz"))
        unit = hertz_per_mhz;
    else
        return std::nullopt;
    const std::optional<hertz> magnitude = parse_decimal(number, unit, true);
    if (!magnitude)
        return std::nullopt;
    return negative ? -*magnitude : *magnitude;
}

}  // namespace

std::optional<hertz> parse_frequency_operand(std::string_view text, bool allow_sign)
{
    return parse_operand_with_unit(text, allow_sign, true);
}

std::optional<hertz> parse_step_operand(std::string_view text)
{
    // Channel spacings are spoken of in kHz (12.5, 6.25, 25): a point
    // does not make a STEP MHz.
    return parse_operand_with_unit(text, true, false);
}

std::optional<hertz> parse_mhz_field(std::string_view text)
{
    return parse_decimal(trim_blanks(text), hertz_per_mhz);
}

char* put_khz(char* out, hertz frequency) { return put_scaled<hertz_per_khz, 0>(out, frequency); }

char* put_mhz(char* out, hertz frequency) { return put_scaled<hertz_per_mhz, 3>(out, frequency); }

void append_khz(std::string& out, hertz frequency)
{
    char text[most_frequency_length];
    out.append(text, put_khz(text, frequency));
}

void append_mhz(std::string& out, hertz frequency)
{
    char text[most_frequency_length];
    out.append(text, put_mhz(text, frequency));
}

std::string format_khz(hertz frequency)
{
    std::string text;
    append_khz(text, frequency);
    return text;
}

std::string format_mhz(hertz frequency)
{
    std::string text;
    append_mhz(text, frequency);
    return text;
}
