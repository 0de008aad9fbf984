#include "plan/writers.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "plan/messages.h"
#include "plan/svg.h"

namespace {

output_format chosen_format = output_format::text;
bool with_explanation = false;
bool first_row = true;
bool output_failed = false;
std::string pending;  // the bytes of the rows not yet handed to stdio

// Rows are gathered in `pending` and handed to stdio's buffer, which is
// made large enough that a write to the system carries many rows.
constexpr std::size_t output_buffer_size = 1 << 16;
constexpr std::size_t pending_size = 1 << 14;

}  // namespace

const char* status_word(setting_status status)
{
    switch (status) {
    case setting_status::ok:
        return "ok";
    case setting_status::off_grid:
        return "off-grid";
    case setting_status::out_of_range:
        break;
    }
    return "out-of-range";
}

const char* direction_word(direction side) { return side == direction::tx ? "tx" : "rx"; }

// Both build their characters on the stack and append them at once: rows
// are written by the million, and each `+=` of one character costs a check
// of the string's room.
// The eight characters of each value of a byte, highest bit first.
struct byte_bit_texts {
    char of[256][8];
};

constexpr byte_bit_texts make_byte_bit_texts()
{
    byte_bit_texts texts{};
    for (int value = 0; value < 256; ++value)
        for (int i = 0; i < 8; ++i)
            texts.of[value][i] = static_cast<char>('0' + ((value >> (7 - i)) & 1));
    return texts;
}

constexpr byte_bit_texts bit_texts = make_byte_bit_texts();

void append_bits(std::string& out, std::uint16_t bits)
{
    char text[16];
    std::memcpy(text, bit_texts.of[bits >> 8], 8);
    std::memcpy(text + 8, bit_texts.of[bits & 0xff], 8);
    out.append(text, sizeof text);
}

void append_open_diodes(std::string& out, std::uint16_t bits, char separator)
{
    // Only the open diodes are visited, and without a branch on what each
    // is: a separator before each (the first one dropped), a '1' that counts
    // only from diode 10 on.
    char text[16 * 3];
    std::size_t length = 0;
    for (unsigned rest = bits; rest != 0; rest &= rest - 1) {
        const int diode = std::countr_zero(rest);
        text[length++] = separator;
        text[length] = '1';
        length += diode >= 10 ? 1 : 0;
        text[length++] = static_cast<char>('0' + diode % 10);
    }
    if (length > 0)
        out.append(text + 1, length - 1);
}

bool flush_to_output(std::string& out)
{
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), stdout) != out.size())
        output_failed = true;
    out.clear();
    return !output_failed && !std::ferror(stdout);
}

void report_output_failure()
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    const int error = errno;
    report(tr("cannot write the output: %s"), std::strerror(error));
    raise_exit_status(status_trouble);
}

void begin_rows(const output_choice& output)
{
    const output_format format = output.format;
    chosen_format = format;
    with_explanation = output.explain;
    first_row = true;
    static char buffer[output_buffer_size];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    switch (format) {
    case output_format::text:
        append_text_headings(pending);
        break;
    case output_format::csv:
        append_csv_header(pending);
        break;
    case output_format::json:
        pending += '[';
        break;
    case output_format::svg:
        begin_svg_sheet(stdout);
        return;
    }
    flush_to_output(pending);
}

bool write_row(const setting_row& row)
{
    switch (chosen_format) {
    case output_format::text:
        append_text_row(pending, row);
        if (with_explanation)
            append_explanation(pending, row);
        break;
    case output_format::csv:
        append_csv_row(pending, row);
        break;
    case output_format::json:
        append_json_row(pending, row, first_row);
        break;
    case output_format::svg:
        add_svg_setting(row);
        first_row = false;
        return !std::ferror(stdout);
    }
    first_row = false;
    // Handed to stdio some thousand bytes at a time rather than row by row:
    // each hand-over costs a lock and a check.
    if (pending.size() < pending_size)
        return !output_failed;
    return flush_to_output(pending);
}

void end_rows()
{
    bool written = true;
    switch (chosen_format) {
    case output_format::text:
    case output_format::csv:
        break;
    case output_format::json:
        pending += first_row ? "]\n" : "\n]\n";
        break;
    case output_format::svg:
        written = end_svg_sheet();
        break;
    }
    written = flush_to_output(pending) && written;
    if (std::fflush(stdout) != 0 || !written)
        report_output_failure();
}
