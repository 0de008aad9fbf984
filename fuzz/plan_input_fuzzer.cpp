// Fuzzes what kelmor-plan reads: CSV records, CHIRP channel files,
// FREQUENCY, OFFSET and STEP operands, the MHz fields of a file, and PATTERN
// operands. Each is checked against a model written from the rules, in
// another form than the code:
//
// - the channel file: the whole input is cut into records and fields by a
//   transition table over byte classes, line numbers are counted over the
//   whole input apart from the quoting, and the row rules are applied to the
//   records. Before the header, each row's separator is chosen from its raw
//   first line (a `;` without a comma), that one record is cut with it, and
//   the header's separator cuts the rest; names match in lower case; a `;`
//   file's numbers have their comma made a point; names that are not UTF-8
//   (checked by decoding each code point) turn every name from that row on
//   into Windows-1252 through a table of the characters as UTF-8 text. The readers are built with a 61-byte read buffer, so that rows
//   lie across refills, and rows both inside and across one are read. The
//   CSV reader alone must give the model's records: their lines, their
//   faults, how many fields they hold, whether they are empty, and the text
//   of the fields kept. The CHIRP reader on top must give the same channels,
//   malformed rows and lines, and the same fault: its code, its column and
//   the field at fault;
// - numbers: decimal strings padded and compared as digit strings, a
//   decimal comma made a point first, the operand trimmed and its sign and
//   unit cut off as texts;
// - patterns: bitset of the 0/1 form (its grouped form joined first), the
//   list form checked against the sixteen diode numbers as texts, each
//   trimmed first.
//
// Input layout:
//   byte 0   bits 0-1: 0 channel file, 1 FREQUENCY operand (bit 2: with a
//            sign allowed, an OFFSET; bit 3: a STEP instead), 2 MHz field,
//            3 PATTERN
//            channel file, bits 2-4: 0-1 the input is the whole file, 2-7 a
//            header row is put before it (2: CHIRP's, 3: the five columns in
//            another order, 4: with blanks in a name, 5: CHIRP's with CR line
//            ends, 6: a spreadsheet's with `;` in mixed case, 7: quoted with
//            `;`); bit 2 also: the CSV reader alone reads with `;` instead of
//            commas; bits 5-7: the fields the CSV reader alone keeps, one of
//            eight sets of positions
//   the rest the text
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/chirp.h"
#include "plan/duplex_words.h"
#include "plan/frequency.h"
#include "plan/pattern.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "\n*** invariant broken: %s\n*** %s\n", what, detail.c_str());
    std::abort();
}

void check(bool holds, const char* what, const std::string& detail = {})
{
    if (!holds)
        fail(what, detail);
}

// --- numbers --------------------------------------------------------------

constexpr const char* largest_digits = "1000000000000000";  // 10^15 Hz

// A decimal number in a unit of 10^decimals Hz, exact to 1 Hz: the digits
// are put side by side, the fraction padded to `decimals` digits, and the
// result compared with the limit as a digit string.
std::optional<hertz> model_decimal(std::string_view text, std::size_t decimals)
{
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    for (const std::string_view part : {whole, fraction})
        for (const char c : part)
            if (c < '0' || c > '9')
                return std::nullopt;
    std::string digits(whole);
    for (std::size_t i = 0; i < fraction.size() || i < decimals; ++i) {
        const char c = i < fraction.size() ? fraction[i] : '0';
        if (i < decimals)
            digits += c;
        else if (c != '0')
            return std::nullopt;  // finer than 1 Hz
    }
    const std::size_t first = digits.find_first_not_of('0');
    digits = first == std::string::npos ? "0" : digits.substr(first);
    const std::string limit = largest_digits;
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
        return std::nullopt;
    return std::stoll(digits);
}

std::string_view model_trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<hertz> model_mhz_field(std::string_view text) { return model_decimal(model_trim(text), 6); }

std::string lower_ascii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Digits with one decimal separator at most, a point or a comma, as a
// decimal number in a unit of 10^decimals Hz.
std::optional<hertz> model_decimal_with_comma(std::string_view text, std::size_t decimals)
{
    if (std::count(text.begin(), text.end(), '.') + std::count(text.begin(), text.end(), ',') > 1)
        return std::nullopt;  // a comma never separates thousands
    std::string pointed(text);
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    return model_decimal(pointed, decimals);
}

// A FREQUENCY or OFFSET: a bare number with a point or a comma is MHz. A
// STEP (`point_is_mhz` false): a bare number is kHz, point or none. Blanks
// at either end are not part of it; a sign (`allow_sign`) is `+`, `-` or
// U+2212, right before the number; the unit follows the number with
// blanks between or none.
std::optional<hertz> model_operand(std::string_view text, bool allow_sign, bool point_is_mhz = true)
{
    text = model_trim(text);
    bool negative = false;
    constexpr std::string_view unicode_minus = "\u2212";
    if (allow_sign && !text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    } else if (allow_sign && text.substr(0, unicode_minus.size()) == unicode_minus) {
        negative = true;
        text.remove_prefix(unicode_minus.size());
    }
    // The unit is what follows the last digit, point or comma.
    const std::size_t last = text.find_last_of("0123456789.,");
    const std::string_view number = last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
    const std::string suffix = lower_ascii(model_trim(text.substr(number.size())));
    std::size_t decimals;
    if (suffix == "k" || suffix == "khz")
        decimals = 3;
    else if (suffix == "m" || suffix == "mhz")
        decimals = 6;
    else if (suffix.empty())
        decimals = point_is_mhz && number.find_first_of(".,") != std::string_view::npos ? 6 : 3;
    else
        return std::nullopt;
    const std::optional<hertz> value = model_decimal_with_comma(number, decimals);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

void check_operand(std::string_view text, bool allow_sign)
{
    const std::optional<hertz> got = parse_frequency_operand(text, allow_sign);
    check(got == model_operand(text, allow_sign), "FREQUENCY operand against the model", std::string(text));
    if (got) {
        // What the tool writes reads back as the same frequency.
        check(parse_frequency_operand(format_khz(*got) + "k", true) == *got, "format_khz reads back",
              std::string(text));
        check(parse_frequency_operand(format_mhz(*got) + "M", true) == *got, "format_mhz reads back",
              std::string(text));
    }
}

void check_step(std::string_view text)
{
    check(parse_step_operand(text) == model_operand(text, true, false), "STEP operand against the model",
          std::string(text));
}

void check_mhz_field(std::string_view text)
{
    check(parse_mhz_field(text) == model_mhz_field(text), "MHz field against the model", std::string(text));
}

// --- patterns -------------------------------------------------------------

// The 16 characters 0/1, or the same as "dddd dddd dddd dddd", with
// blanks before or after.
std::optional<std::uint16_t> model_bits(std::string_view text)
{
    text = model_trim(text);
    std::string joined(text);
    if (text.size() == 19) {
        for (const std::size_t blank : {14, 9, 4}) {
            if (joined[blank] != ' ')
                return std::nullopt;
            joined.erase(blank, 1);
        }
    }
    if (joined.size() == 16 && joined.find_first_not_of("01") == std::string::npos)
        return static_cast<std::uint16_t>(std::bitset<16>(joined).to_ulong());
    return std::nullopt;
}

std::optional<std::uint16_t> model_pattern(std::string_view text)
{
    text = model_trim(text);
    if (text == "none")
        return 0;
    if (const std::optional<std::uint16_t> bits = model_bits(text))
        return bits;
    std::uint16_t bits = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        int diode = -1;
        for (int i = 0; i < 16; ++i)
            if (item == std::to_string(i))
                diode = i;
        if (diode < 0 || (bits >> diode & 1) != 0)
            return std::nullopt;
        bits = static_cast<std::uint16_t>(bits | 1u << diode);
        if (comma == std::string_view::npos)
            return bits;
        start = comma + 1;
    }
}

void check_pattern(std::string_view text)
{
    check(parse_pattern(text) == model_pattern(text), "PATTERN against the model", std::string(text));
    check(parse_bits_pattern(text) == model_bits(text), "bits of a PATTERN against the model", std::string(text));
}

// --- channel files --------------------------------------------------------

// Byte classes and states of the table that cuts the input into records.
enum byte_class { other_byte, quote_byte, comma_byte, cr_byte, lf_byte, byte_classes };

enum scan_state {
    field_start,     // at the start of a field
    plain,           // in a field without quotes
    quoted,          // inside quotes
    quote_seen,      // inside quotes, just after a quote: closing, or the first of two
    after_close,     // after the closing quote, before a comma or line end
    stray,           // text after the closing quote: the rest of the field
    cr_plain,        // after a CR that ends a record: a LF may follow
    cr_quoted,       // after a CR inside quotes: a LF may follow
    states
};

enum action {
    nothing,
    append,          // the byte goes into the field
    append_quote,    // one quote goes into the field
    end_field,
    end_record,
    end_record_cr,   // a CR: the record ends; a LF right after is part of the line end
    mark_stray,      // a byte after the closing quote: the row's fault, and the byte counts
    take_lf,         // the LF after a CR that ended a record: nothing more
    again            // the state changes and the byte is looked at once more
};

struct transition {
    scan_state next;
    action act;
};

constexpr transition table[states][byte_classes] = {
    //              other                  quote                    comma                  cr                          lf
    /* field_start */ {{plain, append},      {quoted, nothing},       {field_start, end_field}, {cr_plain, end_record_cr}, {field_start, end_record}},
    /* plain */       {{plain, append},      {plain, append},         {field_start, end_field}, {cr_plain, end_record_cr}, {field_start, end_record}},
    /* quoted */      {{quoted, append},     {quote_seen, nothing},   {quoted, append},         {cr_quoted, append},       {quoted, append}},
    /* quote_seen */  {{after_close, again}, {quoted, append_quote},  {after_close, again},     {after_close, again},      {after_close, again}},
    /* after_close */ {{stray, mark_stray},  {stray, mark_stray},     {field_start, end_field}, {cr_plain, end_record_cr}, {field_start, end_record}},
    /* stray */       {{stray, append},      {stray, append},         {field_start, end_field}, {cr_plain, end_record_cr}, {field_start, end_record}},
    /* cr_plain */    {{field_start, again}, {field_start, again},    {field_start, again},     {field_start, again},      {field_start, take_lf}},
    /* cr_quoted */   {{quoted, again},      {quoted, again},         {quoted, again},          {quoted, again},           {quoted, append}},
};

byte_class class_of(char c, char separator)
{
    if (c == separator)
        return comma_byte;
    switch (c) {
    case '"': return quote_byte;
    case '\r': return cr_byte;
    case '\n': return lf_byte;
    default: return other_byte;
    }
}

enum class model_fault { none, long_field, open_quote, stray_text };

struct model_record {
    std::size_t start = 0;  // offset of its first byte
    std::vector<std::string> fields;
    model_fault fault = model_fault::none;
};

std::vector<model_record> cut_records(std::string_view input, char separator)
{
    std::vector<model_record> records;
    model_record record;
    std::string field;
    bool begun = false;  // the record has a byte
    scan_state state = field_start;
    auto fault = [&](model_fault kind) {
        if (record.fault == model_fault::none)
            record.fault = kind;
    };
    auto add = [&](char c) {
        field += c;
        if (field.size() == csv_field_cap + 1)
            fault(model_fault::long_field);
    };
    auto finish_record = [&](std::size_t next_start) {
        record.fields.push_back(field);
        field.clear();
        records.push_back(record);
        record = model_record{};
        record.start = next_start;
        begun = false;
    };
    for (std::size_t i = 0; i < input.size(); ++i) {
        const char c = input[i];
        for (;;) {
            const transition t = table[state][class_of(c, separator)];
            if (t.act != take_lf && t.act != again)
                begun = true;
            state = t.next;
            switch (t.act) {
            case nothing: break;
            case append: add(c); break;
            case append_quote: add('"'); break;
            case end_field:
                record.fields.push_back(field);
                field.clear();
                break;
            case end_record: finish_record(i + 1); break;
            case end_record_cr: finish_record(i + 1); break;
            case mark_stray:
                fault(model_fault::stray_text);
                add(c);
                break;
            case take_lf: record.start = i + 1; break;
            case again: continue;
            }
            break;
        }
    }
    if (state == quoted || state == cr_quoted)
        fault(model_fault::open_quote);
    if (begun)
        finish_record(input.size());
    return records;
}

// The physical line of each offset: 1 plus the line ends before it, a line
// end being LF, or CR not followed by LF.
std::vector<long> lines_of(std::string_view input)
{
    std::vector<long> lines(input.size() + 1, 1);
    for (std::size_t i = 0; i < input.size(); ++i) {
        const bool line_end =
            input[i] == '\n' || (input[i] == '\r' && (i + 1 >= input.size() || input[i + 1] != '\n'));
        lines[i + 1] = lines[i] + (line_end ? 1 : 0);
    }
    return lines;
}

const char* const used_names[chirp_used_columns] = {"Location", "Name", "Frequency", "Duplex", "Offset"};

// The names the checks give the kinds of fault, the model's and the
// reader's alike.
const char* model_fault_name(model_fault fault)
{
    switch (fault) {
    case model_fault::long_field: return "long field";
    case model_fault::open_quote: return "open quote";
    case model_fault::stray_text: return "text after quote";
    case model_fault::none: break;
    }
    return "none";
}

const char* csv_fault_name(csv_fault fault)
{
    switch (fault) {
    case csv_fault::long_field: return "long field";
    case csv_fault::open_quote: return "open quote";
    case csv_fault::text_after_quote: return "text after quote";
    case csv_fault::none: break;
    }
    return "none";
}

// A fault of the CHIRP reader as the model words it: the kind, and the
// column or the field where the kind has one.
std::string chirp_fault_words(const chirp_fault& fault)
{
    const std::string column(chirp_column_names[static_cast<int>(fault.column)]);
    const std::string field(fault.field);
    switch (fault.problem) {
    case chirp_problem::none: return "none";
    case chirp_problem::cannot_open: return "cannot open";
    case chirp_problem::cannot_read: return "cannot read";
    case chirp_problem::no_header: return "no rows";
    case chirp_problem::utf16_le: return "utf-16 le";
    case chirp_problem::utf16_be: return "utf-16 be";
    case chirp_problem::no_column: return "no column " + column;
    case chirp_problem::long_field: return "long field";
    case chirp_problem::open_quote: return "open quote";
    case chirp_problem::text_after_quote: return "text after quote";
    case chirp_problem::no_field: return "no field " + column;
    case chirp_problem::bad_frequency: return column + " bad [" + field + "]";
    case chirp_problem::bad_duplex: return column + " bad [" + field + "]";
    case chirp_problem::bad_offset: return column + " bad [" + field + "]";
    case chirp_problem::no_chirp_column: {
        std::string words = "no chirp column:";
        for (int i = 0; i < fault.name_count; ++i)
            words += " [" + fault.names[i] + "]";
        return words + " of " + std::to_string(fault.header_fields);
    }
    case chirp_problem::not_utf8: return "notice";
    }
    return "?";
}

struct model_records {
    std::vector<model_record> records;
    std::vector<long> line_at;  // of each offset of the body
};

std::string_view body_of(std::string_view input)
{
    const bool bom = input.substr(0, 3) == "\xef\xbb\xbf";
    return bom ? input.substr(3) : input;
}

// The records of a file, after a byte order mark at its very start.
model_records model_csv(std::string_view input, char separator = ',')
{
    const std::string_view body = body_of(input);
    return {cut_records(body, separator), lines_of(body)};
}

// The separator of a header row beginning at `start`: its raw first line
// up to a CR or LF decides.
char separator_at(std::string_view body, std::size_t start)
{
    const std::string_view rest = body.substr(start);
    const std::string_view first_line = rest.substr(0, rest.find_first_of("\r\n"));
    const bool comma = first_line.find(',') != std::string_view::npos;
    const bool semicolon = first_line.find(';') != std::string_view::npos;
    return !comma && semicolon ? ';' : ',';
}

// UTF-8 by decoding: the count of leading ones gives the length, each
// continuation adds six bits, and the value must need that length, be no
// surrogate and be at most U+10FFFF.
bool model_utf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        while (length < 8 && (lead << length & 0x80) != 0)
            ++length;
        if (length == 0) {
            ++i;
            continue;
        }
        if (length == 1 || length > 4 || i + length > text.size())
            return false;
        std::uint32_t value = lead & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 2)
                return false;
            value = value << 6 | (next & 0x3F);
        }
        const std::uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < least[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

// Windows-1252 as UTF-8 text: the characters of 80 to 9F written out, the
// rest of the upper half Latin-1.
std::string model_windows_1252(std::string_view text)
{
    static const char* const row_80[32] = {
        "€", "\uFFFD", "‚", "ƒ", "„", "…", "†", "‡", "ˆ", "‰", "Š", "‹", "Œ", "\uFFFD", "Ž", "\uFFFD",
        "\uFFFD", "‘", "’", "“", "”", "•", "–", "—", "˜", "™", "š", "›", "œ", "\uFFFD", "ž", "Ÿ"};
    std::string out;
    for (const char c : text) {
        const unsigned byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else if (byte < 0xA0)
            out += row_80[byte - 0x80];
        else
            out += std::string{static_cast<char>(0xC0 + byte / 64), static_cast<char>(0x80 + byte % 64)};
    }
    return out;
}

bool all_empty(const model_record& r)
{
    for (const std::string& f : r.fields)
        if (!f.empty())
            return false;
    return true;
}

// What the CHIRP reader must give: one line per outcome, "LINE: malformed
// WORDS" with the words of chirp_fault_words, or "LINE: " and the channel.
std::vector<std::string> model_file(std::string_view input, bool& opened, long& header_line,
                                    std::string& header_words)
{
    std::vector<std::string> outcomes;
    const std::string_view body = body_of(input);
    const std::vector<long> line_at = lines_of(body);
    opened = false;
    header_line = 0;
    // UTF-16 is told by the first two bytes: its byte order mark, or an
    // ASCII character beside its NUL byte.
    if (body.size() >= 2) {
        const unsigned lead = static_cast<unsigned char>(body[0]), next = static_cast<unsigned char>(body[1]);
        const bool ascii_lead = lead != 0 && lead < 0x80, ascii_next = next != 0 && next < 0x80;
        if ((lead == 0xff && next == 0xfe) || (ascii_lead && next == 0)) {
            header_words = "utf-16 le";
            return outcomes;
        }
        if ((lead == 0xfe && next == 0xff) || (lead == 0 && ascii_next)) {
            header_words = "utf-16 be";
            return outcomes;
        }
    }
    // Row by row up to the header, each cut with its own separator.
    std::size_t start = 0;
    model_record header;
    char separator = ',';
    for (;;) {
        if (start >= body.size()) {
            header_words = "no rows";
            return outcomes;
        }
        separator = separator_at(body, start);
        const std::vector<model_record> cut = cut_records(body.substr(start), separator);
        header = cut.at(0);
        header.start += start;
        start = cut.size() > 1 ? start + cut[1].start : body.size();
        if (header.fault != model_fault::none || !all_empty(header))
            break;
    }
    header_line = line_at[header.start];
    if (header.fault != model_fault::none) {
        header_words = model_fault_name(header.fault);
        return outcomes;
    }
    long position[chirp_used_columns];
    bool any = false;
    for (int column = 0; column < chirp_used_columns; ++column) {
        position[column] = -1;
        for (std::size_t i = header.fields.size(); i-- > 0;)
            if (lower_ascii(header.fields[i]) == lower_ascii(used_names[column]))
                position[column] = static_cast<long>(i);
        any = any || position[column] >= 0;
    }
    if (!any) {
        header_words = "no chirp column:";
        for (std::size_t i = 0; i < header.fields.size() && i < 8; ++i)
            header_words += " [" + (model_utf8(header.fields[i]) ? header.fields[i] : model_windows_1252(header.fields[i])) + "]";
        header_words += " of " + std::to_string(header.fields.size());
        return outcomes;
    }
    for (int column = 0; column < chirp_used_columns; ++column) {
        if (position[column] < 0) {
            header_words = std::string("no column ") + used_names[column];
            return outcomes;
        }
    }
    opened = true;
    header_line = 0;
    // The rest of the file with the header's separator; a `;` file's
    // numbers with their comma as the point.
    std::vector<model_record> records = cut_records(body.substr(start), separator);
    for (model_record& r : records)
        r.start += start;
    auto number = [&](std::string text) {
        if (separator == ';')
            std::replace(text.begin(), text.end(), ',', '.');
        return model_mhz_field(text);
    };
    bool windows_1252 = false;
    const model_records model{records, line_at};
    for (std::size_t next = 0; next < records.size(); ++next) {
        const model_record& r = records[next];
        const std::string line = std::to_string(model.line_at[r.start]) + ": ";
        if (r.fault != model_fault::none) {
            outcomes.push_back(line + "malformed " + model_fault_name(r.fault));
            continue;
        }
        if (all_empty(r))
            continue;
        const char* missing = nullptr;
        long missing_position = -1;
        for (int column = 0; column < chirp_used_columns; ++column)
            if (position[column] >= static_cast<long>(r.fields.size()) &&
                (missing == nullptr || position[column] < missing_position)) {
                missing = used_names[column];
                missing_position = position[column];
            }
        if (missing != nullptr) {
            outcomes.push_back(line + "malformed no field " + missing);
            continue;
        }
        auto field = [&](int column) { return r.fields[static_cast<std::size_t>(position[column])]; };
        const std::optional<hertz> receive = number(field(2));
        if (!receive) {
            outcomes.push_back(line + "malformed Frequency bad [" + field(2) + "]");
            continue;
        }
        const std::string duplex_text(model_trim(field(3)));
        static const char* const words[] = {"", "+", "-", "split", "off"};
        static const char* const shown[] = {"none", "+", "-", "split", "off"};
        int mode = -1;
        for (int i = 0; i < 5; ++i)
            if (duplex_text == words[i])
                mode = i;
        if (mode < 0) {
            outcomes.push_back(line + "malformed Duplex bad [" + field(3) + "]");
            continue;
        }
        hertz offset = 0;
        if (mode >= 1 && mode <= 3) {
            const std::optional<hertz> value = number(field(4));
            if (!value) {
                outcomes.push_back(line + "malformed Offset bad [" + field(4) + "]");
                continue;
            }
            offset = *value;
        }
        if (!windows_1252 && !(model_utf8(field(0)) && model_utf8(field(1)))) {
            windows_1252 = true;
            outcomes.push_back(line + "notice");
        }
        const std::string location = windows_1252 ? model_windows_1252(field(0)) : field(0);
        const std::string name = windows_1252 ? model_windows_1252(field(1)) : field(1);
        outcomes.push_back(line + location + "|" + name + "|" + std::to_string(*receive) + "|" +
                           shown[mode] + "|" + std::to_string(offset));
    }
    return outcomes;
}

// The input in a memory file that the readers open by name.
std::string memory_file_of(std::string_view input)
{
    static int memory_file = -1;
    if (memory_file < 0) {
        memory_file = memfd_create("plan_input", 0);
        check(memory_file >= 0, "memfd_create");
    }
    check(ftruncate(memory_file, 0) == 0, "ftruncate");
    check(pwrite(memory_file, input.data(), input.size(), 0) == static_cast<ssize_t>(input.size()), "pwrite");
    return "/proc/self/fd/" + std::to_string(memory_file);
}

// The sets of positions the CSV reader alone keeps, chosen by the input:
// in order and not, the most it keeps, none, and beyond most records.
struct kept_set {
    int count;
    long positions[csv_most_kept_fields];
};

constexpr kept_set kept_sets[8] = {
    {5, {0, 1, 2, 3, 4}},
    {3, {4, 2, 0}},
    {1, {0}},
    {0, {}},
    {2, {7, 1}},
    {8, {3, 0, 5, 2, 6, 1, 4, 8}},
    {1, {1}},
    {2, {2, 10}},
};

// A record as the checks compare them: "line L, fault F, fields N, empty E"
// and, without a fault, the kept texts.
std::string record_words(long line, const char* fault, long fields, bool empty, const std::string& kept)
{
    return "line " + std::to_string(line) + ", fault " + fault + ", fields " + std::to_string(fields) +
           ", empty " + (empty ? "yes" : "no") + kept;
}

// Every record of the file at `path` as `read` gives it, kept fields of
// faulty records included.
template <typename Read>
std::string csv_transcript(const std::string& path, const kept_set& set, char separator, Read read)
{
    csv_file file;
    int error = 0;
    check(open_csv_file(file, path.c_str(), error), "the CSV reader opens a memory file");
    set_csv_separator(file, separator);
    keep_csv_fields(file, set.positions, set.count);
    std::string transcript;
    csv_record record;
    while (read(file, record) == csv_read::record) {
        std::string kept;
        for (int i = 0; i < set.count; ++i)
            kept += " [" + std::string(record.kept[i]) + "]";
        transcript += record_words(record.line, csv_fault_name(record.fault), record.fields, record.empty, kept) + "\n";
    }
    close_csv_file(file);
    return transcript;
}

void check_csv_records(std::string_view input, const kept_set& set, char separator)
{
    const model_records model = model_csv(input, separator);
    long last = -1;
    for (int i = 0; i < set.count; ++i)
        last = std::max(last, set.positions[i]);
    std::vector<std::string> expected;
    for (const model_record& r : model.records) {
        const long held = static_cast<long>(r.fields.size());
        std::string kept;
        if (r.fault == model_fault::none)
            for (int i = 0; i < set.count; ++i)
                kept += " [" + (set.positions[i] < held ? r.fields[static_cast<std::size_t>(set.positions[i])] : std::string()) + "]";
        expected.push_back(record_words(model.line_at[r.start], model_fault_name(r.fault), std::min(held, last + 1),
                                        all_empty(r), kept));
    }

    const std::string path = memory_file_of(input);
    csv_file file;
    int error = 0;
    check(open_csv_file(file, path.c_str(), error), "the CSV reader opens a memory file");
    set_csv_separator(file, separator);
    keep_csv_fields(file, set.positions, set.count);
    const std::string shown_input = "input of " + std::to_string(input.size()) + " bytes";
    csv_record record;
    std::size_t index = 0;
    for (;;) {
        const csv_read outcome = read_csv_record(file, record);
        if (outcome == csv_read::end)
            break;
        check(outcome == csv_read::record, "no read failure of the CSV reader from memory", shown_input);
        check(index < expected.size(), "no more records than the model", shown_input);
        std::string kept;
        if (record.fault == csv_fault::none)
            for (int i = 0; i < set.count; ++i)
                kept += " [" + std::string(record.kept[i]) + "]";
        for (int i = 0; i < set.count; ++i)
            check(record.kept[i].size() <= csv_field_cap, "kept fields within the cap", shown_input);
        const std::string got = record_words(record.line, csv_fault_name(record.fault), record.fields, record.empty, kept);
        check(got == expected[index], "a record as the model has it",
              "reader: " + got + "; model: " + expected[index]);
        ++index;
    }
    check(index == expected.size(), "every record of the model", shown_input);
    check(read_csv_record(file, record) == csv_read::end, "the end of the records stays the end");
    close_csv_file(file);
    check(csv_transcript(path, set, separator, read_csv_record) ==
              csv_transcript(path, set, separator, read_csv_record_plainly),
          "the shortcut gives the records of the field scanner, faulty ones too", shown_input);
}

void check_channel_file(std::string_view input)
{
    const std::string path = memory_file_of(input);

    bool model_opened;
    long model_header_line;
    std::string header_words;
    const std::vector<std::string> expected = model_file(input, model_opened, model_header_line, header_words);

    chirp_file file;
    chirp_fault fault;
    const bool opened = open_chirp_file(file, path.c_str(), fault);
    const std::string shown_input = "input of " + std::to_string(input.size()) + " bytes";
    check(opened == model_opened, "the file opens as the model says", shown_input + ", fault: " + chirp_fault_words(fault));
    if (!opened) {
        close_chirp_file(file);
        check(fault.line == model_header_line, "the header row's line", shown_input);
        check(chirp_fault_words(fault) == header_words, "the open failure's fault",
              chirp_fault_words(fault) + " / " + header_words);
        return;
    }
    chirp_channel channel;
    std::size_t index = 0;
    for (;;) {
        const chirp_read outcome = read_chirp_channel(file, channel, fault);
        if (file.notice.problem != chirp_problem::none) {
            check(index < expected.size(), "no more outcomes than the model", shown_input);
            const std::string got = std::to_string(file.notice.line) + ": " + chirp_fault_words(file.notice);
            check(got == expected[index], "a notice as the model has it", "reader: " + got + "; model: " + expected[index]);
            ++index;
            file.notice.problem = chirp_problem::none;
            check(outcome == chirp_read::channel, "a notice comes with a channel", shown_input);
        }
        if (outcome == chirp_read::end)
            break;
        check(outcome != chirp_read::failed, "no read failure from memory", chirp_fault_words(fault));
        check(index < expected.size(), "no more rows than the model", shown_input);
        const std::string& want = expected[index++];
        const std::string line = std::to_string(channel.line) + ": ";
        if (outcome == chirp_read::malformed) {
            check(fault.line == channel.line, "the fault names the row's line", shown_input);
            const std::string got = line + "malformed " + chirp_fault_words(fault);
            check(got == want, "a malformed row as the model has it", "reader: " + got + "; model: " + want);
        } else {
            const std::string got = line + channel.location + "|" + channel.name + "|" +
                                    std::to_string(channel.receive) + "|" +
                                    plan_test::duplex_word(channel.mode) + "|" + std::to_string(channel.offset);
            check(got == want, "a channel as the model has it", "reader: " + got + "; model: " + want);
            check(channel.location.size() <= csv_field_cap && channel.name.size() <= csv_field_cap,
                  "fields within the cap");
        }
    }
    check(index == expected.size(), "every row of the model", shown_input);
    // Once at the end, the end stays.
    check(read_chirp_channel(file, channel, fault) == chirp_read::end, "the end stays the end");
    close_chirp_file(file);
}

const char* const headers[] = {
    ("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,TStep,"
     "Skip,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n"),
    "Offset,Duplex,Mode,\"Frequency\",Name,Location\n",
    "Location, Name,Name,Frequency,Duplex,Offset\n",
    "Location,Name,Frequency,Duplex,Offset,Tone\r",
    "location;NAME;Frequency;dUPLEX;offset;Tone\r\n",
    "\"Location\";\"Name\";\"Frequency\";\"Duplex\";\"Offset\"\n",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const unsigned selector = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (selector & 3) {
    case 0: {
        const unsigned header = selector >> 2 & 7;
        const std::string file = header >= 2 ? std::string(headers[header - 2]) + std::string(text) : std::string(text);
        check_csv_records(file, kept_sets[selector >> 5 & 7], (header & 1) != 0 ? ';' : ',');
        check_channel_file(file);
        break;
    }
    case 1:
        if (selector & 8)
            check_step(text);
        else
            check_operand(text, (selector & 4) != 0);
        break;
    case 2:
        check_mhz_field(text);
        break;
    case 3:
        check_pattern(text);
        break;
    }
    return 0;
}
