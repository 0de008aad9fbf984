// Checks that need a tool a fresh machine may lack (mandoc, lintian, ...).
// Without the tool such a check is skipped and says so, except under CI,
// which installs every tool of .ci/packages.txt: there a missing tool fails.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tools {

// CI=true (or any value but empty, "false" and "0") in the environment.
inline bool under_ci()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != 0 && std::string(ci) != "false" && std::string(ci) != "0";
}

// Whether `tool` is a command found in PATH.
inline bool on_path(const std::string& tool)
{
    std::string quoted = "'";
    for (char c : tool)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const std::string probe = "command -v " + quoted + "' >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

// The outcome for a check that cannot have its tool: a failure under CI, a
// skip with the reason elsewhere. The caller returns after it.
inline void missing_tool(const std::string& tool, const std::string& package, const std::string& check)
{
    if (under_ci())
        FAIL() << tool << " is missing, so " << check << " cannot run; CI installs it "
               << "(Debian package " << package << ", listed in .ci/packages.txt)";
    GTEST_SKIP() << check << " skipped: " << tool << " is not installed (Debian package " << package << ")";
}

// A check that needs `tool` from the Debian package `package`: nothing when
// it is in PATH, else missing_tool. The caller returns when
// skipped_or_failed() says so.
inline void require_tool(const std::string& tool, const std::string& package, const std::string& check)
{
    if (!on_path(tool))
        missing_tool(tool, package, check);
}

inline bool skipped_or_failed()
{
    return testing::Test::IsSkipped() || testing::Test::HasFailure();
}

}  // namespace tools
