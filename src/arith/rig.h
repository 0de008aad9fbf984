// A rig set by fixed inputs (diodes, links, pins, switches) as a value: its
// inputs in the order its chart lists them, each with a signed weight in
// steps, the base and the step, the directions it has, and the words and
// digits its chart uses. Pure data and pure arithmetic: nothing here reads,
// writes or parses.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "arith/diodes.h"

// The most inputs a rig has: a pattern is one bit per input.
inline constexpr int most_rig_inputs = 32;

// Bit i of a pattern: the rig's input i, in the chart's order, set.
using rig_pattern = std::uint32_t;

// An input that the rig always has set (tied to the supply, always fitted)
// or never (tied to ground); free for every other.
enum class input_tie { free, set, unset };

struct rig_input {
    std::string_view name;
    std::int64_t weight;  // in steps, signed, never 0
    input_tie tie;
    bool transmit_only;  // counts on transmit only (a duplex diode)
};

enum class rig_side { tx, rx };

// A direction the rig has: the inputs make f - offset; it takes the
// frequencies from `from` to `to`, both included. All in Hz.
struct rig_direction {
    bool present;
    std::int64_t offset;
    std::int64_t from;
    std::int64_t to;
};

struct rig {
    std::string_view name;         // as lists, headings and sheets show it
    std::string_view source;       // where the chart comes from
    std::string_view inputs_word;  // what the chart calls its inputs: "diodes"
    std::string_view set_word;     // an input that counts: "open"
    std::string_view unset_word;   // one that does not: "closed"
    std::string_view set_digit;    // one character, as the chart prints a set input
    std::string_view unset_digit;  // ... and an unset one
    std::int64_t base;             // Hz when no input counts
    std::int64_t step;             // Hz of one count, signed, never 0
    bool shared;                   // one pattern sets receive; transmit adds the transmit-only inputs
    int input_count;
    std::array<rig_input, most_rig_inputs> inputs;
    rig_direction tx;
    rig_direction rx;
};

// The YAESU FTC-2640: 16 diodes, listed as its bits are read, diode 15
// first; diode i weighs 2^i steps of 5 kHz; receive is coded as f less
// 21.6 MHz. Its ranges are those of the diode arithmetic: transmit from the
// lightest weight to full scale, receive from 21.605 MHz to full scale less
// the receive offset.
constexpr rig make_ftc_2640()
{
    constexpr std::string_view names[] = {"15", "14", "13", "12", "11", "10", "9", "8",
                                          "7",  "6",  "5",  "4",  "3",  "2",  "1", "0"};
    rig r{};
    r.name = "YAESU FTC-2640";
    r.source = "YAESU FTC-2640 instruction manual: the diode matrix chart, diode i adds 5 × 2^i kHz; receive is "
               "coded as f − 21.6 MHz";
    r.inputs_word = "diodes";
    r.set_word = "open";
    r.unset_word = "closed";
    r.set_digit = "1";
    r.unset_digit = "0";
    r.base = 0;
    r.step = std::int64_t{diode_weights.weights[0]} * 1000;
    r.shared = false;
    r.input_count = highest_diode + 1;
    for (int i = 0; i <= highest_diode; ++i)
        r.inputs[i] = {names[i], diode_weights.weights[highest_diode - i] / diode_weights.weights[0],
                       input_tie::free, false};
    r.tx = {true, 0, std::int64_t{diode_weights.weights[0]} * 1000, std::int64_t{transmit_maximum()} * 1000};
    r.rx = {true, std::int64_t{receive_offset} * 1000, std::int64_t{receive_minimum} * 1000,
            std::int64_t{receive_maximum()} * 1000};
    return r;
}

inline constexpr rig ftc_2640 = make_ftc_2640();

// The direction of a side.
constexpr const rig_direction& direction_of(const rig& r, rig_side side) { return side == rig_side::tx ? r.tx : r.rx; }

// Whether input i counts in the direction: a transmit-only input does not
// count on receive.
constexpr bool input_counts(const rig& r, int i, rig_side side)
{
    return side == rig_side::tx || !r.inputs[i].transmit_only;
}

// The count of steps a pattern makes in the direction: the weights of its
// set inputs that count there. A tied input counts as its tie says,
// whatever its bit.
std::int64_t count_of_pattern(const rig& r, rig_side side, rig_pattern pattern);

// The frequency a count stands for in the direction, in Hz.
constexpr std::int64_t frequency_of_count(const rig& r, rig_side side, std::int64_t count)
{
    return r.base + direction_of(r, side).offset + r.step * count;
}

// The frequency a pattern sets in the direction, in Hz.
std::int64_t frequency_of_pattern(const rig& r, rig_side side, rig_pattern pattern);

// The pattern with the tied inputs as their tie says and the rest as in
// `pattern`.
rig_pattern apply_ties(const rig& r, rig_pattern pattern);
