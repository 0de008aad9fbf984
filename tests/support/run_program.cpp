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

    int child_input = -1;   // what becomes handle 0 of the program
    int feed = -1;          // the test's end of an input pipe or socket
    int watched_input = -1;  // broken_socket: the test's copy of the program's end
    switch (options.input_from) {
    case input_source::file:
        child_input = open_input_file(options.input);
        break;
    case input_source::pipe: {
        int ends[2];
        if (pipe(ends) == 0) {
            child_input = keep_above_standard_handles(ends[0]);
            feed = keep_above_standard_handles(ends[1]);
            set_non_blocking(feed);
        }
        break;
    }
    case input_source::closed:
        break;
    case input_source::directory:
        child_input = keep_above_standard_handles(
            open(options.input_path.empty() ? "/tmp" : options.input_path.c_str(), O_RDONLY | O_DIRECTORY));
        break;
    case input_source::device:
        child_input = keep_above_standard_handles(open(options.input_path.c_str(), O_RDONLY));
        break;
    case input_source::broken_socket:
        if (connect_loopback(child_input, feed))
            watched_input = fcntl(child_input, F_DUPFD_CLOEXEC, 3);
        break;
    }

    int child_output = -1;  // what becomes handle 1 of the program
    int output_file = -1;   // the test's handle on the output file
    int output_pipe = -1;   // the test's end of an output pipe or socket
    switch (options.output_to) {
    case output_target::file: {
        char name[] = "/tmp/kelmor-run-output-XXXXXX";
        const int handle = mkstemp(name);
        if (handle >= 0) {
            output_file = keep_above_standard_handles(open(name, O_RDONLY));
            unlink(name);
            child_output = keep_above_standard_handles(handle);
        }
        break;
    }
    case output_target::pipe: {
        int ends[2];
        if (pipe(ends) == 0) {
            output_pipe = keep_above_standard_handles(ends[0]);
            child_output = keep_above_standard_handles(ends[1]);
            set_non_blocking(output_pipe);
        }
        break;
    }
    case output_target::socket:
        connect_loopback(child_output, output_pipe);
        break;
    case output_target::full_device:
        child_output = keep_above_standard_handles(open("/dev/full", O_WRONLY));
        break;
    case output_target::closed:
        break;
    case output_target::pipe_without_reader: {
        int ends[2];
        if (pipe(ends) == 0) {
            close(ends[0]);
            child_output = keep_above_standard_handles(ends[1]);
        }
        break;
    }
    }

    int error_pipe = -1;
    int child_errors = -1;
    const bool errors_with_output = options.errors_with_output && options.output_to == output_target::file;
    if (!errors_with_output) {
        int ends[2];
        if (pipe(ends) == 0) {
            error_pipe = keep_above_standard_handles(ends[0]);
            child_errors = keep_above_standard_handles(ends[1]);
            set_non_blocking(error_pipe);
        }
    }

    if (options.non_blocking_input && child_input >= 0)
        set_non_blocking(child_input);
    if (options.non_blocking_output && child_output >= 0)
        set_non_blocking(child_output);
    if (options.output_unread_for.count() > 0 && output_pipe >= 0) {
        const int small = 4096;
        if (options.output_to == output_target::socket) {
            setsockopt(child_output, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
            setsockopt(output_pipe, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        } else {
            fcntl(output_pipe, F_SETPIPE_SZ, small);
        }
    }

    const bool wants_input = options.input_from != input_source::closed;
    const bool wants_output = options.output_to != output_target::closed;
    if ((wants_input && child_input < 0) || (wants_output && child_output < 0)
        || (!errors_with_output && child_errors < 0)) {
        outcome.problem = std::string("could not set up the handles of the program: ") + std::strerror(errno);
        close_handle(child_input);
        close_handle(feed);
        close_handle(watched_input);
        close_handle(child_output);
        close_handle(output_file);
        close_handle(output_pipe);
        close_handle(error_pipe);
        close_handle(child_errors);
        return outcome;
    }

    // The piped input, as much as the pipe holds, is there before the
    // program starts, so that its first reads take as much as fits.
    std::size_t fed = 0;  // bytes of `pending` written so far
    const bool input_fed = options.input_from == input_source::pipe || options.input_from == input_source::broken_socket;
    std::string pending = input_fed ? options.input : std::string();
    while (feed >= 0 && fed < pending.size()) {
        const ssize_t taken = write(feed, pending.data() + fed, pending.size() - fed);
        if (taken <= 0)
            break;
        fed += static_cast<std::size_t>(taken);
    }

    // Everything the child needs is made before it is forked: after fork()
    // only async-signal-safe calls are allowed.
    std::vector<std::string> argument_strings = {program};
    argument_strings.insert(argument_strings.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environment_strings = options.environment;
    std::vector<char*> arguments = pointers_to(argument_strings);
    std::vector<char*> environment = pointers_to(environment_strings);
    const char* directory = options.working_directory.empty() ? nullptr : options.working_directory.c_str();
    const rlim_t file_size_limit = options.file_size_limit < 0 ? RLIM_INFINITY
                                                                : static_cast<rlim_t>(options.file_size_limit);

    const pid_t child = fork();
    if (child < 0) {
        outcome.problem = std::string("fork failed: ") + std::strerror(errno);
        return outcome;
    }
    if (child == 0) {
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
        if (file_size_limit != RLIM_INFINITY) {
            const rlimit limit = {file_size_limit, file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigaction(SIGXFSZ, &ignore, nullptr);
        }
        if (child_input >= 0)
            dup2(child_input, 0);
        else
            close(0);
        if (child_output >= 0)
            dup2(child_output, 1);
        else
            close(1);
        if (options.errors_closed)
            close(2);
        else
            dup2(errors_with_output ? child_output : child_errors, 2);
        // Every other handle was opened close-on-exec.
        if (directory != nullptr && chdir(directory) != 0)
            _exit(126);
        execve(arguments[0], arguments.data(), environment.data());
        _exit(127);
    }
    setpgid(child, child);
    close_handle(child_input);
    close_handle(child_output);
    close_handle(child_errors);

    if (options.while_running)
        options.while_running(child);

    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + options.time_limit;
    std::size_t next_piece = 0;
    std::size_t search_from = 0;
    bool output_open = output_pipe >= 0;
    bool errors_open = error_pipe >= 0;
    bool ended = false;
    int status = 0;

    for (;;) {
        if (feed >= 0 && fed == pending.size()) {
            if (next_piece == options.pieces.size()) {
                if (options.input_from != input_source::broken_socket)
                    close_handle(feed);
                else if (socket_input_taken(feed, watched_input))
                    reset_connection(feed);
            } else {
                const std::string so_far = output_file >= 0 ? read_whole(output_file) : outcome.output;
                const input_piece& piece = options.pieces[next_piece];
                const std::size_t found = so_far.find(piece.after, search_from);
                if (found != std::string::npos) {
                    search_from = found + piece.after.size();
                    pending = piece.bytes;
                    fed = 0;
                    ++next_piece;
                    if (pending.empty())
                        continue;
                }
            }
        }

        const bool reading_output =
            output_open && std::chrono::steady_clock::now() >= started + options.output_unread_for;
        pollfd watched[3];
        nfds_t count = 0;
        if (reading_output)
            watched[count++] = {output_pipe, POLLIN, 0};
        if (errors_open)
            watched[count++] = {error_pipe, POLLIN, 0};
        if (feed >= 0 && fed < pending.size())
            watched[count++] = {feed, POLLOUT, 0};
        // A short wait: the child's end and a growing output file are not
        // signalled through these handles.
        poll(watched, count, 10);

        if (reading_output)
            output_open = drain(output_pipe, outcome.output);
        if (errors_open)
            errors_open = drain(error_pipe, outcome.errors);
        if (feed >= 0 && fed < pending.size()) {
            const ssize_t taken = write(feed, pending.data() + fed, pending.size() - fed);
            if (taken > 0)
                fed += static_cast<std::size_t>(taken);
            else if (taken < 0 && errno == EPIPE)
                close_handle(feed);  // the program has closed its input
        }

        if (!ended && waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            // Nothing more will be read: stop typing.
            close_handle(feed);
        }
        if (ended && !output_open && !errors_open)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-child, SIGKILL);
            if (!ended)
                waitpid(child, &status, 0);
            outcome.timed_out = true;
            std::string waiting;
            if (next_piece < options.pieces.size())
                waiting = " while waiting for the output to show \"" + options.pieces[next_piece].after + "\"";
            outcome.problem = "kelmor still running after " + std::to_string(options.time_limit.count()) + " ms"
                              + waiting + "; it was killed";
            break;
        }
        // The program has ended but a command it started still holds a
        // handle: wait for that one too, up to the time limit.
    }

    if (output_file >= 0)
        outcome.output = read_whole(output_file);
    close_handle(feed);
    close_handle(watched_input);
    close_handle(output_file);
    close_handle(output_pipe);
    close_handle(error_pipe);
    if (!outcome.timed_out && WIFEXITED(status))
        outcome.exit_status = WEXITSTATUS(status);
    else if (!outcome.timed_out && WIFSIGNALED(status))
        outcome.signal_number = WTERMSIG(status);
    return outcome;
}

}  // namespace support
