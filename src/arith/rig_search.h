// The setting of a frequency on a rig: an exact search, for any weights
// (negative, overlapping, BCD, tied), over tables made once per rig.
//
// Of all patterns whose count reaches the frequency, the chosen one is the
// one a person finds working down the chart from the heaviest input (by the
// size of its weight; equal sizes in the chart's order) to the lightest:
// compared input by input in that order, the first input where two patterns
// differ is set in the chosen one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "arith/rig.h"

enum class rig_status { ok, off_grid, out_of_range };

// What a frequency gets in a direction. Out of range: nothing set, and
// pattern, count and frequency are 0.
struct rig_setting {
    rig_status status;
    bool set;
    rig_pattern pattern;     // with the tied inputs as they are tied
    std::int64_t count;      // the count the pattern makes
    std::int64_t frequency;  // Hz the pattern sets
};

// How the search of one set of free inputs finds a count.
enum class search_method { table, halves };

// The search over one set of free inputs (those that count in a direction,
// or the transmit-only ones of a shared rig), the tied ones added as fixed.
// Key bit b stands for a free input, the heaviest in the top bit, so that
// of two patterns reaching a count the chosen one has the greater key.
struct input_search {
    int free_count;
    std::array<int, most_rig_inputs> input_of_key_bit;
    std::array<std::int64_t, most_rig_inputs> key_weight;
    rig_pattern fixed_pattern;  // the inputs tied set
    std::int64_t fixed_count;   // what they count
    std::int64_t lowest;        // the lowest count reached, fixed part included
    std::int64_t highest;       // the highest
    bool rising;                // the frequency rises with the count (step > 0)
    search_method method;
    // table: for each count from lowest to highest, the chosen pattern of
    // the count reached nearest at or below it in frequency, and that count
    // less `lowest` (-1: none).
    struct entry {
        rig_pattern pattern;
        std::int32_t reached;
    };
    std::vector<entry> entries;
    // halves: the sum of each key of the heavy inputs (the key bits from
    // light_count up), and the sums of the light ones, rising, each once
    // with the greatest light key reaching it.
    int light_count;
    std::vector<std::int64_t> heavy_sums;
    struct light_sum {
        std::int64_t sum;
        std::uint32_t key;
    };
    std::vector<light_sum> light_sums;
};

// The searches of a rig: one for each direction it has (the same one where
// both count the same inputs), and on a shared rig one over its
// transmit-only inputs alone.
struct rig_tables {
    std::array<input_search, 3> searches;
    std::array<int, 2> search_of_side;  // -1 for a direction the rig lacks
    int transmit_only_search;           // -1 unless shared with transmit-only inputs
};

// The counts in tables of a rig whose free inputs span at most this many
// counts and number at most table_most_free; other rigs search by halves.
inline constexpr std::int64_t table_most_counts = std::int64_t{1} << 19;
inline constexpr int table_most_free = 22;

// Makes the tables of a rig, by the method each search would choose, or by
// `forced` for all of them (so that both methods can be checked on one rig).
// The rig's counts must fit 62 bits.
rig_tables make_rig_tables(const rig& r, std::optional<search_method> forced = std::nullopt);

// The setting of `frequency` (Hz) in a direction the rig has: out of range
// outside the direction's range; else the chosen pattern of the count the
// frequency stands for, ok when that count is reached and the frequency is
// on the grid; else off-grid, the highest frequency reached below it that
// is still within the range; out of range when none is.
rig_setting find_rig_setting(const rig& r, const rig_tables& tables, rig_side side, std::int64_t frequency);

// The chosen pattern reaching exactly `count` in a direction the rig has,
// tied inputs included; none when no pattern does.
std::optional<rig_pattern> find_exact_pattern(const rig_tables& tables, rig_side side, std::int64_t count);

// On a shared rig, the transmit setting of a channel received by
// `receive_pattern` and sending on `frequency`: the receive pattern with
// the chosen set of transmit-only inputs that moves it there. None when no
// set of them does (or the frequency is off the grid or out of the transmit
// range); the receive pattern alone when it transmits there already.
std::optional<rig_pattern> find_shared_transmit(const rig& r, const rig_tables& tables, rig_pattern receive_pattern,
                                                std::int64_t frequency);

// Whether any pattern sets a frequency within the direction's range.
bool direction_reachable(const rig& r, const rig_tables& tables, rig_side side);
