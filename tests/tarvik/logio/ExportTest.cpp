// The text, QTC, CSV, ADIF, QSL-list, log-search and STF exports of fixture logs, compared with
// golden files, and the rules of their fields.
#include "tests/tarvik/logio/LogioTestSupport.h"

#include "tarvik/logdb/LogRow.h"
#include "tarvik/logio/AdifReader.h"
#include "tarvik/logio/AdifWriter.h"
#include "tarvik/logio/OneLine.h"
#include "tarvik/logio/StfWriter.h"
#include "tarvik/logio/TextExports.h"

#include <functional>

using namespace tarvik::logio;
using namespace logiotest;

namespace {

// One contest's run: name picks the fixture and its golden files and also ends the test's name,
// and contest is the index the log is opened with and the exports are asked for.
struct ExportCase {
    const char *name; // fixture "<name>.sql", golden files "export/<name>.<format>"
    int contest;
};

// The names end up in GoogleTest's test names, so they must stay unique and hold nothing but
// letters, digits and underscores. A new entry needs its fixture and a golden file for each format
// the suite writes.
const ExportCase kCases[] = {{"dxpedition", 0}, {"wwdx", 1},        {"fieldday", 2}, {"iaru", 3},
                             {"wag", 4},        {"waedc", 5},       {"wpx", 6},      {"arrldx", 7},
                             {"arrlwve", 8},    {"unsupported", 9}, {"vhf", 10},     {"helvetia", 99}};

// Runs the exports of one fixture per parameter. Job builds the request and the two Expect
// overloads compare the result, so the test itself just lists formats.
class ExportGolden : public LogTest, public ::testing::WithParamInterface<ExportCase> {
protected:
    // Sets no row query, so the whole log is exported.
    ExportJob Job() const {
        ExportJob job;
        job.contestIdx = GetParam().contest;
        job.myCall = "QX1AA";
        return job;
    }
    // Text results are turned into bytes first, so that both kinds of result pass through the same
    // byte comparison below.
    void Expect(const TextResult &r, const char *format) { Expect(AsBytes(r), format); }
    void Expect(const BytesResult &r, const char *format) {
        // In a helper, ASSERT leaves the helper and not the test. A format that fails is reported
        // with its error text, and the formats after it are still compared.
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        ExpectGolden(r.bytes, QStringLiteral("export/%1.%2").arg(GetParam().name, format));
    }
};

TEST_P(ExportGolden, EveryFormatMatchesItsGoldenFile) {
    Open(GetParam().contest, QString(GetParam().name) + ".sql");
    Expect(TextFileText(db, Job()), "text");
    Expect(CsvText(db, Job()), "csv");
    Expect(AdifText(db, Job()), "adi");
    Expect(QslListText(db, Job()), "logs");
    Expect(LogSearchText(db, Job()), "log");
    // The QTC list is compared for contest 5 alone; the other fixtures need no .qtcs golden file.
    if (GetParam().contest == 5)
        Expect(QtcTextFileText(db), "qtcs");
}

INSTANTIATE_TEST_SUITE_P(Contests, ExportGolden, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A QSO whose texts are shorter than their columns, so that the padding and the side it stands on
// can be seen in a text line. TextLine tests change nothing in it but the layout index, so
// differences between lines come from the layout.
DBModul::LogRow Row() {
    DBModul::LogRow r;
    r.id = 7;
    r.datetime = "2014-01-03 07:05:59";
    r.callsign = "QA1AA";
    r.band = "20m";
    r.mode = "CW";
    r.rsttx = 599;
    r.rstrx = 599;
    r.numtx = "001";
    r.numrx = "014";
    r.qrgrx = "14025.5";
    r.points = 3;
    r.m1 = "QA";
    r.m2 = "14";
    r.dxcc = "QA";
    r.cq = 14;
    r.cnt = "Eu";
    r.trcvr = "Run";
    r.op = "Ann";
    return r;
}

TEST(TextLine, FieldsStandWhereTheLayoutsPutThem) {
    const QString a = TextLine(Row(), 1);
    // The number is set right in five columns with a blank after it: 7 gives four blanks, the
    // digit and a blank. The date and time then start at 6 and take 19 characters, and the blank
    // at 25 puts the call at 26.
    EXPECT_EQ(a.mid(0, 6), "    7 ");
    EXPECT_EQ(a.mid(6, 19), "2014-01-03 07:05:59");
    EXPECT_EQ(a.mid(26, 15), "QA1AA          ");
    EXPECT_EQ(a.mid(41, 6), "  20m ");
    EXPECT_EQ(a.mid(47, 5), "  CW ");
    // The multipliers stand at the right of their columns, QA in eight and 14 in four, while the
    // call and the Run field are filled with blanks on the right to 15.
    EXPECT_EQ(a.mid(99, 8), "      QA");
    EXPECT_EQ(a.mid(107, 4), "  14");
    EXPECT_EQ(a.mid(134, 15), "Run            ");
    // The operator comes last and is not padded, so the line's length depends on the name: here
    // 149 + 3 characters.
    EXPECT_EQ(a.mid(149), "Ann");
    // The same values give the same line in the contests that share a layout.
    EXPECT_EQ(TextLine(Row(), 9), a);
    EXPECT_EQ(TextLine(Row(), 4), TextLine(Row(), 5));
    EXPECT_EQ(TextLine(Row(), 3), TextLine(Row(), 6));
    EXPECT_EQ(TextLine(Row(), 3), TextLine(Row(), 8));
    // Indexes on both sides of the known range, -1 and 100 among them, still get a layout. Its
    // fixed part is 155 characters long and the 3 are those of Ann, the unpadded operator at the
    // end.
    for (int idx : {11, 99, -1, 100})
        EXPECT_EQ(TextLine(Row(), idx).size(), 155 + 3) << idx;
    EXPECT_EQ(TextLine(Row(), 0).mid(124), "Ann");
    EXPECT_EQ(TextLine(Row(), 10).size(), 153 + 3);
}

// Line breaks turn into blanks before the need for quotes is judged: the value with just a CR LF
// comes out unquoted with two blanks, and the one with a comma and a line feed is quoted for its
// comma. Semicolons and leading blanks ask for no quotes.
TEST(CsvFieldTest, QuotesWhatRfc4180Asks) {
    const struct {
        const char *in, *out;
    } cases[] = {{"plain", "plain"},
                 {"a,b", "\"a,b\""},
                 {"say \"hi\"", "\"say \"\"hi\"\"\""},
                 {"two\r\nlines", "two  lines"}, // a value within its line
                 {"a,\nb", "\"a, b\""},
                 {"", ""},
                 {" lead;semi", " lead;semi"}};
    for (const auto &c : cases)
        EXPECT_EQ(CsvField(c.in), c.out) << c.in;
}

// What keeps a value within its line, on text and on its UTF-8 bytes alike: the control
// characters and the line and paragraph separators become one blank each; every other
// character stays (letters of any script, a no-break space, a character of two UTF-16 units).
TEST(OneLineTest, ControlCharactersAndSeparatorsBecomeBlanks) {
    // The neighbours of the replaced ranges: 0xa0 follows the last control character 0x9f, and
    // 0x2027 and 0x202a enclose the two separators 0x2028 and 0x2029. A range one too wide on
    // these sides would change this text.
    const QString kept = QString("Jörg") + QChar(0xa0) + QChar(0x2027) + QChar(0x202a) + "\U0001F600";
    const struct {
        QString in, out;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {kept, kept},
        {"a\r\nb", "a  b"},
        {"\tlead", " lead"},
        {QString("nul") + QChar(0) + "x", "nul x"},
        {"esc\x1b del\x7f", "esc  del "},
        {QString(QChar(0x80)) + "nel" + QChar(0x85) + QChar(0x9f), " nel  "},
        {QString("ls") + QChar(0x2028) + "ps" + QChar(0x2029), "ls ps "},
    };
    // Both forms must give the same text, though the bytes differ in number: 0x85 takes two bytes
    // in UTF-8 and 0x2028 takes three, yet each becomes a single blank. Replacing byte by byte
    // would give two or three.
    for (const auto &c : cases) {
        EXPECT_EQ(OneLine(c.in), c.out) << c.in.toStdString();
        QByteArray buffer;
        const QByteArray utf8 = c.in.toUtf8();
        EXPECT_EQ(QString::fromUtf8(OneLineUtf8(utf8, buffer).toByteArray()), c.out) << c.in.toStdString();
    }
}

TEST(AdifRecordTest, LengthsCountUtf8BytesAndPskHasItsSubmode) {
    QSO q;
    q.Callsign = "QA1AA";
    q.DateTime = "2015-01-14 09:05:03";
    q.Band = "20m";
    q.Mode = "BPSK";
    // A decimal comma is taken like a point: 14070,15 kHz goes out as 14.07015 MHz, eight
    // characters.
    q.QRGRX = "14070,15";
    q.rstTX = 0;
    q.rstRX = 5;
    q.op = "Jörg";
    q.note = "a <b>: c";
    q.NumRX = "001";
    q.NumTX = "15 DL";
    const QString r = AdifRecord(q, 230);
    EXPECT_TRUE(r.contains("<mode:3>PSK <submode:5>PSK31\r\n")) << r.toStdString();
    // The ö takes two bytes in UTF-8, so the four letters count as five. A length in characters
    // would make a reader that counts bytes stop one byte early.
    EXPECT_TRUE(r.contains("<operator:5>Jörg "));
    // Angle brackets and colons need no escape within a value, since the length of eight tells
    // where it ends.
    EXPECT_TRUE(r.contains("<notes:8>a <b>: c "));
    EXPECT_TRUE(r.contains("<qso_date:8:d>20150114 <time_on:6>090503 "));
    EXPECT_TRUE(r.contains("<freq:8>14.07015 "));
    EXPECT_TRUE(r.contains("<rst_sent:1>0 <rst_rcvd:1>5 "));
    // The received number is all digits and goes into the numeric field with its leading zeros.
    // The sent one holds letters too, so it goes into the string field.
    EXPECT_TRUE(r.contains("<srx:3>001 <stx_string:5>15 DL "));
    EXPECT_TRUE(r.endsWith("<dxcc:3>230   <eor>"));
}

// A row with empty texts (no mode, no date, no call) gives empty fields, not a fault; a date and
// time it does not hold go out as no field with a length it does not fill.
TEST(AdifRecordTest, EmptyTextsGiveEmptyFields) {
    QSO q;
    q.Band = "20m";
    const QString r = AdifRecord(q, 0);
    EXPECT_TRUE(r.startsWith("<call:0> <app_tarvik_datetime:0> <band:3>20m <mode:0>\r\n")) << r.toStdString();
    // Qt tells a null string from an empty one; the field must come out the same for both.
    EXPECT_EQ(AdifField("mode", QString()), "<mode:0>");
    EXPECT_EQ(AdifField("mode", QString("")), "<mode:0>");
}

// A date and time as this program or another wrote it into the log goes out as ADIF's eight and
// six digits, each field's length the bytes written; a part the text does not hold as a day and a
// time of day is left out, the text going along in APP_TARVIK_DATETIME, and the record reads back
// whole (the reader then names what it lacks).
TEST(AdifRecordTest, DateAndTimeOfEveryLengthGoOutAsEightAndSixDigits) {
    // Missing seconds are written as 00, and a closing Z or a fraction is dropped. An offset such
    // as +01:00 costs the time, as its digits are not UTC. A date that is no day, such as February
    // 30, takes a good time of day with it, so no time goes out without a date.
    const struct {
        const char *stored, *date, *time;
    } cases[] = {
        {"2024-03-16 10:30:15", "20240316", "103015"},
        {"2024-03-16 10:30", "20240316", "103000"},
        {"2024-03-16T10:30:15", "20240316", "103015"},
        {"2024-03-16T10:30:15Z", "20240316", "103015"},
        {"2024-03-16 10:30:15.250", "20240316", "103015"},
        {"2024-03-16T10:30Z", "20240316", "103000"},
        {" 2024-03-16 10:30:15 ", "20240316", "103015"},
        {"2024-03-16", "20240316", ""},
        {"2024-03-16 10", "20240316", ""},
        {"2024-03-16 1:30:00", "20240316", ""},
        {"2024-03-16 24:00:00", "20240316", ""},
        {"2024-03-16 10:30:15+01:00", "20240316", ""},
        {"2024-03-16 10:30:15.", "20240316", ""},
        {"2024-02-30 10:30:15", "", ""},
        {"2024-3-16 10:30:15", "", ""},
        {"2024", "", ""},
        {"", "", ""},
        {"garbage ünd", "", ""},
        {"２０２４-03-16 10:30:15", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        const AdifWhen when = AdifDateTime(QByteArray(c.stored));
        EXPECT_EQ(when.date, c.date);
        EXPECT_EQ(when.time, c.time);
        QSO q;
        q.Callsign = "DL1ABC";
        q.DateTime = QString::fromUtf8(c.stored);
        q.Band = "20m";
        q.Mode = "CW";
        q.NumRX = "001";
        // The record is put behind an end-of-header mark and read by the program's own scanner, so
        // a length that did not match its value would shift the fields after it. That is why srx
        // and dxcc are checked further down.
        AdifScanner scan("<eoh>\r\n" + AdifRecord(q, 230).toUtf8() + "\r\n");
        AdifRecordFields rec;
        ASSERT_TRUE(scan.Next(rec));
        EXPECT_EQ(rec.broken, AdifRefusal::None);
        EXPECT_FALSE(rec.truncated);
        const QByteArray *date = rec.Find("qso_date"), *time = rec.Find("time_on"),
                         *said = rec.Find("app_tarvik_datetime");
        EXPECT_EQ(date ? *date : QByteArray(), c.date);
        EXPECT_EQ(time ? *time : QByteArray(), c.time);
        // The stored text goes along just where the date or the time is missing. For 2024-03-16 10
        // the date is written, the time is not, and the text is kept; a complete date and time
        // leaves it out.
        EXPECT_EQ(said != nullptr, !*c.date || !*c.time);
        // An empty stored text still has its field, with length 0, so Find gives a pointer to an
        // empty value here and not null.
        if (said) {
            EXPECT_EQ(*said, QByteArray(c.stored).trimmed());
        }
        ASSERT_NE(rec.Find("srx"), nullptr);
        EXPECT_EQ(*rec.Find("srx"), "001");
        EXPECT_EQ(*rec.Find("dxcc"), "230");
        const AdifQso back = ReadAdifRecord(rec);
        // The date is judged before the time: a record lacking both is refused for its date.
        EXPECT_EQ(back.refusal, !*c.date   ? AdifRefusal::NoDate
                                : !*c.time ? AdifRefusal::NoTime
                                           : AdifRefusal::None);
    }
}

TEST(AdifFrequencyTest, KiloHertzBecomeMegaHertz) {
    const struct {
        const char *kHz, *mhz;
    } cases[] = {{"14025,5", "14.0255"},  {"14025.5", "14.0255"},
                 {"3505", "3.505"},       {"144300", "144.3"},
                 {"10368100", "10368.1"}, {"0", "0"},
                 {"135.7", "0.1357"},     {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(AdifFrequency(c.kHz), c.mhz) << c.kHz;
}

TEST(QslDate, DayMonthYear) {
    EXPECT_EQ(MakeQSLDate("2015-03-05 00:00:00"), "05-Mar-2015");
    EXPECT_EQ(MakeQSLDate("2015-12-14 23:59:00"), "14-Dec-2015");
    EXPECT_EQ(MakeQSLDate("garbage"), "");
}

class ExportRules : public LogTest {};

TEST_F(ExportRules, TheQslNumberNeverWraps) {
    Open(0, QString());
    // The recursion counts from 1 to 100001, which takes the list past the step from five digits
    // to six.
    ASSERT_TRUE(
        db.SQLExecute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100001) "
                      "INSERT INTO logbook (datetime, callsign, band, mode) "
                      "SELECT '2015-01-01 00:00:00', 'QA' || i, '20m', 'CW' FROM n"));
    ExportJob job;
    job.myCall = "QX1AA";
    const TextResult r = QslListText(db, job);
    ASSERT_TRUE(r.ok());
    const QStringList lines = r.text.split("\r\n");
    // The list opens with a blank line, the one an empty log gives too, so the QSO with number n
    // stands at index n.
    EXPECT_TRUE(lines[99999].startsWith("99999 01-Jan-2015"));
    EXPECT_TRUE(lines[100000].startsWith("100000 01-Jan-2015")) << lines[100000].toStdString();
}

TEST_F(ExportRules, ShownQsosOnlyInTheirOrder) {
    Open(1, "wwdx.sql");
    ExportJob job;
    job.contestIdx = 1;
    // An engaged query limits and orders the export; the nullopt of the job below asks for the
    // whole log.
    job.rows = RowQuery{};
    job.rows->band = "20m";
    job.rows->sort = RowQuery::Sort::Call;
    const TextResult all = LogSearchText(db, ExportJob{1, "QX1AA", std::nullopt});
    const TextResult shown = LogSearchText(db, job);
    ASSERT_TRUE(shown.ok());
    QStringList want;
    // The blanks on both sides keep the 20 of a year or a frequency from counting as the band. The
    // fixture must have no lone 20 elsewhere in a line of another band.
    for (const QString &line : all.text.split('\n', Qt::SkipEmptyParts))
        if (line.contains(" 20 "))
            want << line;
    want.sort(); // by call
    EXPECT_EQ(shown.text.split('\n', Qt::SkipEmptyParts), want);
    // Without this, two empty lists would pass as equal.
    EXPECT_FALSE(want.isEmpty());
}

TEST_F(ExportRules, ALogWithoutAColumnOfItsLayoutIsRefused) {
    Open(0, "dxpedition.sql");
    // The log is laid out for contest 0 and the text is asked for in the layout of contest 4,
    // which needs a column this log lacks. The error names the column, and no partial text is
    // handed back.
    const TextResult r = TextFileText(db, ExportJob{4, "QX1AA", std::nullopt});
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.text.isEmpty());
    EXPECT_TRUE(r.error.contains("numtx"));
}

// A log without QSOs is no error: the ADIF file keeps its header, the CSV file its line of column
// names and the QSL list its opening blank line.
TEST_F(ExportRules, EmptyLogs) {
    Open(1, QString());
    EXPECT_EQ(TextFileText(db, ExportJob{1, "", std::nullopt}).text, "");
    EXPECT_EQ(LogSearchText(db, ExportJob{1, "", std::nullopt}).text, "");
    EXPECT_EQ(AdifText(db, ExportJob{1, "", std::nullopt}).bytes, AdifHeader().toUtf8());
    EXPECT_EQ(QslListText(db, ExportJob{1, "", std::nullopt}).text, "\r\n");
    EXPECT_TRUE(
        CsvText(db, ExportJob{1, "", std::nullopt}).bytes.startsWith("id,datetime,callsign,band,mode,"));
}

StfHeader Header(int contest) {
    StfHeader h;
    const char *keys[] = {"Contest",      "MyCall", "Category",   "MailAddress", "MailAddress", "MailAddress",
                          "MailAddress",  "EMail",  "ClaimedQso", "ClaimedQtc",  "ClaimedPts",  "ClaimedMult",
                          "ClaimedScore", "Club",   "Operators",  "Equipment",   "Power",       "Soapbox"};
    // The table above has 18 entries, so kStfRows must not exceed that. The values below are set
    // by position in it: 13, for one, is Club.
    for (int i = 0; i < kStfRows; ++i)
        h.key[static_cast<size_t>(i)] = keys[i];
    // Contest 10 has Specific in the row that holds ClaimedQtc elsewhere.
    if (contest == 10)
        h.key[9] = "Specific";
    h.value[0] = StfContestNames(contest).value(0);
    h.value[1] = "QX1AA";
    h.value[2] = StfCategories(contest).value(0);
    h.value[3] = "Ann Example";
    h.value[13] = "Made-up Club";
    // Long enough to be split: the line break becomes two blanks, which makes 66 characters, so
    // the first Soapbox line takes 60 and the second the remaining six.
    h.soapbox = QString(61, 'x') + "\r\nend";
    return h;
}

class StfGolden : public LogTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(StfGolden, FileMatchesGolden) {
    Open(GetParam().contest, QString(GetParam().name) + ".sql");
    StfJob job;
    job.header = Header(GetParam().contest);
    job.contestIdx = GetParam().contest;
    job.logTitle = "/logs/test.rsd [contest]";
    // A fixed time in UTC, since the time of writing goes into the file and the clock's would
    // never match the golden file.
    job.written = QDateTime(QDate(2014, 4, 30), QTime(23, 30), Qt::UTC);
    const TextResult r = StfText(db, job);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ExpectGolden(r.text, QStringLiteral("export/%1.stf").arg(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Contests, StfGolden,
                         ::testing::Values(ExportCase{"dxpedition", 0}, ExportCase{"wag", 4},
                                           ExportCase{"waedc", 5}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ExportRules, StfCommentLinesNameTheProgramAndItsVersion) {
    Open(4, "wag.sql");
    StfJob job;
    job.header = Header(4);
    job.contestIdx = 4;
    job.logTitle = "/logs/wag.rsd [WAG]";
    job.written = QDateTime(QDate(2014, 10, 18), QTime(15, 0), Qt::UTC);
    job.version = {4, 0, 17};
    const TextResult r = StfText(db, job);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const QStringList lines = r.text.split("\r\n");
    ASSERT_GT(lines.size(), 7);
    EXPECT_EQ(lines.mid(0, 7),
              QStringList({"STF1", "# Data written by  'Tarvik' at 2014-10-18 15:00:00z",
                           "# Program: Tarvik Ver. 4.0.17", "# Logdatabase: /logs/wag.rsd [WAG]",
                           "# Format: STF1", "", "Header"}));
    EXPECT_FALSE(r.text.contains("http"));
}

// A text of 61 characters gives two lines, the second with the one left over, each behind the key
// padded to 15 columns. An empty text gives no line at all.
TEST(StfSoapbox, PiecesOfSixty) {
    EXPECT_TRUE(StfSoapboxLines("").isEmpty());
    const QStringList two = StfSoapboxLines(QString(60, 'a') + "b");
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[1], "Soapbox        b");
    EXPECT_EQ(StfSoapboxLines("a\r\nb")[0], "Soapbox        a  b");
}

TEST_F(ExportRules, VhfStfHasOneFilePerBandWithItsCountAndPoints) {
    Open(10, QString());
    ASSERT_TRUE(db.SQLExecute(
        "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, points) VALUES "
        "('2014-06-07 14:05:00', 'QA1AA', '2m', 'CW', 59, '001 JO31AB', 59, '012 JO40XY', 345),"
        "('2014-06-07 14:06:00', 'QB1BB', '2m', 'CW', 59, '002 JO31AB', 59, '7', 0),"
        "('2014-06-07 15:00:00', 'QC1CC', '3cm', 'CW', 59, '003 JO31AB', 59, '12345 JN39AA', 1234567)"));
    StfJob job;
    job.header = Header(10);
    job.header.categoryIndex = 1;
    job.header.value[2] = "Multi Operator";
    job.contestIdx = 10;
    job.written = QDateTime(QDate(2014, 6, 8), QTime(10, 0), Qt::UTC);
    std::vector<StfBandFile> files;
    QString error;
    ASSERT_TRUE(StfVhfFiles(db, job, files, &error)) << error.toStdString();
    ASSERT_EQ(files.size(), 2u);
    // The band's label, not the 3cm stored in the log, goes into the file name, after the chosen
    // base name and an underscore.
    EXPECT_EQ(StfBandFileName("/x/Summer", files[1].label), "/x/Summer_10 GHz.stf");
    ExpectGolden(files[0].text, "export/vhf_2m.stf");
    EXPECT_TRUE(files[1].text.contains("Category       14 10 GHz Multi Operator\r\n"));
    EXPECT_TRUE(files[1].text.contains("ClaimedPts     1234567\r\n"));
    // The columns do not grow: the serial 12345 keeps its last four digits and the points 1234567
    // their last six, which then touch the locator. The claimed points in the header are written
    // in full.
    EXPECT_TRUE(files[1].text.contains(" 2345 JN39AA234567\r\n")) << files[1].text.toStdString();
}

// A QSO an import stored without its sent serial (the own locator alone) is written without one,
// never with the locator in its place, and named.
TEST_F(ExportRules, VhfStfMakesUpNoSentSerial) {
    Open(10, QString());
    ASSERT_TRUE(db.SQLExecute(
        "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, points) VALUES "
        "('2014-06-07 14:05:00', 'QA1AA', '2m', 'CW', 599, 'JO31AB', 599, '012 JO40XY', 345),"
        "('2014-06-07 14:06:00', 'QB1BB', '2m', 'CW', 599, '002 JO31AB', 599, '007 JO40XZ', 346)"));
    StfJob job;
    job.header = Header(10);
    job.contestIdx = 10;
    std::vector<StfBandFile> files;
    QString error, note;
    ASSERT_TRUE(StfVhfFiles(db, job, files, &error, &note)) << error.toStdString();
    ASSERT_EQ(files.size(), 1u);
    // The missing serial leaves its four columns blank, so the six blanks between the reports keep
    // the rest of the line in place, as the next QSO with 002 shows.
    EXPECT_TRUE(files[0].text.contains("QA1AA         599      599  012 JO40XY   345\r\n"))
        << files[0].text.toStdString();
    EXPECT_TRUE(files[0].text.contains("QB1BB         599  002 599  007 JO40XZ   346\r\n"))
        << files[0].text.toStdString();
    EXPECT_FALSE(files[0].text.contains("JO31")) << "the own locator is no serial";
    // The file is still written and the call succeeds; the note is what tells the operator which
    // QSO lacks its serial.
    EXPECT_EQ(note,
              "1 QSO is written without its sent serial (the log holds none): QA1AA 2014-06-07 14:05:00");
}

} // namespace
