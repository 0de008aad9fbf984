// A rig's patterns as people read and write them: in the chart's order and
// digits, or as the names of the set inputs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "arith/rig.h"

// The pattern as the chart prints it: each input in the chart's order as
// the rig's digit for its state, with `separator` between them unless it
// is '\0' ("0 1 0 1 0 0 1 0 1", "010100101").
void append_rig_digits(std::string& out, const rig& r, rig_pattern pattern, char separator);

// The names of the set inputs in the chart's order, `separator` between
// them ("N9,N6,N2"); nothing when none is set.
void append_rig_set_names(std::string& out, const rig& r, rig_pattern pattern, char separator);

// A pattern typed for a rig, in one of three forms:
//   its digits in the chart's order, one for each input, together or each
//   apart by one blank ("010100101", "0 1 0 1 0 0 1 0 1");
//   the names of the set inputs, comma-separated, each once, in any order
//   ("N9,N6,N2");
//   "none": no input set.
// Tied inputs are read as typed; what they count is the tie's.
std::optional<rig_pattern> parse_rig_pattern(const rig& r, std::string_view text);
