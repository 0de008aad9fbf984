// A tiny terminal: turns what the terminal master delivered into the lines a
// user sees, and the program's code page 437 rows into what a UTF-8 terminal
// shows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pty {

struct screen_image {
    // Every line from the first one down to the cursor's line, each as the
    // characters shown in it (UTF-8 characters and other bytes as written).
    std::vector<std::string> lines;
    std::size_t cursor_row = 0;
    std::size_t cursor_column = 0;
    int bells = 0;  // bell characters received; they take no column
};

// Plays the bytes onto an empty screen: 13 moves to column 0, 10 to the next
// line (same column), 8 one column back, 9 to the next multiple of 8, 7 rings
// the bell; a printable byte or a whole UTF-8 character takes one column at
// the cursor. Other control bytes are dropped.
screen_image play_on_screen(std::string_view bytes);

// The UTF-8 form of a code page 437 text, as a UTF-8 terminal shows it.
// Only the characters of the program's screens are known; any other byte
// above 127 fails the test.
std::string utf8_from_cp437(std::string_view text);

// Splits rows joined with 13 10 (the last row ends with it) into rows.
std::vector<std::string> split_rows(std::string_view joined);

}  // namespace pty
