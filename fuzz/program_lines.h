// The program's fixed screen lines, in code page 437 bytes.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "support/screen.h"

// Collects, without line ends, the texts that is_program_output accepts as whole lines; rows
// holding a number are matched there by pattern instead. The transparent comparison lets it look
// up a string_view without building a string.
inline std::set<std::string, std::less<>> program_fixed_lines()
{
    std::set<std::string, std::less<>> lines;
    auto add_rows = [&](const std::string& rows) {
        for (std::size_t at = 0; at < rows.size();) {
            // Every row, the last included, must end in 13 10: otherwise find gives npos, and npos
            // + 2 wraps to 1. With "AB\r\nC\r\n", `at` goes 0, 4, 7 and stops.
            const std::size_t end = rows.find("\r\n", at);
            lines.insert(rows.substr(at, end - at));
            at = end + 2;
        }
    };
    add_rows(screen::start_screen());
    add_rows(screen::farewell());
    for (std::string_view line :
         {screen::menu_question, screen::menu_choices, screen::invalid_option, screen::transmit_limit,
          screen::receive_maximum, screen::receive_minimum, screen::note_1, screen::note_2, screen::note_3,
          screen::transmit_question, screen::receive_question, screen::transmit_error_1, screen::transmit_error_2,
          screen::receive_above_1, screen::receive_above_2, screen::receive_below_1, screen::receive_below_2,
          screen::try_again, screen::table_heading_1, screen::table_heading_2, screen::table_heading_3,
          screen::pause_text, screen::legend_1, screen::legend_2, screen::repeat_question})
        lines.emplace(line);
    // Two line ends in a row leave an empty line between them, which the check looks up like any
    // other.
    lines.emplace("");
    return lines;
}
