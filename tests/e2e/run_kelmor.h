// The end-to-end tests' runs of the built kelmor, through the harness of
// tests/support: standard input, output and error on files, pipes, sockets
// or devices, and what the program wrote. A run that could not be made, or
// that had to be killed, fails the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/checked_run.h"
#include "support/files.h"
#include "support/run_program.h"

namespace e2e {

using support::input_piece;
using support::input_source;
using support::output_target;
using support::run_options;
using support::run_outcome;

// Runs the program once and waits for its end (or kills it at the time
// limit, which is also reported as a test failure).
inline run_outcome run_kelmor(const run_options& options)
{
    return support::run_checked(options);
}

// Shorthand: input from a file, output to a file, default environment.
inline run_outcome run_kelmor_with_input(std::string_view input)
{
    run_options options;
    options.input = std::string(input);
    return run_kelmor(options);
}

// A fresh directory for one test, removed with everything in it by
// remove_directory.
inline std::string make_temporary_directory()
{
    const std::string made = files::make_scratch_folder("/tmp", "kelmor-e2e-");
    if (made.empty())
        ADD_FAILURE() << "no temporary directory";
    return made.empty() ? "/tmp" : made;
}

inline void remove_directory(const std::string& path)
{
    files::remove_tree(path);
}

// Writes a file; `executable` gives it mode 0755, else 0644.
inline void write_file(const std::string& path, std::string_view bytes, bool executable = false)
{
    if (!files::write_file(path, bytes, executable ? 0755 : 0644))
        ADD_FAILURE() << "could not write " << path;
}

// The whole content of a file, or "<missing>" when it does not exist.
inline std::string read_file(const std::string& path)
{
    return files::read_file(path, "<missing>");
}

}  // namespace e2e
