// The runs of support/run_program.h inside a GoogleTest test: a run that
// could not be made, was killed at its time limit or ended by a signal
// fails the test that made it.
#pragma once

#include <gtest/gtest.h>

#include "support/run_program.h"

namespace support {

inline run_outcome run_checked(const run_options& options)
{
    run_outcome outcome = run_program(options);
    if (!outcome.problem.empty())
        ADD_FAILURE() << outcome.problem;
    else if (outcome.signal_number != 0)
        ADD_FAILURE() << "kelmor ended by signal " << outcome.signal_number;
    return outcome;
}

}  // namespace support
