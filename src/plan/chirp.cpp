#include "plan/chirp.h"

#include <libintl.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#ifndef KELMOR_CHIRP_BUFFER_SIZE
#define KELMOR_CHIRP_BUFFER_SIZE 65536
#endif

namespace {

// Bytes read from the file at a time. The fuzz build makes it tiny, so that
// every field, quote and line end comes to lie across a refill.
constexpr std::size_t buffer_size = KELMOR_CHIRP_BUFFER_SIZE;
static_assert(buffer_size >= 3, "the byte order mark must fit in the first read");

constexpr int location_column = 0;
constexpr int name_column = 1;
constexpr int frequency_column = 2;
constexpr int duplex_column = 3;
constexpr int offset_column = 4;
constexpr std::string_view column_names[chirp_used_columns] = {
    "Location", "Name", "Frequency", "Duplex", "Offset"};

// The bytes that end a run of ordinary bytes, outside and inside quotes.
struct byte_classes {
    bool unquoted_stop[256];
    bool quoted_stop[256];
};

constexpr byte_classes make_byte_classes()
{
    byte_classes classes{};
    for (const unsigned char c : {',', '\n', '\r'})
        classes.unquoted_stop[c] = true;
    for (const unsigned char c : {'"', '\n', '\r'})
        classes.quoted_stop[c] = true;
    return classes;
}

constexpr byte_classes classes = make_byte_classes();

enum class row_fault { none, long_field, open_quote, text_after_quote };

// What one row held, as it was scanned.
struct row_scan {
    long fields = 0;    // fields begun
    bool empty = true;  // every field so far empty
    row_fault fault = row_fault::none;
};

enum class field_end { comma, line, data };  // data: the end of the data

// Reads the next piece of the file into the buffer, once all before it is
// scanned. False at the end of the data, or when the read fails
// (`read_error` says so).
bool refill(chirp_file& file)
{
    if (file.at_end)
        return false;
    errno = 0;
    file.begin = 0;
    file.end = std::fread(file.buffer.get(), 1, buffer_size, file.stream);
    file.no_line_feed_from = SIZE_MAX;
    if (file.end < buffer_size) {
        file.at_end = true;
        if (std::ferror(file.stream))
            file.read_error = errno != 0 ? errno : EIO;
    }
    return file.end > 0;
}

// Moves the bytes not yet scanned to the front of the buffer and fills the
// room behind them. False when nothing more came.
bool read_more(chirp_file& file)
{
    if (file.at_end || file.begin == 0)
        return false;
    const std::size_t kept = file.end - file.begin;
    std::memmove(file.buffer.get(), file.buffer.get() + file.begin, kept);
    errno = 0;
    const std::size_t room = buffer_size - kept;
    const std::size_t got = std::fread(file.buffer.get() + kept, 1, room, file.stream);
    file.begin = 0;
    file.end = kept + got;
    file.no_line_feed_from = SIZE_MAX;
    if (got < room) {
        file.at_end = true;
        if (std::ferror(file.stream))
            file.read_error = errno != 0 ? errno : EIO;
    }
    return got > 0;
}

// The next byte, not taken, or -1 at the end of the data.
int peek(chirp_file& file)
{
    if (file.begin == file.end && !refill(file))
        return -1;
    return static_cast<unsigned char>(file.buffer[file.begin]);
}

// Adds bytes of a field: to its text when the field is a used one, and to
// its length in any case. Past the cap the row is malformed and nothing more
// is kept.
void keep(std::string* text, const char* bytes, std::size_t count, std::size_t& length,
          row_scan& row)
{
    length += count;
    if (length > chirp_field_cap) {
        if (row.fault == row_fault::none)
            row.fault = row_fault::long_field;
        return;
    }
    if (text != nullptr)
        text->append(bytes, count);
}

// The ordinary bytes of a field up to the next byte that `stops` marks,
// read on across refills and kept: that byte, taken, or -1 when the data
// ends first.
int take_to_stop(chirp_file& file, const bool (&stops)[256], std::string* text, std::size_t& length,
                 row_scan& row)
{
    for (;;) {
        if (file.begin == file.end && !refill(file))
            return -1;
        const char* data = file.buffer.get();
        std::size_t at = file.begin;
        while (at < file.end && !stops[static_cast<unsigned char>(data[at])])
            ++at;
        keep(text, data + file.begin, at - file.begin, length, row);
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
bool scan_quoted(chirp_file& file, std::string* text, std::size_t& length, row_scan& row)
{
    for (;;) {
        const int stop_byte = take_to_stop(file, classes.quoted_stop, text, length, row);
        if (stop_byte < 0)
            return false;
        const char stop = static_cast<char>(stop_byte);
        if (stop == '"') {
            if (peek(file) != '"')
                return true;
            ++file.begin;
            keep(text, &stop, 1, length, row);
            continue;
        }
        keep(text, &stop, 1, length, row);
        ++file.next_line;
        if (stop == '\r' && peek(file) == '\n') {
            ++file.begin;
            keep(text, "\n", 1, length, row);
        }
    }
}

// One field, up to and with the comma or line end after it.
field_end scan_field(chirp_file& file, std::string* text, row_scan& row)
{
    ++row.fields;
    std::size_t length = 0;
    if (peek(file) == '"') {
        ++file.begin;
        if (!scan_quoted(file, text, length, row)) {
            if (row.fault == row_fault::none)
                row.fault = row_fault::open_quote;
            return field_end::data;
        }
        const int next = peek(file);
        if (next != -1 && next != ',' && next != '\n' && next != '\r') {
            // The rest up to the next comma or line end belongs to this field;
            // its quotes are ordinary bytes.
            if (row.fault == row_fault::none)
                row.fault = row_fault::text_after_quote;
            text = nullptr;
        }
    }
    const int stop = take_to_stop(file, classes.unquoted_stop, text, length, row);
    if (length > 0)
        row.empty = false;
    if (stop < 0)
        return field_end::data;
    if (stop == ',')
        return field_end::comma;
    ++file.next_line;
    if (stop == '\r' && peek(file) == '\n')
        ++file.begin;
    return field_end::line;
}

// The first comma from `from` on, which must come before the end of the
// buffer's room. Eight bytes at a time: a byte equal to the comma is a zero
// byte of the word XOR eight commas, and the lowest such byte is found
// exactly. The buffer has a word's room past its end for the last load.
const char* find_comma(const char* from)
{
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101;
        constexpr std::uint64_t highs = 0x8080808080808080;
        for (;; from += sizeof(std::uint64_t)) {
            std::uint64_t word;
            std::memcpy(&word, from, sizeof word);
            const std::uint64_t bytes = word ^ (ones * ',');
            const std::uint64_t commas = (bytes - ones) & ~bytes & highs;
            if (commas != 0)
                return from + (std::countr_zero(commas) >> 3);
        }
    } else {
        while (*from != ',')
            ++from;
        return from;
    }
}

bool only_commas(const char* from, const char* to)
{
    for (; from < to; ++from)
        if (*from != ',')
            return false;
    return true;
}

// The common row, read at once: wholly in the buffer, ended by a line feed,
// no longer than the cap, without quotes or carriage returns but the one
// before its line feed (CHIRP's own files hold only such rows). Its used
// fields are left where they are, in the buffer, which stays as it is until
// the next row is read. False, having taken nothing, for any other row:
// scan_field reads it.
bool scan_plain_row(chirp_file& file, row_scan& row, std::string_view (&fields)[chirp_used_columns])
{
    if (file.begin >= file.no_line_feed_from)
        return false;
    char* data = file.buffer.get();
    const char* from = data + file.begin;
    auto line_feed = static_cast<const char*>(std::memchr(from, '\n', file.end - file.begin));
    if (line_feed == nullptr) {
        if (!read_more(file)) {
            file.no_line_feed_from = file.begin;
            return false;
        }
        from = data + file.begin;
        line_feed = static_cast<const char*>(std::memchr(from, '\n', file.end - file.begin));
        if (line_feed == nullptr) {
            file.no_line_feed_from = file.begin;
            return false;
        }
    }
    const char* to = line_feed > from && line_feed[-1] == '\r' ? line_feed - 1 : line_feed;
    const std::size_t size = static_cast<std::size_t>(to - from);
    if (size > chirp_field_cap || std::memchr(from, '"', size) != nullptr ||
        std::memchr(from, '\r', size) != nullptr)
        return false;
    // A comma in place of the line end (or of the CR before it) stops every
    // search for a comma at the row's end; that byte is not read again.
    data[to - data] = ',';
    // `field` is where field `position` begins.
    const char* field = from;
    long position = 0;
    row.fields = file.last_position + 1;
    for (const int column : file.order) {
        const char* end = find_comma(field);
        while (position < file.position[column] && end < to) {
            field = end + 1;
            end = find_comma(field);
            ++position;
        }
        if (position < file.position[column]) {
            row.fields = position + 1;  // too few
            break;
        }
        fields[column] = std::string_view(field, static_cast<std::size_t>(end - field));
        if (end < to) {
            field = end + 1;
            ++position;
        }
    }
    row.empty = (row.fields <= file.last_position || fields[frequency_column].empty()) &&
                only_commas(from, to);
    file.begin = static_cast<std::size_t>(line_feed + 1 - data);
    ++file.next_line;
    return true;
}

// The text kept for the field at `position` of a row, or none when that
// column is not used.
std::string* text_at(chirp_file& file, long position)
{
    for (int column = 0; column < chirp_used_columns; ++column)
        if (file.position[column] == position)
            return &file.text[column];
    return nullptr;
}

// A message's one placeholder "%s" replaced by `value`.
std::string fill(const char* message, std::string_view value)
{
    std::string text = message;
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

// A field's text as a message shows it: in quotes, printable ASCII as it is,
// every other byte as \xNN, cut after 32 bytes. Nothing of a file reaches
// the terminal as a control byte.
std::string quote_field(std::string_view text)
{
    constexpr std::size_t shown = 32;
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size() && i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            quoted += static_cast<char>(c);
        } else {
            constexpr char hex[] = "0123456789abcdef";
            quoted += "\\x";
            quoted += hex[c >> 4];
            quoted += hex[c & 15];
        }
    }
    quoted += text.size() > shown ? "\"..." : "\"";
    return quoted;
}

std::string describe_fault(row_fault fault)
{
    switch (fault) {
    case row_fault::long_field:
        return fill(gettext("a field is longer than %s bytes"), std::to_string(chirp_field_cap));
    case row_fault::open_quote:
        return gettext("a quoted field is not closed by the end of the file");
    case row_fault::text_after_quote:
        return gettext("text follows the closing quote of a field");
    case row_fault::none:
        break;
    }
    return {};
}

bool read_duplex(std::string_view text, duplex& mode)
{
    text = trim_blanks(text);
    if (text.empty())
        mode = duplex::none;
    else if (text == "+")
        mode = duplex::plus;
    else if (text == "-")
        mode = duplex::minus;
    else if (text == "split")
        mode = duplex::split;
    else if (text == "off")
        mode = duplex::off;
    else
        return false;
    return true;
}

std::string read_failure(const chirp_file& file) { return std::strerror(file.read_error); }

// "FILE: " or "FILE:LINE: ", the start of a message about the file.
std::string where(const chirp_file& file, long line)
{
    std::string text = file.display_name + ":";
    if (line > 0)
        text += std::to_string(line) + ":";
    return text + " ";
}

// Reads rows up to the header row and finds the used columns in it.
bool read_header(chirp_file& file, std::string& reason)
{
    std::string& name = file.text[location_column];  // a scratch field until the first row
    for (;;) {
        if (peek(file) == -1) {
            reason = file.read_error != 0 ? read_failure(file)
                                          : gettext("no rows, not even a header row");
            return false;
        }
        const long line = file.next_line;
        row_scan row;
        bool found[chirp_used_columns] = {};
        field_end end;
        do {
            name.clear();
            const long position = row.fields;
            end = scan_field(file, &name, row);
            for (int column = 0; column < chirp_used_columns; ++column) {
                if (!found[column] && name == column_names[column]) {
                    found[column] = true;
                    file.position[column] = position;
                }
            }
        } while (end == field_end::comma);
        if (end == field_end::data && file.read_error != 0) {
            reason = read_failure(file);
            return false;
        }
        if (row.fault != row_fault::none) {
            file.header_line = line;
            reason = describe_fault(row.fault);
            return false;
        }
        if (row.empty)
            continue;
        file.last_position = 0;
        for (int column = 0; column < chirp_used_columns; ++column) {
            // Insertion into the columns by rising position.
            int at = column;
            for (; at > 0 && file.position[file.order[at - 1]] > file.position[column]; --at)
                file.order[at] = file.order[at - 1];
            file.order[at] = column;
            if (!found[column]) {
                file.header_line = line;
                reason = fill(gettext("no column %s in the header row"),
                              std::string(column_names[column]));
                return false;
            }
            if (file.position[column] > file.last_position)
                file.last_position = file.position[column];
        }
        name.clear();
        return true;
    }
}

}  // namespace

bool open_chirp_file(chirp_file& file, const char* path, std::string& reason)
{
    close_chirp_file(file);
    file.next_line = 1;
    file.header_line = 0;
    if (path == nullptr || path[0] == '\0' || std::strcmp(path, "-") == 0) {
        file.stream = stdin;
        file.own_stream = false;
        file.display_name.assign(1, '-');  // (GCC 12 warns wrongly on the literal)
    } else {
        errno = 0;
        file.stream = std::fopen(path, "rb");
        file.display_name = path;
        if (file.stream == nullptr) {
            reason = where(file, 0) + std::strerror(errno != 0 ? errno : ENOENT);
            return false;
        }
        file.own_stream = true;
    }
    file.buffer = std::make_unique<char[]>(buffer_size + sizeof(std::uint64_t));
    file.begin = file.end = 0;
    file.at_end = false;
    file.read_error = 0;
    file.no_line_feed_from = SIZE_MAX;
    for (std::string& text : file.text)
        text.reserve(chirp_field_cap);
    // A spreadsheet's "CSV UTF-8" begins with a byte order mark.
    if (peek(file) == 0xef && file.end - file.begin >= 3 &&
        std::memcmp(file.buffer.get() + file.begin, "\xef\xbb\xbf", 3) == 0)
        file.begin += 3;
    if (read_header(file, reason))
        return true;
    reason = where(file, file.header_line) + reason;
    return false;
}

chirp_read read_chirp_channel(chirp_file& file, chirp_channel& channel, std::string& reason)
{
    for (;;) {
        if (file.read_error != 0) {
            reason = where(file, 0) + read_failure(file);
            return chirp_read::failed;
        }
        if (peek(file) == -1) {
            if (file.read_error != 0)
                continue;
            return chirp_read::end;
        }
        channel.line = file.next_line;
        row_scan row;
        std::string_view fields[chirp_used_columns];
        if (!scan_plain_row(file, row, fields)) {
            for (std::string& text : file.text)
                text.clear();
            field_end end;
            do
                end = scan_field(file, text_at(file, row.fields), row);
            while (end == field_end::comma);
            if (end == field_end::data && file.read_error != 0)
                continue;
            for (int column = 0; column < chirp_used_columns; ++column)
                fields[column] = file.text[column];
        }
        if (row.fault != row_fault::none) {
            reason = describe_fault(row.fault);
            return chirp_read::malformed;
        }
        if (row.empty)
            continue;
        if (row.fields <= file.last_position) {
            // Name the first used column the row stops short of.
            int missing = -1;
            for (int column = 0; column < chirp_used_columns; ++column)
                if (file.position[column] >= row.fields &&
                    (missing < 0 || file.position[column] < file.position[missing]))
                    missing = column;
            reason = fill(gettext("no field for column %s"), std::string(column_names[missing]));
            return chirp_read::malformed;
        }
        const std::optional<hertz> receive = parse_mhz_field(fields[frequency_column]);
        if (!receive) {
            reason = fill(gettext("Frequency %s is not a number of MHz"),
                          quote_field(fields[frequency_column]));
            return chirp_read::malformed;
        }
        duplex mode;
        if (!read_duplex(fields[duplex_column], mode)) {
            reason = fill(gettext("Duplex %s is none of \"\", +, -, split, off"),
                          quote_field(fields[duplex_column]));
            return chirp_read::malformed;
        }
        hertz offset = 0;
        if (mode == duplex::plus || mode == duplex::minus || mode == duplex::split) {
            const std::optional<hertz> value = parse_mhz_field(fields[offset_column]);
            if (!value) {
                reason = fill(gettext("Offset %s is not a number of MHz"),
                              quote_field(fields[offset_column]));
                return chirp_read::malformed;
            }
            offset = *value;
        }
        channel.location.assign(fields[location_column]);
        channel.name.assign(fields[name_column]);
        channel.receive = *receive;
        channel.mode = mode;
        channel.offset = offset;
        return chirp_read::channel;
    }
}

void close_chirp_file(chirp_file& file)
{
    if (file.own_stream && file.stream != nullptr)
        std::fclose(file.stream);
    file.stream = nullptr;
    file.own_stream = false;
    file.buffer.reset();
    file.begin = file.end = 0;
    file.at_end = false;
}
