// The names of the tests: GoogleTest's CamelCase, "Suite.DoesWhat", in
// every suite, parameterized cases too.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace test_names {

// A case name written with underscores ("value_then_comma") in CamelCase
// ("ValueThenComma"), as it is shown in the test's name.
inline std::string camel_case(std::string_view name)
{
    std::string shown;
    bool word_start = true;
    for (const char c : name) {
        if (c == '_') {
            word_start = true;
            continue;
        }
        shown += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        word_start = false;
    }
    return shown;
}

}  // namespace test_names
