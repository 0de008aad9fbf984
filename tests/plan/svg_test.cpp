// The printable sheet, written in process from rows and read back from
// outside: xmllint, Python's XML parser and rsvg-convert.
#include "plan/svg.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cmath>
#include <string>
#include <vector>

#include "sheet_tools.h"

namespace {

namespace fs = std::filesystem;
using sheet::quote;

// Bits of the settings below (bit i: diode i open).
constexpr std::uint16_t bits_145925 = 1u << 0 | 1u << 9 | 1u << 12 | 1u << 13 | 1u << 14;  // tx
constexpr std::uint16_t bits_124325 = 1u << 0 | 1u << 5 | 1u << 8 | 1u << 13 | 1u << 14;   // rx 145925

setting_row make_row(std::string channel, std::string name, direction side, std::optional<hertz> requested,
                     bool set, std::int32_t reached, std::uint16_t bits, setting_status status)
{
    const std::int32_t matrix = side == direction::rx ? reached - 21600 : reached;
    return {std::move(channel), std::move(name), side, requested, set, reached, matrix, bits, status};
}

setting_row tx_row(std::string channel, std::string name)
{
    return make_row(std::move(channel), std::move(name), direction::tx, 145925000, true, 145925, bits_145925,
                    setting_status::ok);
}

// Writes a sheet of `rows` to `path` through the three calls.
bool write_sheet(const std::vector<setting_row>& rows, const fs::path& path)
{
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return false;
    sheet_state sheet;
    begin_svg_sheet(sheet, out);
    for (const setting_row& row : rows)
        add_svg_setting(sheet, row);
    const bool whole = end_svg_sheet(sheet);
    return std::fclose(out) == 0 && whole;
}

// Every kind of setting: ok, off-grid, out of range, both directions, a
// decoded pattern with no requested frequency, and every diode open or none.
std::vector<setting_row> kinds_of_rows()
{
    return {
        tx_row("1", "145925"),
        make_row("2", "145927", direction::tx, 145927000, true, 145925, bits_145925, setting_status::off_grid),
        make_row("3", "400000", direction::tx, 400000000, false, 0, 0, setting_status::out_of_range),
        make_row("4", "145925", direction::rx, 145925000, true, 145925, bits_124325, setting_status::ok),
        make_row("5", "10000", direction::rx, 10000000, false, 0, 0, setting_status::out_of_range),
        make_row("6", "0111001000000001", direction::tx, std::nullopt, true, 145925, bits_145925,
                 setting_status::ok),
        make_row("7", "1111111111111111", direction::tx, std::nullopt, true, 327675, 0xFFFF, setting_status::ok),
        make_row("8", "none", direction::rx, std::nullopt, true, 21600, 0, setting_status::out_of_range),
        make_row("9", "", direction::tx, 446006250, false, 0, 0, setting_status::out_of_range),
        make_row("10", "12.5k", direction::rx, 145612500, true, 145610, 0x60E2, setting_status::off_grid),
    };
}

void expect_columns_match(const sheet::facts& facts, const std::vector<setting_row>& rows)
{
    ASSERT_EQ(facts.columns.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("setting " + std::to_string(i + 1));
        EXPECT_EQ(sheet::marks_of(facts.columns[i]), sheet::expected_marks(rows[i].set, rows[i].bits));
        EXPECT_EQ(facts.columns[i].digits, sheet::expected_digits(rows[i].set, rows[i].bits));
        EXPECT_EQ(facts.columns[i].digits_misplaced, 0);
    }
    EXPECT_EQ(facts.marks_outside, 0);
}

TEST(SvgSheet, HoldsAColumnPerSettingWithAMarkPerDiode)
{
    std::string why;
    if (!sheet::have_tool("xmllint", "libxml2-utils", why) || !sheet::have_tool(sheet::python, "python3", why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch("svg-kinds");
    const std::vector<setting_row> rows = kinds_of_rows();
    ASSERT_TRUE(write_sheet(rows, scratch / "sheet.svg"));
    sheet::expect_well_formed(scratch / "sheet.svg", scratch);

    const sheet::facts facts = sheet::read_sheet(scratch / "sheet.svg", scratch);
    EXPECT_EQ(facts.tag, "{http://www.w3.org/2000/svg}svg");
    expect_columns_match(facts, rows);
    ASSERT_EQ(facts.columns.size(), rows.size());
    // The heading: channel, name, TX or RX, the requested and the reached
    // frequency in MHz, the status. Empty lines are left out.
    using texts = std::vector<std::string>;
    EXPECT_EQ(facts.columns[0].texts, (texts{"\"1\"", "\"145925\"", "\"TX\"", "\"145.925\"", "\"145.925\"", "\"ok\""}));
    EXPECT_EQ(facts.columns[1].texts,
              (texts{"\"2\"", "\"145927\"", "\"TX\"", "\"145.927\"", "\"145.925\"", "\"off-grid\""}));
    EXPECT_EQ(facts.columns[2].texts, (texts{"\"3\"", "\"400000\"", "\"TX\"", "\"400.000\"", "\"out of range\""}));
    EXPECT_EQ(facts.columns[3].texts, (texts{"\"4\"", "\"145925\"", "\"RX\"", "\"145.925\"", "\"145.925\"", "\"ok\""}));
    EXPECT_EQ(facts.columns[5].texts, (texts{"\"6\"", "\"0111001000000001\"", "\"TX\"", "\"145.925\"", "\"ok\""}));
    EXPECT_EQ(facts.columns[8].texts, (texts{"\"9\"", "\"TX\"", "\"446.00625\"", "\"out of range\""}));
    EXPECT_EQ(facts.columns[9].texts,
              (texts{"\"10\"", "\"12.5k\"", "\"RX\"", "\"145.6125\"", "\"145.610\"", "\"off-grid\""}));
    // The samples of an open and a closed mark with their digits; both kinds
    // of out-of-range column are on this sheet, so both are explained.
    EXPECT_EQ(facts.legend, (texts{"\"1\"", "\"0\"", "\"1 = open, 0 = closed\"",
                                   "\"out of range: nothing is set, no marks; out of range: the pattern sets a "
                                   "frequency outside the range\""}));
}

// The legend explains the out-of-range columns that the sheet holds, and no
// other: a frequency out of range leaves its column without marks, while a
// decoded pattern out of range keeps its marks.
TEST(SvgSheet, TheLegendExplainsTheOutOfRangeColumnsItHolds)
{
    std::string why;
    if (!sheet::have_tool("xmllint", "libxml2-utils", why) || !sheet::have_tool(sheet::python, "python3", why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch("svg-legend");
    const std::vector<setting_row> all = kinds_of_rows();
    struct legend_case {
        const char* what;
        std::vector<setting_row> rows;
        std::vector<std::string> notes;
    };
    const std::string unset = "\"out of range: nothing is set, no marks\"";
    const std::string marked = "\"out of range: the pattern sets a frequency outside the range\"";
    const legend_case cases[] = {
        {"all in range", {all[0], all[1], all[3]}, {}},
        {"a frequency out of range", {all[0], all[2]}, {unset}},
        {"a decoded pattern out of range", {all[5], all[7]}, {marked}},
    };
    for (const legend_case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(write_sheet(c.rows, scratch / "sheet.svg"));
        const sheet::facts facts = sheet::read_sheet(scratch / "sheet.svg", scratch);
        expect_columns_match(facts, c.rows);
        std::vector<std::string> legend = {"\"1\"", "\"0\"", "\"1 = open, 0 = closed\""};
        legend.insert(legend.end(), c.notes.begin(), c.notes.end());
        EXPECT_EQ(facts.legend, legend);
    }
}

TEST(SvgSheet, AnEmptySheetIsADocumentWithNoColumns)
{
    std::string why;
    if (!sheet::have_tool("xmllint", "libxml2-utils", why) || !sheet::have_tool(sheet::python, "python3", why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch("svg-empty");
    ASSERT_TRUE(write_sheet({}, scratch / "sheet.svg"));
    sheet::expect_well_formed(scratch / "sheet.svg", scratch);
    const sheet::facts facts = sheet::read_sheet(scratch / "sheet.svg", scratch);
    EXPECT_EQ(facts.columns.size(), 0u);
    EXPECT_EQ(facts.marks_outside, 0);
    EXPECT_GT(sheet::view_size(facts.view_box).second, 0);
}

// A name or channel as a file may hold it, and what the heading shows.
struct hostile_case {
    const char* what;
    std::string text;
    std::string shown;  // as a JSON string, the way svg_check.py prints it
};

const std::string fffd = "\xEF\xBF\xBD";  // U+FFFD, in place of what cannot stand in the text
const std::string ellipsis = "\xE2\x80\xA6";

const hostile_case hostile_cases[] = {
    {"NUL bytes", std::string("a\0b\0", 4), "\"a" + fffd + "b" + fffd + "\""},
    {"control bytes", "\x01\x1B[31m\t\r\n\x7F", "\"" + fffd + fffd + "[31m" + fffd + fffd + fffd + fffd + "\""},
    {"C1 controls", "x\xC2\x85y\xC2\x9F", "\"x" + fffd + "y" + fffd + "\""},
    {"invalid UTF-8", "\xFF\xC0\xAF\xED\xA0\x80", "\"" + fffd + fffd + fffd + fffd + fffd + fffd + "\""},
    {"a cut sequence at the end", "ab\xE2\x82", "\"ab" + fffd + fffd + "\""},
    {"past U+10FFFF", "\xF4\x90\x80\x80", "\"" + fffd + fffd + fffd + fffd + "\""},
    {"U+FFFE", "a\xEF\xBF\xBE", "\"a" + fffd + "\""},
    {"markup", "<b>&amp;", "\"<b>&amp;\""},
    {"quotes", "\"'x'\"", "\"\\\"'x'\\\"\""},
    {"a CDATA end", "]]>", "\"]]>\""},
    {"accents and a sign", "Ñandú €", "\"Ñandú €\""},
    {"a long name", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "\"ABCDEFGHIJKLMNO" + ellipsis + "\""},
    {"a long name of two-byte letters", "ñññññññññññññññññññ", "\"ñññññññññññññññ" + ellipsis + "\""},
    {"exactly sixteen characters", "ñandú ñandú ñan!", "\"ñandú ñandú ñan!\""},
    {"four-byte letters", "\xF0\x9F\x93\xBB\xF0\x9F\x93\xBB", "\"\xF0\x9F\x93\xBB\xF0\x9F\x93\xBB\""},
    {"a long name ending in invalid bytes", std::string("ABCDEFGHIJKLMNOP\xFF\xFF", 18),
     "\"ABCDEFGHIJKLMNO" + ellipsis + "\""},
};

TEST(SvgSheet, AnyBytesOfANameLeaveValidXml)
{
    std::string why;
    if (!sheet::have_tool("xmllint", "libxml2-utils", why) || !sheet::have_tool(sheet::python, "python3", why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch("svg-hostile");
    std::vector<setting_row> rows;
    for (const hostile_case& c : hostile_cases) {
        rows.push_back(tx_row(c.text, c.text));  // as the channel too: CHIRP's Location is text as well
        rows.push_back(make_row("1", c.text, direction::rx, 10000000, false, 0, 0, setting_status::out_of_range));
    }
    ASSERT_TRUE(write_sheet(rows, scratch / "sheet.svg"));
    sheet::expect_well_formed(scratch / "sheet.svg", scratch);

    const sheet::facts facts = sheet::read_sheet(scratch / "sheet.svg", scratch);
    expect_columns_match(facts, rows);
    ASSERT_EQ(facts.columns.size(), rows.size());
    for (std::size_t i = 0; i < std::size(hostile_cases); ++i) {
        SCOPED_TRACE(hostile_cases[i].what);
        const sheet::column& set = facts.columns[2 * i];
        ASSERT_EQ(set.texts.size(), 6u);
        EXPECT_EQ(set.texts[0], hostile_cases[i].shown);
        EXPECT_EQ(set.texts[1], hostile_cases[i].shown);
        const sheet::column& unset = facts.columns[2 * i + 1];
        ASSERT_EQ(unset.texts.size(), 5u);
        EXPECT_EQ(unset.texts[1], hostile_cases[i].shown);
    }
}

// Names of random bytes, every byte value likely among them: the sheet stays
// well-formed, and each shown name is at most 16 characters of text that
// XML allows.
TEST(SvgSheet, NamesOfRandomBytesLeaveValidXml)
{
    std::string why;
    if (!sheet::have_tool("xmllint", "libxml2-utils", why) || !sheet::have_tool(sheet::python, "python3", why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch("svg-random");
    std::vector<setting_row> rows;
    std::uint32_t state = 2463534242u;  // xorshift32, so that every run is the same
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (int i = 0; i < 400; ++i) {
        std::string name(next() % 40, '\0');
        for (char& c : name)
            c = static_cast<char>(next() % 8 == 0 ? 0x80 + next() % 0x40 : next() % 256);  // many continuation bytes
        rows.push_back(tx_row(std::to_string(i), name));
    }
    ASSERT_TRUE(write_sheet(rows, scratch / "sheet.svg"));
    sheet::expect_well_formed(scratch / "sheet.svg", scratch);
    const sheet::facts facts = sheet::read_sheet(scratch / "sheet.svg", scratch);
    expect_columns_match(facts, rows);
    ASSERT_EQ(facts.columns.size(), rows.size());
    // Python reads the texts back: each name at most 16 screen columns (a
    // combining mark, a format character or a joining jamo none, a wide
    // character two, one not yet assigned one), with no character that XML
    // 1.0 forbids or that is a control. A column's texts are its six
    // headings, five for an empty name: its marks' digits are drawn through
    // <use>.
    const sheet::outcome check = sheet::run(
        quote(sheet::python) + " -c " +
            quote("import sys, unicodedata, xml.etree.ElementTree as ET\n"
                  "def columns(c):\n"
                  "    if unicodedata.category(c) in ('Mn', 'Me', 'Cf') or 0x1160 <= ord(c) < 0x1200"
                  " or 0xD7B0 <= ord(c) < 0xD800: return 0\n"
                  "    if unicodedata.category(c) == 'Cn': return 1\n"
                  "    return 2 if unicodedata.east_asian_width(c) in 'WF' else 1\n"
                  "bad = 0\n"
                  "names = 0\n"
                  "for g in ET.parse(sys.argv[1]).getroot().iter():\n"
                  "    if 'setting' not in g.get('class', '').split(): continue\n"
                  "    texts = [''.join(t.itertext()) for t in g.iter('{http://www.w3.org/2000/svg}text')]\n"
                  "    if len(texts) not in (5, 6): bad += 1; continue\n"
                  "    name = texts[1] if len(texts) == 6 else ''\n"
                  "    names += name != ''\n"
                  "    bad += sum(map(columns, name)) > 16 or any(ord(c) < 32 or 127 <= ord(c) < 160"
                  " or ord(c) in (0xFFFE, 0xFFFF) or 0xD800 <= ord(c) < 0xE000 for c in name)\n"
                  "print(bad, names > 300)\n") +
            " " + quote(scratch / "sheet.svg"),
        scratch);
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.out, "0 True\n");
}

TEST(SvgSheet, WrapsOntoBandsBelowRatherThanGrowingWider)
{
    std::string why;
    if (!sheet::have_tool("xmllint", "libxml2-utils", why) || !sheet::have_tool(sheet::python, "python3", why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch("svg-wrap");
    std::vector<setting_row> rows;
    for (int i = 0; i < 61; ++i) {
        setting_row row = kinds_of_rows()[i % 10];
        row.channel = std::to_string(i + 1);
        rows.push_back(row);
    }
    ASSERT_TRUE(write_sheet(rows, scratch / "sheet.svg"));
    sheet::expect_well_formed(scratch / "sheet.svg", scratch);
    const sheet::facts facts = sheet::read_sheet(scratch / "sheet.svg", scratch);
    expect_columns_match(facts, rows);
    ASSERT_EQ(facts.columns.size(), rows.size());

    // No wider than the printable width of A4 and of Letter, drawn to scale.
    const double width_mm = sheet::millimetres(facts.width);
    const double height_mm = sheet::millimetres(facts.height);
    const auto [view_width, view_height] = sheet::view_size(facts.view_box);
    EXPECT_GT(width_mm, 100);
    EXPECT_LE(width_mm, 190);
    EXPECT_DOUBLE_EQ(view_width / width_mm, view_height / height_mm);

    // Columns left to right in bands of equal count, each band below the
    // last; every column within the page, the last band within its height.
    std::vector<int> band_tops;
    std::vector<int> band_counts;
    int previous_x = -1;
    // The frame's line is inside the page: no edge cuts it.
    for (const sheet::column& c : facts.columns) {
        EXPECT_LE(c.right, view_width) << c.x;
        if (band_tops.empty() || c.y != band_tops.back()) {
            if (!band_tops.empty()) {
                EXPECT_GT(c.y, band_tops.back());
            }
            band_tops.push_back(c.y);
            band_counts.push_back(0);
            previous_x = -1;
        }
        EXPECT_GT(c.x, previous_x);
        previous_x = c.x;
        ++band_counts.back();
        for (const sheet::mark& m : c.marks)
            EXPECT_LT(c.y + m.cy, view_height);
    }
    ASSERT_GE(band_tops.size(), 3u);
    for (std::size_t band = 0; band + 1 < band_counts.size(); ++band)
        EXPECT_EQ(band_counts[band], band_counts[0]);
    EXPECT_LE(band_counts.back(), band_counts[0]);
    EXPECT_EQ(61 / band_counts[0] + (61 % band_counts[0] != 0), static_cast<int>(band_tops.size()));
    // The first column of each band stands where the first band's does.
    for (std::size_t i = 0; i < facts.columns.size(); i += band_counts[0])
        EXPECT_EQ(facts.columns[i].x, facts.columns[0].x);
    // Two bands, 16 settings, fit the printable height of an A4 and of a
    // Letter page (277 and 259 mm less margins): 252 mm, as the manual says.
    rows.resize(16);
    ASSERT_TRUE(write_sheet(rows, scratch / "page.svg"));
    const sheet::facts page = sheet::read_sheet(scratch / "page.svg", scratch);
    EXPECT_EQ(page.columns.size(), 16u);
    EXPECT_LE(sheet::millimetres(page.height), 252);
    EXPECT_EQ(page.columns.back().y, facts.columns[8].y);
}

// The picture rsvg-convert makes of the sheet: its size is the sheet's at
// 96 pixels an inch, and the middle of a mark is black for an open diode,
// white for a closed one.
TEST(SvgSheet, RendersWithOpenDiodesBlackAndClosedOnesWhite)
{
    std::string why;
    if (!sheet::have_tool("rsvg-convert", "librsvg2-bin", why) || !sheet::have_tool(sheet::python, "python3", why))
        GTEST_SKIP() << why;
    const fs::path scratch = sheet::make_scratch("svg-render");
    std::vector<setting_row> rows = kinds_of_rows();
    rows.push_back(tx_row("\xFF", std::string("<\0>", 3)));
    ASSERT_TRUE(write_sheet(rows, scratch / "sheet.svg"));
    const sheet::outcome render =
        sheet::run("rsvg-convert -f png -o " + quote(scratch / "sheet.png") + " " + quote(scratch / "sheet.svg"),
                   scratch);
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(render.err, "");

    const sheet::facts facts = sheet::read_sheet(scratch / "sheet.svg", scratch);
    ASSERT_EQ(facts.columns.size(), rows.size());
    const auto [view_width, view_height] = sheet::view_size(facts.view_box);
    const double expected_width = sheet::millimetres(facts.width) / 25.4 * 96;
    const double expected_height = sheet::millimetres(facts.height) / 25.4 * 96;
    const double scale = expected_width / view_width;

    // The middle of every mark of every set column.
    std::string points;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (const sheet::mark& m : facts.columns[i].marks) {
            const long x = std::lround((facts.columns[i].x + m.cx) * scale);
            const long y = std::lround((facts.columns[i].y + m.cy) * scale);
            const std::string point = std::to_string(x) + ' ' + std::to_string(y);
            points += ' ';
            points += point;
            expected.push_back(point + ' ' + m.state);
        }
    ASSERT_FALSE(expected.empty());
    const sheet::picture picture = sheet::read_pixels(scratch / "sheet.png", points, scratch);
    EXPECT_NEAR(picture.width, expected_width, 1.0);
    EXPECT_NEAR(picture.height, expected_height, 1.0);
    ASSERT_EQ(picture.greys.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        if (expected[i].ends_with(" open"))
            EXPECT_LT(picture.greys[i], 64);
        else
            EXPECT_GT(picture.greys[i], 192);
    }
}

// The size the pages are printed at is the one their documents give: every
// page's SVG states size_of_sheet_page(), 190 by 252 mm, in its width, height
// and view box.
TEST(SvgSheet, EveryPageIsTheSizeTheSheetExports)
{
    const sheet_page_size size = size_of_sheet_page();
    EXPECT_EQ(size.width_tenths, 1900);
    EXPECT_EQ(size.height_tenths, 2520);
    const fs::path scratch = sheet::make_scratch("svg-page-size");
    std::FILE* out = std::fopen((scratch / "unused").c_str(), "w");
    ASSERT_NE(out, nullptr);
    sheet_state sheet;
    ASSERT_TRUE(begin_svg_sheet(sheet, out, sheet_layout::pages));
    for (int i = 0; i < 20; ++i)
        add_svg_setting(sheet, tx_row(std::to_string(i + 1), "145925"));
    ASSERT_TRUE(rewind_sheet(sheet));
    const std::string stated = "width=\"190.0mm\" height=\"252.0mm\" viewBox=\"0 0 " +
                               std::to_string(size.width_tenths) + " " + std::to_string(size.height_tenths) + "\"";
    std::string page;
    for (long long number = 1; number <= count_sheet_pages(sheet); ++number) {
        ASSERT_TRUE(take_sheet_page(sheet, {"plan.csv", number, 2}, page));
        EXPECT_NE(page.find(stated), std::string::npos) << page.substr(0, 300);
    }
    close_sheet(sheet);
    std::fclose(out);
}

TEST(SvgSheet, AWriteThatFailsIsReported)
{
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    sheet_state sheet;
    begin_svg_sheet(sheet, full);
    for (const setting_row& row : kinds_of_rows())
        add_svg_setting(sheet, row);
    EXPECT_FALSE(end_svg_sheet(sheet));
    std::fclose(full);
}

TEST(SvgSheet, ASpoolThatCannotBeMadeIsReported)
{
    const fs::path scratch = sheet::make_scratch("svg-no-spool");
    const char* const kept = std::getenv("TMPDIR");
    const std::string before = kept == nullptr ? "" : kept;
    setenv("TMPDIR", (scratch / "missing").c_str(), 1);
    std::FILE* out = std::fopen((scratch / "sheet.svg").c_str(), "w");
    ASSERT_NE(out, nullptr);
    sheet_state sheet;
    begin_svg_sheet(sheet, out);
    add_svg_setting(sheet, tx_row("1", "145925"));
    EXPECT_FALSE(end_svg_sheet(sheet));
    std::fclose(out);
    if (kept == nullptr)
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", before.c_str(), 1);
    EXPECT_EQ(fs::file_size(scratch / "sheet.svg"), 0u);
}

// The body waits in a file, not in memory: a sheet of many settings takes no
// more of the heap than a sheet of a few.
TEST(SvgSheet, MemoryDoesNotGrowWithTheSettings)
{
    if (sheet::under_address_sanitizer)
        GTEST_SKIP() << "under AddressSanitizer mallinfo2 does not see the sanitizer's heap";
    const fs::path scratch = sheet::make_scratch("svg-memory");
    std::FILE* out = std::fopen((scratch / "sheet.svg").c_str(), "w");
    ASSERT_NE(out, nullptr);
    const std::vector<setting_row> rows = kinds_of_rows();
    const std::string long_name(1 << 20, 'x');
    sheet_state sheet;
    begin_svg_sheet(sheet, out);
    for (const setting_row& row : rows)
        add_svg_setting(sheet, row);
    const std::size_t before = mallinfo2().uordblks;
    std::size_t most = before;
    setting_row named = tx_row("1", long_name);
    for (int i = 0; i < 20000; ++i) {
        add_svg_setting(sheet, rows[i % rows.size()]);
        if (i % 1000 == 0) {
            add_svg_setting(sheet, named);
            most = std::max(most, mallinfo2().uordblks);
        }
    }
    EXPECT_TRUE(end_svg_sheet(sheet));
    std::fclose(out);
    EXPECT_LT(most - before, 64u * 1024) << "heap in use grew from " << before << " to " << most << " bytes";
    // Every setting is in the file: each column takes at least 400 bytes
    // (its group, its headings and the uses of its marks).
    EXPECT_GT(fs::file_size(scratch / "sheet.svg"), 20000u * 400);
}

}  // namespace
