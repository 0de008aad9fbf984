// The failure codes: one kind of failure of a console read or write each,
// as the failure report names it. The conversion rules of the answers give
// them back as their results; the report (failure.h) writes them.
#pragma once

// One kind of failure of a console read or write; `none` is no failure.
enum class failure_code {
    none,
    f6100, f6101, f6102, f6103, f6104,
    f6302, f6303,
    f6407, f6422,
    f6500, f6501, f6502, f6503, f6504,
    f6700,
};
