#include "plan/fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "plan/translate.h"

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

namespace {

// The eight characters of each half of the bits, highest bit first.
constexpr std::array<std::array<char, 8>, 256> half_texts = [] {
    std::array<std::array<char, 8>, 256> texts{};
    for (unsigned n = 0; n < 256; ++n)
        for (unsigned i = 0; i < 8; ++i)
            texts[n][i] = static_cast<char>('0' + ((n >> (7 - i)) & 1));
    return texts;
}();

}  // namespace

char* put_bits(char* out, std::uint16_t bits)
{
    // A row's bits in two copies rather than sixteen steps.
    std::memcpy(out, half_texts[bits >> 8].data(), 8);
    std::memcpy(out + 8, half_texts[bits & 0xFF].data(), 8);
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

namespace {

// The open diodes of each value of a half of the bits, with a blank
// between them: diodes 0 to 7 for the low half, 8 to 15 for the high one.
struct alignas(32) half_diodes {
    char text[24];
    unsigned char length;
};

constexpr std::array<half_diodes, 256> make_half_diodes(int first)
{
    std::array<half_diodes, 256> halves{};
    for (unsigned value = 0; value < 256; ++value) {
        half_diodes& half = halves[value];
        for (int i = 0; i < 8; ++i) {
            if ((value >> i & 1) == 0)
                continue;
            if (half.length > 0)
                half.text[half.length++] = ' ';
            const int diode = first + i;
            if (diode >= 10)
                half.text[half.length++] = '1';
            half.text[half.length++] = static_cast<char>('0' + diode % 10);
        }
    }
    return halves;
}

constexpr std::array<half_diodes, 256> low_diodes = make_half_diodes(0);
constexpr std::array<half_diodes, 256> high_diodes = make_half_diodes(8);

}  // namespace

char* put_open_diodes(char* out, std::uint16_t bits, char separator)
{
    // Two copies of fixed length from tables into room of our own, then
    // one of the length it came to, rather than a step per open diode.
    const half_diodes& low = low_diodes[bits & 0xFF];
    const half_diodes& high = high_diodes[bits >> 8];
    char text[2 * sizeof low.text] = {};
    std::memcpy(text, low.text, sizeof low.text);
    std::size_t length = low.length;
    // The blank between the halves, when both have diodes, without a
    // branch: it is put anyway and overwritten when not wanted.
    text[length] = ' ';
    length += low.length > 0 && high.length > 0 ? 1 : 0;
    std::memcpy(text + length, high.text, sizeof high.text);
    length += high.length;
    if (separator != ' ')
        std::replace(text, text + length, ' ', separator);
    // The whole room at once, a copy of known size, rather than one of
    // the length it came to.
    static_assert(most_open_diodes_length <= sizeof text);
    std::memcpy(out, text, most_open_diodes_length);
    return out + length;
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
