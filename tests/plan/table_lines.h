// The lines of a table as a screen shows them: split at their line ends,
// and measured in characters (UTF-8 sequences), not bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace table_lines {

// The lines of `text`, each without its `line_end`; a last line without
// one counts too.
inline std::vector<std::string> split(std::string_view text, std::string_view line_end)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find(line_end);
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + line_end.size());
    }
    return lines;
}

// The characters of a UTF-8 line: every byte but the continuation bytes.
inline std::size_t characters(std::string_view line)
{
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The characters of the longest line of `text`.
inline std::size_t longest_line(std::string_view text, std::string_view line_end)
{
    std::size_t longest = 0;
    for (const std::string& line : split(text, line_end))
        longest = std::max(longest, characters(line));
    return longest;
}

}  // namespace table_lines
