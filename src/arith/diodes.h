// The frequency arithmetic of the 16-diode matrix.
//
// Diode i adds 5 × 2^i kHz to the frequency code that the matrix encodes. A
// transmit frequency is its own code; a receive frequency's code is the
// frequency less the receive offset. Pure arithmetic: nothing here reads or
// writes.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int highest_diode = 15;
inline constexpr std::int32_t receive_offset = 21600;
inline constexpr std::int32_t receive_minimum = 21605;

// The diodes to open for a frequency code, and the code they really encode.
struct diode_pattern {
    std::array<std::int32_t, highest_diode + 1> open;  // 1 open, 0 closed
    std::int32_t reached_code;
};

enum class frequency_check { accepted, above_maximum, below_minimum };

// Builds the weight table (5, 10, ..., 163840) and the full-scale frequency
// (327675). Called once, at start.
void build_weight_table();

std::int32_t diode_weight(int diode);
std::int32_t full_scale_frequency();
std::int32_t transmit_maximum();
std::int32_t receive_maximum();

std::int32_t transmit_code(std::int32_t frequency);
std::int32_t receive_code(std::int32_t frequency);

frequency_check check_transmit_frequency(std::int32_t frequency);
frequency_check check_receive_frequency(std::int32_t frequency);

// Opens, from the heaviest diode down, each diode whose weight still fits
// under the code. Never rounds up: the reached code is the greatest multiple
// of 5 not above the code, 0 for codes below 5, 327675 above full scale.
diode_pattern find_diode_pattern(std::int32_t code);
