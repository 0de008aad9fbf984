#include "plan/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

void raise_exit_status(run_state& run, int status)
{
    if (status > run.exit_status)
        run.exit_status = status;
}

void start_row_output(output_state& output)
{
    // On a terminal each row shows as soon as it is made; elsewhere rows go
    // out in large writes.
    output.on_terminal = isatty(STDOUT_FILENO) == 1;
    if (!output.on_terminal)
        std::setvbuf(stdout, output.stdio_buffer.data(), _IOFBF, output.stdio_buffer.size());
}

bool flush_to_output(output_state& output, std::string& bytes)
{
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        output.failed = true;
    bytes.clear();
    return !output.failed && !std::ferror(stdout);
}

void finish_output(run_state& run, bool written)
{
    if (std::fflush(stdout) == 0 && written)
        return;
    if (run.output.failure_reported)
        return;
    run.output.failure_reported = true;
    const int error = errno;
    report(tr("cannot write the output: %s"), std::strerror(error));
    raise_exit_status(run, status_trouble);
}
