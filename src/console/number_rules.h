// The conversion rules of typed answers: pure functions of the value text.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/failure_codes.h"

struct integer_conversion {
    std::int32_t value;
    failure_code failure;  // none, or why the text is no integer
};

struct real_conversion {
    float value;
    failure_code failure;  // none, or why the text is no real number
};

// An integer answer or repeat factor: an optional sign, decimal digits, and
// optionally the radix form "radix#digits".
integer_conversion convert_integer_text(std::string_view text);

// A real answer: an optional sign, digits with at most one point, and an
// optional exponent ("E" or "D" with an optional sign, or a bare sign),
// rounded as the answer's single-precision variable takes it.
real_conversion convert_real_text(std::string_view text);
