// The operands of kelmor-plan's commands. Each is read whole or the run
// ends with a usage error that names it.
#pragma once

#include <cstdint>

#include "plan/frequency.h"
#include "plan/rows.h"

// FREQUENCY: see parse_frequency_operand.
hertz read_frequency(const char* text);

// OFFSET: a FREQUENCY with an optional sign.
hertz read_offset(const char* text);

// STEP: see parse_step_operand.
hertz read_step(const char* text);

// FROM or TO of change: the bits of a PATTERN (parse_bits_pattern) or else a
// FREQUENCY, filled into `row` as its setting in the direction; the
// channel and the name are left as they are.
void read_setting(setting_row& row, direction side, const char* text);

// PATTERN: see parse_pattern.
std::uint16_t read_pattern(const char* text);

// "tx" or "rx".
direction read_direction(const char* text);
