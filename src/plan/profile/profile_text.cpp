// The words of a profile's faults, and the rig a command line names.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "plan/descriptors.h"
#include "plan/format.h"
#include "plan/reporter.h"
#include "plan/translate.h"
#include "plan/profile/rig_choice.h"

namespace {

// The longest profile read: a 32-input profile is a few kilobytes.
constexpr std::size_t most_profile_bytes = 1 << 20;
// This caps each value quoted in a message separately, not the line as a whole.
constexpr std::size_t message_width = 200;

// The fault's hint is never printed here: it only selects the sentence. The reader's hint must
// match one of these words exactly, since any other hint falls through to "must be a string".
std::string wrong_type_text(const profile_fault& fault)
{
    if (fault.hint == "table")
        return fill_places(tr("'%s' must be a table"), {screen_text(fault.subject, message_width)});
    if (fault.hint == "[[input]]")
        return tr("'input' must be [[input]] tables");
    if (fault.hint == "frequency")
        return fill_places(tr("'%s' must be a frequency in quotes, such as \"6.25k\" or \"145M\""),
                           {screen_text(fault.subject, message_width)});
    if (fault.hint == "frequency or steps")
        return fill_places(
            tr("'%s' must be a frequency in quotes, such as \"6.25k\", or a whole number of steps"),
            {screen_text(fault.subject, message_width)});
    if (fault.hint == "true or false")
        return fill_places(tr("'%s' must be true or false"), {screen_text(fault.subject, message_width)});
    return fill_places(tr("'%s' must be a string"), {screen_text(fault.subject, message_width)});
}

// `path` as a message names a file: what the user typed, or the built-in
// profile's name.
[[noreturn]] void fail_profile(std::string_view path, const profile_fault& fault)
{
    const std::string where = screen_text(path, message_width);
    const std::string reason = describe_profile_fault(fault);
    // A line of 0 means the fault has no place in the text, so no position is printed. The
    // std::to_string temporaries live until the call ends, and report has copied their characters
    // into its own line by then.
    if (fault.line > 0)
        report("%s:%s:%s: %s", where.c_str(), std::to_string(fault.line).c_str(), std::to_string(fault.column).c_str(),
               reason.c_str());
    else
        report("%s: %s", where.c_str(), reason.c_str());
    // Writes the gathered lines here, so the message gets out even if start_language has not yet
    // registered its flush at exit.
    flush_messages();
    std::exit(status_trouble);
}

// Either returns a rig or does not return at all, so callers need no failure path. `path` only
// labels the messages here; the profile itself is already in `text`.
loaded_rig read_or_fail(std::string_view text, std::string_view path)
{
    profile_result result = read_profile(text, path);
    if (!result.rig)
        fail_profile(path, result.fault);
    // The rig is a part of `result`, not a local of its own, so without std::move it would be
    // copied.
    return std::move(*result.rig);
}

}  // namespace

std::string describe_profile_fault(const profile_fault& fault)
{
    // A lambda, so that the cases whose sentence quotes no subject do not build one.
    const auto subject = [&fault] { return screen_text(fault.subject, message_width); };
    switch (fault.code) {
    case profile_fault_code::not_toml:
        return fill_places(tr("not a TOML file: %s"), {subject()});
    case profile_fault_code::not_read_here:
        return tr("this build of kelmor-plan reads no rig profiles (it was built without toml++); "
                  "it knows the FTC-2640 alone");
    case profile_fault_code::unknown_key:
        if (fault.hint.empty())
            return fill_places(tr("unknown key '%s'"), {subject()});
        return fill_places(tr("unknown key '%s'; did you mean '%s'?"), {subject(), fault.hint});
    case profile_fault_code::wrong_type:
        return wrong_type_text(fault);
    case profile_fault_code::missing_key:
        return fill_places(tr("'%s' is missing"), {subject()});
    case profile_fault_code::missing_name:
        return tr("an input has no name");
    case profile_fault_code::duplicate_name:
        return fill_places(tr("two inputs are named '%s'"), {subject()});
    case profile_fault_code::bad_input_name:
        return fill_places(tr("the input name '%s' is empty or holds a comma or a blank"), {subject()});
    case profile_fault_code::no_inputs:
        return tr("the profile has no [[input]]");
    case profile_fault_code::too_many_inputs:
        return tr("a rig has at most 32 inputs");
    case profile_fault_code::weight_zero:
        return fill_places(tr("the weight of input '%s' is zero"), {subject()});
    case profile_fault_code::weight_not_whole:
        // The places are numbered because the sentence names the values in the other order from
        // the list. With subject N9 and hint 2.5 it reads: the weight '2.5' of input 'N9' is not a
        // whole number of steps.
        return fill_places(tr("the weight '%2$s' of input '%1$s' is not a whole number of steps"),
                           {subject(), screen_text(fault.hint, message_width)});
    case profile_fault_code::not_a_frequency:
        return fill_places(tr("'%s' is not a frequency: '%s'"), {subject(), screen_text(fault.hint, message_width)});
    case profile_fault_code::step_zero:
        return tr("the step is zero");
    case profile_fault_code::bad_tied:
        return fill_places(tr("tied must be \"set\" or \"unset\", not '%s'"), {subject()});
    case profile_fault_code::bad_only:
        return fill_places(tr("only must be \"tx\", not '%s'"), {subject()});
    case profile_fault_code::bad_digits:
        return fill_places(tr("digits must be two different characters, not '%s'"), {subject()});
    case profile_fault_code::no_direction:
        return tr("the profile has neither [tx] nor [rx]");
    case profile_fault_code::from_above_to:
        return fill_places(tr("[%s]: from is above to"), {subject()});
    case profile_fault_code::unreachable_range:
        return fill_places(tr("[%s]: no pattern sets a frequency from 'from' to 'to'"), {subject()});
    case profile_fault_code::counts_too_large:
        return tr("the weights reach further than kelmor-plan counts");
    }
    // Reached only by a code that has no case above; the message would then end with an empty
    // reason, so a new fault code needs its case here.
    return {};
}

bool names_rig_file(std::string_view name)
{
    // The size test must come first: for a name under five bytes the subtraction would wrap around
    // and substr would throw. The ending is compared byte for byte, so "a.TOML" without a slash is
    // taken for a built-in name.
    return name.find('/') != std::string_view::npos ||
           (name.size() >= 5 && name.substr(name.size() - 5) == ".toml");
}

loaded_rig load_builtin_rig(const builtin_profile& profile)
{
    // The first entry of builtin_profiles() has to stay the FTC-2640, as load_ftc_2640 answers for
    // it without its text being read. That is why this rig loads even in a build that reads no
    // profiles.
    if (profile.short_name == builtin_profiles()[0].short_name)
        return load_ftc_2640();
    return read_or_fail(profile.text, profile.short_name);
}

void fail_unknown_rig(std::string_view name)
{
    std::string names;
    for (const builtin_profile& each : builtin_profiles()) {
        // The separator goes before each name but the first, so the list has no comma at its end.
        names += names.empty() ? "" : ", ";
        names += each.short_name;
    }
    fail_usage(tr("no rig named '%s': the built-in rigs are %s, and a rig file's name holds a slash "
                  "or ends in .toml"),
               screen_text(name, message_width).c_str(), names.c_str());
}

void fail_profiles_not_read(std::string_view name)
{
    // Line and column are 0, so fail_profile prints the name and the reason without a position.
    fail_profile(name, {profile_fault_code::not_read_here, 0, 0, {}, {}});
}

// This does not look for the FTC-2640 itself, so the caller has to rule it out first, as
// names_ftc_2640 does; otherwise that rig would be refused too.
void fail_rig_not_read(std::string_view name)
{
    if (!names_rig_file(name) && find_builtin_profile(name) == nullptr)
        fail_unknown_rig(name);
    // The lookup cannot give null here, because such a name ended the run just above. A built-in
    // rig is shown by its short name, a file as it was typed.
    fail_profiles_not_read(names_rig_file(name) ? name : find_builtin_profile(name)->short_name);
}

bool names_ftc_2640(std::string_view name)
{
    // Compares addresses, so it relies on find_builtin_profile pointing into the list itself. An
    // unknown name gives null, which equals no entry.
    return !names_rig_file(name) && find_builtin_profile(name) == &builtin_profiles()[0];
}

loaded_rig load_rig_or_fail(std::string_view name)
{
    if (!names_rig_file(name)) {
        const builtin_profile* profile = find_builtin_profile(name);
        if (!profile)
            fail_unknown_rig(name);
        if (profile == &builtin_profiles()[0] || reads_profiles())
            return load_builtin_rig(*profile);
        // Does not return, so a built-in name never reaches the opening of a file below.
        fail_profiles_not_read(profile->short_name);
    }
    // Tested before the file is opened, so such a build gives this reason even for a file that
    // does not exist.
    if (!reads_profiles())
        fail_profiles_not_read(name);
    // open needs a terminated string, which a string_view does not promise.
    const std::string path(name);
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        // Saved at once, since the calls that build the message may change errno.
        const int error = errno;
        report("%s: %s", screen_text(name, message_width).c_str(), screen_text(std::strerror(error), message_width).c_str());
        flush_messages();
        std::exit(status_trouble);
    }
    // One byte more than the limit, so that a file of exactly 1048576 bytes passes while a longer
    // one fills 1048577 and is refused below without being read to its end.
    std::string text(most_profile_bytes + 1, '\0');
    int error = 0;
    const std::size_t size = read_fully(descriptor, text.data(), text.size(), error);
    // Closed before the results are looked at, so that each way out below leaves no descriptor
    // open.
    close(descriptor);
    if (error != 0) {
        report("%s: %s", screen_text(name, message_width).c_str(), screen_text(std::strerror(error), message_width).c_str());
        flush_messages();
        std::exit(status_trouble);
    }
    if (size > most_profile_bytes) {
        report("%s: %s", screen_text(name, message_width).c_str(), tr("a rig profile is at most 1 MiB"));
        flush_messages();
        std::exit(status_trouble);
    }
    // Cuts off the unused zero bytes, which would otherwise be handed to the reader as part of the
    // profile.
    text.resize(size);
    return read_or_fail(text, name);
}
