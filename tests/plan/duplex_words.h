// The Duplex value of a channel as the reader's tests write it in their
// transcripts of what was read.
#pragma once

#include "plan/chirp.h"

namespace plan_test {

inline const char* duplex_word(duplex mode)
{
    switch (mode) {
    case duplex::none: return "none";
    case duplex::plus: return "+";
    case duplex::minus: return "-";
    case duplex::split: return "split";
    case duplex::off: return "off";
    }
    return "?";
}

}  // namespace plan_test
