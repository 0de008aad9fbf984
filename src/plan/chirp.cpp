#include "plan/chirp.h"

#include <cerrno>
#include <cstring>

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

// Reads rows up to the header row, finds the used columns in it, and has
// the CSV reader keep their fields.
bool read_header(chirp_file& file, chirp_fault& fault)
{
    std::string name;
    name.reserve(csv_field_cap);
    for (;;) {
        csv_record row;
        if (!begin_csv_record(file.csv, row)) {
            if (file.csv.read_error != 0)
                set_read_failure(fault, file);
            else
                set_fault(fault, chirp_problem::no_header, 0);
            return false;
        }
        bool found[chirp_used_columns] = {};
        csv_field_end end;
        do {
            const long position = row.fields;
            end = read_csv_field(file.csv, row, name);
            for (int column = 0; column < chirp_used_columns; ++column) {
                if (!found[column] && name == chirp_column_names[column]) {
                    found[column] = true;
                    file.position[column] = position;
                }
            }
        } while (end == csv_field_end::comma);
        if (end == csv_field_end::data && file.csv.read_error != 0) {
            set_read_failure(fault, file);
            return false;
        }
        if (row.fault != csv_fault::none) {
            set_fault(fault, problem_of(row.fault), row.line);
            return false;
        }
        if (row.empty)
            continue;
        for (int column = 0; column < chirp_used_columns; ++column) {
            if (!found[column]) {
                set_field_fault(fault, chirp_problem::no_column, row.line, static_cast<chirp_column>(column), {});
                return false;
            }
        }
        keep_csv_fields(file.csv, file.position, chirp_used_columns);
        return true;
    }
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
    if (path == nullptr || path[0] == '\0' || std::strcmp(path, "-") == 0)
        file.display_name.assign(1, '-');  // (GCC 12 warns wrongly on the literal)
    else
        file.display_name = path;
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
        const std::optional<hertz> receive = parse_mhz_field(frequency);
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
            const std::optional<hertz> value = parse_mhz_field(offset_text);
            if (!value) {
                set_field_fault(fault, chirp_problem::bad_offset, row.line, chirp_column::offset, offset_text);
                return chirp_read::malformed;
            }
            offset = *value;
        }
        channel.location.assign(fields[index_of(chirp_column::location)]);
        channel.name.assign(fields[index_of(chirp_column::name)]);
        channel.receive = *receive;
        channel.mode = mode;
        channel.offset = offset;
        return chirp_read::channel;
    }
}

void close_chirp_file(chirp_file& file) { close_csv_file(file.csv); }
