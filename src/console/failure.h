// Failure reports: what the program writes and returns when a console read
// or write cannot be completed.
#pragma once

// One kind of failure of a console read or write; `none` is no failure.
enum class failure_code {
    none,
    f6100, f6101, f6102, f6103, f6104,
    f6302, f6303,
    f6407, f6422,
    f6500, f6501, f6502, f6503, f6504,
    f6700,
};

// READ for the number reads, WRITE for the lines, the pause and the stop.
enum class operation_word { read, write };

// The failure code as the report shows it, for example "F6101".
const char* name_failure(failure_code failure);

// No report has been written yet: the state of the run at start.
void start_failure_reports();

// Writes the failure report on standard error and ends the run with exit
// status 1. Returns only when a report has already begun (a failure met
// while reporting); the caller then goes on as if its operation had succeeded.
void report_io_failure(operation_word operation, failure_code failure);
