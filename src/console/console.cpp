#include "console/console.h"

#include <cstring>
#include <string_view>

console_state console;

namespace {

// Room for a built line in the terminal's character set (three bytes at most
// a character).
constexpr std::size_t shown_room = 3 * 256;
char shown_line[shown_room];

constexpr char line_end[2] = {13, 10};

// Writes the line end (13 10) to standard output; the result is ignored.
void write_line_end()
{
    host_write(standard_output, line_end, sizeof line_end);
}

// Whether the character set part of a locale name, up to its "@" modifier,
// spells `wanted` once capitals are taken in lower case and everything but
// letters and digits is left out ("ISO-8859-1" spells "iso88591").
bool spells(const char* name, std::string_view wanted)
{
    std::size_t matched = 0;
    for (; *name != 0 && *name != '@'; ++name) {
        char c = *name;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            continue;
        if (matched == wanted.size() || c != wanted[matched])
            return false;
        ++matched;
    }
    return matched == wanted.size();
}

}  // namespace

void start_console_state()
{
    console.line_pending = false;
    console.input_is_terminal = host_is_terminal(standard_input);
    const bool output_is_terminal = host_is_terminal(standard_output);
    console.shared_console = console.input_is_terminal && output_is_terminal;

    // The locale's character set decides what the terminal is sent.
    // Redirected output always keeps the code page 437 bytes.
    console.terminal_forms = nullptr;
    if (!output_is_terminal)
        return;
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = host_environment_variable(name);
        if (value != nullptr && *value != 0) {
            locale = value;
            break;
        }
    }
    console.terminal_forms = find_screen_forms(find_character_set(locale));
}

character_set find_character_set(const char* locale)
{
    if (locale == nullptr)
        return character_set::utf8;
    // language_territory.charset@modifier; a name without its point may be a
    // character set alone ("UTF-8").
    const char* point = std::strchr(locale, '.');
    const char* name = point != nullptr ? point + 1 : locale;
    if (spells(name, "utf8"))
        return character_set::utf8;
    if (spells(name, "iso88591") || spells(name, "latin1"))
        return character_set::latin1;
    if (spells(name, "iso885915") || spells(name, "latin9"))
        return character_set::latin9;
    if (spells(name, "cp437") || spells(name, "ibm437"))
        return character_set::cp437;
    if (point == nullptr || spells(name, ""))
        return character_set::utf8;  // no character set named
    return character_set::ascii;
}

const screen_form* find_screen_forms(character_set set)
{
    switch (set) {
    case character_set::utf8: return cp437_upper_half_utf8.data();
    case character_set::latin1: return cp437_upper_half_latin1.data();
    case character_set::latin9: return cp437_upper_half_latin9.data();
    case character_set::cp437: return nullptr;
    case character_set::ascii: return cp437_upper_half_ascii.data();
    }
    return nullptr;
}

std::size_t translate_screen_bytes(const screen_form* forms, const char* bytes, std::size_t count,
                                   char* shown)
{
    std::size_t length = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 128) {
            shown[length++] = static_cast<char>(byte);
            continue;
        }
        const screen_form& form = forms[byte - 128];
        for (unsigned k = 0; k < form.length; ++k)
            shown[length++] = form.bytes[k];
    }
    return length;
}

write_outcome write_translated_bytes(const char* bytes, std::size_t count)
{
    // A block too long for the room (none of the program's lines) goes
    // unchanged.
    if (count > shown_room / 3)
        return host_write(standard_output, bytes, count);
    const std::size_t length = translate_screen_bytes(console.terminal_forms, bytes, count, shown_line);
    return host_write(standard_output, shown_line, length);
}

void end_pending_line()
{
    if (console.line_pending)
        write_line_end();
}

void close_console_output()
{
    if (console.line_pending) {
        write_line_end();
        console.line_pending = false;
    }
}
