// Keyboard number input: one answer read from standard input.
//
// An answer is free-form: blanks, tabs and empty lines before the value are
// skipped; the value ends at a blank, a tab, a comma, a slash or the end of
// its line, and the rest of that line is skipped. A null value (a lone comma
// or slash, "()", "''", a repeat factor with nothing after its "*") leaves
// the target as it was. An answer that cannot be converted, and the end of
// the input, end the run with a failure report.
#pragma once

#include <cstddef>
#include <cstdint>

// Empties the input line buffer: the state of the number reads at start.
void start_number_input();

// Reads one integer answer into the target.
void read_integer(std::int32_t& target);

// Reads one real answer into the target (single precision).
void read_real(float& target);

// Gives back to standard input the Ctrl-Z (26) and NUL bytes that end what
// one read delivered, so that the next read delivers them again. Returns
// how many of the bytes are kept.
std::size_t give_back_end_bytes(const char* bytes, std::size_t count);
