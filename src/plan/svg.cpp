#include "plan/svg.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "arith/diodes.h"
#include "plan/descriptors.h"
#include "plan/fields.h"
#include "plan/format.h"
#include "plan/profile/profile.h"
#include "plan/reporter.h"
#include "plan/translate.h"
#include "plan/utf8.h"

namespace {

// Lengths are in tenths of a millimetre, the document's user unit, and whole
// numbers throughout: no locale's decimal comma can reach the document.
//
// The sheet is 190 mm wide, the printable width of both A4 and Letter. A band
// holds the diode labels at its left and a column per setting beside them;
// when a band is full the next one starts below it, so the sheet grows down,
// never wider. The columns end 1 mm short of the sheet's right edge, so that
// the line of the last frame, drawn on that edge, is never cut by it.
constexpr int page_width = 1900;
constexpr int label_width = 290;
constexpr int column_width = 200;
constexpr int columns_per_band = (page_width - label_width) / column_width;
constexpr int frame_stroke = 2;
static_assert(label_width + columns_per_band * column_width + frame_stroke / 2 < page_width);
static_assert(settings_per_page == 2 * columns_per_band);

constexpr int top_height = 200;  // the title and the legend
constexpr int line_height = 40;  // one line of a column's heading
constexpr int heading_lines = 6;
constexpr int rows_top = (heading_lines + 1) * line_height + 20;  // below the "Diode kHz" line
constexpr int row_height = 50;
constexpr int rows_height = (highest_diode + 1) * row_height;
constexpr int band_bottom = rows_top + rows_height;
constexpr int band_height = band_bottom + 60;
constexpr int page_height = top_height + 2 * band_height;
constexpr int mark_radius = 16;
// A mark stands left of the column's middle, its digit right of it, so that
// the digit never covers the mark.
constexpr int mark_offset = 28;

constexpr int font_size = 30;
constexpr int title_size = 50;
// The advance of a character, in tenths of an em: that of the monospaced
// font (0.6 em), which the column's values use and which is a safe estimate
// for the labels' font; the bold title's letters are wider.
constexpr int advance_tenths = 6;
constexpr int title_advance_tenths = 7;
constexpr int column_room = column_width - 10;
// A name or channel is squeezed into its column up to this many screen
// columns (a wide character takes two), so that a pattern of 16 diodes
// typed as the name stays whole; a wider one is cut between characters, an
// ellipsis after what is kept.
constexpr std::size_t column_characters = highest_diode + 1;
// The title keeps at most this many columns of a long file name or command.
constexpr std::size_t source_characters = 60;
constexpr int page_number_room = 400;

// The body goes to the spool in blocks of this size, and is read back in
// pieces of the other.
constexpr std::size_t spool_block_size = 1 << 18;
constexpr std::size_t read_piece_size = 1 << 16;
// Between the pages of the `pages` layout in the spool. A form feed can
// stand nowhere in the body: every control character of a text is replaced.
constexpr char page_separator = '\f';

void put_number(std::string& out, long long value)
{
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Appends the printf-style text, for the few parts written once a sheet or
// a page; the columns are put together from pieces, which costs less.
__attribute__((format(printf, 2, 3))) void put_format(std::string& out, const char* format, ...)
{
    char text[1024];
    std::va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (length > 0)
        out.append(text, std::min(static_cast<std::size_t>(length), sizeof text - 1));
}

// Writes `text` as the content of an element (text_policy::xml), cut where
// cut_to_width cut it, with its ellipsis. Only the characters kept are read,
// so a long field costs no more than a short one.
void put_text(std::string& out, std::string_view text, const text_cut& cut)
{
    append_text(out, text.substr(0, cut.bytes), text_policy::xml);
    if (cut.ellipsis)
        out += ellipsis;
}

// How a line of text is set: its class, and the size and character advance
// its class gives it.
struct text_style {
    const char* classes;
    int size = font_size;
    int advance = advance_tenths;
};

// One line of text whose baseline starts (or, for class "value", is centred)
// at x, y, cut to `limit` columns. A text whose columns would not fit in
// `room` is set in a smaller font that fits rather than cut: a frequency
// must be read whole. (A smaller font, not SVG's textLength, which not every
// renderer honours.) A `clip`, the id of a clip path, keeps glyphs wider
// than the estimate, or drawn as boxes by a font without them, inside
// their cell.
void put_text_line(std::string& out, int x, int y, const text_style& style, std::string_view text, int room,
                   std::size_t limit = std::string_view::npos, const char* clip = nullptr)
{
    if (text.empty())
        return;
    const text_cut cut = cut_to_width(text, limit);
    const auto shown = static_cast<long>(cut.width);
    out += "<text class=\"";
    out += style.classes;
    out += "\" x=\"";
    put_number(out, x);
    out += "\" y=\"";
    put_number(out, y);
    out += '"';
    if (clip != nullptr) {
        out += " clip-path=\"url(#";
        out += clip;
        out += ")\"";
    }
    if (shown * style.size * style.advance > room * 10L)
        put_format(out, " style=\"font-size: %ldpx\"", room * 10L / (shown * style.advance));
    out += '>';
    put_text(out, text, cut);
    out += "</text>\n";
}

std::string format_khz_as_mhz(std::int32_t khz) { return format_mhz(static_cast<hertz>(khz) * hertz_per_khz); }

// The top of the cell of a column's heading line (from 1), which holds the
// line's glyphs: from a line's height above its baseline, less the room of
// descenders, to the next cell. The first starts below the frame's line.
constexpr int frame_top = 10;
constexpr int cell_top(int line)
{
    return line == 1 ? frame_top + frame_stroke / 2 : line * line_height - (line_height - frame_top);
}
constexpr int cell_height(int line) { return cell_top(line + 1) - cell_top(line); }

// The rows of the sheet: the 16 diodes, or a rig's inputs in the same
// height, each row then as high as that height shared among them.
int row_count(const sheet_state& sheet)
{
    const rig* r = rig_of_rows(sheet.rows_rig);
    return r ? r->input_count : highest_diode + 1;
}

int height_of_row(const sheet_state& sheet)
{
    return rig_of_rows(sheet.rows_rig) ? rows_height / row_count(sheet) : row_height;
}

// The shaded groups of four rows (4 to 7, 12 to 15, ...), so that the eye
// keeps to a row across the sheet.
void put_row_stripes(std::string& out, const sheet_state& sheet, int width)
{
    const int rows = row_count(sheet);
    const int height = height_of_row(sheet);
    for (int first = 4; first < rows; first += 8)
        put_format(out, "<rect class=\"stripe\" x=\"0\" y=\"%d\" width=\"%d\" height=\"%d\"/>\n",
                   rows_top + first * height, width, std::min(4, rows - first) * height);
}

int row_centre(const sheet_state& sheet, int row)
{
    const int height = height_of_row(sheet);
    return rows_top + row * height + height / 2;
}

// A word of a profile as a heading: its first letter a capital.
std::string capitalized(std::string_view word)
{
    std::string text(word);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// The left part of a band: what each heading line of the columns is, and
// each diode's number and weight (a rig's inputs' names and weights).
void put_band_labels(std::string& out, const sheet_state& sheet, long long band_top)
{
    out += "<g class=\"labels\" transform=\"translate(0,";
    put_number(out, band_top);
    out += ")\">\n";
    put_row_stripes(out, sheet, label_width);
    const char* const headings[heading_lines] = {
        tr("Channel"), tr("Name"), "TX/RX", tr("Requested MHz"), tr("Reached MHz"), tr("Status"),
    };
    for (int line = 0; line < heading_lines; ++line)
        put_text_line(out, 10, (line + 1) * line_height, {"label"}, headings[line], label_width - 20);
    const int diode_line = (heading_lines + 1) * line_height;
    if (const rig* r = rig_of_rows(sheet.rows_rig)) {
        put_text_line(out, 10, diode_line, {"label strong"}, capitalized(r->inputs_word), 120);
        put_format(out, "<text class=\"label strong weight\" x=\"%d\" y=\"%d\">kHz</text>\n", label_width - 20,
                   diode_line);
        for (int i = 0; i < r->input_count; ++i) {
            const int baseline = row_centre(sheet, i) + 10;
            put_text_line(out, 30, baseline, {"label strong"}, r->inputs[i].name, 110);
            put_text_line(out, label_width - 20, baseline, {"label weight"}, format_khz(r->inputs[i].weight * r->step),
                          120);
        }
        out += "</g>\n";
        return;
    }
    put_text_line(out, 10, diode_line, {"label strong"}, tr("Diode"), 120);
    put_format(out, "<text class=\"label strong weight\" x=\"%d\" y=\"%d\">kHz</text>\n", label_width - 20,
               diode_line);
    for (int diode = 0; diode <= highest_diode; ++diode) {
        const int baseline = row_centre(sheet, diode) + 10;
        put_format(out, "<text class=\"label strong\" x=\"30\" y=\"%d\">%d</text>\n", baseline, diode);
        put_format(out, "<text class=\"label weight\" x=\"%d\" y=\"%d\">%d</text>\n", label_width - 20, baseline,
                   diode_weights.weights[diode]);
    }
    out += "</g>\n";
}

// A diode's mark, centred at x, y, and its digit beside it: 1 open, 0
// closed, as the program's own table writes them.
void put_mark(std::string& out, const char* classes, int x, int y, bool open)
{
    out += "<circle class=\"";
    out += classes;
    out += open ? " open\"" : " closed\"";
    out += " cx=\"";
    put_number(out, x);
    out += "\" cy=\"";
    put_number(out, y);
    out += "\" r=\"";
    put_number(out, mark_radius);
    out += "\"/>\n<text class=\"digit\" x=\"";
    put_number(out, x + 2 * mark_offset);
    out += "\" y=\"";
    put_number(out, y + 10);
    out += open ? "\">1</text>\n" : "\">0</text>\n";
}

// A rig's input's mark, as put_mark puts a diode's: its digit the rig's,
// the mark smaller where the rig's rows are lower.
void put_rig_mark(std::string& out, const sheet_state& sheet, const rig& r, const char* classes, int x, int y,
                  bool open)
{
    out += "<circle class=\"";
    out += classes;
    out += open ? " open\"" : " closed\"";
    out += " cx=\"";
    put_number(out, x);
    out += "\" cy=\"";
    put_number(out, y);
    out += "\" r=\"";
    put_number(out, std::min(mark_radius, height_of_row(sheet) * 2 / 5));
    out += "\"/>\n<text class=\"digit\" x=\"";
    put_number(out, x + 2 * mark_offset);
    out += "\" y=\"";
    put_number(out, y + 10);
    out += "\">";
    append_text(out, open ? r.set_digit : r.unset_digit, text_policy::xml);
    out += "</text>\n";
}

// The marks stand in rows of four diodes, each group one of 16 patterns.
constexpr int group_diodes = 4;
constexpr int mark_groups = (highest_diode + 1) / group_diodes;
static_assert(mark_groups * group_diodes == highest_diode + 1);

// What every column draws the same, defined once a document and used by
// each column: the frame and the stripes ("column"), a mark with its digit
// open and closed ("mark-1", "mark-0", with the circle at the column's mark
// place and at height 0), and the 16 patterns of a group of four diodes
// ("marks-N", N the group's bits, its first diode lowest, each mark a row
// below the one before), so that a column is its headings and four uses.
// Drawn in the same order as the elements they stand for.
void put_column_definitions(std::string& out, const sheet_state& sheet)
{
    out += "<g id=\"column\">\n";
    put_format(out, "<rect class=\"frame\" x=\"0\" y=\"%d\" width=\"%d\" height=\"%d\"/>\n", frame_top,
               column_width, band_bottom - frame_top);
    put_row_stripes(out, sheet, column_width);
    out += "</g>\n";
    for (const bool open : {true, false}) {
        out += open ? "<g id=\"mark-1\">\n" : "<g id=\"mark-0\">\n";
        put_mark(out, "diode", column_width / 2 - mark_offset, 0, open);
        out += "</g>\n";
    }
    for (unsigned group = 0; group < 1u << group_diodes; ++group) {
        put_format(out, "<g id=\"marks-%u\">", group);
        for (int i = 0; i < group_diodes; ++i) {
            out += (group >> i & 1) != 0 ? "<use href=\"#mark-1\"" : "<use href=\"#mark-0\"";
            if (i > 0)
                put_format(out, " y=\"%d\"", i * row_height);
            out += "/>";
        }
        out += "</g>\n";
    }
}

// The title: what the sheet is, and of what.
std::string make_title(const sheet_state& sheet, std::string_view source)
{
    const rig* r = rig_of_rows(sheet.rows_rig);
    std::string title = r ? fill_places(tr("Settings of the %s"), {std::string(r->name)})
                          : std::string(tr("Diode matrix settings"));
    if (!source.empty()) {
        title += ": ";
        title += source;
    }
    return title;
}

// The fixed part before the body: the root element of a sheet of `height`,
// the styles, the title, the page number and the legend.
void put_header(std::string& out, const sheet_state& sheet, const sheet_heading& heading, long long height)
{
    put_format(out,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%d.%dmm\" "
               "height=\"%lld.%lldmm\" viewBox=\"0 0 %d %lld\">\n",
               page_width / 10, page_width % 10, height / 10, height % 10, page_width, height);
    const std::string title = make_title(sheet, heading.source);
    const std::size_t title_characters = text_width(title) - text_width(heading.source) + source_characters;
    out += "<title>";
    put_text(out, title, cut_to_width(title, title_characters));
    out += "</title>\n";
    out += "<style>\n"
           "text { font-family: \"DejaVu Sans\", \"Liberation Sans\", Arial, sans-serif; ";
    put_format(out, "font-size: %dpx; fill: #000; }\n", font_size);
    out += ".value, .digit { font-family: \"DejaVu Sans Mono\", \"Liberation Mono\", monospace; "
           "text-anchor: middle; }\n"
           ".digit { font-weight: bold; }\n";
    put_format(out, ".title { font-size: %dpx; font-weight: bold; }\n", title_size);
    out += ".strong { font-weight: bold; }\n"
           ".weight, .page-number { text-anchor: end; }\n"
           ".diode, .diode-sample { stroke: #000; stroke-width: 3; }\n"
           ".open { fill: #000; }\n"
           ".closed { fill: #fff; }\n";
    put_format(out, ".frame { fill: none; stroke: #888; stroke-width: %d; }\n", frame_stroke);
    out += ".stripe { fill: #e4e4e4; }\n"
           "</style>\n";
    put_format(out,
               "<defs><clipPath id=\"heading\" clipPathUnits=\"userSpaceOnUse\">"
               "<rect x=\"5\" y=\"0\" width=\"%d\" height=\"%d\"/></clipPath>"
               "<clipPath id=\"channel\" clipPathUnits=\"userSpaceOnUse\">"
               "<rect x=\"5\" y=\"%d\" width=\"%d\" height=\"%d\"/></clipPath>"
               "<clipPath id=\"name\" clipPathUnits=\"userSpaceOnUse\">"
               "<rect x=\"5\" y=\"%d\" width=\"%d\" height=\"%d\"/></clipPath>\n",
               column_room, rows_top - 10, cell_top(1), column_room, cell_height(1), cell_top(2), column_room,
               cell_height(2));
    put_column_definitions(out, sheet);
    put_format(out,
               "</defs>\n"
               "<rect class=\"page\" x=\"0\" y=\"0\" width=\"%d\" height=\"%lld\" fill=\"#fff\"/>\n",
               page_width, height);
    int title_room = page_width - 20;
    if (heading.page > 0) {
        title_room -= page_number_room;
        // The numbers go in as arguments of their own: a translation may
        // put them in another order.
        char page_label[256];
        std::snprintf(page_label, sizeof page_label, tr("page %s / %s"), std::to_string(heading.page).c_str(),
                      std::to_string(heading.pages).c_str());
        put_text_line(out, page_width - 10, 70, {"page-number"}, page_label, page_number_room - 20);
    }
    put_text_line(out, 10, 70, {"title", title_size, title_advance_tenths}, title, title_room, title_characters);

    // The legend explains the digits and the marks, and each kind of
    // out-of-range column the sheet holds: a frequency asked for outside the
    // range sets nothing, a pattern read off a board keeps its marks.
    out += "<g class=\"legend\">\n";
    if (const rig* r = rig_of_rows(sheet.rows_rig)) {
        put_rig_mark(out, sheet, *r, "diode-sample", 30, 140, true);
        put_rig_mark(out, sheet, *r, "diode-sample", 170, 140, false);
        put_text_line(out, 320, 150, {"label"},
                      fill_places(tr("%s = %s, %s = %s"), {std::string(r->set_digit), std::string(r->set_word),
                                                           std::string(r->unset_digit), std::string(r->unset_word)}),
                      470);
    } else {
        put_mark(out, "diode-sample", 30, 140, true);
        put_mark(out, "diode-sample", 170, 140, false);
        put_text_line(out, 320, 150, {"label"}, tr("1 = open, 0 = closed"), 470);
    }
    std::string notes;
    if (sheet.unset_out_of_range)
        notes = tr("out of range: nothing is set, no marks");
    if (sheet.marked_out_of_range) {
        if (!notes.empty())
            notes += "; ";
        notes += tr("out of range: the pattern sets a frequency outside the range");
    }
    put_text_line(out, 810, 150, {"label"}, notes, page_width - 20 - 810);
    out += "</g>\n";
}

// Writes `size` bytes to the descriptor, as many writes as it takes.
// Hands the waiting body bytes to the spool. Once a write has failed the
// sheet is lost, and nothing more is written.
void write_block(sheet_state& sheet)
{
    if (!sheet.spool_failed && !sheet.block.empty() &&
        !write_fully(sheet.spool, sheet.block.data(), sheet.block.size())) {
        sheet.spool_failed = true;
        sheet.spool_error = errno;
    }
    sheet.block.clear();
}

// Reads the next piece of the spool onto the end of `into`. False at its
// end or on a failure (spool_failed then).
bool read_piece(sheet_state& sheet, std::string& into)
{
    const std::size_t before = into.size();
    into.resize(before + read_piece_size);
    ssize_t got;
    do
        got = read(sheet.spool, into.data() + before, read_piece_size);
    while (got < 0 && errno == EINTR);
    into.resize(before + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got < 0) {
        sheet.spool_failed = true;
        sheet.spool_error = errno;
    }
    return got > 0;
}

}  // namespace

bool begin_svg_sheet(sheet_state& sheet, std::FILE* out, sheet_layout layout, std::string_view source)
{
    close_sheet(sheet);
    sheet = sheet_state{};
    sheet.source = source;
    sheet.out = out;
    sheet.layout = layout;
    sheet.block.reserve(spool_block_size + read_piece_size);
    // The spool is a file of its own in $TMPDIR, as for sort(1), else in
    // /tmp. Its name is removed at once: the file lives on, nameless, until
    // it is closed or the program ends in any way, and no other program can
    // open it by name meanwhile.
    const char* directory = std::getenv("TMPDIR");
    const bool from_tmpdir = directory != nullptr && *directory != '\0';
    if (!from_tmpdir)
        directory = "/tmp";
    std::string path = std::string(directory) + "/kelmor-plan-sheet-XXXXXX";
#if defined(__wasi__)
    // The page's module starts no program and has its standard
    // descriptors from the page: neither a descriptor left open for a child
    // nor a closed standard one can be.
    int descriptor = mkstemp(path.data());
    if (descriptor >= 0)
        unlink(path.c_str());
#else
    int descriptor = mkostemp(path.data(), O_CLOEXEC);
    if (descriptor >= 0) {
        unlink(path.c_str());
        // With a standard descriptor closed, the spool would take its number
        // and the sheet, or a message, would be written into the spool.
        if (descriptor <= STDERR_FILENO) {
            const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            const int error = errno;
            close(descriptor);
            descriptor = moved;
            errno = error;
        }
    }
#endif
    if (descriptor < 0) {
        sheet.spool_error = errno;
        sheet.spool_failed = true;
        // The folder as the user can find it again: named by TMPDIR, or the
        // one taken without it.
        report(from_tmpdir ? tr("cannot make the temporary file of the sheet in %s (from TMPDIR): %s")
                           : tr("cannot make the temporary file of the sheet in %s: %s"),
               screen_text(directory, 200).c_str(), std::strerror(sheet.spool_error));
        return false;
    }
    sheet.spool = descriptor;
    return true;
}

void add_svg_setting(sheet_state& sheet, const setting_row& row)
{
    if (sheet.spool_failed)
        return;
    std::string& out = sheet.block;
    // Whole numbers wide enough for any count of settings a file can hold.
    const long long band = sheet.settings / columns_per_band;
    const int column = static_cast<int>(sheet.settings % columns_per_band);
    const bool paged = sheet.layout == sheet_layout::pages;
    const long long band_top = top_height + (paged ? band % 2 : band) * band_height;
    if (paged && sheet.settings > 0 && sheet.settings % settings_per_page == 0)
        out += page_separator;
    if (column == 0)
        put_band_labels(out, sheet, band_top);
    ++sheet.settings;
    if (row.status == setting_status::out_of_range)
        (row.set ? sheet.marked_out_of_range : sheet.unset_out_of_range) = true;

    out += "<g class=\"setting\" transform=\"translate(";
    put_number(out, label_width + column * column_width);
    out += ',';
    put_number(out, band_top);
    out += ")\">\n";
    out += "<use href=\"#column\"/>\n";

    out += "<g clip-path=\"url(#heading)\">\n";
    const int centre = column_width / 2;
    const text_style value{"value"};
    // The channel and the name come from the file: each is clipped to its
    // cell. The other lines are the tool's own text, set to fit.
    put_text_line(out, centre, 1 * line_height, value, row.channel, column_room, column_characters, "channel");
    put_text_line(out, centre, 2 * line_height, value, row.name, column_room, column_characters, "name");
    put_text_line(out, centre, 3 * line_height, value, direction_label(row.side), column_room);
    if (row.requested)
        put_text_line(out, centre, 4 * line_height, value, format_mhz(*row.requested), column_room);
    if (row.set)
        put_text_line(out, centre, 5 * line_height, value,
                      rig_of_rows(sheet.rows_rig) ? format_mhz(row.reached_hz) : format_khz_as_mhz(row.reached_khz),
                      column_room);
    put_text_line(out, centre, 6 * line_height, value, status_text(row.status), column_room);
    out += "</g>\n";

    // Nothing is set for a frequency out of range: its column stays empty.
    if (row.set && rig_of_rows(sheet.rows_rig)) {
        const rig& r = *rig_of_rows(sheet.rows_rig);
        for (int i = 0; i < r.input_count; ++i)
            put_rig_mark(out, sheet, r, "diode", centre - mark_offset, row_centre(sheet, i), (row.pattern >> i & 1) != 0);
    } else if (row.set) {
        for (int group = 0; group < mark_groups; ++group) {
            out += "<use href=\"#marks-";
            put_number(out, row.bits >> (group * group_diodes) & ((1u << group_diodes) - 1));
            out += "\" y=\"";
            put_number(out, row_centre(sheet, group * group_diodes));
            out += "\"/>\n";
        }
    }
    out += "</g>\n";
    if (out.size() >= spool_block_size)
        write_block(sheet);
}

bool end_svg_sheet(sheet_state& sheet)
{
    std::FILE* const out = sheet.out;
    sheet.out = nullptr;
    write_block(sheet);
    bool whole = out != nullptr && !sheet.spool_failed && lseek(sheet.spool, 0, SEEK_SET) == 0;
    if (whole) {
        const long long bands = (sheet.settings + columns_per_band - 1) / columns_per_band;
        std::string piece;
        put_header(piece, sheet, {sheet.source}, top_height + bands * band_height);
        // The body as the spool holds it, in large pieces, past stdio, which
        // cannot wait on an output left non-blocking.
        const int descriptor = fileno(out);
        whole = std::fflush(out) == 0;
        while (whole) {
            whole = write_fully(descriptor, piece.data(), piece.size());
            piece.clear();
            if (!whole || !read_piece(sheet, piece))
                break;
        }
        const char end[] = "</svg>\n";
        whole = whole && !sheet.spool_failed && write_fully(descriptor, end, sizeof end - 1);
    } else if (sheet.spool_failed) {
        errno = sheet.spool_error;
    }
    const int error = errno;
    close_sheet(sheet);
    errno = error;
    return whole;
}

sheet_page_size size_of_sheet_page() { return {page_width, page_height}; }

bool end_svg_pages(sheet_state& sheet, std::string_view source)
{
    std::FILE* const out = sheet.out;
    sheet.out = nullptr;
    const long long pages = count_sheet_pages(sheet);
    // Past stdio, as the one sheet is written.
    bool whole = out != nullptr && rewind_sheet(sheet) && std::fflush(out) == 0;
    std::string document;
    for (long long page = 1; whole && page <= pages; ++page) {
        whole = take_sheet_page(sheet, {source, page, pages}, document);
        if (page < pages)
            document += page_separator;
        whole = whole && write_fully(fileno(out), document.data(), document.size());
    }
    if (!whole && sheet.spool_failed)
        errno = sheet.spool_error;
    const int error = errno;
    close_sheet(sheet);
    errno = error;
    return whole;
}

long long count_sheet_pages(const sheet_state& sheet)
{
    return std::max(1LL, (sheet.settings + settings_per_page - 1) / settings_per_page);
}

bool rewind_sheet(sheet_state& sheet)
{
    write_block(sheet);
    sheet.carry.clear();
    sheet.spool_read = false;
    if (!sheet.spool_failed && lseek(sheet.spool, 0, SEEK_SET) != 0) {
        sheet.spool_failed = true;
        sheet.spool_error = errno;
    }
    errno = sheet.spool_error;
    return !sheet.spool_failed;
}

bool take_sheet_page(sheet_state& sheet, const sheet_heading& heading, std::string& document)
{
    document.clear();
    if (sheet.spool_failed) {
        errno = sheet.spool_error;
        return false;
    }
    put_header(document, sheet, heading, page_height);
    // The page is what the spool holds up to the next separator: read on
    // until one is in, or the spool ends.
    std::size_t end;
    while ((end = sheet.carry.find(page_separator)) == std::string::npos && !sheet.spool_read)
        sheet.spool_read = !read_piece(sheet, sheet.carry);
    if (sheet.spool_failed) {
        errno = sheet.spool_error;
        return false;
    }
    const std::size_t taken = std::min(end, sheet.carry.size());
    document.append(sheet.carry, 0, taken);
    sheet.carry.erase(0, end == std::string::npos ? taken : taken + 1);
    document += "</svg>\n";
    return true;
}

void close_sheet(sheet_state& sheet)
{
    if (sheet.spool >= 0)
        close(sheet.spool);
    sheet.spool = -1;
    sheet.block.clear();
    sheet.carry.clear();
}

std::string name_sheet_source(std::string_view command, const char* const* operands, std::size_t count,
                              const char* shift)
{
    // A file by its name alone: the folders above it would crowd the title.
    if (command == "channels" && count == 1 && std::string_view(operands[0]) != "-") {
        const std::string_view path = operands[0];
        const std::size_t slash = path.find_last_of('/');
        const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
        return std::string(name.empty() ? path : name);
    }
    std::string source = "kelmor-plan ";
    source += command;
    for (std::size_t i = 0; i < count; ++i) {
        source += ' ';
        source += operands[i];
    }
    if (shift != nullptr) {
        source += " --shift=";
        source += shift;
    }
    return source;
}
