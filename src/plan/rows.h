// One row of kelmor-plan's output: one setting of the diode matrix, with the
// same fields in every format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "arith/diodes.h"
#include "arith/rig.h"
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
    // With a rig other than the FTC-2640 (output_choice::rig) the setting
    // is these, and the kHz fields and bits above stay 0.
    rig_pattern pattern = 0;  // bit i set: the rig's input i set
    hertz reached_hz = 0;     // the frequency the pattern sets
    hertz matrix_hz = 0;      // what the inputs make: the frequency less the direction's offset
    bool no_shift = false;    // a shared rig's transmit that its receive pattern cannot make
    // The channel and the name are known to be whole UTF-8 sequences, so a
    // writer need not look again; false: not known.
    bool names_utf8 = false;
    long line = 0;            // the channel file's line its record begins on, from 1; 0: not from a file
};

// The ranges of the two directions, in kHz, both ends included, as the
// diode arithmetic gives them: transmit from the lightest weight (the lowest
// frequency a diode sets) to full scale; receive from the lowest frequency
// the receiver takes to full scale above the receive offset.
inline constexpr std::int32_t transmit_lowest_khz = diode_weights.weights[0];
inline constexpr std::int32_t transmit_highest_khz = transmit_maximum();
inline constexpr std::int32_t receive_lowest_khz = receive_minimum;
inline constexpr std::int32_t receive_highest_khz = receive_maximum();

// The spacing of the matrix's frequencies, the weight of diode 0.
inline constexpr std::int32_t grid_step_khz = diode_weights.weights[0];
inline constexpr hertz grid_step = hertz{grid_step_khz} * hertz_per_khz;

// The row of an operand before it is read: channel `channel`, named as
// typed, nothing set yet.
setting_row make_operand_row(const char* channel, const char* operand, direction side);

// Fills in the setting of `requested` for the direction: out of range when
// it lies outside the direction's range (nothing set), else the matrix
// value (transmit: the frequency; receive: the frequency less the receive
// offset) taken down to the greatest multiple of the grid step, off-grid
// when that changed it. The channel and the name are left as they are.
void set_requested_frequency(setting_row& row, direction side, hertz requested);

// Fills in what the open diodes `bits` set in the direction: always a
// setting, out of range when the frequency reached lies outside the
// direction's range. No requested frequency. The channel and the name are
// left as they are.
void set_decoded_pattern(setting_row& row, direction side, std::uint16_t bits);

// The lowest and highest frequency of a direction's range, in kHz.
std::int32_t lowest_khz(direction side);
std::int32_t highest_khz(direction side);

// The frequency the matrix value stands for in the direction, and back.
std::int32_t frequency_of_matrix(direction side, std::int32_t matrix_khz);
hertz matrix_of_frequency(direction side, hertz frequency);
