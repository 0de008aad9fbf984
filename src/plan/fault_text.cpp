#include "plan/fault_text.h"

#include <cstring>
#include <string_view>

#include "plan/format.h"
#include "plan/translate.h"
#include "plan/utf8.h"

namespace {

// The most bytes of a field a message shows.
constexpr std::size_t shown_field_bytes = 32;

// The longest name of a header row a message shows, in characters.
constexpr std::size_t shown_name_width = 20;

// A field's text as a message shows it: in quotes, printable ASCII as it is,
// every other byte as \xNN, cut after a few bytes. Nothing of a file reaches
// the terminal as a control byte.
std::string quote_field(std::string_view text)
{
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size() && i < shown_field_bytes; ++i) {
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
    quoted += text.size() > shown_field_bytes ? "\"..." : "\"";
    return quoted;
}

// The names a header row holds, as a message lists them: "A, B, C", each
// cut and made safe, an empty one as "".
std::string header_name_list(const chirp_fault& fault)
{
    std::string list;
    for (int i = 0; i < fault.name_count; ++i) {
        if (i > 0)
            list += ", ";
        if (fault.names[i].empty())
            list += "\"\"";
        else
            append_for_screen(list, fault.names[i], shown_name_width);
    }
    return list;
}

std::string filled(const char* pattern, std::initializer_list<std::string_view> values)
{
    std::string text;
    append_filled(text, pattern, values);
    return text;
}

}  // namespace

std::string describe_chirp_fault(const chirp_fault& fault)
{
    const std::string_view column = chirp_column_names[static_cast<int>(fault.column)];
    switch (fault.problem) {
    case chirp_problem::cannot_open:
    case chirp_problem::cannot_read: {
        std::string text;
        append_for_screen(text, std::strerror(fault.error), std::string_view::npos);
        return text;
    }
    case chirp_problem::no_header:
        return tr("no rows, not even a header row");
    case chirp_problem::utf16_le:
    case chirp_problem::utf16_be:
        return filled(tr("the file is UTF-16 text, which kelmor-plan does not read: save it as UTF-8 "
                         "(a spreadsheet's \"CSV UTF-8\", or iconv -f %s -t UTF-8)"),
                      {fault.problem == chirp_problem::utf16_le ? "UTF-16LE" : "UTF-16BE"});
    case chirp_problem::no_column:
        return filled(tr("no column %s in the header row"), {column});
    case chirp_problem::no_chirp_column:
        if (fault.header_fields > fault.name_count)
            return filled(tr("the header has no column %s; it holds: %s and %s more"),
                          {column, header_name_list(fault), std::to_string(fault.header_fields - fault.name_count)});
        return filled(tr("the header has no column %s; it holds: %s"), {column, header_name_list(fault)});
    case chirp_problem::not_utf8:
        return tr("not UTF-8; read as Windows-1252 from this row on");
    case chirp_problem::long_field:
        return filled(tr("a field is longer than %s bytes"), {std::to_string(csv_field_cap)});
    case chirp_problem::open_quote:
        return tr("a quoted field is not closed by the end of the file");
    case chirp_problem::text_after_quote:
        return tr("text follows the closing quote of a field");
    case chirp_problem::no_field:
        return filled(tr("no field for column %s"), {column});
    case chirp_problem::bad_frequency:
        return filled(tr("Frequency %s is not a number of MHz"), {quote_field(fault.field)});
    case chirp_problem::bad_duplex:
        return filled(tr("Duplex %s is none of \"\", +, -, split, off"), {quote_field(fault.field)});
    case chirp_problem::bad_offset:
        return filled(tr("Offset %s is not a number of MHz"), {quote_field(fault.field)});
    case chirp_problem::none:
        break;
    }
    return {};
}
