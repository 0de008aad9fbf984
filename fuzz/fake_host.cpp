/*
 * Plays the host in memory for one fuzz run: input comes from a byte string, output is appended to
 * strings, and commands are recorded instead of run. The functions work on one shared record,
 * which reset must clear before each run and the fuzz target then adjusts. They also enforce a
 * protocol between calls: bytes can be given back only from the latest delivery, and after the
 * report on standard error no read may follow. A broken rule aborts the process, while a normal
 * end leaves by exception.
 */
#include "fake_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "report_check.h"

namespace fake {

host_state state;

void reset(input_kind kind, std::string input)
{
    // Every setting returns to its default here, so a target must choose its refusals, seed and
    // terminal flags after this call.
    state = host_state{};
    state.kind = kind;
    state.input = std::move(input);
}

void fail(const char* what)
{
    std::fprintf(stderr, "\n*** invariant broken: %s\n", what);
    std::fprintf(stderr, "*** standard output so far (%zu bytes), standard error: \"%s\"\n",
                 state.output.size(), state.error.c_str());
    std::abort();
}

namespace {

// What one read of the underlying device delivers, at most `room` bytes.
long read_device(char* buffer, std::size_t room)
{
    // The position never passes the end of the input, so the subtraction cannot wrap.
    const std::size_t left = state.input.size() - state.position;
    if (left == 0)
        return state.end_is_error ? -1 : 0;
    std::size_t count = left < room ? left : room;
    if (state.kind == input_kind::pipe && state.short_pipe_reads) {
        // One draw is made for each pipe read that finds data, even when the piece turns out
        // larger than what is wanted. A model of the medium has to draw at the same moments to
        // stay in step with the seed.
        const std::size_t piece = draw_piece_size(state.piece_seed);
        if (piece < count)
            count = piece;
    } else if (state.kind == input_kind::terminal) {
        // A terminal delivers one typed line, up to its line feed.
        const void* end = std::memchr(state.input.data() + state.position, '\n', count);
        // The search covers only the bytes that fit, so a longer line arrives in parts, the
        // earlier ones without a line feed.
        if (end != nullptr)
            count = static_cast<std::size_t>(static_cast<const char*>(end) - (state.input.data() + state.position)) + 1;
    }
    std::memcpy(buffer, state.input.data() + state.position, count);
    state.position += count;
    return static_cast<long>(count);
}

}  // namespace

std::string check_report(const std::string& error)
{
    std::string code;
    if (const char* fault = report_check::find_report_fault(error, &code))
        fail(fault);
    return code;
}

}  // namespace fake

using fake::check;
using fake::read_device;
using fake::state;

write_outcome host_write(int handle, const char* bytes, std::size_t count)
{
    check(handle == standard_output || handle == standard_error, "write to a handle other than 1 or 2");
    check(count > 0 && bytes != nullptr, "write of no bytes");
    if (handle == standard_error) {
        // The whole report has to come in a single write.
        check(!state.reported, "a second write to standard error");
        state.reported = true;
        state.output_at_report = state.output.size();
        state.error.append(bytes, count);
        return write_outcome::all_taken;
    }
    // Once the medium is full it takes nothing more.
    const long index = state.output_writes++;
    // The index counts refused and partial writes too. With a limit of 4, writes 0 to 3 get past
    // this test and write 4 is the first to find the medium full.
    if (state.full_after_writes >= 0 && index >= state.full_after_writes) {
        state.medium_full_seen = true;
        return write_outcome::medium_full;
    }
    // Indexes 2, 5, 8 and so on are hit; refusal wins when both settings are on.
    if (index % 3 == 2 && state.refuse_some)
        return write_outcome::refused;
    // A single byte cannot be split, so it is taken whole. Of a two-byte line end, only the
    // carriage return is kept.
    if (index % 3 == 2 && state.take_part_of_some && count > 1) {
        state.output.append(bytes, count / 2);
        return write_outcome::part_taken;
    }
    state.output.append(bytes, count);
    return write_outcome::all_taken;
}

long host_read_input(char* buffer, std::size_t room)
{
    check(room > 0 && room <= state.room_limit, "read of standard input asks for too many bytes");
    check(!state.reported, "standard input read after a failure report");
    if (room > state.largest_room)
        state.largest_room = room;
    // The output size is noted before anything is delivered, so a target can tell what had been
    // written when the read began.
    state.reads.emplace_back(room, state.output.size());
    // Bytes given back come first, then what one read of the rest brings.
    std::size_t delivered = state.kept.size() < room ? state.kept.size() : room;
    std::memcpy(buffer, state.kept.data(), delivered);
    state.kept.erase(0, delivered);
    if (delivered < room) {
        const long got = read_device(buffer + delivered, room - delivered);
        // An error after some kept bytes is held back: those bytes are delivered, and the next
        // read meets the error because the position has not moved.
        if (got < 0 && delivered == 0) {
            state.last_delivery.clear();
            return -1;
        }
        if (got > 0)
            delivered += static_cast<std::size_t>(got);
    }
    state.last_delivery.assign(buffer, delivered);
    return static_cast<long>(delivered);
}

void host_give_back_input(const char* bytes, std::size_t count)
{
    const std::string& last = state.last_delivery;
    check(count > 0 && count <= last.size(), "give-back of more than the last read delivered");
    check(std::memcmp(bytes, last.data() + last.size() - count, count) == 0,
          "give-back of bytes that are not the end of the last read");
    for (std::size_t i = 0; i < count; ++i)
        check(bytes[i] == 26 || bytes[i] == 0, "give-back of a byte other than Ctrl-Z or NUL");
    // The whole run of end bytes must go back at once: for "12" followed by two Ctrl-Z, a count of
    // 1 fails and 2 passes.
    check(count == last.size() || (last[last.size() - count - 1] != 26 && last[last.size() - count - 1] != 0),
          "give-back leaves a Ctrl-Z or NUL at the end of what is kept");
    state.last_delivery.clear();  // each delivery is given back at most once
    // A file never gets anything into kept, so its last delivery came wholly from the input and
    // moving back by count is exact.
    if (state.kind == fake::input_kind::file && state.kept.empty()) {
        state.position -= count;
        return;
    }
    // The host keeps at most twice the largest read.
    check(state.kept.size() + count <= 2 * 132, "given-back bytes overflow the host's room");
    // Whatever is still kept follows the last delivery in the stream, so the returned bytes go in
    // front.
    state.kept.insert(0, bytes, count);
}

bool host_input_is_regular_file()
{
    return state.kind == fake::input_kind::file;
}

// Only the terminal has typed input to throw away, and only a failure of a
// read does so, before its report.
void host_discard_typed_input()
{
    check(state.kind == fake::input_kind::terminal, "typed input thrown away where standard input is no terminal");
    check(!state.reported, "typed input thrown away after the failure report");
    check(!state.typed_input_discarded, "typed input thrown away twice");
    state.typed_input_discarded = true;
}

// The fake console has no pipe to break.
void host_start_console()
{
}

bool host_is_terminal(int handle)
{
    if (handle == standard_input)
        return state.kind == fake::input_kind::terminal;
    if (handle == standard_output)
        return state.output_is_terminal;
    return false;
}

const char* host_environment_variable(const char* name)
{
    if (std::strcmp(name, "COMSPEC") == 0)
        return state.comspec;
    if (std::strcmp(name, "PATH") == 0)
        return "/nonexistent/kelmor-fuzz";
    if (std::strcmp(name, "LANG") == 0)
        return state.lang;
    return nullptr;
}

bool host_run_program(const char* path, char* const arguments[])
{
    check(state.comspec != nullptr && std::strcmp(path, state.comspec) == 0,
          "a program other than COMSPEC started");
    check(std::strcmp(arguments[0], path) == 0 && std::strcmp(arguments[1], "/c") == 0 && arguments[3] == nullptr,
          "command interpreter started without \"/c\" and one command");
    // The command is copied and reported as started; nothing is executed.
    state.commands.emplace_back(arguments[2]);
    return true;
}

void* host_allocate(std::size_t size)
{
    check(state.allocation_allowed, "memory asked for where none may be");
    check(state.live_block == nullptr, "a second block while one is in use");
    check(size > 3 && size <= 3 + 52, "block of an unexpected size");
    // The count rises on refused requests as well, so just one request is refused: 0 picks the
    // first, and -1 matches none.
    if (state.allocations++ == state.fail_allocation) {
        state.allocation_refused = true;
        return nullptr;
    }
    state.live_block = std::malloc(size);
    return state.live_block;
}

void host_release(void* block)
{
    check(block != nullptr && block == state.live_block, "release of a block not in use");
    std::free(block);
    state.live_block = nullptr;
}

void host_exit(int status)
{
    // Control never returns to the caller; the stack unwinds to the fuzz entry point, which reads
    // the status.
    throw fake::exit_signal{status};
}
