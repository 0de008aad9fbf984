#include "plan/chirp.h"

#include <cerrno>
#include <cstring>

#include "plan/utf8.h"

namespace {

static_assert(chirp_used_columns <= csv_most_kept_fields, "every used column is a kept field");

constexpr int index_of(chirp_column column) { return static_cast<int>(column); }

// The problem of a row or header row the CSV reader found faulty.
chirp_problem problem_of(csv_fault fault)
{
    switch (fault) {
    case csv_fault::long_field: return chirp_problem::long_field;
    case csv_fault::open_quote: return chirp_problem::open_quote;
    case csv_fault::text_after_quote: return chirp_problem::text_after_quote;
    case csv_fault::none: break;
    }
    return chirp_problem::none;
}

void set_fault(chirp_fault& fault, chirp_problem problem, long line)
{
    fault = chirp_fault{};
    fault.problem = problem;
    fault.line = line;
}

void set_field_fault(chirp_fault& fault, chirp_problem problem, long line, chirp_column column,
                     std::string_view field)
{
    set_fault(fault, problem, line);
    fault.column = column;
    fault.field = field;
}

void set_read_failure(chirp_fault& fault, const chirp_file& file)
{
    set_fault(fault, chirp_problem::cannot_read, 0);
    fault.error = file.csv.read_error;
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

// The fault of a header row that names none of the used columns, with the
// names it holds.
void set_no_chirp_column(chirp_file& file, chirp_fault& fault, csv_header& header)
{
    set_field_fault(fault, chirp_problem::no_chirp_column, header.line, chirp_column::location, {});
    for (int i = 0; i < header.shown_count; ++i) {
        std::string& name = file.header_names[i];
        name.clear();
        // Shown as a spreadsheet in Windows-1252 saved it, where it is
        // not UTF-8; the file is refused, so this reads no row.
        if (is_utf8(header.shown[i]))
            name = std::move(header.shown[i]);
        else
            append_windows_1252(name, header.shown[i]);
    }
    fault.names = file.header_names;
    fault.name_count = header.shown_count;
    fault.header_fields = header.fields;
}

// Reads rows up to the header row, finds the used columns in it, and has
// the CSV reader keep their fields, with the header's separator.
bool read_header(chirp_file& file, chirp_fault& fault)
{
    if (file.csv.utf16 != csv_utf16::none) {
        set_fault(fault, file.csv.utf16 == csv_utf16::little_endian ? chirp_problem::utf16_le : chirp_problem::utf16_be,
                  0);
        return false;
    }
    for (;;) {
        csv_header header;
        if (!read_csv_header(file.csv, chirp_column_names, chirp_used_columns, ',', ';', header)) {
            if (file.csv.read_error != 0)
                set_read_failure(fault, file);
            else
                set_fault(fault, chirp_problem::no_header, 0);
            return false;
        }
        if (header.fault != csv_fault::none) {
            set_fault(fault, problem_of(header.fault), header.line);
            return false;
        }
        if (header.empty)
            continue;
        int found = 0;
        for (int column = 0; column < chirp_used_columns; ++column)
            found += header.position[column] >= 0 ? 1 : 0;
        if (found == 0) {
            set_no_chirp_column(file, fault, header);
            return false;
        }
        for (int column = 0; column < chirp_used_columns; ++column) {
            if (header.position[column] < 0) {
                set_field_fault(fault, chirp_problem::no_column, header.line, static_cast<chirp_column>(column), {});
                return false;
            }
            file.position[column] = header.position[column];
        }
        set_csv_separator(file.csv, header.separator);
        keep_csv_fields(file.csv, file.position, chirp_used_columns);
        return true;
    }
}

// A number of MHz from a field of a `;` file, whose comma is the decimal
// point (a field with both is no number: two points). Kept apart so that a
// comma file's rows pay nothing for it.
[[gnu::noinline]] std::optional<hertz> read_comma_mhz(chirp_file& file, std::string_view text)
{
    if (text.find(',') == std::string_view::npos)
        return parse_mhz_field(text);
    file.number.assign(text);
    for (char& c : file.number)
        if (c == ',')
            c = '.';
    return parse_mhz_field(file.number);
}

inline std::optional<hertz> read_mhz(chirp_file& file, std::string_view text)
{
    if (file.csv.separator == ';') [[unlikely]]
        return read_comma_mhz(file, text);
    return parse_mhz_field(text);
}

// Takes the row's Location and Name into the channel, as UTF-8 or, from the
// first row whose names are not UTF-8 on, as Windows-1252. The CSV reader
// says whether a byte above 127 may be there at all: an ASCII row costs
// nothing more.
void take_names(chirp_file& file, chirp_channel& channel, std::string_view location, std::string_view name)
{
    if (file.windows_1252_from == 0 && file.row.high_bytes && !(is_utf8(location) && is_utf8(name))) {
        file.windows_1252_from = channel.line;
        set_fault(file.notice, chirp_problem::not_utf8, channel.line);
    }
    if (file.windows_1252_from == 0) {
        channel.location.assign(location);
        channel.name.assign(name);
        return;
    }
    channel.location.clear();
    append_windows_1252(channel.location, location);
    channel.name.clear();
    append_windows_1252(channel.name, name);
}

// The first used column, by position, that a row of `fields` fields stops
// short of.
chirp_column first_missing_column(const chirp_file& file, long fields)
{
    int missing = -1;
    for (int column = 0; column < chirp_used_columns; ++column)
        if (file.position[column] >= fields &&
            (missing < 0 || file.position[column] < file.position[missing]))
            missing = column;
    return static_cast<chirp_column>(missing);
}

}  // namespace

bool open_chirp_file(chirp_file& file, const char* path, chirp_fault& fault)
{
    close_chirp_file(file);
    if (path == nullptr || std::strcmp(path, "-") == 0)
        file.display_name.assign(1, '-');  // (GCC 12 warns wrongly on the literal)
    else if (path[0] == '\0')
        file.display_name = "''";  // as the shell would quote it: an empty name is seen
    else
        file.display_name = path;
    file.windows_1252_from = 0;
    file.notice = chirp_fault{};
    int error = 0;
    if (!open_csv_file(file.csv, path, error)) {
        set_fault(fault, chirp_problem::cannot_open, 0);
        fault.error = error;
        return false;
    }
    if (read_header(file, fault))
        return true;
    close_chirp_file(file);
    return false;
}

chirp_read read_chirp_channel(chirp_file& file, chirp_channel& channel, chirp_fault& fault)
{
    csv_record& row = file.row;
    for (;;) {
        const csv_read outcome = read_csv_record(file.csv, row);
        if (outcome == csv_read::end)
            return chirp_read::end;
        if (outcome == csv_read::failed) {
            set_read_failure(fault, file);
            return chirp_read::failed;
        }
        channel.line = row.line;
        if (row.fault != csv_fault::none) {
            set_fault(fault, problem_of(row.fault), row.line);
            return chirp_read::malformed;
        }
        if (row.empty)
            continue;
        if (row.fields <= file.csv.last_kept_position) {
            set_field_fault(fault, chirp_problem::no_field, row.line, first_missing_column(file, row.fields), {});
            return chirp_read::malformed;
        }
        const std::string_view* fields = row.kept;
        const std::string_view frequency = fields[index_of(chirp_column::frequency)];
        const std::optional<hertz> receive = read_mhz(file, frequency);
        if (!receive) {
            set_field_fault(fault, chirp_problem::bad_frequency, row.line, chirp_column::frequency, frequency);
            return chirp_read::malformed;
        }
        duplex mode;
        const std::string_view duplex_text = fields[index_of(chirp_column::duplex)];
        if (!read_duplex(duplex_text, mode)) {
            set_field_fault(fault, chirp_problem::bad_duplex, row.line, chirp_column::duplex, duplex_text);
            return chirp_read::malformed;
        }
        hertz offset = 0;
        if (mode == duplex::plus || mode == duplex::minus || mode == duplex::split) {
            const std::string_view offset_text = fields[index_of(chirp_column::offset)];
            const std::optional<hertz> value = read_mhz(file, offset_text);
            if (!value) {
                set_field_fault(fault, chirp_problem::bad_offset, row.line, chirp_column::offset, offset_text);
                return chirp_read::malformed;
            }
            offset = *value;
        }
        take_names(file, channel, fields[index_of(chirp_column::location)], fields[index_of(chirp_column::name)]);
        channel.receive = *receive;
        channel.mode = mode;
        channel.offset = offset;
        return chirp_read::channel;
    }
}

void close_chirp_file(chirp_file& file) { close_csv_file(file.csv); }
