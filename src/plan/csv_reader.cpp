#include "plan/csv_reader.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "plan/descriptors.h"

#ifndef KELMOR_CSV_BUFFER_SIZE
#define KELMOR_CSV_BUFFER_SIZE 65536
#endif

namespace {

// Bytes read from the file at a time. The fuzz build makes it tiny, so that
// every field, quote and line end comes to lie across a refill.
constexpr std::size_t buffer_size = KELMOR_CSV_BUFFER_SIZE;
static_assert(buffer_size >= 3, "the byte order mark must fit in the buffer");

// The longest first line of a header row that is looked at whole to choose
// its separator; the buffer grows to hold it, and no further.
constexpr std::size_t most_header_line_bytes = std::size_t{1} << 20;
static_assert(most_header_line_bytes >= buffer_size);

// The bytes that end a run of ordinary bytes inside quotes (outside them
// the file's separator decides: csv_file::unquoted_stop).
struct byte_classes {
    bool quoted_stop[256];
};

constexpr byte_classes make_byte_classes()
{
    byte_classes classes{};
    for (const unsigned char c : {'"', '\n', '\r'})
        classes.quoted_stop[c] = true;
    return classes;
}

constexpr byte_classes classes = make_byte_classes();

// Gives the buffer room for `capacity` bytes (and a word past them for the
// last load of find_separator), keeping the bytes not yet scanned, which
// must fit, at its front.
void set_buffer_capacity(csv_file& file, std::size_t capacity)
{
    auto buffer = std::make_unique<char[]>(capacity + sizeof(std::uint64_t));
    const std::size_t kept = file.buffer ? file.end - file.begin : 0;
    if (kept > 0)
        std::memcpy(buffer.get(), file.buffer.get() + file.begin, kept);
    file.buffer = std::move(buffer);
    ++file.pieces;
    file.capacity = capacity;
    file.begin = 0;
    file.end = kept;
    file.no_line_feed_from = SIZE_MAX;
}

// Reads at most `asked` bytes to `into` by one read of the system, waiting
// where the descriptor is not ready: a whole buffer at a time from a file,
// and from a pipe or a terminal what it holds, without waiting for more, so
// that each record is taken as soon as it comes. A read that brings nothing
// is the last: the data has ended, or the read has failed (`read_error`
// says why). What came before a failure is scanned all the same, so the
// records it holds are not lost.
std::size_t read_piece(csv_file& file, char* into, std::size_t asked)
{
    int error = 0;
    const std::size_t got = read_available(file.descriptor, into, asked, error);
    ++file.pieces;
    if (got == 0) {
        file.at_end = true;
        file.read_error = error;
    }
    return got;
}

// Reads the next piece of the file into the buffer, once all before it is
// scanned. False at the end of the data, or when the read fails
// (`read_error` says so).
bool refill(csv_file& file)
{
    if (file.at_end)
        return false;
    file.begin = 0;
    file.end = read_piece(file, file.buffer.get(), file.capacity);
    file.no_line_feed_from = SIZE_MAX;
    return file.end > 0;
}

// Reads more of the file behind the bytes not yet scanned, moving those to
// the front of the buffer first. False when nothing more came, or the buffer
// is full of bytes not yet scanned.
[[gnu::always_inline]] inline bool read_more(csv_file& file)
{
    const std::size_t kept = file.end - file.begin;
    if (file.at_end || kept == file.capacity)
        return false;
    if (file.begin > 0) {
        std::memmove(file.buffer.get(), file.buffer.get() + file.begin, kept);
        file.begin = 0;
        file.end = kept;
    }
    const std::size_t got = read_piece(file, file.buffer.get() + file.end, file.capacity - file.end);
    file.end += got;
    file.no_line_feed_from = SIZE_MAX;
    return got > 0;
}

// The next byte, not taken, or -1 at the end of the data.
int peek(csv_file& file)
{
    if (file.begin == file.end && !refill(file))
        return -1;
    return static_cast<unsigned char>(file.buffer[file.begin]);
}

void set_fault(csv_record& record, csv_fault fault)
{
    if (record.fault == csv_fault::none)
        record.fault = fault;
}

// Adds bytes of a field: to its text when the field is kept, and to its
// length in any case. Past the cap the record is faulty and the text holds
// the field's first csv_field_cap bytes, however the reads cut it.
void keep(std::string* text, const char* bytes, std::size_t count, std::size_t& length,
          csv_record& record)
{
    if (length <= csv_field_cap && count <= csv_field_cap - length) [[likely]] {
        length += count;
        if (text != nullptr)
            text->append(bytes, count);
        return;
    }
    const std::size_t room = length < csv_field_cap ? csv_field_cap - length : 0;
    length += count;
    set_fault(record, csv_fault::long_field);
    if (text != nullptr)
        text->append(bytes, room);
}

// The ordinary bytes of a field up to the next byte that `stops` marks,
// read on across refills and kept: that byte, taken, or -1 when the data
// ends first.
int take_to_stop(csv_file& file, const bool (&stops)[256], std::string* text, std::size_t& length,
                 csv_record& record)
{
    for (;;) {
        if (file.begin == file.end && !refill(file))
            return -1;
        const char* data = file.buffer.get();
        std::size_t at = file.begin;
        while (at < file.end && !stops[static_cast<unsigned char>(data[at])])
            ++at;
        keep(text, data + file.begin, at - file.begin, length, record);
        file.begin = at;
        if (at < file.end) {
            ++file.begin;
            return static_cast<unsigned char>(data[at]);
        }
    }
}

// The rest of a quoted field, after its opening quote. True at the closing
// quote, false when the data ends first. A doubled quote is one quote; line
// ends inside are kept as they are and counted.
bool scan_quoted(csv_file& file, std::string* text, std::size_t& length, csv_record& record)
{
    for (;;) {
        const int stop_byte = take_to_stop(file, classes.quoted_stop, text, length, record);
        if (stop_byte < 0)
            return false;
        const char stop = static_cast<char>(stop_byte);
        if (stop == '"') {
            if (peek(file) != '"')
                return true;
            ++file.begin;
            keep(text, &stop, 1, length, record);
            continue;
        }
        keep(text, &stop, 1, length, record);
        ++file.next_line;
        if (stop == '\r' && peek(file) == '\n') {
            ++file.begin;
            keep(text, "\n", 1, length, record);
        }
    }
}

// One field, up to and with the comma or line end after it.
csv_field_end scan_field(csv_file& file, std::string* text, csv_record& record)
{
    ++record.fields;
    std::size_t length = 0;
    if (peek(file) == '"') {
        ++file.begin;
        if (!scan_quoted(file, text, length, record)) {
            set_fault(record, csv_fault::open_quote);
            if (length > 0)
                record.empty = false;
            return csv_field_end::data;
        }
        const int next = peek(file);
        if (next != -1 && next != static_cast<unsigned char>(file.separator) && next != '\n' && next != '\r') {
            // The rest up to the next comma or line end belongs to this field;
            // its quotes are ordinary bytes.
            set_fault(record, csv_fault::text_after_quote);
            text = nullptr;
        }
    }
    const int stop = take_to_stop(file, file.unquoted_stop, text, length, record);
    if (length > 0)
        record.empty = false;
    if (stop < 0)
        return csv_field_end::data;
    if (stop == static_cast<unsigned char>(file.separator))
        return csv_field_end::comma;
    ++file.next_line;
    if (stop == '\r' && peek(file) == '\n')
        ++file.begin;
    return csv_field_end::line;
}

// The first separator from `from` on, which must come before the end of
// the buffer's room. Eight bytes at a time: a byte equal to the separator
// is a zero byte of the word XOR eight separators, and the lowest such byte
// is found exactly. The buffer has a word's room past its end for the last
// load. `separators` is the separator in each of the eight bytes. Every
// byte looked at, and a few past the separator, go into `seen` (OR), which
// tells whether a byte above 127 may be among them.
const char* find_separator(const char* from, std::uint64_t separators, std::uint64_t& seen)
{
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101;
        constexpr std::uint64_t highs = 0x8080808080808080;
        for (;; from += sizeof(std::uint64_t)) {
            std::uint64_t word;
            std::memcpy(&word, from, sizeof word);
            seen |= word;
            const std::uint64_t bytes = word ^ separators;
            const std::uint64_t commas = (bytes - ones) & ~bytes & highs;
            if (commas != 0)
                return from + (std::countr_zero(commas) >> 3);
        }
    } else {
        for (const auto separator = static_cast<char>(separators & 0xFF); *from != separator; ++from)
            seen |= static_cast<unsigned char>(*from);
        return from;
    }
}

bool only_separators(const char* from, const char* to, char separator)
{
    for (; from < to; ++from)
        if (*from != separator)
            return false;
    return true;
}

// The text kept for the field at `position` of a record, or none when that
// field is not kept.
std::string* text_at(csv_file& file, long position)
{
    for (int kept = 0; kept < file.kept_count; ++kept)
        if (file.kept_position[kept] == position)
            return &file.text[kept];
    return nullptr;
}

// The rest of a record, by the field scanner alone, after a field that
// ended with `end` (a comma, also at the record's start: the fields from
// `begin` on follow, the first of them field `record.fields`, from 0): its
// kept fields into their texts. The kept fields before, kept_order[0,
// taken), are taken already, and lie outside the buffer.
[[gnu::noinline]] csv_read scan_rest_of_record(csv_file& file, csv_record& record, int taken,
                                               csv_field_end end)
{
    for (int i = taken; i < file.kept_count; ++i)
        file.text[file.kept_order[i]].clear();
    while (end == csv_field_end::comma)
        end = scan_field(file, text_at(file, record.fields), record);
    if (end == csv_field_end::data && file.read_error != 0)
        return csv_read::failed;
    if (record.fields > file.last_kept_position + 1)
        record.fields = file.last_kept_position + 1;
    for (int i = taken; i < file.kept_count; ++i)
        record.kept[file.kept_order[i]] = file.text[file.kept_order[i]];
    return csv_read::record;
}

// The fields of a record that the shortcut reads, [from, to) in the buffer,
// `to` its CR or LF and `line_feed` its line feed, and `quote` its first
// quote (`to` for none: then no field is the scanner's). See
// scan_plain_record.
csv_read take_plain_fields(csv_file& file, csv_record& record, const char* from, char* to, const char* line_feed,
                           const char* quote)
{
    char* const data = file.buffer.get();
    // A separator in place of the line end (or of the CR before it) stops
    // every search for one at the record's end; that byte is not read
    // again, but by the scanner, which is given it back.
    const char separator = file.separator;
    const char line_end = *to;
    *to = separator;
    // `field` is where field `position` begins; `taken` kept fields (in
    // kept_order) are found. The fields from `plain` on are the shortcut's.
    const char* field = from;
    const char* plain = from;
    long position = 0;
    int taken = 0;
    bool scanned = false;  // a field was the scanner's
    std::uint64_t seen = 0;
    const std::uint64_t separators = 0x0101010101010101 * static_cast<unsigned char>(separator);
    for (;;) {
        const char* end = find_separator(field, separators, seen);
        if (end > quote) [[unlikely]] {
            // This field holds a quote. The kept fields found so far leave
            // the buffer, which the scanner may refill.
            *to = line_end;
            for (int i = 0; i < taken; ++i) {
                const int kept = file.kept_order[i];
                if (record.kept[kept].data() != file.text[kept].data())
                    record.kept[kept] = file.text[kept].assign(record.kept[kept]);
            }
            if (!only_separators(plain, field, separator))
                record.empty = false;
            scanned = true;
            record.fields = position;
            file.begin = static_cast<std::size_t>(field - data);
            const std::size_t pieces = file.pieces;
            std::string* text = nullptr;
            if (taken < file.kept_count && position == file.kept_position[file.kept_order[taken]]) {
                text = &file.text[file.kept_order[taken]];
                text->clear();
            }
            const csv_field_end how = scan_field(file, text, record);
            if (text != nullptr)
                record.kept[file.kept_order[taken++]] = *text;
            const char* const next = data + file.begin;
            const bool in_line = file.pieces == pieces;
            if (in_line && how == csv_field_end::comma && next <= to) {
                field = plain = next;
                ++position;
                quote = static_cast<const char*>(std::memchr(field, '"', static_cast<std::size_t>(to - field)));
                if (quote == nullptr)
                    quote = to;
                *to = separator;
                continue;
            }
            if (!(in_line && how == csv_field_end::line && next == line_feed + 1))
                return scan_rest_of_record(file, record, taken, how);
            // The record ends with this field, and the scanner has taken its
            // line end.
            plain = to;
            break;
        }
        if (taken < file.kept_count && position == file.kept_position[file.kept_order[taken]])
            record.kept[file.kept_order[taken++]] = std::string_view(field, static_cast<std::size_t>(end - field));
        if (end == to || (taken == file.kept_count && quote == to)) {
            file.begin = static_cast<std::size_t>(line_feed + 1 - data);
            ++file.next_line;
            break;
        }
        field = end + 1;
        ++position;
    }
    // Too few fields: those not found are none.
    record.fields = std::min(position + 1, file.last_kept_position + 1);
    for (int i = taken; i < file.kept_count; ++i)
        record.kept[file.kept_order[i]] = {};
    record.high_bytes = scanned || (seen & 0x8080808080808080) != 0;
    // Stops at the first byte of any record that holds something.
    if (record.empty)
        record.empty = only_separators(plain, to, separator);
    return csv_read::record;
}

// The shortcut for the common record, read at once: wholly in the buffer,
// ended by a line feed, no longer than the cap, without carriage returns
// but the one before its line feed. Its fields are found by their
// separators and left where they are, in the buffer, which stays as it is
// until the next record is read; so no quoting rule applies to them. A
// field that holds a quote is the field scanner's, scan_field, from its
// first byte: when the scanner ends it within the line, the shortcut goes
// on with the next field, else the scanner reads the rest of the record.
// Nothing, having taken nothing, for any other record: the scanner reads it
// from its first byte.
std::optional<csv_read> scan_plain_record(csv_file& file, csv_record& record)
{
    if (file.begin >= file.no_line_feed_from)
        return std::nullopt;
    char* data = file.buffer.get();
    const char* from = data + file.begin;
    auto line_feed = static_cast<const char*>(std::memchr(from, '\n', file.end - file.begin));
    // A pipe or a terminal may give the record in pieces: read on till its
    // line feed, while the buffer has room.
    while (line_feed == nullptr) {
        if (!read_more(file)) {
            file.no_line_feed_from = file.begin;
            return std::nullopt;
        }
        from = data + file.begin;
        line_feed = static_cast<const char*>(std::memchr(from, '\n', file.end - file.begin));
    }
    char* const to = data + ((line_feed > from && line_feed[-1] == '\r' ? line_feed - 1 : line_feed) - data);
    const std::size_t size = static_cast<std::size_t>(to - from);
    if (size > csv_field_cap || std::memchr(from, '\r', size) != nullptr)
        return std::nullopt;
    const auto quote = static_cast<const char*>(std::memchr(from, '"', size));
    return take_plain_fields(file, record, from, to, line_feed, quote != nullptr ? quote : to);
}

void start_record(csv_file& file, csv_record& record)
{
    record.line = file.next_line;
    record.fields = 0;
    record.empty = true;
    record.fault = csv_fault::none;
    record.high_bytes = true;
}

}  // namespace

bool open_csv_file(csv_file& file, const char* path, int& error)
{
    close_csv_file(file);
    file.next_line = 1;
    set_csv_separator(file, ',');
    // Only "-" (or no path) is standard input: an empty name, such as an
    // unset variable of a script, is a file that cannot be opened.
    if (path == nullptr || std::strcmp(path, "-") == 0) {
        file.descriptor = STDIN_FILENO;
        file.own_descriptor = false;
    } else {
        if (path[0] == '\0') {
            error = ENOENT;
            return false;
        }
        do
            file.descriptor = open(path, O_RDONLY | O_CLOEXEC);
        while (file.descriptor < 0 && errno == EINTR);
        if (file.descriptor < 0) {
            error = errno;
            return false;
        }
        file.own_descriptor = true;
    }
    set_buffer_capacity(file, buffer_size);
    file.begin = file.end = 0;
    file.at_end = false;
    file.read_error = 0;
    file.no_line_feed_from = SIZE_MAX;
    file.kept_count = 0;
    file.last_kept_position = -1;
    // A spreadsheet's "CSV UTF-8" begins with a byte order mark, which a
    // pipe may give in pieces.
    if (peek(file) == 0xef)
        while (file.end - file.begin < 3 && read_more(file)) {
        }
    if (peek(file) == 0xef && file.end - file.begin >= 3 &&
        std::memcmp(file.buffer.get() + file.begin, "\xef\xbb\xbf", 3) == 0)
        file.begin += 3;
    file.utf16 = csv_utf16::none;
    // A spreadsheet's "Unicode text" is UTF-16, with or without its byte
    // order mark; a header row in it begins with an ASCII letter and its
    // NUL byte, which no UTF-8 file holds. A pipe may give the two bytes
    // apart.
    if (peek(file) >= 0)
        while (file.end - file.begin < 2 && read_more(file)) {
        }
    if (file.end - file.begin >= 2) {
        const auto first = static_cast<unsigned char>(file.buffer[file.begin]);
        const auto second = static_cast<unsigned char>(file.buffer[file.begin + 1]);
        if ((first == 0xff && second == 0xfe) || (first != 0 && first < 0x80 && second == 0))
            file.utf16 = csv_utf16::little_endian;
        else if ((first == 0xfe && second == 0xff) || (first == 0 && second != 0 && second < 0x80))
            file.utf16 = csv_utf16::big_endian;
    }
    return true;
}

void close_csv_file(csv_file& file)
{
    if (file.own_descriptor && file.descriptor >= 0)
        close(file.descriptor);
    file.descriptor = -1;
    file.own_descriptor = false;
    file.buffer.reset();
    file.begin = file.end = 0;
    file.at_end = false;
}

void set_csv_separator(csv_file& file, char separator)
{
    file.separator = separator;
    for (bool& stop : file.unquoted_stop)
        stop = false;
    for (const char c : {separator, '\n', '\r'})
        file.unquoted_stop[static_cast<unsigned char>(c)] = true;
}

void keep_csv_fields(csv_file& file, const long* positions, int count)
{
    file.kept_count = count;
    file.last_kept_position = -1;
    for (int kept = 0; kept < count; ++kept) {
        file.kept_position[kept] = positions[kept];
        // Insertion into the kept fields by rising position.
        int at = kept;
        for (; at > 0 && file.kept_position[file.kept_order[at - 1]] > positions[kept]; --at)
            file.kept_order[at] = file.kept_order[at - 1];
        file.kept_order[at] = kept;
        if (positions[kept] > file.last_kept_position)
            file.last_kept_position = positions[kept];
        file.text[kept].reserve(csv_field_cap);
    }
}

csv_read read_csv_record(csv_file& file, csv_record& record)
{
    if (peek(file) == -1)
        return file.read_error != 0 ? csv_read::failed : csv_read::end;
    start_record(file, record);
    if (const std::optional<csv_read> outcome = scan_plain_record(file, record))
        return *outcome;
    return scan_rest_of_record(file, record, 0, csv_field_end::comma);
}

csv_read read_csv_record_plainly(csv_file& file, csv_record& record)
{
    if (peek(file) == -1)
        return file.read_error != 0 ? csv_read::failed : csv_read::end;
    start_record(file, record);
    return scan_rest_of_record(file, record, 0, csv_field_end::comma);
}

bool begin_csv_record(csv_file& file, csv_record& record)
{
    if (peek(file) == -1)
        return false;
    start_record(file, record);
    return true;
}

csv_field_end read_csv_field(csv_file& file, csv_record& record, std::string& text)
{
    text.clear();
    return scan_field(file, &text, record);
}

namespace {

char fold_case(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view field, std::string_view name)
{
    if (field.size() != name.size())
        return false;
    for (std::size_t i = 0; i < field.size(); ++i)
        if (fold_case(field[i]) != fold_case(name[i]))
            return false;
    return true;
}

// The first CR or LF in [from, to), or none.
const char* find_line_end(const char* from, const char* to)
{
    for (const char* at = from; at < to; ++at)
        if (*at == '\n' || *at == '\r')
            return at;
    return nullptr;
}

// The separator of the record that begins at the next byte: `usual`,
// unless its first physical line holds no `usual` byte and holds an
// `other` byte. That line is read into the buffer whole first, which grows
// for it to most_header_line_bytes; of a longer line, that many bytes decide.
char choose_separator(csv_file& file, char usual, char other)
{
    std::size_t looked = 0;  // the bytes from `begin` on known to hold no line end
    const char* line_end = nullptr;
    for (;;) {
        const char* from = file.buffer.get() + file.begin;
        const std::size_t held = file.end - file.begin;
        line_end = find_line_end(from + looked, from + held);
        looked = held;
        if (line_end != nullptr || file.at_end)
            break;
        if (held == file.capacity) {
            if (file.capacity >= most_header_line_bytes)
                break;
            set_buffer_capacity(file, std::min(2 * file.capacity, most_header_line_bytes));
        }
        if (!read_more(file))
            break;
    }
    const char* from = file.buffer.get() + file.begin;
    const std::size_t size = line_end != nullptr ? static_cast<std::size_t>(line_end - from) : looked;
    if (std::memchr(from, usual, size) == nullptr && std::memchr(from, other, size) != nullptr)
        return other;
    return usual;
}

}  // namespace

bool read_csv_header(csv_file& file, const std::string_view* names, int count, char usual, char other,
                     csv_header& header)
{
    if (peek(file) == -1)
        return false;
    header = csv_header{};
    header.line = file.next_line;
    for (int i = 0; i < count; ++i)
        header.position[i] = -1;
    header.separator = choose_separator(file, usual, other);
    // The row's fields, by the one field scanner, with the row's separator.
    const char file_separator = file.separator;
    set_csv_separator(file, header.separator);
    csv_record record;
    start_record(file, record);
    std::string& name = file.header_name;
    name.reserve(csv_field_cap);
    csv_field_end end;
    do {
        name.clear();
        end = scan_field(file, &name, record);
        const long position = record.fields - 1;
        for (int i = 0; i < count; ++i)
            if (header.position[i] < 0 && same_name(name, names[i]))
                header.position[i] = position;
        if (header.shown_count < csv_most_shown_names)
            header.shown[header.shown_count++] = name;
    } while (end == csv_field_end::comma);
    set_csv_separator(file, file_separator);
    // A buffer grown for a long first line goes back to its own size, so
    // that the rows are read as ever.
    if (file.capacity > buffer_size && file.end - file.begin <= buffer_size)
        set_buffer_capacity(file, buffer_size);
    if (end == csv_field_end::data && file.read_error != 0)
        return false;
    header.fields = record.fields;
    header.empty = record.empty;
    header.fault = record.fault;
    return true;
}
