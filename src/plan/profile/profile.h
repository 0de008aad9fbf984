// Rig profiles: a rig read from its TOML file, or one of the built-in
// profiles compiled in, and the tables of its search.
#pragma once

#include <forward_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "arith/rig.h"
#include "arith/rig_search.h"

// A rig with the texts its names point into and its search tables. Moving
// it keeps the texts where they are.
struct loaded_rig {
    rig value;
    rig_tables tables;
    std::forward_list<std::string> texts;
    // Every input's name and both digits are printable ASCII with no
    // comma, quote or blank: a CSV field of them is written as it is.
    bool plain_texts = false;
    // Every input's name is a whole number ("15", "0"), as the FTC-2640's
    // diodes are: JSON lists the set ones as numbers, not strings.
    bool numbered_inputs = false;
    // plain_texts, digits of one byte each, and all names with a blank
    // between them in most_quick_names_length bytes: a CSV record is put
    // together in place.
    bool quick_csv = false;
};

inline constexpr std::size_t most_quick_names_length = 256;
// The most bytes of a rig's CSV record after its name, for a quick_csv rig:
// the direction, three frequencies of at most 32 bytes, the digits, the
// names and the status.
inline constexpr std::size_t most_rig_fields_length = 3 + 3 * (32 + 1) + most_rig_inputs + 1 + most_quick_names_length + 16;

// Works out loaded_rig::quick_csv.
bool has_quick_csv(const rig& r);

// Work out loaded_rig::plain_texts and loaded_rig::numbered_inputs.
bool has_plain_texts(const rig& r);
bool has_numbered_inputs(const rig& r);

// What is wrong with a profile. Each reason takes at most two words from
// the file (`subject`, `hint`), put into its message where it says.
enum class profile_fault_code {
    not_toml,             // subject: the TOML reader's own words
    not_read_here,        // the build reads no profiles
    unknown_key,          // subject: the key; hint: the nearest known key, or empty
    wrong_type,           // subject: the key; hint: what it must be ("a string")
    missing_key,          // subject: the key
    missing_name,         // an input without a name
    duplicate_name,       // subject: the name
    bad_input_name,       // subject: the name
    no_inputs,
    too_many_inputs,
    weight_zero,          // subject: the input's name
    weight_not_whole,     // subject: the input's name; hint: the weight as written
    not_a_frequency,      // subject: the key; hint: the value as written
    step_zero,
    bad_tied,             // subject: the value
    bad_only,             // subject: the value
    bad_digits,           // subject: the value
    no_direction,
    from_above_to,        // subject: the direction, "tx" or "rx"
    unreachable_range,    // subject: the direction
    counts_too_large,
};

struct profile_fault {
    profile_fault_code code;
    int line;  // where in the file, from 1; 0 when nowhere in particular
    int column;
    std::string subject;
    std::string hint;
};

struct profile_result {
    std::optional<loaded_rig> rig;
    profile_fault fault;  // when no rig
};

// Whether this build reads profile files (it was built with toml++). A
// build that reads none has the FTC-2640 alone, and every piece of code for
// another rig is left out of it where it is reached through rig_of_rows.
#ifdef KELMOR_PLAN_TOML
#define KELMOR_PLAN_TOML_READ 1
inline constexpr bool plan_reads_profiles = true;
#else
#define KELMOR_PLAN_TOML_READ 0
inline constexpr bool plan_reads_profiles = false;
#endif
bool reads_profiles();

// The rig `loaded` where this build can have one; nullptr (the FTC-2640's
// own rows) in a build that reads no profiles.
template <typename T>
constexpr T* rig_of_rows(T* loaded)
{
    return plan_reads_profiles ? loaded : nullptr;
}

// The rig of a profile file's text; `path` is what the TOML reader's
// positions name.
profile_result read_profile(std::string_view text, std::string_view path);

// A built-in profile: its short name, as users type it, and its file.
struct builtin_profile {
    std::string_view short_name;
    std::string_view text;
};

// The built-in profiles, FTC-2640 first, the rest by name.
std::span<const builtin_profile> builtin_profiles();

// The built-in profile of that short name, matched without regard to
// case; nullptr for none.
const builtin_profile* find_builtin_profile(std::string_view name);

// The FTC-2640 with its tables, without reading any file.
loaded_rig load_ftc_2640();
