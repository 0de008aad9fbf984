#include "plan/rows.h"

setting_row make_operand_row(const char* channel, const char* operand, direction side)
{
    // The strings are made in place, not assigned into an empty row, in
    // which GCC 12's optimizer under the sanitizers sees a copy that
    // overlaps itself (-Werror=restrict), which it cannot be.
    return {.channel = channel,
            .name = operand,
            .side = side,
            .requested = std::nullopt,
            .set = false,
            .reached_khz = 0,
            .matrix_khz = 0,
            .bits = 0,
            .status = setting_status::ok};
}

std::int32_t lowest_khz(direction side)
{
    return side == direction::tx ? transmit_lowest_khz : receive_lowest_khz;
}

std::int32_t highest_khz(direction side)
{
    return side == direction::tx ? transmit_highest_khz : receive_highest_khz;
}

std::int32_t frequency_of_matrix(direction side, std::int32_t matrix_khz)
{
    return side == direction::tx ? matrix_khz : matrix_khz + receive_offset;
}

// Works in hertz, so a part of a kilohertz in the request survives for the grid test.
hertz matrix_of_frequency(direction side, hertz frequency)
{
    return side == direction::tx ? frequency : frequency - hertz{receive_offset} * hertz_per_khz;
}

void set_requested_frequency(setting_row& row, direction side, hertz requested)
{
    row.side = side;
    row.requested = requested;
    if (requested < hertz{lowest_khz(side)} * hertz_per_khz ||
        requested > hertz{highest_khz(side)} * hertz_per_khz) {
        row.set = false;
        row.reached_khz = 0;
        row.matrix_khz = 0;
        row.bits = 0;
        row.status = setting_status::out_of_range;
        return;
    }
    // Within the range the matrix value is at least 0 and at most full
    // scale, so it fits the arithmetic's integers.
    const hertz matrix = matrix_of_frequency(side, requested);
    const auto matrix_khz = static_cast<std::int32_t>(matrix / grid_step * grid_step_khz);
    const diode_bits pattern = find_diode_bits(matrix_khz);
    row.set = true;
    row.matrix_khz = pattern.reached_code;
    row.reached_khz = frequency_of_matrix(side, pattern.reached_code);
    row.bits = pattern.bits;
    row.status = matrix % grid_step == 0 ? setting_status::ok : setting_status::off_grid;
}

void set_decoded_pattern(setting_row& row, direction side, std::uint16_t bits)
{
    std::int32_t matrix = 0;
    for (int i = 0; i <= highest_diode; ++i)
        if (bits & (1u << i))
            matrix += diode_weights.weights[i];
    row.side = side;
    // Clears a request left by an earlier use of the row.
    row.requested.reset();
    row.set = true;
    row.matrix_khz = matrix;
    row.reached_khz = frequency_of_matrix(side, matrix);
    row.bits = bits;
    row.status = row.reached_khz >= lowest_khz(side) && row.reached_khz <= highest_khz(side)
                     ? setting_status::ok
                     : setting_status::out_of_range;
}
