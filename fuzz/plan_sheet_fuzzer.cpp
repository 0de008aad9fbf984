// libFuzzer target: kelmor-plan's sheet and its pages (svg.h), the SVG that
// -f svg writes and that -f pdf hands page by page to its renderer, made of
// settings with hostile names and channels.
//
// Input: byte 0 picks the layout (even: pages, odd: one sheet); then each
// setting is a byte of kind (bit 0: tx or rx; bit 1: a decoded pattern,
// else a requested frequency), two bytes (the pattern, or the frequency in
// 5 kHz steps with an odd part from the kind's upper bits), a byte of name
// length and the name's bytes, any at all, but that each byte F8 to FF
// (which begins no UTF-8 sequence) stands for one of eight characters the
// writers must count or replace with care: noncharacters at the planes'
// edges, an ideograph, a combining mark, an emoji, the byte order mark. The
// channel of setting i is "c<i>", so that each page can be told which
// settings it must hold; the pages' title names the first setting's name.
//
// Checked, without the sheet's code: the count of pages (16 settings a
// page, at least one); every document is well-formed in the ways a renderer
// needs: the XML declaration, one root svg element, tags that nest and
// close, every '&' one of the five entities, no '<' or '>' in a text or a
// value, no control character but the line feed, valid UTF-8 without a
// noncharacter; each page holds the setting groups and the channels of its
// own settings and none other; one sheet holds them all. The same rows go
// through the text table at 80 columns, CSV on a screen and JSON: valid
// UTF-8 without a noncharacter; the table and the CSV without a control a
// terminal obeys or hides; the JSON without a raw control; no line of the
// table wider than 80 columns, and each row's status under its heading,
// columns counted from the Unicode width ranges by a plain scan.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "plan/csv_writer.h"
#include "plan/json_writer.h"
#include "plan/rows.h"
#include "plan/svg.h"
#include "plan/text_writer.h"
#include "plan/width_table.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view document)
{
    std::fprintf(stderr, "sheet check failed: %s\n%.*s\n", what, static_cast<int>(document.size()),
                 document.data());
    std::abort();
}

// The length of the UTF-8 sequence at the start of `text` (well-formed,
// shortest form, no surrogate, at most U+10FFFF), or 0; its code point in
// `code`.
std::size_t utf8_length(std::string_view text, std::uint32_t* code = nullptr)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        if (code != nullptr)
            *code = lead;
        return 1;
    }
    std::size_t length;
    std::uint32_t value;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (byte(i) & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    if (code != nullptr)
        *code = value;
    return length;
}

bool is_noncharacter(std::uint32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || c % 0x10000 >= 0xFFFE; }

// A character that a terminal obeys or hides: the C0 and C1 controls, DEL,
// the bidirectional controls and marks, the zero-width and invisible
// characters, the separators, the byte order mark.
bool acts_on_a_terminal(std::uint32_t c)
{
    static constexpr std::uint32_t ranges[][2] = {
        {0x00, 0x1F}, {0x7F, 0x9F}, {0x61C, 0x61C}, {0x200B, 0x200F}, {0x2028, 0x202E},
        {0x2060, 0x2064}, {0x2066, 0x2069}, {0xFEFF, 0xFEFF}};
    for (const auto& range : ranges)
        if (c >= range[0] && c <= range[1])
            return true;
    return false;
}

template <std::size_t count>
bool in_ranges(const character_range (&ranges)[count], std::uint32_t c)
{
    for (const character_range& range : ranges)
        if (c >= range.first && c <= range.last)
            return true;
    return false;
}

// The screen columns of a line, U+FFFD and the characters it stands for one
// each.
std::size_t columns_of(std::string_view line)
{
    std::size_t columns = 0;
    for (std::size_t at = 0; at < line.size();) {
        std::uint32_t c = 0;
        const std::size_t length = utf8_length(line.substr(at), &c);
        at += length == 0 ? 1 : length;
        if (length == 0 || acts_on_a_terminal(c) || is_noncharacter(c))
            columns += 1;
        else if (!in_ranges(zero_width_ranges, c))
            columns += in_ranges(double_width_ranges, c) ? 2 : 1;
    }
    return columns;
}

// What the text table, CSV on a screen and JSON make of the rows.
void check_writers(const std::vector<setting_row>& rows)
{
    std::string table;
    text_columns columns{};
    append_text_headings(table, columns, 80);
    std::string csv;
    std::string json;
    append_json_start(json);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        append_text_row(table, columns, rows[i]);
        append_csv_row(csv, rows[i], true);
        append_json_row(json, rows[i], i == 0);
    }
    append_json_end(json, rows.empty());
    const std::pair<const std::string*, bool> outputs[] = {{&table, true}, {&csv, true}, {&json, false}};
    for (const auto& [text, screen] : outputs) {
        std::size_t line_start = 0;
        for (std::size_t at = 0; at < text->size();) {
            std::uint32_t c = 0;
            const std::size_t length = utf8_length(std::string_view(*text).substr(at), &c);
            if (length == 0)
                fail("a writer's byte that is not UTF-8", *text);
            if (is_noncharacter(c))
                fail("a noncharacter from a writer", *text);
            if (c != '\n' && (screen ? acts_on_a_terminal(c) : c < 0x20))
                fail(screen ? "a control on a screen" : "a raw control in JSON", *text);
            if (c == '\n' && text == &table) {
                if (columns_of(std::string_view(*text).substr(line_start, at - line_start)) > 80)
                    fail("a line of the table wider than 80 columns", *text);
                line_start = at + 1;
            }
            at += length;
        }
    }
    // Each row's status starts in the column of the heading's: the cells
    // before it took their widths.
    std::string_view lines = table;
    const std::string_view heading = lines.substr(0, lines.find('\n'));
    const std::size_t status_column = columns_of(heading.substr(0, heading.find("Status")));
    lines.remove_prefix(heading.size() + 1);
    for (const setting_row& row : rows) {
        const std::string_view line = lines.substr(0, lines.find('\n'));
        lines.remove_prefix(line.size() + 1);
        std::size_t at = 0;
        std::size_t column = 0;
        while (at < line.size() && column < status_column) {
            const std::size_t length = std::max<std::size_t>(1, utf8_length(line.substr(at)));
            column += columns_of(line.substr(at, length));
            at += length;
        }
        if (column != status_column ||
            !line.substr(at).starts_with(columns.status_texts[static_cast<std::size_t>(row.status)]))
            fail("a row whose status is not under its heading", table);
    }
}

// The checks of one document that make no use of its meaning.
void check_document(std::string_view document)
{
    const std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (document.substr(0, declaration.size()) != declaration)
        fail("no XML declaration first", document);
    if (document.size() < 7 || document.substr(document.size() - 7) != "</svg>\n")
        fail("the document does not end with the root's end", document);
    std::vector<std::string_view> open;
    bool root_seen = false;
    for (std::size_t at = declaration.size(); at < document.size();) {
        const unsigned char c = static_cast<unsigned char>(document[at]);
        if (c < 0x20 && c != '\n')
            fail("a control character", document);
        if (c == '>')
            fail("a '>' outside a tag", document);
        if (c == '&') {
            bool known = false;
            for (std::string_view entity : {"&lt;", "&gt;", "&amp;", "&quot;", "&apos;"})
                known = known || document.substr(at, entity.size()) == entity;
            if (!known)
                fail("an '&' that begins no entity", document);
        }
        if (c != '<') {
            std::uint32_t code = 0;
            const std::size_t length = utf8_length(document.substr(at), &code);
            if (length == 0)
                fail("a byte that is not UTF-8", document);
            if (is_noncharacter(code))
                fail("a noncharacter", document);
            at += length;
            continue;
        }
        const std::size_t end = document.find('>', at);
        if (end == std::string_view::npos)
            fail("a tag without its end", document);
        const std::string_view tag = document.substr(at + 1, end - at - 1);
        if (tag.find('<') != std::string_view::npos)
            fail("a '<' inside a tag", document);
        // Quotes come in pairs: a value never holds its own quote.
        std::size_t quotes = 0;
        for (char t : tag)
            quotes += t == '"' ? 1 : 0;
        if (quotes % 2 != 0)
            fail("an odd number of quotes in a tag", document);
        for (char t : tag)
            if (static_cast<unsigned char>(t) < 0x20 && t != '\n')
                fail("a control character in a tag", document);
        if (tag.starts_with('/')) {
            if (open.empty() || open.back() != tag.substr(1))
                fail("an end tag that closes no open element", document);
            open.pop_back();
        } else {
            const std::string_view name = tag.substr(0, tag.find_first_of(" \n/"));
            if (name.empty())
                fail("a tag without a name", document);
            if (open.empty()) {
                if (root_seen || name != "svg")
                    fail("a second root, or a root that is not svg", document);
                root_seen = true;
            }
            if (!tag.ends_with('/'))
                open.push_back(name);
        }
        at = end + 1;
        if (open.empty() && at < document.size() && document.substr(at) != "\n")
            fail("something after the root element", document);
    }
    if (!open.empty() || !root_seen)
        fail("elements left open", document);
}

std::size_t count_of(std::string_view document, std::string_view part)
{
    std::size_t count = 0;
    for (std::size_t at = document.find(part); at != std::string_view::npos; at = document.find(part, at + 1))
        ++count;
    return count;
}

// The channel of setting i as its column shows it, between the tags.
std::string shown_channel(std::size_t i) { return ">c" + std::to_string(i) + "</text>"; }

// The settings first..last-1 are those the document shows, and no other.
void check_settings(std::string_view document, std::size_t first, std::size_t last, std::size_t total)
{
    if (count_of(document, "<g class=\"setting\"") != last - first)
        fail("a document with the wrong number of settings", document);
    for (std::size_t i = 0; i < total; ++i)
        if ((count_of(document, shown_channel(i)) == 1) != (i >= first && i < last))
            fail("a setting on the wrong page, twice, or missing", document);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool paged = data[0] % 2 == 0;
    std::vector<setting_row> rows;
    for (std::size_t at = 1; at + 4 <= size && rows.size() < 80;) {
        const std::uint8_t kind = data[at];
        const std::uint16_t value = static_cast<std::uint16_t>(data[at + 1] << 8 | data[at + 2]);
        const std::size_t length = data[at + 3];
        at += 4;
        setting_row row{};
        row.channel = "c" + std::to_string(rows.size());
        const std::string_view bytes(reinterpret_cast<const char*>(data + at), std::min(length, size - at));
        at += bytes.size();
        static constexpr std::string_view pieces[8] = {
            "\xef\xb7\x90",      // U+FDD0, a noncharacter
            "\xef\xbf\xbe",      // U+FFFE
            "\xf0\x9f\xbf\xbf",  // U+1FFFF
            "\xf4\x8f\xbf\xbf",  // U+10FFFF
            "\xe6\xbc\xa2",      // an ideograph, two columns
            "\xcc\x81",          // a combining acute accent, none
            "\xf0\x9f\x98\x80",  // an emoji, two columns
            "\xef\xbb\xbf",      // the byte order mark, a screen control
        };
        for (const char byte : bytes) {
            const auto b = static_cast<unsigned char>(byte);
            if (b >= 0xF8)
                row.name += pieces[b - 0xF8];
            else
                row.name += byte;
        }
        // A name that reads as another setting's channel would be taken for
        // it by the checks below.
        if (row.name.size() > 1 && row.name[0] == 'c' &&
            row.name.find_first_not_of("0123456789", 1) == std::string::npos)
            row.name += '.';
        const direction side = (kind & 1) != 0 ? direction::rx : direction::tx;
        if ((kind & 2) != 0)
            set_decoded_pattern(row, side, value);
        else
            set_requested_frequency(row, side, static_cast<hertz>(value) * 5000 + (kind >> 2) * 250);
        rows.push_back(row);
    }

    check_writers(rows);

    std::FILE* out = std::tmpfile();
    if (out == nullptr)
        return 0;
    sheet_state sheet;
    begin_svg_sheet(sheet, out, paged ? sheet_layout::pages : sheet_layout::one_sheet);
    for (const setting_row& row : rows)
        add_svg_setting(sheet, row);
    if (!paged) {
        if (!end_svg_sheet(sheet))
            fail("the sheet was not written", "");
        std::string document(static_cast<std::size_t>(std::ftell(out)), '\0');
        std::rewind(out);
        if (std::fread(document.data(), 1, document.size(), out) != document.size())
            fail("the sheet could not be read back", "");
        std::fclose(out);
        check_document(document);
        check_settings(document, 0, rows.size(), rows.size());
        return 0;
    }
    std::fclose(out);
    const long long pages = count_sheet_pages(sheet);
    const long long wanted = rows.empty() ? 1 : (static_cast<long long>(rows.size()) + 15) / 16;
    if (pages != wanted)
        fail("the wrong count of pages", "");
    if (!rewind_sheet(sheet))
        fail("the spool could not be rewound", "");
    std::string document;
    for (long long page = 1; page <= pages; ++page) {
        if (!take_sheet_page(sheet, {rows.empty() ? "fuzz" : rows[0].name, page, pages}, document))
            fail("a page could not be taken", "");
        check_document(document);
        const std::size_t first = static_cast<std::size_t>(page - 1) * 16;
        check_settings(document, first, std::min(first + 16, rows.size()), rows.size());
        const std::string number = ">page " + std::to_string(page) + " / " + std::to_string(pages) + "</text>";
        const std::size_t label = document.find("<text class=\"page-number\"");
        if (count_of(document, "class=\"page-number\"") != 1 ||
            document.substr(document.find('>', label), number.size()) != number)
            fail("a page without its number", document);
    }
    close_sheet(sheet);
    return 0;
}
