// The CSV reader alone: records, their first lines, how many fields they
// hold, their faults and the fields kept, with no CHIRP rule in between.
#include "plan/csv_reader.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

const char* fault_word(csv_fault fault)
{
    switch (fault) {
    case csv_fault::none: return "ok";
    case csv_fault::long_field: return "long field";
    case csv_fault::open_quote: return "open quote";
    case csv_fault::text_after_quote: return "text after quote";
    }
    return "?";
}

// Every record of a file, one line each: "LINE FIELDS empty|full FAULT" and
// the kept fields in brackets; then "end" or "failed".
std::string read_records(const std::string& path, const std::vector<long>& kept)
{
    csv_file file;
    int error = 0;
    if (!open_csv_file(file, path.c_str(), error))
        return "cannot open: " + std::to_string(error) + "\n";
    keep_csv_fields(file, kept.data(), static_cast<int>(kept.size()));
    std::string transcript;
    csv_record record;
    for (;;) {
        const csv_read outcome = read_csv_record(file, record);
        if (outcome == csv_read::end) {
            transcript += "end\n";
            break;
        }
        if (outcome == csv_read::failed) {
            transcript += "failed\n";
            break;
        }
        transcript += std::to_string(record.line) + " " + std::to_string(record.fields) +
                      (record.empty ? " empty " : " full ") + fault_word(record.fault);
        for (std::size_t i = 0; i < kept.size(); ++i)
            transcript += " [" + std::string(record.kept[i]) + "]";
        transcript += "\n";
    }
    close_csv_file(file);
    return transcript;
}

struct record_case {
    const char* what;
    std::string content;
    std::vector<long> kept;
    std::string expected;
};

class CsvRecords : public testing::TestWithParam<record_case> {};

TEST_P(CsvRecords, AreReadAsWritten)
{
    const record_case& c = GetParam();
    const files::scratch_folder folder("/tmp", "kelmor-csv-");
    ASSERT_NE(folder.path, "");
    const std::string path = folder / "records.csv";
    ASSERT_TRUE(files::write_file(path, c.content));
    EXPECT_EQ(read_records(path, c.kept), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, CsvRecords, testing::Values(
    record_case{"kept fields in the order asked for, whatever their positions",
        "a,b,c,d\r\ne,f,g,h\r\n", {3, 0, 2},
        "1 4 full ok [d] [a] [c]\n2 4 full ok [h] [e] [g]\nend\n"},
    record_case{"fields are counted up to one past the last kept position",
        "a,b,c,d,e,f\na,b\na\n", {1, 3},
        "1 4 full ok [b] [d]\n2 2 full ok [b] []\n3 1 full ok [] []\nend\n"},
    record_case{"empty records and records of empty fields",
        "\n,,\n\"\",\"\"\r\n,x\n", {0, 1},
        "1 1 empty ok [] []\n2 2 empty ok [] []\n3 2 empty ok [] []\n4 2 full ok [] [x]\nend\n"},
    record_case{"lines counted across line breaks inside quotes, with each kind of line end",
        "\"a\r\nb\rc\nd\",x\ry\n\"\"\"q\"\"\",z", {0, 1},
        "1 2 full ok [a\r\nb\rc\nd] [x]\n5 1 full ok [y] []\n6 2 full ok [\"q\"] [z]\nend\n"},
    record_case{"a byte order mark only at the very start",
        "\xef\xbb\xbf" "a,b\n\xef\xbb\xbf" "c,d\n", {0},
        "1 1 full ok [a]\n2 1 full ok [\xef\xbb\xbf" "c]\nend\n"},
    record_case{"a quote inside an unquoted field, NUL bytes and bytes that are not UTF-8",
        "6\" whip,a\0\xff\n"s, {0, 1},
        "1 2 full ok [6\" whip] [a\0\xff]\nend\n"s},
    record_case{"faults, each ending its record only where the record ends",
        "\"a\"b,c\nok\n" + std::string(csv_field_cap + 1, 'x') + ",y\n\"open,\nrest", {0},
        "1 1 full text after quote [a]\n2 1 full ok [ok]\n3 1 full long field []\n"
        "4 1 full open quote [open,\nrest]\nend\n"},
    record_case{"nothing kept: records are still counted and cut",
        "a,b\n\"c\nd\"\ne\n", {},
        "1 0 full ok\n2 0 full ok\n4 0 full ok\nend\n"},
    record_case{"an empty file", "", {0}, "end\n"}));

// The header row's way: every field in turn, with what ends it.
TEST(CsvFields, OneAtATime)
{
    const files::scratch_folder folder("/tmp", "kelmor-csv-");
    ASSERT_NE(folder.path, "");
    const std::string path = folder / "fields.csv";
    ASSERT_TRUE(files::write_file(path, "\xef\xbb\xbfName,\"Fre,q\"\r\n\"x\"y,\n"));
    csv_file file;
    int error = 0;
    ASSERT_TRUE(open_csv_file(file, path.c_str(), error));
    std::string transcript;
    csv_record record;
    std::string text;
    while (begin_csv_record(file, record)) {
        csv_field_end end;
        do {
            end = read_csv_field(file, record, text);
            transcript += "[" + text + "]" + (end == csv_field_end::comma ? "," : end == csv_field_end::line ? "/" : ".");
        } while (end == csv_field_end::comma);
        transcript += " line " + std::to_string(record.line) + ", " + std::to_string(record.fields) + " fields, " +
                      fault_word(record.fault) + "\n";
    }
    close_csv_file(file);
    EXPECT_EQ(transcript, "[Name],[Fre,q]/ line 1, 2 fields, ok\n[x],[]/ line 2, 2 fields, text after quote\n");
}

TEST(CsvFile, ThatCannotBeOpenedOrRead)
{
    csv_file file;
    int error = 0;
    EXPECT_FALSE(open_csv_file(file, "/nonexistent/kelmor-plan/records.csv", error));
    EXPECT_EQ(error, ENOENT);
    // A directory opens, and its first read fails.
    EXPECT_EQ(read_records("/", {0}), "failed\n");
}

}  // namespace
