#include "console/pause.h"

#include <cstring>

#include "console/input.h"
#include "console/output.h"
#include "host/host.h"

namespace {

constexpr std::size_t pause_line_room = 128;
constexpr std::size_t longest_command = 126;

// The line typed at the pause, read straight from standard input beside the
// buffer of the number reads; one byte more for the command's closing zero.
char pause_line[pause_line_room + 1];

// The length of the command in what the read delivered: the characters
// before the line end, trailing blanks and tabs removed. Without a line end
// in the delivery, with more characters than a command may have, or with a
// NUL byte that would end it early, there is no command: only a whole line
// is ever run.
std::size_t find_command(const char* line, std::size_t delivered)
{
    std::size_t length = 0;
    while (length < delivered && line[length] != '\r' && line[length] != '\n')
        ++length;
    if (length == delivered || length > longest_command || std::memchr(line, 0, length) != nullptr)
        return 0;
    while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\t'))
        --length;
    return length;
}

// Starts one interpreter with its option and the command; false when it
// could not be started.
bool start_interpreter(const char* path, const char* option, char* command)
{
    char* arguments[] = {const_cast<char*>(path), const_cast<char*>(option), command, nullptr};
    return host_run_program(path, arguments);
}

// Starts "command.com" from the directories of PATH, in their order. An empty
// entry (the current directory) is passed over: a program left in the working
// directory must not run because a command was typed.
bool start_command_com(char* command)
{
    static constexpr char name[] = "/command.com";
    const char* directories = host_environment_variable("PATH");
    if (directories == nullptr)
        return false;
    char path[4096];
    for (const char* entry = directories; *entry != 0;) {
        const char* end = std::strchr(entry, ':');
        const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - entry) : std::strlen(entry);
        if (length > 0 && length + sizeof name <= sizeof path) {
            std::memcpy(path, entry, length);
            std::memcpy(path + length, name, sizeof name);
            if (start_interpreter(path, "/c", command))
                return true;
        }
        entry += length;
        if (*entry == ':')
            ++entry;
    }
    return false;
}

// Runs the command through the interpreter named by COMSPEC, else
// "command.com" from PATH, else the host's shell; whatever it returns, and a
// failure to start any of them, is ignored.
void run_command(char* command)
{
    const char* comspec = host_environment_variable("COMSPEC");
    if (comspec != nullptr && *comspec != 0 && start_interpreter(comspec, "/c", command))
        return;
    if (start_command_com(command))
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
    const std::size_t length = find_command(pause_line, kept);
    if (length < 2)
        return;
    pause_line[length] = 0;
    run_command(pause_line);
}
