/*
 * Replays terminal output into a grid of cells and converts code page 437 text to UTF-8, so that
 * both can be compared as plain strings. The replay walks the bytes once, asks measure_character
 * how many of them fill one cell, and joins the cells into lines at the end. No state is kept
 * between calls, so each replay starts from an empty screen at row 0, column 0.
 */
#include "screen_model.h"

#include <gtest/gtest.h>

#include "terminal_run.h"

namespace pty {

namespace {

// The length of the UTF-8 character that starts at `at`, or 1 when the bytes
// there are no whole UTF-8 character (a code page 437 byte, say).
std::size_t measure_character(std::string_view bytes, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // A character cut off by the end of the bytes counts as single bytes, which also keeps the
    // loop below within bounds.
    if (length == 1 || at + length > bytes.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(bytes[at + i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

}  // namespace

screen_image play_on_screen(std::string_view bytes)
{
    // One cell a column; a cell holds the bytes of one character.
    std::vector<std::vector<std::string>> cells(1);
    screen_image screen;
    // References into the result, so the cursor it reports is wherever the last byte left it.
    std::size_t& row = screen.cursor_row;
    std::size_t& column = screen.cursor_column;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte == '\r') {
            column = 0;
        } else if (byte == '\n') {
            ++row;
            // The row must exist before cells[row] is used; it also makes "x\r\n" give two lines,
            // the second empty.
            if (cells.size() <= row)
                cells.resize(row + 1);
        } else if (byte == '\a') {
            ++screen.bells;
        } else if (byte == '\b') {
            if (column > 0)
                --column;
        } else if (byte == '\t') {
            // From column 3 to 8, from 8 to 16; only the cursor moves, so cells passed over keep
            // their text.
            column = (column / 8 + 1) * 8;
        } else if (byte >= 0x20 && byte != 0x7F) {
            const std::size_t length = measure_character(bytes, at);
            std::vector<std::string>& line = cells[row];
            // Columns skipped by a tab or a bare line feed become blanks: after "ab\n", "c" lands
            // in column 2 behind two of them.
            if (line.size() <= column)
                line.resize(column + 1, " ");
            line[column] = std::string(bytes.substr(at, length));
            ++column;
            at += length;
            continue;
        }
        ++at;
    }
    for (const std::vector<std::string>& line : cells) {
        std::string shown;
        for (const std::string& cell : line)
            shown += cell;
        screen.lines.push_back(shown);
    }
    return screen;
}

std::string utf8_from_cp437(std::string_view text)
{
    std::string converted;
    for (const char c : text) {
        switch (static_cast<unsigned char>(c)) {
        case 0x82: converted += "é"; break;
        case 0xA0: converted += "á"; break;
        case 0xA1: converted += "í"; break;
        case 0xA2: converted += "ó"; break;
        case 0xA8: converted += "¿"; break;
        case 0xB3: converted += "│"; break;
        case 0xBF: converted += "┐"; break;
        case 0xC0: converted += "└"; break;
        case 0xC4: converted += "─"; break;
        case 0xD9: converted += "┘"; break;
        case 0xDA: converted += "┌"; break;
        default:
            // The failure does not stop the conversion; the byte is kept unchanged, as ASCII is.
            if (static_cast<unsigned char>(c) >= 0x80)
                ADD_FAILURE() << "no UTF-8 form known for the byte " << show_bytes({&c, 1});
            converted += c;
        }
    }
    return converted;
}

std::vector<std::string> split_rows(std::string_view joined)
{
    std::vector<std::string> rows;
    while (!joined.empty()) {
        const std::size_t end = joined.find("\r\n");
        // Only a last row without a line end gets here; "a\r\n" gives one row, with no empty one
        // after it.
        if (end == std::string_view::npos) {
            rows.emplace_back(joined);
            break;
        }
        rows.emplace_back(joined.substr(0, end));
        joined.remove_prefix(end + 2);
    }
    return rows;
}

}  // namespace pty
