// Reading CHIRP channel files: CHIRP's CSV, read by column name, one
// channel at a time, in one pass. Memory does not grow with the file.
//
// Fields may be quoted, with doubled quotes, commas and line breaks inside;
// line ends may be CR LF, LF or a lone CR (old spreadsheets on the Mac), and
// the last row needs none. The columns used are Location, Name, Frequency
// (receive, MHz), Duplex and Offset (MHz); every other column is ignored.
// The rules, as CHIRP writes its files and spreadsheets save them again:
//
// - The header row is the first row that is not empty. Its names are
//   CHIRP's, matched exactly (CHIRP matches them so too); a UTF-8 byte order
//   mark before it, as spreadsheets save "CSV UTF-8", is skipped. All five
//   columns must be there; where a name stands twice, the first counts.
// - A row that is empty, or all of whose fields are empty (",,,," as a
//   spreadsheet saves a blank row), is no channel and is skipped silently.
// - A quote opens a quoted field only as the first byte of the field; inside,
//   a doubled quote stands for one. Anywhere else a quote is an ordinary
//   byte, as spreadsheets and Python's csv module take it.
// - Rows may have more or fewer fields than the header, as long as each used
//   column has its field; trailing columns a spreadsheet adds or drops do not
//   matter.
// - Location and Name are taken as written, every byte, NUL bytes, line
//   breaks and bytes that are not UTF-8 included: the writers make them safe.
// - Frequency through parse_mhz_field. Duplex is "", "+", "-", "split" or
//   "off", blanks around it ignored, in CHIRP's own lower case. Offset is read
//   only where Duplex needs it (+, -, split), through parse_mhz_field.
//
// A row is malformed, and skipped, when a field is longer than
// chirp_field_cap bytes, a quoted field is not closed by the end of the
// file, a closing quote is followed by anything but a comma or a line end, a
// used column has no field, or Frequency, Duplex or Offset is not as above.
// The reader then goes on at the end of that row, quotes honoured.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "plan/frequency.h"

// The longest field read, in bytes. Any longer field makes its row malformed.
inline constexpr std::size_t chirp_field_cap = 4096;

enum class duplex { none, plus, minus, split, off };

// One channel as the file gives it.
struct chirp_channel {
    long line;             // the row's first physical line, from 1
    std::string location;  // Location as written
    std::string name;      // Name as written
    hertz receive;         // Frequency
    duplex mode;           // Duplex: "" none, "+", "-", "split", "off"
    hertz offset;          // Offset: the shift, or with split the transmit frequency; 0 for none and off
};

// The columns the reader uses: Location, Name, Frequency, Duplex, Offset.
inline constexpr int chirp_used_columns = 5;

// The state of one file being read. Its fields are the reader's own.
struct chirp_file {
    std::FILE* stream = nullptr;
    std::string display_name;  // the name used in messages: the path, or "-" for standard input
    long next_line = 1;        // the physical line the next row begins on
    // When open_chirp_file fails on what the header row holds (a missing
    // column, a broken field), the line it begins on; 0 when the file itself
    // cannot be opened or read, or holds nothing.
    long header_line = 0;
    bool own_stream = false;  // opened here, so closed here
    // The position of each used column in the header row, from 0, and the
    // largest of them.
    long position[chirp_used_columns] = {};
    long last_position = 0;
    int order[chirp_used_columns] = {};  // the used columns by rising position
    // The bytes read and not yet scanned: buffer[begin, end).
    std::unique_ptr<char[]> buffer;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool at_end = false;  // the stream has given its last byte
    // From here to `end` the buffer is known to hold no line feed, so the
    // row there is read byte by byte; SIZE_MAX when not known.
    std::size_t no_line_feed_from = SIZE_MAX;
    int read_error = 0;   // errno of a failed read, else 0
    // The texts of the used columns of a row read byte by byte (a row read
    // at once is taken out of the buffer).
    std::string text[chirp_used_columns];
};

enum class chirp_read {
    channel,    // `channel` holds the next channel
    malformed,  // the row beginning at `channel.line` is skipped; `reason` says why
    end,        // no further row
    failed,     // the file cannot be read (further); `reason` says why
};

// Opens the file ("-" or an empty path: standard input) and reads its header
// row. False, with `reason`, when it cannot be opened or read, or when a
// column that is needed is missing. The reason is the whole message, in the
// language of the messages: "FILE: why", or "FILE:LINE: why" when the
// header row is at fault (LINE is `header_line`).
bool open_chirp_file(chirp_file& file, const char* path, std::string& reason);

// Reads the next row. The reason of a malformed row is the why alone, for
// the caller to put after "FILE:LINE: "; that of a failure is the whole
// message, "FILE: why".
chirp_read read_chirp_channel(chirp_file& file, chirp_channel& channel, std::string& reason);

void close_chirp_file(chirp_file& file);
