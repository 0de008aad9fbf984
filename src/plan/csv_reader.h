// Reading CSV files: bytes to records of fields, one record at a time, in
// one pass. Memory does not grow with the file. Nothing here knows what the
// fields mean; the caller says which fields of a record it keeps.
//
// The form, as spreadsheets, Python's csv module and CHIRP write it:
//
// - Line ends may be CR LF, LF or a lone CR (old spreadsheets on the Mac);
//   the last record needs none. A UTF-8 byte order mark at the very start,
//   as spreadsheets save "CSV UTF-8", is skipped.
// - Fields are separated by a comma, or by another byte the caller names
//   (set_csv_separator; spreadsheets in many languages save `;`).
// - A quote opens a quoted field only as the first byte of the field;
//   inside, a doubled quote stands for one, and separators and line ends
//   are part of the field. Anywhere else a quote is an ordinary byte.
// - Every other byte, NUL bytes and bytes that are not UTF-8 included, is
//   taken as it is.
//
// A record is faulty when a field is longer than csv_field_cap bytes, a
// quoted field is not closed by the end of the file, or a closing quote is
// followed by anything but a separator or a line end. The reader then goes on at
// the end of that record, quotes honoured.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// The longest field kept, in bytes. Any longer field makes its record faulty.
inline constexpr std::size_t csv_field_cap = 4096;

// The most fields of a record that read_csv_record keeps.
inline constexpr int csv_most_kept_fields = 8;

enum class csv_fault {
    none,
    long_field,        // a field is longer than csv_field_cap bytes
    open_quote,        // a quoted field is not closed by the end of the file
    text_after_quote,  // a closing quote is followed by more than a separator or line end
};

// The most names of a header row that read_csv_header keeps to be shown.
inline constexpr int csv_most_shown_names = 8;

// A file in UTF-16, which is not read: its byte order.
enum class csv_utf16 { none, little_endian, big_endian };

// What one record held, as far as it was read.
struct csv_record {
    long line = 0;       // the physical line it begins on, from 1
    long fields = 0;     // the fields begun (read_csv_record: counted no further than one past the last kept position)
    bool empty = true;   // every field so far is empty
    csv_fault fault = csv_fault::none;  // the first fault, if any
    // read_csv_record: a kept field may hold a byte above 127; false only
    // when none does (so that a caller need look at them only then).
    bool high_bytes = true;
    // read_csv_record: the kept fields, in the order keep_csv_fields was
    // given them; empty where the record has no such field. They stay valid
    // until the next read. Of a faulty record, they may be cut short.
    std::string_view kept[csv_most_kept_fields];
};

enum class csv_read {
    record,  // `record` holds the next record
    end,     // no further record
    failed,  // the file cannot be read (further): `read_error` says why
};

enum class csv_field_end { comma, line, data };  // comma: the separator; data: the end of the data

// A header row as read_csv_header gives it.
struct csv_header {
    long line = 0;      // the physical line it begins on, from 1
    long fields = 0;    // the fields it holds
    bool empty = true;  // every field is empty
    csv_fault fault = csv_fault::none;  // the first fault, if any
    char separator = ',';  // the separator it was read with
    // Of each name looked for, the position of the first field that holds
    // it, from 0; -1 where none does.
    long position[csv_most_kept_fields] = {};
    // Its first fields as written (each cut at csv_field_cap bytes), to be
    // shown in a message.
    std::string shown[csv_most_shown_names];
    int shown_count = 0;
};

// The state of one file being read. Its fields are the reader's own.
struct csv_file {
    int descriptor = -1;
    // Found by open_csv_file from the first two bytes: a UTF-16 byte order
    // mark, or an ASCII character with its NUL byte. No record of such a
    // file is read.
    csv_utf16 utf16 = csv_utf16::none;
    char separator = ',';
    // The bytes that end a run of ordinary bytes outside quotes: the
    // separator and the line ends.
    bool unquoted_stop[256] = {};
    bool own_descriptor = false;  // opened here, so closed here
    long next_line = 1;       // the physical line the next record begins on
    // The bytes read and not yet scanned: buffer[begin, end).
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;  // the bytes the buffer holds, at most
    std::size_t begin = 0;
    std::size_t end = 0;
    bool at_end = false;  // the file has given its last byte
    // From here to `end` the buffer is known to hold no line feed, so the
    // record there is read byte by byte; SIZE_MAX when not known.
    std::size_t no_line_feed_from = SIZE_MAX;
    int read_error = 0;  // errno of a failed read, else 0
    // The reads into the buffer so far, and its changes of size: bytes not
    // yet scanned may have moved when it changed.
    std::size_t pieces = 0;
    // The fields read_csv_record keeps: their positions from 0, the kept
    // indexes by rising position, and the largest position (-1: none).
    int kept_count = 0;
    long kept_position[csv_most_kept_fields] = {};
    int kept_order[csv_most_kept_fields] = {};
    long last_kept_position = -1;
    // The texts of the kept fields of a record read byte by byte (a record
    // read at once is taken out of the buffer).
    std::string text[csv_most_kept_fields];
    std::string header_name;  // the field of a header row being read
};

// Opens the file ("-" or a null path: standard input; an empty path is a
// file that does not exist, ENOENT) and skips a UTF-8 byte order mark at
// its start; a UTF-16 file is told by `utf16`. False, with errno's value in `error`, when it
// cannot be opened; a failed first read is said by the first read after.
bool open_csv_file(csv_file& file, const char* path, int& error);

void close_csv_file(csv_file& file);

// Makes `separator` (any byte but a quote, CR or LF) the byte between
// fields from the next record on. A file opens with a comma.
void set_csv_separator(csv_file& file, char separator);

// Chooses the fields that read_csv_record keeps: those at `positions`, from
// 0, distinct, at most csv_most_kept_fields of them.
void keep_csv_fields(csv_file& file, const long* positions, int count);

// Reads the next record, keeping the chosen fields. A record cut short by a
// failed read is not given: the outcome is `failed`.
csv_read read_csv_record(csv_file& file, csv_record& record);

// Reads the next record as read_csv_record does, by the field scanner alone,
// without the shortcut that read_csv_record takes for the common record:
// both give the same records. `high_bytes` is always true here.
csv_read read_csv_record_plainly(csv_file& file, csv_record& record);

// For a record whose every field is looked at, one at a time (a header
// row): begins the next record at `record`. False when there is none, or
// the read failed (`read_error` says so).
bool begin_csv_record(csv_file& file, csv_record& record);

// Reads the next field of the record begun into `text`, at most
// csv_field_cap bytes of it, and what ends it. After `comma` another field
// follows in the same record. `fields` counts every field.
csv_field_end read_csv_field(csv_file& file, csv_record& record, std::string& text);

// Reads the next record as a header row, whose separator is not known
// beforehand: `usual`, unless the record's first physical line (its bytes
// up to the first CR or LF, quotes or not) holds no `usual` byte and holds
// an `other` byte; then `other`. The record is read with that separator
// from its first byte on, and `header.separator` says which it was; the
// file's own separator is left as it was. Each of the `count` names (at
// most csv_most_kept_fields) is looked for among the fields in any letter
// case (A-Z and a-z alike, no other folding). The fields are read as those
// of any record. A first line longer than 1 MiB is chosen by its first MiB.
// False when there is no record, or the read failed (`read_error` says so).
bool read_csv_header(csv_file& file, const std::string_view* names, int count, char usual, char other,
                     csv_header& header);
