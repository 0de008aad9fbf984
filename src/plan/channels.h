// The settings of a CHIRP channel: receive on its Frequency, transmit as its
// Duplex says.
#pragma once

#include <optional>

#include "plan/chirp.h"

// The transmit frequency of a channel: Duplex "" the Frequency itself, "+"
// and "-" the Frequency plus or less the Offset, "split" the Offset itself;
// none for "off", a channel that only receives.
std::optional<hertz> transmit_frequency(const chirp_channel& channel);
