#include "plan/frequency.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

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

// Digits with at most one point, in `unit` Hz (a power of ten known when
// compiled, so that no step divides): exact, or nothing. With
// `comma_is_point`, a comma is that point, as it is written in much of
// Europe; it never separates thousands. At least one digit must stand
// somewhere; the magnitude is checked before each step so that it cannot
// overflow.
template <hertz unit>
std::optional<hertz> parse_decimal(std::string_view text, bool comma_is_point = false)
{
    constexpr hertz whole_limit = largest_frequency / unit;
    constexpr int unit_digits = [] {
        int count = 0;
        for (hertz scale = unit; scale > 1; scale /= 10)
            ++count;
        return count;
    }();
    // 10^(unit_digits - n) for n fraction digits kept: what the fraction
    // is multiplied by.
    static constexpr auto fraction_scales = [] {
        std::array<hertz, unit_digits + 1> scales{};
        hertz scale = unit;
        for (int kept = 0; kept <= unit_digits; ++kept, scale /= 10)
            scales[static_cast<std::size_t>(kept)] = scale;
        return scales;
    }();
    const char* p = text.data();
    const char* const end = p + text.size();
    hertz whole = 0;
    for (; p != end && is_digit(*p); ++p) {
        if (whole > whole_limit)
            return std::nullopt;
        whole = whole * 10 + (*p - '0');
    }
    bool digit = p != text.data();
    hertz fraction = 0;
    int kept = 0;
    if (p != end && (*p == '.' || (*p == ',' && comma_is_point))) {
        const char* const first = ++p;
        // A channel file writes every fraction digit of the unit (CHIRP:
        // "146.520000"): taken at once, without a step for each, when they
        // are all digits; else one by one below, by the same rule.
        if (end - p >= unit_digits) {
            hertz digits = 0;
            bool all_digits = true;
            for (int i = 0; i < unit_digits; ++i) {
                const unsigned value = static_cast<unsigned char>(p[i]) - unsigned{'0'};
                all_digits &= value <= 9;
                digits = digits * 10 + value;
            }
            if (all_digits) {
                fraction = digits;
                kept = unit_digits;
                p += unit_digits;
            }
        }
        for (; p != end && is_digit(*p); ++p) {
            if (kept < unit_digits) {
                fraction = fraction * 10 + (*p - '0');
                ++kept;
            } else if (*p != '0') {
                return std::nullopt;  // finer than 1 Hz
            }
        }
        digit = digit || p != first;
    }
    if (p != end || !digit || whole > whole_limit)
        return std::nullopt;
    const hertz result = whole * unit + fraction * fraction_scales[static_cast<std::size_t>(kept)];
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
    // Frequencies below 4.3 GHz, every one a plan holds, in 32-bit steps.
    std::uint64_t rest;
    if (magnitude <= UINT32_MAX) {
        const auto small = static_cast<std::uint32_t>(magnitude);
        out = put_unsigned(out, small / whole_unit);
        rest = small % whole_unit;
    } else {
        out = put_unsigned(out, magnitude / whole_unit);
        rest = magnitude % whole_unit;
    }
    // Most frequencies are whole in the unit: no fraction to make.
    if (kept == 0 && rest == 0)
        return out;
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
    for (int i = digits; i > 0; --i, rest /= 10)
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
    // Most fields have no blank at either end: one look at each.
    if (!text.empty() && text.front() > ' ' && text.back() > ' ')
        return text;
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
    const std::optional<hertz> magnitude = unit == hertz_per_mhz ? parse_decimal<hertz_per_mhz>(number, true)
                                                                 : parse_decimal<hertz_per_khz>(number, true);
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
    return parse_decimal<hertz_per_mhz>(trim_blanks(text));
}

char* put_unsigned(char* out, std::uint64_t value)
{
    // Up to eight digits, which every frequency in kHz and every count of
    // a plan has, are made all at once in the bytes of one 64-bit word,
    // without a loop or a branch for each; more by the library.
    if (value >= 100000000 || std::endian::native != std::endian::little)
        return std::to_chars(out, out + 20, value).ptr;
    // Six digits, the most common length (frequencies in kHz from 100 MHz
    // up), as three pairs from a table.
    if (value >= 100000 && value < 1000000) {
        static constexpr char pairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        const auto six = static_cast<std::uint32_t>(value);
        const std::uint32_t low = six % 10000;
        std::memcpy(out, pairs + 2 * (six / 10000), 2);
        std::memcpy(out + 2, pairs + 2 * (low / 100), 2);
        std::memcpy(out + 4, pairs + 2 * (low % 100), 2);
        return out + 6;
    }
    // Two halves of four digits in the two 32-bit lanes, each split into
    // two pairs in 16-bit lanes, each pair into two digits in bytes, by
    // multiplications that divide exactly in the range of each lane.
    const auto small = static_cast<std::uint32_t>(value);
    const std::uint64_t halves = small / 10000 | std::uint64_t{small % 10000} << 32;
    const std::uint64_t hundreds_high = ((halves * 10486) >> 20) & (0x7FULL << 32 | 0x7FULL);
    const std::uint64_t pairs = (halves - 100 * hundreds_high) << 16 | hundreds_high;
    std::uint64_t tens = ((pairs * 103) >> 10) & (0xFULL << 48 | 0xFULL << 32 | 0xFULL << 16 | 0xFULL);
    tens += (pairs - 10 * tens) << 8;
    // The first digit is in the lowest byte: the leading zeros are the
    // low zero bytes, dropped by a shift; 0 keeps its one digit.
    const int zeros = tens == 0 ? 7 : std::countr_zero(tens) / 8;
    const std::uint64_t text = (tens + 0x3030303030303030ULL) >> (8 * zeros);
    std::memcpy(out, &text, sizeof text);
    return out + (8 - zeros);
}

char* put_integer(char* out, std::int64_t value)
{
    if (value < 0) {
        *out++ = '-';
        return put_unsigned(out, 0 - static_cast<std::uint64_t>(value));
    }
    return put_unsigned(out, static_cast<std::uint64_t>(value));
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
