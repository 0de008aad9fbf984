/*
 * Works out a channel's transmit frequency from its duplex mode: 145.6 MHz with minus 0.6 MHz
 * gives 145.0 MHz.
 */
#include "plan/channels.h"

std::optional<hertz> transmit_frequency(const chirp_channel& channel)
{
    switch (channel.mode) {
    case duplex::none:
        return channel.receive;
    case duplex::plus:
        return channel.receive + channel.offset;
    case duplex::minus:
        return channel.receive - channel.offset;
    case duplex::split:
        return channel.offset;
    case duplex::off:
        break;
    }
    // Also reached by a mode outside the enumerators.
    return std::nullopt;
}
