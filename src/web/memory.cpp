// The module's allocation: the wasm32 C++ library, built without
// exceptions, gives a null pointer when memory runs out, and the tool would
// go on writing through it into the bottom of memory. Here a run that
// cannot have the memory it asks for stops on a trap instead, which the
// page reports; nothing is written from a block that was never had.

#include <cstdlib>
#include <new>

void* operator new(std::size_t size)
{
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    __builtin_trap();
}
