// The platform layer: the only code of KELMOR that makes system calls.
//
// Everything the console services need from the host is one of these free
// functions. The program links the POSIX definitions (posix.cpp); a test or
// fuzz build may link its own definitions in their place.
#pragma once

#include <cstddef>

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

// What became of one write of a block of bytes.
enum class write_outcome {
    all_taken,    // every byte was taken
    part_taken,   // some, not all, of the bytes were taken
    medium_full,  // none was taken because the medium is full
    refused,      // the system refused the write with another error
};

// Hands the bytes to the handle in one write (repeated only when a signal
// interrupts it) and says what became of them. A handle left non-blocking
// takes the bytes as a blocking one would: the write waits until the handle
// is ready, and goes on with the rest of bytes it took only in part.
write_outcome host_write(int handle, const char* bytes, std::size_t count);

// One read of at most `room` bytes from standard input. Bytes given back
// earlier by host_give_back_input come first. Returns the number of bytes
// delivered, 0 at the end of the input, or -1 when the system reports an error.
// Like the writes, it waits for input on a handle left non-blocking.
long host_read_input(char* buffer, std::size_t room);

// True when standard input is a regular file: a read of it that delivers
// fewer bytes than it asked for has met the end of the data. A pipe, a FIFO
// or a socket delivers what has been written so far, so from them only a
// read that delivers nothing is the end.
bool host_input_is_regular_file();

// Throws away what has been typed at the terminal and not read yet, so that
// when a failure ends the run nothing of the typed line is left for the
// program that reads the terminal next (the user's shell).
void host_discard_typed_input();

// Gives the last bytes of what a read delivered back to standard input, so
// that the next read delivers them again: by moving the input position back
// where standard input can seek, else by keeping them here.
void host_give_back_input(const char* bytes, std::size_t count);

// Readies the console handles at start: a write to a pipe whose reader has
// gone is then refused like any other write, instead of ending the program.
void host_start_console();

// True when the handle is a terminal. Other character devices, such as
// /dev/null, are not: they take and give bytes as a file does.
bool host_is_terminal(int handle);

// The value of an environment variable, or nullptr when it is not set.
const char* host_environment_variable(const char* name);

// Starts the program at `path` with the given arguments (a list ending in
// nullptr, the program name first) and the program's own environment, and
// waits until it has ended. Returns false when the program could not be
// started; its exit status is not looked at. While it runs, the break key
// (SIGINT, SIGQUIT) ends the program started, not this one.
bool host_run_program(const char* path, char* const arguments[]);

// A short-lived block of working memory, or nullptr when none can be had.
void* host_allocate(std::size_t size);
void host_release(void* block);

// Ends the program at once with the exit status. Nothing is buffered.
[[noreturn]] void host_exit(int status);
