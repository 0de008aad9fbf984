// Shell command lines of a test (the tools it checks the program with:
// cmake, dpkg-deb, mandoc, xmllint, ...), each run in a scratch folder of
// the test's own, and those folders.
#pragma once

#include <filesystem>
#include <string>

namespace shell {

// The text as one word of a command line, in single quotes.
std::string quote(const std::string& text);

// A fresh, empty folder `root`/`name` for one test (emptied when it is
// there already).
std::filesystem::path make_scratch(const std::filesystem::path& root, const std::string& name);

struct outcome {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// Runs a command line (a pipeline too) by /bin/sh in the folder `scratch`,
// with standard input from /dev/null; standard output and standard error
// are collected apart, through files in `scratch`.
outcome run(const std::string& command, const std::filesystem::path& scratch);

}  // namespace shell
