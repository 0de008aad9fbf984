// Code page 437: the character set of every text KELMOR writes.
//
// Screen texts are written in the source as UTF-8 literals and turned into
// code page 437 bytes while compiling: cp437<"Versión"> is the string_view of
// the bytes 'V' 'e' 'r' 's' 'i' 0xA2 'n'. A character that code page 437 does
// not have stops the compilation.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The characters of bytes 128 to 255, in byte order.
inline constexpr char32_t cp437_upper_half[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// The same characters as near as plain ASCII comes: accents dropped, the
// box drawn with '+' at its corners and junctions, '-' across and '|' down.
inline constexpr std::string_view cp437_upper_half_in_ascii[128] = {
    "C",  "u",  "e",   "a",   "a",  "a",  "a",  "c",  "e",  "e",  "e",  "i",  "i",  "i",  "A",  "A",
    "E",  "ae", "AE",  "o",   "o",  "o",  "u",  "u",  "y",  "O",  "U",  "c",  "L",  "Y",  "Pts", "f",
    "a",  "i",  "o",   "u",   "n",  "N",  "a",  "o",  "?",  "-",  "-",  "1/2", "1/4", "!", "<<", ">>",
    "#",  "#",  "#",   "|",   "+",  "+",  "+",  "+",  "+",  "+",  "|",  "+",  "+",  "+",  "+",  "+",
    "+",  "+",  "+",   "+",   "-",  "+",  "+",  "+",  "+",  "+",  "+",  "+",  "+",  "-",  "+",  "+",
    "+",  "+",  "+",   "+",   "+",  "+",  "+",  "+",  "+",  "+",  "+",  "#",  "#",  "#",  "#",  "#",
    "a",  "ss", "G",   "p",   "S",  "s",  "u",  "t",  "F",  "TH", "O",  "d",  "oo", "f",  "e",  "n",
    "=",  "+-", ">=",  "<=",  "|",  "|",  "/",  "~",  "o",  ".",  ".",  "v",  "n",  "2",  "#",  " ",
};

// What a terminal is sent for one byte of code page 437: at most three bytes.
struct screen_form {
    char bytes[3];
    unsigned char length;
};

constexpr screen_form encode_utf8(char32_t character)
{
    if (character < 0x80)
        return {{static_cast<char>(character), 0, 0}, 1};
    if (character < 0x800)
        return {{static_cast<char>(0xC0 | (character >> 6)),
                 static_cast<char>(0x80 | (character & 0x3F)), 0},
                2};
    return {{static_cast<char>(0xE0 | (character >> 12)),
             static_cast<char>(0x80 | ((character >> 6) & 0x3F)),
             static_cast<char>(0x80 | (character & 0x3F))},
            3};
}

constexpr screen_form form_of_text(std::string_view text)
{
    screen_form form{};
    for (std::size_t i = 0; i < text.size() && i < sizeof form.bytes; ++i)
        form.bytes[form.length++] = text[i];
    return form;
}

// The characters Latin-1 has keep their number as their byte there (U+00A0
// to U+00FF); ISO-8859-15 holds other letters at eight of those bytes, two of
// which (1/4, 1/2) code page 437 has. The rest are shown in ASCII.
constexpr screen_form encode_latin(std::size_t index, bool latin9)
{
    const char32_t character = cp437_upper_half[index];
    const bool elsewhere_in_latin9 = character == U'\u00A4' || character == U'\u00A6' || character == U'\u00A8' ||
                                     character == U'\u00B4' || character == U'\u00B8' || character == U'\u00BC' ||
                                     character == U'\u00BD' || character == U'\u00BE';
    if (character >= 0xA0 && character <= 0xFF && !(latin9 && elsewhere_in_latin9))
        return {{static_cast<char>(character), 0, 0}, 1};
    return form_of_text(cp437_upper_half_in_ascii[index]);
}

// The forms of bytes 128 to 255 for each kind of terminal.
inline constexpr std::array<screen_form, 128> cp437_upper_half_utf8 = [] {
    std::array<screen_form, 128> forms{};
    for (std::size_t i = 0; i < 128; ++i)
        forms[i] = encode_utf8(cp437_upper_half[i]);
    return forms;
}();

inline constexpr std::array<screen_form, 128> cp437_upper_half_latin1 = [] {
    std::array<screen_form, 128> forms{};
    for (std::size_t i = 0; i < 128; ++i)
        forms[i] = encode_latin(i, false);
    return forms;
}();

inline constexpr std::array<screen_form, 128> cp437_upper_half_latin9 = [] {
    std::array<screen_form, 128> forms{};
    for (std::size_t i = 0; i < 128; ++i)
        forms[i] = encode_latin(i, true);
    return forms;
}();

inline constexpr std::array<screen_form, 128> cp437_upper_half_ascii = [] {
    std::array<screen_form, 128> forms{};
    for (std::size_t i = 0; i < 128; ++i)
        forms[i] = form_of_text(cp437_upper_half_in_ascii[i]);
    return forms;
}();

// A UTF-8 string literal, as a template argument.
template <std::size_t size>
struct utf8_literal {
    char bytes[size];
    consteval utf8_literal(const char (&text)[size])
    {
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = text[i];
    }
};

// Called only while compiling, for a character outside code page 437 or a
// malformed literal; being no constant expression, it stops the compilation.
void stop_compilation_character_not_in_code_page_437();

// Decodes the UTF-8 character at `at` and moves `at` past it.
constexpr char32_t decode_utf8(const char* text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80)
        return lead;
    int trailing = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (trailing == 0)
        stop_compilation_character_not_in_code_page_437();
    char32_t character = lead & (0x3F >> trailing);
    while (trailing-- > 0)
        character = (character << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    return character;
}

constexpr char encode_cp437(char32_t character)
{
    if (character < 0x80)
        return static_cast<char>(character);
    for (std::size_t i = 0; i < 128; ++i)
        if (cp437_upper_half[i] == character)
            return static_cast<char>(0x80 + i);
    stop_compilation_character_not_in_code_page_437();
    return 0;
}

template <utf8_literal text>
constexpr std::size_t count_characters()
{
    std::size_t count = 0;
    for (std::size_t at = 0; at + 1 < sizeof text.bytes; ++count)
        decode_utf8(text.bytes, at);
    return count;
}

template <utf8_literal text>
inline constexpr std::array<char, count_characters<text>()> cp437_bytes = [] {
    std::array<char, count_characters<text>()> bytes{};
    std::size_t at = 0;
    for (char& byte : bytes)
        byte = encode_cp437(decode_utf8(text.bytes, at));
    return bytes;
}();

template <utf8_literal text>
inline constexpr std::string_view cp437{cp437_bytes<text>.data(), cp437_bytes<text>.size()};
