// JSON: one array of objects, one object a line: the nine fields of CSV,
// then the frequencies and the pattern as the text table shows them, then
// the channel file's line the row came from. The channel is a string;
// numbers are JSON numbers; what a setting out of range lacks is null, and
// its open diodes []. Strings are always valid JSON: every screen control
// (NUL, DEL and the C1 controls among them, see is_screen_control) escaped
// as \uXXXX, invalid bytes and noncharacters as U+FFFD; so a document is
// the same on a terminal and in a file.

#include "plan/json_writer.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "plan/fields.h"
#include "plan/frequency.h"
#include "plan/profile/profile.h"
#include "plan/profile/rig_patterns.h"
#include "plan/utf8.h"

namespace {

void append_number(std::string& out, std::int32_t value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void append_string(std::string& out, std::string_view text)
{
    out += '"';
    append_text(out, text, text_policy::json);
    out += '"';
}

// The last field and the end of the row: the file's line the row's record
// begins on, or null for a row made from an operand. Put together whole and
// appended once, as it ends every row.
void append_line_end(std::string& out, long line)
{
    static constexpr std::string_view key = ",\"line\":";
    char text[key.size() + 22];
    std::memcpy(text, key.data(), key.size());
    char* end = text + key.size();
    if (line <= 0) {
        std::memcpy(end, "null", 4);
        end += 4;
    } else {
        end = put_unsigned(end, static_cast<std::uint64_t>(line));
    }
    *end++ = '}';
    out.append(text, end);
}

}  // namespace

namespace {

// A row up to the requested frequency, for the FTC-2640's rows and a rig's
// alike. Always put in place: a call apart costs the FTC-2640's rows a few
// per cent.
[[gnu::always_inline]] inline void append_row_start(std::string& out, const setting_row& row, bool first)
{
    out += first ? "\n{\"channel\":" : ",\n{\"channel\":";
    // Always a string, even "12": a Location may be "A1", and a field
    // should not change its type from one row to the next.
    append_string(out, row.channel);
    out += ",\"name\":";
    append_string(out, row.name);
    out += ",\"direction\":\"";
    out += direction_word(row.side);
    out += "\",\"requested_khz\":";
    if (row.requested)
        append_khz(out, *row.requested);
    else
        out += "null";
}

// The status and the requested frequency as shown, for both kinds of row.
// The shown forms are strings: "145.600" keeps the decimals a number would
// lose.
[[gnu::always_inline]] inline void append_status_and_requested_mhz(std::string& out, const setting_row& row)
{
    out += ",\"status\":\"";
    out += status_word(row.status);
    out += "\",\"requested_mhz\":";
    if (row.requested) {
        out += '"';
        append_mhz(out, *row.requested);
        out += '"';
    } else {
        out += "null";
    }
}

// A rig's row from the status on: the frequency reached and the pattern
// as the table shows it (`grouped`).
void append_row_end(std::string& out, const setting_row& row, hertz reached, std::string_view grouped)
{
    if (!row.set)
        out += ",\"reached_khz\":null,\"matrix_khz\":null,\"bits\":null,\"open\":[]";
    append_status_and_requested_mhz(out, row);
    if (row.set) {
        out += ",\"reached_mhz\":\"";
        append_mhz(out, reached);
        out += "\",\"grouped_bits\":";
        append_string(out, grouped);
    } else {
        out += ",\"reached_mhz\":null,\"grouped_bits\":null";
    }
    append_line_end(out, row.line);
}

}  // namespace

void append_json_start(std::string& out) { out += '['; }

void append_json_end(std::string& out, bool empty) { out += empty ? "]\n" : "\n]\n"; }

void append_json_row(std::string& out, const setting_row& row, bool first)
{
    append_row_start(out, row, first);
    if (row.set) {
        out += ",\"reached_khz\":";
        append_number(out, row.reached_khz);
        out += ",\"matrix_khz\":";
        append_number(out, row.matrix_khz);
        out += ",\"bits\":\"";
        append_bits(out, row.bits);
        out += "\",\"open\":[";
        append_open_diodes(out, row.bits, ',');
        out += ']';
    } else {
        out += ",\"reached_khz\":null,\"matrix_khz\":null,\"bits\":null,\"open\":[]";
    }
    append_status_and_requested_mhz(out, row);
    if (row.set) {
        out += ",\"reached_mhz\":\"";
        append_mhz(out, hertz{row.reached_khz} * hertz_per_khz);
        out += "\",\"grouped_bits\":\"";
        append_grouped_bits(out, row.bits);
        out += '"';
    } else {
        out += ",\"reached_mhz\":null,\"grouped_bits\":null";
    }
    append_line_end(out, row.line);
}

void append_json_rig_row(std::string& out, const loaded_rig& loaded, const setting_row& row, bool first)
{
    const rig& r = loaded.value;
    append_row_start(out, row, first);
    std::string bits;
    if (row.set) {
        out += ",\"reached_khz\":";
        append_khz(out, row.reached_hz);
        out += ",\"matrix_khz\":";
        append_khz(out, row.matrix_hz);
        out += ",\"bits\":";
        append_rig_digits(bits, r, row.pattern, '\0');
        append_string(out, bits);
        // The set inputs by name: as numbers where the rig numbers them,
        // else as strings.
        out += ",\"open\":[";
        bool first_name = true;
        for (int i = 0; i < r.input_count; ++i) {
            if (!(row.pattern >> i & 1))
                continue;
            if (!first_name)
                out += ',';
            if (loaded.numbered_inputs)
                out += r.inputs[i].name;
            else
                append_string(out, r.inputs[i].name);
            first_name = false;
        }
        out += ']';
    }
    // A rig's pattern is shown in the table as its digits, ungrouped.
    append_row_end(out, row, row.reached_hz, bits);
}
