// Reading CHIRP channel files: CHIRP's CSV, read by column name, one
// channel at a time, in one pass, through the CSV reader (csv_reader.h, which
// also says how fields are quoted and how line ends are written). Memory does
// not grow with the file. The columns used are Location, Name, Frequency
// (receive, MHz), Duplex and Offset (MHz); every other column is ignored.
// The rules, as CHIRP writes its files and spreadsheets save them again:
//
// - Fields are separated by commas, as CHIRP writes them, or by `;`, as
//   spreadsheets in many languages save them: the first line of the header
//   row decides (see read_csv_header), `;` when it holds no comma and holds
//   a `;`. Rows before the header are each read so, and skipped when empty.
// - The header row is the first row that is not empty. Its names are
//   CHIRP's, in any letter case (a spreadsheet may have changed it). All five
//   columns must be there; where a name stands twice, the first counts.
// - A row that is empty, or all of whose fields are empty (",,,," as a
//   spreadsheet saves a blank row), is no channel and is skipped silently.
// - Rows may have more or fewer fields than the header, as long as each used
//   column has its field; trailing columns a spreadsheet adds or drops do not
//   matter.
// - Location and Name are taken as written, every byte, NUL bytes, line
//   breaks and bytes that are not UTF-8 included: the writers make them safe.
// - Names that are not UTF-8 were saved as Windows-1252: from the first
//   channel whose Location or Name is not valid UTF-8 on, every Location and
//   Name is read as Windows-1252 and given as UTF-8 (the five bytes that
//   stand for nothing there as U+FFFD). The rows before it stay as they
//   were: the file is read in one pass. The reader says so once, as a
//   notice, which is no fault.
// - Frequency through parse_mhz_field; in a `;` file a comma in Frequency
//   or Offset stands for the decimal point, as spreadsheets write it there.
//   Duplex is "", "+", "-", "split" or
//   "off", blanks around it ignored, in CHIRP's own lower case. Offset is read
//   only where Duplex needs it (+, -, split), through parse_mhz_field.
//
// A row is malformed, and skipped, when the CSV reader finds it faulty, a
// used column has no field, or Frequency, Duplex or Offset is not as above.
// The reader then goes on with the next row. It never words a message: it
// says what went wrong as a chirp_fault, which the messages turn into text.
#pragma once

#include <string>
#include <string_view>

#include "plan/csv_reader.h"
#include "plan/frequency.h"

enum class duplex { none, plus, minus, split, off };

// One channel as the file gives it.
struct chirp_channel {
    long line;             // the row's first physical line, from 1
    // Location and Name as written, always UTF-8: those of a file read as
    // Windows-1252 as their UTF-8 form.
    std::string location;
    std::string name;
    hertz receive;         // Frequency
    duplex mode;           // Duplex: "" none, "+", "-", "split", "off"
    hertz offset;          // Offset: the shift, or with split the transmit frequency; 0 for none and off
};

// The columns the reader uses, in the order of chirp_column_names.
enum class chirp_column { location, name, frequency, duplex, offset };
inline constexpr int chirp_used_columns = 5;

// The names of the used columns in the header row, by chirp_column.
inline constexpr std::string_view chirp_column_names[chirp_used_columns] = {
    "Location", "Name", "Frequency", "Duplex", "Offset"};

// What went wrong with a file or one of its rows.
enum class chirp_problem {
    none,
    cannot_open,       // the file cannot be opened: `error`
    cannot_read,       // a read of the file failed: `error`
    no_header,         // the file holds no rows, not even a header row
    utf16_le,          // the file is UTF-16 (little-endian), which is not read
    utf16_be,          // the file is UTF-16 (big-endian), which is not read
    no_column,         // the header row has no column `column`
    no_chirp_column,   // the header row names none of the used columns: `names` says what it holds
    long_field,        // a field is longer than csv_field_cap bytes
    open_quote,        // a quoted field is not closed by the end of the file
    text_after_quote,  // text follows the closing quote of a field
    no_field,          // the row has no field for column `column`
    bad_frequency,     // Frequency `field` is no number of MHz
    bad_duplex,        // Duplex `field` is none of "", +, -, split, off
    bad_offset,        // Offset `field` is no number of MHz
    not_utf8,          // a notice, no fault: names are read as Windows-1252 from the row at `line` on
};

struct chirp_fault {
    chirp_problem problem = chirp_problem::none;
    // The first physical line of the row at fault (the header row's for
    // no_column and the CSV faults of the header); 0 for the file as a whole.
    long line = 0;
    chirp_column column = chirp_column::location;  // of no_column, no_field and the bad fields
    std::string_view field;  // the bad field's text, valid until the next read
    int error = 0;           // errno of cannot_open and cannot_read
    // no_chirp_column: the header's first names, as UTF-8 (read as
    // Windows-1252 where not UTF-8), and how many fields it holds in all.
    // Valid as long as the file's state.
    const std::string* names = nullptr;
    int name_count = 0;
    long header_fields = 0;
};

// The state of one file being read. Its fields are the reader's own.
struct chirp_file {
    csv_file csv;
    std::string display_name;  // the name used in messages: the path, or "-" for standard input
    long position[chirp_used_columns] = {};  // of each used column in the header row, from 0
    csv_record row;  // the row being read
    // The line from which names are read as Windows-1252; 0 while they are
    // UTF-8.
    long windows_1252_from = 0;
    // The notice of a file found not to be UTF-8 (problem not_utf8), until
    // the caller has given it and set it back to none.
    chirp_fault notice;
    std::string number;  // a `;` file's number with its comma made a point
    std::string header_names[csv_most_shown_names];  // of a no_chirp_column fault
};

enum class chirp_read {
    channel,    // `channel` holds the next channel
    malformed,  // the row beginning at `channel.line` is skipped; the fault says why
    end,        // no further row
    failed,     // the file cannot be read (further); the fault says why
};

// Opens the file ("-" or a null path: standard input; an empty path is a
// file that cannot be opened, named '') and reads its header row. False,
// with the fault, when it cannot be opened or read, is UTF-16, holds no
// rows, or a column that is needed is missing; the file is then closed.
bool open_chirp_file(chirp_file& file, const char* path, chirp_fault& fault);

// Reads the next row: a channel, or the fault of a row that is skipped or
// of the file.
chirp_read read_chirp_channel(chirp_file& file, chirp_channel& channel, chirp_fault& fault);

void close_chirp_file(chirp_file& file);
