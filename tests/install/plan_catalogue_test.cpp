// kelmor-plan finds its Spanish messages wherever its files lie: in the
// build tree, installed under any prefix, moved after installing, started
// through a link, and unpacked from the .deb. Each run has nothing in its
// environment but the Spanish locale (the one the run makes once) and PATH,
// so no variable can point the tool at a catalogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "install_steps.h"
#include "plan/sheet_tools.h"
#include "support/tools.h"

namespace {

namespace fs = std::filesystem;
using shell::outcome;
using shell::quote;
using shell::run;

// A setting out of range: its row in the whole table (--wide) and its
// message, in Spanish.
const std::string spanish_output =
    " Canal  Nombre            Sentido  Pedida MHz  Puesta MHz  Matriz kHz  Diodos 15-0          Estado          "
    "Diodos abiertos\n"
    "     1  400000            TX          400.000                                               fuera de rango\n";
const std::string spanish_errors =
    "kelmor-plan: canal 1 (400000): tx 400000 kHz está fuera de rango (las frecuencias de transmisión van de "
    "5 a 327675 kHz): no se ajusta nada\n";

// The Spanish locale for the runs of one test, or empty with the test
// skipped (failed under CI) when the catalogue or the locale cannot be had.
std::string spanish_locale()
{
    if (!KELMOR_PLAN_CATALOGUE) {
        tools::missing_tool("msgfmt", "gettext", "kelmor-plan's Spanish catalogue");
        return "";
    }
    std::string why;
    const std::string locales = tools::spanish_locale(why);
    if (locales.empty())
        tools::missing_tool("localedef and the es_ES locale sources", "locales", why);
    return locales;
}

// The tool at `program` speaks Spanish under es_ES.UTF-8 with nothing else
// in its environment.
void expect_spanish(const fs::path& program, const std::string& locales, const fs::path& scratch)
{
    SCOPED_TRACE(program.string());
    const outcome result = run("env -i PATH=/usr/bin:/bin LOCPATH=" + quote(locales) + " LANG=es_ES.UTF-8 " +
                                   quote(program) + " --wide tx 400000",
                               scratch);
    EXPECT_EQ(result.out, spanish_output);
    EXPECT_EQ(result.err, spanish_errors);
    EXPECT_EQ(result.status, 1);
}

TEST(PlanCatalogue, TheBuiltToolSpeaksSpanishFromTheBuildTree)
{
    const fs::path scratch = sheet::make_scratch("catalogue-build");
    const std::string locales = spanish_locale();
    if (locales.empty())
        return;
    expect_spanish(KELMOR_PLAN_PROGRAM, locales, scratch);
}

TEST(PlanCatalogue, AnInstallSpeaksSpanishUnderAnyPrefixMovedOrLinked)
{
    const fs::path scratch = sheet::make_scratch("catalogue-prefix");
    const std::string locales = spanish_locale();
    if (locales.empty())
        return;
    const fs::path prefix = scratch / "prefix";
    const outcome install = install_steps::install_build(prefix, scratch);
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    expect_spanish(prefix / "bin/kelmor-plan", locales, scratch);

    // The whole tree moved after installing: the prefix it was installed
    // under no longer exists.
    const fs::path moved = scratch / "elsewhere/opt";
    fs::create_directories(moved.parent_path());
    fs::rename(prefix, moved);
    expect_spanish(moved / "bin/kelmor-plan", locales, scratch);

    // Started by a link in a folder with no catalogue near it: the tool's
    // own place counts, not the link's.
    const fs::path links = scratch / "links/bin";
    fs::create_directories(links);
    fs::create_symlink(moved / "bin/kelmor-plan", links / "kelmor-plan");
    expect_spanish(links / "kelmor-plan", locales, scratch);
}

TEST(PlanCatalogue, TheUnpackedDebianPackageSpeaksSpanish)
{
    tools::require_tool("dpkg-deb", "dpkg", "unpacking the .deb");
    if (tools::skipped_or_failed())
        return;
    const fs::path scratch = sheet::make_scratch("catalogue-deb");
    const std::string locales = spanish_locale();
    if (locales.empty())
        return;
    const fs::path package = install_steps::package_of_this_run();
    ASSERT_FALSE(package.empty());
    const fs::path root = scratch / "root";
    const outcome unpack = run("dpkg-deb -x " + quote(package) + " " + quote(root), scratch);
    ASSERT_EQ(unpack.status, 0) << unpack.err;
    expect_spanish(root / "usr/bin/kelmor-plan", locales, scratch);
}

}  // namespace
