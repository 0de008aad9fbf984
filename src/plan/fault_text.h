// The words of each fault of a channel file, in the user's language.
#pragma once

#include <string>

#include "plan/chirp.h"

// The reason of a fault of a channel file: what a message says after the
// file and the line.
std::string describe_chirp_fault(const chirp_fault& fault);
