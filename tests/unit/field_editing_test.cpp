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

TEST(locale_names, utf8_in_any_spelling)
{
    EXPECT_TRUE(names_utf8_locale("es_ES.UTF-8"));
    EXPECT_TRUE(names_utf8_locale("C.utf8"));
    EXPECT_TRUE(names_utf8_locale("en_US.Utf-8@euro"));
    EXPECT_FALSE(names_utf8_locale("C"));
    EXPECT_FALSE(names_utf8_locale("POSIX"));
    EXPECT_FALSE(names_utf8_locale("es_ES.ISO-8859-1"));
    EXPECT_FALSE(names_utf8_locale("es_ES.UTF-16"));
    EXPECT_FALSE(names_utf8_locale("utf"));
}

}  // namespace
