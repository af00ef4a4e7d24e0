// The shared DX-call list as data: parsing a download, comparing it with the calls table,
// the upload list, the upload body and the judgement of the service's reply.
#include "tests/landlist/LandlistTestUtil.h"

#include "landlist/core/DxCallList.h"

#include <QTimeZone>

using namespace landlist;
using namespace landlisttest;

namespace {

// The tests hand small literal inputs to DxCallList and compare what it returns, with no window
// and no network involved. They follow an entry in both directions: downloaded bytes become seven
// text cells that are compared with the local calls, and local rows become upload lines inside a
// multipart body, whose reply is then judged. Cases on this fixture translate between entity
// numbers and prefixes and so need loaded country tables; the plain TEST cases get their entities
// as ready text and do without a database.
class DxCallData : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        buildDatabase(dataFile(), "small.sql"); // W is ADIF 291, DL 230, F 227, VK 150
        // The tables are reloaded after the file is built, so that the lookups see its rows: 291
        // can then become W in parsing, and W become 291 again in the upload lines.
        App::ReloadCountryTables();
    }
};

// A line padded with a last field of dots to exactly `length` bytes.
QByteArray lineOf(const QByteArray &fields, int length) {
    QByteArray l = fields;
    // Fields that are already longer than the wanted length come back uncut. The 35-byte prefix
    // used below gets 7 dots to make 42 bytes and 39 to make 74.
    while (l.size() < length)
        l += '.';
    return l;
}

// A line counts as an entry if it has 43 to 74 bytes without its CR LF and holds a call; other
// non-empty lines add one to skipped. Only CR LF ends a line: two 51-byte lines joined by bare LFs
// are one line of 104 bytes, hence a single skip. The line without a call has 49 bytes, so it is
// the empty second field that rejects it, not the length.
TEST_F(DxCallData, ParsesTheLinesThatFitAndCountsTheOthers) {
    const QByteArray ok = "7,DL0ABC,230,2010-01-01,2010-12-31,DL1XX,2011-02-03"; // 51 bytes
    struct Case {
        const char *name;
        QByteArray body;
        int entries;
        int skipped;
    } cases[] = {
        {"one line with its CR LF", ok + "\r\n", 1, 0},
        {"last line without CR LF", ok + "\r\n" + ok, 2, 0},
        {"42 bytes are too short", lineOf("1,K1AB,291,2000-01-01,2030-12-31,X,", 42) + "\r\n", 0, 1},
        {"43 bytes fit", lineOf("1,K1AB,291,2000-01-01,2030-12-31,X,", 43) + "\r\n", 1, 0},
        {"74 bytes fit", lineOf("1,K1AB,291,2000-01-01,2030-12-31,X,", 74) + "\r\n", 1, 0},
        {"75 bytes are too long", lineOf("1,K1AB,291,2000-01-01,2030-12-31,X,", 75) + "\r\n", 0, 1},
        {"LF alone ends no line", ok + "\n" + ok + "\n", 0, 1},
        {"a line without a call", ",,291,2000-01-01,2030-12-31,DL1XX,2011-02-03,more\r\n", 0, 1},
        {"no commas at all", lineOf("", 50) + "\r\n", 0, 1},
        {"empty body", "", 0, 0},
        {"empty lines only", "\r\n\r\n", 0, 0},
    };
    for (const Case &c : cases) {
        const DxCallList::Parsed p = DxCallList::Parse(c.body);
        EXPECT_EQ(int(p.entries.size()), c.entries) << c.name;
        EXPECT_EQ(p.skipped, c.skipped) << c.name;
        // Fed in pieces of any size (a CR LF split between two of them too): the same.
        for (int size : {1, 2, 3, 7, 50, 52}) {
            // The parser must keep an unfinished line, or a lone CR, from one Feed to the next.
            // With pieces of 52 bytes the first one ends right after the CR of a 51-byte line, and
            // the LF arrives at the start of the second.
            DxCallList::Parser parser;
            for (qsizetype at = 0; at < c.body.size(); at += size)
                parser.Feed(c.body.mid(at, size));
            // Finish also has to deliver a last line that no CR LF closed, as in the second case.
            const DxCallList::Parsed q = parser.Finish();
            EXPECT_EQ(q.entries, p.entries) << c.name << " in pieces of " << size;
            EXPECT_EQ(q.skipped, p.skipped) << c.name << " in pieces of " << size;
        }
    }
}

// An HTML or JSON content type is enough to call the reply a page, even when the bytes look like
// the list. Otherwise the start of the body decides, with leading white space and letter case
// ignored. An empty body is no page, which matches Parse returning no entries and no skips for it.
TEST(DxCallList, TellsAWebPageFromTheList) {
    const QByteArray list = "7,DL0ABC,230,2010-01-01,2010-12-31,DL1XX,2011-02-03\r\n";
    struct Case {
        QByteArray type;
        QByteArray head;
        bool page;
    } cases[] = {
        {"text/plain", list, false},
        {"text/plain; charset=ISO-8859-1", list, false},
        {"", list, false},
        {"application/octet-stream", list, false},
        {"text/html", list, true},
        {"application/json", list, true},
        {"text/plain", "<!DOCTYPE html>\n<html>", true},
        {"text/plain", "\r\n  <HTML><body>", true},
        {"", "<?xml version=\"1.0\"?><html>", true},
        {"text/plain", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DxCallList::IsWebPage(c.type, c.head), c.page) << c.type.data() << " / " << c.head.data();
}

// An entry has seven cells whatever the line held: surplus fields are dropped and absent ones
// become empty strings. Only the entity is translated, and a number that is 0, empty, not numeric
// or not in the table becomes "##".
TEST_F(DxCallData, ConvertsTheEntityAndKeepsTheOtherFields) {
    const QByteArray body = "12,K1ABC,291,2000-01-01,2030-12-31,DL1XX,2011-02-03\r\n"
                            "13,K1ABD,0,2000-01-01,2030-12-31,DL1XX,2011-02-03\r\n"
                            "14,K1ABE,,2000-01-01,2030-12-31,DL1XX,2011-02-03,extra,fields\r\n"
                            "15,K1ABF,abc,2000-01-01,2030-12-31,DL1XX,2011-02-03\r\n"
                            "x16,K1ABG/PORTABLE,999,2000-01-01 ,2030-12-31\r\n"; // five fields
    const DxCallList::Parsed p = DxCallList::Parse(body);
    // The checks below index into entries, so a wrong count has to stop the test here.
    ASSERT_EQ(p.entries.size(), 5u);
    EXPECT_EQ(p.entries[0],
              (QStringList{"12", "K1ABC", "W", "2000-01-01", "2030-12-31", "DL1XX", "2011-02-03"}));
    EXPECT_EQ(p.entries[1][2], "##");
    EXPECT_EQ(p.entries[2],
              (QStringList{"14", "K1ABE", "##", "2000-01-01", "2030-12-31", "DL1XX", "2011-02-03"}));
    EXPECT_EQ(p.entries[3][2], "##");
    // This line has 45 bytes and so passes the length check with just five fields. The id "x16"
    // and the blank after the first date come through unchanged, as neither is validated or
    // trimmed.
    EXPECT_EQ(p.entries[4],
              (QStringList{"x16", "K1ABG/PORTABLE", "##", "2000-01-01 ", "2030-12-31", "", ""}));
}

// A downloaded entry is dropped when a local one has the same call and entity, ignoring letter
// case and dates. If the call is known locally but under no matching entity, the entry stays and
// is marked as a conflict.
TEST(DxCallCompare, KeepsOnlyWhatTheCallsTableLacks) {
    const std::vector<DxCallList::LocalCall> local = {
        {"DL0ABC", "DL", "2001-01-01", "2001-12-31"}, {"f5abc", "F", "2000-01-01", "2030-12-31"},
        {"K1DUP", "DL", "2000-01-01", "2030-12-31"},  {"K1DUP", "F", "2000-01-01", "2030-12-31"},
        {"W1AW", "DL", "2000-01-01", "2030-12-31"},
    };
    const std::vector<DxCallList::Entry> downloaded = {
        {"1", "DL0ABC", "DL", "2010-01-01", "2010-12-31", "A", "B"}, // other dates: dropped
        {"2", "F5ABC", "F", "2000-01-01", "2030-12-31", "A", "B"},   // letter case: dropped
        {"3", "K1DUP", "F", "2000-01-01", "2030-12-31", "A", "B"},   // one of two entities: dropped
        {"4", "W1AW", "F", "2000-01-01", "2030-12-31", "A", "B"},    // other entity only: flagged
        {"5", "K9NEW", "W", "2000-01-01", "2030-12-31", "A", "B"},   // new
        {"6", "K9NEW", "##", "2000-01-01", "2030-12-31", "A", "B"},  // unknown entity, new call
        {"7x", "W1AW", "##", "2000-01-01", "2030-12-31", "A", "B"},  // unknown entity, known call
    };
    // The last argument holds the ids of entries marked as not to be downloaded. They still appear
    // in the result, with noDownload set, and the order of the download is kept.
    const auto rows = DxCallList::CompareDownload(downloaded, local, {5, 7});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].cells, downloaded[3]);
    EXPECT_TRUE(rows[0].conflict);
    EXPECT_FALSE(rows[0].noDownload);
    EXPECT_EQ(rows[1].cells, downloaded[4]);
    EXPECT_FALSE(rows[1].conflict);
    EXPECT_TRUE(rows[1].noDownload);
    EXPECT_FALSE(rows[2].conflict);
    // An unknown entity matches no local one, so "##" for the known call W1AW is a conflict, while
    // "##" for the new call K9NEW is not.
    EXPECT_TRUE(rows[3].conflict);
    EXPECT_TRUE(rows[3].noDownload); // "7x" counts as 7
}

// The match is again on call and entity without dates or letter case. An entry shared under "##"
// does not count as shared, so K1ABC is still offered, and duplicates in the local list are not
// merged.
TEST(DxCallUpload, OffersLocalEntriesTheSharedListLacks) {
    const std::vector<DxCallList::LocalCall> local = {
        {"DL0ABC", "DL", "2001-01-01", "2001-12-31"},     // shared with other dates
        {"f5abc", "F", "2000-01-01", "2030-12-31"},       // shared, other letter case
        {"K1ABC", "W", "2000-01-01", "2030-12-31"},       // shared only under "##"
        {"K2PRV", "W", "2000-01-01", "2030-12-31", true}, // private
        {"K3TWO", "W", "2000-01-01", "2030-12-31"},       // twice, both offered
        {"K3TWO", "W", "2000-01-01", "2030-12-31"},
    };
    const std::vector<DxCallList::Entry> downloaded = {
        {"1", "DL0ABC", "DL", "2010-01-01", "2010-12-31", "A", "B"},
        {"2", "F5ABC", "F", "", "", "", ""},
        {"3", "K1ABC", "##", "", "", "", ""},
    };
    EXPECT_EQ(DxCallList::UploadCandidates(local, downloaded),
              (std::vector<QStringList>{{"K1ABC", "W", "2000-01-01", "2030-12-31"},
                                        {"K3TWO", "W", "2000-01-01", "2030-12-31"},
                                        {"K3TWO", "W", "2000-01-01", "2030-12-31"}}));
    // With nothing downloaded, five of the six local entries remain: only the private one is held
    // back.
    EXPECT_EQ(DxCallList::UploadCandidates(local, {}).size(), 5u);
}

TEST_F(DxCallData, BuildsTheUploadBodyByteForByte) {
    const std::vector<QStringList> rows = {{"K1ABC", "W", "2000-01-01", "2030-12-31"},
                                           {"DL0ABC", "dl", "2010-01-01", "2010-12-31"},
                                           {"X1,Y\r\n", "NOWHERE", "2010-01-01", "2010-12-31"}};
    // Commas and line ends inside a value would shift the fields or split the line, so they are
    // removed: "X1,Y" with its CR LF becomes X1Y. The prefix is looked up without regard to letter
    // case, and an unknown one is sent as 0.
    const QByteArray lines = DxCallList::UploadLines(rows, "DL1,XX", "2024-03-05");
    EXPECT_EQ(lines, "K1ABC,291,2000-01-01,2030-12-31,DL1XX,2024-03-05\r\n"
                     "DL0ABC,230,2010-01-01,2010-12-31,DL1XX,2024-03-05\r\n"
                     "X1Y,0,2010-01-01,2010-12-31,DL1XX,2024-03-05\r\n");
    // In the body each delimiter is the boundary from the header with two more dashes in front,
    // and the closing one has two more behind. The CR LF after the lines belongs to the delimiter,
    // so it comes on top of the one that ends the last entry.
    EXPECT_EQ(DxCallList::MultipartBody(lines),
              "------WebKitFormBoundaryeDIeSu4W8dg2lffk\r\n"
              "Content-Disposition: form-data; name=\"thefile\"; filename=\"DXcalls.txt\"\r\n"
              "Content-Type: application/octet-stream\r\n"
              "\r\n" +
                  lines +
                  "\r\n"
                  "------WebKitFormBoundaryeDIeSu4W8dg2lffk--\r\n");
    // Header and body must name the same boundary, or the receiver cannot find the part.
    EXPECT_EQ(DxCallList::ContentType(),
              "multipart/form-data; boundary=----WebKitFormBoundaryeDIeSu4W8dg2lffk");
}

TEST(DxCallUpload, UploadDateIsTheUtcDate) {
    // 23:30 at five hours behind UTC is 04:30 UTC on the next day.
    const QDateTime lateEvening(QDate(2024, 3, 5), QTime(23, 30), QTimeZone(3600 * -5));
    EXPECT_EQ(DxCallList::UploadDate(lateEvening), "2024-03-06");
    // 00:30 at two hours ahead of UTC is 22:30 UTC on the day before.
    const QDateTime earlyMorning(QDate(2024, 3, 5), QTime(0, 30), QTimeZone(3600 * 2));
    EXPECT_EQ(DxCallList::UploadDate(earlyMorning), "2024-03-04");
}

// The list may be cleared only on a reply that contains "added. " with its trailing blank, in any
// letter case. A reply that begins with a br tag is a failure page, and that outranks both the
// HTTP status and the success text: the 500 case reads "Unknown error", and the 200 case with
// "added. " in it clears nothing.
TEST(DxCallUpload, JudgesTheServiceReply) {
    struct Case {
        int status;
        QByteArray content;
        bool page;
        const char *label;
        bool clear;
    } cases[] = {
        {200, "2 entries added. ", false, "2 entries added. ", true},
        {200, "2 entries ADDED. ", false, "2 entries ADDED. ", true},
        {200, "2 entries added.", false, "2 entries added.", false},
        {200, "Nothing to do", false, "Nothing to do", false},
        {404, "Not found", false, "HTTP error: 404 (the server has nothing at that address)", false},
        {403, "Forbidden", false, "HTTP error: 403", false},
        {500, "<br />Fatal error", true, "Unknown error", false},
        {200, "<BR />Warning ... added. ", true, "Unknown error", false},
        {200, "", false, "Upload failure - the server gave no answer", false},
        {200, "<p>Full &lt;disk&gt;</p>", false, "Full <disk>", false},
        {200, "3 < 4 entries added. ", false, "3 < 4 entries added. ", true},
    };
    for (const Case &c : cases) {
        const DxCallList::Verdict v = DxCallList::JudgeUploadReply(c.status, c.content);
        EXPECT_EQ(v.failurePage, c.page) << c.content.constData();
        // The status of the verdict is the text for the operator, not the HTTP number. Markup is
        // turned into plain text first, but a "<" that opens no tag, as in "3 < 4", stays.
        EXPECT_EQ(v.status, c.label) << c.content.constData();
        EXPECT_EQ(v.clearList, c.clear) << c.content.constData();
    }
}

// Script and style content goes along with its tags, even when it contains something like a tag,
// and runs of white space shrink to one blank. References that name no valid character stay as
// typed: 0x110000 is one past the last Unicode code point. An unclosed tag is kept as text too.
TEST(DxCallUpload, AWebPageShowsAsItsText) {
    const struct {
        const char *html;
        const char *text;
    } cases[] = {
        {"<html><body><h1>Down</h1>\n<p>Back\tsoon</p></body></html>", "Down Back soon"},
        {"<script type=\"x\">alert('<b>')</script>Text<STYLE>p{}</STYLE><!-- <p>gone</p> -->", "Text"},
        {"a &amp; b &lt;c&gt; &quot;d&quot; &#65;&#x42; &nbsp;e", "a & b <c> \"d\" AB e"},
        {"&unknown; &#0; &#x110000; &#1234567890;", "&unknown; &#0; &#x110000; &#1234567890;"},
        {"<p unclosed", "<p unclosed"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DxCallList::HtmlText(QString::fromUtf8(c.html)), QString::fromUtf8(c.text)) << c.html;
}

} // namespace
