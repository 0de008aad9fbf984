// CSV as RFC 4180 has it, with LF line ends: a header row of the nine field
// names, then one record per setting. A field is quoted, its quotes
// doubled, when it holds a comma, a quote or a line break.

#include <charconv>

#include "plan/utf8.h"
#include "plan/writers.h"

namespace {

void append_number(std::string& out, std::int32_t value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// Text from a file: invalid bytes, and NUL bytes that would end the record
// for many readers, as U+FFFD, so that the output stays UTF-8.
constexpr unsigned char needs_quotes_byte = 1;
constexpr unsigned char not_plain_byte = 2;

// What each byte asks of a field, so that a field is looked at with one
// lookup a byte and no branch.
struct field_byte_classes {
    unsigned char of[256];
};

constexpr field_byte_classes make_field_byte_classes()
{
    field_byte_classes classes{};
    for (const unsigned char c : {',', '"', '\n', '\r'})
        classes.of[c] = needs_quotes_byte;
    classes.of[0] = not_plain_byte;
    for (int c = 0x80; c < 256; ++c)
        classes.of[c] = not_plain_byte;
    return classes;
}

constexpr field_byte_classes field_bytes = make_field_byte_classes();

void append_text_field(std::string& out, std::string_view text)
{
    unsigned char found = 0;
    for (char c : text)
        found |= field_bytes.of[static_cast<unsigned char>(c)];
    const bool needs_quotes = (found & needs_quotes_byte) != 0;
    const bool plain = (found & not_plain_byte) == 0;
    if (!needs_quotes && plain) {
        out += text;
        return;
    }
    if (needs_quotes)
        out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = valid_sequence_length(text.substr(i));
        if (length == 0 || text[i] == '\0') {
            out += replacement_character;
            ++i;
            continue;
        }
        if (text[i] == '"')
            out += '"';
        out.append(text, i, length);
        i += length;
    }
    if (needs_quotes)
        out += '"';
}

}  // namespace

void append_csv_header(std::string& out)
{
    out += "channel,name,direction,requested_khz,reached_khz,matrix_khz,bits,open,status\n";
}

void append_csv_row(std::string& out, const setting_row& row)
{
    append_text_field(out, row.channel);
    out += ',';
    append_text_field(out, row.name);
    out += ',';
    out += direction_word(row.side);
    out += ',';
    if (row.requested)
        append_khz(out, *row.requested);
    out += ',';
    if (row.set) {
        append_number(out, row.reached_khz);
        out += ',';
        append_number(out, row.matrix_khz);
        out += ',';
        append_bits(out, row.bits);
        out += ',';
        append_open_diodes(out, row.bits, ' ');
        out += ',';
    } else {
        out += ",,,,";
    }
    out += status_word(row.status);
    out += '\n';
}
