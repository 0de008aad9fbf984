// CSV as RFC 4180 has it, with LF line ends: a header row of the nine field
// names, then one record per setting. A field is quoted, its quotes
// doubled, when it holds a comma, a quote or a line break. Written to a
// file or a pipe it keeps what a channel file holds; written to a terminal
// it is a screen, and shows no control.

#include "plan/csv_writer.h"

#include <algorithm>
#include <charconv>

#include "plan/fields.h"
#include "plan/profile/profile.h"
#include "plan/profile/rig_patterns.h"
#include "plan/utf8.h"

namespace {

constexpr unsigned char needs_quotes_byte = 1;
constexpr unsigned char not_plain_byte = 2;
constexpr unsigned char control_byte = 4;

// What each byte asks of a field, so that a field is looked at with one
// lookup a byte and no branch.
struct field_byte_classes {
    unsigned char of[256];
};

constexpr field_byte_classes make_field_byte_classes()
{
    field_byte_classes classes{};
    for (int c = 0; c < 0x20; ++c)
        classes.of[c] = control_byte;
    classes.of[0x7F] = control_byte;
    for (const unsigned char c : {',', '"', '\n', '\r'})
        classes.of[c] |= needs_quotes_byte;
    classes.of[0] |= not_plain_byte;
    for (int c = 0x80; c < 256; ++c)
        classes.of[c] = not_plain_byte;
    return classes;
}

constexpr field_byte_classes field_bytes = make_field_byte_classes();

// Text from a file (text_policy::csv): invalid bytes, noncharacters, and
// NUL bytes that would end the record for many readers, as U+FFFD, so that
// the output stays UTF-8. Everything else is kept, controls too, for the
// program that reads the file; on a screen (`for_screen`) every screen
// control is U+FFFD as well, as in the text table.
void append_text_field(std::string& out, std::string_view text, bool for_screen)
{
    unsigned char found = 0;
    for (char c : text)
        found |= field_bytes.of[static_cast<unsigned char>(c)];
    if (for_screen && (found & (not_plain_byte | control_byte)) != 0) {
        std::string shown;
        append_for_screen(shown, text, std::string_view::npos);
        append_text_field(out, shown, false);
        return;
    }
    const bool needs_quotes = (found & needs_quotes_byte) != 0;
    const bool plain = (found & not_plain_byte) == 0;
    if (!needs_quotes && plain) {
        out += text;
        return;
    }
    if (needs_quotes)
        out += '"';
    append_text(out, text, text_policy::csv);
    if (needs_quotes)
        out += '"';
}

}  // namespace

namespace {

// kHz exact; a whole number of kHz, as most settings are, the quick way.
void append_rig_khz(std::string& out, hertz frequency)
{
    if (frequency % hertz_per_khz != 0) {
        append_khz(out, frequency);
        return;
    }
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, frequency / hertz_per_khz).ptr);
}

}  // namespace

void append_csv_rig_row(std::string& out, const loaded_rig& loaded, const setting_row& row, bool for_screen)
{
    const rig& r = loaded.value;
    append_text_field(out, row.channel, for_screen);
    out += ',';
    append_text_field(out, row.name, for_screen);
    out += ',';
    out += direction_word(row.side);
    out += ',';
    if (row.requested)
        append_rig_khz(out, *row.requested);
    out += ',';
    if (row.set) {
        append_rig_khz(out, row.reached_hz);
        out += ',';
        append_rig_khz(out, row.matrix_hz);
        out += ',';
        if (loaded.plain_texts) {
            append_rig_digits(out, r, row.pattern, '\0');
            out += ',';
            append_rig_set_names(out, r, row.pattern, ' ');
        } else {
            std::string text;
            append_rig_digits(text, r, row.pattern, '\0');
            append_text_field(out, text, for_screen);
            out += ',';
            text.clear();
            append_rig_set_names(text, r, row.pattern, ' ');
            append_text_field(out, text, for_screen);
        }
        out += ',';
    } else {
        out += ",,,,";
    }
    out += status_word(row.status);
    out += '\n';
}

void append_csv_header(std::string& out)
{
    out += "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n";
}

void append_csv_row(std::string& out, const setting_row& row, bool for_screen)
{
    append_text_field(out, row.channel, for_screen);
    out += ',';
    append_text_field(out, row.name, for_screen);
    // The rest of the record has a bounded length: it is put together in
    // place, and appended at once.
    char fields[160];
    char* p = fields;
    *p++ = ',';
    p = std::copy_n(direction_word(row.side), 2, p);
    *p++ = ',';
    if (row.requested)
        p = put_khz(p, *row.requested);
    *p++ = ',';
    if (row.set) {
        p = std::to_chars(p, p + 12, row.reached_khz).ptr;
        *p++ = ',';
        p = std::to_chars(p, p + 12, row.matrix_khz).ptr;
        *p++ = ',';
        p = put_bits(p, row.bits);
        *p++ = ',';
        p = put_open_diodes(p, row.bits, ' ');
        *p++ = ',';
    } else {
        p = std::copy_n(",,,,", 4, p);
    }
    const char* status = status_word(row.status);
    while (*status)
        *p++ = *status++;
    *p++ = '\n';
    out.append(fields, p);
}
