#include "support/run_program.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support {

namespace {

// A handle of the test process that must not land on 0, 1 or 2, which the
// child's standard handles are copied onto.
int keep_above_standard_handles(int handle)
{
    if (handle < 0)
        return handle;
    const int moved = fcntl(handle, F_DUPFD_CLOEXEC, 3);
    close(handle);
    return moved;
}

void close_handle(int& handle)
{
    if (handle >= 0)
        close(handle);
    handle = -1;
}

void set_non_blocking(int handle)
{
    fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) | O_NONBLOCK);
}

// A temporary file holding the bytes, opened for reading at its start.
int open_input_file(std::string_view bytes)
{
    char name[] = "/tmp/kelmor-run-input-XXXXXX";
    const int handle = mkstemp(name);
    if (handle < 0)
        return -1;
    unlink(name);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t taken = write(handle, bytes.data() + written, bytes.size() - written);
        if (taken <= 0)
            break;
        written += static_cast<std::size_t>(taken);
    }
    lseek(handle, 0, SEEK_SET);
    return keep_above_standard_handles(handle);
}

// Reads what a non-blocking pipe has; false once it is at its end.
bool drain(int handle, std::string& into)
{
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(handle, chunk, sizeof chunk);
        if (got > 0) {
            into.append(chunk, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0)
            return false;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
}

// What the output file holds so far.
std::string read_whole(int handle)
{
    std::string bytes;
    char chunk[4096];
    off_t at = 0;
    for (;;) {
        const ssize_t got = pread(handle, chunk, sizeof chunk, at);
        if (got <= 0)
            return bytes;
        bytes.append(chunk, static_cast<std::size_t>(got));
        at += got;
    }
}

std::vector<char*> pointers_to(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Both ends of a TCP connection over the loopback: the program's and the
// test's (non-blocking). False when none could be made.
bool connect_loopback(int& program_end, int& test_end)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool made = false;
    if (listener >= 0 && client >= 0 && bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0
        && listen(listener, 1) == 0 && getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0
        && connect(client, reinterpret_cast<sockaddr*>(&address), length) == 0) {
        test_end = keep_above_standard_handles(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
        program_end = keep_above_standard_handles(client);
        set_non_blocking(test_end);
        made = test_end >= 0 && program_end >= 0;
    } else if (client >= 0) {
        close(client);
    }
    if (listener >= 0)
        close(listener);
    return made;
}

// Whether the program has read everything sent on a broken_socket input:
// nothing left in the test's sending queue nor in the program's receiving
// one (`program_end`, the test's copy of the program's handle).
bool socket_input_taken(int test_end, int program_end)
{
    int unsent = 0;
    int unread = 0;
    return ioctl(test_end, SIOCOUTQ, &unsent) == 0 && unsent == 0 && ioctl(program_end, FIONREAD, &unread) == 0
           && unread == 0;
}

// Ends the connection with a reset rather than the orderly end of the data.
void reset_connection(int& handle)
{
    const linger at_once = {1, 0};
    setsockopt(handle, SOL_SOCKET, SO_LINGER, &at_once, sizeof at_once);
    close_handle(handle);
}

// The handles of one run: those that become the program's 0, 1 and 2, and
// the test's own ends of them.
struct run_handles {
    int child_input = -1;    // what becomes handle 0 of the program
    int feed = -1;           // the test's end of an input pipe or socket
    int watched_input = -1;  // broken_socket: the test's copy of the program's end
    int child_output = -1;   // what becomes handle 1 of the program
    int output_file = -1;    // the test's handle on the output file
    int output_pipe = -1;    // the test's end of an output pipe or socket
    int child_errors = -1;   // what becomes handle 2 of the program
    int error_pipe = -1;     // the test's end of the error pipe
    bool errors_with_output = false;  // handle 2 is the output file too
};

void close_all(run_handles& handles)
{
    for (int* handle : {&handles.child_input, &handles.feed, &handles.watched_input, &handles.child_output,
                        &handles.output_file, &handles.output_pipe, &handles.error_pipe, &handles.child_errors})
        close_handle(*handle);
}

// The program's handle 0, and the test's end of it, as `options` asks.
void open_input(const run_options& options, run_handles& handles)
{
    switch (options.input_from) {
    case input_source::file:
        handles.child_input = open_input_file(options.input);
        break;
    case input_source::pipe: {
        int ends[2];
        if (pipe(ends) == 0) {
            handles.child_input = keep_above_standard_handles(ends[0]);
            handles.feed = keep_above_standard_handles(ends[1]);
            set_non_blocking(handles.feed);
        }
        break;
    }
    case input_source::closed:
        break;
    case input_source::directory:
        handles.child_input = keep_above_standard_handles(
            open(options.input_path.empty() ? "/tmp" : options.input_path.c_str(), O_RDONLY | O_DIRECTORY));
        break;
    case input_source::device:
        handles.child_input = keep_above_standard_handles(open(options.input_path.c_str(), O_RDONLY));
        break;
    case input_source::broken_socket:
        if (connect_loopback(handles.child_input, handles.feed))
            handles.watched_input = fcntl(handles.child_input, F_DUPFD_CLOEXEC, 3);
        break;
    }
}

// The program's handle 1, and the test's end of it.
void open_output(const run_options& options, run_handles& handles)
{
    switch (options.output_to) {
    case output_target::file: {
        char name[] = "/tmp/kelmor-run-output-XXXXXX";
        const int handle = mkstemp(name);
        if (handle >= 0) {
            handles.output_file = keep_above_standard_handles(open(name, O_RDONLY));
            unlink(name);
            handles.child_output = keep_above_standard_handles(handle);
        }
        break;
    }
    case output_target::pipe: {
        int ends[2];
        if (pipe(ends) == 0) {
            handles.output_pipe = keep_above_standard_handles(ends[0]);
            handles.child_output = keep_above_standard_handles(ends[1]);
            set_non_blocking(handles.output_pipe);
        }
        break;
    }
    case output_target::socket:
        connect_loopback(handles.child_output, handles.output_pipe);
        break;
    case output_target::full_device:
        handles.child_output = keep_above_standard_handles(open("/dev/full", O_WRONLY));
        break;
    case output_target::closed:
        break;
    case output_target::pipe_without_reader: {
        int ends[2];
        if (pipe(ends) == 0) {
            close(ends[0]);
            handles.child_output = keep_above_standard_handles(ends[1]);
        }
        break;
    }
    }
}

// The program's handle 2: a pipe of its own, unless it goes with the output
// to its file.
void open_errors(const run_options& options, run_handles& handles)
{
    handles.errors_with_output = options.errors_with_output && options.output_to == output_target::file;
    if (handles.errors_with_output)
        return;
    int ends[2];
    if (pipe(ends) == 0) {
        handles.error_pipe = keep_above_standard_handles(ends[0]);
        handles.child_errors = keep_above_standard_handles(ends[1]);
        set_non_blocking(handles.error_pipe);
    }
}

// What the parent may have left on the handles: O_NONBLOCK, and the small
// buffers of a slow reader.
void set_handle_conditions(const run_options& options, const run_handles& handles)
{
    if (options.non_blocking_input && handles.child_input >= 0)
        set_non_blocking(handles.child_input);
    if (options.non_blocking_output && handles.child_output >= 0)
        set_non_blocking(handles.child_output);
    if (options.output_unread_for.count() > 0 && handles.output_pipe >= 0) {
        const int small = 4096;
        if (options.output_to == output_target::socket) {
            setsockopt(handles.child_output, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
            setsockopt(handles.output_pipe, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        } else {
            fcntl(handles.output_pipe, F_SETPIPE_SZ, small);
        }
    }
}

// Whether every handle the run asks for was made.
bool handles_made(const run_options& options, const run_handles& handles)
{
    const bool wants_input = options.input_from != input_source::closed;
    const bool wants_output = options.output_to != output_target::closed;
    return !(wants_input && handles.child_input < 0) && !(wants_output && handles.child_output < 0) &&
           (handles.errors_with_output || handles.child_errors >= 0);
}

// The input still to be typed into `feed`: `pending`, of which `fed` bytes
// are written.
struct typing_state {
    std::string pending;
    std::size_t fed = 0;
    std::size_t next_piece = 0;   // of options.pieces
    std::size_t search_from = 0;  // in the output, for the next piece's text
};

// Writes as much of the pending input as the pipe takes now.
void type_what_fits(int feed, typing_state& typing)
{
    while (feed >= 0 && typing.fed < typing.pending.size()) {
        const ssize_t taken = write(feed, typing.pending.data() + typing.fed, typing.pending.size() - typing.fed);
        if (taken <= 0)
            break;
        typing.fed += static_cast<std::size_t>(taken);
    }
}

// What the child is started with, all made before fork(): after it only
// async-signal-safe calls are allowed.
struct child_start {
    std::vector<std::string> argument_strings;
    std::vector<std::string> environment_strings;
    std::vector<char*> arguments;
    std::vector<char*> environment;
    const char* directory = nullptr;
    rlim_t file_size_limit = RLIM_INFINITY;
};

void prepare_child_start(const run_options& options, const std::string& program, child_start& start)
{
    start.argument_strings = {program};
    start.argument_strings.insert(start.argument_strings.end(), options.arguments.begin(), options.arguments.end());
    start.environment_strings = options.environment;
    start.arguments = pointers_to(start.argument_strings);
    start.environment = pointers_to(start.environment_strings);
    start.directory = options.working_directory.empty() ? nullptr : options.working_directory.c_str();
    start.file_size_limit =
        options.file_size_limit < 0 ? RLIM_INFINITY : static_cast<rlim_t>(options.file_size_limit);
}

// In the forked child: its handles, signals and limits as the run asks, then
// the program. Does not return.
[[noreturn]] void become_program(const run_options& options, const run_handles& handles, child_start& start)
{
    // Its own process group, so that the break key reaches it alone and
    // a command run at the pause is killed with it at the time limit;
    // the signals as a shell starts a program.
    setpgid(0, 0);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    for (const int signal_number : {SIGINT, SIGQUIT, SIGPIPE})
        sigaction(signal_number, &default_action, nullptr);
    sigset_t no_mask;
    sigemptyset(&no_mask);
    sigprocmask(SIG_SETMASK, &no_mask, nullptr);
    if (start.file_size_limit != RLIM_INFINITY) {
        const rlimit limit = {start.file_size_limit, start.file_size_limit};
        setrlimit(RLIMIT_FSIZE, &limit);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, nullptr);
    }
    if (handles.child_input >= 0)
        dup2(handles.child_input, 0);
    else
        close(0);
    if (handles.child_output >= 0)
        dup2(handles.child_output, 1);
    else
        close(1);
    if (options.errors_closed)
        close(2);
    else
        dup2(handles.errors_with_output ? handles.child_output : handles.child_errors, 2);
    // Every other handle was opened close-on-exec.
    if (start.directory != nullptr && chdir(start.directory) != 0)
        _exit(126);
    execve(start.arguments[0], start.arguments.data(), start.environment.data());
    _exit(127);
}

// With all typed so far: the input's end once no piece is left (for a
// broken socket, the connection reset once the program has taken what was
// sent), else the next piece once the output shows its text.
void take_next_piece(const run_options& options, run_handles& handles, typing_state& typing, run_outcome& outcome)
{
    for (;;) {
        if (handles.feed < 0 || typing.fed != typing.pending.size())
            return;
        if (typing.next_piece == options.pieces.size()) {
            if (options.input_from != input_source::broken_socket)
                close_handle(handles.feed);
            else if (socket_input_taken(handles.feed, handles.watched_input))
                reset_connection(handles.feed);
            return;
        }
        const std::string so_far = handles.output_file >= 0 ? read_whole(handles.output_file) : outcome.output;
        const input_piece& piece = options.pieces[typing.next_piece];
        const std::size_t found = so_far.find(piece.after, typing.search_from);
        if (found == std::string::npos)
            return;
        typing.search_from = found + piece.after.size();
        typing.pending = piece.bytes;
        typing.fed = 0;
        ++typing.next_piece;
        // An empty piece is typed at once: the next one may be due too.
        if (!typing.pending.empty())
            return;
    }
}

// The program's outputs as they come, and its input as it takes it.
struct exchange_state {
    bool output_open;
    bool errors_open;
};

// One round: waits a little for the output, the errors or room for the
// input, then reads what came and types what fits.
void exchange_once(const run_options& options, run_handles& handles, typing_state& typing, exchange_state& open,
                   std::chrono::steady_clock::time_point started, run_outcome& outcome)
{
    const bool reading_output =
        open.output_open && std::chrono::steady_clock::now() >= started + options.output_unread_for;
    pollfd watched[3];
    nfds_t count = 0;
    if (reading_output)
        watched[count++] = {handles.output_pipe, POLLIN, 0};
    if (open.errors_open)
        watched[count++] = {handles.error_pipe, POLLIN, 0};
    if (handles.feed >= 0 && typing.fed < typing.pending.size())
        watched[count++] = {handles.feed, POLLOUT, 0};
    // A short wait: the child's end and a growing output file are not
    // signalled through these handles.
    poll(watched, count, 10);

    if (reading_output)
        open.output_open = drain(handles.output_pipe, outcome.output);
    if (open.errors_open)
        open.errors_open = drain(handles.error_pipe, outcome.errors);
    if (handles.feed >= 0 && typing.fed < typing.pending.size()) {
        const ssize_t taken =
            write(handles.feed, typing.pending.data() + typing.fed, typing.pending.size() - typing.fed);
        if (taken > 0)
            typing.fed += static_cast<std::size_t>(taken);
        else if (taken < 0 && errno == EPIPE)
            close_handle(handles.feed);  // the program has closed its input
    }
}

// Runs the exchange until the program has ended and its outputs are
// closed, or the time limit, when the program is killed with its process
// group. The program's wait status (0 when killed before it ended itself).
int watch_until_end(const run_options& options, run_handles& handles, typing_state& typing, pid_t child,
                    run_outcome& outcome)
{
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + options.time_limit;
    exchange_state open{handles.output_pipe >= 0, handles.error_pipe >= 0};
    bool ended = false;
    int status = 0;
    for (;;) {
        take_next_piece(options, handles, typing, outcome);
        exchange_once(options, handles, typing, open, started, outcome);
        if (!ended && waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            // Nothing more will be read: stop typing.
            close_handle(handles.feed);
        }
        if (ended && !open.output_open && !open.errors_open)
            return status;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-child, SIGKILL);
            if (!ended)
                waitpid(child, &status, 0);
            outcome.timed_out = true;
            std::string waiting;
            if (typing.next_piece < options.pieces.size())
                waiting = " while waiting for the output to show \"" + options.pieces[typing.next_piece].after + "\"";
            outcome.problem = "kelmor still running after " + std::to_string(options.time_limit.count()) + " ms" +
                              waiting + "; it was killed";
            return status;
        }
        // The program has ended but a command it started still holds a
        // handle: wait for that one too, up to the time limit.
    }
}

}  // namespace

std::string program_under_test()
{
    if (const char* chosen = std::getenv("KELMOR_EXECUTABLE"); chosen != nullptr && *chosen != 0)
        return chosen;
    return KELMOR_BUILT_EXECUTABLE;
}

run_outcome run_program(const run_options& options)
{
    // A pipe the program has left is written to without killing the tests.
    std::signal(SIGPIPE, SIG_IGN);

    run_outcome outcome;
    const std::string program = options.program.empty() ? program_under_test() : options.program;
    if (access(program.c_str(), X_OK) != 0) {
        outcome.problem = "the program " + program + " cannot be run";
        return outcome;
    }

    run_handles handles;
    open_input(options, handles);
    open_output(options, handles);
    open_errors(options, handles);
    set_handle_conditions(options, handles);
    if (!handles_made(options, handles)) {
        outcome.problem = std::string("could not set up the handles of the program: ") + std::strerror(errno);
        close_all(handles);
        return outcome;
    }

    // The piped input, as much as the pipe holds, is there before the
    // program starts, so that its first reads take as much as fits.
    typing_state typing;
    if (options.input_from == input_source::pipe || options.input_from == input_source::broken_socket)
        typing.pending = options.input;
    type_what_fits(handles.feed, typing);

    child_start start;
    prepare_child_start(options, program, start);
    const pid_t child = fork();
    if (child < 0) {
        outcome.problem = std::string("fork failed: ") + std::strerror(errno);
        return outcome;
    }
    if (child == 0)
        become_program(options, handles, start);
    setpgid(child, child);
    close_handle(handles.child_input);
    close_handle(handles.child_output);
    close_handle(handles.child_errors);

    if (options.while_running)
        options.while_running(child);
    const int status = watch_until_end(options, handles, typing, child, outcome);

    if (handles.output_file >= 0)
        outcome.output = read_whole(handles.output_file);
    close_all(handles);
    if (!outcome.timed_out && WIFEXITED(status))
        outcome.exit_status = WEXITSTATUS(status);
    else if (!outcome.timed_out && WIFSIGNALED(status))
        outcome.signal_number = WTERMSIG(status);
    return outcome;
}

}  // namespace support
