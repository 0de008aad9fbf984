// What standard output holds when it is a file or a pipe, built from the
// screen rows of tests/support/screen.h. Each line is followed by its line
// end; the pause text and the stop message are followed by one more (both
// leave their line pending), and no typed answer is echoed.
#pragma once

#include <string>
#include <string_view>

#include "support/report.h"
#include "support/screen.h"

namespace expected {

using screen::rows;

// The 16 diode states of a frequency code, diode 0 first: the base-2 digits
// of the code divided by 5; below 5 every diode is closed, above the full
// scale every diode is open.
inline std::string diode_states(long code)
{
    if (code > 327675)
        return std::string(16, '1');
    std::string states(16, '0');
    long steps = code < 5 ? 0 : code / 5;
    for (std::size_t diode = 0; diode < 16; ++diode, steps /= 2)
        states[diode] = steps % 2 == 1 ? '1' : '0';
    return states;
}

// A value right-aligned in six columns.
inline std::string six_columns(long value)
{
    std::string digits = std::to_string(value);
    return std::string(digits.size() < 6 ? 6 - digits.size() : 0, ' ') + digits;
}

// The start screen and the first menu question, with its blank line before.
inline std::string start()
{
    return screen::start_screen() + rows({"", screen::menu_question, screen::menu_choices});
}

// The menu question again: after a repeat answer 1 there is no blank line.
inline std::string menu_again()
{
    return rows({screen::menu_question, screen::menu_choices});
}

// An invalid option at the menu, and the menu question after it.
inline std::string invalid_menu_option()
{
    return rows({"", screen::invalid_option, "", screen::menu_question, screen::menu_choices});
}

// The transmit dialogue up to its first question.
inline std::string transmit_opening()
{
    return rows({screen::transmit_limit, "", screen::note_1, screen::note_2, screen::note_3,
                 screen::transmit_question});
}

// A transmit frequency above 327675 and the question again.
inline std::string transmit_rejected()
{
    return rows({"", screen::transmit_error_1, screen::transmit_error_2, screen::try_again, "",
                 screen::transmit_question});
}

// The receive dialogue up to its first question.
inline std::string receive_opening()
{
    return rows({screen::receive_maximum, screen::receive_minimum, "", screen::note_1, screen::note_2,
                 screen::note_3, screen::receive_question});
}

inline std::string receive_above_maximum()
{
    return rows({"", screen::receive_above_1, screen::receive_above_2, screen::try_again, "",
                 screen::receive_question});
}

inline std::string receive_below_minimum()
{
    return rows({"", screen::receive_below_1, screen::receive_below_2, screen::try_again, "",
                 screen::receive_question});
}

// The result table: heading, pause, requested frequency ("TX" or "RX"),
// legend and diode rows. The pause text is followed by one extra line end.
inline std::string table(std::string_view way, long shown, std::string_view states)
{
    return rows({"", screen::table_heading_1, screen::table_heading_2, screen::table_heading_3, "",
                 screen::pause_text, "", screen::requested_frequency(way, six_columns(shown)), "",
                 screen::legend_1, screen::legend_2, ""})
           + screen::diode_rows(states);
}

// The table of an accepted transmit answer whose search reaches `reached`.
inline std::string transmit_result(long reached)
{
    return rows({"", screen::reached_frequency(six_columns(reached))})
           + table("TX", reached, diode_states(reached));
}

// The table of an accepted receive answer.
inline std::string receive_result(long typed)
{
    return table("RX", typed, diode_states(typed - 21600));
}

// The repeat question after a table.
inline std::string repeat_question()
{
    return rows({"", screen::repeat_question});
}

// An invalid repeat answer and the question again.
inline std::string invalid_repeat_answer()
{
    return rows({"", screen::invalid_option}) + repeat_question();
}

inline std::string farewell()
{
    return screen::farewell();
}

// The failure report on standard error: an answer that could not be read.
inline std::string read_failure(std::string_view code)
{
    return report::report_text(code);
}

// The failure report of a line that could not be written.
inline std::string write_failure(std::string_view code)
{
    return report::report_text(code);
}

// A whole transmit run for an answer whose search reaches `reached`,
// ended with the repeat answer 0.
inline std::string transmit_run(long reached)
{
    return start() + transmit_opening() + transmit_result(reached) + repeat_question() + farewell();
}

// A whole receive run for an accepted typed frequency, ended with 0.
inline std::string receive_run(long typed)
{
    return start() + receive_opening() + receive_result(typed) + repeat_question() + farewell();
}

}  // namespace expected
