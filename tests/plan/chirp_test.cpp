/*
 * Tests the CHIRP list reader by running it on small files and comparing everything it gives with
 * an expected text. A case's bytes go through read_content into a scratch file, and
 * read_whole_file opens it, reads row by row until the end or a failure, and turns each outcome
 * into a line of a transcript. Tables of cases, grouped by subject, feed that same path, so line
 * numbers, order, notices and messages are compared together. Separate tests look at the fault's
 * own members, at fields around the length cap, at paths that cannot be read, and at rows lying
 * across a read boundary in large files.
 */
#include "plan/chirp.h"
#include "plan/fault_text.h"
#include "plan/utf8.h"
#include "duplex_words.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace std::string_literals;
using plan_test::duplex_word;

// A file of the test's own, removed with its folder at the end.
struct scratch_file {
    files::scratch_folder folder{"/tmp", "kelmor-chirp-"};
    // Built from folder, so folder must stay declared above it: members are initialised in the
    // order of declaration.
    std::string path = folder / "channels.csv";

    // Uses EXPECT, not ASSERT, because an ASSERT returns from the function and GoogleTest does not
    // allow that in a constructor. After a failed write the test therefore goes on, and its
    // transcript will differ as well.
    explicit scratch_file(const std::string& content)
    {
        EXPECT_NE(folder.path, "");
        EXPECT_TRUE(files::write_file(path, content));
    }
};

// Everything the reader gives for a file, one line per outcome, a fault in
// the words of the messages:
//   LINE: LOCATION|NAME|RECEIVE|DUPLEX|OFFSET    a channel (Hz)
//   LINE: malformed: REASON
//   end  /  failed: REASON
//   open failed at LINE: REASON                  (LINE 0: not in the header)
//   notice at LINE: REASON                       before the row it was found on
std::string read_whole_file(const std::string& path, chirp_file* kept = nullptr)
{
    chirp_file file;
    chirp_fault fault;
    if (!open_chirp_file(file, path.c_str(), fault)) {
        // Closed after a failed open too. The fault is described only after this, so it has to
        // stay readable without the open file. On this path kept is left untouched.
        close_chirp_file(file);
        return "open failed at " + std::to_string(fault.line) + ": " + describe_chirp_fault(fault) + "\n";
    }
    std::string transcript;
    chirp_channel channel;
    // A malformed row does not end the loop, which is how the cases show that the reader picks up
    // again at the right line. Only the end of the file or a failure leaves it.
    for (;;) {
        const chirp_read outcome = read_chirp_channel(file, channel, fault);
        // Looked at before the outcome, so that the notice stands in the transcript above the row
        // it was found on, whatever that row turns out to be.
        if (file.notice.problem != chirp_problem::none) {
            EXPECT_EQ(file.notice.problem, chirp_problem::not_utf8);
            transcript += "notice at " + std::to_string(file.notice.line) + ": " + describe_chirp_fault(file.notice) + "\n";
            // Cleared by the caller. A second notice line can then appear only if the reader sets
            // the notice anew, and the Bytes cases expect just one for a file.
            file.notice.problem = chirp_problem::none;
        }
        if (outcome == chirp_read::channel) {
            // Whatever the file holds, the names come out as UTF-8, which
            // the writers trust.
            EXPECT_TRUE(is_utf8(channel.location)) << channel.location;
            EXPECT_TRUE(is_utf8(channel.name)) << channel.name;
            transcript += std::to_string(channel.line) + ": " + channel.location + "|" + channel.name +
                          "|" + std::to_string(channel.receive) + "|" + duplex_word(channel.mode) + "|" +
                          std::to_string(channel.offset) + "\n";
        } else if (outcome == chirp_read::malformed) {
            // The fault names the row the channel would have come from.
            EXPECT_EQ(fault.line, channel.line);
            transcript += std::to_string(channel.line) + ": malformed: " + describe_chirp_fault(fault) + "\n";
        } else if (outcome == chirp_read::end) {
            transcript += "end\n";
            break;
        } else {
            // No "end" line follows a failure, so the two ways of stopping cannot be confused in a
            // comparison.
            transcript += "failed: " + describe_chirp_fault(fault) + "\n";
            break;
        }
    }
    // Only the field texts are copied, and before the close, so that kept shows them as the last
    // read left them. The copy is for looking at sizes; it is not an open file to read from or to
    // close.
    if (kept != nullptr)
        for (int i = 0; i < chirp_used_columns; ++i)
            kept->csv.text[i] = file.csv.text[i];
    close_chirp_file(file);
    return transcript;
}

std::string read_content(const std::string& content, chirp_file* kept = nullptr)
{
    // The scratch file lives until the transcript has been made and is removed on return, so
    // nothing of it is left for the caller.
    const scratch_file file(content);
    return read_whole_file(file.path, kept);
}

// Holds no line end: each case adds its own, since CR LF, LF, lone CR and none at all are among
// the things tested.
const std::string chirp_header =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,"
    "TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL";
// The five columns the reader uses, in the same order as at the start of chirp_header.
const std::string short_header = "Location,Name,Frequency,Duplex,Offset";

// One input and the whole transcript it must give. The text in what is printed only when the
// comparison fails, to tell which row of a table it was.
struct file_case {
    const char* what;
    // A std::string, so it can hold NUL bytes. A case with a NUL needs the s suffix on its
    // literal; converted from a plain literal, the string would stop at the first NUL.
    std::string content;
    std::string expected;
};

class ChirpFile : public testing::TestWithParam<file_case> {};

TEST_P(ChirpFile, ReadsEveryRow)
{
    EXPECT_EQ(read_content(GetParam().content), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Layout, ChirpFile, testing::Values(
    file_case{"as CHIRP writes it: CR LF, every column",
        chirp_header + "\r\n"
        "1,6m Call,52.525000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,,,,\r\n"
        "2,Rpt,146.940000,-,0.600000,Tone,100.0,88.5,023,NN,FM,5.00,,,,,\r\n"
        "3,Up,446.006250,+,5.000000,,88.5,88.5,023,NN,NFM,6.25,,,,,\r\n"
        "4,Odd,145.500000,split,433.500000,,88.5,88.5,023,NN,FM,5.00,,,,,\r\n"
        "5,WX,162.550000,off,0.000000,,88.5,88.5,023,NN,FM,5.00,,,,,\r\n",
        "2: 1|6m Call|52525000|none|0\n"
        "3: 2|Rpt|146940000|-|600000\n"
        "4: 3|Up|446006250|+|5000000\n"
        "5: 4|Odd|145500000|split|433500000\n"
        "6: 5|WX|162550000|off|0\n"
        "end\n"},
    file_case{"LF line ends, no line end after the last row",
        short_header + "\n1,A,146.52,,0\n2,B,146.535,,0",
        "2: 1|A|146520000|none|0\n3: 2|B|146535000|none|0\nend\n"},
    file_case{"lone CR line ends",
        short_header + "\r1,A,146.52,,0\r2,B,146.535,,0\r",
        "2: 1|A|146520000|none|0\n3: 2|B|146535000|none|0\nend\n"},
    file_case{"as a spreadsheet saves it again: every field quoted, CR LF",
        "\"Location\",\"Name\",\"Frequency\",\"Duplex\",\"Offset\",\"Tone\"\r\n"
        "\"1\",\"Rpt\",\"146.94\",\"-\",\"0.6\",\"\"\r\n"
        "\"2\",\"\",\"446\",\"\",\"0\",\"\"\r\n",
        "2: 1|Rpt|146940000|-|600000\n3: 2||446000000|none|0\nend\n"},
    file_case{"trailing empty columns, blank rows, a final empty line",
        short_header + ",,,\r\n1,A,146.52,,0,,,\r\n\r\n,,,,,,,\r\n\"\",\"\",\"\"\r\n2,B,7.1,,0\r\n\r\n",
        "2: 1|A|146520000|none|0\n6: 2|B|7100000|none|0\nend\n"},
    file_case{"a byte order mark before the header",
        "\xef\xbb\xbf" + short_header + "\r\n1,A,146.52,,0\r\n",
        "2: 1|A|146520000|none|0\nend\n"},
    file_case{"blank lines before the header",
        "\n\r\n,,\n" + short_header + "\n1,A,146.52,,0\n",
        "5: 1|A|146520000|none|0\nend\n"},
    file_case{"columns in another order, others among them, a name twice",
        "Mode,Offset,Name,Frequency,Comment,Duplex,Location,Name\n"
        "FM,0.6,Rpt,146.94,\"a, b\",-,7,Other\n",
        "2: 7|Rpt|146940000|-|600000\nend\n"},
    file_case{"rows shorter than the header, holding every used column",
        chirp_header + "\n1,A,146.52,,0\n",
        "2: 1|A|146520000|none|0\nend\n"},
    file_case{"header only", chirp_header + "\r\n", "end\n"},
    file_case{"header only, without its line end", short_header, "end\n"}));

INSTANTIATE_TEST_SUITE_P(Quoting, ChirpFile, testing::Values(
    file_case{"doubled quotes and commas inside quotes",
        short_header + "\n1,\"Club \"\"West\"\", 2m\",146.52,,0\n2,\"\"\"\",1,,0\n",
        "2: 1|Club \"West\", 2m|146520000|none|0\n3: 2|\"|1000000|none|0\n"
        "end\n"},
    file_case{"a quote inside an unquoted field is an ordinary byte",
        short_header + "\n1,6\" whip,146.52,,0\n",
        "2: 1|6\" whip|146520000|none|0\nend\n"},
    file_case{"line breaks inside quotes: the next rows keep their line numbers",
        short_header + "\r\n1,\"two\r\nlines\",146.52,,0\r\n2,\"three\nlines\rhere\",1.2,,0\r\n"
        "3,C,3.5,,0\r\n",
        "2: 1|two\r\nlines|146520000|none|0\n4: 2|three\nlines\rhere|1200000|none|0\n"
        "7: 3|C|3500000|none|0\nend\n"},
    file_case{"quoted numbers and words, blanks around them",
        short_header + "\n\"1\",\"A\",\" 146.520 \",\" + \",\"0.6\"\n",
        "2: 1|A|146520000|+|600000\nend\n"},
    file_case{"Location and Name as written, blanks and all",
        short_header + "\n 01 , Simplex ,146.52,,0\n",
        "2:  01 | Simplex |146520000|none|0\nend\n"}));

// The tail of a notice line. A case puts "notice at" and the line of the first row with such a
// name in front of it.
const std::string not_utf8 = ": not UTF-8; read as Windows-1252 from this row on\n";

INSTANTIATE_TEST_SUITE_P(Bytes, ChirpFile, testing::Values(
    file_case{"NUL bytes and control bytes pass through in Name, valid UTF-8 as it is",
        short_header + "\n1,a\0b\x1b\x7f,146.52,,0\n2,\"\0\",1,,0\n3,\xc3\xb1 \xe2\x82\xac \xf0\x9f\x93\xbb,1,,0\n"s,
        "2: 1|a\0b\x1b\x7f|146520000|none|0\n3: 2|\0|1000000|none|0\n4: 3|\xc3\xb1 \xe2\x82\xac \xf0\x9f\x93\xbb|1000000|none|0\nend\n"s},
    file_case{"names that are not UTF-8 are Windows-1252 from the first such row on, in both columns",
        short_header + "\n1,\xc3\xb1,1,,0\n2,Se\xf1" "al \x80,2,,0\n\xe9,\xc3\xb1,3,,0\n4,\x9c,4,,0\n"s,
        "2: 1|\xc3\xb1|1000000|none|0\nnotice at 3" + not_utf8 + "3: 2|Se\xc3\xb1" "al \xe2\x82\xac|2000000|none|0\n"
        "4: \xc3\xa9|\xc3\x83\xc2\xb1|3000000|none|0\n5: 4|\xc5\x93|4000000|none|0\nend\n"s},
    file_case{"the code page's row 80-9F in full, its five holes as U+FFFD",
        short_header + "\n1,\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8d\x8e\x8f,1,,0\n"
        "2,\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9d\x9e\x9f,1,,0\n3,\xa0\xbf\xc0\xff\x01,1,,0\n"s,
        "notice at 2" + not_utf8 +
        "2: 1|€�‚ƒ„…†‡ˆ‰Š‹Œ�Ž�|1000000|none|0\n"
        "3: 2|�‘’“”•–—˜™š›œ�žŸ|1000000|none|0\n"
        "4: 3| ¿Àÿ\x01|1000000|none|0\nend\n"s},
    file_case{"a cut sequence is not UTF-8",
        short_header + "\n1,\xe2\x82,1,,0\n"s, "notice at 2" + not_utf8 + "2: 1|â‚|1000000|none|0\nend\n"s},
    file_case{"an overlong form is not UTF-8", short_header + "\n\xc0\xaf,A,1,,0\n"s,
        "notice at 2" + not_utf8 + "2: À¯|A|1000000|none|0\nend\n"s},
    file_case{"a surrogate is not UTF-8", short_header + "\n1,\xed\xa0\x80,1,,0\n"s,
        "notice at 2" + not_utf8 + "2: 1|í €|1000000|none|0\nend\n"s},
    file_case{"a malformed row's names decide nothing",
        short_header + "\n1,\xff,x,,0\n2,\xc3\xb1,1,,0\n"s,
        "2: malformed: Frequency \"x\" is not a number of MHz\n3: 2|\xc3\xb1|1000000|none|0\nend\n"s},
    file_case{"a NUL byte in Frequency is no number",
        short_header + "\n1,A,146\0.52,,0\n2,B,1,,0\n"s,
        "2: malformed: Frequency \"146\\x00.52\" is not a number of MHz\n3: 2|B|1000000|none|0\n"
        "end\n"}));

INSTANTIATE_TEST_SUITE_P(Malformed, ChirpFile, testing::Values(
    file_case{"Frequency that is no number, or empty, or finer than 1 Hz",
        short_header + "\n1,A,abc,,0\n2,B,,,0\n3,C,\"146,52\",,0\n4,D,-1,,0\n5,E,1.0000001,,0\n6,F,1,,0\n",
        "2: malformed: Frequency \"abc\" is not a number of MHz\n"
        "3: malformed: Frequency \"\" is not a number of MHz\n"
        "4: malformed: Frequency \"146,52\" is not a number of MHz\n"
        "5: malformed: Frequency \"-1\" is not a number of MHz\n"
        "6: malformed: Frequency \"1.0000001\" is not a number of MHz\n"
        "7: 6|F|1000000|none|0\nend\n"},
    file_case{"Duplex other than CHIRP's five words",
        short_header + "\n1,A,1,Split,0\n2,B,1,+-,0\n3,C,1,\"\x1b[2J\",0\n4,D,1,off,0\n",
        "2: malformed: Duplex \"Split\" is none of \"\", +, -, split, off\n"
        "3: malformed: Duplex \"+-\" is none of \"\", +, -, split, off\n"
        "4: malformed: Duplex \"\\x1b[2J\" is none of \"\", +, -, split, off\n"
        "5: 4|D|1000000|off|0\nend\n"},
    file_case{"Offset is read where Duplex needs it",
        short_header + "\n1,A,1,+,x\n2,B,1,split,\n3,C,1,,x\n4,D,1,off,\n5,E,1,-,\n",
        "2: malformed: Offset \"x\" is not a number of MHz\n"
        "3: malformed: Offset \"\" is not a number of MHz\n"
        "4: 3|C|1000000|none|0\n5: 4|D|1000000|off|0\n"
        "6: malformed: Offset \"\" is not a number of MHz\n"
        "end\n"},
    file_case{"a row too short for the used columns",
        "Location,Frequency,Name,Offset,Duplex\n1,146.52\n2\n3,1,N,0\n4,1,N,0,\n",
        "2: malformed: no field for column Name\n3: malformed: no field for column Frequency\n"
        "4: malformed: no field for column Duplex\n5: 4|N|1000000|none|0\nend\n"},
    file_case{"text after a closing quote: the rest of the row is passed over",
        short_header + "\n1,\"A\"B,\"x\ny\",,0\n2,B,1,,0\n",
        "2: malformed: text follows the closing quote of a field\n4: 2|B|1000000|none|0\nend\n"},
    file_case{"a malformed row with line breaks inside quotes",
        short_header + "\n1,\"x\n,y\",abc,,0\n2,B,1,,0\n",
        "2: malformed: Frequency \"abc\" is not a number of MHz\n4: 2|B|1000000|none|0\nend\n"},
    file_case{"a quoted field not closed by the end of the file",
        short_header + "\n1,A,1,,0\n2,\"B,1,,0\n3,C,1,,0\n",
        "2: 1|A|1000000|none|0\n"
        "3: malformed: a quoted field is not closed by the end of the file\nend\n"},
    file_case{"the message shows at most 32 bytes of a field",
        short_header + "\n1,A," + std::string(40, '9') + "x,,0\n",
        "2: malformed: Frequency \"99999999999999999999999999999999\"... is not a number of MHz\n"
        "end\n"}));

INSTANTIATE_TEST_SUITE_P(Header, ChirpFile, testing::Values(
    file_case{"an empty file", "", "open failed at 0: no rows, not even a header row\n"},
    file_case{"only blank lines", "\r\n\n,,,\n", "open failed at 0: no rows, not even a header row\n"},
    file_case{"only a byte order mark", "\xef\xbb\xbf", "open failed at 0: no rows, not even a header row\n"},
    file_case{"no Location", "Name,Frequency,Duplex,Offset\n", "open failed at 1: no column Location in the header row\n"},
    file_case{"no Name", "Location,Frequency,Duplex,Offset\n", "open failed at 1: no column Name in the header row\n"},
    file_case{"no Frequency", "\nLocation,Name,Duplex,Offset\n", "open failed at 2: no column Frequency in the header row\n"},
    file_case{"no Duplex", "Location,Name,Frequency,Offset\n", "open failed at 1: no column Duplex in the header row\n"},
    file_case{"no Offset", "Location,Name,Frequency,Duplex", "open failed at 1: no column Offset in the header row\n"},
    file_case{"names in any letter case",
        "location,NAME,FreQuency,dUPLEX,offseT\n1,A,1,,0\n", "2: 1|A|1000000|none|0\nend\n"},
    file_case{"no other folding than A-Z: a dotless i is another letter",
        "Locat\xc4\xb1on,Name,Frequency,Duplex,Offset\n", "open failed at 1: no column Location in the header row\n"},
    file_case{"names with blanks are other names",
        "Location, Name,Frequency,Duplex,Offset\n1,A,1,,0\n", "open failed at 1: no column Name in the header row\n"},
    file_case{"a byte order mark after the start is part of a name",
        "\n\xef\xbb\xbf" + short_header + "\n", "open failed at 2: no column Location in the header row\n"},
    file_case{"a broken header field",
        "Location,\"Name\"x,Frequency,Duplex,Offset\n", "open failed at 1: text follows the closing quote of a field\n"},
    file_case{"an over-long header field",
        short_header + "," + std::string(4097, 'C') + "\n", "open failed at 1: a field is longer than 4096 bytes\n"},
    file_case{"a header not closed by the end of the file",
        "Location,Name,Frequency,Duplex,Offset,\"Tone\n", "open failed at 1: a quoted field is not closed by the end of the file\n"}));

// Files as spreadsheets save them: the header's first line decides the
// separator, and a `;` file writes its decimal point as a comma.
INSTANTIATE_TEST_SUITE_P(Separator, ChirpFile, testing::Values(
    file_case{"a spreadsheet's `;`, decimal commas, lower-case names, CR LF",
        "location;name;frequency;duplex;offset;tone\r\n"
        "1;\"Rpt; Norte\";145,600000;-;0,600000;\r\n"
        "2;Rpt, Sur;145,6;+;0,6;\r\n"
        "3;B;146.52;split;433,5;\r\n"
        ";;;;;\r\n"
        "4;C; 7,1 ;off;;\r\n",
        "2: 1|Rpt; Norte|145600000|-|600000\n3: 2|Rpt, Sur|145600000|+|600000\n"
        "4: 3|B|146520000|split|433500000\n6: 4|C|7100000|off|0\nend\n"},
    file_case{"every field quoted, `;` between them",
        "\"Location\";\"Name\";\"Frequency\";\"Duplex\";\"Offset\"\n\"1\";\"A;B\";\"146,52\";\"\";\"0\"\n",
        "2: 1|A;B|146520000|none|0\nend\n"},
    file_case{"blank rows of either kind before a `;` header",
        ";;;;\r\n\r\n,,\r\n\"\";\"\"\r\nLocation;Name;Frequency;Duplex;Offset\r\n1;A;1;;0\r\n",
        "6: 1|A|1000000|none|0\nend\n"},
    file_case{"a comma in the first line keeps commas, and `;` is then an ordinary byte",
        "Location,Name;x,Name,Frequency,Duplex,Offset\n1,A;b,N,146.52,,0\n2;B;146,52;;0\n",
        "2: 1|N|146520000|none|0\n3: malformed: no field for column Name\nend\n"},
    file_case{"a comma inside quotes counts too",
        "Location;Name;Frequency;Duplex;Offset;\"Tone, Hz\"\n",
        "open failed at 1: the header has no column Location; it holds: "
        "Location;Name;Frequ\u2026,  Hz\"\n"},
    file_case{"only the first line decides: a comma on the header's second line is part of a name",
        "Location;\"Na\nme\";Frequency;Duplex;Offset;\"x,y\"\n1;A;1;;0\n",
        "open failed at 1: no column Name in the header row\n"},
    file_case{"a header of one name has commas",
        "Location\n1;A;1;;0\n", "open failed at 1: no column Name in the header row\n"},
    file_case{"a decimal comma only in a `;` file",
        "Location;Name;Frequency;Duplex;Offset\n1;A;146,520,000;;0\n2;B;1.146,52;;0\n3;C;1,;+;,5\n4;D;,5;-;0,6x\n",
        "2: malformed: Frequency \"146,520,000\" is not a number of MHz\n"
        "3: malformed: Frequency \"1.146,52\" is not a number of MHz\n"
        "4: 3|C|1000000|+|500000\n"
        "5: malformed: Offset \"0,6x\" is not a number of MHz\nend\n"}));

// A header that names none of CHIRP's columns: what it holds instead.
INSTANTIATE_TEST_SUITE_P(Unknown, ChirpFile, testing::Values(
    file_case{"another program's list",
        "A;B;C\n1;2;3\n", "open failed at 1: the header has no column Location; it holds: A, B, C\n"},
    file_case{"at most eight names, and how many more",
        "\r\nn1,n2,n3,n4,n5,n6,n7,n8,n9,n10\r\n",
        "open failed at 2: the header has no column Location; it holds: n1, n2, n3, n4, n5, n6, n7, n8 and 2 more\n"},
    file_case{"names shown safe: cut, empty, controls, Windows-1252",
        "Se\xf1" "al;;\x1b[2J;\xe2\x82\xac " + std::string(30, 'x') + "\n",
        "open failed at 1: the header has no column Location; it holds: "
        "Se\u00f1" "al, \"\", \ufffd[2J, \u20ac xxxxxxxxxxxxxxxxx\u2026\n"}));

// The accepting side of the cap: a field of exactly that length must be read whole, both plain and
// quoted. ChirpLongField holds the other side, one byte more.
TEST(ChirpFile, FieldsUpToTheCapAreRead)
{
    const std::string longest(csv_field_cap, 'n');
    // The doubled quote is two bytes in the file and one in the name, so this text takes the full
    // cap between its quotes and comes out one byte shorter.
    const std::string quoted_longest = std::string(csv_field_cap - 2, 'q') + "\"\"";
    EXPECT_EQ(read_content(short_header + "\n1," + longest + ",1,,0\n2,\"" + quoted_longest + "\",1,,0\n"),
              "2: 1|" + longest + "|1000000|none|0\n3: 2|" + std::string(csv_field_cap - 2, 'q') +
                  "\"|1000000|none|0\nend\n");
}

struct long_field_case {
    const char* what;
    // Must hold an "@": the test replaces the first one it finds, and the replacement throws if
    // there is none.
    std::string row;  // holds the long field; "@" marks where it goes
    // The least length in bytes, not the exact one, since the field is built from whole copies of
    // filler.
    std::size_t size;
    const char* filler;
    long next_line;  // where the next row begins
};

class ChirpLongField : public testing::TestWithParam<long_field_case> {};

// A field longer than the cap makes its row malformed, keeps no more than
// the cap, and the reader goes on at the end of that row.
TEST_P(ChirpLongField, FailsTheRowAndGoesOn)
{
    const long_field_case& c = GetParam();
    std::string field;
    // Adds whole fillers and never cuts one, so doubled quotes stay in pairs and a CR LF stays
    // together. Half a pair would close the quoted field early and make this a different fault.
    while (field.size() < c.size)
        field += c.filler;
    std::string row = c.row;
    row.replace(row.find('@'), 1, field);
    // Never opened here. It only receives the field texts that read_whole_file copies out before
    // closing.
    chirp_file kept;
    // The short row behind the long one proves that the reader found the true end of the bad row.
    // Had it stopped too early, pieces of the long field would show up as further rows.
    EXPECT_EQ(read_content(short_header + "\n" + row + "\n9,Z,1,,0\n", &kept),
              "2: malformed: a field is longer than 4096 bytes\n" + std::to_string(c.next_line) +
                  ": 9|Z|1000000|none|0\nend\n")
        << c.what;
    // Checks memory rather than output: even after 10 MB of input, no field text may have grown
    // beyond the cap.
    for (const std::string& text : kept.csv.text)
        EXPECT_LE(text.size(), csv_field_cap) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, ChirpLongField, testing::Values(
    long_field_case{"one byte over, in Name", "1,@,1,,0", csv_field_cap + 1, "x", 3},
    long_field_case{"one byte over, in an ignored column", "1,A,1,,0,@", csv_field_cap + 1, "x", 3},
    long_field_case{"10 MB in Frequency", "1,A,@,,0", 10000000, "1234567890", 3},
    long_field_case{"10 MB in quotes, with commas and line breaks", "1,\"@\",1,,0", 10000000,
        "ab, \"\"cd\"\"\r\n", 833337},
    long_field_case{"10 MB of doubled quotes", "1,\"@\",1,,0", 10000000, "\"\"", 3}));

// What the reader says of a fault, before any message is made of it: the
// code, the line, the column and the field as read.
TEST(ChirpFault, NamesTheCodeLineColumnAndField)
{
    const scratch_file rows(short_header + "\n1,A,abc,,0\n\n2,B,1,\" Up \",0\n3,C,1,+,6x\n4\n5,\"E\"x\n");
    chirp_file file;
    chirp_fault fault;
    ASSERT_TRUE(open_chirp_file(file, rows.path.c_str(), fault));
    struct expected_fault {
        chirp_problem problem;
        long line;
        chirp_column column;
        std::string field;
    };
    // In the order of the rows, as the loop reads one row for each entry. The field is expected as
    // read, with the blanks in " Up " kept, although the reader ignores blanks when it compares
    // the word. For text after a quote the column is location even though the quote stands in the
    // second field, so the column does not tell where that fault lies.
    const expected_fault expected[] = {
        {chirp_problem::bad_frequency, 2, chirp_column::frequency, "abc"},
        {chirp_problem::bad_duplex, 4, chirp_column::duplex, " Up "},
        {chirp_problem::bad_offset, 5, chirp_column::offset, "6x"},
        {chirp_problem::no_field, 6, chirp_column::name, ""},
        {chirp_problem::text_after_quote, 7, chirp_column::location, ""},
    };
    chirp_channel channel;
    for (const expected_fault& want : expected) {
        // Stops the test at the first wrong outcome, because the fault would then not belong to
        // this row and the later entries would be compared with the wrong rows.
        ASSERT_EQ(read_chirp_channel(file, channel, fault), chirp_read::malformed) << want.line;
        EXPECT_EQ(fault.problem, want.problem) << want.line;
        EXPECT_EQ(fault.line, want.line);
        EXPECT_EQ(fault.column, want.column) << want.line;
        EXPECT_EQ(std::string(fault.field), want.field) << want.line;
    }
    // The last row is malformed and still the next call must report the end, not the same fault
    // again.
    EXPECT_EQ(read_chirp_channel(file, channel, fault), chirp_read::end);
    close_chirp_file(file);

    // The header lacks Duplex and follows an empty line, so this checks the column and the line of
    // a header fault together.
    const scratch_file header("\r\nLocation,Name,Frequency,Offset\r\n");
    ASSERT_FALSE(open_chirp_file(file, header.path.c_str(), fault));
    EXPECT_EQ(fault.problem, chirp_problem::no_column);
    EXPECT_EQ(fault.line, 2);
    EXPECT_EQ(fault.column, chirp_column::duplex);
    EXPECT_FALSE(open_chirp_file(file, "/nonexistent/kelmor-plan/channels.csv", fault));
    EXPECT_EQ(fault.problem, chirp_problem::cannot_open);
    EXPECT_EQ(fault.line, 0);
    // For a file that cannot be opened the fault carries the system's error number, from which the
    // message text in the next test comes.
    EXPECT_EQ(fault.error, ENOENT);
}

TEST(ChirpFile, FilesThatCannotBeRead)
{
    EXPECT_EQ(read_whole_file("/nonexistent/kelmor-plan/channels.csv"),
              "open failed at 0: No such file or directory\n");
    // On Linux a directory can be opened for reading, and it is the read that fails. The expected
    // text is still "open failed", because opening a list includes reading its header row.
    EXPECT_EQ(read_whole_file("/"), "open failed at 0: Is a directory\n");
}

// Rows where each byte that matters, quotes and both bytes of CR LF among
// them, comes to lie on either side of the end of a read. With CR LF the
// reader moves a row cut by the end of its buffer to the front and reads on
// behind it; with lone CRs (no line feed anywhere) it reads every row byte by
// byte, across the end of each read.
TEST(ChirpFile, RowsAcrossTheEndOfARead)
{
    for (const std::string line_end : {"\r\n", "\r"}) {
        // The first line break in the quotes makes the row one to be read
        // byte by byte before the end of the read can fall inside it.
        const std::string first_break = line_end == "\r" ? "\r" : "\n";
        // Packs the awkward bytes close together: a quoted name with a line break, a doubled quote
        // and a line end inside it, quoted numbers, a quote inside an unquoted name, and an empty
        // name. The last row has no line end, so the end of the file must finish it.
        const std::string probe = "7,\"x" + first_break + "a\"\"b" + line_end +
                                  "c\",\"146.520000\",split,\"147.000000\"" + line_end + "\"8\",x\"y,1,,0" +
                                  line_end + "9,,1,+,0.6";
        const std::string filler_row =
            "1,Filler,146.520000,,0.000000,,88.5,88.5,023,NN,FM,5.00,,,,," + line_end;
        const std::string header = chirp_header + line_end;
        // Each turn moves the probe one byte further, so that offset 65536 falls on one byte of it
        // after another and at last in the row before it.
        for (std::size_t pad = 0; pad < 80; ++pad) {
            const std::size_t probe_start = 65536 - 60 + pad;
            std::string content = header;
            std::string expected;
            long line = 2;
            // Adds ordinary rows only while room remains for the padding row. The content
            // therefore never passes the limit, and the unsigned subtraction for the blanks below
            // cannot wrap around.
            while (content.size() + filler_row.size() <= probe_start - 8 - line_end.size()) {
                content += filler_row;
                expected += std::to_string(line++) + ": 1|Filler|146520000|none|0\n";
            }
            // Makes up what whole filler rows cannot reach. The blanks become the Location of one
            // more channel, which works because the reader keeps a Location as written; the
            // expected line repeats them.
            const std::string blanks(probe_start - 8 - line_end.size() - content.size(), ' ');
            content += blanks + ",X,1,,0" + line_end + probe;
            expected += std::to_string(line++) + ": " + blanks + "|X|1000000|none|0\n";
            expected += std::to_string(line) + ": 7|x" + first_break + "a\"b" + line_end +
                        "c|146520000|split|147000000\n";
            // The row before holds two line breaks inside its quotes and so spans three lines,
            // which makes this one line + 3.
            expected += std::to_string(line + 3) + ": 8|x\"y|1000000|none|0\n";
            expected += std::to_string(line + 4) + ": 9||1000000|+|600000\nend\n";
            // The first mismatch ends the whole test, since the transcripts hold some thousand
            // rows each and the padding and line end printed with it are enough to find the case
            // again.
            ASSERT_EQ(read_content(content), expected) << "padding " << pad << ", line end " << line_end.size();
        }
    }
}

}  // namespace
