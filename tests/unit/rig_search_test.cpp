// The exact search against a brute force written from the rules: every
// pattern of a small rig tried, the highest frequency at or below the one
// asked kept, and of the patterns setting it the one that is set first when
// the inputs are read from the heaviest down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "arith/rig.h"
#include "arith/rig_search.h"

namespace {

struct brute_answer {
    bool set;
    rig_status status;
    rig_pattern pattern;
    std::int64_t frequency;
};

// Whether a pattern is one the direction can have: tied inputs as tied,
// transmit-only inputs unset on receive and in a shared rig's simplex
// transmit setting.
bool allowed(const rig& r, rig_side side, rig_pattern pattern)
{
    for (int i = 0; i < r.input_count; ++i) {
        const bool on = pattern >> i & 1;
        const rig_input& input = r.inputs[i];
        if (input.tie == input_tie::set && !on)
            return false;
        if (input.tie == input_tie::unset && on)
            return false;
        if (input.tie == input_tie::free && input.transmit_only && on && (side == rig_side::rx || r.shared))
            return false;
    }
    return true;
}

// The inputs from the heaviest (by size) to the lightest, equal sizes in
// the chart's order.
std::vector<int> heaviest_first(const rig& r)
{
    std::vector<int> order;
    for (int size_rank = 0; size_rank < r.input_count; ++size_rank)
        order.push_back(size_rank);
    std::stable_sort(order.begin(), order.end(), [&r](int a, int b) {
        return std::abs(r.inputs[a].weight) > std::abs(r.inputs[b].weight);
    });
    return order;
}

// Whether `a` is chosen over `b`: the first input that differs, heaviest
// first, is set in `a`.
bool chosen_over(const std::vector<int>& order, rig_pattern a, rig_pattern b)
{
    for (int i : order)
        if ((a >> i & 1) != (b >> i & 1))
            return a >> i & 1;
    return false;
}

brute_answer brute_setting(const rig& r, rig_side side, std::int64_t frequency)
{
    const rig_direction& way = direction_of(r, side);
    brute_answer none{false, rig_status::out_of_range, 0, 0};
    if (frequency < way.from || frequency > way.to)
        return none;
    const std::vector<int> order = heaviest_first(r);
    bool found = false;
    brute_answer best = none;
    const std::uint64_t patterns = std::uint64_t{1} << r.input_count;
    for (std::uint64_t p = 0; p < patterns; ++p) {
        const auto pattern = static_cast<rig_pattern>(p);
        if (!allowed(r, side, pattern))
            continue;
        std::int64_t f = r.base + way.offset;
        for (int i = 0; i < r.input_count; ++i)
            if ((pattern >> i & 1) && (side == rig_side::tx || !r.inputs[i].transmit_only))
                f += r.step * r.inputs[i].weight;
        if (f > frequency || f < way.from)
            continue;
        if (!found || f > best.frequency || (f == best.frequency && chosen_over(order, pattern, best.pattern))) {
            found = true;
            best = {true, f == frequency ? rig_status::ok : rig_status::off_grid, pattern, f};
        }
    }
    return found ? best : none;
}

// Compares the search by each method with the brute force on every
// frequency of both ranges and a little beyond, at half steps.
void check_against_brute_force(const rig& r, const std::string& what)
{
    for (const search_method method : {search_method::table, search_method::halves}) {
        const rig_tables tables = make_rig_tables(r, method);
        for (const rig_side side : {rig_side::tx, rig_side::rx}) {
            const rig_direction& way = direction_of(r, side);
            if (!way.present)
                continue;
            const std::int64_t half = std::abs(r.step) / 2;
            for (std::int64_t f = way.from - 3 * half; f <= way.to + 3 * half; f += half) {
                const brute_answer want = brute_setting(r, side, f);
                const rig_setting got = find_rig_setting(r, tables, side, f);
                const std::string where = what + (method == search_method::table ? " table " : " halves ") +
                                          (side == rig_side::tx ? "tx " : "rx ") + std::to_string(f);
                ASSERT_EQ(got.set, want.set) << where;
                ASSERT_EQ(got.status, want.status) << where;
                ASSERT_EQ(got.pattern, want.pattern) << where;
                ASSERT_EQ(got.frequency, want.frequency) << where;
                if (got.set) {
                    ASSERT_EQ(frequency_of_pattern(r, side, got.pattern), got.frequency) << where;
                    ASSERT_EQ(frequency_of_count(r, side, got.count), got.frequency) << where;
                }
            }
        }
    }
}

struct small_input {
    std::int64_t weight;
    input_tie tie = input_tie::free;
    bool transmit_only = false;
};

rig make_small_rig(std::int64_t base, std::int64_t step, std::vector<small_input> inputs, bool shared = false)
{
    rig r{};
    r.name = "test";
    r.base = base;
    r.step = step;
    r.shared = shared;
    r.input_count = static_cast<int>(inputs.size());
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        r.inputs[i] = {"x", inputs[i].weight, inputs[i].tie, inputs[i].transmit_only};
        (inputs[i].weight * step < 0 ? lowest : highest) += inputs[i].weight * step;
    }
    // Ranges covering every count with a margin cut off either end, so
    // that both the range and the reach decide.
    r.tx = {true, 0, base + lowest + std::abs(step), base + highest - std::abs(step)};
    r.rx = {true, 7 * step, base + 7 * step + lowest, base + 7 * step + highest};
    return r;
}

struct named_rig {
    const char* what;
    rig r;
};

TEST(RigSearch, SmallRigsMatchTheBruteForce)
{
    using t = input_tie;
    const named_rig rigs[] = {
        {"binary", make_small_rig(1000, 10, {{32}, {16}, {8}, {4}, {2}, {1}})},
        {"negative weights", make_small_rig(5000, 10, {{4}, {-3}, {2}, {1}, {-1}, {5}})},
        {"overlapping", make_small_rig(0, 5, {{8}, {4}, {2}, {1}, {3}, {1}, {2}})},
        {"BCD", make_small_rig(0, 25, {{80}, {40}, {20}, {10}, {8}, {4}, {2}, {1}})},
        {"tied", make_small_rig(0, 10, {{16, t::set}, {8}, {4, t::unset}, {2}, {1}, {3, t::set}})},
        {"negative step", make_small_rig(30265, -10, {{1}, {2}, {4}, {8}, {16}, {32, t::unset}, {64, t::set}})},
        {"negative step, negative weight", make_small_rig(100000, -100, {{-7}, {3}, {5}, {-2}, {1}, {6}})},
        {"transmit-only", make_small_rig(0, 25, {{-200}, {50}, {40}, {20}, {10}, {8}, {-184, t::free, true}})},
        {"shared", make_small_rig(0, 25, {{-200}, {50}, {40}, {20}, {10}, {8}, {-184, t::free, true}}, true)},
        {"shared, tied transmit-only",
         make_small_rig(0, 25, {{9}, {5}, {3}, {1}, {-4, t::set, true}, {2, t::free, true}}, true)},
        {"one input", make_small_rig(0, 1000, {{1}})},
        {"equal sizes", make_small_rig(0, 10, {{3}, {-3}, {3}, {1}, {-1}})},
    };
    for (const named_rig& test : rigs)
        check_against_brute_force(test.r, test.what);
}

TEST(RigSearch, RandomRigsMatchTheBruteForce)
{
    std::mt19937 random(2640);
    for (int round = 0; round < 300; ++round) {
        const int count = 1 + static_cast<int>(random() % 9);
        std::vector<small_input> inputs;
        for (int i = 0; i < count; ++i) {
            std::int64_t weight = static_cast<std::int64_t>(random() % 41) - 20;
            if (weight == 0)
                weight = 1;
            const unsigned kind = random() % 10;
            inputs.push_back({weight, kind == 0 ? input_tie::set : kind == 1 ? input_tie::unset : input_tie::free,
                              kind == 2});
        }
        const std::int64_t step = (random() % 2 ? 10 : -10) * (1 + static_cast<std::int64_t>(random() % 3));
        const rig r = make_small_rig(static_cast<std::int64_t>(random() % 1000) * 10, step, inputs, random() % 3 == 0);
        check_against_brute_force(r, "random rig " + std::to_string(round));
    }
}

// The shared rig's transmit: the receive pattern with the transmit-only
// inputs that make the shift, or nothing where none does.
TEST(RigSearch, SharedTransmitAddsTheTransmitOnlyInputs)
{
    using t = input_tie;
    const rig r = make_small_rig(0, 25, {{9}, {5}, {3}, {1}, {-4, t::free, true}, {-2, t::free, true}, {-2, t::free, true}},
                                 true);
    const rig_tables tables = make_rig_tables(r);
    const rig_pattern receive = 0b0001;  // 9 steps
    struct shift_case {
        std::int64_t frequency;
        bool found;
        rig_pattern pattern;
    };
    const shift_case cases[] = {
        {9 * 25, true, 0b0001},               // simplex: no transmit-only input
        {5 * 25, true, 0b0010001},            // -4
        {7 * 25, true, 0b0100001},            // -2: the first of the equal ones
        {3 * 25, true, 0b0110001},            // -4 -2: -2 first by chart order
        {1 * 25, true, 0b1110001},            // -8
        {0 * 25, false, 0},                   // -9 cannot be made
        {8 * 25 + 5, false, 0},               // off the grid
    };
    for (const shift_case& c : cases) {
        const auto got = find_shared_transmit(r, tables, receive, c.frequency);
        ASSERT_EQ(got.has_value(), c.found) << c.frequency;
        if (c.found) {
            EXPECT_EQ(*got, c.pattern) << c.frequency;
        }
    }
}

// The FTC-2640 as a rig sets every frequency of both directions as the
// diode arithmetic does: its inputs are listed diode 15 first.
TEST(RigSearch, TheFtc2640AsARigSetsWhatTheDiodeArithmeticSets)
{
    const rig& r = ftc_2640;
    const rig_tables tables = make_rig_tables(r);
    const auto reversed = [](std::uint32_t bits) {
        rig_pattern pattern = 0;
        for (int i = 0; i <= highest_diode; ++i)
            if (bits >> i & 1)
                pattern |= rig_pattern{1} << (highest_diode - i);
        return pattern;
    };
    for (std::int32_t khz = 0; khz <= transmit_maximum() + 10; ++khz) {
        for (const rig_side side : {rig_side::tx, rig_side::rx}) {
            const bool tx = side == rig_side::tx;
            const std::int32_t lowest = tx ? diode_weights.weights[0] : receive_minimum;
            const std::int32_t highest = tx ? transmit_maximum() : receive_maximum();
            const rig_setting got = find_rig_setting(r, tables, side, std::int64_t{khz} * 1000);
            if (khz < lowest || khz > highest) {
                ASSERT_FALSE(got.set) << khz;
                continue;
            }
            const diode_pattern want = find_diode_pattern(tx ? transmit_code(khz) : receive_code(khz));
            std::uint32_t bits = 0;
            for (int i = 0; i <= highest_diode; ++i)
                bits |= static_cast<std::uint32_t>(want.open[i]) << i;
            ASSERT_TRUE(got.set) << khz;
            ASSERT_EQ(got.pattern, reversed(bits)) << khz;
            ASSERT_EQ(got.status, khz % 5 == 0 ? rig_status::ok : rig_status::off_grid) << khz;
            ASSERT_EQ(got.frequency, std::int64_t{want.reached_code + (tx ? 0 : receive_offset)} * 1000) << khz;
            if (khz < highest) {
                const rig_setting between = find_rig_setting(r, tables, side, std::int64_t{khz} * 1000 + 500);
                ASSERT_EQ(between.status, rig_status::off_grid) << khz;
                ASSERT_EQ(between.pattern, got.pattern) << khz;
            }
        }
    }
    for (std::uint32_t bits = 0; bits < 65536; ++bits) {
        std::int64_t code = 0;
        for (int i = 0; i <= highest_diode; ++i)
            if (bits >> i & 1)
                code += diode_weights.weights[i];
        ASSERT_EQ(frequency_of_pattern(r, rig_side::tx, reversed(bits)), code * 1000);
        ASSERT_EQ(frequency_of_pattern(r, rig_side::rx, reversed(bits)), (code + receive_offset) * 1000);
    }
}

// A rig of 32 inputs searches by halves, exactly.
TEST(RigSearch, ThirtyTwoInputsSearchByHalves)
{
    rig r{};
    r.name = "wide";
    r.base = 0;
    r.step = 1;
    r.input_count = 32;
    for (int i = 0; i < 32; ++i)
        r.inputs[i] = {"x", std::int64_t{1} << (31 - i), input_tie::free, false};
    r.inputs[31].weight = -3;  // the lightest subtracts
    r.tx = {true, 0, 0, (std::int64_t{1} << 32) - 4};
    const rig_tables tables = make_rig_tables(r);
    EXPECT_EQ(tables.searches[tables.search_of_side[0]].method, search_method::halves);
    const rig_setting one = find_rig_setting(r, tables, rig_side::tx, 1);
    ASSERT_TRUE(one.set);
    EXPECT_EQ(one.status, rig_status::ok);
    EXPECT_EQ(one.pattern, rig_pattern{1} << 29 | rig_pattern{1} << 31);  // 4 - 3: no 1 to set
    const rig_setting top = find_rig_setting(r, tables, rig_side::tx, (std::int64_t{1} << 32) - 4);
    EXPECT_EQ(top.status, rig_status::ok);
    EXPECT_EQ(top.pattern, rig_pattern{0x3fffffff});  // all but the 2 and the -3
    EXPECT_FALSE(direction_reachable(r, tables, rig_side::rx));
    EXPECT_TRUE(direction_reachable(r, tables, rig_side::tx));
}

}  // namespace
