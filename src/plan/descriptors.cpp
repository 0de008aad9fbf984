#include "plan/descriptors.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// The descriptor was found not ready: wait until it is, as a blocking call
// would have waited.
void wait_until_ready(int descriptor, short events)
{
    pollfd watched = {descriptor, events, 0};
    while (poll(&watched, 1, -1) < 0 && errno == EINTR) {
    }
}

}  // namespace

void occupy_standard_descriptors()
{
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // open gives the lowest free number, which is this one: those
        // below it are open by now.
        open("/dev/null", descriptor == 0 ? O_WRONLY : O_RDONLY);
    }
}

std::size_t read_available(int descriptor, char* into, std::size_t size, int& error)
{
    error = 0;
    for (;;) {
        const ssize_t taken = read(descriptor, into, size);
        if (taken >= 0)
            return static_cast<std::size_t>(taken);
        if (errno == EINTR)
            continue;
        if (would_block(errno)) {
            wait_until_ready(descriptor, POLLIN);
            continue;
        }
        error = errno;
        return 0;
    }
}

std::size_t read_fully(int descriptor, char* into, std::size_t size, int& error)
{
    error = 0;
    std::size_t got = 0;
    while (got < size) {
        const std::size_t taken = read_available(descriptor, into + got, size - got, error);
        if (taken == 0)
            break;
        got += taken;
    }
    return got;
}

bool write_fully(int descriptor, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t taken = write(descriptor, bytes, size);
        if (taken > 0) {
            bytes += taken;
            size -= static_cast<std::size_t>(taken);
            continue;
        }
        if (taken < 0 && errno == EINTR)
            continue;
        if (taken < 0 && would_block(errno)) {
            wait_until_ready(descriptor, POLLOUT);
            continue;
        }
        if (taken == 0)
            errno = ENOSPC;  // nothing taken: the medium has no room
        return false;
    }
    return true;
}
