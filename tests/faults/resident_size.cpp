// Runs a program and writes its largest resident size in kilobytes.
//
//   KELMOR_MEASURED=PROGRAM KELMOR_RESIDENT_FILE=FILE resident_size
//
// The program inherits the standard handles and the environment. Started
// from this small process, its resident size holds none of the pages of the
// test that started the measure. The exit status is the program's, or 128
// and the signal number.
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main()
{
    const char* program = std::getenv("KELMOR_MEASURED");
    const char* result_file = std::getenv("KELMOR_RESIDENT_FILE");
    if (program == nullptr || result_file == nullptr)
        return 125;
    const pid_t child = fork();
    if (child == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) < 0)
        return 125;
    if (FILE* file = std::fopen(result_file, "w")) {
        std::fprintf(file, "%ld\n", usage.ru_maxrss);
        std::fclose(file);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
