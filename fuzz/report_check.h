// Whether a run's standard error holds exactly one well-formed failure report.
#pragma once

#include <string>
#include <string_view>

#include "support/report.h"

namespace report_check {

// The fault of the text as a report, or nullptr when it is one report:
// "\r\nrun-time error Fdddd: READ(CON)\r\n- message\r\n" (WRITE for F6422 and
// F6700), with a code of the failure table of tests/support/report.h. The
// code goes to `code`.
inline const char* find_report_fault(std::string_view text, std::string* code)
{
    constexpr std::string_view head = "\r\nrun-time error ";
    if (text.substr(0, head.size()) != head)
        return "report does not begin with a line end and \"run-time error \"";
    const std::string_view found = text.substr(head.size(), 5);
    std::string_view rest = text.substr(head.size() + found.size());
    const report::failure* entry = report::find_failure(found);
    if (entry == nullptr)
        return "report with a code outside the failure table";
    const bool is_read = entry->word == "READ";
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
