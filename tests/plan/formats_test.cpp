// CSV and JSON output read back by real readers: Python's csv and json
// modules (the system's /usr/bin/python3). Both formats of the same run
// must hold the same rows, field for field.

#include <gtest/gtest.h>

#include "run_plan.h"

namespace {

using plan_test::run_plan;
using plan_test::run_program;

const std::string python = "/usr/bin/python3";

// Reads the CSV file and the JSON file given, checks that they hold the
// same rows (JSON's fields after CSV's: the shown MHz and grouped bits, as
// worked out here from the kHz and the bits, and the file's line), and prints each row once, its fields joined by '|', the open
// diodes by blanks, non-ASCII and control characters as \u escapes.
const char* const compare_script = R"PY(
import csv, json, sys
from decimal import Decimal
fields = ["channel", "name", "direction", "requested_khz", "reached_khz",
          "matrix_khz", "bits", "open", "status"]
shown = ["requested_mhz", "reached_mhz", "grouped_bits"]
def mhz(khz):
    if khz is None: return None
    whole, _, fraction = format(Decimal(khz).scaleb(-3), "f").partition(".")
    return whole + "." + fraction.ljust(3, "0")
def grouped(bits):
    return None if bits is None else " ".join(bits[i:i + 4] for i in range(0, 16, 4))
with open(sys.argv[1], newline="", encoding="utf-8", errors="strict") as f:
    records = list(csv.reader(f, strict=True))
with open(sys.argv[2], encoding="utf-8", errors="strict") as f:
    # Numbers kept as their text, to be compared with the CSV's exactly.
    objects = json.load(f, parse_float=str, parse_int=str)
assert records[0] == fields, records[0]
rows = records[1:]
assert isinstance(objects, list)
assert len(rows) == len(objects), (len(rows), len(objects))
for row, obj in zip(rows, objects):
    assert list(obj.keys()) == fields + shown + ["line"], list(obj.keys())
    # Below the header when the row comes from a file.
    assert obj["line"] is None or (obj["line"].isdigit() and int(obj["line"]) >= 2), obj
    assert [obj[k] for k in shown] == [mhz(obj["requested_khz"]), mhz(obj["reached_khz"]), grouped(obj["bits"])], obj
    assert isinstance(obj["open"], list)
    for key in ("requested_khz", "reached_khz", "matrix_khz"):
        assert obj[key] is None or isinstance(obj[key], str), key  # a JSON number
    as_csv = ["" if obj[k] is None else obj[k] for k in fields]
    as_csv[7] = " ".join(obj["open"])
    assert row == as_csv, (row, as_csv)
    if row[5]:
        assert int(row[6], 2) * 5 == int(row[5])
        assert sum(5 << int(i) for i in row[7].split()) == int(row[5])
    print("|".join(row).encode("ascii", "backslashreplace").decode())
)PY";

// Runs the tool with the same arguments for CSV and for JSON and hands
// back what the script printed.
std::string read_back(const std::vector<std::string>& arguments, const plan_test::run_settings& settings = {})
{
    const std::string folder = plan_test::make_scratch_directory();
    std::vector<std::string> csv_arguments = {"-f", "csv"};
    std::vector<std::string> json_arguments = {"-f", "json"};
    csv_arguments.insert(csv_arguments.end(), arguments.begin(), arguments.end());
    json_arguments.insert(json_arguments.end(), arguments.begin(), arguments.end());
    const plan_test::run_outcome csv = run_plan(csv_arguments, settings);
    const plan_test::run_outcome json = run_plan(json_arguments, settings);
    EXPECT_EQ(csv.errors, json.errors);
    EXPECT_EQ(csv.exit_status, json.exit_status);
    plan_test::write_text_file(folder + "/rows.csv", csv.output);
    plan_test::write_text_file(folder + "/rows.json", json.output);
    const plan_test::run_outcome script =
        run_program({python, "-c", compare_script, folder + "/rows.csv", folder + "/rows.json"});
    EXPECT_EQ(script.errors, "");
    EXPECT_EQ(script.exit_status, 0);
    plan_test::remove_tree(folder);
    return script.output;
}

TEST(Formats, CsvAndJsonReadBackAsTheSameRows)
{
    if (!plan_test::need_tool(python, "python3"))
        return;
    EXPECT_EQ(read_back({"tx", "145925", "145.9125", "446.00625", "5"}),
              "1|145925|tx|145925|145925|145925|0111001000000001|0 9 12 13 14|ok\n"
              "2|145.9125|tx|145912.5|145910|145910|0111000111111110|1 2 3 4 5 6 7 8 12 13 14|off-grid\n"
              "3|446.00625|tx|446006.25|||||out-of-range\n"
              "4|5|tx|5|5|5|0000000000000001|0|ok\n");
    EXPECT_EQ(read_back({"decode", "0,9,12,13,14", "none"}),
              "1|0,9,12,13,14|tx||145925|145925|0111001000000001|0 9 12 13 14|ok\n"
              "1|0,9,12,13,14|rx||167525|145925|0111001000000001|0 9 12 13 14|ok\n"
              "2|none|tx||0|0|0000000000000000||out-of-range\n"
              "2|none|rx||21600|0|0000000000000000||out-of-range\n");
    EXPECT_EQ(read_back({"band", "--shift", "-0.6M", "145.6", "145.6125", "12.5k"}),
              "1||rx|145600|145600|124000|0110000011100000|5 6 7 13 14|ok\n"
              "1||tx|145000|145000|145000|0111000101001000|3 6 8 12 13 14|ok\n"
              "2||rx|145612.5|145610|124010|0110000011100010|1 5 6 7 13 14|off-grid\n"
              "2||tx|145012.5|145010|145010|0111000101001010|1 3 6 8 12 13 14|off-grid\n");
}

TEST(Formats, NoRowsStillMakeAWholeDocument)
{
    // A band whose every setting fails is still one array and one header.
    if (!plan_test::need_tool(python, "python3"))
        return;
    EXPECT_EQ(read_back({"band", "1", "1", "1"}), "1||rx|1|||||out-of-range\n1||tx|1|||||out-of-range\n");
}

}  // namespace
