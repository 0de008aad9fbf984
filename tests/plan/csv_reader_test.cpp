// The CSV reader alone: records, their first lines, how many fields they
// hold, their faults and the fields kept, with no CHIRP rule in between.
#include "plan/csv_reader.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// There is no default case, so a compiler that warns about unhandled enumerators points here when
// a fault is added. The "?" is reached only by a value that is none of the enumerators. These
// words stand in the expected strings of the tables below, so changing one means changing those
// too.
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
std::string read_records(const std::string& path, const std::vector<long>& kept, char separator = ',')
{
    csv_file file;
    int error = 0;
    // A failed open returns the error number in place of a transcript, so the comparison in the
    // test prints the cause beside the records it expected.
    if (!open_csv_file(file, path.c_str(), error))
        return "cannot open: " + std::to_string(error) + "\n";
    set_csv_separator(file, separator);
    // With an empty `kept` the count is 0, and data() may then be null; the loop that prints kept
    // fields does not run.
    keep_csv_fields(file, kept.data(), static_cast<int>(kept.size()));
    std::string transcript;
    csv_record record;
    // A fault does not end the loop: a faulty record is printed with its fault word and the next
    // one is read. Only `end` and `failed` stop it, and after a failure the records read before it
    // are still in the transcript.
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
        // The index runs over the positions asked for, not over the file's columns, so {3, 0, 2}
        // on "a,b,c,d" prints [d] [a] [c]. A position past the record's end prints [] just as an
        // empty field does; the field count printed before it tells the two apart.
        for (std::size_t i = 0; i < kept.size(); ++i)
            transcript += " [" + std::string(record.kept[i]) + "]";
        transcript += "\n";
    }
    close_csv_file(file);
    return transcript;
}

// One row of the tables below. `content` and `expected` are std::string rather than const char* so
// that they can hold NUL bytes, which the tables write with the "s suffix.
struct record_case {
    const char* what;
    std::string content;
    std::vector<long> kept;
    std::string expected;
    // Last and with a default, so that the rows for comma files can leave it out and the rows for
    // `;` files add it at the end.
    char separator = ',';
};

// Holds nothing itself: a case comes in through GetParam(), and both tables below run through this
// one fixture.
class CsvRecords : public testing::TestWithParam<record_case> {};

TEST_P(CsvRecords, AreReadAsWritten)
{
    const record_case& c = GetParam();
    const files::scratch_folder folder("/tmp", "kelmor-csv-");
    // Without a folder the path below would be built on an empty name, so the case stops here.
    ASSERT_NE(folder.path, "");
    const std::string path = folder / "records.csv";
    ASSERT_TRUE(files::write_file(path, c.content));
    EXPECT_EQ(read_records(path, c.kept, c.separator), c.expected) << c.what;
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
    record_case{"faults, each ending its record only where the record ends; a long field keeps its first bytes",
        "\"a\"b,c\nok\n" + std::string(csv_field_cap + 1, 'x') + ",y\n\"open,\nrest", {0},
        "1 1 full text after quote [a]\n2 1 full ok [ok]\n3 1 full long field [" + std::string(csv_field_cap, 'x') + "]\n"
        "4 1 full open quote [open,\nrest]\nend\n"},
    record_case{"nothing kept: records are still counted and cut",
        "a,b\n\"c\nd\"\ne\n", {},
        "1 0 full ok\n2 0 full ok\n4 0 full ok\nend\n"},
    record_case{"an empty file", "", {0}, "end\n"}));

// The prefix must differ from "Table", as both instantiate the same fixture. In the last case {2,
// 0} stops the count at three fields: "a;b" has no position 2 and gives [] [a] with 2 fields,
// while the second record gives t and the quoted field, and u is not counted.
INSTANTIATE_TEST_SUITE_P(Semicolons, CsvRecords, testing::Values(
    record_case{"`;` between fields; commas are ordinary bytes, in and out of quotes",
        "a,b;c\r\n\"d;e\";f,g\r\n", {1, 0},
        "1 2 full ok [c] [a,b]\n2 2 full ok [f,g] [d;e]\nend\n", ';'},
    record_case{"a record of `;` alone is empty, one of commas is not",
        ";;;\n,,,\n", {0},
        "1 1 empty ok []\n2 1 full ok [,,,]\nend\n", ';'},
    record_case{"a closing quote before a comma is text after the quote",
        "\"a\",b;c\n\"x\";y\n", {0, 1},
        "1 2 full text after quote [a] [c]\n2 2 full ok [x] [y]\nend\n", ';'},
    record_case{"fields past the end of a record, records read byte by byte",
        "a;b\n\"q\nr\";s;t;u\n", {2, 0},
        "1 2 full ok [] [a]\n2 3 full ok [t] [q\nr]\nend\n", ';'}));

// The header row: its separator from its first line, its names found in
// any letter case, and what it holds.
std::string read_header_rows(const std::string& content)
{
    // EXPECT here and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a string.
    const files::scratch_folder folder("/tmp", "kelmor-csv-");
    EXPECT_NE(folder.path, "");
    const std::string path = folder / "header.csv";
    EXPECT_TRUE(files::write_file(path, content));
    csv_file file;
    int error = 0;
    if (!open_csv_file(file, path.c_str(), error))
        return "cannot open";
    // The order of these names is the order of `header.position` and of the three numbers printed
    // after "at"; -1 stands for a name that is not in the row. The mixed letter case is part of
    // the check. The 3 in the call and in the loop below must follow the array's length.
    const std::string_view names[] = {"Alpha", "beta", "GAMMA"};
    std::string transcript;
    csv_header header;
    // Each call takes the next record as a header row of its own, which lets one file test several
    // rows and shows that a row's separator does not carry over to the next. The call returns
    // false both at the end and on a read error, hence the look at `read_error` after the loop.
    while (read_csv_header(file, names, 3, ',', ';', header)) {
        transcript += std::to_string(header.line);
        transcript += header.separator == ';' ? " ';' " : " ',' ";
        transcript += std::to_string(header.fields) + (header.empty ? " empty " : " full ") +
                      fault_word(header.fault) + " at";
        for (int i = 0; i < 3; ++i) {
            transcript += ' ';
            transcript += std::to_string(header.position[i]);
        }
        // The names shown are fewer than the names counted in a wide row: with ten names `fields`
        // is 10, eight are shown, and beta is still found at position 9.
        for (int i = 0; i < header.shown_count; ++i)
            transcript += " [" + header.shown[i] + "]";
        transcript += "\n";
    }
    transcript += file.read_error == 0 ? "end\n" : "failed\n";
    // The file's own separator is the caller's to set.
    EXPECT_EQ(file.separator, ',');
    close_csv_file(file);
    return transcript;
}

struct header_case {
    const char* what;
    std::string content;
    std::string expected;
};

// The cases run as Table/CsvHeader; the plain TEST further down that names CsvHeader does not use
// this fixture.
class CsvHeader : public testing::TestWithParam<header_case> {};

TEST_P(CsvHeader, IsReadWithTheSeparatorOfItsFirstLine)
{
    EXPECT_EQ(read_header_rows(GetParam().content), GetParam().expected) << GetParam().what;
}

// In "gamma;\"al;pha\";Alpha" the quoted `;` does not cut, so Alpha is at 2, beta is missing and
// GAMMA is at 0: "2 -1 0". In "alpha;\"b,c\";beta" the comma wins, and the quote, no longer at the
// start of a field, is an ordinary byte: the row falls into alpha;"b and c";beta, and none of the
// names is found.
INSTANTIATE_TEST_SUITE_P(Table, CsvHeader, testing::Values(
    header_case{"commas, names in any letter case, the first of two counts",
        "x,ALPHA,Beta,alpha,gamma\n", "1 ',' 5 full ok at 1 2 4 [x] [ALPHA] [Beta] [alpha] [gamma]\nend\n"},
    header_case{"`;` when the first line has no comma",
        "gamma;\"al;pha\";Alpha\r\n", "1 ';' 3 full ok at 2 -1 0 [gamma] [al;pha] [Alpha]\nend\n"},
    header_case{"a comma anywhere in the first line, even in quotes, keeps commas",
        "alpha;\"b,c\";beta\n", "1 ',' 2 full ok at -1 -1 -1 [alpha;\"b] [c\";beta]\nend\n"},
    header_case{"neither: commas",
        "Alpha\n", "1 ',' 1 full ok at 0 -1 -1 [Alpha]\nend\n"},
    header_case{"each row decides for itself, and blank rows are given as such",
        "\n;;\r\n,\"\"\nbeta;x\n", "1 ',' 1 empty ok at -1 -1 -1 []\n2 ';' 3 empty ok at -1 -1 -1 [] [] []\n"
        "3 ',' 2 empty ok at -1 -1 -1 [] []\n4 ';' 2 full ok at -1 0 -1 [beta] [x]\nend\n"},
    header_case{"the rest of the row after its first line goes by that line's choice",
        "alpha;\"be\r\nta,\";gamma\nbeta,x\n",
        "1 ';' 3 full ok at 0 -1 2 [alpha] [be\r\nta,] [gamma]\n3 ',' 2 full ok at -1 0 -1 [beta] [x]\nend\n"},
    header_case{"a quote that opens a field after `;` but not after a comma",
        "a;\"b\nc\";d\n", "1 ';' 3 full ok at -1 -1 -1 [a] [b\nc] [d]\nend\n"},
    header_case{"the same quote in a comma row is an ordinary byte",
        "a,b;\"c\nd\"\n", "1 ',' 2 full ok at -1 -1 -1 [a] [b;\"c]\n2 ',' 1 full ok at -1 -1 -1 [d\"]\nend\n"},
    header_case{"faults: text after a quote, an open quote, a long name",
        "\"a\"b;c\n\"open;x\n", "1 ';' 2 full text after quote at -1 -1 -1 [a] [c]\n"
        "2 ';' 1 full open quote at -1 -1 -1 [open;x\n]\nend\n"},
    header_case{"a long name", std::string(csv_field_cap + 1, 'n') + ";Alpha\n",
        "1 ';' 2 full long field at 1 -1 -1 [" + std::string(csv_field_cap, 'n') + "] [Alpha]\nend\n"},
    header_case{"at most eight names shown, every one counted and looked for",
        "1;2;3;4;5;6;7;8;9;beta\n", "1 ';' 10 full ok at -1 9 -1 [1] [2] [3] [4] [5] [6] [7] [8]\nend\n"},
    header_case{"a doubled quote, a byte order mark, no line end at the end",
        "\xef\xbb\xbf\"a\"\"b\";gamma", "1 ';' 2 full ok at -1 -1 1 [a\"b] [gamma]\nend\n"},
    header_case{"no rows", "", "end\n"}));

// The header row's way: every field in turn, with what ends it.
TEST(CsvFields, OneAtATime)
{
    const files::scratch_folder folder("/tmp", "kelmor-csv-");
    ASSERT_NE(folder.path, "");
    const std::string path = folder / "fields.csv";
    // The second row has text after its closing quote, which is dropped and noted as the record's
    // fault, and a comma before the line end, which leaves an empty last field.
    ASSERT_TRUE(files::write_file(path, "\xef\xbb\xbfName,\"Fre,q\"\r\n\"x\"y,\n"));
    csv_file file;
    int error = 0;
    ASSERT_TRUE(open_csv_file(file, path.c_str(), error));
    std::string transcript;
    csv_record record;
    std::string text;
    while (begin_csv_record(file, record)) {
        csv_field_end end;
        // A record has at least one field, even on a blank line, so the first read needs no test.
        // Reading on until the end is not a comma brings the file to the start of the next record,
        // where begin_csv_record takes over; the count and the fault are printed after that, when
        // the whole record has been seen.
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

// Every record of a file, read by `read` (the shortcut and the field
// scanner, or the field scanner alone), one line each, with the kept
// fields of faulty records too; a record that says it holds no byte above
// 127 is held to it.
template <typename Read>
std::string read_all_records(const std::string& path, const std::vector<long>& kept, char separator, Read read)
{
    // `read` is called with the file and the record, so both of the reader's record functions fit
    // and everything around the call is the same for the two.
    csv_file file;
    int error = 0;
    if (!open_csv_file(file, path.c_str(), error))
        return "cannot open";
    set_csv_separator(file, separator);
    keep_csv_fields(file, kept.data(), static_cast<int>(kept.size()));
    std::string transcript;
    csv_record record;
    for (csv_read outcome; (outcome = read(file, record)) == csv_read::record;) {
        transcript += std::to_string(record.line) + " " + std::to_string(record.fields) +
                      (record.empty ? " empty " : " full ") + fault_word(record.fault);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            transcript += " [" + std::string(record.kept[i]) + "]";
            // The check goes one way: `high_bytes` false promises that no kept byte is above 127,
            // while true is not questioned. The cast is needed because a plain char may be signed,
            // and 0xc3 would then compare as negative.
            if (!record.high_bytes)
                for (const char c : record.kept[i])
                    if (static_cast<unsigned char>(c) > 127)
                        transcript += " (a byte above 127 not told)";
        }
        transcript += "\n";
    }
    close_csv_file(file);
    return transcript;
}

// Files that no quoting rule reaches and files full of them: each is read
// both ways and must give the same records.
std::vector<std::string> hostile_tables()
{
    // Fields of exactly this length and one byte longer stand on both sides of the limit. The
    // quoted one reaches its extra byte through a doubled quote, so its length counts after the
    // quotes are resolved.
    const std::string cap(csv_field_cap, 'c');
    // The row with a NUL byte gives its length, 14, since a string built from the bare literal
    // would stop after the "n".
    std::vector<std::string> tables = {
        "a,b,c,d,e,f,g,h,i\n1,2,3,4,5,6,7,8,9\n",
        "a,b\r\nc,d\r\n,\r\n\r\n",
        "a,b\rc,d\r\re\n",
        "\"a\",b\n\"\"\"\",\"x\"\"y\"\n\"\",\"\"\n",
        "a,\"b\nc\",d\ne,f\n",
        "\"a\"b,c\n\"a\" ,c\n\"a\"\"\n",
        "a\"b,c\"d\n6\" whip,\"\"\n",
        "a,b,c",
        "a,\"open\nno end",
        std::string("n\0ul,\xff\xfe,\xc3\xa9t\xc3\xa9\n", 14),
        cap + "," + cap + "\n" + cap + "x,y\n" + "\"" + cap + "\"\"\",z\n",
        "x," + cap + "\r\n" + "y," + cap + "c\r\n",
        ",,,,,,,,,,\n;;;;;\n\n\n",
        "a;b;c\n\"a;b\";c\n\"x\";\"y\" ;z\n",
        "h\n" + std::string(70000, 'r') + ",tail\n",
        "\xef\xbb\xbf" "a,b\n\xef\xbb\xbf" "c,d\n",
        // Quoted fields amid plain ones, ending in their line or not: the
        // shortcut hands each to the field scanner and goes on after it.
        "1,\"a,b\",c,\"d\"\"e\",f\r\n2,\"\",\"\",\r\n,\"\",\n,,\"\"\n3,x\"y,\"z\"\r\n",
        "k,\"x\ny\",z,\"w\"\r\nl,m,\"n\"\r\no,\"p\"q,r\n",
        // A quoted field that runs past the buffer while fields before it
        // were found in it.
        std::string(65530, 'p') + "\nkeep,\"q\n" + std::string(70000, 'q') + "\",after,\"x\"\nlast,\"y\"\n",
    };
    // Row 35 is `35,"q,""35""",` and an accented letter, its second field reading q,"35"; row 11
    // is `11,plain,e` ended by CR LF. As 7, 5 and 11 share no factor, every mix of quoting, high
    // bytes and line ends comes up within 385 rows.
    std::string wide;
    for (int row = 0; row < 3000; ++row)
        wide += std::to_string(row) + (row % 7 == 0 ? ",\"q,\"\"" + std::to_string(row) + "\"\"\"" : ",plain") +
                (row % 5 == 0 ? ",\xc3\xa9" : ",e") + (row % 11 == 0 ? "\r\n" : "\n");
    tables.push_back(wide);  // longer than the buffer: records across its refills
    return tables;
}

TEST(CsvShortcut, GivesTheRecordsOfTheFieldScanner)
{
    std::vector<std::string> inputs = hostile_tables();
    int corpus_files = 0;
    // A missing folder makes directory_iterator throw, which fails the test. The order of the
    // files is unspecified, so a mismatch is reported by the input's size and first bytes rather
    // than by an index.
    for (const char* folder : {"/../../fuzz/corpus/plan_input", "/../../fuzz/regressions/plan_input"})
        for (const auto& entry : std::filesystem::directory_iterator(KELMOR_PLAN_TEST_DIR + std::string(folder))) {
            inputs.push_back(files::read_file(entry.path().string()));
            ++corpus_files;
        }
    // Keeps the test from passing on folders that are there but nearly empty; the built-in tables
    // are not counted.
    ASSERT_GE(corpus_files, 20);
    const files::scratch_folder folder("/tmp", "kelmor-csv-");
    ASSERT_NE(folder.path, "");
    const std::string path = folder / "records.csv";
    // The last position kept decides how far fields are counted, so the sets vary it: none, the
    // first column, orders that do not ascend, and 12, which lies past the end of most rows in the
    // tables above.
    const std::vector<std::vector<long>> kept_sets = {{}, {0}, {1}, {2, 0, 5}, {0, 1, 2, 3, 4, 5, 6, 7}, {7, 1}, {12}};
    int compared = 0;
    for (const std::string& input : inputs) {
        ASSERT_TRUE(files::write_file(path, input));
        for (const char separator : {',', ';'})
            for (const std::vector<long>& kept : kept_sets) {
                const std::string both = read_all_records(path, kept, separator, read_csv_record);
                const std::string plain = read_all_records(path, kept, separator, read_csv_record_plainly);
                EXPECT_EQ(both, plain) << "input of " << input.size() << " bytes: " << input.substr(0, 60);
                // Two empty transcripts would be equal and prove nothing. It follows that every
                // input must hold at least one record: an empty file in the corpus folders would
                // fail here.
                EXPECT_NE(plain, "");
                ++compared;
            }
    }
    // Two separators and seven sets of positions make 14 comparisons for each input.
    EXPECT_EQ(compared, static_cast<int>(inputs.size()) * 2 * static_cast<int>(kept_sets.size()));
}

// A header row's first line longer than the read buffer is still looked at
// whole: without a comma it is cut at `;`, and a comma at its very end,
// far past the buffer, keeps commas (and so one name far too long).
TEST(CsvHeader, LongerThanTheBuffer)
{
    // `fields` starts at 1 for Alpha and goes up with every `;`. The loop adds 99998 names to
    // reach 200001 bytes, and with beta there are 100000 fields, beta being at position 99999.
    std::string row = "Alpha";
    long fields = 1;
    while (row.size() < 200000) {
        row += ";n";
        ++fields;
    }
    row += ";beta";
    ++fields;
    EXPECT_EQ(read_header_rows(row + "\n"), "1 ';' " + std::to_string(fields) + " full ok at 0 " +
                                                std::to_string(fields - 1) + " -1 [Alpha] [n] [n] [n] [n] [n] [n] [n]\nend\n");
    // The comma at the end turns all that stands before it into one name, cut to the cap and
    // marked as too long. Alpha and beta are now bytes inside that name and are not found; gamma
    // is at 1.
    EXPECT_EQ(read_header_rows(row + ",gamma\n"),
              "1 ',' 2 full long field at -1 -1 1 [" + row.substr(0, csv_field_cap) + "] [gamma]\nend\n");
}

TEST(CsvFile, ThatCannotBeOpenedOrRead)
{
    csv_file file;
    int error = 0;
    // The file is not closed after a failed open, and the reading functions above return early in
    // the same way.
    EXPECT_FALSE(open_csv_file(file, "/nonexistent/kelmor-plan/records.csv", error));
    EXPECT_EQ(error, ENOENT);
    // A directory opens, and its first read fails.
    EXPECT_EQ(read_records("/", {0}), "failed\n");
}

}  // namespace
