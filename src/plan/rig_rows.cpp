/*
 * Fills the setting fields of a setting_row for a rig described by a profile, from a requested
 * frequency or an input pattern. Each entry point first resets the kHz fields, records the side
 * and the request, then goes through set_pattern or set_nothing. set_pattern leaves the status to
 * its caller, while set_nothing writes it.
 */
#include "plan/rig_rows.h"

namespace {

// Clears no_shift as well, so only set_rig_shared_transmit can leave it true.
void clear_legacy_fields(setting_row& row)
{
    row.reached_khz = 0;
    row.matrix_khz = 0;
    row.bits = 0;
    row.no_shift = false;
}

void set_pattern(setting_row& row, const rig& r, direction side, rig_pattern pattern, hertz frequency)
{
    row.set = true;
    row.pattern = pattern;
    row.reached_hz = frequency;
    // With an offset of 10,700,000 Hz, a frequency of 146,000,000 Hz gives 135,300,000.
    row.matrix_hz = frequency - direction_of(r, side_of(side)).offset;
}

void set_nothing(setting_row& row)
{
    row.set = false;
    row.pattern = 0;
    row.reached_hz = 0;
    row.matrix_hz = 0;
    row.status = setting_status::out_of_range;
}

}  // namespace

void set_rig_frequency(setting_row& row, const loaded_rig& loaded, direction side, hertz requested)
{
    clear_legacy_fields(row);
    row.side = side;
    row.requested = requested;
    const rig_setting setting = find_rig_setting(loaded.value, loaded.tables, side_of(side), requested);
    if (!setting.set) {
        set_nothing(row);
        return;
    }
    set_pattern(row, loaded.value, side, setting.pattern, setting.frequency);
    // Unset results have already returned, so any status but ok means off-grid here.
    row.status = setting.status == rig_status::ok ? setting_status::ok : setting_status::off_grid;
}

void set_rig_decoded(setting_row& row, const loaded_rig& loaded, direction side, rig_pattern pattern)
{
    clear_legacy_fields(row);
    row.side = side;
    row.requested.reset();
    const rig& r = loaded.value;
    const hertz frequency = frequency_of_pattern(r, side_of(side), pattern);
    set_pattern(row, r, side, apply_ties(r, pattern), frequency);
    const rig_direction& way = direction_of(r, side_of(side));
    // Both ends are in range; 1 Hz above way.to is not, yet the pattern stays set.
    row.status = frequency >= way.from && frequency <= way.to ? setting_status::ok : setting_status::out_of_range;
}

void set_rig_shared_transmit(setting_row& row, const loaded_rig& loaded, bool receive_set,
                             rig_pattern receive_pattern, hertz requested)
{
    clear_legacy_fields(row);
    row.side = direction::tx;
    row.requested = requested;
    const rig_direction& way = loaded.value.tx;
    // Tested before the search, so a request outside the range never gets no_shift.
    if (requested < way.from || requested > way.to) {
        set_nothing(row);
        return;
    }
    const std::optional<rig_pattern> pattern =
        receive_set ? find_shared_transmit(loaded.value, loaded.tables, receive_pattern, requested) : std::nullopt;
    if (!pattern) {
        set_nothing(row);
        row.no_shift = receive_set;
        return;
    }
    set_pattern(row, loaded.value, direction::tx, *pattern, requested);
    row.status = setting_status::ok;
}
