// The descriptors of kelmor-plan: the three standard ones kept taken, and
// reads and writes that see a descriptor the parent left non-blocking as a
// blocking one.
#pragma once

#include <cstddef>

#if defined(__wasi__)
// Makes and opens a new file from `pattern`, whose last six characters
// "XXXXXX" are replaced in place; its descriptor, or -1 with errno set. The
// page's C library has no temporary files and leaves it undeclared: the
// module links src/web's definition.
extern "C" int mkstemp(char* pattern);
#endif

// Run first, before anything opens a file: opens /dev/null on each of
// descriptors 0, 1 and 2 that is closed, so that no file opened later (a
// channel file, the sheet's spool, a library's own) takes its number and
// is read as the input, or written into as the output or the messages. Each
// is opened the other way round from its use (standard input write-only,
// standard output and error read-only), so that the program's reads and
// writes of it still fail with EBADF, as on the closed descriptor.
void occupy_standard_descriptors();

// Reads into `into` until `size` bytes are in or the data ends. Made again
// when a signal interrupts it; a descriptor that has nothing yet (EAGAIN) is
// waited on with poll. The count read; when a read failed, errno's value in
// `error` (else 0), with what came before the failure counted.
std::size_t read_fully(int descriptor, char* into, std::size_t size, int& error);

// One read of at most `size` bytes into `into`, made again when a signal
// interrupts it and waited for as read_fully does: what a pipe or a
// terminal holds now, without waiting for more. The count read, 0 at the
// end of the data or when the read failed, with errno's value in `error`
// (else 0).
std::size_t read_available(int descriptor, char* into, std::size_t size, int& error);

// Writes all `size` bytes, waiting as read_fully does. False, with errno
// set, when a write fails or takes nothing.
bool write_fully(int descriptor, const char* bytes, std::size_t size);
