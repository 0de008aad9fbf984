// The working memory of kelmor_without_memory: no block can ever be had, so
// the pause and the stop meet the failure they report when memory runs out.
// The rest of its platform layer is the POSIX host.
#include "host/host.h"

void* host_allocate(std::size_t)
{
    return nullptr;
}

void host_release(void*)
{
}
