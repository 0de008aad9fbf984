// The platform layer of kelmor_without_memory: the POSIX host, except that
// no block of working memory can ever be had. With it the pause and the stop
// meet the failure they report when memory runs out.
#include "host/host.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Bytes given back where standard input cannot seek.
char given_back[2 * 132];
std::size_t given_back_count = 0;

}  // namespace

write_outcome host_write(int handle, const char* bytes, std::size_t count)
{
    ssize_t taken;
    do {
        taken = write(handle, bytes, count);
    } while (taken < 0 && errno == EINTR);
    if (taken < 0)
        return errno == ENOSPC || errno == EDQUOT ? write_outcome::medium_full : write_outcome::refused;
    if (taken == 0)
        return write_outcome::medium_full;
    return static_cast<std::size_t>(taken) == count ? write_outcome::all_taken : write_outcome::part_taken;
}

long host_read_input(char* buffer, std::size_t room)
{
    std::size_t delivered = given_back_count < room ? given_back_count : room;
    std::memcpy(buffer, given_back, delivered);
    given_back_count -= delivered;
    std::memmove(given_back, given_back + delivered, given_back_count);
    if (delivered == room)
        return static_cast<long>(delivered);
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
    if (count > sizeof given_back - given_back_count)
        count = sizeof given_back - given_back_count;
    std::memmove(given_back + count, given_back, given_back_count);
    std::memcpy(given_back, bytes, count);
    given_back_count += count;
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
    pid_t child;
    if (posix_spawn(&child, path, nullptr, nullptr, arguments, environ) != 0)
        return false;
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

void* host_allocate(std::size_t)
{
    return nullptr;
}

void host_release(void*)
{
}

void host_exit(int status)
{
    _exit(status);
}
