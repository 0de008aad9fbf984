#include "plan/fields.h"

#include <bit>

#include "plan/messages.h"

namespace {

// The words of each status, in the order of setting_status: for programs,
// and for people (the English text looked up in the user's language).
struct status_names {
    const char* word;
    const char* text;
};

constexpr status_names status_table[] = {
    {"ok", "ok"},
    {"off-grid", "off-grid"},
    {"out-of-range", "out of range"},
};
static_assert(std::size(status_table) == std::size(setting_statuses));

const status_names& names_of(setting_status status)
{
    return status_table[static_cast<std::size_t>(status)];
}

}  // namespace

char* put_bits(char* out, std::uint16_t bits)
{
    for (int i = 0; i < 16; ++i)
        out[15 - i] = static_cast<char>('0' + ((bits >> i) & 1));
    return out + 16;
}

void append_bits(std::string& out, std::uint16_t bits)
{
    char text[16];
    out.append(text, put_bits(text, bits));
}

char* put_grouped_bits(char* out, std::uint16_t bits)
{
    for (int i = 15; i >= 0; --i) {
        *out++ = static_cast<char>('0' + ((bits >> i) & 1));
        if (i % 4 == 0 && i > 0)
            *out++ = ' ';
    }
    return out;
}

void append_grouped_bits(std::string& out, std::uint16_t bits)
{
    char text[grouped_bits_length];
    out.append(text, put_grouped_bits(text, bits));
}

char* put_open_diodes(char* out, std::uint16_t bits, char separator)
{
    bool first = true;
    for (unsigned rest = bits; rest != 0; rest &= rest - 1) {
        const int i = std::countr_zero(rest);
        if (!first)
            *out++ = separator;
        first = false;
        if (i >= 10)
            *out++ = '1';
        *out++ = static_cast<char>('0' + i % 10);
    }
    return out;
}

void append_open_diodes(std::string& out, std::uint16_t bits, char separator)
{
    char text[most_open_diodes_length];
    out.append(text, put_open_diodes(text, bits, separator));
}

const char* status_word(setting_status status) { return names_of(status).word; }

const char* status_text(setting_status status) { return tr(names_of(status).text); }

const char* direction_word(direction side) { return side == direction::tx ? "tx" : "rx"; }

const char* direction_label(direction side) { return side == direction::tx ? "TX" : "RX"; }
