// The rows of kelmor-plan for a rig other than the FTC-2640: the same
// fields as rows.h fills, from the rig's exact search.
#pragma once

#include "plan/profile/profile.h"
#include "plan/rows.h"

// The rig's side for a direction.
constexpr rig_side side_of(direction side) { return side == direction::tx ? rig_side::tx : rig_side::rx; }

// Fills in the setting of `requested` for a direction the rig has, as
// find_rig_setting finds it: out of range (nothing set), off-grid or ok.
// The channel and the name are left as they are.
void set_rig_frequency(setting_row& row, const loaded_rig& loaded, direction side, hertz requested);

// Fills in what `pattern` sets in a direction the rig has: always a
// setting, out of range when the frequency lies outside the direction's
// range. No requested frequency.
void set_rig_decoded(setting_row& row, const loaded_rig& loaded, direction side, rig_pattern pattern);

// The transmit row of a channel on a shared rig, received by
// `receive_pattern` (`receive_set` false: its receive row set nothing):
// that pattern with the transmit-only inputs that move it to `requested`.
// Outside the transmit range, nothing is set: out of range. Where no set of
// transmit-only inputs makes it, or the receive row set nothing, nothing
// is set either: out of range, marked no_shift when there was a pattern.
void set_rig_shared_transmit(setting_row& row, const loaded_rig& loaded, bool receive_set,
                             rig_pattern receive_pattern, hertz requested);
