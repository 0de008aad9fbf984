/*
 * Turns a pattern into its count of steps and that count into a frequency in Hz. Ties are applied
 * before counting, so the bit passed for a tied input makes no difference.
 */
#include "arith/rig.h"

rig_pattern apply_ties(const rig& r, rig_pattern pattern)
{
    for (int i = 0; i < r.input_count; ++i) {
        const rig_pattern bit = rig_pattern{1} << i;
        if (r.inputs[i].tie == input_tie::set)
            pattern |= bit;
        else if (r.inputs[i].tie == input_tie::unset)
            pattern &= ~bit;
    }
    return pattern;
}

std::int64_t count_of_pattern(const rig& r, rig_side side, rig_pattern pattern)
{
    pattern = apply_ties(r, pattern);
    // On the FTC-2640, bits 0 and 15 make 32768 + 1 = 32769.
    std::int64_t count = 0;
    for (int i = 0; i < r.input_count; ++i)
        if ((pattern >> i & 1) && input_counts(r, i, side))
            count += r.inputs[i].weight;
    return count;
}

std::int64_t frequency_of_pattern(const rig& r, rig_side side, rig_pattern pattern)
{
    return frequency_of_count(r, side, count_of_pattern(r, side, pattern));
}
