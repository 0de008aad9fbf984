// Small steps of a dialogue at the terminal, shared by the tests.
#pragma once

#include <string>
#include <string_view>

#include "screen_model.h"
#include "terminal_run.h"

namespace pty {

// What the terminal shows for a line of the program, given in code page 437:
// with no locale set the program writes UTF-8 to a terminal.
inline std::string shown(std::string_view cp437_text)
{
    return utf8_from_cp437(cp437_text);
}

// Waits until the question is on the screen with its line end (the read has
// begun), then types the answer and Enter.
[[nodiscard]] inline bool answer_question(terminal_run& run, std::string_view question, std::string_view typed)
{
    if (!wait_for_output(run, shown(question) + std::string(program_line_end)))
        return false;
    type_line(run, typed);
    return true;
}

}  // namespace pty
