// The platform layer on a POSIX host (Linux).
#include "host/host.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace {

// Bytes given back to a standard input that cannot seek (a pipe, a terminal).
// A give-back never holds more than one read delivered, and a read delivers
// them before anything new, so twice the largest read is room enough.
constexpr std::size_t given_back_room = 2 * 132;
char given_back[given_back_room];
std::size_t given_back_count = 0;

// Whether standard input is a regular file, asked of the system the first
// time it matters and kept: the kind of a handle does not change.
enum class input_file_kind { not_asked, regular_file, other };
input_file_kind input_kind = input_file_kind::not_asked;

// A call on a handle left non-blocking by the parent found it not ready
// (EAGAIN): wait until it is, as a blocking call would have waited.
void wait_until_ready(int handle, short events)
{
    pollfd watched = {handle, events, 0};
    while (poll(&watched, 1, -1) < 0 && errno == EINTR) {
    }
}

bool would_block(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

bool is_non_blocking(int handle)
{
    const int flags = fcntl(handle, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

// What became of a write that did not take all of its bytes at once: the
// outcome of the system's answer, after making the write again when a
// signal interrupted it, and after waiting where a blocking write would have
// waited. Kept out of host_write, which nearly always returns at once.
[[gnu::noinline]] write_outcome finish_write(int handle, const char* bytes, std::size_t count, ssize_t taken)
{
    std::size_t written = 0;
    for (;;) {
        if (taken < 0) {
            if (would_block(errno))
                wait_until_ready(handle, POLLOUT);
            else if (errno != EINTR && written > 0)
                return write_outcome::part_taken;
            else if (errno != EINTR)
                return errno == ENOSPC || errno == EDQUOT ? write_outcome::medium_full
                                                          : write_outcome::refused;
        } else if (taken == 0) {
            return written > 0 ? write_outcome::part_taken : write_outcome::medium_full;
        } else {
            written += static_cast<std::size_t>(taken);
            if (written == count)
                return write_outcome::all_taken;
            // A blocking write takes part of the bytes only when the system
            // stops it (a full medium, a signal): that is its outcome. A
            // non-blocking one stops where the pipe or terminal had room,
            // and a blocking write would have waited for the rest.
            if (!is_non_blocking(handle))
                return write_outcome::part_taken;
        }
        taken = write(handle, bytes + written, count - written);
    }
}

}  // namespace

write_outcome host_write(int handle, const char* bytes, std::size_t count)
{
    const ssize_t taken = write(handle, bytes, count);
    if (taken >= 0 && static_cast<std::size_t>(taken) == count)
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
    for (;;) {
        got = read(standard_input, buffer + delivered, room - delivered);
        if (got >= 0 || (errno != EINTR && !would_block(errno)))
            break;
        if (errno != EINTR)
            wait_until_ready(standard_input, POLLIN);
    }
    if (got < 0)
        return delivered > 0 ? static_cast<long>(delivered) : -1;
    return static_cast<long>(delivered + static_cast<std::size_t>(got));
}

bool host_input_is_regular_file()
{
    if (input_kind == input_file_kind::not_asked) {
        struct stat status;
        const bool regular = fstat(standard_input, &status) == 0 && S_ISREG(status.st_mode);
        input_kind = regular ? input_file_kind::regular_file : input_file_kind::other;
    }
    return input_kind == input_file_kind::regular_file;
}

void host_discard_typed_input()
{
    tcflush(standard_input, TCIFLUSH);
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

bool host_is_terminal(int handle)
{
    return isatty(handle) == 1;
}

const char* host_environment_variable(const char* name)
{
    return std::getenv(name);
}

bool host_run_program(const char* path, char* const arguments[])
{
    // While the command runs, the break key is the command's: the program
    // ignores SIGINT and SIGQUIT, as system(3) does, and goes on with its
    // table once the command has ended.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction interrupt_before {};
    struct sigaction quit_before {};
    sigaction(SIGINT, &ignore, &interrupt_before);
    sigaction(SIGQUIT, &ignore, &quit_before);

    // The interpreter starts with the host's own handling of a broken pipe,
    // which the program itself does without, and of the break key, unless
    // whoever started the program had the break key ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    if (interrupt_before.sa_handler != SIG_IGN)
        sigaddset(&defaults, SIGINT);
    if (quit_before.sa_handler != SIG_IGN)
        sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child;
    const int started = posix_spawn(&child, path, nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    if (started == 0) {
        int status;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    sigaction(SIGINT, &interrupt_before, nullptr);
    sigaction(SIGQUIT, &quit_before, nullptr);
    return started == 0;
}

void host_exit(int status)
{
    _exit(status);
}
