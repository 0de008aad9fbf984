// The JSON of every command that writes it, read by Python's json module:
// every field of every row has one JSON type, the same in each row and in
// each command, and null stands only where a setting lacks the value (or,
// for the line, where a row comes from no file).

#include <gtest/gtest.h>

#include "run_plan.h"

namespace {

using plan_test::run_plan;

const std::string python = "/usr/bin/python3";

// Reads one JSON output and prints, for each field in the order of the
// rows' keys, the JSON types it took over all the rows ("null" apart).
// Fails on a row whose keys, nulls or values break the rules of the rows.
const char* const type_script = R"PY(
import json, sys
fields = ["channel", "name", "direction", "requested_khz", "reached_khz",
          "matrix_khz", "bits", "open", "status", "requested_mhz", "reached_mhz",
          "grouped_bits", "line"]
def kind(value):
    if value is None: return "null"
    if isinstance(value, bool): return "boolean"
    if isinstance(value, (int, float)): return "number"
    if isinstance(value, str): return "string"
    if isinstance(value, list): return "array"
    return "object"
with open(sys.argv[1], encoding="utf-8", errors="strict") as f:
    rows = json.load(f)
decoded = sys.argv[2] == "decode"
from_file = sys.argv[2] == "channels"
assert isinstance(rows, list) and rows, rows
seen = {field: set() for field in fields}
for row in rows:
    assert list(row.keys()) == fields, list(row.keys())
    for field in fields:
        seen[field].add(kind(row[field]))
    assert row["direction"] in ("tx", "rx"), row
    assert row["status"] in ("ok", "off-grid", "out-of-range"), row
    assert all(kind(d) == "number" and isinstance(d, int) and 0 <= d <= 15 for d in row["open"]), row
    # A decoded pattern has no frequency asked for, and always a setting;
    # a frequency asked for lacks its setting only when out of range.
    assert (row["requested_khz"] is None) == decoded, row
    unset = not decoded and row["status"] == "out-of-range"
    for field in ("reached_khz", "matrix_khz", "bits", "reached_mhz", "grouped_bits"):
        assert (row[field] is None) == unset, (field, row)
    assert (row["requested_mhz"] is None) == decoded, row
    # A line only for a row of a channel file, and below its header.
    assert (row["line"] is None) == (not from_file), row
    assert row["line"] is None or (isinstance(row["line"], int) and row["line"] >= 2), row
    if not unset:
        assert isinstance(row["reached_khz"], int) and isinstance(row["matrix_khz"], int), row
        assert len(row["bits"]) == 16 and set(row["bits"]) <= {"0", "1"}, row
        assert int(row["bits"], 2) * 5 == row["matrix_khz"], row
for field in fields:
    print(field, " ".join(sorted(seen[field])))
)PY";

struct json_case {
    std::string label;
    std::vector<std::string> arguments;  // after "-f json"
    std::string types;                   // what the script prints
};

// What every command's rows share: a string channel, name, direction and
// status, a number where there is a value, an array of open diodes.
const std::string always_strings = "channel string\nname string\ndirection string\n";

class JsonFields : public testing::Test {
protected:
    void SetUp() override { folder = plan_test::make_scratch_directory(); }
    void TearDown() override { plan_test::remove_tree(folder); }

    // The script's report on the JSON of one run.
    std::string types_of(const json_case& c)
    {
        std::vector<std::string> arguments = {"-f", "json"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const plan_test::run_outcome run = run_plan(arguments);
        EXPECT_LE(run.exit_status, 1) << c.label << ": " << run.errors;
        const std::string path = folder + "/rows.json";
        plan_test::write_text_file(path, run.output);
        const plan_test::run_outcome script = plan_test::run_program(
            {python, "-c", type_script, path, c.arguments[0] == "decode" || c.arguments[0] == "channels"
                                                  ? c.arguments[0]
                                                  : "frequencies"});
        EXPECT_EQ(script.errors, "") << c.label;
        EXPECT_EQ(script.exit_status, 0) << c.label;
        return script.output;
    }

    std::string folder;
};

TEST_F(JsonFields, EveryFieldHasOneTypeInEveryCommand)
{
    if (!plan_test::need_tool(python, "python3"))
        return;
    // Locations as CHIRP and spreadsheets write them: plain numbers, a
    // leading zero, letters, empty; one channel receive only.
    const std::string chirp = folder + "/plan.csv";
    plan_test::write_text_file(chirp,
                               "Location,Name,Frequency,Duplex,Offset\n"
                               "1,Rep,146.94,-,0.6\n"
                               "12,Simplex,146.52,,0\n"
                               "007,Lead,145.6125,,0\n"
                               "A1,Letters,446.00625,,0\n"
                               ",Empty,145.5,off,0\n"
                               "999999999999999999,Long,29.6,split,29.5\n");
    const std::string with_values = "requested_khz number\nreached_khz number\nmatrix_khz number\nbits string\n";
    const std::string with_nulls =
        "requested_khz number\nreached_khz null number\nmatrix_khz null number\nbits null string\n";
    const std::string shown_values = "requested_mhz string\nreached_mhz string\ngrouped_bits string\n";
    const std::string shown_nulls = "requested_mhz string\nreached_mhz null string\ngrouped_bits null string\n";
    const std::string open_status = "open array\nstatus string\n";
    const std::string no_line = "line null\n";
    const std::vector<json_case> cases = {
        {"tx", {"tx", "145925", "145.9125", "446.00625", "5"}, always_strings + with_nulls + open_status + shown_nulls + no_line},
        {"rx", {"rx", "145925", "21604"}, always_strings + with_nulls + open_status + shown_nulls + no_line},
        {"tx in range", {"tx", "145925", "1000"}, always_strings + with_values + open_status + shown_values + no_line},
        {"decode", {"decode", "0,9,12,13,14", "none", "0111 0010 0000 0001", "1111111111111111"},
         always_strings + "requested_khz null\nreached_khz number\nmatrix_khz number\nbits string\n" + open_status +
             "requested_mhz null\nreached_mhz string\ngrouped_bits string\n" + no_line},
        {"band", {"band", "--shift", "-600k", "145.6", "145.65", "12.5"},
         always_strings + with_values + open_status + shown_values + no_line},
        {"band out of range", {"band", "21600", "21610", "5"}, always_strings + with_nulls + open_status + shown_nulls + no_line},
        {"channels", {"channels", chirp}, always_strings + with_nulls + open_status + shown_nulls + "line number\n"},
    };
    for (const json_case& c : cases)
        EXPECT_EQ(types_of(c), c.types) << c.label;
}

// Each row of a channel file carries the line its record begins on: a
// record over several lines, CR LF, a blank line and a row skipped for its
// fault count as the file has them; a row of an operand has none. The same
// with the FTC-2640 and with each rig of --rig, a shared one among them.
TEST_F(JsonFields, LineIsWhereTheChannelsRecordBegins)
{
    const std::string chirp = folder + "/lines.csv";
    plan_test::write_text_file(chirp,
                               "Location,Name,Frequency,Duplex,Offset\r\n"   // 1
                               "1,\"two\r\nlines\",145.6125,-,0.6\r\n"     // 2-3
                               "\r\n"                                        // 4
                               "2,bad,x,,0\r\n"                              // 5: skipped
                               "3,after,146.52,,0\r\n"                       // 6
                               "4,\"a \"\"q\"\"\nb\nc\",400.1,,0\n"        // 7-9
                               "5,last,145.5,,0");                           // 10, no line end
    std::vector<std::vector<std::string>> rigs = {{}, {"--rig", "ftc-2640"}};
    if (KELMOR_PLAN_READS_PROFILES) {
        // Another rig's rows, and a shared rig's transmit from its receive
        // pattern, carry the line the same way.
        rigs.push_back({"--rig", "t535"});
        rigs.push_back({"--rig", "ic-m12"});
    }
    for (const std::vector<std::string>& rig : rigs) {
        const std::string label = rig.empty() ? "no --rig" : rig[1];
        std::vector<std::string> arguments = rig;
        arguments.insert(arguments.end(), {"-f", "json", "channels", chirp});
        const plan_test::run_outcome file = run_plan(arguments);
        EXPECT_EQ(plan_test::json_lines(file.output), "2 2 6 6 7 7 10 10") << label;
        EXPECT_EQ(file.exit_status, 2) << label;  // the row skipped
        arguments = rig;
        arguments.insert(arguments.end(), {"-f", "json", "rx", "145.6"});
        EXPECT_EQ(plan_test::json_lines(run_plan(arguments).output), "null") << label;
    }
    EXPECT_EQ(plan_test::json_lines(run_plan({"-f", "json", "band", "145.6", "145.625", "12.5"}).output),
              "null null null null null null");
    EXPECT_EQ(plan_test::json_lines(run_plan({"-f", "json", "decode", "none"}).output), "null null");
}

// The Locations of a CHIRP file come out as the strings they were, a plain
// number among them.
TEST_F(JsonFields, ChannelKeepsItsTextInEveryRow)
{
    const std::string chirp = folder + "/plan.csv";
    plan_test::write_text_file(chirp,
                               "Location,Name,Frequency,Duplex,Offset\n"
                               "12,a,146.52,off,0\n"
                               "007,b,146.52,off,0\n"
                               "A1,c,146.52,off,0\n");
    const std::string row_end =
        ",\"direction\":\"rx\",\"requested_khz\":146520,\"reached_khz\":146520,\"matrix_khz\":124920,"
        "\"bits\":\"0110000110011000\",\"open\":[3,4,7,8,13,14],\"status\":\"ok\",\"requested_mhz\":\"146.520\","
        "\"reached_mhz\":\"146.520\",\"grouped_bits\":\"0110 0001 1001 1000\",\"line\":";
    const plan_test::run_outcome outcome = run_plan({"-f", "json", "channels", chirp});
    EXPECT_EQ(outcome.output, "[\n"
                              "{\"channel\":\"12\",\"name\":\"a\"" + row_end + "2},\n"
                              "{\"channel\":\"007\",\"name\":\"b\"" + row_end + "3},\n"
                              "{\"channel\":\"A1\",\"name\":\"c\"" + row_end + "4}\n"
                              "]\n");
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.exit_status, 0);
}

}  // namespace
