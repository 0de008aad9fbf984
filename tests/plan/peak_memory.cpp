// peak_memory REPORT PROGRAM [ARGUMENT]...
//
// Runs PROGRAM with its arguments and writes the peak resident memory of
// that run, in KiB, to the file REPORT; ends with the program's exit status.
// A small process of its own starts the program, so that the peak is the
// program's alone: a process started from a larger one (the test itself)
// counts the larger one's memory from before its exec.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: peak_memory REPORT PROGRAM [ARGUMENT]...\n", stderr);
        return 125;
    }
    const pid_t child = fork();
    if (child < 0)
        return 125;
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(126);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return 125;
    std::FILE* report = std::fopen(argv[1], "w");
    if (report == nullptr || std::fprintf(report, "%ld\n", usage.ru_maxrss) < 0 || std::fclose(report) != 0)
        return 125;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
