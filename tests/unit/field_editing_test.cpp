/*
 * Checks how console output is laid out and which character set a locale name selects. Integer
 * fields are tested alone through edit, and whole lines through written_by, which points standard
 * output at a scratch file while the console runs and returns the bytes that arrived. The line
 * tests write the same constant layouts several times with other values, so anything left over
 * from an earlier line would show.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "console/output.h"
#include "console/start.h"

namespace {

std::string edit(std::int32_t value, int width)
{
    // Filled with question marks first, so a column that the editing leaves unwritten shows up in
    // the comparison.
    std::string field(static_cast<std::size_t>(width), '?');
    edit_integer_field(value, width, field.data());
    return field;
}

TEST(IntegerField, RightAlignsOrFillsWithAsterisks)
{
    // The minus sign takes a column of its own: -99999 just fits in six, and -100000 needs seven
    // and becomes asterisks. INT32_MIN is here because its magnitude does not fit in 32 signed
    // bits.
    struct {
        std::int32_t value;
        int width;
        const char* shown;
    } const cases[] = {
        {0, 1, "0"},
        {0, 2, " 0"},
        {15, 2, "15"},
        {3, 2, " 3"},
        {21605, 6, " 21605"},
        {327675, 6, "327675"},
        {-5, 6, "    -5"},
        {1234567, 6, "******"},
        {-1, 1, "*"},
        {-1, 2, "-1"},
        {-99999, 6, "-99999"},
        {-100000, 6, "******"},
        {INT32_MAX, 10, "2147483647"},
        {INT32_MIN, 11, "-2147483648"},
        {INT32_MIN, 12, " -2147483648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(edit(c.value, c.width), c.shown) << c.value << " in " << c.width;
}

TEST(LocaleNames, ChooseTheTerminalsCharacterSet)
{
    // Letter case, hyphens, underscores and an @ suffix make no difference to a known name. A name
    // without a dot can still be a character set ("latin1"), but an unknown one such as "utf"
    // counts as a language and gives UTF-8. "ISO-8859-150" guards against taking the beginning
    // "8859-15" for a match.
    struct {
        const char* locale;
        character_set set;
    } const cases[] = {
        {nullptr, character_set::utf8},
        {"es_ES.UTF-8", character_set::utf8},
        {"C.utf8", character_set::utf8},
        {"en_US.Utf-8@euro", character_set::utf8},
        {"UTF-8", character_set::utf8},
        // No character set named: C, POSIX, a language alone.
        {"C", character_set::utf8},
        {"POSIX", character_set::utf8},
        {"es_ES", character_set::utf8},
        {"es_ES@euro", character_set::utf8},
        {"es_ES.", character_set::utf8},
        {"utf", character_set::utf8},
        {"es_ES.ISO-8859-1", character_set::latin1},
        {"es_ES.iso88591", character_set::latin1},
        {"es_ES.ISO_8859-1", character_set::latin1},
        {"es_ES.latin1", character_set::latin1},
        {"latin1", character_set::latin1},
        {"es_ES.ISO8859-15", character_set::latin9},
        {"es_ES.iso885915@euro", character_set::latin9},
        {"es_ES.LATIN-9", character_set::latin9},
        {"es_ES.CP437", character_set::cp437},
        {"en_US.IBM437", character_set::cp437},
        {"en_US.ibm-437", character_set::cp437},
        // Any other character set: plain ASCII.
        {"es_ES.UTF-16", character_set::ascii},
        {"ru_RU.KOI8-R", character_set::ascii},
        {"ja_JP.eucJP", character_set::ascii},
        {"es_ES.ISO-8859-2", character_set::ascii},
        {"es_ES.ISO-8859-150", character_set::ascii},
        {"en_US.ANSI_X3.4-1968", character_set::ascii},
        {"es_ES.CP850", character_set::ascii},
    };
    for (const auto& c : cases)
        EXPECT_EQ(find_character_set(c.locale), c.set) << (c.locale != nullptr ? c.locale : "(none set)");
}

// What the line operations write to standard output while `write_lines`
// runs, standard output being a file for that time.
template <typename Lines>
std::string written_by(Lines write_lines)
{
    std::FILE* file = std::tmpfile();
    // This text equals no expected output, so the calling test fails with the reason in its
    // message.
    if (file == nullptr)
        return "(no scratch file)";
    // Keeps the real standard output reachable, since the next call replaces it.
    const int saved = dup(STDOUT_FILENO);
    dup2(fileno(file), STDOUT_FILENO);
    // Started only after the switch, so that whatever the console finds out about standard output,
    // it finds out about the file.
    start_console();
    write_lines();
    // Closed before standard output is put back, so that anything written on closing still lands
    // in the file.
    close_console_output();
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string bytes;
    // The duplicated descriptor shares its file position with `file`, which therefore stands at
    // the end of what was written.
    std::rewind(file);
    // `c` is an int so that a byte 0xFF stays distinct from EOF.
    for (int c; (c = std::fgetc(file)) != EOF;)
        bytes += static_cast<char>(c);
    std::fclose(file);
    return bytes;
}

// The first column is the control column and is not shown, so three leading blanks print as two
// and the two of row_b as one.
constexpr std::array row_a = {blank_field(3), literal_field("A="), integer_field(3), literal_field(";")};
constexpr std::array row_b = {blank_field(2), integer_field(1), blank_field(2), integer_field(4), literal_field("B")};

TEST(FormattedLine, ALayoutWrittenAgainShowsItsFieldsWithTheNewValues)
{
    // The two layouts alternate and the values change in width and sign. In row_b, 12345 overflows
    // its four columns and -1 its single one; only that field turns into asterisks, and its
    // neighbours stay in place.
    const std::string bytes = written_by([] {
        write_formatted_line(row_a, std::array{7});
        write_formatted_line(row_a, std::array{-42});
        write_formatted_line(row_b, std::array{5, 12345});
        write_formatted_line(row_a, std::array{123});
        write_formatted_line(row_b, std::array{-1, 0});
    });
    EXPECT_EQ(bytes, "  A=  7;\r\n"
                     "  A=-42;\r\n"
                     " 5  ****B\r\n"
                     "  A=123;\r\n"
                     " *     0B\r\n");
}

// A layout of more columns than a line holds (132, control column included)
// is cut at the last column: a literal there loses its end, and a blank or
// integer field that would run past it is left out with every field after it.
constexpr std::array too_wide = {blank_field(1), literal_field(std::string_view(
                                     "1234567890123456789012345678901234567890123456789012345678901234567890"
                                     "12345678901234567890123456789012345678901234567890123456789")),
                                 integer_field(3), literal_field("xyz")};
// After 125 blanks seven columns are left of 132, so "abcdefg" is kept and the integer field has
// no room.
constexpr std::array cut_literal = {blank_field(125), literal_field("abcdefghij"), integer_field(1)};

TEST(FormattedLine, FieldsPastTheLastColumnAreCut)
{
    // In too_wide the control column and 129 digits use 130 columns. The integer would need 133,
    // so it is dropped whole, and "xyz" goes with it although two columns are free. Writing that
    // layout again after the other one shows that the cut holds on a repeat too.
    const std::string bytes = written_by([] {
        write_formatted_line(too_wide, std::array{999});
        write_formatted_line(cut_literal, std::array{1});
        write_formatted_line(too_wide, std::array{8});
    });
    const std::string wide = "1234567890123456789012345678901234567890123456789012345678901234567890"
                             "12345678901234567890123456789012345678901234567890123456789";
    EXPECT_EQ(bytes, wide + "\r\n" + std::string(124, ' ') + "abcdefg\r\n" + wide + "\r\n");
}

}  // namespace
