// The message format language: one parser, whichever way a message fills it.
#include "plan/format.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

namespace {

// A pattern, the values for its places and the text wanted. The views must outlive the test, so
// the rows use string literals.
struct format_case {
    const char* pattern;
    std::vector<std::string_view> values;
    const char* expected;
};

// The pattern filled by the prepared form, with "> " before it.
std::string filled_prepared(const format_case& c)
{
    // The number of values is fixed here, while the values themselves come later as a bare
    // pointer, so both calls below must pass an array of that same length.
    const prepared_format format = prepare_format("> ", c.pattern, c.values.size());
    // The length must be exact before anything is written: too small overruns the buffer, and too
    // large leaves '?' at the end and fails the check of `end`.
    std::string out(filled_length(format, c.values.data()), '?');
    const char* end = put_filled(out.data(), format, c.values.data());
    EXPECT_EQ(end, out.data() + out.size());
    return out;
}

// The pattern filled from a variable argument list of C strings.
std::string filled_from_arguments(const char* pattern, ...)
{
    // No count is passed, so the parser takes it from the pattern. A call must therefore give a C
    // string for each place, up to the highest number named.
    std::string out;
    std::va_list arguments;
    va_start(arguments, pattern);
    append_filled(out, pattern, arguments);
    va_end(arguments);
    return out;
}

class Format : public testing::TestWithParam<format_case> {};

TEST_P(Format, FillsItsPlacesTheSameEveryWay)
{
    const format_case& c = GetParam();
    std::string appended = "";
    append_filled(appended, c.pattern, c.values.data(), c.values.size());
    EXPECT_EQ(appended, c.expected);
    EXPECT_EQ(filled_prepared(c), std::string("> ") + c.expected);
    std::vector<std::string> owned(c.values.begin(), c.values.end());
    std::string places;
    // A braced list has its length fixed at compile time, hence one call for each count. A row may
    // hold at most three values, as the last branch passes exactly three.
    switch (owned.size()) {
    case 0: places = fill_places(c.pattern, {}); break;
    case 1: places = fill_places(c.pattern, {owned[0]}); break;
    case 2: places = fill_places(c.pattern, {owned[0], owned[1]}); break;
    default: places = fill_places(c.pattern, {owned[0], owned[1], owned[2]}); break;
    }
    EXPECT_EQ(places, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Format, testing::Values(
    format_case{"no places", {}, "no places"},
    format_case{"%s and %s", {"a", "b"}, "a and b"},
    format_case{"%2$s before %1$s", {"a", "b"}, "b before a"},
    format_case{"%1$s, %1$s again", {"x"}, "x, x again"},
    format_case{"100%% of %s", {"it"}, "100% of it"},
    format_case{"%%s is no place", {"v"}, "%s is no place"},
    format_case{"%s, %s: past the last value", {"one"}, "one, %s: past the last value"},
    format_case{"%3$s has no third", {"a", "b"}, "%3$s has no third"},
    format_case{"%d %x % %", {"v"}, "%d %x % %"},
    format_case{"ends in %", {}, "ends in %"},
    format_case{"%s%s%s", {"", "b", ""}, "b"},
    format_case{"", {}, ""},
    format_case{"values keep their %: %s", {"%s%%"}, "values keep their %: %s%%"}));

TEST(Format, FromArgumentsTakesAsManyAsThePatternHasPlaces)
{
    EXPECT_EQ(filled_from_arguments("'%s' is not a %s", "x", "format"), "'x' is not a format");
    // The highest place is 2, so two arguments are taken, though the second is written first.
    EXPECT_EQ(filled_from_arguments("%2$s: %1$s", "first", "second"), "second: first");
    EXPECT_EQ(filled_from_arguments("no places, 100%%"), "no places, 100%");
    EXPECT_EQ(filled_from_arguments("%s", "a % kept"), "a % kept");
}

}  // namespace
