#include "console/failure.h"

#include <cstring>

#include "console/output.h"
#include "host/host.h"

namespace {

// Set when the first report begins; never cleared, so there is never a second.
bool reporting = false;

const char* describe_failure(failure_code failure)
{
    switch (failure) {
    case failure_code::f6100: return "integer above 2147483647, or a byte above \"9\" in code order among its digits";
    case failure_code::f6101: return "invalid INTEGER: characters after the digits";
    case failure_code::f6102: return "invalid REAL: a second decimal point before any digit";
    case failure_code::f6103: return "invalid REAL";
    case failure_code::f6104: return "REAL out of range";
    case failure_code::f6302: return "invalid INTEGER: a second radix mark #";
    case failure_code::f6303: return "invalid INTEGER: radix outside 2 to 36";
    case failure_code::f6407: return "console line longer than 132 bytes";
    case failure_code::f6422: return "no space left on device";
    case failure_code::f6500: return "error reading standard input";
    case failure_code::f6501: return "end of file encountered";
    case failure_code::f6502: return "repeat factor below 1";
    case failure_code::f6503: return "more than one repeat factor";
    case failure_code::f6504: return "quoted or parenthesized value where a number is asked for";
    case failure_code::f6700: return "not enough memory";
    case failure_code::none: break;
    }
    return "";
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
    switch (failure) {
    case failure_code::f6100: return "F6100";
    case failure_code::f6101: return "F6101";
    case failure_code::f6102: return "F6102";
    case failure_code::f6103: return "F6103";
    case failure_code::f6104: return "F6104";
    case failure_code::f6302: return "F6302";
    case failure_code::f6303: return "F6303";
    case failure_code::f6407: return "F6407";
    case failure_code::f6422: return "F6422";
    case failure_code::f6500: return "F6500";
    case failure_code::f6501: return "F6501";
    case failure_code::f6502: return "F6502";
    case failure_code::f6503: return "F6503";
    case failure_code::f6504: return "F6504";
    case failure_code::f6700: return "F6700";
    case failure_code::none: break;
    }
    return "F0000";
}

void start_failure_reports()
{
    reporting = false;
}

void report_io_failure(operation_word operation, failure_code failure)
{
    if (reporting)
        return;
    reporting = true;

    // The report is built whole and handed to standard error in one write:
    //   line end, "run-time error F6101: READ(CON)", line end, "- " message, line end
    char report[160];
    char* at = report;
    at = append(at, "\r\nrun-time error ");
    at = append(at, name_failure(failure));
    at = append(at, operation == operation_word::read ? ": READ(" : ": WRITE(");
    at = append(at, "CON)\r\n- ");
    at = append(at, describe_failure(failure));
    at = append(at, "\r\n");
    host_write(standard_error, report, static_cast<std::size_t>(at - report));

    close_console_output();
    host_exit(1);
}
