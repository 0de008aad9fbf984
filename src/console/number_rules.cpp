#include "console/number_rules.h"

#include <cstring>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "real answers are converted in extended precision (64-bit significand)");

namespace {

constexpr std::uint32_t largest_magnitude = 2147483647;

// Below this magnitude a letter among the decimal digits is no end of the
// digits but a failure of its own.
constexpr std::uint32_t letter_end_magnitude = 65536;

// The limits of a real answer, in double precision: one unit in the last
// place beyond the largest single-precision number.
constexpr std::uint64_t real_limit_bits = 0x47EFFFFFE0000001;

constexpr std::size_t longest_real_text = 100;
constexpr int significant_digits = 18;

constexpr bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// The value of a digit or letter in radix form, 36 for any other byte.
constexpr unsigned radix_digit(unsigned char c)
{
    if (is_digit(c))
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10u;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10u;
    return 36;
}

// Adds one digit to a magnitude; false when the magnitude would pass the limit.
bool add_digit(std::uint32_t& magnitude, unsigned radix, unsigned digit)
{
    const std::uint64_t next = std::uint64_t{magnitude} * radix + digit;
    if (next > largest_magnitude)
        return false;
    magnitude = static_cast<std::uint32_t>(next);
    return true;
}

// 10 to the power `exponent` in extended precision: exact up to 10^27.
long double power_of_ten(int exponent)
{
    long double power = 1.0L;
    long double square = 10.0L;
    for (; exponent > 0; exponent >>= 1) {
        if (exponent & 1)
            power *= square;
        square *= square;
    }
    return power;
}

}  // namespace

integer_conversion convert_integer_text(std::string_view text)
{
    std::size_t at = 0;
    const auto byte = [&] { return static_cast<unsigned char>(text[at]); };
    bool negative = false;
    if (at < text.size() && (byte() == '+' || byte() == '-'))
        negative = text[at++] == '-';

    std::uint32_t magnitude = 0;
    for (; at < text.size(); ++at) {
        if (is_digit(byte())) {
            if (!add_digit(magnitude, 10, byte() - '0'))
                return {0, failure_code::f6100};
        } else if (byte() > '9' && magnitude < letter_end_magnitude) {
            return {0, failure_code::f6100};
        } else {
            break;
        }
    }

    if (at < text.size() && text[at] == '#') {
        const std::uint32_t radix = magnitude == 0 ? 16 : magnitude;
        if (radix < 2 || radix > 36)
            return {0, failure_code::f6303};
        magnitude = 0;
        for (++at; at < text.size() && radix_digit(byte()) < radix; ++at)
            if (!add_digit(magnitude, radix, radix_digit(byte())))
                return {0, failure_code::f6100};
        if (at < text.size() && text[at] == '#')
            return {0, failure_code::f6302};
    }

    if (at < text.size())
        return {0, failure_code::f6101};
    const auto value = static_cast<std::int32_t>(magnitude);
    return {negative ? -value : value, failure_code::none};
}

real_conversion convert_real_text(std::string_view text)
{
    if (text.size() > longest_real_text)
        return {0.0f, failure_code::f6103};

    std::size_t at = 0;
    const auto byte = [&] { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0; };
    bool negative = false;
    if (byte() == '+' || byte() == '-')
        negative = text[at++] == '-';

    // The mantissa: its first significant digits as an integer, and the
    // power of ten that the point and the further digits give it.
    std::uint64_t digits = 0;
    int digit_count = 0;        // significant digits taken into `digits`
    int scale = 0;              // power of ten of the last digit taken
    bool any_digit = false;
    bool point = false;
    for (; at < text.size(); ++at) {
        const unsigned char c = byte();
        if (c == '.') {
            if (point)
                return {0.0f, any_digit ? failure_code::f6103 : failure_code::f6102};
            point = true;
        } else if (is_digit(c)) {
            any_digit = true;
            if (digit_count == 0 && c == '0') {
                if (point)
                    --scale;
            } else if (digit_count < significant_digits) {
                digits = digits * 10 + (c - '0');
                ++digit_count;
                if (point)
                    --scale;
            } else if (!point) {
                ++scale;
            }
        } else {
            break;
        }
    }

    // The exponent: "E" or "D" with an optional sign, or a bare sign, and at
    // least one digit. Its value is held back from overflowing; beyond a few
    // thousand every nonzero answer is out of range or zero anyway.
    int exponent = 0;
    if (at < text.size()) {
        unsigned char c = byte();
        bool exponent_negative = false;
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
            ++at;
            c = byte();
        }
        if (c == '+' || c == '-') {
            exponent_negative = c == '-';
            ++at;
        }
        if (!is_digit(byte()))
            return {0.0f, failure_code::f6103};
        for (; at < text.size() && is_digit(byte()); ++at)
            if (exponent < 100000)
                exponent = exponent * 10 + (byte() - '0');
        if (at < text.size())
            return {0.0f, failure_code::f6103};
        if (exponent_negative)
            exponent = -exponent;
    }

    if (digits == 0)
        return {0.0f, failure_code::none};

    const int power = scale + exponent;
    long double product = static_cast<long double>(digits);
    if (power >= 0)
        product *= power_of_ten(power);
    else
        product /= power_of_ten(-power);

    double limit;
    std::memcpy(&limit, &real_limit_bits, sizeof limit);
    if (product > static_cast<long double>(std::numeric_limits<double>::max()))
        return {0.0f, failure_code::f6104};
    const double rounded = static_cast<double>(product);
    if (rounded > limit)
        return {0.0f, failure_code::f6104};
    const float stored = static_cast<float>(rounded);
    return {negative ? -stored : stored, failure_code::none};
}
