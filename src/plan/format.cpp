/*
 * Fills message patterns with values, either at once or in two stages. The append functions cut
 * the pattern on each call and add text and values to a string as the pieces come. For a pattern
 * used many times, prepare_format cuts it once; filled_length then gives the room that put_filled
 * needs for the same values.
 */
#include "plan/format.h"

#include <cstring>
#include <iterator>

namespace {

// No pattern of the program has more places than this.
constexpr std::size_t most_values = 9;

}  // namespace

prepared_format prepare_format(std::string_view prefix, std::string_view pattern, std::size_t count)
{
    prepared_format format;
    cut_format(pattern, count, [&format](const format_piece& piece) {
        format.pieces.push_back(piece);
        format.text_length += piece.text.size();
    });
    format.start = prefix;
    // There is always a first piece, as cut_format ends with one even for an empty pattern.
    format.start += format.pieces[0].text;
    format.text_length += prefix.size();
    return format;
}

std::size_t filled_length(const prepared_format& format, const std::string_view* values)
{
    // A value counts once per place: "%1$s-%1$s" with "ab" takes 1 + 2 + 2 = 5 bytes.
    std::size_t length = format.text_length;
    for (const format_piece& piece : format.pieces)
        if (piece.value >= 0)
            length += values[piece.value].size();
    return length;
}

char* put_filled(char* out, const prepared_format& format, const std::string_view* values)
{
    const auto put = [&out](std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        out += text.size();
    };
    bool first = true;
    for (const format_piece& piece : format.pieces) {
        // `start` already holds the first piece's text, so it replaces that text.
        put(first ? std::string_view(format.start) : piece.text);
        first = false;
        if (piece.value >= 0)
            put(values[piece.value]);
    }
    return out;
}

void append_filled(std::string& out, std::string_view pattern, const std::string_view* values, std::size_t count)
{
    cut_format(pattern, count, [&out, values](const format_piece& piece) {
        out += piece.text;
        if (piece.value >= 0)
            out += values[piece.value];
    });
}

void append_filled(std::string& out, std::string_view pattern, std::initializer_list<std::string_view> values)
{
    append_filled(out, pattern, values.begin(), values.size());
}

void append_filled(std::string& out, const char* pattern, std::va_list arguments)
{
    // Arguments can only be read in order, so the highest place sets how many: "%2$s" alone reads
    // two.
    std::size_t count = 0;
    cut_format(pattern, most_values, [&count](const format_piece& piece) {
        if (piece.value >= 0 && static_cast<std::size_t>(piece.value) >= count)
            count = static_cast<std::size_t>(piece.value) + 1;
    });
    std::string_view values[most_values];
    for (std::size_t i = 0; i < count; ++i)
        values[i] = va_arg(arguments, const char*);
    append_filled(out, pattern, values, count);
}

std::string fill_places(const char* pattern, std::initializer_list<std::string> values)
{
    std::string_view views[most_values];
    std::size_t count = 0;
    // Values past the ninth are dropped, and their places stay as text.
    for (const std::string& value : values)
        if (count < std::size(views))
            views[count++] = value;
    std::string out;
    append_filled(out, pattern, views, count);
    return out;
}
