#include "arith/diodes.h"

std::int32_t transmit_code(std::int32_t frequency) { return frequency; }

std::int32_t receive_code(std::int32_t frequency)
{
    // In 32-bit two's complement, as the frequency code variable holds it:
    // only a rejected answer near the most negative value wraps.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(frequency) -
                                     static_cast<std::uint32_t>(receive_offset));
}

frequency_check check_transmit_frequency(std::int32_t frequency)
{
    return frequency > transmit_maximum() ? frequency_check::above_maximum
                                          : frequency_check::accepted;
}

frequency_check check_receive_frequency(std::int32_t frequency)
{
    if (frequency > receive_maximum())
        return frequency_check::above_maximum;
    if (frequency < receive_minimum)
        return frequency_check::below_minimum;
    return frequency_check::accepted;
}

diode_pattern find_diode_pattern(std::int32_t code)
{
    diode_pattern pattern{};
    std::int32_t sum = 0;
    for (int i = highest_diode; i >= 0; --i) {
        // The sum never passes full scale, so this cannot overflow.
        if (diode_weights.weights[i] + sum <= code) {
            pattern.open[i] = 1;
            sum += diode_weights.weights[i];
        }
    }
    pattern.reached_code = sum;
    return pattern;
}
