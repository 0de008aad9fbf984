// Text from files and operands as it goes out: always UTF-8, whatever bytes
// came in. An invalid byte stands as U+FFFD, the replacement character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at the start of `text` (1 to 4),
// or 0 when its first byte does not begin one: a stray continuation byte, an
// overlong form, a surrogate, a code point above U+10FFFF or a cut sequence.
std::size_t valid_sequence_length(std::string_view text);

// The code point of a valid sequence of that length.
char32_t code_point_of(std::string_view sequence);

// Appends `text` for a person's screen, cut to at most `width` characters:
// invalid bytes and control characters (C0, DEL, C1) as U+FFFD, so that
// nothing in a file can move the cursor or change the terminal; a text
// longer than `width` keeps width - 1 characters and an ellipsis. Returns
// the number of characters appended.
std::size_t append_for_screen(std::string& out, std::string_view text, std::size_t width);

// The number of characters of a valid UTF-8 text.
std::size_t count_characters(std::string_view text);
