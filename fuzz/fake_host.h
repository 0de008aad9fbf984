// A host for the fuzz targets: standard input is a byte string held in
// memory (a seekable file, a pipe that delivers it in pieces, or a terminal
// that delivers one line a read), the output handles are recorded, and
// host_exit throws instead of ending the process. Every call is checked
// against what the console services may ask of the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#ifndef KELMOR_FUZZ_SHORT_PIPE_READS
#define KELMOR_FUZZ_SHORT_PIPE_READS true
#endif

namespace fake {

// Thrown by host_exit; caught by the fuzz entry point.
struct exit_signal {
    int status;
};

enum class input_kind { file, pipe, terminal };

// The kind of standard input a fuzz input asks for in the low two bits of
// its first byte: 1 a pipe, 2 a terminal, else a file.
inline input_kind decode_input_kind(unsigned char first)
{
    const unsigned bits = first & 3u;
    return bits == 1 ? input_kind::pipe : bits == 2 ? input_kind::terminal : input_kind::file;
}

// The size of the next piece a pipe delivers: 1 to 132 bytes, from a small
// generator whose state is `seed`.
inline std::size_t draw_piece_size(std::uint32_t& seed)
{
    seed = seed * 1103515245u + 12345u;
    return 1 + (seed >> 16) % 132;
}

struct host_state {
    // Standard input.
    input_kind kind = input_kind::file;
    std::string input;
    std::size_t position = 0;
    bool end_is_error = false;       // at the end of the data a read fails
    std::uint32_t piece_seed = 1;    // sizes of the pieces a pipe delivers
    // A pipe delivers what its writer has written so far, so a read may end
    // in the middle of a line.
    bool short_pipe_reads = KELMOR_FUZZ_SHORT_PIPE_READS;
    std::string kept;                // bytes given back where input cannot seek
    std::string last_delivery;       // what the last read delivered
    std::size_t largest_room = 0;    // largest read asked for
    // Each read asked for: its room, and how much standard output held then.
    std::vector<std::pair<std::size_t, std::size_t>> reads;
    std::size_t room_limit = 132;    // largest read the caller may ask for
    bool typed_input_discarded = false;  // what was typed at the terminal thrown away

    // Standard output and standard error.
    bool output_is_terminal = false;
    std::string output;
    std::string error;
    std::size_t output_at_report = 0;  // size of `output` when the report came
    bool reported = false;
    long full_after_writes = -1;       // standard output full from this write on
    long output_writes = 0;
    bool medium_full_seen = false;
    // Every third write to standard output refused, or taken only in part.
    bool refuse_some = false;
    bool take_part_of_some = false;

    // Environment, commands and memory.
    const char* comspec = "/bin/true";
    const char* lang = "es_ES.CP437";
    std::vector<std::string> commands;
    bool allocation_allowed = true;
    long fail_allocation = -1;         // this allocation (0 = first) gets none
    long allocations = 0;
    bool allocation_refused = false;
    void* live_block = nullptr;
};

extern host_state state;

// Sets the host to the given standard input and clears every record.
void reset(input_kind kind, std::string input);

// Stops the process with a message: an invariant does not hold.
[[noreturn]] void fail(const char* what);

inline void check(bool holds, const char* what)
{
    if (!holds)
        fail(what);
}

// The code of the one failure report in `error` ("F6501"); stops the process
// when `error` is not exactly one well-formed report whose operation word
// fits its code.
std::string check_report(const std::string& error);

}  // namespace fake
