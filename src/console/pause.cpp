#include "console/pause.h"

#include <cstring>

#include "console/console.h"
#include "console/input.h"
#include "console/output.h"
#include "host/host.h"

namespace {

constexpr std::size_t pause_line_room = 128;
constexpr std::size_t longest_command = 126;

// The line typed at the pause, read straight from standard input beside the
// buffer of the number reads; one byte more for the command's closing zero.
char pause_line[pause_line_room + 1];

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The length of the command in what the read delivered: the characters
// before the line end, trailing blanks and tabs removed. Only a whole line
// is ever run, never a shorter command than the one typed: without a line
// end in the delivery, with more characters than a command may hold, or
// with a NUL byte that would end it early, there is no command. The end of
// a regular file ends its last line; blanks and tabs past the longest
// command are no characters of it, as the trimming removes them anyway.
// `kept` bytes of the read are the line's, the end bytes given back being
// left out; `short_read` tells that the read delivered less than its room.
std::size_t find_command(const char* line, std::size_t kept, bool short_read)
{
    std::size_t length = 0;
    while (length < kept && line[length] != '\r' && line[length] != '\n')
        ++length;
    if (length == kept && !(short_read && host_input_is_regular_file()))
        return 0;
    if (std::memchr(line, 0, length) != nullptr)
        return 0;
    while (length > 0 && is_blank(line[length - 1]))
        --length;
    return length <= longest_command ? length : 0;
}

// Starts one interpreter with its option and the command; false when it
// could not be started.
bool start_interpreter(const char* path, const char* option, char* command)
{
    char* arguments[] = {const_cast<char*>(path), const_cast<char*>(option), command, nullptr};
    return host_run_program(path, arguments);
}

// Starts the interpreter of this name from the directories of PATH, in
// their order, as the shell looks up a command. An empty entry (the current
// directory) is passed over: a program left in the working directory must
// not run because a command was typed.
bool start_from_path(const char* name, char* command)
{
    const char* directories = host_environment_variable("PATH");
    if (directories == nullptr)
        return false;
    const std::size_t name_length = std::strlen(name);
    char path[4096];
    for (const char* entry = directories; *entry != 0;) {
        const char* end = std::strchr(entry, ':');
        const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - entry) : std::strlen(entry);
        if (length > 0 && length + 1 + name_length < sizeof path) {
            std::memcpy(path, entry, length);
            path[length] = '/';
            std::memcpy(path + length + 1, name, name_length + 1);
            if (start_interpreter(path, "/c", command))
                return true;
        }
        entry += length;
        if (*entry == ':')
            ++entry;
    }
    return false;
}

// Starts the interpreter that COMSPEC names: a name with a slash as it
// stands, a name without one from the directories of PATH, never from the
// working directory.
bool start_comspec(char* command)
{
    const char* comspec = host_environment_variable("COMSPEC");
    if (comspec == nullptr || *comspec == 0)
        return false;
    if (std::strchr(comspec, '/') != nullptr)
        return start_interpreter(comspec, "/c", command);
    return start_from_path(comspec, command);
}

// Runs the command through the interpreter named by COMSPEC, else
// "command.com" from PATH, else the host's shell; whatever it returns, and a
// failure to start any of them, is ignored.
void run_command(char* command)
{
    if (start_comspec(command))
        return;
    if (start_from_path("command.com", command))
        return;
    start_interpreter("/bin/sh", "-c", command);
}

}  // namespace

void pause_program(std::string_view text)
{
    end_pending_line();

    write_text_block(text);

    // A failed read, or one that delivers nothing, leaves no command.
    const long delivered = host_read_input(pause_line, pause_line_room);
    if (delivered <= 0)
        return;
    const std::size_t kept = give_back_end_bytes(pause_line, static_cast<std::size_t>(delivered));
    const std::size_t length =
        find_command(pause_line, kept, static_cast<std::size_t>(delivered) < pause_line_room);
    if (length < 2)
        return;
    pause_line[length] = 0;
    run_command(pause_line);
}
