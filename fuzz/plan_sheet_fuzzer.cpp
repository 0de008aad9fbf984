// libFuzzer target: kelmor-plan's sheet and its pages (svg.h), the SVG that
// -f svg writes and that -f pdf hands page by page to its renderer, made of
// settings with hostile names and channels.
//
// Input: byte 0 picks the layout (even: pages, odd: one sheet); then each
// setting is a byte of kind (bit 0: tx or rx; bit 1: a decoded pattern,
// else a requested frequency), two bytes (the pattern, or the frequency in
// 5 kHz steps with an odd part from the kind's upper bits), a byte of name
// length and the name's bytes, any at all. The channel of setting i is
// "c<i>", so that each page can be told which settings it must hold.
//
// Checked, without the sheet's code: the count of pages (16 settings a
// page, at least one); every document is well-formed in the ways a renderer
// needs: the XML declaration, one root svg element, tags that nest and
// close, every '&' one of the five entities, no '<' or '>' in a text or a
// value, no control character but the line feed, valid UTF-8; each page
// holds the setting groups and the channels of its own settings and none
// other; one sheet holds them all.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "plan/rows.h"
#include "plan/svg.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view document)
{
    std::fprintf(stderr, "sheet check failed: %s\n%.*s\n", what, static_cast<int>(document.size()),
                 document.data());
    std::abort();
}

// The length of the UTF-8 sequence at the start of `text` (well-formed,
// shortest form, no surrogate, at most U+10FFFF), or 0.
std::size_t utf8_length(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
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
    return length;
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
            const std::size_t length = utf8_length(document.substr(at));
            if (length == 0)
                fail("a byte that is not UTF-8", document);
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
        row.name.assign(reinterpret_cast<const char*>(data + at), std::min(length, size - at));
        at += row.name.size();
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
        if (!take_sheet_page(sheet, {"fuzz", page, pages}, document))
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
