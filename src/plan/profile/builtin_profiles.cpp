/*
 * Looks up the profiles compiled into the program from rig_profiles.inc, comparing short names
 * byte by byte with A to Z folded to lower case.
 */
#include "plan/profile/profile.h"

#include <algorithm>

// The files of rigs/, as the build put them in.
#include "rig_profiles.inc"

std::span<const builtin_profile> builtin_profiles() { return compiled_profiles; }

const builtin_profile* find_builtin_profile(std::string_view name)
{
    for (const builtin_profile& profile : compiled_profiles) {
        const std::string_view short_name = profile.short_name;
        // The sizes are compared first because std::equal is given no end for name.
        if (short_name.size() == name.size() &&
            std::equal(short_name.begin(), short_name.end(), name.begin(), [](char a, char b) {
                const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
                return lower(a) == lower(b);
            }))
            return &profile;
    }
    return nullptr;
}
