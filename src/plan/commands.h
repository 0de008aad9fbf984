// The commands of kelmor-plan. Each reads its operands whole first (a
// usage error ends the run before any output), then makes its rows one by one
// and writes each at once, so that memory does not grow with the input.
// Each leaves its outcome in the exit status (messages.h).
#pragma once

#include <vector>

#include "plan/rows.h"
#include "plan/writers.h"

// tx/rx FREQUENCY...: the setting of each frequency, in the order given.
void run_frequencies(direction side, const std::vector<const char*>& operands, const output_choice& output);

// decode PATTERN...: the transmit, then the receive frequency of each.
void run_decode(const std::vector<const char*>& operands, const output_choice& output);

// band FROM TO STEP: receive on each channel, transmit on it plus `shift`.
void run_band(const std::vector<const char*>& operands, hertz shift, const output_choice& output);

// channels [FILE]: receive, then transmit, for each channel of a CHIRP file.
void run_channels(const std::vector<const char*>& operands, const output_choice& output);

// change tx|rx FROM TO: the diodes to open and to close (text or CSV).
void run_change(const std::vector<const char*>& operands, output_format format);

// The channels a band may hold at most.
inline constexpr hertz most_band_channels = 1000000;
