// Fuzzes the whole dialogue in-process: the fuzz bytes are standard input of
// one run, from the start screen to the farewell or a failure report.
//
// Input layout:
//   byte 0   bits 0-1: standard input is a file (0, 3), a pipe (1) or a
//            terminal (2); bit 2: at the end of the data a read fails;
//            bit 3: standard output is a terminal; bit 4: no locale set (a
//            terminal then gets UTF-8), else LANG names code page 437 (the
//            bytes go unchanged); bit 5: every third write to
//            standard output is refused; bit 6: every third one is taken
//            only in part
//   byte 1   0: standard output never fills; n: it is full from write 4n on
//   byte 2   1 to 4: that block of working memory (1 = the first) is refused
//   byte 3   seed of the piece sizes a pipe delivers
//   the rest the content of standard input
//
// Each input is a run of its own: the values of the run start at 0, as at
// the start of the program.
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "dialogue/program.h"
#include "fake_host.h"
#include "program_lines.h"
#include "screen_check.h"

namespace {

using fake::check;
using fake::state;

std::string to_utf8(std::string_view cp437_text)
{
    std::string text;
    for (char c : cp437_text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 128) {
            text += c;
        } else {
            const screen_form& form = cp437_upper_half_utf8[byte - 128];
            text.append(form.bytes, form.length);
        }
    }
    return text;
}

const std::set<std::string, std::less<>>& fixed_lines(bool utf8)
{
    static const std::set<std::string, std::less<>> cp437_lines = program_fixed_lines();
    static const std::set<std::string, std::less<>> utf8_lines = [] {
        std::set<std::string, std::less<>> lines;
        for (const std::string& line : cp437_lines)
            lines.insert(to_utf8(line));
        return lines;
    }();
    return utf8 ? utf8_lines : cp437_lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const fake::input_kind kind = fake::decode_input_kind(data[0]);
    fake::reset(kind, std::string(reinterpret_cast<const char*>(data) + 4, size - 4));
    state.end_is_error = (data[0] & 4) != 0;
    state.output_is_terminal = (data[0] & 8) != 0;
    state.lang = (data[0] & 16) != 0 ? nullptr : "es_ES.CP437";
    state.refuse_some = (data[0] & 32) != 0;
    state.take_part_of_some = (data[0] & 64) != 0;
    state.full_after_writes = data[1] == 0 ? -1 : 4L * data[1];
    state.fail_allocation = data[2] >= 1 && data[2] <= 4 ? data[2] - 1 : -1;
    state.piece_seed = data[3];
    const bool utf8 = state.output_is_terminal && state.lang == nullptr;

    int status = -1;
    try {
        run_program();
    } catch (const fake::exit_signal& exit) {
        status = exit.status;
    }

    check(status == 0 || status == 1, "the run ended with a status other than 0 or 1");
    // Refused and partly taken writes are let pass: the run goes on as if
    // they had been whole, but the lines on standard output are damaged.
    const bool output_damaged = state.refuse_some || state.take_part_of_some;
    check(state.live_block == nullptr, "a block of working memory not given back");
    check(state.largest_room <= 132, "a read asked for more than 132 bytes");
    // The number reads ask for 132 bytes; the pause, right after its text,
    // for 128.
    const std::string pause_text = std::string(screen::pause_text) + "\r\n";
    for (const auto& [room, output_size] : state.reads) {
        check(room == 132 || room == 128, "a read of neither 132 nor 128 bytes");
        if (!state.medium_full_seen && !output_damaged)
            check((room == 128) == (output_size >= pause_text.size() &&
                                    state.output.compare(output_size - pause_text.size(), pause_text.size(),
                                                         pause_text) == 0),
                  "a read of 128 bytes other than the pause's, or a pause reading 132");
    }
    std::string offending;
    if (!output_damaged &&
        !screen_check::is_program_output(state.output, fixed_lines(utf8), &offending, state.medium_full_seen)) {
        std::fprintf(stderr, "line: \"%s\"\n", offending.c_str());
        fake::fail("standard output holds a line that is none of the program's");
    }
    if (status == 0) {
        check(state.error.empty(), "a normal end with something on standard error");
        check(!state.typed_input_discarded, "typed input thrown away in a normal end");
        check(!state.allocation_refused, "a normal end although a block was refused");
        const std::string farewell = utf8 ? to_utf8(screen::farewell()) : screen::farewell();
        check(state.medium_full_seen || output_damaged || (state.output.size() >= farewell.size() &&
                                         state.output.compare(state.output.size() - farewell.size(),
                                                              farewell.size(), farewell) == 0),
              "a normal end without the farewell and the stop message at the end");
    } else {
        const std::string code = fake::check_report(state.error);
        const std::string_view after = std::string_view(state.output).substr(state.output_at_report);
        check(after.empty() || after == "\r\n" || (after == "\r" && state.take_part_of_some),
              "more than one line end after the report");
        check(code != "F6422" || state.medium_full_seen, "F6422 although standard output took every line");
        check(code != "F6700" || state.allocation_refused, "F6700 although every block was given");
        check(!state.allocation_refused || code == "F6700", "a refused block did not end the run with F6700");
        check(code != "F6407" || kind == fake::input_kind::terminal, "F6407 where standard input is no terminal");
        check(code != "F6500" || state.end_is_error, "F6500 without a read error");
        // A failed read at the terminal throws away what was typed; a failed
        // write leaves the terminal's input alone.
        const bool write_failure = code == "F6422" || code == "F6700";
        check(state.typed_input_discarded == (kind == fake::input_kind::terminal && !write_failure),
              "typed input not thrown away after a failed read at the terminal, or thrown away otherwise");
    }
    // Only a whole line is ever run: never a line cut short, and never one
    // holding a NUL byte, which would have run as a shorter command.
    for (const std::string& command : state.commands) {
        check(command.size() >= 2, "a command of fewer than 2 characters run");
        check(command.size() <= 126, "a command of more than 126 characters run");
        check(command.find_first_of("\r\n") == std::string::npos, "a command with a line end run");
        check(command.back() != ' ' && command.back() != '\t', "a command with trailing blanks run");
    }
    return 0;
}
