// One row of kelmor-plan's output: one setting of the diode matrix, with the
// same fields in every format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "plan/frequency.h"

enum class direction { tx, rx };

enum class setting_status { ok, off_grid, out_of_range };

struct setting_row {
    std::string channel;             // CHIRP's Location, else the position from 1
    std::string name;                // CHIRP's Name, the operand as typed, or empty
    direction side;                  // tx or rx
    std::optional<hertz> requested;  // the frequency asked for; none for a decoded pattern
    bool set;                        // false: out of range, nothing set (no reached, matrix, bits)
    std::int32_t reached_khz;        // the frequency the matrix sets
    std::int32_t matrix_khz;         // the sum of the open diodes' weights
    std::uint16_t bits;              // bit i set: diode i open
    setting_status status;
};
