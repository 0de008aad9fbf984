// The pieces that every writer puts into its rows: the diodes' bits, the
// open diodes, and the words of a status and of a direction. Each writer
// takes them from here; nothing here calls a writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "plan/rows.h"

// The 16 characters 0 or 1 of the bits, diode 15 first, into `out`; returns
// the end of what was put.
char* put_bits(char* out, std::uint16_t bits);
void append_bits(std::string& out, std::uint16_t bits);

// The same bits in groups of four with a blank between groups, as a board
// is read: "0100 0111 0000 0001".
inline constexpr std::size_t grouped_bits_length = 16 + 3;
char* put_grouped_bits(char* out, std::uint16_t bits);
void append_grouped_bits(std::string& out, std::uint16_t bits);

// The open diodes in rising order, with `separator` between them, into
// `out`, which has room for most_open_diodes_length bytes (all of them may
// be written); returns the end of what was put. Nothing for no open diode.
inline constexpr std::size_t most_open_diodes_length = 10 + 6 * 2 + 15;
char* put_open_diodes(char* out, std::uint16_t bits, char separator);
void append_open_diodes(std::string& out, std::uint16_t bits, char separator);

// Every status a setting can have, in the order of the words below.
inline constexpr setting_status setting_statuses[] = {setting_status::ok, setting_status::off_grid,
                                                      setting_status::out_of_range};

// The status as a word for programs, the same in every language: "ok",
// "off-grid", "out-of-range".
const char* status_word(setting_status status);

// The status as people read it, in their language: "ok", "off-grid",
// "out of range".
const char* status_text(setting_status status);

// The direction as a word for programs and in messages: "tx", "rx".
const char* direction_word(direction side);

// The direction as a table heads its column: "TX", "RX".
const char* direction_label(direction side);
