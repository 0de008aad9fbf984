/*
 * Finds which free inputs to set so that their weights add up to a wanted count, or to the nearest
 * one whose frequency is not above the wanted one. make_rig_tables runs first and prepares a
 * search for each direction present, and one more for the transmit-only inputs of a shared rig;
 * the lookups only read them. A search keeps either an entry for each count or the sums of two
 * halves of the inputs, joined at lookup. Both methods work on keys, one bit per free input with
 * the heaviest on top, and choose the greatest key of a sum, so they agree on the pattern.
 */
#include "arith/rig_search.h"

#include <algorithm>
#include <bit>

namespace {

// The pattern of a key, tied inputs included.
rig_pattern pattern_of_key(const input_search& search, std::uint32_t key)
{
    // Key bits follow the order of size, pattern bits the chart's order, so each key bit is moved
    // to its input's place. Starting from the fixed pattern brings in the inputs tied as set.
    rig_pattern pattern = search.fixed_pattern;
    while (key != 0) {
        const int bit = std::countr_zero(key);
        pattern |= rig_pattern{1} << search.input_of_key_bit[bit];
        key &= key - 1;
    }
    return pattern;
}

// The chosen key of the table entries whose counts are reached: each entry
// first holds its greatest key plus one (0: not reached), found by walking
// every key in Gray-code order, one input changed at a time.
void fill_table(input_search& search)
{
    // Both ends are counts of the table, hence the + 1; entry 0 stands for the lowest count.
    const std::int64_t span = search.highest - search.lowest + 1;
    search.entries.assign(static_cast<std::size_t>(span), {0, -1});
    const std::int64_t lowest_free = search.lowest - search.fixed_count;
    std::uint32_t key = 0;
    std::int64_t sum = 0;
    // Key 0 sets no free input and makes sum 0; it is stored as 0 + 1. With free weights 4, 2 and
    // -1 the lowest free sum is -1, so sum 0 is entry 1.
    search.entries[static_cast<std::size_t>(-lowest_free)].pattern = 1;
    const std::uint32_t keys = std::uint32_t{1} << search.free_count;
    for (std::uint32_t i = 1; i < keys; ++i) {
        // The trailing zeros of i name the bit to change: i = 1, 2, 3 gives keys 1, 3, 2. Each key
        // comes up once, at the cost of one addition.
        const int bit = std::countr_zero(i);
        key ^= std::uint32_t{1} << bit;
        sum += (key >> bit & 1) ? search.key_weight[bit] : -search.key_weight[bit];
        auto& entry = search.entries[static_cast<std::size_t>(sum - lowest_free)];
        entry.pattern = std::max(entry.pattern, key + 1);
    }
    for (std::size_t index = 0; index < search.entries.size(); ++index) {
        auto& entry = search.entries[index];
        if (entry.pattern != 0) {
            entry.pattern = pattern_of_key(search, entry.pattern - 1);
            // A reached entry names its own index. The carry below leaves another index in the
            // entries that borrow, which is how find_exact tells them apart.
            entry.reached = static_cast<std::int32_t>(index);
        }
    }
    // Each count not reached takes the nearest reached at or below it in
    // frequency: below in count where the frequency rises with the count,
    // above where it falls.
    input_search::entry last{0, -1};
    // Both ends of the table are reached, by the negative weights alone and by the positive ones
    // alone, so `last` is filled before an entry borrows from it. If counts 0 and 2 are reached
    // and 1 is not, entry 1 takes 0 on a rising rig and 2 on a falling one.
    const auto carry = [&last](input_search::entry& entry) {
        if (entry.reached >= 0)
            last = entry;
        else
            entry = last;
    };
    if (search.rising)
        std::for_each(search.entries.begin(), search.entries.end(), carry);
    else
        std::for_each(search.entries.rbegin(), search.entries.rend(), carry);
}

// Splits the key into low (light) and high (heavy) bits and sums each half apart, far fewer sums
// than one per whole key. Light sums are sorted for binary search; heavy sums stay indexed by key,
// as exact_key needs.
void fill_halves(input_search& search)
{
    // Halves of at most 16 inputs each: 65,536 sums at most on either side.
    search.light_count = search.free_count - search.free_count / 2;
    const std::uint32_t light_keys = std::uint32_t{1} << search.light_count;
    std::vector<std::int64_t> sums(light_keys, 0);
    search.light_sums.resize(light_keys);
    for (std::uint32_t key = 0; key < light_keys; ++key) {
        // Without its lowest set bit a key is smaller, so its sum is already there: key 6 is key 4
        // plus the weight of bit 1.
        if (key != 0)
            sums[key] = sums[key & (key - 1)] + search.key_weight[std::countr_zero(key)];
        search.light_sums[key] = {sums[key], key};
    }
    // Among equal sums the greatest key comes first, and std::unique keeps the first of a run, so
    // the order of keys here decides which pattern is chosen.
    std::sort(search.light_sums.begin(), search.light_sums.end(), [](const auto& a, const auto& b) {
        return a.sum != b.sum ? a.sum < b.sum : a.key > b.key;
    });
    search.light_sums.erase(std::unique(search.light_sums.begin(), search.light_sums.end(),
                                        [](const auto& a, const auto& b) { return a.sum == b.sum; }),
                            search.light_sums.end());
    const int heavy_count = search.free_count - search.light_count;
    const std::uint32_t heavy_keys = std::uint32_t{1} << heavy_count;
    search.heavy_sums.assign(heavy_keys, 0);
    // Heavy keys count from bit 0 again, so light_count is added to reach their weights.
    for (std::uint32_t key = 1; key < heavy_keys; ++key)
        search.heavy_sums[key] = search.heavy_sums[key & (key - 1)] +
                                 search.key_weight[search.light_count + std::countr_zero(key)];
}

// Which inputs a search takes as free, and which tied-set ones it counts,
// each for the transmit-only inputs and for the others.
struct search_inputs {
    bool free_transmit_only;
    bool free_others;
    bool tied_transmit_only;
    bool tied_others;
};

// Gives key bits to the included free inputs and gathers the set ties in the fixed pattern and
// count. An input tied as unset, or free but not included, gets no key bit and stays 0 in the
// patterns found.
input_search make_search(const rig& r, search_inputs take, std::optional<search_method> forced)
{
    const auto included = [&](int i) { return r.inputs[i].transmit_only ? take.free_transmit_only : take.free_others; };
    const auto counted = [&](int i) { return r.inputs[i].transmit_only ? take.tied_transmit_only : take.tied_others; };
    input_search search{};
    search.rising = r.step > 0;
    int order[most_rig_inputs];
    int free_count = 0;
    for (int i = 0; i < r.input_count; ++i) {
        const rig_input& input = r.inputs[i];
        if (input.tie == input_tie::set) {
            // The bit is set even when the weight is not counted: a transmit-only input tied as
            // set shows in a receive pattern but adds nothing to its count.
            search.fixed_pattern |= rig_pattern{1} << i;
            if (counted(i))
                search.fixed_count += input.weight;
        } else if (input.tie == input_tie::free && included(i)) {
            order[free_count++] = i;
        }
    }
    // Heaviest by size first, equal sizes in the chart's order.
    std::stable_sort(order, order + free_count, [&r](int a, int b) {
        const std::int64_t wa = r.inputs[a].weight < 0 ? -r.inputs[a].weight : r.inputs[a].weight;
        const std::int64_t wb = r.inputs[b].weight < 0 ? -r.inputs[b].weight : r.inputs[b].weight;
        // Sizes are compared without their sign, so -8 comes before 4.
        return wa > wb;
    });
    search.free_count = free_count;
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    for (int j = 0; j < free_count; ++j) {
        // The heaviest input takes the top bit, so a greater key prefers heavier inputs. With
        // weights 3, 2 and 1, count 3 is made by key 4 (3 alone) and key 3 (2 + 1); key 4 wins.
        const int bit = free_count - 1 - j;
        search.input_of_key_bit[bit] = order[j];
        search.key_weight[bit] = r.inputs[order[j]].weight;
        (search.key_weight[bit] < 0 ? lowest : highest) += search.key_weight[bit];
    }
    search.lowest = lowest + search.fixed_count;
    search.highest = highest + search.fixed_count;
    // The number of inputs bounds the walk over the keys, the spread of counts the size of the
    // table. A forced method overrides this choice.
    const bool fits_table = free_count <= table_most_free && highest - lowest < table_most_counts;
    search.method = forced.value_or(fits_table ? search_method::table : search_method::halves);
    if (search.method == search_method::table)
        fill_table(search);
    else
        fill_halves(search);
    return search;
}

// The greatest light key of a light sum, or none.
std::optional<std::uint32_t> light_key_of(const input_search& search, std::int64_t sum)
{
    const auto found = std::lower_bound(search.light_sums.begin(), search.light_sums.end(), sum,
                                        [](const auto& entry, std::int64_t value) { return entry.sum < value; });
    // The search stops at the first sum not below the wanted one, which may be greater, so
    // equality is still to be checked.
    if (found == search.light_sums.end() || found->sum != sum)
        return std::nullopt;
    return found->key;
}

// The chosen key reaching `wanted` over the free inputs: the
// heavy half's keys tried from the greatest down, the first with a light
// half to complete it wins, as its key is then the greatest.
std::optional<std::uint32_t> exact_key(const input_search& search, std::int64_t wanted)
{
    for (std::uint32_t heavy = static_cast<std::uint32_t>(search.heavy_sums.size()); heavy-- > 0;) {
        const auto light = light_key_of(search, wanted - search.heavy_sums[heavy]);
        if (light)
            return heavy << search.light_count | *light;
    }
    return std::nullopt;
}

// The free count reached nearest at or below `wanted` in frequency.
std::optional<std::int64_t> nearest_free_count(const input_search& search, std::int64_t wanted)
{
    std::optional<std::int64_t> best;
    for (const std::int64_t heavy : search.heavy_sums) {
        const std::int64_t rest = wanted - heavy;
        const auto& sums = search.light_sums;
        if (search.rising) {
            // The greatest light sum not above `rest` is the one before the first greater: for
            // sums 0, 1, 3 and rest 2, it is 1.
            auto found = std::upper_bound(sums.begin(), sums.end(), rest,
                                          [](std::int64_t value, const auto& entry) { return value < entry.sum; });
            if (found == sums.begin())
                continue;
            const std::int64_t reached = heavy + std::prev(found)->sum;
            if (!best || reached > *best)
                best = reached;
        } else {
            // Where the frequency falls with the count, the count must not be below the wanted
            // one: for sums 0, 1, 3 and rest 2, it is 3.
            auto found = std::lower_bound(sums.begin(), sums.end(), rest,
                                          [](const auto& entry, std::int64_t value) { return entry.sum < value; });
            if (found == sums.end())
                continue;
            const std::int64_t reached = heavy + found->sum;
            if (!best || reached < *best)
                best = reached;
        }
        // `best` holds a value here, as a heavy sum with no partner has already gone on to the
        // next. Nothing is nearer than an exact count.
        if (*best == wanted)
            break;
    }
    return best;
}

struct reached_pattern {
    rig_pattern pattern;
    std::int64_t count;
};

// The chosen pattern of the count reached nearest at or below `count` in
// frequency, tied inputs included.
std::optional<reached_pattern> find_nearest(const input_search& search, std::int64_t count)
{
    if (search.method == search_method::table) {
        if (search.rising ? count < search.lowest : count > search.highest)
            return std::nullopt;
        // Beyond the other end, the end itself is nearest: a rising rig asked for more than its
        // highest count gets the highest.
        count = std::clamp(count, search.lowest, search.highest);
        const auto& entry = search.entries[static_cast<std::size_t>(count - search.lowest)];
        if (entry.reached < 0)
            return std::nullopt;
        return reached_pattern{entry.pattern, search.lowest + entry.reached};
    }
    const auto reached = nearest_free_count(search, count - search.fixed_count);
    if (!reached)
        return std::nullopt;
    // The reached count is a heavy sum plus a light sum, so exact_key has a key to return.
    return reached_pattern{pattern_of_key(search, *exact_key(search, *reached)), *reached + search.fixed_count};
}

std::optional<rig_pattern> find_exact(const input_search& search, std::int64_t count)
{
    // This has to come before the table is read, since the count less the lowest is used as an
    // index.
    if (count < search.lowest || count > search.highest)
        return std::nullopt;
    if (search.method == search_method::table) {
        const auto& entry = search.entries[static_cast<std::size_t>(count - search.lowest)];
        if (entry.reached != count - search.lowest)
            return std::nullopt;
        return entry.pattern;
    }
    const auto key = exact_key(search, count - search.fixed_count);
    if (!key)
        return std::nullopt;
    return pattern_of_key(search, *key);
}

// a / b rounded down, b > 0.
std::int64_t divide_down(std::int64_t a, std::int64_t b)
{
    // Division cuts toward zero: -7 / 5 is -1 with remainder -2, corrected to -2. Uncorrected, a
    // negative distance would round to a frequency above the one asked.
    const std::int64_t quotient = a / b;
    return (a % b != 0 && a < 0) ? quotient - 1 : quotient;
}

}  // namespace

rig_tables make_rig_tables(const rig& r, std::optional<search_method> forced)
{
    rig_tables tables{};
    // Entry 0 is transmit and entry 1 receive; -1 means the rig has no such search.
    tables.search_of_side = {-1, -1};
    tables.transmit_only_search = -1;
    int made = 0;
    // Receive counts no transmit-only input; transmit on a shared rig is
    // the simplex setting, which sets none either.
    if (r.rx.present) {
        tables.searches[made] = make_search(r, {false, true, false, true}, forced);
        tables.search_of_side[1] = made++;
    }
    if (r.tx.present) {
        tables.searches[made] = make_search(r, {!r.shared, true, true, true}, forced);
        tables.search_of_side[0] = made++;
        bool has_transmit_only = false;
        for (int i = 0; i < r.input_count; ++i)
            has_transmit_only |= r.inputs[i].transmit_only && r.inputs[i].tie == input_tie::free;
        if (r.shared && has_transmit_only) {
            tables.searches[made] = make_search(r, {true, false, false, false}, forced);
            // make_search adds the set ties whatever it counts. They are cleared so that this
            // search gives just the transmit-only bits to add to a receive pattern.
            tables.searches[made].fixed_pattern = 0;
            tables.transmit_only_search = made++;
        }
    }
    return tables;
}

rig_setting find_rig_setting(const rig& r, const rig_tables& tables, rig_side side, std::int64_t frequency)
{
    const rig_setting nothing{rig_status::out_of_range, false, 0, 0, 0};
    const rig_direction& way = direction_of(r, side);
    const int index = tables.search_of_side[side == rig_side::tx ? 0 : 1];
    if (index < 0 || frequency < way.from || frequency > way.to)
        return nothing;
    // On the FTC-2640, receive at 30,003,000 Hz is a distance of 8,403,000, count 1680 and a set
    // frequency of 30,000,000, so off grid. With a step of -5000, a distance of 12,000 gives count
    // -2, which stands for 10,000.
    const std::int64_t distance = frequency - r.base - way.offset;
    // The count of the highest grid frequency at or below the one asked.
    const std::int64_t count =
        r.step > 0 ? divide_down(distance, r.step) : -divide_down(distance, -r.step);
    const auto reached = find_nearest(tables.searches[index], count);
    if (!reached)
        return nothing;
    const std::int64_t set_frequency = frequency_of_count(r, side, reached->count);
    // Where the weights leave gaps, the nearest count below can fall under the direction's range.
    if (set_frequency < way.from)
        return nothing;
    // Off grid covers both a frequency between two steps and a whole count that no pattern makes.
    const bool on_grid = distance % r.step == 0 && reached->count == count;
    return {on_grid ? rig_status::ok : rig_status::off_grid, true, reached->pattern, reached->count, set_frequency};
}

std::optional<rig_pattern> find_exact_pattern(const rig_tables& tables, rig_side side, std::int64_t count)
{
    const int index = tables.search_of_side[side == rig_side::tx ? 0 : 1];
    if (index < 0)
        return std::nullopt;
    return find_exact(tables.searches[index], count);
}

std::optional<rig_pattern> find_shared_transmit(const rig& r, const rig_tables& tables, rig_pattern receive_pattern,
                                                std::int64_t frequency)
{
    if (!r.tx.present || frequency < r.tx.from || frequency > r.tx.to)
        return std::nullopt;
    const std::int64_t distance = frequency - r.base - r.tx.offset;
    if (distance % r.step != 0)
        return std::nullopt;
    // The free transmit-only inputs are cleared first, so that `missing` is all they have to
    // supply and the final OR cannot mix in old bits.
    for (int i = 0; i < r.input_count; ++i)
        if (r.inputs[i].transmit_only && r.inputs[i].tie == input_tie::free)
            receive_pattern &= ~(rig_pattern{1} << i);
    // If the receive pattern makes 100 on transmit and 112 is wanted, the transmit-only inputs
    // must make exactly 12; there is no rounding to a nearby count.
    const std::int64_t missing = distance / r.step - count_of_pattern(r, rig_side::tx, receive_pattern);
    if (missing == 0)
        return receive_pattern;
    if (tables.transmit_only_search < 0)
        return std::nullopt;
    const auto shift = find_exact(tables.searches[tables.transmit_only_search], missing);
    if (!shift)
        return std::nullopt;
    return receive_pattern | *shift;
}

bool direction_reachable(const rig& r, const rig_tables& tables, rig_side side)
{
    const rig_direction& way = direction_of(r, side);
    // The search looks down from the top of the range, so it fails only when no pattern lands
    // within the range at all.
    return way.present && find_rig_setting(r, tables, side, way.to).set;
}
