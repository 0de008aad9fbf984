// Whether a run's standard output is made of the program's own lines.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace screen_check {

// True for the 6 columns of an integer field: right-aligned digits with an
// optional minus sign, or six asterisks.
inline bool is_integer_field(std::string_view field, std::size_t width)
{
    if (field.size() != width)
        return false;
    if (field.find_first_not_of('*') == std::string_view::npos)
        return true;
    std::size_t at = field.find_first_not_of(' ');
    if (at == std::string_view::npos)
        return false;
    if (field[at] == '-')
        ++at;
    if (at == field.size())
        return false;
    for (; at < field.size(); ++at)
        if (field[at] < '0' || field[at] > '9')
            return false;
    return true;
}

// One line of a formatted row with a 6-column value between `before` and `after`.
inline bool is_row_with_value(std::string_view line, std::string_view before, std::string_view after)
{
    return line.size() == before.size() + 6 + after.size() && line.substr(0, before.size()) == before &&
           line.substr(line.size() - after.size()) == after &&
           is_integer_field(line.substr(before.size(), 6), 6);
}

inline bool is_diode_row(std::string_view line)
{
    constexpr std::string_view before = "                   DIODO( ";
    constexpr std::string_view middle = " ) = ";
    if (line.size() != before.size() + 2 + middle.size() + 1 || line.substr(0, before.size()) != before)
        return false;
    const std::string_view index = line.substr(before.size(), 2);
    const char state = line.back();
    return is_integer_field(index, 2) && line.substr(before.size() + 2, middle.size()) == middle &&
           (state == '0' || state == '1');
}

// Checks every line of `output`: each line ended by 13 10 (the last may lack
// it when `last_may_be_unended`, as when the medium filled) and each one of
// the program's texts, laid out as the program lays them out. `fixed` holds
// the program's fixed lines as they reach this output (translated or not).
inline bool is_program_output(std::string_view output, const std::set<std::string, std::less<>>& fixed,
                              std::string* offending = nullptr, bool last_may_be_unended = false)
{
    while (!output.empty()) {
        std::size_t end = output.find("\r\n");
        if (end == std::string_view::npos && !last_may_be_unended) {
            if (offending)
                *offending = std::string(output) + " (no line end)";
            return false;
        }
        if (end == std::string_view::npos)
            end = output.size();
        const std::string_view line = output.substr(0, end);
        output.remove_prefix(end == output.size() ? end : end + 2);
        if (fixed.find(line) != fixed.end() || is_diode_row(line) ||
            is_row_with_value(line, "La frecuencia de TX solicitada es: ", " KHz") ||
            is_row_with_value(line, "              FRECUENCIA TX SOLICITADA: ", " KHz") ||
            is_row_with_value(line, "              FRECUENCIA RX SOLICITADA: ", " KHz"))
            continue;
        if (offending)
            *offending = std::string(line);
        return false;
    }
    return true;
}

}  // namespace screen_check
