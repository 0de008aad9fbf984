#include "support/terminal.h"

#include "support/run_program.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace support {

namespace {

using clock = std::chrono::steady_clock;

// The settings of a user's terminal ("stty sane"): canonical lines with
// echo, Enter delivered as a line feed, signal keys, literal-next (Ctrl-V),
// Ctrl-D as the end of input, and line feeds shown as 13 10.
termios user_terminal_settings()
{
    termios settings{};
    settings.c_iflag = ICRNL | IXON | IUTF8;
    settings.c_oflag = OPOST | ONLCR;
    settings.c_cflag = CS8 | CREAD | HUPCL;
    settings.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE | IEXTEN;
    settings.c_cc[VINTR] = 0x03;
    settings.c_cc[VQUIT] = 0x1C;
    settings.c_cc[VERASE] = 0x7F;
    settings.c_cc[VKILL] = 0x15;
    settings.c_cc[VEOF] = 0x04;
    settings.c_cc[VSTART] = 0x11;
    settings.c_cc[VSTOP] = 0x13;
    settings.c_cc[VSUSP] = 0x1A;
    settings.c_cc[VLNEXT] = 0x16;
    settings.c_cc[VWERASE] = 0x17;
    settings.c_cc[VREPRINT] = 0x12;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, B38400);
    cfsetospeed(&settings, B38400);
    return settings;
}

// Reads what is there on one end into `into`; marks the end closed at the
// end of file, or, for the master, at EIO (no process holds the terminal).
void drain(int fd, std::string& into, bool& closed)
{
    char block[4096];
    for (;;) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got > 0) {
            into.append(block, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        closed = true;
        return;
    }
}

// Waits up to `until` for either end to have something, and takes it.
// False when the deadline has passed with nothing new.
bool collect_some(terminal_run& run, clock::time_point until)
{
    pollfd ends[2];
    nfds_t count = 0;
    if (!run.output_closed)
        ends[count++] = {run.master, POLLIN, 0};
    if (!run.errors_closed)
        ends[count++] = {run.error_pipe, POLLIN, 0};
    if (count == 0)
        return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - clock::now());
    if (left.count() <= 0)
        return false;
    const int ready = poll(ends, count, static_cast<int>(left.count()));
    if (ready <= 0)
        return false;
    for (nfds_t i = 0; i < count; ++i) {
        if (ends[i].revents == 0)
            continue;
        if (ends[i].fd == run.master)
            drain(run.master, run.output, run.output_closed);
        else
            drain(run.error_pipe, run.errors, run.errors_closed);
    }
    return true;
}

void reap_if_ended(terminal_run& run, bool block)
{
    if (run.ended || run.child < 0)
        return;
    int status = 0;
    pid_t got;
    do {
        got = waitpid(run.child, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == run.child) {
        run.ended = true;
        run.status = status;
    }
}

void close_end(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

}  // namespace

terminal_run::~terminal_run()
{
    if (child > 0 && !ended) {
        // The child leads its own process group (setsid): this ends it and
        // any interpreter it started.
        kill(-child, SIGKILL);
        kill(child, SIGKILL);
        reap_if_ended(*this, true);
    }
    close_end(master);
    close_end(error_pipe);
}

bool start_terminal_run(terminal_run& run, const terminal_options& options)
{
    const std::string program = options.program.empty() ? program_under_test() : options.program;

    // Everything the child needs is built before the fork.
    std::vector<std::string> variables;
    variables.push_back("PATH=" + options.path);
    for (const auto& [name, value] : options.environment)
        variables.push_back(name + "=" + value);
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::string program_name = program;
    char* arguments[] = {program_name.data(), nullptr};

    termios settings = user_terminal_settings();
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, &settings, &size) != 0) {
        run.problem = std::string("openpty failed: ") + std::strerror(errno);
        return false;
    }
    int error_ends[2];
    if (pipe2(error_ends, O_CLOEXEC) != 0) {
        run.problem = std::string("pipe2 failed: ") + std::strerror(errno);
        close(master);
        close(slave);
        return false;
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);

    const pid_t child = fork();
    if (child < 0) {
        run.problem = std::string("fork failed: ") + std::strerror(errno);
        return false;
    }
    if (child == 0) {
        // The child: a session of its own with the terminal as controlling
        // terminal, standard input and output on it, standard error on the
        // pipe, and every signal as a freshly logged-in user has it (a test
        // runner may have started us with SIGINT ignored or blocked).
        // A test runner without standard handles may have given the
        // terminal or the pipe the numbers 0 to 2: move both out of the way
        // before the standard handles are set.
        close(master);
        const int terminal = fcntl(slave, F_DUPFD, 10);
        const int error_end = fcntl(error_ends[1], F_DUPFD, 10);
        setsid();
        ioctl(terminal, TIOCSCTTY, 0);
        if (options.non_blocking)
            fcntl(terminal, F_SETFL, fcntl(terminal, F_GETFL) | O_NONBLOCK);
        dup2(terminal, 0);
        dup2(terminal, 1);
        dup2(error_end, 2);
        close(terminal);
        close(error_end);
        if (slave > 2)
            close(slave);
        for (int signal_number : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGCHLD, SIGHUP})
            std::signal(signal_number, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0)
            _exit(126);
        execve(program_name.c_str(), arguments, environment.data());
        _exit(127);
    }

    close(slave);
    close(error_ends[1]);
    run.child = child;
    run.master = master;
    run.error_pipe = error_ends[0];
    fcntl(run.master, F_SETFL, fcntl(run.master, F_GETFL) | O_NONBLOCK);
    fcntl(run.error_pipe, F_SETFL, fcntl(run.error_pipe, F_GETFL) | O_NONBLOCK);
    return true;
}

bool wait_for_terminal_output(terminal_run& run, std::string_view text)
{
    const auto until = clock::now() + patience;
    for (;;) {
        const std::size_t found = run.output.find(text, run.seen);
        if (found != std::string::npos) {
            run.seen = found + text.size();
            return true;
        }
        if (run.output_closed || clock::now() >= until) {
            run.problem = "waited in vain for \"" + show_bytes(text) + "\"\n"
                          + (run.output_closed ? "the terminal was closed" : "timed out")
                          + "; after the last match came \""
                          + show_bytes(std::string_view(run.output).substr(run.seen))
                          + "\"\nstandard error: \"" + show_bytes(run.errors) + "\"";
            return false;
        }
        collect_some(run, until);
    }
}

bool send_to_terminal(terminal_run& run, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t taken = write(run.master, bytes.data(), bytes.size());
        if (taken < 0 && errno == EINTR)
            continue;
        if (taken < 0 && errno == EAGAIN) {
            pollfd end{run.master, POLLOUT, 0};
            poll(&end, 1, 100);
            continue;
        }
        if (taken <= 0) {
            run.problem = std::string("the terminal took no input: ") + std::strerror(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(taken));
    }
    return true;
}

bool finish_terminal_run(terminal_run& run)
{
    const auto until = clock::now() + patience;
    // The terminal closes (EIO on the master) once no process holds it, and
    // standard error at the end of file: then everything has been taken.
    while (!(run.output_closed && run.errors_closed)) {
        if (!collect_some(run, until) && clock::now() >= until)
            break;
        reap_if_ended(run, false);
    }
    while (!run.ended && clock::now() < until) {
        reap_if_ended(run, false);
        if (!run.ended)
            usleep(1000);  // polling the end of a child that has closed its ends
    }
    if (!run.ended) {
        run.problem = "the program did not end; its output after the last match: \""
                      + show_bytes(std::string_view(run.output).substr(run.seen)) + "\"";
        kill(-run.child, SIGKILL);
        kill(run.child, SIGKILL);
        reap_if_ended(run, true);
        return false;
    }
    return true;
}

int exit_status(const terminal_run& run)
{
    return run.ended && WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
}

int ending_signal(const terminal_run& run)
{
    return run.ended && WIFSIGNALED(run.status) ? WTERMSIG(run.status) : 0;
}

std::string show_bytes(std::string_view bytes)
{
    std::string shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r') {
            shown += "\\r";
        } else if (byte == '\n') {
            shown += "\\n";
        } else if (byte == '\\') {
            shown += "\\\\";
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace support
