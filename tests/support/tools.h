// Checks that need something a fresh machine may lack (mandoc, lintian,
// strace, CHIRP, a locale's sources, ...). Without it such a check is
// skipped and says so, except under CI, which installs every package of
// .ci/packages.txt: there a missing tool fails. The rule that tells the two
// apart is cmake/ci.cmake's, whose list of values ci_rule.h is made from.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/ci_rule.h"

namespace tools {

// CI in the environment with any value but those of ci_rule::off_values
// (empty, "false" and "0").
inline bool under_ci()
{
    const char* ci = std::getenv("CI");
    if (ci == nullptr)
        return false;
    for (const char* off : ci_rule::off_values)
        if (std::string_view(ci) == off)
            return false;
    return true;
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

// The outcome for a check that cannot run for want of what `why` names (and
// the Debian package that brings it): a failure under CI, a skip with `why`
// elsewhere. The caller returns after it.
inline void missing(const std::string& why)
{
    if (under_ci())
        FAIL() << why << " (under CI, which installs every package of .ci/packages.txt, no check is left out)";
    GTEST_SKIP() << why;
}

// missing() for a check that cannot have its tool.
inline void missing_tool(const std::string& tool, const std::string& package, const std::string& check)
{
    missing(check + " cannot run: " + tool + " is not installed (Debian package " + package + ")");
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

// The folder (a LOCPATH) holding the es_ES.UTF-8 locale that the test
// locale.es_ES makes once for the whole run, before every test that needs
// it. Empty when it is not there; `why` then says what is missing, for
// missing().
inline std::string spanish_locale(std::string& why)
{
    const std::filesystem::path folder = KELMOR_TEST_LOCALES;
    std::error_code error;
    if (std::filesystem::exists(folder / "es_ES.UTF-8" / "LC_CTYPE", error))
        return folder.string();
    if (!on_path("localedef"))
        why = "the es_ES.UTF-8 locale cannot be made: localedef is not installed (Debian package libc-bin)";
    else if (!std::filesystem::exists("/usr/share/i18n/locales/es_ES", error))
        why = "the es_ES.UTF-8 locale cannot be made: its sources are not installed (Debian package locales)";
    else
        why = "the es_ES.UTF-8 locale is not made: the test locale.es_ES makes it (ctest runs it first)";
    return "";
}

}  // namespace tools
