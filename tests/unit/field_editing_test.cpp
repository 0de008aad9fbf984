#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "console/output.h"

namespace {

std::string edit(std::int32_t value, int width)
{
    std::string field(static_cast<std::size_t>(width), '?');
    edit_integer_field(value, width, field.data());
    return field;
}

TEST(integer_field, right_aligns_or_fills_with_asterisks)
{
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

TEST(locale_names, choose_the_terminals_character_set)
{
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

}  // namespace
