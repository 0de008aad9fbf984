// CSV as RFC 4180 has it, with LF line ends: a header row of the nine field
// names, then one record per setting. A field is quoted, its quotes
// doubled, when it holds a comma, a quote or a line break. Written to a
// file or a pipe it keeps what a channel file holds; written to a terminal
// it is a screen, and shows no control.

#include "plan/csv_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "plan/chirp.h"
#include "plan/fields.h"
#include "plan/utf8.h"

namespace {

constexpr unsigned char needs_quotes_byte = 1;
constexpr unsigned char not_plain_byte = 2;
constexpr unsigned char control_byte = 4;
constexpr unsigned char nul_byte = 8;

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
    classes.of[0] |= not_plain_byte | nul_byte;
    for (int c = 0x80; c < 256; ++c)
        classes.of[c] = not_plain_byte;
    return classes;
}

constexpr field_byte_classes field_bytes = make_field_byte_classes();

// What a field's bytes ask of it, all together.
unsigned char classify_field(std::string_view text)
{
    unsigned char found = 0;
    for (const char c : text)
        found |= field_bytes.of[static_cast<unsigned char>(c)];
    return found;
}

// The most bytes put_text_field puts for `size` bytes of text: each byte
// U+FFFD at worst, and the quotes.
constexpr std::size_t most_field_bytes(std::size_t size) { return 3 * size + 2; }

// Text from a file, whose bytes are of the classes `found`, put at `out`
// (room for most_field_bytes): invalid bytes, and NUL bytes that would end
// the record for many readers, as U+FFFD, so that the output stays UTF-8,
// in quotes with its quotes doubled where it needs them. Everything else
// is kept, controls too, for the program that reads the file. The end of
// what was put.
[[gnu::noinline]] char* put_text_field(char* out, std::string_view text, unsigned char found)
{
    const bool needs_quotes = (found & needs_quotes_byte) != 0;
    if (needs_quotes)
        *out++ = '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // A whole sequence at once (at most four bytes, copied one by
            // one rather than by a call); a byte that begins none is U+FFFD.
            const std::size_t length = valid_sequence_length(text.substr(i));
            if (length == 0) {
                out = std::copy(replacement_character.begin(), replacement_character.end(), out);
                ++i;
            } else {
                for (std::size_t k = 0; k < length; ++k)
                    *out++ = text[i + k];
                i += length;
            }
            continue;
        }
        if (c == '\0') {
            out = std::copy(replacement_character.begin(), replacement_character.end(), out);
        } else {
            if (c == '"')
                *out++ = '"';
            *out++ = static_cast<char>(c);
        }
        ++i;
    }
    if (needs_quotes)
        *out++ = '"';
    return out;
}

// The same appended to `out`, for a field of any length; on a screen
// (`for_screen`) every screen control is U+FFFD as well, as in the text
// table.
void append_text_field(std::string& out, std::string_view text, bool for_screen)
{
    const unsigned char found = classify_field(text);
    if (for_screen && (found & (not_plain_byte | control_byte)) != 0) {
        std::string shown;
        append_for_screen(shown, text, std::string_view::npos);
        append_text_field(out, shown, false);
        return;
    }
    if ((found & (needs_quotes_byte | not_plain_byte)) == 0) {
        out += text;
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + most_field_bytes(text.size()));
    char* const end = put_text_field(out.data() + start, text, found);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace

void append_csv_header(std::string& out)
{
    out += "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n";
}

namespace {

// The longest channel and name a record is put together in place with;
// longer ones, and any that shows on a screen with more than plain ASCII,
// are appended by append_text_field.
constexpr std::size_t most_plain_field_length = 64;

// Puts `text` as a field at `out` (room for most_field_bytes), copied as
// it is and looked at on the way, which is all most fields need: ASCII
// without a quote, a comma or a line break, or from a file, whole UTF-8
// sequences without NUL; others by put_text_field. The end of what was
// put, or nullptr for a text beyond plain ASCII on a screen, which takes
// the screen's rules (append_text_field).
[[gnu::always_inline]] inline char* put_field_in_place(char* out, std::string_view text, bool for_screen)
{
    char* const start = out;
    unsigned char found = 0;
    for (const char c : text) {
        *out++ = c;
        found |= field_bytes.of[static_cast<unsigned char>(c)];
    }
    if ((found & (needs_quotes_byte | not_plain_byte | (for_screen ? control_byte : 0))) == 0)
        return out;
    if (for_screen && (found & (not_plain_byte | control_byte)) != 0)
        return nullptr;
    if ((found & (needs_quotes_byte | nul_byte)) == 0 && is_utf8(text))
        return out;
    return put_text_field(start, text, found);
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
    // a channel and name of a bounded length, and the rest, whose length
    // is bounded anyway.
    char record[2 * most_field_bytes(most_plain_field_length) + 1 + most_setting_fields_length];
    if (row.channel.size() <= most_plain_field_length && row.name.size() <= most_plain_field_length) {
        char* p = put_field_in_place(record, row.channel, for_screen);
        if (p != nullptr) {
            *p++ = ',';
            p = put_field_in_place(p, row.name, for_screen);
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
