// Frequencies of kelmor-plan: exact integers of Hz from the moment they are
// read, so that 446.00625 MHz stays 446006250 Hz. No floating point.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using hertz = std::int64_t;

inline constexpr hertz hertz_per_khz = 1000;
inline constexpr hertz hertz_per_mhz = 1000000;

// The largest magnitude read, far beyond the matrix: 10^15 Hz.
inline constexpr hertz largest_frequency = 1000000000000000;

// A FREQUENCY operand: a whole number is kHz ("145925"), a number with a
// decimal point or a decimal comma is MHz ("145.925", "145,925"; a comma
// never separates thousands); a suffix k, kHz, M or MHz in any case, after
// the number or a blank, makes either explicit ("145925k", "145.925M",
// "29.6MHz", "145.925 MHz"). With `allow_sign`, an OFFSET: the same with an
// optional leading "+", "-" or Unicode minus ("−600k"). Blanks at
// either end are ignored. Nothing else is a frequency: no other blanks, no
// exponent, no finer step than 1 Hz, no magnitude above largest_frequency.
std::optional<hertz> parse_frequency_operand(std::string_view text, bool allow_sign);

// The STEP of a band: a bare number is kHz with or without a decimal point
// ("25", "12.5", "6.25"); a suffix k, kHz, M or MHz in any case names the
// unit ("12.5k", "0.0125M"). An optional leading "+" or "-", so that a
// negative STEP can be named as such; otherwise the rules of
// parse_frequency_operand.
std::optional<hertz> parse_step_operand(std::string_view text);

// A decimal number of MHz as a channel file holds it ("146.520000",
// "0.6", "446"): digits with at most one point, blanks around it ignored, no
// sign. Exact to 1 Hz, else nothing.
std::optional<hertz> parse_mhz_field(std::string_view text);

// The text without the blanks and tabs at either end, as the fields of a
// channel file are read.
std::string_view trim_blanks(std::string_view text);

// kHz exact, with no trailing zeros: "145925", "145912.5", "446006.25",
// "-600".
std::string format_khz(hertz frequency);

// MHz exact, with at least three decimals and no further trailing zeros:
// "145.925", "145.9125", "446.00625", "-0.600".
std::string format_mhz(hertz frequency);

// The same, appended to `out`.
void append_khz(std::string& out, hertz frequency);
void append_mhz(std::string& out, hertz frequency);

// The same, put at `out`, which has room for most_frequency_length bytes;
// the end of what was put.
inline constexpr std::size_t most_frequency_length = 32;
char* put_khz(char* out, hertz frequency);
char* put_mhz(char* out, hertz frequency);

// The decimal digits of a whole number (with a "-" before a negative one),
// put at `out`, which has room for 20 bytes (21 with the sign); the end of
// what was put. As std::to_chars writes them, in fewer steps for the
// numbers of a plan.
char* put_unsigned(char* out, std::uint64_t value);
char* put_integer(char* out, std::int64_t value);
