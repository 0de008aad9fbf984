// Reading CHIRP channel files: CHIRP's CSV, read by column name, one
// channel at a time, in one pass. Memory does not grow with the file.
//
// Fields may be quoted, with doubled quotes, commas and line breaks inside;
// line ends may be CR LF or LF. The columns used are Location, Name,
// Frequency (receive, MHz), Duplex and Offset (MHz); every other column is
// ignored.
#pragma once

#include <cstdio>
#include <string>

#include "plan/frequency.h"

enum class duplex { none, plus, minus, split, off };

// One channel as the file gives it.
struct chirp_channel {
    long line;             // the row's first physical line, from 1
    std::string location;  // Location as written
    std::string name;      // Name as written
    hertz receive;         // Frequency
    duplex mode;           // Duplex: "" none, "+", "-", "split", "off"
    hertz offset;          // Offset: the shift, or with split the transmit frequency
};

// The state of one file being read. Its fields are the reader's own.
struct chirp_file {
    std::FILE* stream = nullptr;
    std::string display_name;  // the name used in messages: the path, or "-"/"standard input"
    long next_line = 1;        // the physical line the next row begins on
    // ... the reader's further state (column positions, buffers) goes here.
};

enum class chirp_read {
    channel,    // `channel` holds the next channel
    malformed,  // the row beginning at `channel.line` is skipped; `reason` says why
    end,        // no further row
    failed,     // the file cannot be read (further); `reason` says why
};

// Opens the file ("-" or an empty path: standard input) and reads its header
// row. False, with `reason`, when it cannot be opened or read, or when a
// column that is needed is missing.
bool open_chirp_file(chirp_file& file, const char* path, std::string& reason);

// Reads the next row.
chirp_read read_chirp_channel(chirp_file& file, chirp_channel& channel, std::string& reason);

void close_chirp_file(chirp_file& file);
