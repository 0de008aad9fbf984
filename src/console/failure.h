// Failure reports: what the program writes and returns when a console read
// or write cannot be completed.
#pragma once

#include "console/failure_codes.h"

// The failure code as the report shows it, for example "F6101".
const char* name_failure(failure_code failure);

// Writes the failure report on standard error, with the operation word
// (READ for the number reads, WRITE for the lines, the pause and the stop)
// and the message of its code, closes the console output and ends the run
// with exit status 1.
[[noreturn]] void report_io_failure(failure_code failure);
