// Whether a run's standard error holds exactly one well-formed failure report.
#pragma once

#include <string>
#include <string_view>

namespace report_check {

// The fault of the text as a report, or nullptr when it is one report:
// "\r\nrun-time error Fdddd: READ(CON)\r\n- message\r\n" (WRITE for F6422 and
// F6700), with a code of the failure table. The code goes to `code`.
inline const char* find_report_fault(std::string_view report, std::string* code)
{
    constexpr std::string_view read_codes[] = {"F6100", "F6101", "F6102", "F6103", "F6104", "F6302", "F6303",
                                               "F6407", "F6500", "F6501", "F6502", "F6503", "F6504"};
    constexpr std::string_view write_codes[] = {"F6422", "F6700"};
    constexpr std::string_view head = "\r\nrun-time error ";
    if (report.substr(0, head.size()) != head)
        return "report does not begin with a line end and \"run-time error \"";
    const std::string_view found = report.substr(head.size(), 5);
    std::string_view rest = report.substr(head.size() + found.size());
    bool is_read = false;
    bool known = false;
    for (std::string_view c : read_codes)
        if (c == found)
            known = is_read = true;
    for (std::string_view c : write_codes)
        if (c == found)
            known = true;
    if (!known)
        return "report with a code outside the failure table";
    const std::string_view word = is_read ? ": READ(CON)\r\n- " : ": WRITE(CON)\r\n- ";
    if (rest.substr(0, word.size()) != word)
        return "report with the wrong operation word or layout";
    rest.remove_prefix(word.size());
    if (rest.size() <= 2 || rest.substr(rest.size() - 2) != "\r\n")
        return "report message not ended by a line end";
    const std::string_view message = rest.substr(0, rest.size() - 2);
    if (message.find_first_of("\r\n") != std::string_view::npos)
        return "report message of more than one line, or a second report";
    for (char c : message)
        if (c < ' ' || c > '~')
            return "report message with a byte that is no printable character";
    if (code)
        *code = std::string(found);
    return nullptr;
}

}  // namespace report_check
