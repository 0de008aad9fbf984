#include "run_plan.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace plan_test {

namespace {

void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> list;
    for (std::string& text : texts)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

}  // namespace

std::string plan_executable()
{
    const char* chosen = std::getenv("KELMOR_PLAN_EXECUTABLE");
    return chosen != nullptr && *chosen != '\0' ? chosen : KELMOR_PLAN_DEFAULT_EXECUTABLE;
}

std::string built_locale_directory() { return KELMOR_PLAN_BUILD_LOCALEDIR; }

run_outcome run_plan(const std::vector<std::string>& arguments, const run_settings& settings)
{
    std::vector<std::string> full = {plan_executable()};
    full.insert(full.end(), arguments.begin(), arguments.end());
    return run_program(full, settings);
}

run_outcome run_program(const std::vector<std::string>& arguments, const run_settings& settings)
{
    int input_pipe[2] = {-1, -1};
    int output_pipe[2];
    int error_pipe[2];
    check(pipe2(output_pipe, O_CLOEXEC) == 0, "pipe");
    check(pipe2(error_pipe, O_CLOEXEC) == 0, "pipe");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string input_path;
    switch (settings.input_from) {
    case input_kind::pipe:
        check(pipe2(input_pipe, O_CLOEXEC) == 0, "pipe");
        // Our end does not block: a write that waited for room while the
        // program waits for its output to be read would hang both.
        check(fcntl(input_pipe[1], F_SETFL, O_NONBLOCK) == 0, "fcntl");
        posix_spawn_file_actions_adddup2(&actions, input_pipe[0], 0);
        break;
    case input_kind::file: {
        char name[] = "/tmp/kelmor-plan-input-XXXXXX";
        const int descriptor = mkstemp(name);
        check(descriptor >= 0, "mkstemp");
        close(descriptor);
        input_path = name;
        write_text_file(input_path, settings.input);
        posix_spawn_file_actions_addopen(&actions, 0, input_path.c_str(), O_RDONLY, 0);
        break;
    }
    case input_kind::none:
        posix_spawn_file_actions_addclose(&actions, 0);
        break;
    }
    if (settings.output_to == output_kind::full_device)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, output_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, error_pipe[1], 2);
    if (!settings.working_directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, settings.working_directory.c_str());

    std::vector<std::string> argument_texts = arguments;
    std::vector<std::string> environment_texts = settings.environment;
    std::vector<char*> argv = pointers(argument_texts);
    std::vector<char*> envp = pointers(environment_texts);
    pid_t child;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output_pipe[1]);
    close(error_pipe[1]);
    if (input_pipe[0] >= 0)
        close(input_pipe[0]);
    if (spawned != 0) {
        errno = spawned;
        check(false, argv[0]);
    }

    // Feed the input and gather both outputs at once, so that neither
    // side can stall on a full pipe.
    run_outcome outcome;
    std::size_t fed = 0;
    if (input_pipe[1] >= 0 && settings.input.empty()) {
        close(input_pipe[1]);
        input_pipe[1] = -1;
    }
    int open_outputs = 2;
    while (open_outputs > 0 || input_pipe[1] >= 0) {
        pollfd watched[3] = {{output_pipe[0], POLLIN, 0}, {error_pipe[0], POLLIN, 0},
                             {input_pipe[1], POLLOUT, 0}};
        check(poll(watched, 3, -1) >= 0 || errno == EINTR, "poll");
        for (int i = 0; i < 2; ++i) {
            if (watched[i].fd < 0 || !(watched[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t got = read(watched[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                (i == 0 ? outcome.output : outcome.errors).append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(watched[i].fd);
                (i == 0 ? output_pipe[0] : error_pipe[0]) = -1;
                --open_outputs;
            }
        }
        if (input_pipe[1] >= 0 && (watched[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            signal(SIGPIPE, SIG_IGN);
            const ssize_t put = write(input_pipe[1], settings.input.data() + fed,
                                      std::min<std::size_t>(settings.input.size() - fed, 65536));
            if (put > 0)
                fed += static_cast<std::size_t>(put);
            if ((put < 0 && errno != EINTR && errno != EAGAIN) || fed == settings.input.size()) {
                close(input_pipe[1]);
                input_pipe[1] = -1;
            }
        }
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!input_path.empty())
        unlink(input_path.c_str());
    return outcome;
}

bool need_tool(const std::string& path, const std::string& package)
{
    if (access(path.c_str(), X_OK) == 0)
        return true;
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string_view(ci) == "true") {
        ADD_FAILURE() << path << " is missing (Debian package " << package
                      << "); CI installs every tool the tests use";
        return false;
    }
    [&] { GTEST_SKIP() << path << " is missing: install the Debian package " << package << " to run this test"; }();
    return false;
}

std::string make_scratch_directory()
{
    char name[] = "/tmp/kelmor-plan-test-XXXXXX";
    check(mkdtemp(name) != nullptr, "mkdtemp");
    return name;
}

void remove_tree(const std::string& path) { std::filesystem::remove_all(path); }

void write_text_file(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    check(static_cast<bool>(file), "write");
}

std::string read_text_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::vector<std::string>> split_csv(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.push_back(field);
            field.clear();
        } else if (c == '\n') {
            record.push_back(field);
            field.clear();
            records.push_back(record);
            record.clear();
        } else {
            field += c;
        }
    }
    if (!field.empty() || !record.empty()) {
        record.push_back(field);
        records.push_back(record);
    }
    return records;
}

}  // namespace plan_test
