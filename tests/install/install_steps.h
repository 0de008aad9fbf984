// The steps the tests of both programs take on the way to a user: the build
// installed with cmake --install, packed by cpack as a .deb, and a manual
// page put through mandoc's lint and groff's and man's warnings.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/shell.h"

namespace install_steps {

namespace fs = std::filesystem;

// This build installed under `prefix`.
inline shell::outcome install_build(const fs::path& prefix, const fs::path& scratch)
{
    return shell::run(shell::quote(CMAKE_COMMAND_PATH) + " --install " + shell::quote(KELMOR_BUILD_DIR) +
                          " --prefix " + shell::quote(prefix),
                      scratch);
}

// This build packed as a .deb with the README's command, run from the
// folder `here`: the package lands in the build directory.
inline shell::outcome pack_debian_package(const fs::path& here, const fs::path& scratch)
{
    return shell::run("cd " + shell::quote(here) + " && " + shell::quote(CPACK_COMMAND_PATH) + " -G DEB --config " +
                          shell::quote(fs::path(KELMOR_BUILD_DIR) / "CPackConfig.cmake"),
                      scratch);
}

// The .deb files of the program in `folder`.
inline std::vector<fs::path> debian_packages_in(const fs::path& folder)
{
    std::vector<fs::path> packages;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".deb" && entry.path().filename().string().rfind("kelmor", 0) == 0)
            packages.push_back(entry.path());
    return packages;
}

// The package of this test run: the one .deb in the build directory, which
// the test of the packaging command (DebianPackage.LeavesNothingInTheDirectoryItIsRunFrom)
// makes before the tests that read it. ADD_FAILURE and an empty path
// when there is none or more than one.
inline fs::path package_of_this_run()
{
    const std::vector<fs::path> packages = debian_packages_in(KELMOR_BUILD_DIR);
    if (packages.size() != 1) {
        ADD_FAILURE() << packages.size() << " packages in " << KELMOR_BUILD_DIR
                      << ", where the packaging test leaves exactly one (ctest runs it first)";
        return {};
    }
    return packages.front();
}

// Not a single message from mandoc's checker.
inline void expect_mandoc_lint_clean(const fs::path& page, const fs::path& scratch)
{
    const shell::outcome lint = shell::run("mandoc -T lint -W all " + shell::quote(page) + " 2>&1", scratch);
    EXPECT_EQ(lint.status, 0) << lint.out;
    EXPECT_EQ(lint.out, "");
}

// Not a single warning from groff, with every warning on, nor from man, as
// Debian's checker runs it.
inline void expect_formats_without_warning(const fs::path& page, const fs::path& scratch)
{
    const std::string quoted = shell::quote(page);
    for (const std::string& check : {"groff -man -ww -z " + quoted,
                                     "LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z " + quoted + " > /dev/null"}) {
        SCOPED_TRACE(check);
        const shell::outcome result = shell::run(check, scratch);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
    }
}

}  // namespace install_steps
