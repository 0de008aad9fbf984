// Runs a program and writes its largest resident size in KiB to a file.
//
//   peak_memory RESULT_FILE PROGRAM [ARGUMENT]...
//
// Started from this small process, the program's resident size holds none
// of the pages of the test that wants it measured. Standard handles and the
// environment are the program's. The exit status is the program's, or 128
// and the signal number.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 125;
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) < 0)
        return 125;
    if (std::FILE* file = std::fopen(argv[1], "w")) {
        std::fprintf(file, "%ld\n", usage.ru_maxrss);
        std::fclose(file);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
