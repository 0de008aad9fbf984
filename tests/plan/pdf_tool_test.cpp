// The pages to print as a user makes them: the built kelmor-plan with
// -f pdf, read back by poppler's pdfinfo, pdftotext and pdftoppm.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "sheet_tools.h"
#include "support/tools.h"

namespace {

namespace fs = std::filesystem;
using sheet::outcome;
using sheet::quote;

const std::string program = KELMOR_PLAN_PROGRAM;

// A build with -f pdf; skipped, or failed under CI, by the one rule of
// tools.h where it has none. True when the test can go on.
bool pdf_is_built()
{
    if (KELMOR_PLAN_HAS_PDF)
        return true;
    tools::missing_tool("librsvg and cairo for -f pdf", "librsvg2-dev, libcairo2-dev",
                        "the check of kelmor-plan's PDF pages");
    return false;
}

// The PDF tests need a build with -f pdf and poppler's tools. Skipped, or
// failed under CI, by the one rule of tools.h; true when the test can go on.
bool pdf_can_be_checked()
{
    if (!pdf_is_built())
        return false;
    for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm"}) {
        tools::require_tool(tool, "poppler-utils", "the check of kelmor-plan's PDF pages");
        if (tools::skipped_or_failed())
            return false;
    }
    tools::require_tool(sheet::python, "python3", "the check of kelmor-plan's PDF pages");
    return !tools::skipped_or_failed();
}

// Runs kelmor-plan with `arguments` (shell words), its output in `pdf`.
outcome make_pages(const std::string& arguments, const fs::path& pdf, const fs::path& scratch,
                   const std::string& environment = "")
{
    return sheet::run(environment + " " + quote(program) + " " + arguments + " > " + quote(pdf), scratch);
}

// What pdfinfo says of the document.
struct document_info {
    int pages = -1;
    std::string size;  // "595.276 x 841.89 pts (A4)"
};

document_info read_info(const fs::path& pdf, const fs::path& scratch)
{
    document_info info;
    const outcome run = sheet::run("pdfinfo " + quote(pdf), scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with("Pages:"))
            info.pages = std::stoi(line.substr(6));
        else if (line.starts_with("Page size:"))
            info.size = line.substr(line.find_first_not_of(' ', 10));
    }
    return info;
}

// The text of one page, as pdftotext finds it.
std::string page_text(const fs::path& pdf, int page, const fs::path& scratch)
{
    const std::string number = std::to_string(page);
    const outcome run = sheet::run("pdftotext -f " + number + " -l " + number + " " + quote(pdf) + " -", scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

const std::string a4 = "595.276 x 841.89 pts (A4)";
const std::string letter = "612 x 792 pts (letter)";

// Settings of a command and the pages they take: 16 a page.
struct pages_case {
    const char* arguments;
    int status;
    int pages;
    const char* title;  // what follows "Diode matrix settings: "
};

const pages_case pages_cases[] = {
    {"tx 145925", 0, 1, "kelmor-plan tx 145925"},
    {"band 145000 145075 5k", 0, 2, "kelmor-plan band 145000 145075 5k"},        // 32 settings
    {"band 145000 145080 5k --shift=-600k", 0, 3, "kelmor-plan band 145000 145080 5k --shift=-600k"},  // 34
    {"decode none 1 2 3 4 5 6 7 8", 1, 2, "kelmor-plan decode none 1 2 3 4 5 6 7 8"},  // 18
};

TEST(PagesFromTheTool, SixteenSettingsAPageEachWithItsHeading)
{
    if (!pdf_can_be_checked())
        return;
    const fs::path scratch = sheet::make_scratch("pdf-pages");
    for (const pages_case& c : pages_cases) {
        for (const char* paper : {"a4", "letter"}) {
            SCOPED_TRACE(std::string(c.arguments) + " on " + paper);
            const outcome run =
                make_pages(std::string("-f pdf --paper ") + paper + " " + c.arguments, scratch / "pages.pdf", scratch);
            EXPECT_EQ(run.status, c.status) << run.err;
            const document_info info = read_info(scratch / "pages.pdf", scratch);
            EXPECT_EQ(info.pages, c.pages);
            EXPECT_EQ(info.size, std::string(paper) == "a4" ? a4 : letter);
            for (int page = 1; page <= c.pages; ++page) {
                const std::string text = page_text(scratch / "pages.pdf", page, scratch);
                EXPECT_NE(text.find(std::string("Diode matrix settings: ") + c.title), std::string::npos)
                    << "page " << page << ":\n" << text;
                const std::string number = "page " + std::to_string(page) + " / " + std::to_string(c.pages);
                EXPECT_NE(text.find(number), std::string::npos) << number << ":\n" << text;
                EXPECT_NE(text.find("1 = open, 0 = closed"), std::string::npos) << text;
            }
        }
    }
}

// A CHIRP file of 40 channels, each with a transmit and a receive setting:
// 8 channels a page, 5 pages. Names CH01 to CH40, so that each page's
// channels can be found.
std::string make_channels_file(int count)
{
    std::string file = "Location,Name,Frequency,Duplex,Offset\n";
    for (int i = 1; i <= count; ++i) {
        // 12.5 kHz apart: every other channel is off the 5 kHz grid.
        char line[64];
        const long hz = 145000000 + 12500L * i;
        std::snprintf(line, sizeof line, "%d,CH%02d,%ld.%06ld,-,0.600000\n", i, i, hz / 1000000, hz % 1000000);
        file += line;
    }
    return file;
}

TEST(PagesFromTheTool, ABandIsNeverSplitAndEachPageHoldsItsOwnChannels)
{
    if (!pdf_can_be_checked())
        return;
    const fs::path scratch = sheet::make_scratch("pdf-channels");
    fs::create_directories(scratch / "lists");
    sheet::write_file(scratch / "lists" / "repeaters.csv", make_channels_file(40));
    const outcome run = make_pages("channels lists/repeaters.csv -f pdf --paper a4", scratch / "pages.pdf", scratch);
    EXPECT_EQ(run.status, 1) << run.err;  // 12.5 kHz channels are off-grid
    ASSERT_EQ(read_info(scratch / "pages.pdf", scratch).pages, 5);
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const std::string text = page_text(scratch / "pages.pdf", page, scratch);
        // The file's name alone, not its folder.
        EXPECT_NE(text.find("Diode matrix settings: repeaters.csv"), std::string::npos) << text;
        EXPECT_EQ(text.find("lists/"), std::string::npos) << text;
        EXPECT_NE(text.find("page " + std::to_string(page) + " / 5"), std::string::npos) << text;
        for (int channel = 1; channel <= 40; ++channel) {
            char name[8];
            std::snprintf(name, sizeof name, "CH%02d", channel);
            const bool on_this_page = (channel - 1) / 8 + 1 == page;
            EXPECT_EQ(text.find(name) != std::string::npos, on_this_page) << name;
        }
    }
}

// A noncharacter, which the renderer refuses, stands as U+FFFD in a name
// and in the file's name of the heading: no page is lost.
TEST(PagesFromTheTool, ANoncharacterInANameOrTheFilesNameLosesNoPage)
{
    if (!pdf_can_be_checked())
        return;
    const fs::path scratch = sheet::make_scratch("pdf-noncharacters");
    std::string file = make_channels_file(40);
    const std::size_t first = file.find("CH01,");
    ASSERT_NE(first, std::string::npos);
    file.insert(first + 4, "\xef\xb7\x90\xf4\x8f\xbf\xbf");  // U+FDD0, U+10FFFF
    sheet::write_file(scratch / "repeaters\xef\xbf\xbe.csv", file);  // U+FFFE
    for (const char* name : {"repeaters\xef\xbf\xbe.csv", "plain.csv"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "plain.csv")
            sheet::write_file(scratch / name, make_channels_file(40).replace(first + 4, 0, "\xef\xbf\xbf"));
        const outcome run = make_pages(std::string("channels ") + quote(name) + " -f pdf --paper a4",
                                       scratch / "pages.pdf", scratch);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err.find("cannot"), std::string::npos) << run.err;
        ASSERT_EQ(read_info(scratch / "pages.pdf", scratch).pages, 5);
        for (int page = 1; page <= 5; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            const std::string text = page_text(scratch / "pages.pdf", page, scratch);
            const std::string title = std::string(name) == "plain.csv" ? "plain.csv" : "repeaters\uFFFD.csv";
            EXPECT_NE(text.find("Diode matrix settings: " + title), std::string::npos) << text;
            EXPECT_NE(text.find("page " + std::to_string(page) + " / 5"), std::string::npos) << text;
            EXPECT_EQ(text.find("CH40") != std::string::npos, page == 5);
            EXPECT_EQ(text.find("CH01\uFFFD") != std::string::npos, page == 1);
        }
    }
}

// A channel of emoji, which a font without them draws as boxes larger than
// the letters, stays inside its cell: nothing is drawn above the column's
// frame, where the boxes stood before they were clipped.
TEST(PagesFromTheTool, GlyphsStayInsideTheirCell)
{
    if (!pdf_can_be_checked())
        return;
    const fs::path scratch = sheet::make_scratch("pdf-cells");
    sheet::write_file(scratch / "plan.csv",
                      "Location,Name,Frequency,Duplex,Offset\n"
                      "\xf0\x9f\x93\xa1\xf0\x9f\x93\xa1\xf0\x9f\x93\xa1\xf0\x9f\x93\xa1,"
                      "\xe6\xbc\xa2\xe5\xad\x97\xf0\x9f\x98\x80 Repeater,145.5,,0\n");
    const outcome run = make_pages("channels plan.csv -f pdf --paper a4", scratch / "pages.pdf", scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    constexpr int dpi = 100;
    const outcome render = sheet::run("pdftoppm -r 100 -singlefile -png -f 1 -l 1 pages.pdf page", scratch);
    ASSERT_EQ(render.status, 0) << render.err;
    // The sheet in the middle of the A4 paper; the first column's frame
    // begins 29 mm from the sheet's left and 21 mm from its top. The strip
    // 0.5 mm and 0.8 mm above it, across the column.
    const double left = (210.0 - 190) / 2, top = (297.0 - 252) / 2;
    std::string points;
    std::size_t count = 0;
    for (double x = 29.5; x <= 48.5; x += 0.5) {
        for (const double y : {20.2, 20.5}) {
            for (const double mm : {left + x, top + y}) {
                points += ' ';
                points += std::to_string(std::lround(mm / 25.4 * dpi));
            }
            ++count;
        }
    }
    const sheet::picture picture = sheet::read_pixels(scratch / "page.png", points, scratch);
    ASSERT_EQ(picture.greys.size(), count);
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_GE(picture.greys[i], 250) << "point " << i;
}

// Without --paper the locale's LC_PAPER decides: Letter for en_US, A4 for
// es_ES, and A4 for the C locale, which names no paper of its own.
TEST(PagesFromTheTool, ThePaperIsTheLocalesUnlessOneIsGiven)
{
    if (!pdf_can_be_checked())
        return;
    const fs::path scratch = sheet::make_scratch("pdf-paper");
    std::string why;
    const std::string spanish = tools::spanish_locale(why);
    if (spanish.empty()) {
        tools::missing(why);
        return;
    }
    const std::string american = sheet::require_locale(scratch, "en_US");
    if (american.empty())
        return;
    // glibc looks for a locale in each folder of LOCPATH in turn.
    const std::string locpath = "LOCPATH=" + quote(american + ":" + spanish) + " LC_ALL= LANG=C ";
    struct paper_case {
        std::string environment, options, size;
    };
    const paper_case cases[] = {
        {locpath + "LC_PAPER=en_US.UTF-8", "", letter},
        {locpath + "LC_PAPER=es_ES.UTF-8", "", a4},
        {"LC_ALL=C", "", a4},
        {locpath + "LC_ALL=en_US.UTF-8", "", letter},
        {locpath + "LC_PAPER=en_US.UTF-8", "--paper=a4", a4},
        {locpath + "LC_PAPER=es_ES.UTF-8", "--paper letter", letter},
    };
    for (const paper_case& c : cases) {
        SCOPED_TRACE(c.environment + " " + c.options);
        const outcome run = make_pages("tx 145925 -f pdf " + c.options, scratch / "pages.pdf", scratch, c.environment);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(read_info(scratch / "pages.pdf", scratch).size, c.size);
    }
}

// The page as pdftoppm draws it: the middle of each mark is black where the
// CSV's frequency opens the diode, white where it leaves it closed. The
// places of the marks come from the SVG sheet of the same file: a page is
// the sheet's two bands at its top, centred on the paper.
TEST(PagesFromTheTool, OpenAndClosedMarksAreWhereTheFileSays)
{
    if (!pdf_can_be_checked())
        return;
    const fs::path scratch = sheet::make_scratch("pdf-marks");
    const int channels = 12;  // 24 settings: a full page and half a page
    sheet::write_file(scratch / "plan.csv", make_channels_file(channels));
    const outcome svg = sheet::run(quote(program) + " channels plan.csv -f svg > sheet.svg", scratch);
    ASSERT_EQ(svg.status, 1) << svg.err;
    const sheet::facts facts = sheet::read_sheet(scratch / "sheet.svg", scratch);
    ASSERT_EQ(facts.columns.size(), 2u * channels);

    // The frequencies of the settings, as the file gives them: receive, then
    // transmit 600 kHz below.
    std::vector<std::pair<bool, long>> settings;
    {
        std::istringstream lines(make_channels_file(channels));
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            std::string field;
            std::istringstream fields(line);
            for (int i = 0; i < 3; ++i)
                std::getline(fields, field, ',');
            const long hz = std::lround(std::stod(field) * 1e6);
            settings.push_back({false, hz});
            settings.push_back({true, hz - 600000});
        }
    }
    ASSERT_EQ(settings.size(), facts.columns.size());

    for (const char* paper : {"a4", "letter"}) {
        SCOPED_TRACE(paper);
        const bool is_a4 = std::string(paper) == "a4";
        const outcome run = make_pages(std::string("channels plan.csv -f pdf --paper ") + paper, scratch / "pages.pdf",
                                       scratch);
        EXPECT_EQ(run.status, 1) << run.err;
        constexpr int dpi = 100;
        for (int page = 1; page <= 2; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            const std::string stem = "page" + std::to_string(page);
            const outcome render = sheet::run("pdftoppm -r " + std::to_string(dpi) + " -singlefile -png -f " +
                                                  std::to_string(page) + " -l " + std::to_string(page) +
                                                  " pages.pdf " + stem,
                                              scratch);
            ASSERT_EQ(render.status, 0) << render.err;
            // The sheet, 190 by 252 mm, in the middle of the paper; its unit
            // is a tenth of a millimetre.
            const double paper_width = is_a4 ? 210 : 215.9, paper_height = is_a4 ? 297 : 279.4;
            const double left = (paper_width - 190) / 2, top = (paper_height - 252) / 2;
            const std::size_t first = (page - 1) * 16;
            std::string points;
            std::vector<bool> open;
            for (std::size_t i = first; i < std::min(first + 16, settings.size()); ++i) {
                const sheet::expected_setting wanted = sheet::setting_of(settings[i].first, settings[i].second);
                const sheet::column& c = facts.columns[i];
                ASSERT_EQ(c.marks.size(), 16u);
                // The page's bands stand where the sheet's first two do.
                const int y = c.y - facts.columns[first].y + facts.columns[0].y;
                for (const sheet::mark& m : c.marks) {
                    const long px = std::lround((left + (c.x + m.cx) / 10.0) / 25.4 * dpi);
                    const long py = std::lround((top + (y + m.cy) / 10.0) / 25.4 * dpi);
                    for (const long coordinate : {px, py}) {
                        points += ' ';
                        points += std::to_string(coordinate);
                    }
                    open.push_back((wanted.bits >> m.diode & 1) != 0);
                }
            }
            const sheet::picture picture = sheet::read_pixels(scratch / (stem + ".png"), points, scratch);
            EXPECT_NEAR(picture.width, paper_width / 25.4 * dpi, 1.0);
            EXPECT_NEAR(picture.height, paper_height / 25.4 * dpi, 1.0);
            ASSERT_EQ(picture.greys.size(), open.size());
            int opened = 0;
            for (std::size_t i = 0; i < open.size(); ++i) {
                opened += open[i];
                if (open[i])
                    EXPECT_LT(picture.greys[i], 64) << "open mark " << i;
                else
                    EXPECT_GT(picture.greys[i], 192) << "closed mark " << i;
            }
            EXPECT_GT(opened, 0);
            EXPECT_LT(opened, static_cast<int>(open.size()));
        }
    }
}

TEST(PagesFromTheTool, SpeakSpanishUnderASpanishLocale)
{
    if (!pdf_can_be_checked())
        return;
#if !KELMOR_PLAN_CATALOGUE
    tools::missing("the Spanish catalogue is not built: msgfmt is not installed (Debian package gettext)");
    return;
#endif
    const fs::path scratch = sheet::make_scratch("pdf-spanish");
    std::string why;
    const std::string locales = tools::spanish_locale(why);
    if (locales.empty()) {
        tools::missing(why);
        return;
    }
    const std::string spanish = "LOCPATH=" + quote(locales) + " LC_ALL=es_ES.UTF-8 KELMOR_PLAN_LOCALEDIR=" +
                                quote(KELMOR_PLAN_BUILD_LOCALEDIR);
    const outcome run = make_pages("band 145000 145075 5k -f pdf", scratch / "pages.pdf", scratch, spanish);
    EXPECT_EQ(run.status, 0) << run.err;
    const document_info info = read_info(scratch / "pages.pdf", scratch);
    ASSERT_EQ(info.pages, 2);
    EXPECT_EQ(info.size, a4);  // es_ES prints on A4
    for (int page = 1; page <= 2; ++page) {
        const std::string text = page_text(scratch / "pages.pdf", page, scratch);
        EXPECT_NE(text.find("Ajustes de la matriz de diodos: kelmor-plan band 145000 145075 5k"), std::string::npos)
            << text;
        EXPECT_NE(text.find("página " + std::to_string(page) + " / 2"), std::string::npos) << text;
        EXPECT_NE(text.find("1 = abierto, 0 = cerrado"), std::string::npos) << text;
    }
}

// A file with no channels still gives a document: one page of headings.
TEST(PagesFromTheTool, AFileWithoutChannelsIsOnePageOfHeadings)
{
    if (!pdf_can_be_checked())
        return;
    const fs::path scratch = sheet::make_scratch("pdf-empty");
    sheet::write_file(scratch / "empty.csv", "Location,Name,Frequency,Duplex,Offset\n");
    const outcome svg = sheet::run(quote(program) + " channels empty.csv -f svg > sheet.svg", scratch);
    const outcome run = make_pages("channels empty.csv -f pdf", scratch / "pages.pdf", scratch);
    EXPECT_EQ(run.status, svg.status) << run.err;
    EXPECT_EQ(read_info(scratch / "pages.pdf", scratch).pages, 1);
    const std::string text = page_text(scratch / "pages.pdf", 1, scratch);
    EXPECT_NE(text.find("Diode matrix settings: empty.csv"), std::string::npos) << text;
    EXPECT_NE(text.find("page 1 / 1"), std::string::npos) << text;
}

// A PDF is binary: it is not written to a terminal, and the run ends at
// once with status 2, before any input is read. Python gives the program a
// pseudo-terminal as its standard output.
TEST(PagesFromTheTool, AreNotWrittenToATerminal)
{
    if (!pdf_is_built())
        return;
    std::string why;
    if (!sheet::have_tool(sheet::python, "python3", why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch("pdf-terminal");
    const outcome run = sheet::run(
        quote(sheet::python) + " -c " +
            quote("import os, subprocess, sys\n"
                  "master, slave = os.openpty()\n"
                  "done = subprocess.run(sys.argv[1:], stdout=slave, stderr=subprocess.PIPE, stdin=subprocess.PIPE)\n"
                  "os.close(slave)\n"
                  "os.set_blocking(master, False)\n"
                  "try:\n"
                  "    shown = os.read(master, 65536)\n"
                  "except OSError:\n"  // nothing written: EAGAIN, or EIO once the terminal is closed
                  "    shown = b''\n"
                  "sys.stderr.buffer.write(done.stderr)\n"
                  "print(done.returncode, len(shown))\n") +
            " " + quote(program) + " channels -f pdf",
        scratch);
    EXPECT_EQ(run.out, "2 0\n") << run.err;
    EXPECT_EQ(run.err, "kelmor-plan: the PDF is not written to a terminal: redirect the output to a file\n"
                       "Try 'kelmor-plan --help' for more information.\n");
}

// A build without librsvg and cairo says so, and writes nothing.
TEST(PagesFromTheTool, ABuildWithoutThemSaysSo)
{
    const fs::path scratch = sheet::make_scratch("pdf-none");
    const outcome run = sheet::run(quote(program) + " tx 145925 -f pdf > pages.pdf", scratch);
#if KELMOR_PLAN_HAS_PDF
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(sheet::read_file(scratch / "pages.pdf").rfind("%PDF-", 0), 0u);
#else
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kelmor-plan: this kelmor-plan was built without PDF output (librsvg and cairo)\n"
                       "Try 'kelmor-plan --help' for more information.\n");
    EXPECT_EQ(sheet::read_file(scratch / "pages.pdf"), "");
#endif
}

TEST(PagesFromTheTool, AnOutputThatCannotBeWrittenFailsWithStatus2)
{
    if (!pdf_can_be_checked())
        return;
    const fs::path scratch = sheet::make_scratch("pdf-full");
    const outcome run = sheet::run(quote(program) + " band 145000 145400 5k -f pdf > /dev/full", scratch);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kelmor-plan: cannot write the output: No space left on device\n");
}

// change has no sheet, in any build.
TEST(PagesFromTheTool, ChangeHasNone)
{
    const fs::path scratch = sheet::make_scratch("pdf-change");
    const outcome run = sheet::run(quote(program) + " -f pdf change tx 145000 145025 > pages.pdf", scratch);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("change is written as text or csv only"), std::string::npos) << run.err;
}

// The peak memory of one run of kelmor-plan making the pages of `file`, in
// KiB, measured by peak_memory.
long peak_kib(const fs::path& file, const fs::path& scratch)
{
    return sheet::peak_kib(KELMOR_PLAN_PEAK_MEMORY,
                           quote(program) + " channels " + quote(file) + " -f pdf --paper a4 > pages.pdf", 1, scratch);
}

// The least peak of three runs: what a loaded machine adds to a run (the
// renderer's libraries start more or fewer threads of their own, each with
// its stacks and arenas) only ever adds to it, so the least is the tool's.
long least_peak_kib(const fs::path& file, const fs::path& scratch)
{
    long least = peak_kib(file, scratch);
    for (int run = 1; run < 3; ++run)
        least = std::min(least, peak_kib(file, scratch));
    return least;
}

// One page is in memory at a time: ten times the pages take no more
// memory. (The peak is mostly the pages of librsvg, cairo and their
// libraries mapped from their files, which the tool cannot make smaller.)
TEST(PagesFromTheTool, MemoryDoesNotGrowWithThePages)
{
    if (sheet::under_address_sanitizer)
        GTEST_SKIP() << "under AddressSanitizer the peak memory is the sanitizer's, not the tool's";
    if (!pdf_can_be_checked())
        return;
    const fs::path scratch = sheet::make_scratch("pdf-memory");
    sheet::write_file(scratch / "small.csv", make_channels_file(8 * 8));
    sheet::write_file(scratch / "large.csv", make_channels_file(8 * 80));
    const long small = least_peak_kib(scratch / "small.csv", scratch);
    EXPECT_EQ(read_info(scratch / "pages.pdf", scratch).pages, 8);
    const long large = least_peak_kib(scratch / "large.csv", scratch);
    EXPECT_EQ(read_info(scratch / "pages.pdf", scratch).pages, 80);
    ASSERT_GT(small, 0);
    ASSERT_GT(large, 0);
    EXPECT_LT(large - small, 1024) << "peak memory " << small << " KiB for 8 pages, " << large << " KiB for 80";
}

#if !defined(KELMOR_PLAN_PDF_MODULE)
// The module's file, for the tests below; a build without it has none, and
// those tests end at pdf_is_built.
#define KELMOR_PLAN_PDF_MODULE ""
#endif

// A copy of the tool in a folder of its own, `bin` under the scratch folder,
// with nothing beside it; the page renderer is put where a case wants it.
fs::path copy_tool(const fs::path& scratch)
{
    fs::create_directories(scratch / "bin");
    const fs::path copy = scratch / "bin/kelmor-plan";
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    return copy;
}

// The page renderer is opened from the tool's own places only: not from the
// working directory, nor from a folder the environment names. Where none
// holds it, or it is no module, -f pdf says so with the loader's reason,
// writes nothing and ends with status 2.
TEST(PagesFromTheTool, TheRendererComesFromTheToolsOwnPlacesOnly)
{
    if (!pdf_is_built())
        return;
    const fs::path scratch = sheet::make_scratch("pdf-module");
    const fs::path tool = copy_tool(scratch);
    const std::string configured = KELMOR_PLAN_PDF_MODULE_PATH;
    if (fs::exists(configured))
        GTEST_SKIP() << "a page renderer is installed at the configured path " << configured
                     << ": a tool without one of its own finds that one";
    // Valid modules where the tool must not look.
    fs::create_directories(scratch / "work");
    fs::create_directories(scratch / "libs");
    fs::copy_file(KELMOR_PLAN_PDF_MODULE, scratch / "work/kelmor-plan-pdf.so");
    fs::copy_file(KELMOR_PLAN_PDF_MODULE, scratch / "libs/kelmor-plan-pdf.so");
    const std::string missing = "kelmor-plan: the PDF pages are not available: " + configured +
                                ": cannot open shared object file: No such file or directory\n";
    const std::string pages = scratch.string() + "/pages.pdf";
    const outcome run = sheet::run("cd work && LD_LIBRARY_PATH=" + quote(scratch / "libs") + " " + quote(tool) +
                                       " -f pdf tx 145925 > " + quote(pages),
                                   scratch);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, missing);
    EXPECT_EQ(sheet::read_file(pages), "");

    // A file of that name beside the tool that is no module.
    sheet::write_file(scratch / "bin/kelmor-plan-pdf.so", "not a module\n");
    const outcome broken = sheet::run(quote(tool) + " -f pdf tx 145925 > " + quote(pages), scratch);
    EXPECT_EQ(broken.status, 2);
    EXPECT_EQ(broken.err.rfind("kelmor-plan: the PDF pages are not available: " + (scratch / "bin").string() +
                                   "/kelmor-plan-pdf.so: ",
                               0),
              0u)
        << broken.err;
    EXPECT_EQ(std::count(broken.err.begin(), broken.err.end(), '\n'), 1) << broken.err;
    EXPECT_EQ(sheet::read_file(pages), "");

    // The module beside the tool, and under its prefix as an install has it.
    for (const fs::path& place :
         {scratch / "bin/kelmor-plan-pdf.so", scratch / KELMOR_PLAN_PDF_MODULE_DIR / "kelmor-plan-pdf.so"}) {
        SCOPED_TRACE(place.string());
        fs::remove(scratch / "bin/kelmor-plan-pdf.so");
        fs::create_directories(place.parent_path());
        fs::copy_file(KELMOR_PLAN_PDF_MODULE, place, fs::copy_options::overwrite_existing);
        const outcome found = sheet::run(quote(tool) + " -f pdf tx 145925 > " + quote(pages), scratch);
        EXPECT_EQ(found.status, 0) << found.err;
        EXPECT_EQ(sheet::read_file(pages).rfind("%PDF-", 0), 0u);
    }

    // Without the module, every other format works as before.
    fs::remove(scratch / KELMOR_PLAN_PDF_MODULE_DIR / "kelmor-plan-pdf.so");
    const outcome text = sheet::run(quote(tool) + " -f csv tx 145925", scratch);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, sheet::run(quote(program) + " -f csv tx 145925", scratch).out);
}

// A damaged page renderer is found before the loader maps it: a module cut
// short (which the loader would map past its end, so that the first touch
// gives SIGBUS) and a FIFO in its place (which the loader would wait on)
// say that the pages are not available and why, write nothing, and end with
// status 2 at once.
TEST(PagesFromTheTool, ADamagedRendererIsRefusedBeforeItIsLoaded)
{
    if (!pdf_is_built())
        return;
    const fs::path scratch = sheet::make_scratch("pdf-damaged");
    const fs::path tool = copy_tool(scratch);
    const fs::path module = scratch / "bin/kelmor-plan-pdf.so";
    const std::string whole = sheet::read_file(KELMOR_PLAN_PDF_MODULE);
    ASSERT_GT(whole.size(), 5000u);
    const std::string pages = (scratch / "pages.pdf").string();
    const std::string said = "kelmor-plan: the PDF pages are not available: " + module.string() + ": ";
    const auto run_tool = [&] {
        return sheet::run("timeout 20 " + quote(tool) + " -f pdf tx 145925 > " + quote(pages), scratch);
    };
    for (const std::size_t size : {1000u, 5000u}) {
        SCOPED_TRACE(size);
        sheet::write_file(module, whole.substr(0, size));
        const outcome run = run_tool();
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, said + "cut short: its " + std::to_string(size) + " bytes hold only part of the module\n");
        EXPECT_EQ(sheet::read_file(pages), "");
    }
    fs::remove(module);
    ASSERT_EQ(mkfifo(module.c_str(), 0644), 0);
    const outcome fifo = run_tool();
    EXPECT_EQ(fifo.status, 2);
    EXPECT_EQ(fifo.err, said + "not a regular file\n");
    EXPECT_EQ(sheet::read_file(pages), "");
    // The whole module is taken.
    fs::remove(module);
    sheet::write_file(module, whole);
    const outcome good = run_tool();
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(sheet::read_file(pages).rfind("%PDF-", 0), 0u);
}

#if defined(KELMOR_PLAN_DAMAGING_PDF_MODULE)
// A page that cannot be drawn loses that page, not the document: it is
// reported and left blank, with nothing of what was drawn of it before the
// failure, the pages after it are made, the document holds every page its
// headings count, and the status is 2, for data is lost. The renderer
// beside the tool damages pages 2 (a noncharacter, refused midway) and 3
// (cut short, not read at all) before the real renderer draws them.
TEST(PagesFromTheTool, APageThatCannotBeDrawnIsLeftBlankAndTheOthersAreMade)
{
    if (!pdf_can_be_checked())
        return;
    const fs::path scratch = sheet::make_scratch("pdf-lost-page");
    const fs::path tool = copy_tool(scratch);
    fs::copy_file(KELMOR_PLAN_DAMAGING_PDF_MODULE, scratch / "bin/kelmor-plan-pdf.so",
                  fs::copy_options::overwrite_existing);
    sheet::write_file(scratch / "repeaters.csv", make_channels_file(40));
    const outcome damaged =
        sheet::run(quote(tool) + " channels repeaters.csv -q -f pdf --paper a4 > pages.pdf", scratch);
    EXPECT_EQ(damaged.status, 2);
    std::istringstream lines(damaged.err);
    std::string line;
    std::vector<std::string> said;
    while (std::getline(lines, line))
        said.push_back(line);
    ASSERT_EQ(said.size(), 2u) << damaged.err;
    for (int i = 0; i < 2; ++i) {
        const std::string start = "kelmor-plan: cannot render page " + std::to_string(i + 2) +
                                  " of 5 of the sheet, which is left blank: ";
        EXPECT_EQ(said[i].rfind(start, 0), 0u) << said[i];
        EXPECT_GT(said[i].size(), start.size()) << "no reason: " << said[i];
    }
    ASSERT_EQ(read_info(scratch / "pages.pdf", scratch).pages, 5);
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const std::string text = page_text(scratch / "pages.pdf", page, scratch);
        if (page == 2 || page == 3) {
            EXPECT_EQ(text.find_first_not_of(" \n\f"), std::string::npos) << text;
            continue;
        }
        EXPECT_NE(text.find("page " + std::to_string(page) + " / 5"), std::string::npos) << text;
        for (int channel = (page - 1) * 8 + 1; channel <= page * 8; ++channel) {
            char name[8];
            std::snprintf(name, sizeof name, "CH%02d", channel);
            EXPECT_NE(text.find(name), std::string::npos) << name;
        }
    }
}
#endif

// librsvg and cairo are loaded by the pdf format only: the loader's own
// account of the files it opens (LD_DEBUG) names them for -f pdf, and for
// no other format.
TEST(PagesFromTheTool, OnlyThePdfFormatLoadsLibrsvgAndCairo)
{
    if (!pdf_is_built())
        return;
    const fs::path scratch = sheet::make_scratch("pdf-loaded");
    for (const char* format : {"text", "csv", "json", "svg", "pdf"}) {
        SCOPED_TRACE(format);
        const outcome run = sheet::run("LD_DEBUG=files LD_DEBUG_OUTPUT=" + quote(scratch / "loaded") + " " +
                                           quote(program) + " -f " + format + " tx 145925 > out",
                                       scratch);
        EXPECT_EQ(run.status, 0) << run.err;
        std::string loaded;
        for (const fs::directory_entry& entry : fs::directory_iterator(scratch))
            if (entry.path().filename().string().rfind("loaded.", 0) == 0) {
                loaded += sheet::read_file(entry.path());
                fs::remove(entry.path());
            }
        ASSERT_NE(loaded.find("libc.so"), std::string::npos) << "the loader said nothing";
        const bool pdf = std::string(format) == "pdf";
        for (const char* library : {"librsvg-2.so", "libcairo.so", "kelmor-plan-pdf.so"})
            EXPECT_EQ(loaded.find(library) != std::string::npos, pdf) << library;
    }
}

}  // namespace
