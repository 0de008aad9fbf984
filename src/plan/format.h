// The format language of kelmor-plan's messages: "%s" takes the next value,
// "%N$s" (N from 1 to 9) the Nth, so that a translation may put the values
// in its own order, and "%%" is one "%"; anything else is text. A place
// past the last value stays as it is. Its one parser is cut_format.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// A piece of a format: text to copy as it is, then the value of a place
// (its index, from 0), or none (-1).
struct format_piece {
    std::string_view text;
    int value = -1;
};

// Cuts `pattern` at its places for `count` values and hands each piece, in
// order, to `take`; the last piece has no place. "%%" ends a piece after its
// first "%".
template <typename Take>
void cut_format(std::string_view pattern, std::size_t count, Take take)
{
    std::size_t start = 0;
    std::size_t next = 0;
    std::size_t at = 0;
    const auto cut = [&](std::size_t end, std::size_t resume, int value) {
        take(format_piece{pattern.substr(start, end - start), value});
        start = at = resume;
    };
    while ((at = pattern.find('%', at)) != std::string_view::npos) {
        const std::string_view rest = pattern.substr(at);
        if (rest.size() >= 2 && rest[1] == 's' && next < count)
            cut(at, at + 2, static_cast<int>(next++));
        else if (rest.size() >= 4 && rest[1] >= '1' && rest[1] <= '9' && rest[2] == '$' && rest[3] == 's' &&
                 static_cast<std::size_t>(rest[1] - '1') < count)
            cut(at, at + 4, rest[1] - '1');
        else if (rest.size() >= 2 && rest[1] == '%')
            cut(at + 1, at + 2, -1);  // the first '%' kept, the second dropped
        else
            ++at;
    }
    cut(pattern.size(), pattern.size(), -1);
}

// A format cut once, to be filled many times: `prefix` and the text before
// the first place together in `start`, then the pieces.
struct prepared_format {
    std::string start;
    std::vector<format_piece> pieces;  // the first piece's text is `start`
    std::size_t text_length = 0;       // of all pieces' texts
};

// Cuts `pattern` (which must outlive the result) for `count` values, with
// `prefix` before it.
prepared_format prepare_format(std::string_view prefix, std::string_view pattern, std::size_t count);

// The bytes `format` filled with `values` takes.
std::size_t filled_length(const prepared_format& format, const std::string_view* values);

// Puts `format` filled with `values` at `out`, which has room for
// filled_length bytes; returns the end.
char* put_filled(char* out, const prepared_format& format, const std::string_view* values);

// Appends `pattern` with its places filled by `values`.
void append_filled(std::string& out, std::string_view pattern, std::initializer_list<std::string_view> values);

// The same, from `count` values at `values`.
void append_filled(std::string& out, std::string_view pattern, const std::string_view* values, std::size_t count);

// The same, from C strings in a variable argument list: as many as the
// pattern has places (its "%s" places, or the highest N of its "%N$s").
void append_filled(std::string& out, const char* pattern, std::va_list arguments);

// A pattern with its places filled in by `values`.
std::string fill_places(const char* pattern, std::initializer_list<std::string> values);
