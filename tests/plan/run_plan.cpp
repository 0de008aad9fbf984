/*
 * Translates a test's request to run a program into the options of support::run_program, and
 * copies the result back into the tests' own type. run_plan only puts the path of the program
 * under test in front and hands over to run_program, so both share one time limit and one way of
 * failing. The rest wraps file helpers, turning a failed scratch folder or write into an
 * exception, and picks CSV and JSON output apart for comparison. No state is kept between calls.
 */
#include "run_plan.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/run_program.h"
#include "support/tools.h"

namespace plan_test {

std::string plan_executable()
{
    const char* chosen = std::getenv("KELMOR_PLAN_EXECUTABLE");
    // A variable that is set but empty counts as unset.
    return chosen != nullptr && *chosen != '\0' ? chosen : KELMOR_PLAN_DEFAULT_EXECUTABLE;
}

std::string built_locale_directory() { return KELMOR_PLAN_BUILD_LOCALEDIR; }

run_outcome run_plan(const std::vector<std::string>& arguments, const run_settings& settings)
{
    std::vector<std::string> full = {plan_executable()};
    full.insert(full.end(), arguments.begin(), arguments.end());
    return run_program(full, settings);
}

run_outcome run_program(const std::vector<std::string>& arguments, const run_settings& settings)
{
    support::run_options options;
    // at(0) throws on an empty list, before begin() + 1 below could step past its end.
    options.program = arguments.at(0);
    options.arguments.assign(arguments.begin() + 1, arguments.end());
    options.input = settings.input;
    switch (settings.input_from) {
    case input_kind::pipe:
        options.input_from = support::input_source::pipe;
        break;
    case input_kind::file:
        options.input_from = support::input_source::file;
        break;
    case input_kind::none:
        options.input_from = support::input_source::closed;
        break;
    }
    options.output_to = settings.output_to == output_kind::full_device ? support::output_target::full_device
                                                                       : support::output_target::pipe;
    options.environment = settings.environment;
    options.working_directory = settings.working_directory;
    // The largest runs (hundreds of thousands of channels, under the
    // sanitizers) take long; a run that hangs is still ended before the
    // test's own time is up.
    options.time_limit = std::chrono::minutes(4);
    const support::run_outcome run = support::run_program(options);
    // A problem means the run itself failed. A program that merely ends with a non-zero status is
    // returned as usual, for the test to judge.
    if (!run.problem.empty())
        throw std::runtime_error(arguments[0] + ": " + run.problem);
    run_outcome outcome;
    outcome.output = run.output;
    outcome.errors = run.errors;
    outcome.exit_status = run.exit_status;
    return outcome;
}

bool need_tool(const std::string& path, const std::string& package)
{
    // The path is tried as given, with no search through PATH.
    if (access(path.c_str(), X_OK) == 0)
        return true;
    tools::missing(path + " is missing (Debian package " + package + ")");
    return false;
}

std::string make_scratch_directory()
{
    const std::string made = files::make_scratch_folder("/tmp", "kelmor-plan-test-");
    // An empty folder name must not get through: scratch_folder_test would then make its files as
    // "/name", at the root.
    if (made.empty())
        throw std::runtime_error("no scratch folder could be made in /tmp");
    return made;
}

void remove_tree(const std::string& path) { files::remove_tree(path); }

void write_text_file(const std::string& path, const std::string& bytes)
{
    if (!files::write_file(path, bytes))
        throw std::runtime_error(path + " could not be written");
}

std::string read_text_file(const std::string& path) { return files::read_file(path); }

// Goes through the text once, with quoted telling whether commas and line ends are data. The line
// a,"b ""c"", d" gives two fields: a, and b "c", d. A carriage return is kept as an ordinary
// character.
std::vector<std::vector<std::string>> split_csv(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Must be tried before the closing quote. The extra step skips the second quote of the
            // pair, which would otherwise end the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.push_back(field);
            field.clear();
        } else if (c == '\n') {
            record.push_back(field);
            field.clear();
            records.push_back(record);
            record.clear();
        } else {
            field += c;
        }
    }
    // Takes in a last record without a line end: "a," gives a and an empty field. Empty text gives
    // no records.
    if (!field.empty() || !record.empty()) {
        record.push_back(field);
        records.push_back(record);
    }
    return records;
}

namespace {

const std::string line_key = "\"line\":";

}  // namespace

std::string json_lines(const std::string& json)
{
    std::string lines;
    // Takes everything from the key to the next '}', so a row must have its line as its last
    // member: {"a":1,"line":2},{"line":null} gives "2 null".
    for (std::size_t at = json.find(line_key); at != std::string::npos; at = json.find(line_key, at)) {
        at += line_key.size();
        if (!lines.empty())
            lines += ' ';
        lines.append(json, at, json.find('}', at) - at);
    }
    return lines;
}

std::string without_json_lines(std::string json)
{
    for (std::size_t at = json.find(line_key); at != std::string::npos; at = json.find(line_key, at)) {
        at += line_key.size();
        // After the erasure, at stands on the '}', so the search goes on from there.
        // {"a":1,"line":2} becomes {"a":1,"line":}, fit for comparing but no longer valid JSON.
        json.erase(at, json.find('}', at) - at);
    }
    return json;
}

}  // namespace plan_test
