// A PATTERN read off a board: which of the 16 diodes are open.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Three forms, nothing else, with any blanks before or after:
//   the bits of parse_bits_pattern ("0111001000000001" or
//   "0111 0010 0000 0001");
//   the open diodes as a comma-separated list of numbers 0 to 15, in any
//   order, each once, without blanks or leading zeros ("0,9,12,13,14");
//   "none": every diode closed.
// Bit i of the result is set when diode i is open.
std::optional<std::uint16_t> parse_pattern(std::string_view text);

// The bits alone, in one of two forms: 16 characters 0/1 giving diodes 15
// down to 0, so that the text reads as the binary number of the matrix
// value divided by 5 ("0111001000000001"); or the same in four groups of
// four split by single blanks, as the text table prints them
// ("0111 0010 0000 0001"). No other grouping, so that a digit missed or
// doubled in a group is caught; blanks before or after are not part of it.
std::optional<std::uint16_t> parse_bits_pattern(std::string_view text);
