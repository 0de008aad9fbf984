// The sheet as a user makes it: the built kelmor-plan with -f svg, from
// operands and from a CHIRP file, read back by xmllint, Python's XML parser
// and rsvg-convert.
#include <gtest/gtest.h>


#include <string>
#include <vector>

#include "sheet_tools.h"
#include "support/tools.h"

namespace {

namespace fs = std::filesystem;
using sheet::outcome;
using sheet::quote;

const std::string program = KELMOR_PLAN_PROGRAM;

using sheet::expected_setting;
using sheet::setting_of;

// Runs kelmor-plan with `arguments` (shell words), its output in `svg`.
outcome make_sheet(const std::string& arguments, const fs::path& svg, const fs::path& scratch,
                   const std::string& environment = "")
{
    return sheet::run(environment + " " + quote(program) + " " + arguments + " > " + quote(svg), scratch);
}

bool tools_missing(std::string& why)
{
    return !sheet::have_tool("xmllint", "libxml2-utils", why) || !sheet::have_tool(sheet::python, "python3", why);
}

// The headings of a column as svg_check.py prints them.
std::vector<std::string> json_texts(std::initializer_list<const char*> texts)
{
    std::vector<std::string> quoted;
    for (const char* text : texts)
        quoted.push_back(std::string("\"") + text + "\"");
    return quoted;
}

TEST(SheetFromTheTool, OneTransmitFrequency)
{
    std::string why;
    if (tools_missing(why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch("tool-tx");
    const outcome run = make_sheet("tx 145925 -f svg", scratch / "sheet.svg", scratch);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    sheet::expect_well_formed(scratch / "sheet.svg", scratch);
    const sheet::facts facts = sheet::read_sheet(scratch / "sheet.svg", scratch);
    ASSERT_EQ(facts.columns.size(), 1u);
    EXPECT_EQ(sheet::marks_of(facts.columns[0]), sheet::expected_marks(true, 0b0111001000000001));
    EXPECT_EQ(facts.columns[0].texts, json_texts({"1", "145925", "TX", "145.925", "145.925", "ok"}));
}

// The sheet names its source in its title, as each page of the PDF does:
// the command, or the file's name without its folders.
TEST(SheetFromTheTool, TheTitleNamesItsSource)
{
    std::string why;
    if (tools_missing(why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch("tool-title");
    make_sheet("band 145600 145625 12.5k --shift=-600k -f svg", scratch / "band.svg", scratch);
    const std::string band = sheet::read_file(scratch / "band.svg");
    const std::string band_title = "Diode matrix settings: kelmor-plan band 145600 145625 12.5k --shift=-600k";
    EXPECT_NE(band.find("<title>" + band_title + "</title>"), std::string::npos) << band.substr(0, 600);
    EXPECT_NE(band.find(">" + band_title + "</text>"), std::string::npos) << band.substr(0, 1200);
    sheet::write_file(scratch / "repeaters.csv", "Location,Name,Frequency,Duplex,Offset\n1,R1,145.6,-,0.6\n");
    EXPECT_EQ(make_sheet("channels " + quote((scratch / "repeaters.csv").string()) + " -f svg", scratch / "file.svg",
                         scratch).status,
              0);
    EXPECT_NE(sheet::read_file(scratch / "file.svg").find("<title>Diode matrix settings: repeaters.csv</title>"),
              std::string::npos);
}

// Each command's rows become columns in order, with the marks the rule
// gives, and none for a frequency out of range.
struct tool_case {
    const char* arguments;
    int status;
    std::vector<std::pair<bool, long>> settings;  // transmit?, Hz; as the rows come
};

const tool_case tool_cases[] = {
    {"tx 145925 145927 400000 -f svg", 1, {{true, 145925000}, {true, 145927000}, {true, 400000000}}},
    {"-f svg rx 145.925 10000 446.00625M", 1, {{false, 145925000}, {false, 10000000}, {false, 446006250}}},
    {"--format=svg -- rx 29.6MHz", 0, {{false, 29600000}}},
    {"band 145600 145650 12.5k --shift -600k -f svg", 1,
     {{false, 145600000}, {true, 145000000}, {false, 145612500}, {true, 145012500}, {false, 145625000},
      {true, 145025000}, {false, 145637500}, {true, 145037500}, {false, 145650000}, {true, 145050000}}},
};

TEST(SheetFromTheTool, ColumnsOfEachCommand)
{
    std::string why;
    if (tools_missing(why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch("tool-commands");
    for (const tool_case& c : tool_cases) {
        SCOPED_TRACE(c.arguments);
        const outcome run = make_sheet(c.arguments, scratch / "sheet.svg", scratch);
        EXPECT_EQ(run.status, c.status) << run.err;
        sheet::expect_well_formed(scratch / "sheet.svg", scratch);
        const sheet::facts facts = sheet::read_sheet(scratch / "sheet.svg", scratch);
        ASSERT_EQ(facts.columns.size(), c.settings.size());
        for (std::size_t i = 0; i < c.settings.size(); ++i) {
            const expected_setting wanted = setting_of(c.settings[i].first, c.settings[i].second);
            EXPECT_EQ(sheet::marks_of(facts.columns[i]), sheet::expected_marks(wanted.set, wanted.bits)) << i;
        }
    }
}

TEST(SheetFromTheTool, DecodedPatternsGiveTransmitAndReceive)
{
    std::string why;
    if (tools_missing(why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch("tool-decode");
    const outcome run = make_sheet("decode 0111001000000001 0,9,12,13,14 none -f svg", scratch / "sheet.svg", scratch);
    sheet::expect_well_formed(scratch / "sheet.svg", scratch);
    EXPECT_EQ(run.status, 1) << run.err;  // none receives on 21600 kHz, below the receive range
    const sheet::facts facts = sheet::read_sheet(scratch / "sheet.svg", scratch);
    ASSERT_EQ(facts.columns.size(), 6u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sheet::marks_of(facts.columns[i]), sheet::expected_marks(true, 0b0111001000000001)) << i;
    // A decoded setting is always set, in range or not.
    EXPECT_EQ(sheet::marks_of(facts.columns[4]), sheet::expected_marks(true, 0));
    EXPECT_EQ(sheet::marks_of(facts.columns[5]), sheet::expected_marks(true, 0));
    EXPECT_EQ(facts.columns[0].texts, json_texts({"1", "0111001000000001", "TX", "145.925", "ok"}));
    EXPECT_EQ(facts.columns[1].texts, json_texts({"1", "0111001000000001", "RX", "167.525", "ok"}));
}

// A CHIRP file with every Duplex, names of hostile bytes, a malformed row
// and a name across two lines.
std::string make_hostile_chirp()
{
    std::string file = "Location,Name,Frequency,Duplex,Offset\n"
                       "1,\"<R&D> \"\"club\"\"\",145.600000,-,0.600000\n"
                       "2,a";
    file += '\0';
    file += "b\x01"
            "c\xFF,145.725000,+,0.600000\r\n"
            "3,Simplex,145.500000,,0.000000\n"
            "4,Listen,145.800000,off,0.000000\n"
            "5,Split,145.800000,split,435.000000\n"
            "6,Bad,abc,,0\n"
            "7,\"two\nlines\",145.612500,,0\n";
    return file;
}

const std::string hostile_chirp = make_hostile_chirp();

TEST(SheetFromTheTool, ChannelsOfAChirpFileWithHostileNames)
{
    std::string why;
    if (tools_missing(why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch("tool-chirp");
    sheet::write_file(scratch / "plan.csv", hostile_chirp);
    const outcome run = make_sheet("channels plan.csv -f svg", scratch / "sheet.svg", scratch);
    EXPECT_EQ(run.status, 2);  // the malformed row
    EXPECT_NE(run.err.find("plan.csv:7: "), std::string::npos) << run.err;
    sheet::expect_well_formed(scratch / "sheet.svg", scratch);

    const sheet::facts facts = sheet::read_sheet(scratch / "sheet.svg", scratch);
    const std::vector<std::pair<bool, long>> settings = {
        {false, 145600000}, {true, 145000000}, {false, 145725000}, {true, 146325000},
        {false, 145500000}, {true, 145500000}, {false, 145800000},  // off: no transmit column
        {false, 145800000}, {true, 435000000}, {false, 145612500}, {true, 145612500}};
    ASSERT_EQ(facts.columns.size(), settings.size());
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const expected_setting wanted = setting_of(settings[i].first, settings[i].second);
        EXPECT_EQ(sheet::marks_of(facts.columns[i]), sheet::expected_marks(wanted.set, wanted.bits)) << i;
    }
    const std::string fffd = "\xEF\xBF\xBD";
    EXPECT_EQ(facts.columns[0].texts[1], "\"<R&D> \\\"club\\\"\"");
    // NUL and a control byte as U+FFFD; 0xFF, no UTF-8, read as Windows-1252.
    EXPECT_EQ(facts.columns[2].texts[1], "\"a" + fffd + "b" + fffd + "c\u00ff\"");
    EXPECT_EQ(facts.columns[9].texts[1], "\"two" + fffd + "lines\"");
    EXPECT_EQ(facts.columns[8].texts, json_texts({"5", "Split", "TX", "435.000", "out of range"}));
}

// Names as wide as a screen counts them: a wide character two columns, a
// combining mark none; a name wider than its 16 columns cut between
// characters with an ellipsis, and set in the font that fits what is kept.
// Each channel and name clipped to its cell. Noncharacters as U+FFFD.
TEST(SheetFromTheTool, WideNamesAreCutAtAColumnAndClippedToTheirCell)
{
    std::string why;
    if (tools_missing(why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch("tool-wide");
    sheet::write_file(scratch / "plan\xef\xbf\xbe.csv",
                      "Location,Name,Frequency,Duplex,Offset\n"
                      "1,漢字漢字漢字漢字漢字漢字漢字漢字,145.5,off,0\n"
                      "2,Jose\xcc\x81 Mari\xcc\x81" "a N\xcc\x83" "andu\xcc\x81 e\xcc\x81,145.5,off,0\n"
                      "3,e\xcc\x81" "111001000000001,145.5,off,0\n"
                      "\xf0\x9f\x93\xa1,a\xef\xb7\x90\xf4\x8f\xbf\xbf,145.5,off,0\n");
    const outcome run = make_sheet("channels - -f svg < 'plan\xef\xbf\xbe.csv'", scratch / "sheet.svg", scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    sheet::expect_well_formed(scratch / "sheet.svg", scratch);
    const sheet::facts facts = sheet::read_sheet(scratch / "sheet.svg", scratch);
    ASSERT_EQ(facts.columns.size(), 4u);
    EXPECT_EQ(facts.columns[0].texts[1], "\"漢字漢字漢字漢…\"");
    EXPECT_EQ(facts.columns[1].texts[1], "\"Jose\u0301 Mari\u0301a N\u0303and…\"");
    EXPECT_EQ(facts.columns[2].texts[1], "\"e\u0301" "111001000000001\"");  // 17 characters, 16 columns: whole
    EXPECT_EQ(facts.columns[3].texts[0], "\"\U0001F4E1\"");
    EXPECT_EQ(facts.columns[3].texts[1], "\"a\uFFFD\uFFFD\"");

    const std::string svg = sheet::read_file(scratch / "sheet.svg");
    // 15 columns kept of the ideographs, 16 of the others: the font that
    // sets them in the 19 mm of the column at 0.6 em a column.
    EXPECT_NE(svg.find("y=\"80\" clip-path=\"url(#name)\" style=\"font-size: 21px\">漢字"), std::string::npos);
    EXPECT_NE(svg.find("y=\"80\" clip-path=\"url(#name)\" style=\"font-size: 19px\">Jose"), std::string::npos);
    EXPECT_NE(svg.find("y=\"80\" clip-path=\"url(#name)\" style=\"font-size: 19px\">e\u0301"), std::string::npos);
    EXPECT_NE(svg.find("y=\"40\" clip-path=\"url(#channel)\">\U0001F4E1</text>"), std::string::npos);
    EXPECT_NE(svg.find("<clipPath id=\"channel\" clipPathUnits=\"userSpaceOnUse\"><rect x=\"5\" y=\"11\" width=\"190\" "
                       "height=\"39\"/></clipPath><clipPath id=\"name\" clipPathUnits=\"userSpaceOnUse\"><rect x=\"5\" "
                       "y=\"50\" width=\"190\" height=\"40\"/></clipPath>"),
              std::string::npos);
}

TEST(SheetFromTheTool, PrintsAsAPictureOfThePageWidth)
{
    std::string why;
    if (!sheet::have_tool("rsvg-convert", "librsvg2-bin", why) || !sheet::have_tool(sheet::python, "python3", why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch("tool-render");
    sheet::write_file(scratch / "plan.csv", hostile_chirp);
    make_sheet("channels - -f svg < plan.csv", scratch / "sheet.svg", scratch);
    const outcome render = sheet::run("rsvg-convert -f png -o sheet.png sheet.svg", scratch);
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(render.err, "");
    const sheet::picture picture = sheet::read_pixels(scratch / "sheet.png", "", scratch);
    const sheet::facts facts = sheet::read_sheet(scratch / "sheet.svg", scratch);
    EXPECT_NEAR(picture.width, sheet::millimetres(facts.width) / 25.4 * 96, 1.0);
    EXPECT_NEAR(picture.height, sheet::millimetres(facts.height) / 25.4 * 96, 1.0);
    EXPECT_LE(sheet::millimetres(facts.width), 190);
}

// Under a Spanish locale the sheet's words are Spanish, the document the
// same valid UTF-8 XML: no decimal comma reaches a length.
TEST(SheetFromTheTool, SpeaksSpanishUnderASpanishLocale)
{
    std::string why;
    if (tools_missing(why))
        GTEST_SKIP() << why;
#if !KELMOR_PLAN_CATALOGUE
    tools::missing("the Spanish catalogue is not built: msgfmt is not installed (Debian package gettext)");
    return;
#endif
    const fs::path scratch = sheet::make_scratch("tool-spanish");
    const std::string locales = tools::spanish_locale(why);
    if (locales.empty()) {
        tools::missing(why);
        return;
    }
    const std::string spanish = "LOCPATH=" + quote(locales) + " LC_ALL=es_ES.UTF-8 KELMOR_PLAN_LOCALEDIR=" +
                                quote(KELMOR_PLAN_BUILD_LOCALEDIR);
    const outcome run = make_sheet("tx 145925 145927 -f svg", scratch / "sheet.svg", scratch, spanish);
    EXPECT_EQ(run.status, 1);
    sheet::expect_well_formed(scratch / "sheet.svg", scratch);
    const sheet::facts facts = sheet::read_sheet(scratch / "sheet.svg", scratch);
    // 145927 is off-grid, none is out of range: the legend has no note.
    EXPECT_EQ(facts.legend, json_texts({"1", "0", "1 = abierto, 0 = cerrado"}));
    ASSERT_EQ(facts.columns.size(), 2u);
    EXPECT_EQ(facts.columns[0].texts.back(), "\"correcto\"");
    EXPECT_EQ(facts.columns[1].texts.back(), "\"fuera del paso\"");
    EXPECT_EQ(facts.columns[1].texts[3], "\"145.927\"");  // the frequency is never written with a comma
    const std::string document = sheet::read_file(scratch / "sheet.svg");
    EXPECT_NE(document.find("<title>Ajustes de la matriz de diodos: kelmor-plan tx 145925 145927</title>"),
              std::string::npos);
    EXPECT_EQ(facts.view_box.find(','), std::string::npos) << facts.view_box;
    EXPECT_EQ(facts.width, "190.0mm");
}

TEST(SheetFromTheTool, AnOutputThatCannotBeWrittenFailsWithStatus2)
{
    const fs::path scratch = sheet::make_scratch("tool-full");
    const outcome run = sheet::run(quote(program) + " tx 145925 -f svg > /dev/full", scratch);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("kelmor-plan: "), std::string::npos) << run.err;
}

// The body of the sheet waits in a nameless file in $TMPDIR: none is left
// there, and a TMPDIR that cannot take it fails the run plainly.
TEST(SheetFromTheTool, SpoolsInTmpdirAndLeavesNothingThere)
{
    const fs::path scratch = sheet::make_scratch("tool-tmpdir");
    fs::create_directories(scratch / "tmp");
    const outcome made = sheet::run("TMPDIR=tmp " + quote(program) + " tx 145925 -f svg > sheet.svg", scratch);
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_NE(sheet::read_file(scratch / "sheet.svg").find("</svg>\n"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(scratch / "tmp"));

    const outcome failed = sheet::run("TMPDIR=missing " + quote(program) + " tx 145925 -f svg", scratch);
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "kelmor-plan: cannot make the temporary file of the sheet in missing (from TMPDIR): "
                          "No such file or directory\n");
}

// A TMPDIR that fills up while the sheet waits there is the temporary
// file's fault, not the output's: the sheet says so as the pages do, with
// status 2 and no sheet. The full folder is a 64 KiB tmpfs mounted in a
// mount namespace of the test's own (unshare), which the sheet of 800
// settings overflows.
TEST(SheetFromTheTool, AFullTmpdirIsTheTemporaryFilesFault)
{
    const fs::path scratch = sheet::make_scratch("tool-full-tmpdir");
    fs::create_directories(scratch / "small");
    if (sheet::run("unshare -rm true", scratch).status != 0) {
        tools::missing("a full TMPDIR cannot be made: unshare -rm (util-linux) cannot make a mount namespace here");
        return;
    }
    std::vector<std::string> formats = {"svg", "svg --pages"};
    if (KELMOR_PLAN_HAS_PDF)
        formats.push_back("pdf");
    for (const std::string& format : formats) {
        SCOPED_TRACE(format);
        const outcome run = sheet::run(
            "unshare -rm sh -c " +
                quote("mount -t tmpfs -o size=64k kelmor small && TMPDIR=small \"$0\" band 144000 146000 5k -f " +
                      format + " > sheet.out") +
                " " + quote(program),
            scratch);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "kelmor-plan: cannot use the temporary file of the sheet: No space left on device\n");
        if (format != "pdf") {
            EXPECT_EQ(sheet::read_file(scratch / "sheet.out"), "");
        }
    }
}

// The peak memory of one run of kelmor-plan making a sheet of `file`, in
// KiB, measured by peak_memory; -1 when it cannot be measured.
long peak_kib(const fs::path& file, const fs::path& scratch)
{
    return sheet::peak_kib(KELMOR_PLAN_PEAK_MEMORY, quote(program) + " channels " + quote(file) + " -f svg > sheet.svg",
                           0, scratch);
}

// --pages: the pages of pdf, each a whole SVG document, a form feed between
// two; together they hold the one sheet's columns in its order, 16 a page,
// each page numbered. A form feed in a name stays out of the documents.
TEST(SheetFromTheTool, PagesAreWholeDocumentsBetweenFormFeeds)
{
    std::string why;
    if (tools_missing(why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch("tool-pages");
    std::string file = "Location,Name,Frequency,Duplex,Offset\n1,\"form\ffeed\",145.600000,-,0.600000\n";
    for (int i = 2; i <= 39; ++i) {
        const std::string khz = std::to_string(1000 + 25 * i).substr(1);
        file += std::to_string(i) + ",Ch " + std::to_string(i) + ",145." + khz + ",-,0.6\n";
    }
    sheet::write_file(scratch / "plan.csv", file);
    const outcome whole = make_sheet("channels plan.csv -f svg", scratch / "sheet.svg", scratch);
    const outcome paged = make_sheet("channels plan.csv -f svg --pages", scratch / "pages.svg", scratch);
    EXPECT_EQ(paged.status, whole.status);
    EXPECT_EQ(paged.err, whole.err);
    const std::vector<sheet::column> columns = sheet::read_sheet(scratch / "sheet.svg", scratch).columns;
    ASSERT_EQ(columns.size(), 78u);

    const std::string stream = sheet::read_file(scratch / "pages.svg");
    std::vector<std::string> pages(1);
    for (char c : stream) {
        if (c == '\f')
            pages.emplace_back();
        else
            pages.back() += c;
    }
    ASSERT_EQ(pages.size(), 5u);  // 78 settings, 16 a page
    std::size_t taken = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const fs::path page = scratch / ("page-" + std::to_string(i + 1) + ".svg");
        sheet::write_file(page, pages[i]);
        sheet::expect_well_formed(page, scratch);
        EXPECT_NE(pages[i].find(">page " + std::to_string(i + 1) + " / 5<"), std::string::npos) << i;
        EXPECT_NE(pages[i].find("plan.csv"), std::string::npos) << i;
        const std::vector<sheet::column> own = sheet::read_sheet(page, scratch).columns;
        ASSERT_EQ(own.size(), i + 1 < pages.size() ? 16u : 14u) << i;
        for (const sheet::column& c : own) {
            EXPECT_EQ(c.texts, columns[taken].texts) << taken;
            EXPECT_EQ(sheet::marks_of(c), sheet::marks_of(columns[taken])) << taken;
            ++taken;
        }
    }
    EXPECT_EQ(columns[0].texts[1], "\"form\xEF\xBF\xBD" "feed\"");

    // No settings: one page of headings, and no form feed.
    sheet::write_file(scratch / "empty.csv", "Location,Name,Frequency,Duplex,Offset\n");
    const outcome empty = make_sheet("channels empty.csv -f svg --pages", scratch / "empty.svg", scratch);
    EXPECT_EQ(empty.status, 0);
    const std::string nothing = sheet::read_file(scratch / "empty.svg");
    EXPECT_EQ(nothing.find('\f'), std::string::npos);
    sheet::expect_well_formed(scratch / "empty.svg", scratch);
    EXPECT_NE(nothing.find(">page 1 / 1<"), std::string::npos);
}

// The body of the sheet waits in a file: ten times the channels take no
// more memory. The peak varies by some 100 KiB from run to run; 20 bytes
// kept for each of the 18,000 further settings would pass 256 KiB.
TEST(SheetFromTheTool, MemoryDoesNotGrowWithTheChannels)
{
    if (sheet::under_address_sanitizer)
        GTEST_SKIP() << "under AddressSanitizer the peak memory is the sanitizer's, not the tool's";
    const fs::path scratch = sheet::make_scratch("tool-memory");
    for (int count : {1000, 10000}) {
        std::string file = "Location,Name,Frequency,Duplex,Offset\n";
        for (int i = 0; i < count; ++i)
            file += std::to_string(i) + ",Repeater " + std::to_string(i) + ",145.600000,-,0.600000\n";
        sheet::write_file(scratch / ("plan" + std::to_string(count) + ".csv"), file);
    }
    const long small = peak_kib(scratch / "plan1000.csv", scratch);
    const std::uintmax_t small_sheet = fs::file_size(scratch / "sheet.svg");
    const long large = peak_kib(scratch / "plan10000.csv", scratch);
    ASSERT_GT(small, 0);
    ASSERT_GT(large, 0);
    EXPECT_GT(fs::file_size(scratch / "sheet.svg"), 9 * small_sheet);
    EXPECT_LT(large - small, 256) << "peak memory " << small << " KiB for 1000 channels, " << large
                                  << " KiB for 10000";
    EXPECT_LT(large, 16 * 1024);
}

}  // namespace

namespace {

// Each column draws its frame, stripes and marks through the definitions
// made once a document: a band of 512 channels (1,024 settings) costs at
// most 1.2 KB a setting beyond the sheet of one channel, and the sheet
// still reads back whole.
TEST(SheetFromTheTool, EachSettingCostsAtMostOnePointTwoKilobytes)
{
    std::string why;
    if (tools_missing(why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch("tool-size");
    const outcome one = make_sheet("band 145600 145600 12.5 -f svg", scratch / "one.svg", scratch);
    const outcome many = make_sheet("band 145600 148793.75k 6.25 -f svg", scratch / "many.svg", scratch);
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(many.status, 1) << many.err;  // half the 6.25 kHz channels are off the grid
    const sheet::facts facts = sheet::read_sheet(scratch / "many.svg", scratch);
    ASSERT_EQ(facts.columns.size(), 1024u);
    const double per_setting = (static_cast<double>(fs::file_size(scratch / "many.svg")) -
                                static_cast<double>(fs::file_size(scratch / "one.svg"))) /
                               (1024 - 2);
    EXPECT_LE(per_setting, 1200) << "bytes a setting";
    EXPECT_EQ(facts.marks_outside, 0);
}

}  // namespace
