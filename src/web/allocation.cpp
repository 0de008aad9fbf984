// The module's operator new. The wasm32 C++ library is built without
// exceptions, and its own operator new then gives a null pointer when the
// memory cannot grow: kelmor-plan, which never checks what new gives, would
// go on writing through it and make wrong rows and messages. Here the run
// stops on a trap instead, which the page catches and reports; the nothrow
// forms still give null, as their callers expect.

#include <cstdlib>
#include <new>

namespace {

// Memory for `size` bytes aligned to `alignment` (0: malloc's own), or a
// trap that ends the run when the memory cannot grow.
void* allocate_or_trap(std::size_t size, std::size_t alignment)
{
    if (size == 0)
        size = 1;
    void* memory = nullptr;
    if (alignment == 0)
        memory = std::malloc(size);
    else if (posix_memalign(&memory, alignment, size) != 0)
        memory = nullptr;
    if (memory == nullptr)
        __builtin_trap();
    return memory;
}

}  // namespace

void* operator new(std::size_t size)
{
    return allocate_or_trap(size, 0);
}

void* operator new[](std::size_t size)
{
    return allocate_or_trap(size, 0);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocate_or_trap(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocate_or_trap(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
