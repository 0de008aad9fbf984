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

// Whether a character could act on a terminal rather than show on it, or
// show as something else than a file holds: the C0 controls, DEL, the C1
// controls (ESC and CSI sequences, OSC strings that set the clipboard or the
// title), the bidirectional embeddings, overrides and isolates
// (U+202A-202E, U+2066-2069) that reverse what follows them on the line,
// and the zero-width characters and direction marks (U+200B-200F).
constexpr bool is_screen_control(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Whether every byte of `text` is printable ASCII (blank to tilde): text
// that goes out as it is, with one character a byte.
bool is_printable_ascii(std::string_view text);

// Appends `text` for a person's screen, cut to at most `width` characters:
// invalid bytes and every screen control (is_screen_control) as U+FFFD, so
// that nothing in a file can move the cursor, change the terminal or turn
// the line around; a text longer than `width` keeps width - 1 characters
// and an ellipsis. Returns the number of characters appended.
std::size_t append_for_screen(std::string& out, std::string_view text, std::size_t width);

// The number of characters `text` shows as on a screen, cut to `width` as
// append_for_screen cuts it: what that would return.
std::size_t screen_length(std::string_view text, std::size_t width);

// The number of characters of a valid UTF-8 text.
std::size_t count_characters(std::string_view text);
