// Working memory on a POSIX host. Kept in a file of its own so that a test
// build can link its own host_allocate (one that refuses every block) beside
// the rest of the POSIX host.
#include <cstdlib>

#include "host/host.h"

void* host_allocate(std::size_t size)
{
    return std::malloc(size);
}

void host_release(void* block)
{
    std::free(block);
}
