// CSV as RFC 4180 has it, with LF line ends: a header row of the nine field
// names, then one record per setting. A field is quoted, its quotes
// doubled, when it holds a comma, a quote or a line break. Written to a
// file or a pipe it keeps what a channel file holds; written to a terminal
// it is a screen, and shows no control.

#include "plan/csv_writer.h"

#include <algorithm>
#include <bit>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "plan/fields.h"
#include "plan/profile/profile.h"
#include "plan/profile/rig_patterns.h"
#include "plan/utf8.h"

namespace {

constexpr unsigned char needs_quotes_byte = 1;
constexpr unsigned char not_plain_byte = 2;
constexpr unsigned char control_byte = 4;
// NUL, and the bytes that begin every noncharacter's UTF-8 form (EF for
// U+FDD0-FDEF and U+FFFE-FFFF, F0 to F4 for the last two of the other
// planes): a field without them, of whole sequences, goes as it is.
constexpr unsigned char changed_byte = 8;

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
    classes.of[0] |= not_plain_byte | changed_byte;
    for (int c = 0x80; c < 256; ++c)
        classes.of[c] = not_plain_byte;
    for (int c = 0xEF; c <= 0xF4; ++c)
        classes.of[c] |= changed_byte;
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


void append_csv_header(std::string& out)
{
    out += "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n";
}

namespace {

// The longest channel and name a record is put together in place with;
// longer ones, and any that does not go as it is, are appended by
// append_text_field.
constexpr std::size_t most_plain_field_length = 64;

// Copies `text` to `out` when it goes into the record as it is, looking at
// it on the way: no quote, comma or line break, and ASCII, or (from a
// file) whole UTF-8 sequences that the CSV policy keeps (no NUL, no
// noncharacter). The end of what was put, or nullptr when it does not go as
// it is (what was put then counts for nothing). `utf8`: the text is known to
// be whole UTF-8 sequences.
[[gnu::always_inline]] inline char* put_plain_field(char* out, std::string_view text, bool for_screen, bool utf8)
{
    unsigned char found = 0;
    for (const char c : text) {
        *out++ = c;
        found |= field_bytes.of[static_cast<unsigned char>(c)];
    }
    if ((found & (needs_quotes_byte | not_plain_byte | (for_screen ? control_byte : 0))) == 0)
        return out;
    if (for_screen || (found & (needs_quotes_byte | changed_byte)) != 0)
        return nullptr;
    return utf8 || is_utf8(text) ? out : nullptr;
}

// The fields after the name, from its comma to the line end, put at `p`
// (at most most_setting_fields_length bytes).
constexpr std::size_t most_setting_fields_length = 160;

// Each status's word with the line end after it, in the order of
// setting_status, padded to one length so that it is copied in one step.
struct status_ending {
    char text[16];
    unsigned char length;
};

const std::array<status_ending, std::size(setting_statuses)> status_endings = [] {
    std::array<status_ending, std::size(setting_statuses)> endings{};
    for (const setting_status status : setting_statuses) {
        status_ending& ending = endings[static_cast<std::size_t>(status)];
        const std::string_view word = status_word(status);
        std::copy(word.begin(), word.end(), ending.text);
        ending.text[word.size()] = '\n';
        ending.length = static_cast<unsigned char>(word.size() + 1);
    }
    return endings;
}();

// Puts again the digits put at `from` up to `to` (at most eight, and at
// least eight bytes of the record readable there), then a comma: one load,
// one store.
char* put_again(char* p, const char* from, const char* to)
{
    std::uint64_t digits;
    std::memcpy(&digits, from, sizeof digits);
    std::memcpy(p, &digits, sizeof digits);
    p += to - from;
    *p++ = ',';
    return p;
}

char* put_setting_fields(char* p, const setting_row& row)
{
    // ",tx," or ",rx,": four bytes at once.
    std::memcpy(p, row.side == direction::tx ? ",tx," : ",rx,", 4);
    p += 4;
    char* const requested = p;
    if (row.requested)
        p = put_khz(p, *row.requested);
    char* const requested_end = p;
    *p++ = ',';
    if (row.set) {
        // A frequency on the grid is reached as requested, and a transmit
        // setting's matrix value is its frequency: their digits are there
        // already.
        char* const reached = p;
        if (row.requested && *row.requested == hertz{row.reached_khz} * hertz_per_khz &&
            requested_end - requested <= 8) {
            p = put_again(p, requested, requested_end);
        } else {
            p = put_integer(p, row.reached_khz);
            *p++ = ',';
        }
        if (row.matrix_khz == row.reached_khz && p - 1 - reached <= 8) {
            p = put_again(p, reached, p - 1);
        } else {
            p = put_integer(p, row.matrix_khz);
            *p++ = ',';
        }
        p = put_bits(p, row.bits);
        *p++ = ',';
        p = put_open_diodes(p, row.bits, ' ');
        *p++ = ',';
    } else {
        p = std::copy_n(",,,,", 4, p);
    }
    const status_ending& ending = status_endings[static_cast<std::size_t>(row.status)];
    std::memcpy(p, ending.text, sizeof ending.text);
    return p + ending.length;
}

}  // namespace

void append_csv_row(std::string& out, const setting_row& row, bool for_screen)
{
    // Most records are put together whole in place and appended at once:
    // a channel and a name of a bounded length that go as they are, and the
    // rest, whose length is bounded anyway.
    char record[2 * most_plain_field_length + 1 + most_setting_fields_length];
    if (row.channel.size() <= most_plain_field_length && row.name.size() <= most_plain_field_length) {
        char* p = put_plain_field(record, row.channel, for_screen, row.names_utf8);
        if (p != nullptr) {
            *p++ = ',';
            p = put_plain_field(p, row.name, for_screen, row.names_utf8);
        }
        if (p != nullptr) {
            out.append(record, put_setting_fields(p, row));
            return;
        }
    }
    append_text_field(out, row.channel, for_screen);
    out += ',';
    append_text_field(out, row.name, for_screen);
    out.append(record, put_setting_fields(record, row));
}

namespace {

// kHz exact at `p`; a whole number of kHz, as most settings are, the quick
// way.
char* put_rig_khz(char* p, hertz frequency)
{
    if (frequency % hertz_per_khz != 0)
        return put_khz(p, frequency);
    return std::to_chars(p, p + most_frequency_length, frequency / hertz_per_khz).ptr;
}

// The fields of a rig's record after the name, for a rig with
// loaded_rig::quick_csv: at most most_rig_fields_length bytes.
char* put_rig_fields(char* p, const loaded_rig& loaded, const setting_row& row)
{
    const rig& r = loaded.value;
    *p++ = ',';
    p = std::copy_n(direction_word(row.side), 2, p);
    *p++ = ',';
    if (row.requested)
        p = put_rig_khz(p, *row.requested);
    *p++ = ',';
    if (row.set) {
        p = put_rig_khz(p, row.reached_hz);
        *p++ = ',';
        p = put_rig_khz(p, row.matrix_hz);
        *p++ = ',';
        const char digits[2] = {r.unset_digit[0], r.set_digit[0]};
        for (int i = 0; i < r.input_count; ++i)
            *p++ = digits[row.pattern >> i & 1];
        *p++ = ',';
        bool first = true;
        for (rig_pattern left = row.pattern; left != 0; left &= left - 1) {
            const std::string_view name = r.inputs[std::countr_zero(left)].name;
            if (!first)
                *p++ = ' ';
            p = std::copy(name.begin(), name.end(), p);
            first = false;
        }
        *p++ = ',';
    } else {
        p = std::copy_n(",,,,", 4, p);
    }
    for (const char* status = status_word(row.status); *status != '\0'; ++status)
        *p++ = *status;
    *p++ = '\n';
    return p;
}

}  // namespace

void append_csv_rig_row(std::string& out, const loaded_rig& loaded, const setting_row& row, bool for_screen)
{
    const rig& r = loaded.value;
    // Most records of a rig whose digits are one byte and whose names are
    // plain are put together whole in place, as the FTC-2640's are.
    if (loaded.quick_csv && row.channel.size() <= most_plain_field_length &&
        row.name.size() <= most_plain_field_length) {
        char record[2 * most_plain_field_length + 1 + most_rig_fields_length];
        char* p = put_plain_field(record, row.channel, for_screen, row.names_utf8);
        if (p != nullptr) {
            *p++ = ',';
            p = put_plain_field(p, row.name, for_screen, row.names_utf8);
        }
        if (p != nullptr) {
            out.append(record, put_rig_fields(p, loaded, row));
            return;
        }
    }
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
