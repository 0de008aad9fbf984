// The pause before each table of diodes.
#pragma once

#include <string_view>

// Shows the text on a line of its own and waits for one line of standard
// input. A line that holds a command of two characters or more is run by the
// command interpreter before the program goes on. Nothing that happens at the
// pause (Enter, a command, the end of the input) reaches the caller.
void pause_program(std::string_view text);
