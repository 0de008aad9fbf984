// The rig a command line names with --rig, its messages, and the faults'
// words.
#pragma once

#include <string>
#include <string_view>

#include "plan/profile/profile.h"

// The reason of a profile's fault in the user's language, as a message
// says it after "FILE:LINE:COLUMN: ".
std::string describe_profile_fault(const profile_fault& fault);

// Whether --rig's word names a file: it holds a slash or ends in ".toml";
// else it is a built-in profile's short name.
bool names_rig_file(std::string_view name);

// A built-in profile's rig; a fault in it ends the run as load_rig_or_fail
// does.
loaded_rig load_builtin_rig(const builtin_profile& profile);

// The rig of --rig's word: a built-in profile (any case) or a profile file.
// A name that is neither is a usage error; a file that cannot be read, or a
// bad profile ("kelmor-plan: FILE:LINE:COLUMN: reason"), ends the run with
// status 2 before any output.
loaded_rig load_rig_or_fail(std::string_view name);

// The usage error of a --rig word that names no built-in rig: it lists them.
[[noreturn]] void fail_unknown_rig(std::string_view name);

// The end of a run asked for a rig other than the FTC-2640 in a build that
// reads no profiles: it says so, status 2.
[[noreturn]] void fail_profiles_not_read(std::string_view name);

// In a build that reads no profiles, the end of a run asked for any rig
// but the FTC-2640: the usage error of a name that is no built-in rig, else
// that the build reads none.
[[noreturn]] void fail_rig_not_read(std::string_view name);

// Whether --rig's word names the built-in FTC-2640 (in any case), whose
// rows kelmor-plan makes by the diode arithmetic itself.
bool names_ftc_2640(std::string_view name);
