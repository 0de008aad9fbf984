// The console: its state for the whole run, fixed at start from the host,
// the character set the terminal shows the texts in, and the line ends.
//
// A line's line end (bytes 13 10) is written only when the next thing
// happens on the console: the next line, a keyboard read, the pause, the
// stop or the end of the run. The line operations (output.h), the number
// reads (input.h) and the pause (pause.h) share this state.
#pragma once

#include <cstddef>

#include "console/cp437.h"
#include "host/host.h"

// The console state of the whole run.
struct console_state {
    // A line has been written whose line end has not been written yet.
    bool line_pending = false;
    // Standard input and standard output are both the terminal. Fixed at start.
    bool shared_console = false;
    // Standard input is a terminal. Fixed at start.
    bool input_is_terminal = false;
    // The forms in which bytes 128 to 255 go to the terminal, or nullptr
    // when every byte goes unchanged. Fixed at start.
    const screen_form* terminal_forms = nullptr;
};

extern console_state console;

// Sets the console state to its state at start: no line pending, and, from
// the host, which of standard input and standard output are terminals and
// which character set the terminal shows.
void start_console_state();

// The character sets a terminal may show the texts in.
enum class character_set { utf8, latin1, latin9, cp437, ascii };

// The character set a locale name (the first of LC_ALL, LC_CTYPE and LANG
// that is set and not empty; nullptr when none is) asks the terminal for.
// A name that names no character set ("C", "POSIX", "es_ES") gets UTF-8;
// one that names a set other than UTF-8, Latin-1, Latin-9 and code page 437
// gets plain ASCII.
character_set find_character_set(const char* locale);

// The forms of bytes 128 to 255 for a terminal of that character set, or
// nullptr for code page 437, whose bytes go unchanged.
const screen_form* find_screen_forms(character_set set);

// Turns `count` bytes of code page 437 into what the terminal is sent:
// bytes below 128 unchanged, the others by their forms. `shown` has room for
// three bytes for each one. Returns the number of bytes in `shown`.
std::size_t translate_screen_bytes(const screen_form* forms, const char* bytes, std::size_t count,
                                   char* shown);

// Hands a built block of screen bytes to a terminal whose character set is
// not code page 437 in one write, turned into that set.
write_outcome write_translated_bytes(const char* bytes, std::size_t count);

// Hands a built block of screen bytes to standard output in one write,
// turned into the terminal's character set where it shows another.
inline write_outcome write_screen_bytes(const char* bytes, std::size_t count)
{
    // Redirected output and a code page 437 terminal take the bytes as built.
    if (console.terminal_forms == nullptr)
        return host_write(standard_output, bytes, count);
    return write_translated_bytes(bytes, count);
}

// Writes the pending line end, if any; `line_pending` stays as it was.
void end_pending_line();

// An input line's end has been taken by a read. On the shared console the
// echo of the Enter key that ended that line has ended the question's line
// as well: no line is pending any more.
inline void note_enter_echo()
{
    if (console.shared_console)
        console.line_pending = false;
}

// The last step of every exit: writes the pending line end, if any, whose
// result is ignored, and no line is pending any more.
void close_console_output();
