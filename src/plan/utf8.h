// Text from files and operands as it goes out: always UTF-8, whatever bytes
// came in. An invalid byte stands as U+FFFD, the replacement character.
//
// One walker reads a text character by character, an invalid byte being a
// character of its own, and hands each to the policy of where the text goes:
// a screen, a CSV file, a JSON string, the sheet's XML. Widths are screen
// columns, counted by one rule (character_width), and a text too wide is cut
// between characters, an ellipsis taking the last column.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view replacement_character = "\xEF\xBF\xBD";
inline constexpr std::string_view ellipsis = "\xE2\x80\xA6";

// The length of the valid UTF-8 sequence at the start of `text` (1 to 4),
// or 0 when its first byte does not begin one: a stray continuation byte, an
// overlong form, a surrogate, a code point above U+10FFFF or a cut sequence.
std::size_t valid_sequence_length(std::string_view text);

// The code point of a valid sequence of that length.
char32_t code_point_of(std::string_view sequence);

// Appends the UTF-8 form of a code point (at most U+10FFFF, no surrogate).
void append_utf8(std::string& out, char32_t c);

// Whether every byte of `text` is valid UTF-8 (see valid_sequence_length).
bool is_utf8(std::string_view bytes);

// Appends bytes read as Windows-1252, as UTF-8: every byte above 127
// through the code page's table, the five bytes it leaves undefined (81, 8D,
// 8F, 90, 9D) as U+FFFD.
void append_windows_1252(std::string& out, std::string_view bytes);

// Whether a character is one of Unicode's noncharacters: U+FDD0-FDEF and
// the last two of every plane (U+FFFE, U+FFFF, U+1FFFE ... U+10FFFF). No
// writer lets one through: renderers and PDF libraries refuse the text.
constexpr bool is_noncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// Whether a character could act on a terminal rather than show on it, or
// show as something else than a file holds: the C0 controls, DEL, the C1
// controls (ESC and CSI sequences, OSC strings that set the clipboard or the
// title), the bidirectional embeddings, overrides, isolates and marks
// (U+061C, U+202A-202E, U+2066-2069) that reverse what follows them on the
// line, the zero-width characters and direction marks (U+200B-200F), the
// line and paragraph separators (U+2028, U+2029) that break a line, and the
// invisible word joiner, operators and byte order mark (U+2060-2064,
// U+FEFF).
constexpr bool is_screen_control(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return true;
    if (c < 0x61C)
        return false;
    return c == 0x61C || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// Whether every byte of `text` is printable ASCII (blank to tilde): text
// that goes out as it is, with one column a byte.
bool is_printable_ascii(std::string_view text);

// The columns a character takes as a screen shows it: 0 for a combining
// mark, a format character or a joining Hangul jamo, 2 for an East Asian
// wide or fullwidth character (emoji among them), 1 for the rest, and 1 for
// every character a screen shows as U+FFFD (is_screen_control,
// is_noncharacter). From the Unicode tables, not the C library: every build
// and locale counts the same.
int character_width(char32_t c);

// Where a text is cut to fit `width` columns, invalid bytes one column each:
// all of it when it fits; else the characters that fit in width - 1
// columns (the zero-width ones after them included) and an ellipsis, or
// nothing at all for no width.
struct text_cut {
    std::size_t bytes;  // of the text, kept from its start
    std::size_t width;  // the columns of what is shown, the ellipsis included
    bool ellipsis;      // whether an ellipsis follows the bytes kept
};
text_cut cut_to_width(std::string_view text, std::size_t width);

// The columns `text` takes on a screen, whole.
std::size_t text_width(std::string_view text);

// Where a text goes, and so what each character becomes there.
enum class text_policy {
    // A person's screen: invalid bytes, screen controls and noncharacters as
    // U+FFFD, so that nothing in a file can move the cursor, change the
    // terminal or turn the line around.
    screen,
    // A field of a CSV file, for the program that reads it: invalid bytes,
    // NUL (which ends the record for many readers) and noncharacters as
    // U+FFFD, quotes doubled, every other control kept.
    csv,
    // The inside of a JSON string, valid JSON shown anywhere: quote,
    // backslash and line ends escaped, every screen control as \uXXXX,
    // invalid bytes and noncharacters as U+FFFD.
    json,
    // The text of an XML element or value: the five markup characters as
    // entities, the controls XML forbids or a label cannot show, invalid
    // bytes and noncharacters as U+FFFD.
    xml,
};

// Appends `text` as it must stand under the policy.
void append_text(std::string& out, std::string_view text, text_policy policy);

// Appends `text` for a person's screen (text_policy::screen), cut to at most
// `width` columns (cut_to_width). Returns the columns appended.
std::size_t append_for_screen(std::string& out, std::string_view text, std::size_t width);

// The columns `text` takes on a screen, cut to `width` as append_for_screen
// cuts it: what that would return.
std::size_t screen_length(std::string_view text, std::size_t width);
