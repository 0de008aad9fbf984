#include "plan/svg.h"

#include <libintl.h>

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "arith/diodes.h"
#include "plan/messages.h"
#include "plan/utf8.h"

namespace {

// Lengths are in tenths of a millimetre, the document's user unit, and whole
// numbers throughout: no locale's decimal comma can reach the document.
//
// The sheet is 190 mm wide, the printable width of both A4 and Letter. A band
// holds the diode labels at its left and a column per setting beside them;
// when a band is full the next one starts below it, so the sheet grows down,
// never wider.
constexpr int page_width = 1900;
constexpr int label_width = 300;
constexpr int column_width = 200;
constexpr int columns_per_band = (page_width - label_width) / column_width;
static_assert(label_width + columns_per_band * column_width <= page_width);

constexpr int top_height = 200;  // the title and the legend
constexpr int line_height = 40;  // one line of a column's heading
constexpr int heading_lines = 6;
constexpr int rows_top = (heading_lines + 1) * line_height + 20;  // below the "Diode kHz" line
constexpr int row_height = 50;
constexpr int band_bottom = rows_top + (highest_diode + 1) * row_height;
constexpr int band_height = band_bottom + 60;
constexpr int mark_radius = 16;

constexpr int font_size = 30;
// The advance of a character of the monospaced font (0.6 em), which the
// column's values use, and a safe estimate for the labels' font.
constexpr int character_width = font_size * 6 / 10;
constexpr int column_room = column_width - 10;
// A name or channel is squeezed into its column up to this many characters,
// so that a pattern of 16 diodes typed as the name stays whole; a longer one
// is cut, its last kept character replaced by an ellipsis.
constexpr std::size_t column_characters = highest_diode + 1;

// The sheet being written: the stream it goes to at the end, and the spool
// that holds its body until then (the root element needs the total height,
// known only when the last setting is in).
std::FILE* sheet_out = nullptr;
std::FILE* spool = nullptr;
long long settings = 0;
int spool_error = 0;  // why the spool could not be made

constexpr char32_t replacement = 0xFFFD;

// The next character of `text` from `at`, which moves past it. A byte that
// begins no well-formed UTF-8 sequence is one U+FFFD.
char32_t take_character(std::string_view text, std::size_t& at)
{
    const std::size_t length = valid_sequence_length(text.substr(at));
    if (length == 0) {
        ++at;
        return replacement;
    }
    const char32_t c = code_point_of(text.substr(at, length));
    at += length;
    return c;
}

// Whether a character may stand in the sheet's text. XML 1.0 forbids most
// control characters even as references; the rest of them, DEL and the C1
// controls would show as nothing or garble a one-line label. All are
// replaced, as are U+FFFE and U+FFFF, which XML forbids too.
bool is_printable_in_sheet(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return false;
    return c != 0xFFFE && c != 0xFFFF;
}

void put_character(std::FILE* out, char32_t c)
{
    switch (c) {
    case '<': std::fputs("&lt;", out); return;
    case '>': std::fputs("&gt;", out); return;
    case '&': std::fputs("&amp;", out); return;
    case '"': std::fputs("&quot;", out); return;
    case '\'': std::fputs("&apos;", out); return;
    default: break;
    }
    if (c < 0x80) {
        std::fputc(static_cast<int>(c), out);
    } else if (c < 0x800) {
        std::fputc(static_cast<int>(0xC0 | c >> 6), out);
        std::fputc(static_cast<int>(0x80 | (c & 0x3F)), out);
    } else if (c < 0x10000) {
        std::fputc(static_cast<int>(0xE0 | c >> 12), out);
        std::fputc(static_cast<int>(0x80 | (c >> 6 & 0x3F)), out);
        std::fputc(static_cast<int>(0x80 | (c & 0x3F)), out);
    } else {
        std::fputc(static_cast<int>(0xF0 | c >> 18), out);
        std::fputc(static_cast<int>(0x80 | (c >> 12 & 0x3F)), out);
        std::fputc(static_cast<int>(0x80 | (c >> 6 & 0x3F)), out);
        std::fputc(static_cast<int>(0x80 | (c & 0x3F)), out);
    }
}

// The number of characters `text` shows, counting each replaced byte as one,
// up to `limit`.
std::size_t count_shown_characters(std::string_view text, std::size_t limit)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size() && count < limit; ++count)
        take_character(text, at);
    return count;
}

// Writes `text` as the content of an element: escaped, with every character
// that may not stand there replaced by U+FFFD, and at most `limit`
// characters, the last of them an ellipsis when the text is longer. Only the
// characters kept are read, so a long field costs no more than a short one.
void put_text(std::FILE* out, std::string_view text, std::size_t limit)
{
    std::size_t at = 0;
    for (std::size_t written = 0; at < text.size(); ++written) {
        std::size_t next = at;
        const char32_t c = take_character(text, next);
        if (written + 1 == limit && next < text.size()) {
            put_character(out, 0x2026);
            return;
        }
        put_character(out, is_printable_in_sheet(c) ? c : replacement);
        at = next;
    }
}

// One line of text whose baseline starts (or, for class "value", is centred)
// at x, y. A text whose characters would not fit in `room` is set in a
// smaller font that fits rather than cut: a frequency must be read whole.
// (A smaller font, not SVG's textLength, which not every renderer honours.)
void put_text_line(std::FILE* out, int x, int y, const char* style, std::string_view text, int room,
                   std::size_t limit = std::string_view::npos)
{
    if (text.empty())
        return;
    const long shown = static_cast<long>(count_shown_characters(text, limit));
    std::fprintf(out, "<text class=\"%s\" x=\"%d\" y=\"%d\"", style, x, y);
    if (shown * character_width > room)
        std::fprintf(out, " style=\"font-size: %ldpx\"", room * font_size / (shown * character_width));
    std::fputs(">", out);
    put_text(out, text, limit);
    std::fputs("</text>\n", out);
}

std::string format_khz_as_mhz(std::int32_t khz) { return format_mhz(static_cast<hertz>(khz) * hertz_per_khz); }

// The shaded groups of four diode rows (4 to 7 and 12 to 15), so that the eye
// keeps to a row across the sheet.
void put_row_stripes(std::FILE* out, int width)
{
    for (int first = 4; first <= highest_diode; first += 8)
        std::fprintf(out, "<rect class=\"stripe\" x=\"0\" y=\"%d\" width=\"%d\" height=\"%d\"/>\n",
                     rows_top + first * row_height, width, 4 * row_height);
}

int row_centre(int diode) { return rows_top + diode * row_height + row_height / 2; }

// The left part of a band: what each heading line of the columns is, and
// each diode's number and weight.
void put_band_labels(std::FILE* out, long long band_top)
{
    std::fprintf(out, "<g class=\"labels\" transform=\"translate(0,%lld)\">\n", band_top);
    put_row_stripes(out, label_width);
    const char* const headings[heading_lines] = {
        gettext("Channel"), gettext("Name"), "TX/RX", gettext("Requested MHz"), gettext("Reached MHz"),
        gettext("Status"),
    };
    for (int line = 0; line < heading_lines; ++line)
        put_text_line(out, 10, (line + 1) * line_height, "label", headings[line], label_width - 20);
    const int diode_line = (heading_lines + 1) * line_height;
    put_text_line(out, 10, diode_line, "label strong", gettext("Diode"), 120);
    std::fprintf(out, "<text class=\"label strong weight\" x=\"%d\" y=\"%d\">kHz</text>\n", label_width - 20,
                 diode_line);
    for (int diode = 0; diode <= highest_diode; ++diode) {
        const int baseline = row_centre(diode) + 10;
        std::fprintf(out, "<text class=\"label strong\" x=\"30\" y=\"%d\">%d</text>\n", baseline, diode);
        std::fprintf(out, "<text class=\"label weight\" x=\"%d\" y=\"%d\">%d</text>\n", label_width - 20,
                     baseline, diode_weight(diode));
    }
    std::fputs("</g>\n", out);
}

const char* status_words(setting_status status)
{
    switch (status) {
    case setting_status::ok: return gettext("ok");
    case setting_status::off_grid: return gettext("off-grid");
    case setting_status::out_of_range: return gettext("out of range");
    }
    return "";
}

// The fixed part before the body: the root element with the height of all
// `bands`, the styles, the title and the legend.
void put_header(std::FILE* out, long long bands)
{
    const long long height = top_height + bands * band_height;
    std::fprintf(out,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%d.%dmm\" "
                 "height=\"%lld.%lldmm\" viewBox=\"0 0 %d %lld\">\n",
                 page_width / 10, page_width % 10, height / 10, height % 10, page_width, height);
    const char* const title = gettext("Diode matrix settings");
    std::fputs("<title>", out);
    put_text(out, title, std::string_view::npos);
    std::fputs("</title>\n", out);
    std::fprintf(out,
                 "<style>\n"
                 "text { font-family: \"DejaVu Sans\", \"Liberation Sans\", Arial, sans-serif; "
                 "font-size: %dpx; fill: #000; }\n"
                 ".value { font-family: \"DejaVu Sans Mono\", \"Liberation Mono\", monospace; "
                 "text-anchor: middle; }\n"
                 ".title { font-size: 50px; font-weight: bold; }\n"
                 ".strong { font-weight: bold; }\n"
                 ".weight { text-anchor: end; }\n"
                 ".diode { stroke: #000; stroke-width: 3; }\n"
                 ".open { fill: #000; }\n"
                 ".closed { fill: #fff; }\n"
                 ".frame { fill: none; stroke: #888; stroke-width: 2; }\n"
                 ".stripe { fill: #e4e4e4; }\n"
                 "</style>\n"
                 "<defs><clipPath id=\"heading\" clipPathUnits=\"userSpaceOnUse\">"
                 "<rect x=\"5\" y=\"0\" width=\"%d\" height=\"%d\"/></clipPath></defs>\n"
                 "<rect class=\"page\" x=\"0\" y=\"0\" width=\"%d\" height=\"%lld\" fill=\"#fff\"/>\n",
                 font_size, column_room, rows_top - 10, page_width, height);
    put_text_line(out, 10, 70, "title", title, page_width - 20);
    std::fputs("<g class=\"legend\">\n", out);
    std::fprintf(out, "<circle class=\"diode-sample open\" cx=\"30\" cy=\"140\" r=\"%d\" stroke=\"#000\" "
                      "stroke-width=\"3\"/>\n", mark_radius);
    put_text_line(out, 60, 150, "label", gettext("open"), 300);
    std::fprintf(out, "<circle class=\"diode-sample closed\" cx=\"420\" cy=\"140\" r=\"%d\" stroke=\"#000\" "
                      "stroke-width=\"3\"/>\n", mark_radius);
    put_text_line(out, 450, 150, "label", gettext("closed"), 300);
    put_text_line(out, 810, 150, "label", gettext("out of range: nothing is set, no marks"), page_width - 820);
    std::fputs("</g>\n", out);
}

}  // namespace

void begin_svg_sheet(std::FILE* out)
{
    build_weight_table();
    sheet_out = out;
    settings = 0;
    spool = nullptr;
    spool_error = 0;
    // The spool is a file of its own in $TMPDIR, as for sort(1), else in
    // /tmp. Its name is removed at once: the file lives on, nameless, until
    // it is closed or the program ends in any way, and no other program can
    // open it by name meanwhile.
    const char* directory = std::getenv("TMPDIR");
    if (directory == nullptr || *directory == '\0')
        directory = "/tmp";
    std::string path = std::string(directory) + "/kelmor-plan-sheet-XXXXXX";
    const int descriptor = mkstemp(path.data());
    if (descriptor >= 0) {
        unlink(path.c_str());
        spool = fdopen(descriptor, "w+");
        if (spool == nullptr) {
            spool_error = errno;
            close(descriptor);
        }
    } else {
        spool_error = errno;
    }
    if (spool == nullptr)
        report(tr("cannot make the temporary file of the sheet in %s: %s"), screen_text(directory, 200).c_str(),
               std::strerror(spool_error));
}

void add_svg_setting(const setting_row& row)
{
    if (spool == nullptr)
        return;
    // Whole numbers wide enough for any count of settings a file can hold.
    const long long band_top = top_height + settings / columns_per_band * band_height;
    const int column = static_cast<int>(settings % columns_per_band);
    if (column == 0)
        put_band_labels(spool, band_top);
    ++settings;

    std::fprintf(spool, "<g class=\"setting\" transform=\"translate(%d,%lld)\">\n",
                 label_width + column * column_width, band_top);
    std::fprintf(spool, "<rect class=\"frame\" x=\"0\" y=\"10\" width=\"%d\" height=\"%d\"/>\n", column_width,
                 band_bottom - 10);
    put_row_stripes(spool, column_width);

    std::fputs("<g clip-path=\"url(#heading)\">\n", spool);
    const int centre = column_width / 2;
    put_text_line(spool, centre, 1 * line_height, "value", row.channel, column_room, column_characters);
    put_text_line(spool, centre, 2 * line_height, "value", row.name, column_room, column_characters);
    put_text_line(spool, centre, 3 * line_height, "value", row.side == direction::tx ? "TX" : "RX", column_room);
    if (row.requested)
        put_text_line(spool, centre, 4 * line_height, "value", format_mhz(*row.requested), column_room);
    if (row.set)
        put_text_line(spool, centre, 5 * line_height, "value", format_khz_as_mhz(row.reached_khz), column_room);
    put_text_line(spool, centre, 6 * line_height, "value", status_words(row.status), column_room);
    std::fputs("</g>\n", spool);

    // Nothing is set for a frequency out of range: its column stays empty.
    if (row.set) {
        for (int diode = 0; diode <= highest_diode; ++diode)
            std::fprintf(spool, "<circle class=\"diode %s\" data-diode=\"%d\" cx=\"%d\" cy=\"%d\" r=\"%d\"/>\n",
                         (row.bits >> diode & 1) != 0 ? "open" : "closed", diode, centre, row_centre(diode),
                         mark_radius);
    }
    std::fputs("</g>\n", spool);
}

bool end_svg_sheet()
{
    if (sheet_out == nullptr)
        return false;
    std::FILE* const out = sheet_out;
    sheet_out = nullptr;
    if (spool == nullptr) {
        errno = spool_error;
        return false;
    }
    bool whole = std::fflush(spool) == 0 && std::ferror(spool) == 0;
    if (whole) {
        put_header(out, (settings + columns_per_band - 1) / columns_per_band);
        std::rewind(spool);
        char buffer[65536];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, spool)) > 0)
            if (std::fwrite(buffer, 1, got, out) != got)
                break;
        whole = std::ferror(spool) == 0 && std::feof(spool) != 0;
        std::fputs("</svg>\n", out);
        whole = std::fflush(out) == 0 && std::ferror(out) == 0 && whole;
    }
    std::fclose(spool);
    spool = nullptr;
    return whole;
}
