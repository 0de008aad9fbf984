// Fuzzes the reader of rig profiles. Whatever the bytes, it gives a rig or
// a fault, never both, and a fault has a message. A rig it gives keeps the
// promises the search relies on, checked from the rig's own fields: at most
// 32 inputs, no weight or step of 0, ranges in order, every range reached;
// and the setting of each range's ends and middle is a pattern whose
// frequency, summed here input by input, is the one the setting reports,
// at or below the one asked, within the range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "arith/rig_search.h"
#include "plan/profile/profile.h"
#include "plan/profile/rig_choice.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

std::int64_t sum_of(const rig& r, rig_side side, rig_pattern pattern)
{
    std::int64_t frequency = r.base + direction_of(r, side).offset;
    for (int i = 0; i < r.input_count; ++i) {
        const rig_input& input = r.inputs[i];
        const bool on = input.tie == input_tie::set || (input.tie == input_tie::free && (pattern >> i & 1));
        if (on && (side == rig_side::tx || !input.transmit_only))
            frequency += input.weight * r.step;
    }
    return frequency;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const profile_result result = read_profile(text, "fuzz.toml");
    if (!result.rig) {
        check(!describe_profile_fault(result.fault).empty());
        return 0;
    }
    const rig& r = result.rig->value;
    check(r.input_count >= 1 && r.input_count <= most_rig_inputs);
    check(r.step != 0);
    for (int i = 0; i < r.input_count; ++i)
        check(r.inputs[i].weight != 0 && !r.inputs[i].name.empty());
    check(r.tx.present || r.rx.present);
    for (const rig_side side : {rig_side::tx, rig_side::rx}) {
        const rig_direction& way = direction_of(r, side);
        if (!way.present)
            continue;
        check(way.from <= way.to);
        check(direction_reachable(r, result.rig->tables, side));
        for (const std::int64_t asked : {way.from, way.to, way.from + (way.to - way.from) / 2}) {
            const rig_setting setting = find_rig_setting(r, result.rig->tables, side, asked);
            if (!setting.set)
                continue;
            check(setting.frequency <= asked && setting.frequency >= way.from);
            check(sum_of(r, side, setting.pattern) == setting.frequency);
            check((setting.status == rig_status::ok) == (setting.frequency == asked));
        }
    }
    return 0;
}
