// The commands of kelmor-plan. Each reads its operands whole first (a
// usage error ends the run before any output), then makes its rows one by one
// and writes each at once, so that memory does not grow with the input.
// Each leaves its outcome in the run's exit status.
#pragma once

#include <vector>

#include "plan/output.h"
#include "plan/rows.h"
#include "plan/writers.h"

// What a command is given: the run, the operands after its name, and the
// options of the command line.
struct command_call {
    run_state& run;
    const std::vector<const char*>& operands;
    output_choice output;
    hertz shift = 0;  // band: how far from each channel to transmit
};

// tx FREQUENCY...: the transmit setting of each frequency, in the order given.
void run_transmit(const command_call& call);

// rx FREQUENCY...: the receive setting of each frequency, in the order given.
void run_receive(const command_call& call);

// decode PATTERN...: the transmit, then the receive frequency of each.
void run_decode(const command_call& call);

// band FROM TO STEP: receive on each channel, transmit on it plus the shift.
void run_band(const command_call& call);

// channels [FILE]: receive, then transmit, for each channel of a CHIRP file.
void run_channels(const command_call& call);

// change tx|rx FROM TO: the diodes to open and to close (text or CSV).
void run_change(const command_call& call);

// change with the rig of --rig: the inputs to set and to unset in its words.
// The operands are three, the first read as `side`.
void run_rig_change(const command_call& call, direction side);

// rigs: the built-in rig profiles, each with its inputs, ranges and source.
void run_rigs(const command_call& call);

// rig NAME: the file of a built-in rig profile, to start one's own from.
void run_rig(const command_call& call);

// The channels a band may hold at most.
inline constexpr hertz most_band_channels = 1000000;
