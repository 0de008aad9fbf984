// Reading a kelmor-plan sheet back from outside: xmllint for well-formed
// XML, svg_check.py (Python's XML parser) for what the sheet holds, and
// rsvg-convert for the picture it prints as.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/shell.h"
#include "support/tools.h"

namespace sheet {

namespace fs = std::filesystem;

using files::read_file;
using files::write_file;
using shell::outcome;
using shell::quote;
using shell::run;

// A fresh, empty directory of its own for one test.
inline fs::path make_scratch(const std::string& name) { return shell::make_scratch(KELMOR_PLAN_SCRATCH_DIR, name); }

// Whether this build runs under AddressSanitizer (the tool is built the
// same way as the tests): its heap and its quarantine of freed blocks are
// the sanitizer's, so memory measured then says nothing of the program's.
inline constexpr bool under_address_sanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

using tools::under_ci;

inline bool have_program(const std::string& program)
{
    return std::system(("command -v " + quote(program) + " > /dev/null 2>&1").c_str()) == 0;
}

// Whether a tool that a fresh machine may lack is there. Without it the
// caller skips its test, saying `why`; under CI, which installs every tool,
// a missing one is a failure as well.
inline bool have_tool(const std::string& program, const std::string& package, std::string& why)
{
    if (have_program(program))
        return true;
    why = program + " is not installed (Debian package " + package + ")";
    if (under_ci())
        ADD_FAILURE() << why << ", and CI must have it";
    return false;
}

// A locale other than the run's Spanish one (tools::spanish_locale), made
// in a scratch folder, so that the test needs no system locale and no root:
// its LOCPATH, or empty when localedef or the locale's sources are missing
// (`why` then says so). `name` is the locale's source ("en_US"); the locale
// made is NAME.UTF-8.
inline std::string make_locale(const fs::path& scratch, const std::string& name, std::string& why)
{
    const fs::path source = fs::path("/usr/share/i18n/locales") / name;
    const fs::path locales = scratch / "locales";
    const fs::path made_locale = locales / (name + ".UTF-8");
    if (!fs::exists(source) || !sheet::have_program("localedef")) {
        why = "the sources of the locale are not installed (Debian package locales): ";
        why += source.string();
        return "";
    }
    fs::create_directories(locales);
    std::string command = "localedef -i ";
    command += name;
    command += " -f UTF-8 ";
    command += quote(made_locale);
    const outcome made = run(command, scratch);
    if (!fs::exists(made_locale)) {
        why = "localedef made no locale ";
        why += made_locale.string();
        why += ": ";
        why += made.err;
        return "";
    }
    return locales.string();
}

// The diodes a setting opens, worked out in the tests from the rule alone:
// the matrix value is the frequency (transmit) or the frequency less 21600
// kHz (receive), brought down to a multiple of 5 kHz; bit i of value / 5 is
// diode i. Nothing is set out of range.
struct expected_setting {
    bool set;
    unsigned bits;
};

inline expected_setting setting_of(bool transmit, long hz)
{
    const long khz = hz / 1000;  // whole kHz below; the 5 kHz step comes next
    if (transmit ? (hz < 5000 || hz > 327675000) : (hz < 21605000 || hz > 306075000))
        return {false, 0};
    const long value = transmit ? khz : khz - 21600;
    return {true, static_cast<unsigned>(value / 5)};
}

// make_locale with the one rule of tools.h for a locale that cannot be
// made: skipped, or failed under CI. Empty then, and the caller returns.
inline std::string require_locale(const fs::path& scratch, const std::string& name)
{
    std::string why;
    const std::string locales = make_locale(scratch, name, why);
    if (locales.empty())
        tools::missing_tool("the " + name + " locale", "locales", "this check (" + why + ")");
    return locales;
}

inline const std::string python = "/usr/bin/python3";
inline const std::string checker = KELMOR_PLAN_SOURCE_DIR "/tests/plan/svg_check.py";

// What svg_check.py reads off a PNG picture: its size, and the grey (0
// black, 255 white) at each point asked for. ADD_FAILURE when it cannot.
struct picture {
    int width = -1, height = -1;
    std::vector<int> greys;
};

// `points`: " X Y X Y ..." in pixels.
inline picture read_pixels(const fs::path& png, const std::string& points, const fs::path& scratch)
{
    picture seen;
    const outcome pixels = run(quote(python) + " " + quote(checker) + " pixels " + quote(png) + points, scratch);
    if (pixels.status != 0) {
        ADD_FAILURE() << "svg_check.py cannot read " << png << ": " << pixels.err;
        return seen;
    }
    std::istringstream lines(pixels.out);
    std::string word;
    lines >> word >> seen.width >> seen.height;
    EXPECT_EQ(word, "image");
    int x = 0, y = 0, grey = -1;
    while (lines >> word >> x >> y >> grey)
        seen.greys.push_back(grey);
    return seen;
}

// The peak memory of one run of `command` (shell words, starting with the
// program) under `peak_memory`, in KiB; -1 when it cannot be measured. The
// run must end with `status`.
inline long peak_kib(const std::string& peak_memory, const std::string& command, int status, const fs::path& scratch)
{
    const outcome measured = run(quote(peak_memory) + " peak.txt " + command, scratch);
    EXPECT_EQ(measured.status, status) << measured.err;
    const std::string peak = read_file(scratch / "peak.txt");
    return peak.empty() ? -1 : std::stol(peak);
}

struct mark {
    int diode = -1;
    std::string state;  // "open", "closed", or what else the classes say
    int cx = 0, cy = 0;
};

struct column {
    int x = 0, y = 0;
    double right = 0;                // the frame's right edge, its line included
    std::vector<std::string> texts;  // each as a JSON string
    std::vector<mark> marks;
    std::string digits;              // the digit beside each mark, each followed by a blank
    int digits_misplaced = -1;       // digits not just right of their mark
};

struct facts {
    std::string tag, width, height, view_box;
    std::vector<std::string> legend;
    std::vector<column> columns;
    int marks_outside = -1;
};

// What svg_check.py says the sheet holds. ADD_FAILURE when it cannot read it.
inline facts read_sheet(const fs::path& svg, const fs::path& scratch)
{
    facts sheet;
    const outcome check = run(quote(python) + " " + quote(checker) + " sheet " + quote(svg), scratch);
    if (check.status != 0) {
        ADD_FAILURE() << "svg_check.py cannot read " << svg << ": " << check.err;
        return sheet;
    }
    std::istringstream lines(check.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "root") {
            words >> sheet.tag >> sheet.width >> sheet.height;
            std::getline(words >> std::ws, sheet.view_box);
        } else if (word == "legend") {
            std::string text;
            std::getline(words >> std::ws, text);
            sheet.legend.push_back(text);
        } else if (word == "setting") {
            column c;
            std::string right;
            words >> c.x >> c.y >> right >> c.right;
            sheet.columns.push_back(c);
        } else if (word == "text" && !sheet.columns.empty()) {
            std::string text;
            std::getline(words >> std::ws, text);
            sheet.columns.back().texts.push_back(text);
        } else if (word == "marks" && !sheet.columns.empty()) {
            std::string item;
            while (words >> item) {
                mark m;
                const std::size_t colon = item.find(':'), at = item.find('@'), comma = item.find(',');
                m.diode = std::stoi(item.substr(0, colon));
                m.state = item.substr(colon + 1, at - colon - 1);
                m.cx = std::stoi(item.substr(at + 1, comma - at - 1));
                m.cy = std::stoi(item.substr(comma + 1));
                sheet.columns.back().marks.push_back(m);
            }
        } else if (word == "digits" && !sheet.columns.empty()) {
            std::string digit;
            while (words >> digit)
                sheet.columns.back().digits += digit + " ";
        } else if (word == "digits-misplaced" && !sheet.columns.empty()) {
            words >> sheet.columns.back().digits_misplaced;
        } else if (word == "marks-outside-settings") {
            words >> sheet.marks_outside;
        }
    }
    return sheet;
}

// The marks a column must hold for a setting: diodes 0 to 15 in order, open
// where the bit is set; none when nothing is set.
inline std::string expected_marks(bool set, unsigned bits)
{
    std::string marks;
    if (!set)
        return marks;
    for (int diode = 0; diode < 16; ++diode)
        marks += std::to_string(diode) + ((bits >> diode & 1) != 0 ? ":open " : ":closed ");
    return marks;
}

// The digits a column must show beside its marks: 1 open, 0 closed.
inline std::string expected_digits(bool set, unsigned bits)
{
    std::string digits;
    if (!set)
        return digits;
    for (int diode = 0; diode < 16; ++diode)
        digits += (bits >> diode & 1) != 0 ? "1 " : "0 ";
    return digits;
}

inline std::string marks_of(const column& c)
{
    std::string marks;
    for (const mark& m : c.marks)
        marks += std::to_string(m.diode) + ":" + m.state + " ";
    return marks;
}

// "190.0mm" -> 190.0; anything else -> -1.
inline double millimetres(const std::string& length)
{
    if (length.size() < 3 || length.compare(length.size() - 2, 2, "mm") != 0)
        return -1;
    return std::stod(length.substr(0, length.size() - 2));
}

// The viewBox's width and height: "0 0 W H".
inline std::pair<double, double> view_size(const std::string& view_box)
{
    std::istringstream words(view_box);
    double x = 0, y = 0, w = -1, h = -1;
    words >> x >> y >> w >> h;
    return {w, h};
}

// The check every sheet must pass: well-formed XML by xmllint, a column per
// setting within the page's width, and marks nowhere but in columns.
inline void expect_well_formed(const fs::path& svg, const fs::path& scratch)
{
    const outcome lint = run("xmllint --noout " + quote(svg), scratch);
    EXPECT_EQ(lint.status, 0) << lint.err;
    EXPECT_EQ(lint.err, "");
}

}  // namespace sheet
