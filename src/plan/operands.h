// The operands of kelmor-plan's commands. Each is read whole or the run
// ends with a usage error that names it.
#pragma once

#include <cstdint>
#include <vector>

#include "plan/frequency.h"
#include "plan/rows.h"

// FREQUENCY: see parse_frequency_operand.
hertz read_frequency(const char* text);

// OFFSET: a FREQUENCY with an optional sign.
hertz read_offset(const char* text);

// STEP: see parse_step_operand.
hertz read_step(const char* text);

// FROM or TO of change: a PATTERN (the bits, "none", or a list of diodes
// with a comma) or else a FREQUENCY, filled into `row` as its setting in
// the direction; the channel and the name are left as they are. A number
// without a comma is a FREQUENCY, and "0,9" is diodes 0 and 9, not 0.9 MHz.
void read_setting(setting_row& row, direction side, const char* text);

// Ends the run with a usage error when four operands in a row are each four
// digits 0 or 1: a grouped pattern typed without its quotes, which the
// shell split. The message shows it quoted.
void fail_on_unquoted_groups(const std::vector<const char*>& operands);

// PATTERN: see parse_pattern.
std::uint16_t read_pattern(const char* text);

// "tx" or "rx".
direction read_direction(const char* text);
