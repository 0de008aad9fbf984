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

// The weight of each diode, 5 × 2^i kHz, and the full-scale frequency, the
// code of the pattern with every diode open.
struct weight_table {
    std::array<std::int32_t, highest_diode + 1> weights;
    std::int32_t full_scale;
};

// The weights by doubling from 5, each added to the full-scale frequency.
constexpr weight_table compute_weight_table()
{
    weight_table table{};
    table.weights[0] = 5;
    table.full_scale = 5;
    for (int i = 1; i <= highest_diode; ++i) {
        table.weights[i] = 2 * table.weights[i - 1];
        table.full_scale += table.weights[i];
    }
    return table;
}

// The weight table of every run (5, 10, ..., 163840; full scale 327675):
// a constant, built while compiling.
inline constexpr weight_table diode_weights = compute_weight_table();

// Builds the weight table, called once at start, between the 17th and 18th
// rows of the start screen. The table being a constant built while
// compiling, nothing is left to do by the time the run gets here.
inline void build_weight_table() {}

constexpr std::int32_t transmit_maximum() { return diode_weights.full_scale; }
constexpr std::int32_t receive_maximum() { return diode_weights.full_scale - receive_offset; }

std::int32_t transmit_code(std::int32_t frequency);
std::int32_t receive_code(std::int32_t frequency);

frequency_check check_transmit_frequency(std::int32_t frequency);
frequency_check check_receive_frequency(std::int32_t frequency);

// Opens, from the heaviest diode down, each diode whose weight still fits
// under the code. Never rounds up: the reached code is the greatest multiple
// of 5 not above the code, 0 for codes below 5, 327675 above full scale.
diode_pattern find_diode_pattern(std::int32_t code);

// The pattern find_diode_pattern opens, as bits (diode i is bit i), and its
// reached code, for a code from 0 to full scale. Each weight being the
// lightest times a power of two, the diodes the search opens are the bits of
// the count of lightest weights that fit: no diode need be tried.
struct diode_bits {
    std::uint16_t bits;
    std::int32_t reached_code;
};

constexpr bool weights_double_from_the_lightest()
{
    for (int i = 1; i <= highest_diode; ++i)
        if (diode_weights.weights[i] != 2 * diode_weights.weights[i - 1])
            return false;
    return true;
}
static_assert(weights_double_from_the_lightest(), "the bits of the count are the pattern only for doubling weights");

constexpr diode_bits find_diode_bits(std::int32_t code)
{
    const std::int32_t count = code / diode_weights.weights[0];
    return {static_cast<std::uint16_t>(count), count * diode_weights.weights[0]};
}
