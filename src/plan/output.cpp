#include "plan/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "plan/descriptors.h"
#include "plan/translate.h"

void note_setting(run_state& run, const setting_row& row)
{
    if (row.status == setting_status::ok)
        return;
    raise_exit_status(run, status_setting_problem);
    if (!run.quiet)
        report_setting_problem(row);
}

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
    // An output that takes no write at all (closed when the run began) is
    // known before any row is made, whatever the format: a write of nothing
    // is refused.
    if (write(STDOUT_FILENO, "", 0) < 0 && errno == EBADF) {
        output.failed = true;
        output.error = EBADF;
    }
}

bool flush_to_output(output_state& output, std::string& bytes)
{
    // The messages of these rows go first: a message is never later than
    // its row, and a run cut short by its reader leaves none behind.
    flush_messages();
    // Past stdio, which cannot wait on a descriptor left non-blocking: what
    // stdio holds goes first.
    if (!bytes.empty() && !output.failed &&
        (std::fflush(stdout) != 0 || !write_fully(STDOUT_FILENO, bytes.data(), bytes.size()))) {
        output.failed = true;
        output.error = errno;
    }
    bytes.clear();
    return !output.failed && !std::ferror(stdout);
}

void finish_output(run_state& run, bool written)
{
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && written)
        return;
    if (run.output.failure_reported)
        return;
    run.output.failure_reported = true;
    const int error = run.output.failed ? run.output.error : errno;
    report(tr("cannot write the output: %s"), std::strerror(error));
    raise_exit_status(run, status_trouble);
}
