// The platform layer on a POSIX host (Linux).
#include "host/host.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Bytes given back to a standard input that cannot seek (a pipe, a terminal).
// A give-back never holds more than one read delivered, and a read delivers
// them before anything new, so twice the largest read is room enough.
constexpr std::size_t given_back_room = 2 * 132;
char given_back[given_back_room];
std::size_t given_back_count = 0;

// What became of a write that did not take every byte at once: it is made
// again while a signal interrupts it, then the outcome is told. Kept out of
// host_write, whose usual path is then only the write and one comparison.
[[gnu::noinline]] write_outcome finish_write(int handle, const char* bytes, std::size_t count, ssize_t taken)
{
    while (taken < 0 && errno == EINTR)
        taken = write(handle, bytes, count);
    if (taken < 0)
        return errno == ENOSPC || errno == EDQUOT ? write_outcome::medium_full
                                                  : write_outcome::refused;
    if (taken == 0 && count > 0)
        return write_outcome::medium_full;
    return static_cast<std::size_t>(taken) == count ? write_outcome::all_taken
                                                    : write_outcome::part_taken;
}

}  // namespace

write_outcome host_write(int handle, const char* bytes, std::size_t count)
{
    // Nearly every write takes every byte at once.
    const ssize_t taken = write(handle, bytes, count);
    if (static_cast<std::size_t>(taken) == count)
        return write_outcome::all_taken;
    return finish_write(handle, bytes, count, taken);
}

long host_read_input(char* buffer, std::size_t room)
{
    std::size_t delivered = 0;
    if (given_back_count > 0) {
        delivered = given_back_count < room ? given_back_count : room;
        std::memcpy(buffer, given_back, delivered);
        given_back_count -= delivered;
        std::memmove(given_back, given_back + delivered, given_back_count);
        // The given-back bytes are followed by what one read of the
        // remaining room brings.
        if (delivered == room)
            return static_cast<long>(delivered);
    }
    ssize_t got;
    do {
        got = read(standard_input, buffer + delivered, room - delivered);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return delivered > 0 ? static_cast<long>(delivered) : -1;
    return static_cast<long>(delivered + static_cast<std::size_t>(got));
}

void host_give_back_input(const char* bytes, std::size_t count)
{
    if (lseek(standard_input, -static_cast<off_t>(count), SEEK_CUR) >= 0)
        return;
    // The bytes given back stood before any still kept.
    if (count > given_back_room - given_back_count)
        count = given_back_room - given_back_count;
    std::memmove(given_back + count, given_back, given_back_count);
    std::memcpy(given_back, bytes, count);
    given_back_count += count;
}

void host_start_console()
{
    signal(SIGPIPE, SIG_IGN);
}

bool host_is_character_device(int handle)
{
    return isatty(handle) == 1;
}

const char* host_environment_variable(const char* name)
{
    return std::getenv(name);
}

bool host_run_program(const char* path, char* const arguments[])
{
    // The interpreter starts with the host's own handling of a broken pipe,
    // which the program itself does without.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child;
    const int started = posix_spawn(&child, path, nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    if (started != 0)
        return false;
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

void host_exit(int status)
{
    _exit(status);
}
