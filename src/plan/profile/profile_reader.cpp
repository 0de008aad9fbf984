/*
 * Turns the text of a TOML profile into a loaded_rig, or into the first fault found and its place.
 * read_profile parses the text, then read_rig fills one shared reading object: names and step
 * first, then the inputs, whose weights need the step, then the directions, and last the search
 * tables. Strings are copied out of the parsed document, so the rig outlives it. Without
 * KELMOR_PLAN_READS_PROFILES reading is refused, while load_ftc_2640 is there either way.
 */
#include "plan/profile/profile.h"

#include "plan/frequency.h"

#ifdef KELMOR_PLAN_READS_PROFILES

// These must be defined before the include to take effect. With exceptions off, a syntax error
// comes back in the parse result instead of being thrown, and read_profile relies on that.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

// check_keys refuses a key that is not in these lists, so a key read further down must be entered
// here too.
constexpr std::string_view top_keys[] = {"name",  "source", "inputs", "set",    "unset", "digits",
                                         "base",  "step",   "shared", "input",  "tx",    "rx"};
constexpr std::string_view input_keys[] = {"name", "weight", "tied", "only"};
constexpr std::string_view direction_keys[] = {"offset", "from", "to"};

// The most Hz a profile's counts may reach either way: far beyond any rig,
// and far within the 64 bits of the arithmetic.
constexpr hertz most_profile_reach = largest_frequency * 4;

// The edits between two words: letters put in, taken out or changed.
std::size_t distance_between(std::string_view a, std::string_view b)
{
    // One row of the edit distance table is kept: row[j] is the distance from the part of a taken
    // so far to the first j letters of b. At the start nothing of a is taken, so j letters must be
    // put in.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved because the next column needs it as its diagonal. For "stp"
            // and "step" the last cell comes to 1.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The known key nearest an unknown one, if it is near enough to be what
// was meant: at most a third of its letters off.
std::string nearest_key(std::string_view key, std::span<const std::string_view> known)
{
    std::string_view best;
    std::size_t best_distance = 0;
    for (std::string_view candidate : known) {
        const std::size_t d = distance_between(key, candidate);
        if (best.empty() || d < best_distance) {
            best = candidate;
            best_distance = d;
        }
    }
    // The + 2 rounds the third up. Where the longer word has four letters, 2 edits still pass (6
    // is not above 6) and 3 do not (9 is).
    if (best_distance * 3 > std::max(key.size(), best.size()) + 2)
        return {};
    return std::string(best);
}

struct reading {
    std::optional<profile_fault> fault;
    loaded_rig result;

    void fail(profile_fault_code code, const toml::source_region& where, std::string subject = {},
              std::string hint = {})
    {
        // Only the first fault is kept, so a caller may read several keys and test fault once,
        // without a later failure hiding the earlier one.
        if (!fault)
            fault = profile_fault{code, static_cast<int>(where.begin.line), static_cast<int>(where.begin.column),
                                  std::move(subject), std::move(hint)};
    }

    // Returns a view of the rig's own copy of the text. A forward_list does not relocate its
    // elements, so earlier views hold when texts are added and when the list is moved.
    std::string_view keep(std::string_view text)
    {
        result.texts.emplace_front(text);
        return result.texts.front();
    }
};

bool check_keys(reading& r, const toml::table& table, std::span<const std::string_view> known)
{
    for (auto&& [key, node] : table) {
        (void)node;
        if (std::find(known.begin(), known.end(), key.str()) == known.end()) {
            r.fail(profile_fault_code::unknown_key, key.source(), std::string(key.str()),
                   nearest_key(key.str(), known));
            return false;
        }
    }
    return true;
}

// A string key: its value, `fallback` when left out (nullopt: required).
std::optional<std::string_view> string_key(reading& r, const toml::table& table, std::string_view key,
                                           std::optional<std::string_view> fallback)
{
    const toml::node* node = table.get(key);
    if (!node) {
        // A nullopt fallback and an empty string differ: the first makes the key required, the
        // second is a value returned for a key left out.
        if (!fallback)
            r.fail(profile_fault_code::missing_key, table.source(), std::string(key));
        return fallback;
    }
    const auto* text = node->as_string();
    if (!text) {
        r.fail(profile_fault_code::wrong_type, node->source(), std::string(key), "string");
        return std::nullopt;
    }
    return r.keep(text->get());
}

// A frequency key, signed, in FREQUENCY's syntax.
std::optional<hertz> frequency_key(reading& r, const toml::table& table, std::string_view key,
                                   std::optional<hertz> fallback)
{
    const toml::node* node = table.get(key);
    if (!node) {
        if (!fallback)
            r.fail(profile_fault_code::missing_key, table.source(), std::string(key));
        return fallback;
    }
    const auto* text = node->as_string();
    // A value that is no string, such as a bare number, gets the same fault as text that does not
    // parse, with an empty hint.
    const std::optional<hertz> value = text ? parse_frequency_operand(text->get(), true) : std::nullopt;
    if (!value)
        r.fail(profile_fault_code::not_a_frequency, node->source(), std::string(key),
               text ? text->get() : std::string());
    return value;
}

// A direction left out is no fault: it comes back with present false, and nullopt means that a
// fault was recorded. Only offset has a default; from and to are required.
std::optional<rig_direction> read_direction(reading& r, const toml::table& top, std::string_view key)
{
    const toml::node* node = top.get(key);
    if (!node)
        return rig_direction{false, 0, 0, 0};
    const toml::table* table = node->as_table();
    if (!table) {
        r.fail(profile_fault_code::wrong_type, node->source(), std::string(key), "table");
        return std::nullopt;
    }
    if (!check_keys(r, *table, direction_keys))
        return std::nullopt;
    const auto offset = frequency_key(r, *table, "offset", hertz{0});
    const auto from = frequency_key(r, *table, "from", std::nullopt);
    const auto to = frequency_key(r, *table, "to", std::nullopt);
    if (!offset || !from || !to)
        return std::nullopt;
    // Equal ends pass, so a range may be a single frequency.
    if (*from > *to) {
        r.fail(profile_fault_code::from_above_to, table->get("from")->source(), std::string(key));
        return std::nullopt;
    }
    return rig_direction{true, *offset, *from, *to};
}

// An input's name: what a list of names (decode's N9,N6,N2) can hold.
bool is_input_name(std::string_view name)
{
    if (name.empty())
        return false;
    // The cast matters: where char is signed, the bytes of UTF-8 letters are negative and would
    // count as blanks.
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == ',' || static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
}

// The number of characters of UTF-8 text, and whether it is valid.
std::optional<std::size_t> count_utf8(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the character's length. A byte from 0x80 to 0xbf cannot start a
        // character, and text that ends inside one is refused too.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
        if (length == 0 || i + length > text.size())
            return std::nullopt;
        i += length;
    }
    return count;
}

// Appends the inputs in file order and stops at the first fault. step must not be 0, since weights
// are divided by it; read_rig refuses that before the call.
void read_inputs(reading& r, const toml::table& top, hertz step)
{
    rig& value = r.result.value;
    const toml::node* node = top.get("input");
    if (!node) {
        r.fail(profile_fault_code::no_inputs, top.source());
        return;
    }
    const toml::array* list = node->as_array();
    if (!list || !list->is_array_of_tables()) {
        r.fail(profile_fault_code::wrong_type, node->source(), "input", "[[input]]");
        return;
    }
    if (list->empty()) {
        r.fail(profile_fault_code::no_inputs, node->source());
        return;
    }
    // This bound keeps input_count within most_rig_inputs in the loop below.
    if (list->size() > most_rig_inputs) {
        r.fail(profile_fault_code::too_many_inputs, (*list)[most_rig_inputs].source());
        return;
    }
    for (const toml::node& entry : *list) {
        const toml::table& table = *entry.as_table();
        if (!check_keys(r, table, input_keys))
            return;
        rig_input input{};
        // Looked up before string_key, so that a missing name is reported as missing_name and not
        // as missing_key.
        const toml::node* name_node = table.get("name");
        if (!name_node) {
            r.fail(profile_fault_code::missing_name, table.source());
            return;
        }
        const auto name = string_key(r, table, "name", std::nullopt);
        if (!name)
            return;
        if (!is_input_name(*name)) {
            r.fail(profile_fault_code::bad_input_name, name_node->source(), std::string(*name));
            return;
        }
        for (int i = 0; i < value.input_count; ++i)
            if (value.inputs[i].name == *name) {
                r.fail(profile_fault_code::duplicate_name, name_node->source(), std::string(*name));
                return;
            }
        input.name = *name;
        const toml::node* weight = table.get("weight");
        if (!weight) {
            r.fail(profile_fault_code::missing_key, table.source(), "weight");
            return;
        }
        // A whole number is a count of steps; a string is a frequency, turned into steps below.
        // With a step of 5000 Hz, 40000 Hz becomes 8, while 12000 Hz leaves 2000 over and is
        // refused.
        if (const auto* steps = weight->as_integer()) {
            input.weight = steps->get();
            if (input.weight == 0) {
                r.fail(profile_fault_code::weight_zero, weight->source(), std::string(*name));
                return;
            }
        } else {
            const auto* text = weight->as_string();
            const std::optional<hertz> hz = text ? parse_frequency_operand(text->get(), true) : std::nullopt;
            if (!hz) {
                r.fail(profile_fault_code::not_a_frequency, weight->source(), "weight",
                       text ? text->get() : std::string());
                return;
            }
            if (*hz == 0) {
                r.fail(profile_fault_code::weight_zero, weight->source(), std::string(*name));
                return;
            }
            if (*hz % step != 0) {
                r.fail(profile_fault_code::weight_not_whole, weight->source(), std::string(*name), text->get());
                return;
            }
            input.weight = *hz / step;
        }
        // This must come before read_rig takes the absolute value: the lowest 64-bit integer has
        // none that fits.
        if (input.weight > most_profile_reach || input.weight < -most_profile_reach) {
            r.fail(profile_fault_code::counts_too_large, weight->source());
            return;
        }
        // Left out, the key reads as an empty string and the tie stays as it was initialized. An
        // empty string written in the file is refused, which is why presence is tested below.
        const auto tied = string_key(r, table, "tied", std::string_view{});
        if (!tied)
            return;
        if (*tied == "set") {
            input.tie = input_tie::set;
        } else if (*tied == "unset") {
            input.tie = input_tie::unset;
        } else if (!tied->empty() || table.get("tied")) {
            r.fail(profile_fault_code::bad_tied, table.get("tied")->source(), std::string(*tied));
            return;
        }
        const auto only = string_key(r, table, "only", std::string_view{});
        if (!only)
            return;
        if (*only == "tx") {
            input.transmit_only = true;
        } else if (table.get("only")) {
            r.fail(profile_fault_code::bad_only, table.get("only")->source(), std::string(*only));
            return;
        }
        value.inputs[value.input_count++] = input;
    }
}

void read_rig(reading& r, const toml::table& top)
{
    rig& value = r.result.value;
    if (!check_keys(r, top, top_keys))
        return;
    const auto name = string_key(r, top, "name", std::nullopt);
    const auto source = string_key(r, top, "source", std::string_view{});
    const auto inputs = string_key(r, top, "inputs", std::string_view{"inputs"});
    const auto set = string_key(r, top, "set", std::string_view{"set"});
    const auto unset = string_key(r, top, "unset", std::string_view{"unset"});
    const auto digits = string_key(r, top, "digits", std::string_view{"10"});
    const auto base = frequency_key(r, top, "base", hertz{0});
    // The reads above are tested together here; from here on each of those optionals holds a
    // value.
    if (r.fault)
        return;
    const toml::node* step_node = top.get("step");
    if (!step_node) {
        r.fail(profile_fault_code::missing_key, top.source(), "step");
        return;
    }
    const auto* step_text = step_node->as_string();
    const std::optional<hertz> step = step_text ? parse_step_operand(step_text->get()) : std::nullopt;
    if (!step) {
        r.fail(profile_fault_code::not_a_frequency, step_node->source(), "step",
               step_text ? step_text->get() : std::string());
        return;
    }
    if (*step == 0) {
        r.fail(profile_fault_code::step_zero, step_node->source());
        return;
    }
    bool shared = false;
    if (const toml::node* node = top.get("shared")) {
        const auto* flag = node->as_boolean();
        if (!flag) {
            r.fail(profile_fault_code::wrong_type, node->source(), "shared", "true or false");
            return;
        }
        shared = flag->get();
    }
    // Two different characters, as a chart prints them.
    const std::optional<std::size_t> digit_count = count_utf8(*digits);
    // The first digit ends where its UTF-8 continuation bytes do: "10" splits after 1 byte, two
    // digits of three bytes each after 3.
    std::size_t split = 0;
    if (digit_count == std::size_t{2}) {
        split = 1;
        while (split < digits->size() && (static_cast<unsigned char>((*digits)[split]) & 0xc0) == 0x80)
            ++split;
    }
    // The default "10" passes these tests, so on a failure the key is in the file and its node can
    // be dereferenced.
    if (digit_count != std::size_t{2} || digits->substr(0, split) == digits->substr(split) ||
        std::any_of(digits->begin(), digits->end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
        r.fail(profile_fault_code::bad_digits, top.get("digits")->source(), std::string(*digits));
        return;
    }
    value.name = *name;
    value.source = *source;
    value.inputs_word = *inputs;
    value.set_word = *set;
    value.unset_word = *unset;
    value.set_digit = digits->substr(0, split);
    value.unset_digit = digits->substr(split);
    value.base = *base;
    value.step = *step;
    value.shared = shared;
    read_inputs(r, top, *step);
    if (r.fault)
        return;
    const auto tx = read_direction(r, top, "tx");
    const auto rx = read_direction(r, top, "rx");
    if (!tx || !rx)
        return;
    value.tx = *tx;
    value.rx = *rx;
    if (!tx->present && !rx->present) {
        r.fail(profile_fault_code::no_direction, top.source());
        return;
    }
    // Every frequency the rig sets must fit the arithmetic with room.
    __int128 reach = 0;
    // Absolute values are added, so opposite weights do not cancel: 8 and -8 at a step of 5000 Hz
    // reach 80000 Hz. The 128 bits are needed because weight times step can pass 64.
    for (int i = 0; i < value.input_count; ++i)
        reach += static_cast<__int128>(std::abs(value.inputs[i].weight)) * std::abs(value.step);
    if (reach > most_profile_reach) {
        r.fail(profile_fault_code::counts_too_large, top.get("input")->source());
        return;
    }
    // The tables are made from the finished rig, so value must not change after this.
    r.result.tables = make_rig_tables(value);
    for (const rig_side side : {rig_side::tx, rig_side::rx}) {
        const char* key = side == rig_side::tx ? "tx" : "rx";
        // A direction is present only when the file has its table, so the node exists. If both are
        // out of reach, tx is the one reported.
        if (direction_of(value, side).present && !direction_reachable(value, r.result.tables, side)) {
            r.fail(profile_fault_code::unreachable_range, top.get(key)->source(), key);
            return;
        }
    }
}

}  // namespace

bool reads_profiles() { return true; }

profile_result read_profile(std::string_view text, std::string_view path)
{
    reading r{};
    toml::parse_result parsed = toml::parse(text, path);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        r.fail(profile_fault_code::not_toml, error.source(), std::string(error.description()));
        return {std::nullopt, *r.fault};
    }
    read_rig(r, parsed.table());
    if (r.fault)
        return {std::nullopt, *r.fault};
    return {std::move(r.result), {}};
}

#else

bool reads_profiles() { return false; }

// Line and column are 0 because the fault lies nowhere in the file.
profile_result read_profile(std::string_view, std::string_view)
{
    return {std::nullopt, {profile_fault_code::not_read_here, 0, 0, {}, {}}};
}

#endif

// The texts list stays empty, since nothing is read from a file here.
loaded_rig load_ftc_2640()
{
    loaded_rig loaded{ftc_2640, make_rig_tables(ftc_2640), {}};
    return loaded;
}
