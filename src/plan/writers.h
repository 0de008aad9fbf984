// Writing the rows of a run to standard output, one at a time as they are
// made, in the format asked for.
#pragma once

#include <optional>
#include <string>

#include "plan/pdf.h"
#include "plan/rows.h"

enum class output_format { text, csv, json, svg, pdf };

struct output_choice {
    output_format format = output_format::text;
    bool explain = false;  // text only: the working of each setting
    std::optional<paper_size> paper;  // pdf: none given, the locale's
    std::string source;               // pdf: what the pages are of (name_sheet_source)
};

// Starts the output: the headings, the header row, the opening bracket or
// the sheet.
void begin_rows(const output_choice& output);

// Writes one row. False once the output can no longer be written: the run
// should stop making rows.
bool write_row(const setting_row& row);

// Finishes the output and flushes it. A failed write is reported and raises
// the exit status to 2.
void end_rows();

// The formats, each in a file of its own. Each appends to `out`.
void append_text_headings(std::string& out);
void append_text_row(std::string& out, const setting_row& row);
void append_explanation(std::string& out, const setting_row& row);
void append_csv_header(std::string& out);
void append_csv_row(std::string& out, const setting_row& row);
void append_json_row(std::string& out, const setting_row& row, bool first);

// Shared by the writers: the 16 characters of the bits, diode 15 first; the
// open diodes in rising order, with `separator` between them.
void append_bits(std::string& out, std::uint16_t bits);
void append_open_diodes(std::string& out, std::uint16_t bits, char separator);
// The same into a buffer, returning the end of what was put: 16 bytes for
// the bits, at most most_open_diodes_length for the open diodes.
char* put_bits(char* out, std::uint16_t bits);
char* put_open_diodes(char* out, std::uint16_t bits, char separator);
inline constexpr std::size_t most_open_diodes_length = 10 + 6 * 2 + 15;
const char* status_word(setting_status status);
const char* direction_word(direction side);

// Writes what `out` holds to standard output and empties it. False when
// the output has failed.
bool flush_to_output(std::string& out);

// Reports a failed output (once) and raises the exit status to 2.
void report_output_failure();
