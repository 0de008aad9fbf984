// The failure reports of the program as the tests expect them, byte for
// byte: one table of each failure code with its operation word and message.
#pragma once

#include <string>
#include <string_view>

namespace report {

struct failure {
    std::string_view code;     // "F6101"
    std::string_view word;     // "READ" or "WRITE"
    std::string_view message;  // the report's second line, after "- "
};

inline constexpr failure failures[] = {
    {"F6100", "READ", "integer above 2147483647, or a byte above \"9\" in code order among its digits"},
    {"F6101", "READ", "invalid INTEGER: characters after the digits"},
    {"F6102", "READ", "invalid REAL: a second decimal point before any digit"},
    {"F6103", "READ", "invalid REAL"},
    {"F6104", "READ", "REAL out of range"},
    {"F6302", "READ", "invalid INTEGER: a second radix mark #"},
    {"F6303", "READ", "invalid INTEGER: radix outside 2 to 36"},
    {"F6407", "READ", "console line longer than 132 bytes"},
    {"F6422", "WRITE", "no space left on device"},
    {"F6500", "READ", "error reading standard input"},
    {"F6501", "READ", "end of file encountered"},
    {"F6502", "READ", "repeat factor below 1"},
    {"F6503", "READ", "more than one repeat factor"},
    {"F6504", "READ", "quoted or parenthesized value where a number is asked for"},
    {"F6700", "WRITE", "not enough memory"},
};

// The entry of a code, or nullptr when the program has no such failure.
constexpr const failure* find_failure(std::string_view code)
{
    for (const failure& each : failures)
        if (each.code == code)
            return &each;
    return nullptr;
}

// The message of a code, or "<no such failure code>".
constexpr std::string_view failure_message(std::string_view code)
{
    const failure* found = find_failure(code);
    return found != nullptr ? found->message : "<no such failure code>";
}

// The whole report on standard error: an empty line, the line with the code
// and its operation, the line with the message.
inline std::string report_text(std::string_view code)
{
    const failure* found = find_failure(code);
    const std::string_view word = found != nullptr ? found->word : "<no such failure code>";
    return "\r\nrun-time error " + std::string(code) + ": " + std::string(word) + "(CON)\r\n- "
           + std::string(failure_message(code)) + "\r\n";
}

}  // namespace report
