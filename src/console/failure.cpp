#include "console/failure.h"

#include <cstring>

#include "console/console.h"
#include "host/host.h"

namespace {

// Every failure of a console read or write: its code, the code as the report
// shows it, the operation word of its report, and its message.
struct failure_row {
    failure_code code;
    const char* name;
    const char* operation;
    const char* message;
};

constexpr failure_row failure_table[] = {
    {failure_code::none, "F0000", "", ""},
    {failure_code::f6100, "F6100", "READ", "integer above 2147483647, or a byte above \"9\" in code order among its digits"},
    {failure_code::f6101, "F6101", "READ", "invalid INTEGER: characters after the digits"},
    {failure_code::f6102, "F6102", "READ", "invalid REAL: a second decimal point before any digit"},
    {failure_code::f6103, "F6103", "READ", "invalid REAL"},
    {failure_code::f6104, "F6104", "READ", "REAL out of range"},
    {failure_code::f6302, "F6302", "READ", "invalid INTEGER: a second radix mark #"},
    {failure_code::f6303, "F6303", "READ", "invalid INTEGER: radix outside 2 to 36"},
    {failure_code::f6407, "F6407", "READ", "console line longer than 132 bytes"},
    {failure_code::f6422, "F6422", "WRITE", "no space left on device"},
    {failure_code::f6500, "F6500", "READ", "error reading standard input"},
    {failure_code::f6501, "F6501", "READ", "end of file encountered"},
    {failure_code::f6502, "F6502", "READ", "repeat factor below 1"},
    {failure_code::f6503, "F6503", "READ", "more than one repeat factor"},
    {failure_code::f6504, "F6504", "READ", "quoted or parenthesized value where a number is asked for"},
    {failure_code::f6700, "F6700", "WRITE", "not enough memory"},
};

// The table holds every code once, in the order of the codes, so that a
// code's row is found by its place.
constexpr bool rows_in_order()
{
    int place = 0;
    for (const failure_row& row : failure_table)
        if (static_cast<int>(row.code) != place++)
            return false;
    return place == static_cast<int>(failure_code::f6700) + 1;
}
static_assert(rows_in_order(), "one row for each failure code, in the order of the codes");

const failure_row& find_failure_row(failure_code failure)
{
    return failure_table[static_cast<int>(failure)];
}

char* append(char* at, const char* text)
{
    const std::size_t length = std::strlen(text);
    std::memcpy(at, text, length);
    return at + length;
}

}  // namespace

const char* name_failure(failure_code failure)
{
    return find_failure_row(failure).name;
}

void report_io_failure(failure_code failure)
{
    const failure_row& row = find_failure_row(failure);

    // The report is built whole and handed to standard error in one write:
    //   line end, "run-time error F6101: READ(CON)", line end, "- " message, line end
    // Nothing here can raise a second failure: the results of the write and
    // of the closing line end are ignored.
    char report[160];
    char* at = report;
    at = append(at, "\r\nrun-time error ");
    at = append(at, row.name);
    at = append(at, ": ");
    at = append(at, row.operation);
    at = append(at, "(CON)\r\n- ");
    at = append(at, row.message);
    at = append(at, "\r\n");
    host_write(standard_error, report, static_cast<std::size_t>(at - report));

    close_console_output();
    host_exit(1);
}
