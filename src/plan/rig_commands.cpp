// rigs and rig NAME: the built-in rig profiles, listed and printed.
#include <optional>
#include <string>

#include "plan/commands.h"
#include "plan/frequency.h"
#include "plan/format.h"
#include "plan/reporter.h"
#include "plan/translate.h"
#include "plan/profile/rig_choice.h"

namespace {

// The profiles this build knows: all of them where it reads profiles, the
// FTC-2640 alone where it does not.
std::span<const builtin_profile> known_profiles()
{
    const std::span<const builtin_profile> all = builtin_profiles();
    return reads_profiles() ? all : all.first(1);
}

void append_range(std::string& out, const char* label, const rig_direction& way)
{
    if (!way.present)
        return;
    out += "; ";
    append_filled(out, tr("%s %s to %s MHz"), {label, format_mhz(way.from), format_mhz(way.to)});
}

}  // namespace

void run_rigs(const command_call& call)
{
    if (!call.operands.empty())
        fail_usage("%s", tr("rigs takes no operand"));
    std::string out;
    for (const builtin_profile& profile : known_profiles()) {
        // The FTC-2640 is built in as a rig: no file to read, no tables to
        // make for a list.
        std::optional<loaded_rig> loaded;
        if (plan_reads_profiles && &profile != &builtin_profiles()[0])
            loaded = load_builtin_rig(profile);
        const rig& r = loaded ? loaded->value : ftc_2640;
        out += profile.short_name;
        out += ": ";
        out += r.name;
        out += "\n  ";
        append_filled(out, tr("%s %s"), {std::to_string(r.input_count), r.inputs_word});
        append_range(out, "TX", r.tx);
        append_range(out, "RX", r.rx);
        if (r.shared)
            out += tr("; one pattern for receive and transmit");
        out += "\n  ";
        out += r.source;
        out += '\n';
    }
    finish_output(call.run, flush_to_output(call.run.output, out));
}

void run_rig(const command_call& call)
{
    if (call.operands.size() != 1)
        fail_usage("%s", tr("rig needs the NAME of a built-in rig"));
    const char* name = call.operands[0];
    const builtin_profile* profile = find_builtin_profile(name);
    if (!profile || names_rig_file(name))
        fail_unknown_rig(name);
    if (profile != &builtin_profiles()[0] && !reads_profiles())
        fail_profiles_not_read(profile->short_name);
    std::string out(profile->text);
    finish_output(call.run, flush_to_output(call.run.output, out));
}
