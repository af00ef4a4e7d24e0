// ADIF reading and the import run: records as other programs write them (and damaged ones),
// the columns an imported QSO is stored with, modes and submodes through import, storage and
// export, the export read back, repeated and cancelled imports, and the import of another log
// of the program.
#include "tests/common/FullDisk.h"
#include "tests/common/country/CountryTestSupport.h"
#include "tests/tarvik/contest/DefinitionTestSupport.h"
#include "tests/tarvik/logio/LogioTestSupport.h"

#include "tarvik/logdb/ImportWrites.h"
#include "tarvik/logdb/LogCheck.h"
#include "tarvik/logdb/LogRows.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logio/AdifModes.h"
#include "tarvik/logio/AdifReader.h"
#include "tarvik/logio/AdifWriter.h"
#include "tarvik/logio/CabrilloWriter.h"
#include "tarvik/logio/LogImport.h"

#include "common/country/DXCC.h"

#include <limits>
#include <map>
#include <set>

using namespace tarvik::logio;
using namespace logiotest;

namespace {

// Fixture of the import tests: a test opens a log, passes a file through Run, or calls ImportAdif
// or ImportOtherLog with settings of its own, and then compares the outcome's counts and report
// lines with the rows the log really holds. Both sides are checked because a count can be right
// while the rows are wrong, and the other way round.
class Import : public CountryLogTest {
protected:
    // Counts the whole table, so rows a log was opened with are included. A test that starts from
    // a filled log takes the count before the import and compares with that, not with the number
    // of records in its file.
    int Count() { return static_cast<int>(db.SQLScalar("SELECT count(*) FROM logbook").IntegerValue()); }
    // Imports with the fixture's contest and otherwise default settings. A test passes a small
    // batch to make records fall into different batches: with 1, a repeat inside the file has to
    // be recognised against a QSO that an earlier batch wrote.
    ImportOutcome Run(const QByteArray &file, int batch = 500) {
        ImportSettings s;
        s.contestIdx = contest;
        s.batchSize = batch;
        return ImportAdif(db, file, s);
    }
    // The log the records go into: one whose exchange takes any text, so that what is read is
    // what is stored (the records are of calls no country holds, without zones).
    int contest = tarvik::kUnsupported;
};

// Takes the first record of the text through the scanner and the record reader without a log, so
// what comes back is the reading alone, before any rule of a contest or look for duplicates. The
// text has to hold an end marker: even a bare "<eor>" counts as a record, and its refusal tells
// what was missing.
AdifQso ReadOne(const QByteArray &text) {
    AdifScanner scanner(text);
    AdifRecordFields rec;
    EXPECT_TRUE(scanner.Next(rec));
    return ReadAdifRecord(rec);
}

// A complete record except for its end marker. Tests append further fields and then "<EOR>"; used
// without one, it would run into whatever follows it.
const QByteArray kBase = "<CALL:6>DL1ABC<QSO_DATE:8:D>20150114<TIME_ON:6>070509<BAND:3>20M<MODE:2>CW";

// Reads single records through ReadOne and checks the refusal first, then the fields of those that
// were taken. The table also fixes the order in which the parts are judged: the empty record lacks
// everything and is refused for its date, while a record with a date and no call is refused for
// its call.
TEST_F(Import, RecordsAsOtherProgramsWriteThem) {
    struct Case {
        const char *name;
        QByteArray record;
        AdifRefusal refusal;
        // Null for the records that are refused, since there is no QSO worth looking at. The loop
        // tests for it before calling.
        std::function<void(const QSO &)> check;
    };
    const Case cases[] = {
        {"upper-case tags and a type letter", kBase + "<EOR>", AdifRefusal::None,
         [](const QSO &q) {
             // Six digits of time give the seconds as well, 070509 becoming 07:05:09. The record
             // has no report, so the 599 expected below is the default for CW; the SSB record of
             // the next case gets 59.
             EXPECT_EQ(q.DateTime, "2015-01-14 07:05:09");
             EXPECT_EQ(q.Band, "20m");
             EXPECT_EQ(q.Callsign, "DL1ABC");
             EXPECT_EQ(q.rstRX, 599);
             EXPECT_EQ(q.trcvr, "Import");
         }},
        {"four-digit time", "<call:4>qa1a<qso_date:8>20150114<time_on:4>0705<band:3>40m<mode:3>ssb<eor>",
         AdifRefusal::None,
         [](const QSO &q) {
             EXPECT_EQ(q.DateTime, "2015-01-14 07:05:00");
             EXPECT_EQ(q.Mode, "SSB");
             EXPECT_EQ(q.rstTX, 59);
         }},
        {"time_off when there is no time_on",
         "<call:4>QA1A<qso_date:8>20150114<time_off:6>235959<band:3>40m<mode:5>psk63<eor>", AdifRefusal::None,
         [](const QSO &q) {
             // The end time stands in only because the record has no start time. The mode psk63 is
             // stored under BPSK, the name the log uses for that family.
             EXPECT_EQ(q.DateTime, "2015-01-14 23:59:59");
             EXPECT_EQ(q.Mode, "BPSK");
         }},
        {"missing band: the frequency's band",
         "<call:4>QA1A<qso_date:8>20150114<time_on:4>0705<freq:6>14.025<mode:2>CW<eor>", AdifRefusal::None,
         [](const QSO &q) {
             // The field is in MHz and the log's column in kHz with three decimals: 14.025 becomes
             // 14025.000, which lies in 20m. The next case has a frequency in none of the log's
             // bands, so it cannot help out there and the record is refused.
             EXPECT_EQ(q.Band, "20m");
             EXPECT_EQ(q.QRGRX, "14025.000");
         }},
        {"band word the log lacks, frequency in none of its bands",
         "<call:4>QA1A<qso_date:8>20150114<time_on:4>0705<band:3>60m<freq:5>5.357<mode:2>CW<eor>",
         AdifRefusal::NoBand, nullptr},
        {"extra fields and a value holding a tag",
         "<call:4>QA1A<name:14>Ann <call:4>XX<qth:3>Ort<app_x_y:2>ab<qso_date:8>20150114<time_on:4>0705"
         "<band:3>15m<mode:2>CW<srx:2>15<srx_string:5>15 DL<rst_rcvd:0><dxcc:3>230<cqz:2>14<eor>",
         AdifRefusal::None,
         [](const QSO &q) {
             // The name is 14 bytes long, "Ann " (4), "<call:4>" (8) and "XX" (2), so the scanner
             // must step over the value by its length. If it looked for the next tag instead, the
             // call would be read as something else than QA1A.
             EXPECT_EQ(q.Callsign, "QA1A");
             // With both SRX and SRX_STRING in the record the text wins, because the number 15
             // alone would lose the DL.
             EXPECT_EQ(q.NumRX, "15 DL");
             // A report field that is there but empty is read as 0. The default of 599 or 59 is
             // for a record that has no such field, as in the first case.
             EXPECT_EQ(q.rstRX, 0);
             EXPECT_EQ(q.DXCC, ""); // the country comes from the call
             EXPECT_EQ(q.cq, 14);
         }},
        {"numbers with blanks and letters",
         "<call:4>QA1A<qso_date:8>20150114<time_on:4>0705<band:3>20m<mode:2>CW<rst_sent:3>5nn"
         "<rst_rcvd:4> 579<cqz:3>14 <eor>",
         AdifRefusal::None,
         [](const QSO &q) {
             // A number is read up to the first character that is no digit, so 5nn gives 5 and not
             // 599. Blanks before or after the digits do no harm: " 579" is 579 and "14 " is 14.
             EXPECT_EQ(q.rstTX, 5);
             EXPECT_EQ(q.rstRX, 579);
             EXPECT_EQ(q.cq, 14);
         }},
        {"impossible date", "<call:4>QA1A<qso_date:8>20150230<time_on:4>0705<band:3>20m<mode:2>CW<eor>",
         AdifRefusal::NoDate, nullptr},
        {"impossible time", "<call:4>QA1A<qso_date:8>20150114<time_on:4>2561<band:3>20m<mode:2>CW<eor>",
         AdifRefusal::NoTime, nullptr},
        {"no mode", "<call:4>QA1A<qso_date:8>20150114<time_on:4>0705<band:3>20m<eor>", AdifRefusal::NoMode,
         nullptr},
        {"a mode that is no mode",
         "<call:4>QA1A<qso_date:8>20150114<time_on:4>0705<band:3>20m<mode:5>XYZZY<eor>",
         AdifRefusal::UnknownMode, nullptr},
        {"a submode of another mode",
         "<call:4>QA1A<qso_date:8>20150114<time_on:4>0705<band:3>20m<mode:2>CW<submode:3>USB<eor>",
         AdifRefusal::UnknownMode, nullptr},
        {"an empty mode with a submode",
         "<call:4>QA1A<qso_date:8>20150114<time_on:4>0705<band:3>20m<mode:0><submode:3>USB<eor>",
         AdifRefusal::NoMode, nullptr},
        {"the log's own BPSK", "<call:4>QA1A<qso_date:8>20150114<time_on:4>0705<band:3>20m<mode:4>bpsk<eor>",
         AdifRefusal::None, [](const QSO &q) { EXPECT_EQ(q.Mode, "BPSK"); }},
        {"a submode of a later version",
         "<call:4>QA1A<qso_date:8>20150114<time_on:4>0705<band:3>20m<mode:4>MFSK<submode:7>NEWMODE<eor>",
         AdifRefusal::None, [](const QSO &q) { EXPECT_EQ(q.Mode, "MFSK"); }},
        {"no call", "<qso_date:8>20150114<time_on:4>0705<band:3>20m<mode:2>CW<eor>", AdifRefusal::NoCall,
         nullptr},
        {"empty record", "<eor>", AdifRefusal::NoDate, nullptr},
    };
    // The refusal is compared for each case, also for those expected to pass, so a record refused
    // by mistake shows up there with its name. The field checks run only on a record that was
    // taken, to keep one wrong refusal from causing a row of further failures.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AdifQso r = ReadOne(c.record);
        EXPECT_EQ(r.refusal, c.refusal);
        if (c.check && r.ok())
            c.check(r.qso);
    }
    // The entity number is handed on beside the QSO and not put into its country, which stays
    // empty until the call has been looked up. Without the field it is 0, which means the record
    // names no entity.
    EXPECT_EQ(ReadOne(kBase + "<DXCC:3>230<EOR>").adifNumber, 230);
    EXPECT_EQ(ReadOne(kBase + "<EOR>").adifNumber, 0);
}

// The country of an imported QSO comes from its call through the country file of the log's
// contest (the WAE list in CQ WW); the record's entity number only for a call that the file
// places nowhere, and only where the number names one entity.
TEST_F(Import, TheCountryComesFromTheCall) {
    // The country file and the contest index have to be in place before DXCCInit, and the log is
    // opened after it: the import looks the calls up in the list that was loaded then. A later
    // change of the file would not be seen by the cases below.
    countrytest::MakeCountryFile(countryDir.filePath("WAE.rsd"), countrytest::TestData("wae_fixture.sql"),
                                 true);
    env->contestIdx = 1;
    ASSERT_TRUE(DXCC::DXCCInit().ok());
    Open(1, QString());
    // The calls beginning with QQ are ones the country list places nowhere, so for them the entity
    // number decides. For the others the number must have no say: DL1ABC comes with 291 and is
    // still stored as DL.
    const struct {
        const char *call, *dxccField; // the record's DXCC field ("" none)
        const char *dxcc, *cnt;
    } cases[] = {
        {"I2ABC", "248", "I", "Eu"},    // 248 is Italy and Sicily in the WAE list
        {"IT9ABC", "248", "IT9", "Eu"}, // Sicily, by its prefix
        {"IT9ZZ", "", "IT9", "Eu"},     // and by its full call
        {"DL1ABC", "291", "DL", "Eu"},  // a number that names another country
        {"W1AW", "", "W", "NA"},        {"QQ1ABC", "230", "DL", "Eu"}, // no country of the call: the number's
        {"QQ2ABC", "248", "", "??"},                                   // ... not where it names several
        {"QQ3ABC", "9999", "", "??"},                                  // ... nor where it names none
        {"QQ4ABC", "", "", "??"},
    };
    QByteArray file = "<eoh>\n";
    // Gives each record a minute of its own, 1010, 1011 and so on, so that the rows read back by
    // time come in the order of the cases. Starting at 10 keeps the minute at two digits without
    // padding, which the field length of 4 depends on.
    int minute = 0;
    for (const auto &c : cases) {
        const QByteArray call(c.call), dxcc(c.dxccField);
        // The zone in the exchange is the same for all of them. A call without a country gives no
        // zone to fall back on, and in this contest a QSO without a zone from 1 to 40 is not
        // stored, so the country could not be checked.
        file += "<call:" + QByteArray::number(call.size()) + ">" + call +
                "<qso_date:8>20240316<time_on:4>10" + QByteArray::number(10 + minute++) +
                "<band:3>20m<mode:2>CW<srx_string:2>15";
        // An empty entry leaves the field out altogether, so that the case is a record without an
        // entity number and not one with an empty number.
        if (!dxcc.isEmpty())
            file += "<dxcc:" + QByteArray::number(dxcc.size()) + ">" + dxcc;
        file += "<eor>\n";
    }
    ImportSettings s;
    s.contestIdx = 1;
    const ImportOutcome out = ImportAdif(db, file, s);
    // Stops here if a record is missing, because the loop below walks through rows and cases side
    // by side. One row less would shift the rest and report wrong countries for calls that were
    // stored rightly.
    ASSERT_EQ(out.stored, int(std::size(cases))) << out.Summary().toStdString();
    fw::RecordSet rs = db.SQLSelect("SELECT callsign, dxcc, cnt FROM logbook ORDER BY datetime");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_FALSE(rs.AtEOF());
        EXPECT_EQ(rs.Field(0).StringValue(), c.call);
        EXPECT_EQ(rs.Field(1).StringValue(), c.dxcc);
        EXPECT_EQ(rs.Field(2).StringValue(), c.cnt);
        rs.MoveNext();
    }
    // The country database's own look-up of the numbers.
    EXPECT_EQ(DXCC::ADIFtoCountry(230).DXCC, "DL");
    // The two look-ups answer differently for a number that names several entities: ADIFtoCountry
    // gives an empty country and AdifToDXCC gives "##". A caller that tests for an empty string
    // alone would take "##" for a country.
    EXPECT_EQ(DXCC::ADIFtoCountry(248).DXCC, "");
    EXPECT_EQ(DXCC::AdifToDXCC(248), "##");
}

// Runs whole files through the import and checks the counts of stored and refused records and the
// rows in the log. Damage in a file costs the damaged record only: the run itself reports no error
// and the records around it are stored.
TEST_F(Import, FilesAsOtherProgramsWriteThemAndDamagedOnes) {
    const QByteArray good = kBase + "<EOR>\n";
    const QByteArray second =
        "<call:5>QA2BB <qso_date:8>20150114 <time_on:4>0800 <band:3>40m <mode:2>CW <eor>\n";
    // The length of 5000000 is true here, so the record is a good one. The case shows that a great
    // length is not refused for its size alone, only when it does not fit the file.
    QByteArray big = "<call:5>QA3CC<qso_date:8>20150114<time_on:4>0900<band:3>80m<mode:2>CW<comment:5000000>";
    big += QByteArray(5000000, 'x');
    big += "<eor>";
    // In the case of the broken length, the value of 40 bytes takes the 30 bytes up to and
    // including the swallowed "<eor>" and 10 more of the good record. The scan goes back to just
    // after that marker, so both good records are still stored. A last record without its end
    // marker is refused even when its fields are complete, since nothing shows that it was written
    // to its end. The length 99999999999 does not fit 32 bits either.
    const struct {
        const char *name;
        QByteArray file;
        int stored, refused;
    } cases[] = {
        {"free header, lower-case eoh",
         "Made by some program <today>\n<adif_ver:5>3.1.0\n<eoh>\n" + good + second, 2, 0},
        {"EOH with capitals and a length", "header\r\n<EOH:0>\r\n" + good + second, 2, 0},
        {"no header at all", good + second, 2, 0},
        {"header fields only", "<ADIF_VER:5>3.1.0<PROGRAMID:4>Test<EOH>" + good, 1, 0},
        {"broken length swallows an end marker",
         "<eoh>" + kBase.left(0) + "<call:40>QA9ZZ<qso_date:8>20150114<eor>" + good + second, 2, 1},
        {"truncated last record", "<eoh>" + good + "<call:5>QA2BB<qso_date:8>2015", 1, 1},
        {"last record without its end marker",
         "<eoh>" + good +
             "<call:5>QA2BB<qso_date:8>20150114<time_on:4>0800"
             "<band:3>40m<mode:2>CW\n",
         1, 1},
        {"a value longer than the file", "<eoh>" + good + "<call:99999999999>QA", 1, 1},
        {"a comment of 5 MB", big + good, 2, 0},
        {"empty file", "", 0, 0},
        {"no records", "just some text", 0, 0},
    };
    int logs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each file gets a log of its own. The good record is in nearly every one of them, and in
        // a shared log it would count as a duplicate from the second case on.
        Open(contest, QString());
        ++logs;
        const ImportOutcome o = Run(c.file);
        EXPECT_TRUE(o.error.isEmpty()) << o.error.toStdString();
        EXPECT_EQ(o.stored, c.stored);
        EXPECT_EQ(o.refused, c.refused);
        EXPECT_EQ(Count(), c.stored);
        db.Close();
    }
}

// A record whose mode is no mode the logger knows is not stored; the report names it, as it
// names a record without a mode, and the log's export never holds such a mode.
TEST_F(Import, ARecordWithAModeThatIsNoModeIsSkippedAndNamed) {
    Open(contest, QString());
    // The fourth record has a known mode and a known submode that do not belong together. The mode
    // of the fifth is 30 bytes long (10 letters, a control character, 18 letters, a line feed), to
    // see how the report shows a long and unprintable value. The first and the last are good and
    // have to be stored although four bad ones lie between them.
    const QByteArray file = "<eoh>" + kBase + "<eor>" +
                            "<call:5>QA2BB<qso_date:8>20150114<time_on:4>0800<band:3>40m<mode:5>XYZZY<eor>" +
                            "<call:5>QA3CC<qso_date:8>20150114<time_on:4>0900<band:3>80m<eor>" +
                            "<call:5>QA4DD<qso_date:8>20150114<time_on:4>1000<band:3>80m<mode:2>CW"
                            "<submode:3>USB<eor>" +
                            "<call:5>QA5EE<qso_date:8>20150114<time_on:4>1100<band:3>80m<mode:30>" +
                            QByteArray(10, 'Z') + "\x01" + QByteArray(18, 'Z') + "\n<eor>" +
                            "<call:5>QA6FF<qso_date:8>20150114<time_on:4>1200<band:3>20m<mode:3>FT8<eor>";
    const ImportOutcome o = Run(file);
    // Every record is counted once, as stored or as refused: 2 and 4 make 6. The record numbers in
    // the report below count the stored ones too, so the first bad one is record 2.
    EXPECT_EQ(o.records, 6);
    EXPECT_EQ(o.stored, 2);
    EXPECT_EQ(o.refused, 4);
    EXPECT_EQ(o.Summary(), "2 QSOs imported, 4 unreadable records skipped");
    // The report quotes the first 24 characters of the fifth record's mode and marks the cut with
    // an ellipsis. The control character is written out as \x01, so a file cannot break or garble
    // the lines of the report.
    EXPECT_EQ(o.problems, (QStringList{"Record 2: unknown mode XYZZY", "Record 3: no mode",
                                       "Record 4: unknown mode CW/USB",
                                       "Record 5: unknown mode " + QString(10, 'Z') + "\\x01" +
                                           QString(13, 'Z') + QChar(0x2026)}));
    // The rows are put in order by the inner query, because group_concat by itself promises no
    // order for what it joins.
    EXPECT_EQ(db.SQLScalar("SELECT group_concat(mode, ',') FROM (SELECT mode FROM logbook ORDER BY datetime)")
                  .StringValue(),
              "CW,FT8");
}

// Duplicates are looked for in two places, among the records of the file and among the QSOs of the
// log. The first run has a repeat of the first kind; in the second run all three records are of
// the other kind.
TEST_F(Import, TheSameFileTwiceAddsNothing) {
    Open(contest, QString());
    const QByteArray file = kBase + "<eor>" + kBase + "<eor>" +
                            "<call:5>QA2BB<qso_date:8>20150114<time_on:4>0800<band:3>40m<mode:2>CW<eor>";
    // With batches of one the second record is checked when the first has already been written by
    // an earlier batch. A look at the current batch alone would store it twice.
    ImportOutcome first = Run(file, 1); // one QSO a batch
    EXPECT_EQ(first.stored, 2);
    EXPECT_EQ(first.duplicates, 1); // the file's own repeat
    // This run has the default batch, so the three records come together. The record that is in
    // the file twice counts as two duplicates, which makes three although the log holds two QSOs.
    ImportOutcome again = Run(file);
    EXPECT_EQ(again.stored, 0);
    EXPECT_EQ(again.duplicates, 3);
    EXPECT_EQ(Count(), 2);
    EXPECT_TRUE(again.Summary().startsWith("0 QSOs imported, 3 already in the log"));
}

// MODE values older programs write (a submode as the mode, a mode of its own): each is stored
// under the mode the contest rules read, its reports default by phone, CW or digital, and
// importing the file again or the log's own export adds nothing.
TEST_F(Import, ModesAsOlderProgramsWriteThemImportOnceWhateverTheirExportSays) {
    const struct {
        const char *mode;                   // MODE of the record
        const char *storedMode, *storedSub; // the log's columns
        int report;                         // both reports, the record having none
        // Where the text ends with a line end, the mode has to be the last thing on its line,
        // which shows that no submode was written. For the others the submode must follow the mode
        // directly.
        const char *written;                // the export's MODE and SUBMODE
    } cases[] = {
        {"USB", "SSB", "USB", 59, "<mode:3>SSB <submode:3>USB"},
        {"LSB", "SSB", "LSB", 59, "<mode:3>SSB <submode:3>LSB"},
        {"FT4", "MFSK", "FT4", 599, "<mode:4>MFSK <submode:3>FT4"},
        {"PSK63", "BPSK", "PSK63", 599, "<mode:3>PSK <submode:5>PSK63"},
        {"ASCI", "RTTY", "ASCI", 599, "<mode:4>RTTY <submode:4>ASCI"},
        {"PCW", "CW", "PCW", 599, "<mode:2>CW <submode:3>PCW"},
        {"PSK2K", "PSK2K", "", 599, "<mode:5>PSK2K\r\n"},
        {"AM", "AM", "", 59, "<mode:2>AM\r\n"},
        {"SSB", "SSB", "", 59, "<mode:3>SSB\r\n"},
        {"CW", "CW", "", 599, "<mode:2>CW\r\n"},
    };
    Open(contest, QString());
    QByteArray file = "written by an older program\n<EOH>\n";
    int n = 0;
    for (const auto &c : cases) {
        const QByteArray mode(c.mode);
        // The calls are QA0BB to QA9BB, which fits the fixed length of 5 only as long as there are
        // at most ten cases. An eleventh would give QA10BB and a length that cuts the call.
        file += QStringLiteral("<CALL:5>QA%1BB<QSO_DATE:8>20150114<TIME_ON:4>08%2<BAND:3>20M")
                    .arg(n)
                    .arg(n, 2, 10, QChar('0'))
                    .toLatin1() +
                "<MODE:" + QByteArray::number(mode.size()) + ">" + mode + "<EOR>\n";
        ++n;
    }
    const ImportOutcome first = Run(file);
    // A record that was not stored would shift the rows against the cases, so the test stops here
    // and shows the report.
    ASSERT_EQ(first.stored, n) << first.Summary().toStdString() << first.problems.join("\n").toStdString();

    // The digit in the call rises with the case, so the order by call is the order of the table
    // above.
    fw::RecordSet rs = db.SQLSelect("SELECT mode, submode, rsttx, rstrx FROM logbook ORDER BY callsign");
    const BytesResult adif = AdifText(db, ExportJob{1, "QX1AA", std::nullopt});
    ASSERT_TRUE(adif.ok());
    const QString text = QString::fromUtf8(adif.bytes);
    // Counted from 0 again to build the calls, and back at the number of cases when the loop ends.
    // The checks after the loop rely on that value.
    n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_FALSE(rs.AtEOF());
        EXPECT_EQ(rs.Field(0).StringValue(), QString(c.storedMode));
        EXPECT_EQ(rs.Field(1).StringValue(), QString(c.storedSub));
        EXPECT_EQ(rs.Field(2).IntegerValue(), c.report);
        EXPECT_EQ(rs.Field(3).IntegerValue(), c.report);
        rs.MoveNext();
        const QString call = QStringLiteral("QA%1BB").arg(n++);
        // The blank after the call is part of what is looked for, so only a complete field
        // matches.
        const qsizetype at = text.indexOf("<call:5>" + call + " ");
        ASSERT_GE(at, 0);
        // The text is cut at the record's own end marker. Searching the whole export would let
        // another record's mode satisfy the check.
        EXPECT_TRUE(text.mid(at, text.indexOf("<eor>", at) - at).contains(c.written))
            << text.mid(at, text.indexOf("<eor>", at) - at).toStdString();
    }

    // The export and the file itself, read into the same log: nothing new.
    for (const QByteArray &again : {adif.bytes, file}) {
        const ImportOutcome o = Run(again);
        EXPECT_EQ(o.stored, 0) << o.Summary().toStdString();
        EXPECT_EQ(o.duplicates, n);
        EXPECT_EQ(Count(), n);
    }
}

// A log whose earlier import kept a submode as the mode (mode USB, submode USB): its export and
// the file it came from add nothing, and neither does the same QSO written as plain SSB.
TEST_F(Import, ALogThatKeptSubmodesAsModesTakesNothingTwice) {
    Open(contest, QString());
    // A new log has no submode column, so without this step the inserts below would fail.
    ASSERT_TRUE(DBModul::AddSubmodeColumn(db));
    const char *const kept[][2] = {{"USB", "USB"}, {"FT4", "FT4"}, {"PCW", "PCW"}};
    int n = 0;
    for (const auto &k : kept) {
        ASSERT_TRUE(db.SQLExecute(
            "INSERT INTO logbook (id, datetime, callsign, band, mode, submode, rsttx, rstrx) VALUES "
            "(?1, ?2, ?3, '20m', ?4, ?5, 59, 59)",
            {QString::number(n + 1), QStringLiteral("2015-01-14 08:%1:00").arg(n, 2, 10, QChar('0')),
             QStringLiteral("QA%1BB").arg(n), QString(k[0]), QString(k[1])}));
        ++n;
    }
    const BytesResult adif = AdifText(db, ExportJob{1, "QX1AA", std::nullopt});
    ASSERT_TRUE(adif.ok());
    // The last record has the call and time of the first but the plain mode SSB and no submode. It
    // counts as the same QSO too, so the sideband does not take part in the comparison.
    const QByteArray file = "<CALL:5>QA0BB<QSO_DATE:8>20150114<TIME_ON:4>0800<BAND:3>20M<MODE:3>USB<EOR>"
                            "<CALL:5>QA1BB<QSO_DATE:8>20150114<TIME_ON:4>0801<BAND:3>20M<MODE:3>FT4<EOR>"
                            "<CALL:5>QA2BB<QSO_DATE:8>20150114<TIME_ON:4>0802<BAND:3>20M<MODE:3>PCW<EOR>"
                            "<CALL:5>QA0BB<QSO_DATE:8>20150114<TIME_ON:4>0800<BAND:3>20M<MODE:3>SSB<EOR>";
    for (const QByteArray &again : {adif.bytes, file}) {
        const ImportOutcome o = Run(again);
        EXPECT_EQ(o.stored, 0) << o.Summary().toStdString();
        EXPECT_EQ(Count(), n);
    }
}

// The log is filled beforehand, so that the test can tell a run that is taken back from one that
// empties the log. The 500 records are 10 batches of 50.
TEST_F(Import, ACancelledRunLeavesTheLogAsItWas) {
    Open(1, "wwdx.sql");
    const int before = Count();
    QByteArray file = "<eoh>";
    for (int i = 0; i < 500; ++i)
        file += QStringLiteral(
                    "<call:6>QA%1<qso_date:8>20150114<time_on:4>0800<band:3>40m<mode:2>CW<cqz:1>5<eor>")
                    .arg(1000 + i)
                    .toLatin1();
    ImportSettings s;
    s.contestIdx = 1;
    s.batchSize = 50;
    int calls = 0;
    // The progress function answers true three times and false at the fourth call, which asks the
    // import to stop. Whatever was written up to then must be gone afterwards, so the outcome
    // counts nothing as stored.
    const ImportOutcome o = ImportAdif(db, file, s, [&](std::int64_t, std::int64_t) { return ++calls < 4; });
    EXPECT_TRUE(o.cancelled);
    EXPECT_EQ(o.stored, 0);
    EXPECT_EQ(Count(), before);
}

// A QSO that was read well but that the database will not take counts as failed, not as refused.
// It must cost neither the QSO before it nor the one after it.
TEST_F(Import, AQsoTheLogRefusesIsCountedAndNamed) {
    Open(contest, QString());
    // RAISE(ABORT) undoes only the insert that ran into it and leaves the transaction open, so the
    // other QSOs of the batch can still be stored. The text is one that the test can find again in
    // the report.
    ASSERT_TRUE(db.SQLExecute("CREATE TRIGGER refuse BEFORE INSERT ON logbook WHEN NEW.callsign = 'QA2BB' "
                              "BEGIN SELECT RAISE(ABORT, 'refused here'); END"));
    const QByteArray file =
        kBase + "<eor><call:5>QA2BB<qso_date:8>20150114<time_on:4>0800<band:3>40m<mode:2>CW<eor>" +
        "<call:5>QA3CC<qso_date:8>20150114<time_on:4>0900<band:3>80m<mode:2>CW<eor>";
    const ImportOutcome o = Run(file);
    EXPECT_EQ(o.records, 3);
    EXPECT_EQ(o.stored, 2);
    EXPECT_EQ(o.failed, 1);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(o.Summary(), "2 QSOs imported, 1 could not be stored");
    ASSERT_EQ(o.problems.size(), 1);
    // Such a QSO is named by call and time and not by its record number. The reason is only
    // searched for in the line, since words of the database layer may stand around it.
    EXPECT_TRUE(o.problems[0].startsWith("QA2BB 2015-01-14 08:00:00: ")) << o.problems[0].toStdString();
    EXPECT_TRUE(o.problems[0].contains("refused here"));
}

// Records refused for the same reason are told once, with their count and every one of them
// (runs of them at once).
TEST_F(Import, RecordsRefusedForOneReasonAreToldOnce) {
    Open(contest, QString());
    QByteArray file = "<eoh>" + kBase + "<eor>";
    // The number is used twice, in the call and as the last digit of the time, so the six records
    // differ from each other. With the good record before them they are records 2 to 7.
    for (int i = 0; i < 6; ++i)
        file += QStringLiteral("<call:5>QA%1BB<qso_date:8>20150114<time_on:4>080%1<band:3>40m<eor>")
                    .arg(i)
                    .toLatin1();
    file += "<call:5>QA2BB<qso_date:8>20150114<time_on:4>0800<band:3>40m<mode:5>XYZZY<eor>";
    const ImportOutcome o = Run(file);
    EXPECT_EQ(o.Summary(), "1 QSO imported, 7 unreadable records skipped");
    EXPECT_EQ(o.problems, (QStringList{"no mode (6 records: Records 2-7)", "Record 8: unknown mode XYZZY"}));
}

// A field length that runs past its record: the record is broken, the scan goes on after the
// end marker the value swallowed (or, past the file's end, the first one after the value), and
// the report counts and names every record not read. A value that holds "<eor>" as text (the
// program's own export of such a note) is no broken record.
TEST_F(Import, ALengthRunningPastItsRecordCostsThatRecordOnly) {
    // Gives each number a time of its own, carrying into the next day after 1440 minutes: record
    // 3000 falls on 20150103 at 0200. The extra field comes last, so the fields before it are
    // complete and only the length is at fault.
    const auto record = [](int i, const QByteArray &more = {}) {
        const QByteArray call = "QA" + QByteArray::number(i) + "X";
        const QByteArray time = QByteArray::number(i / 60 % 24).rightJustified(2, '0') +
                                QByteArray::number(i % 60).rightJustified(2, '0');
        return "<CALL:" + QByteArray::number(call.size()) + ">" + call + "<QSO_DATE:8>2015" +
               QByteArray::number(101 + i / 1440).rightJustified(4, '0') + "<TIME_ON:4>" + time +
               "<BAND:3>20M<MODE:2>CW" + more + "<EOR>\n";
    };
    // The lengths of 5000 and 50 end inside the file and 99999999 lies far past its end, so both
    // ways of going on are used in one case. Records 3 and 4 are neighbours and are told as a
    // range, 150 stands by itself. The note of the last case is exactly 13 bytes with its "<eor>",
    // so the length is right and the record is stored.
    const struct {
        const char *what;
        int records;
        std::map<int, QByteArray> odd; // record number -> what it holds besides
        int stored;
        QStringList problems;
    } cases[] = {
        {"a comment of 20000 in record 10 of 995",
         995,
         {{10, "<COMMENT:20000>hi"}},
         994,
         {"Record 10: a field length runs into the next record"}},
        {"a note of 2000000000 at record 1138 of 3000",
         3000,
         {{1138, "<NOTES:2000000000>x"}},
         2999,
         {"Record 1138: a field length runs into the next record"}},
        {"three of them",
         200,
         {{3, "<COMMENT:5000>a"}, {4, "<COMMENT:50>b"}, {150, "<NOTES:99999999>c"}},
         197,
         {"a field length runs into the next record (3 records: Records 3-4, Record 150)"}},
        {"a note that holds the end marker as text", 20, {{5, "<NOTES:13>see <eor> too"}}, 20, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Open(contest, QString());
        QByteArray file = "<EOH>\n";
        for (int i = 1; i <= c.records; ++i)
            file += record(i, c.odd.count(i) ? c.odd.at(i) : QByteArray());
        const ImportOutcome o = Run(file);
        // Equal to the number written only if no record was swallowed. A scan that went on behind
        // the value would still give tidy sums of stored and refused, but fewer records.
        EXPECT_EQ(o.records, c.records);
        EXPECT_EQ(o.stored, c.stored);
        EXPECT_EQ(o.refused, c.records - c.stored);
        EXPECT_EQ(o.problems, c.problems);
        EXPECT_EQ(Count(), c.stored);
        // The longest note in the log is the 13 characters of the last case, and none in the
        // others. If a broken value were stored after all, the records after it would appear here
        // as the text of a note.
        EXPECT_EQ(db.SQLScalar("SELECT max(length(note)) FROM logbook").IntegerValue(),
                  c.problems.isEmpty() ? 13 : 0)
            << "no record's note holds the records after it";
        db.Close();
    }
}

// An import onto a full disk: every QSO is counted as not stored, and each reason the log gave
// is said once, with how many QSOs it cost, however many batches and QSOs it refused.
TEST_F(Import, OnAFullDiskEachReasonIsSaidOnceWithItsCount) {
    testsupport::FullDisk disk(1024);
    TARVIK_REQUIRE_FULL_DISK(disk);
    // The log is made by hand in place of Open, because its file has to lie on the small disk.
    ASSERT_TRUE(MakeLog(db, disk.File("full.rsd"), contest, QString())) << db.ErrorMessage().toStdString();
    QByteArray file = "<eoh>";
    // The calls run from QA10000 to QA29999 and fit the length of 7. The time is worked out as
    // hours times 100 plus minutes: for 75 that is 1 * 100 + 15, written 0115. It repeats after
    // 1440 records, but the calls differ, so there are no duplicates.
    for (int i = 0; i < 20000; ++i)
        file += QStringLiteral("<call:7>QA%1<qso_date:8>20150114<time_on:4>%2<band:3>40m<mode:2>CW<eor>")
                    .arg(10000 + i)
                    .arg(i % 1440 / 60 * 100 + i % 60, 4, 10, QLatin1Char('0'))
                    .toLatin1();
    ASSERT_TRUE(disk.Fill());
    ImportSettings s;
    s.contestIdx = contest;
    const ImportOutcome o = ImportAdif(db, file, s);
    disk.Free();
    // How many QSOs still find room depends on the disk, so only the sum is fixed. Each record has
    // to be in one of the two counts.
    EXPECT_EQ(o.stored + o.failed, 20000) << o.Summary().toStdString();
    EXPECT_GT(o.failed, 0);
    EXPECT_EQ(o.Summary(),
              QStringLiteral("%1 QSOs imported, %2 could not be stored").arg(o.stored).arg(o.failed));
    // One reason, told once with every QSO it cost and the first of them named.
    ASSERT_EQ(o.problems.size(), 1) << o.problems.join("\n").toStdString();
    // The first three QSOs are named with call and time and the rest are given as a number: with
    // 20000 failures that is 19997 more. That the list starts with QA10000 shows that the very
    // first QSO was among those lost.
    EXPECT_EQ(
        o.problems[0].toStdString(),
        QStringLiteral("database or disk is full (%1 QSOs: QA10000 2015-01-14 00:00:00, QA10001 2015-01-14 "
                       "00:01:00, QA10002 2015-01-14 00:02:00 and %2 more)")
            .arg(o.failed)
            .arg(o.failed - 3)
            .toStdString());
    db.Close();
}

TEST_F(Import, ACancelledImportOfAnotherLogLeavesTheLogAsItWas) {
    QTemporaryDir otherDir;
    fw::Database other;
    ASSERT_TRUE(MakeLog(other, otherDir.filePath("other.rsd"), 1, QString()));
    // Makes 300 QSOs that differ in their call only. The exchange is a zone the contest accepts,
    // so none of them is left out and the total stays 300.
    ASSERT_TRUE(
        other.SQLExecute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                         "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, numrx) "
                         "SELECT '2015-01-14 08:00:00', 'QA' || i, '40m', 'CW', 599, 599, '14' FROM n"));
    Open(1, "wwdx.sql");
    const int before = Count();
    ImportSettings s;
    s.contestIdx = 1;
    s.batchSize = 100;
    int calls = 0;
    // A call with another total answers false at once and does not count, so the check for four
    // calls below also proves that the total was 300 each time. The fourth call stops the run, as
    // in the test for an ADIF file.
    const ImportOutcome o = ImportOtherLog(
        db, other, s, [&](std::int64_t, std::int64_t total) { return total == 300 && ++calls < 4; });
    EXPECT_TRUE(o.cancelled);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(o.stored, 0);
    EXPECT_EQ(Count(), before);
    // A cancel at the very end counts too.
    const ImportOutcome late =
        ImportOtherLog(db, other, s, [](std::int64_t done, std::int64_t total) { return done < total; });
    EXPECT_TRUE(late.cancelled);
    EXPECT_EQ(Count(), before);
    // The same log imported without a cancel brings all of its QSOs. If a cancelled run had left
    // rows behind, some would now be duplicates and the number would be smaller.
    EXPECT_EQ(ImportOtherLog(db, other, s).stored, 300);
    EXPECT_EQ(Count(), before + 300);
    other.Close();
}

// Builds rows with ImportRow alone, without a log, to check what is worked out from the QSO before
// it is stored: the multipliers, the zone and the call area.
TEST_F(Import, StoredColumnsPerContest) {
    // In the second row B01 gives the letter B, while NM, which has no number, gives nothing. The
    // call area is put together from country and digit: W1AW gives W1. Of a locator only the first
    // four characters count, so IO91VM and IO91 give the same multiplier.
    const struct {
        int contest;
        const char *call, *dxcc, *cnt, *numrx;
        const char *m1, *m2;
        int cq;
    } cases[] = {
        {1, "QA1AA", "DL", "Eu", "14", "", "", 14},
        {4, "DL1ABC", "DL", "Eu", "B01", "", "B", 0},
        {4, "DL1ABC", "DL", "Eu", "NM", "", "", 0},
        {5, "W1AW", "W", "NA", "", "", "W1", 0},
        {5, "UA9AA", "UA9", "As", "", "", "UA9", 0},
        {5, "DL1ABC", "DL", "Eu", "", "", "", 0}, // Europe counts nothing for a European station
        {6, "DL1ABC", "DL", "Eu", "", "", "DL1", 0},
        {10, "QA1AA", "", "", "012 IO91VM", "IO91", "", 0},
        {10, "QA1AA", "", "", "012 IO91", "IO91", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        QSO q;
        q.Callsign = c.call;
        q.Band = "20m";
        q.Mode = "CW";
        q.DXCC = c.dxcc;
        q.Cnt = c.cnt;
        q.NumRX = c.numrx;
        ImportSettings s;
        s.contestIdx = c.contest;
        // The own continent matters for contest 5: with Eu a German station has no multiplier
        // there, while W1AW and UA9AA have one.
        s.myCnt = "Eu";
        const DBModul::LogRow row = ImportRow(q, s);
        EXPECT_EQ(row.m1, c.m1);
        EXPECT_EQ(row.m2, c.m2);
        EXPECT_EQ(row.cq, c.cq);
        EXPECT_EQ(row.doub, "");
    }
    // A definition that counts the call areas of W.
    ImportSettings s;
    s.contestIdx = 99;
    // A contest from a definition file takes its rules from this object and not from the contest
    // number. The bands have to be allowed and weighed as well, or the definition would have no
    // band on which the QSOs below count.
    s.definition =
        std::make_shared<const Plugin::Engine>(contesttest::RulesOf([](contestdef::ContestDefinition &d) {
            d.AllowedModes = 2;
            d.Multi_1 = 1;
            d.UseCallAreas = true;
            d.CallAreasToUse = "W";
            for (int b : contestdef::kBands)
                d.AllowedBand[b] = true;
            contesttest::WeighAllBands(d, 1);
        }));
    QSO unknown;
    unknown.Callsign = "QX5AB";
    unknown.Band = "20m";
    unknown.Mode = "CW";
    unknown.DXCC = "??";
    unknown.Cnt = "??";
    const DBModul::LogRow none = ImportRow(unknown, s);
    EXPECT_EQ(none.dxcc, "");
    EXPECT_EQ(none.callarea, "");
    QSO w;
    w.Callsign = "K5AB";
    w.Band = "20m";
    w.Mode = "CW";
    w.DXCC = "W";
    w.Cnt = "NA";
    // The area is the country W with the digit 5 of the call. ImportRow also writes it into the
    // QSO it was given, as the next check shows, so a caller has to expect its QSO to be changed.
    EXPECT_EQ(ImportRow(w, s).callarea, "W5");
    EXPECT_EQ(w.CallArea, "W5");
}

// Writes 3000 QSOs, exports them, imports the export into a new log and compares the two logs row
// by row. The values are chosen to be awkward: tags and an end marker inside notes, letters beyond
// ASCII, empty operators and a frequency with a decimal comma.
TEST_F(Import, AnExportReadsBackAsTheSameQsos) {
    Open(contest, QString());
    // The three arrays belong together and are read with the same index, the number of the QSO
    // modulo 6. Index 1 and 4 are SSB and FM, the two phone modes, and the reports below depend on
    // these places.
    const char *modes[] = {"CW", "SSB", "RTTY", "BPSK", "FM", "HELL"};
    const char *bands[] = {"160m", "80m", "40m", "20m", "15m", "10m"};
    const char *kHz[] = {"1830.5", "3505", "7025,1", "14195.25", "21000", "28500"};
    fw::Transaction tx(db);
    for (int i = 0; i < 3000; ++i) {
        const int b = i % 6;
        // Phone QSOs get 59 and 57. The others send 599 and receive 519 for numbers divisible by 3
        // and 599 otherwise, so sent and received reports differ often enough to show a mix-up.
        // Number 2999 gets day 03, hour 49 % 24 = 1, minute 59 and second 3.
        ASSERT_TRUE(db.SQLExecute(
            "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, numtx, numrx, qrgrx, dxcc, "
            "cq, op, "
            "note, trcvr) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 'DL', 14, ?10, ?11, 'Run')",
            {QStringLiteral("2015-01-%1 %2:%3:%4")
                 .arg(1 + i / 1000, 2, 10, QChar('0'))
                 .arg(i / 60 % 24, 2, 10, QChar('0'))
                 .arg(i % 60, 2, 10, QChar('0'))
                 .arg(i % 7, 2, 10, QChar('0')),
             QStringLiteral("DL%1X").arg(i), bands[b], modes[i % 6], i % 6 == 1 || i % 6 == 4 ? 59 : 599,
             i % 6 == 1 || i % 6 == 4 ? 57
             : i % 3                  ? 599
                                      : 519,
             QStringLiteral("%1").arg(i, 3, 10, QChar('0')),
             i % 2 ? QStringLiteral("14 DL") : QString::number(i), kHz[b],
             i % 5 ? QStringLiteral("Jörg Ünal") : QString(),
             i % 4 ? QStringLiteral("a <call:3>X: <eor> ünd") : QString()}));
    }
    ASSERT_TRUE(tx.Commit());
    const BytesResult adif = AdifText(db, ExportJob{contest, "QX1AA", std::nullopt});
    ASSERT_TRUE(adif.ok());
    // The path is kept because the next Open points db at another file. The first log is opened
    // again below through a database object of its own, so that both can be read at once.
    const QString first = db.DatabaseFile;
    db.Close();
    Open(contest, QString());
    const ImportOutcome o = Run(adif.bytes);
    ASSERT_EQ(o.stored, 3000) << o.Summary().toStdString() << o.problems.join("\n").toStdString();
    fw::Database a;
    a.DatabaseFile = first;
    ASSERT_TRUE(a.Connect());
    DBModul::LogRowReader ra, rb;
    ASSERT_TRUE(ra.OpenAll(a));
    ASSERT_TRUE(rb.OpenAll(db));
    DBModul::LogRow x, y;
    // Walks through both logs in step. The columns trcvr and cq are left out of the comparison;
    // the import writes its own word into trcvr, so "Run" would not come back.
    while (ra.Next(x)) {
        ASSERT_TRUE(rb.Next(y));
        EXPECT_EQ(y.datetime, x.datetime);
        EXPECT_EQ(y.callsign, x.callsign);
        EXPECT_EQ(y.band, x.band);
        EXPECT_EQ(y.mode, x.mode);
        EXPECT_EQ(y.rsttx, x.rsttx);
        EXPECT_EQ(y.rstrx, x.rstrx);
        EXPECT_EQ(y.numtx, x.numtx);
        EXPECT_EQ(y.numrx, x.numrx);
        EXPECT_EQ(y.op, x.op);
        EXPECT_EQ(y.note, x.note);
        EXPECT_EQ(y.dxcc, x.dxcc);
        EXPECT_DOUBLE_EQ(QString(y.qrgrx).replace(',', '.').toDouble(),
                         QString(x.qrgrx).replace(',', '.').toDouble());
    }
    // The loop ends with the first log. This makes sure that the second has no rows beyond it.
    EXPECT_FALSE(rb.Next(y));
}

// Takes pairs of mode and submode through the two translations, into the log's columns and out to
// the export. The rule behind the table is that storing what was written gives the stored pair
// again; without it an import of the log's own export would not recognise its QSOs.
TEST(AdifModes, ModeAndSubmodeAsStoredAndAsWritten) {
    // The log says BPSK where the export says PSK. BPSK without a submode is written with PSK31,
    // and PSK31 is read back as BPSK with an empty submode, so the two stay in step. Blanks and
    // small letters are evened out on the way in. A submode that is not in the table, such as
    // NEWMODE, is kept as it is.
    const struct {
        const char *mode, *submode;           // as the record has them
        const char *storedMode, *storedSub;   // in the log's columns
        const char *writtenMode, *writtenSub; // in the export
    } cases[] = {
        {"SSB", "USB", "SSB", "USB", "SSB", "USB"},
        {"mfsk", "ft4", "MFSK", "FT4", "MFSK", "FT4"},
        {"FT8", "", "FT8", "", "FT8", ""},
        {"USB", "", "SSB", "USB", "SSB", "USB"}, // a sideband written as the mode
        {"PSK63", "", "BPSK", "PSK63", "PSK", "PSK63"},
        {"ft4", "", "MFSK", "FT4", "MFSK", "FT4"},
        {"ASCI", "", "RTTY", "ASCI", "RTTY", "ASCI"},
        {"PCW", "", "CW", "PCW", "CW", "PCW"},
        {"PSKHELL", "", "HELL", "PSKHELL", "HELL", "PSKHELL"}, // a Hellschreiber submode
        {"PSK2K", "", "PSK2K", "", "PSK2K", ""},               // a mode of its own
        {"USB", "USB", "SSB", "USB", "SSB", "USB"},
        {"PSK", "QPSK31", "BPSK", "QPSK31", "PSK", "QPSK31"},
        {"PSK", "", "BPSK", "", "PSK", "PSK31"},
        {"RTTY", " ", "RTTY", "", "RTTY", ""},
        {"MFSK", "MFSK", "MFSK", "", "MFSK", ""},
        {" cw ", "pcw", "CW", "PCW", "CW", "PCW"},
        {"HELL", "FMHELL", "HELL", "FMHELL", "HELL", "FMHELL"},
        {"MFSK", "NEWMODE", "MFSK", "NEWMODE", "MFSK", "NEWMODE"}, // a submode of a later version
        {"PSK", "PSK31", "BPSK", "", "PSK", "PSK31"},              // BPSK's own: written as it was
        {"PSK31", "", "BPSK", "", "PSK", "PSK31"},
        {"BPSK", "", "BPSK", "", "PSK", "PSK31"},
        {"PSK", "PSK63", "BPSK", "PSK63", "PSK", "PSK63"},
        {"PSK", "PSK31X", "BPSK", "PSK31X", "PSK", "PSK31X"}, // a later version's PSK submode
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + "/" + c.submode);
        const AdifModePair stored = StoredAdifMode(c.mode, c.submode);
        EXPECT_EQ(stored.mode, c.storedMode);
        EXPECT_EQ(stored.submode, c.storedSub);
        const AdifModePair written = WrittenAdifMode(stored.mode, stored.submode);
        EXPECT_EQ(written.mode, c.writtenMode);
        EXPECT_EQ(written.submode, c.writtenSub);
        // What is written is read back as what was stored, and written alike again.
        const AdifModePair back = StoredAdifMode(written.mode, written.submode);
        // Compared with the stored pair and not with the pair of the record: PSK without a submode
        // comes back as PSK/PSK31, which differs from the record but is stored the same.
        EXPECT_EQ(back.mode, stored.mode);
        EXPECT_EQ(back.submode, stored.submode);
    }
    // Stored pairs that no import makes: a mode edited after the import, a log imported before
    // submodes were kept.
    const struct {
        // A submode that belongs to another mode is dropped from the export: CW with USB is
        // written as plain CW, and BPSK with USB as if it had none, that is with PSK31. A submode
        // that stands alone as the mode gets its parent in front of it, FT4 becoming MFSK/FT4.
        const char *mode, *submode, *writtenMode, *writtenSub;
    } stored[] = {
        {"CW", "USB", "CW", ""},
        {"FT4", "", "MFSK", "FT4"},
        {"BPSK", "USB", "PSK", "PSK31"},
        {"SSB", "", "SSB", ""},
    };
    for (const auto &c : stored) {
        const AdifModePair written = WrittenAdifMode(c.mode, c.submode);
        EXPECT_EQ(written.mode, c.writtenMode) << c.mode << "/" << c.submode;
        EXPECT_EQ(written.submode, c.writtenSub) << c.mode << "/" << c.submode;
    }
    // Which MODE/SUBMODE pairs the logger knows.
    const struct {
        // An unknown submode under a known mode is accepted, an unknown mode is not, whatever its
        // submode. A known submode has to belong to the mode: USB/LSB passes because both are SSB,
        // USB/FT4 fails because they have different parents.
        const char *mode, *submode;
        bool known;
    } known[] = {
        {"CW", "", true},       {" ssb ", "usb", true},    {"USB", "", true},    {"PSK63", "", true},
        {"BPSK", "", true},     {"BPSK", "PSK63", true},   {"FT8", "", true},    {"MSK144", "", true},
        {"mfsk", "FT4", true},  {"MFSK", "NEWMODE", true}, {"USB", "LSB", true}, {"PSK", "QPSK31", true},
        {"XYZZY", "", false},   {"XYZZY", "FT4", false},   {"CW", "USB", false}, {"USB", "FT4", false},
        {"BPSK", "USB", false}, {"SSB/USB", "", false},    {"", "", false},      {"C W", "", false},
    };
    for (const auto &c : known)
        EXPECT_EQ(KnownAdifMode(c.mode, c.submode), c.known) << c.mode << "/" << c.submode;
    // The name is found without regard to capitals. SSB is a mode and not a submode, so it has no
    // parent and the answer is empty.
    EXPECT_EQ(AdifSubmodeParent("olivia 8/250"), "OLIVIA");
    EXPECT_EQ(AdifSubmodeParent("SSB"), "");
}

TEST_F(Import, SubmodesFromOtherProgramsSurviveImportStorageAndExport) {
    Open(contest, QString());
    EXPECT_FALSE(DBModul::LogHasColumn(db, "submode")); // a new log has no such column
    const ImportOutcome o = Run(ReadFile(Fixture("import/other_programs.adi")));
    ASSERT_EQ(o.stored, 9) << o.Summary().toStdString() << o.problems.join("\n").toStdString();
    // The column was added by the import, as it had submodes to store. The schema check that
    // follows makes sure that a log with this column still passes as a sound one.
    EXPECT_TRUE(DBModul::LogHasColumn(db, "submode"));
    EXPECT_EQ(DBModul::SchemaProblem(db), "");
    // Lists each QSO as call, mode and submode. It takes the log as an argument because the same
    // list is compared later between the first log and the ones its QSOs were moved to.
    const auto stored = [](fw::Database &log) {
        QStringList out;
        fw::RecordSet rs = log.SQLSelect("SELECT callsign, mode, submode FROM logbook ORDER BY callsign");
        for (; !rs.AtEOF(); rs.MoveNext())
            out << rs.Field(0).StringValue() + " " + rs.Field(1).StringValue() + "/" +
                       rs.Field(2).StringValue();
        return out;
    };
    EXPECT_EQ(stored(db), (QStringList{"QQ1ABC MFSK/FT4", "QQ2BB SSB/LSB", "QQ3CC SSB/USB", "QQ4DD SSB/USB",
                                       "QQ5EE BPSK/PSK63", "QQ6FF FT8/", "QQ7GGG MFSK/JS8",
                                       "QQ8HH BPSK/QPSK31", "QQ9JJ RTTY/"}));

    // The export writes them as ADIF 3.1 has them.
    const BytesResult adif = AdifText(db, ExportJob{contest, "QX1AA", std::nullopt});
    ASSERT_TRUE(adif.ok());
    const QString text = QString::fromUtf8(adif.bytes);
    // Gives the text of one record from its call to its end marker. The length of the call is
    // worked out because the calls have five or six characters. An empty string comes back for a
    // call that is not found, so the check on its fields then fails.
    const auto record = [&](const QString &call) {
        const qsizetype at = text.indexOf("<call:" + QString::number(call.size()) + ">" + call + " ");
        return at < 0 ? QString() : text.mid(at, text.indexOf("<eor>", at) - at);
    };
    const struct {
        const char *call, *fields;
    } written[] = {
        {"QQ1ABC", "<mode:4>MFSK <submode:3>FT4\r\n"},
        {"QQ2BB", "<mode:3>SSB <submode:3>LSB\r\n"},
        {"QQ3CC", "<mode:3>SSB <submode:3>USB\r\n"},
        {"QQ4DD", "<mode:3>SSB <submode:3>USB\r\n"},
        {"QQ5EE", "<mode:3>PSK <submode:5>PSK63\r\n"},
        {"QQ6FF", "<mode:3>FT8\r\n"},
        {"QQ7GGG", "<mode:4>MFSK <submode:3>JS8\r\n"},
        {"QQ8HH", "<mode:3>PSK <submode:6>QPSK31\r\n"},
        {"QQ9JJ", "<mode:4>RTTY\r\n"},
    };
    for (const auto &w : written) {
        const QString r = record(w.call);
        EXPECT_TRUE(r.contains(w.fields)) << w.call << ": " << r.toStdString();
        // The check before it would still pass if a second submode followed somewhere else in the
        // record. This one allows exactly one, or none where none is expected.
        EXPECT_EQ(r.count("<submode:"), QString(w.fields).contains("submode") ? 1 : 0) << w.call;
    }

    // Cabrillo and the contest rules read the mode column: phone stays PH whatever its sideband.
    CabrilloJob job;
    job.form = BasicForm("CQ-WW-SSB");
    job.contestIdx = 1;
    job.myCall = "QX1AA";
    const TextResult cabrillo = CabrilloText(db, job);
    ASSERT_TRUE(cabrillo.ok()) << cabrillo.error.toStdString();
    int phone = 0;
    // Both kinds of line end become a line feed, so the split works for either. The empty lines
    // this leaves do not matter to the checks.
    for (const QString &line : QString(cabrillo.text).replace('\r', '\n').split('\n')) {
        if (line.contains("QQ2BB") || line.contains("QQ3CC")) {
            // The mode stands after "QSO: " (5 characters), the frequency (5) and a blank, so it
            // begins at position 11.
            EXPECT_EQ(line.mid(11, 3), "PH ") << line.toStdString();
            ++phone;
        }
        EXPECT_FALSE(line.contains("LSB") || line.contains("FT4") || line.contains("JS8"))
            << line.toStdString();
    }
    // Without this count the loop would also pass if the two QSOs were missing from the text.
    EXPECT_EQ(phone, 2);

    // The export read back gives the same modes and submodes.
    const QString first = db.DatabaseFile;
    db.Close();
    Open(contest, QString());
    ASSERT_EQ(Run(adif.bytes).stored, 9);
    fw::Database a;
    a.DatabaseFile = first;
    ASSERT_TRUE(a.Connect());
    // Compares with the first log itself, which is still open through its own object, and not with
    // a list written here. The third log below is filled from that same object without a text in
    // between.
    EXPECT_EQ(stored(db), stored(a));

    // Another log of the program brings its submodes along.
    db.Close();
    Open(contest, QString());
    ImportSettings s;
    s.contestIdx = contest;
    EXPECT_EQ(ImportOtherLog(db, a, s).stored, 9);
    EXPECT_EQ(stored(db), stored(a));
    a.Close();
}

TEST_F(Import, AnotherLogOfTheProgram) {
    // The other log: WAEDC with two QSOs and three QTC lines.
    QTemporaryDir otherDir;
    fw::Database other;
    ASSERT_TRUE(MakeLog(other, otherDir.filePath("other.rsd"), 5, "waedc.sql"));
    // A log is recognised by its entries in prefs, so one with the right tables but no program
    // name is turned away. Once the name and the contest number are there, the number has to match
    // the one asked for; asking with 0 accepts this log of contest 5.
    EXPECT_EQ(CheckOtherLog(other, 5), OtherLogCheck::NotProgramLog);
    ASSERT_TRUE(other.SQLExecute("INSERT INTO prefs (entry, value) VALUES ('AppName', 'TARVIK2011'), "
                                 "('ContestNumber', '5')"));
    EXPECT_EQ(CheckOtherLog(other, 5), OtherLogCheck::Ok);
    EXPECT_EQ(CheckOtherLog(other, 4), OtherLogCheck::WrongContest);
    EXPECT_EQ(CheckOtherLog(other, 0), OtherLogCheck::Ok);

    Open(5, QString());
    ImportSettings s;
    s.contestIdx = 5;
    ImportOutcome o = ImportOtherLog(db, other, s);
    EXPECT_EQ(o.stored, 3);
    EXPECT_EQ(ImportOtherLog(db, other, s).duplicates, 3);
    const auto lines = DBModul::ReadQtcLines(other);
    ASSERT_TRUE(lines.has_value());
    // Adding the same lines a second time gives 0, so QTC lines may be brought over repeatedly
    // just as QSOs may.
    EXPECT_EQ(DBModul::AddQtcLines(db, *lines), 5);
    EXPECT_EQ(DBModul::AddQtcLines(db, *lines), 0);
    // Twelve lines of one station, one reporting the own call: ten score.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(
            db.SQLExecute("INSERT INTO qtc (datetime, callsign, band, mode, qtcnumber, time, dxcall, num, "
                          "points, trx) VALUES (?1, 'QQ7ZZ', '20m', 'CW', '1/10', '1200', ?2, '1', 9, 'RX')",
                          {QStringLiteral("2014-08-09 14:%1:00").arg(i, 2, 10, QChar('0')),
                           i == 0 ? QStringLiteral("qx1aa") : QStringLiteral("QB%1").arg(i)}));
    // The lines were put in with 9 points each, so a sum of 10 can only come from the recount. Of
    // the twelve, the one that reports the own call scores nothing, which leaves eleven, and ten
    // of these count with one point.
    ASSERT_TRUE(DBModul::RecountQtcPoints(db, "QX1AA"));
    EXPECT_EQ(db.SQLScalar("SELECT sum(points) FROM qtc WHERE callsign = 'QQ7ZZ'").IntegerValue(), 10);
    // Checked by itself because the sum would also be 10 if this line had scored in place of
    // another. The call is in small letters in the table and in capitals in the call above, so the
    // comparison must not depend on that.
    EXPECT_EQ(
        db.SQLScalar("SELECT points FROM qtc WHERE callsign = 'QQ7ZZ' AND dxcall = 'qx1aa'").IntegerValue(),
        0);
    other.Close();
}

// What another logger's record does not give of the QSO is never made up: a QSO stored without a
// part of its sent exchange is named with what it lacks; a record's own fields of an exchange word
// (STATE for a definition's state, RX_PWR, DARC_DOK) are read where it has no exchange text, and
// exchange texts are stored in capitals as typed ones are. Another log's QSO in a mode the logger
// does not know is refused as an ADIF record's is.
TEST_F(Import, WhatARecordDoesNotGiveIsNamedAndWhatItGivesIsRead) {
    const QByteArray base = "<QSO_DATE:8>20241026<BAND:3>20m";
    // Builds a record with a true length for its call and mode. The minute orders the rows when
    // they are read back, so it has to rise within a case.
    const auto recIn = [&](const QByteArray &mode, const char *call, int minute, const QByteArray &more) {
        return "<CALL:" + QByteArray::number(qstrlen(call)) + ">" + call + base +
               "<MODE:" + QByteArray::number(mode.size()) + ">" + mode + "<TIME_ON:4>12" +
               QByteArray::number(minute).rightJustified(2, '0') + more + "<EOR>\n";
    };
    const auto rec = [&](const char *call, int minute, const QByteArray &more) {
        return recIn("CW", call, minute, more);
    };
    // A definition with an exchange of two parts, a serial and a state, in both directions. The
    // name of the received part is what lets the STATE field of a record be taken for it.
    const auto state = contesttest::RulesOf([](contestdef::ContestDefinition &d) {
        d.RXNumber = 2;
        d.RxNumberName = "State";
        d.TXNumber = 2;
    });
    // A serial is filled up to three digits, 5 becoming 005, and a longer one such as 1234 stays.
    // K2ABC has no STX, so the sent exchange is the fixed NY alone and the report names it. In
    // "599 7 wpa" there is one word more than the exchange has, and the one in front is the
    // report.
    const struct {
        const char *what;
        int contest;
        std::shared_ptr<const tarvik::DefinitionRules> definition;
        QByteArray records;
        QStringList rows;    // "call|numtx|numrx" in time order
        QStringList reasons; // lines the report holds
    } cases[] = {
        {"WPX without a sent serial",
         tarvik::kWPX,
         nullptr,
         rec("DL1XYZ", 1, "<SRX:4>1234") + rec("DL2XYZ", 2, "<SRX:1>5<STX:1>7"),
         {"DL1XYZ||1234", "DL2XYZ|007|005"},
         {"DL1XYZ 2024-10-26 12:01:00: stored without its sent serial"}},
        {"a definition's serial and state",
         tarvik::kDefinitionFile,
         std::make_shared<Plugin::Engine>(state),
         rec("K1ABC", 1, "<SRX:1>5<STATE:2>NJ<STX:1>3") + rec("K2ABC", 2, "<SRX_STRING:5>12 ny") +
             rec("K3ABC", 3, "<SRX_STRING:9>599 7 wpa<STX:1>4"),
         {"K1ABC|003 NY|005 NJ", "K2ABC|NY|012 NY", "K3ABC|004 NY|007 WPA"},
         {"K2ABC 2024-10-26 12:02:00: stored without its sent serial"}},
        {"Field Day in capitals",
         tarvik::kFieldDay,
         nullptr,
         rec("K1ABC", 1, "<SRX_STRING:6>2a wpa") + rec("K2ABC", 2, "<CLASS:2>1d<ARRL_SECT:3>stx"),
         {"K1ABC|2A EPA|2A WPA", "K2ABC|2A EPA|1D STX"},
         {}},
        // A class reads as a report in cut numbers (2A as 21, 11A as 111): it is the class.
        {"Field Day classes in phone and CW",
         tarvik::kFieldDay,
         nullptr,
         recIn("SSB", "K1ABC", 1, "<SRX_STRING:6>2A EPA") +
             recIn("SSB", "K2ABC", 2, "<SRX_STRING:7>12A ENY") +
             recIn("SSB", "K3ABC", 3, "<SRX_STRING:6>1E WNY") + rec("K4ABC", 4, "<SRX_STRING:7>11A EPA") +
             rec("K5ABC", 5, "<SRX_STRING:6>15E SV") + recIn("SSB", "K6ABC", 6, "<SRX_STRING:9>59 5A EPA"),
         {"K1ABC|2A EPA|2A EPA", "K2ABC|2A EPA|12A ENY", "K3ABC|2A EPA|1E WNY", "K4ABC|2A EPA|11A EPA",
          "K5ABC|2A EPA|15E SV", "K6ABC|2A EPA|5A EPA"},
         {}},
        {"ARRL DX power and state",
         tarvik::kARRLWVESide,
         nullptr,
         rec("DL1ABC", 1, "<RX_PWR:2>kw") + rec("DL2ABC", 2, "<SRX_STRING:5>599kw"),
         {"DL1ABC|2A EPA|KW", "DL2ABC|2A EPA|KW"},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.contest, QString());
        ImportSettings s;
        s.contestIdx = c.contest;
        s.myCnt = "Eu";
        s.definition = c.definition;
        // The fixed part of the own exchange, which no record gives. In the definition's rows it
        // is joined to the sent serial, 3 and NY giving "003 NY"; in the Field Day rows it is the
        // whole of the sent exchange.
        s.own.myNum = c.contest == tarvik::kDefinitionFile ? "NY" : "2A EPA";
        const ImportOutcome o = ImportAdif(db, "<eoh>\n" + c.records, s);
        EXPECT_EQ(o.stored, int(c.rows.size())) << o.problems.join("\n").toStdString();
        QStringList rows;
        fw::RecordSet rs = db.SQLSelect("SELECT callsign, numtx, numrx FROM logbook ORDER BY datetime");
        for (; !rs.AtEOF(); rs.MoveNext())
            rows << rs.Field(0).StringValue() + "|" + rs.Field(1).StringValue() + "|" +
                        rs.Field(2).StringValue();
        EXPECT_EQ(rows, c.rows);
        // The listed lines have to be in the report, but it may hold others. A case without listed
        // lines is stricter: its report has to be empty.
        for (const QString &line : c.reasons)
            EXPECT_TRUE(o.problems.contains(line)) << line.toStdString() << "\n"
                                                   << o.problems.join("\n").toStdString();
        if (c.reasons.isEmpty()) {
            EXPECT_TRUE(o.problems.isEmpty()) << o.problems.join("\n").toStdString();
        }
    }

    // Another log's QSO in an unknown mode.
    QTemporaryDir otherDir;
    fw::Database other;
    ASSERT_TRUE(MakeLog(other, otherDir.filePath("other.rsd"), 6, QString()));
    ASSERT_TRUE(other.SQLExecute("INSERT INTO prefs (entry, value) VALUES ('AppName', 'Tarvik2011'), "
                                 "('ContestNumber', '6')"));
    // The first letter of the mode decides the minute, CW getting 1 and XYZZY 2. The report line
    // below names the QSO by that time.
    for (const auto &[call, mode] : {std::pair{"DL1ABC", "CW"}, {"DL2ABC", "XYZZY"}})
        ASSERT_TRUE(other.SQLExecute(
            "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, numtx, "
            "numrx) VALUES (?1, ?2, '20m', ?3, 599, 599, '001', '5')",
            {QStringLiteral("2024-03-16 10:0%1:00").arg(mode[0] == 'C' ? 1 : 2), call, mode}));
    Open(6, QString());
    ImportSettings s;
    s.contestIdx = 6;
    const ImportOutcome o = ImportOtherLog(db, other, s);
    EXPECT_EQ(o.stored, 1);
    // Counted as invalid and not as refused, because the row of a log can be read; it is the mode
    // that the logger cannot hold.
    EXPECT_EQ(o.invalid, 1);
    EXPECT_TRUE(o.problems.contains("DL2ABC 2024-03-16 10:02:00: unknown mode XYZZY"))
        << o.problems.join("\n").toStdString();
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM logbook WHERE mode = 'XYZZY'").IntegerValue(), 0);
    other.Close();
}

// A record's report is the record's: beside RST_RCVD what SRX_STRING holds is the exchange (a
// Helvetia serial of the report's shape stays the serial, a power or DOK that begins with digits
// stays whole); a word of the report's shape the exchange cannot hold is left out. Without
// RST_RCVD the text is read as Return reads it typed.
TEST_F(Import, ARecordsReportIsTheRecordsAndItsExchangeTextTheExchange) {
    // Writes a sent serial into every record, so that the report has nothing to say about a
    // missing one. The test can then ask for a report without a line.
    const auto rec = [](const char *call, int minute, const char *mode, const QByteArray &more) {
        return "<CALL:" + QByteArray::number(qstrlen(call)) + ">" + call +
               "<QSO_DATE:8>20241026<BAND:3>20m<MODE:" + QByteArray::number(qstrlen(mode)) + ">" + mode +
               "<TIME_ON:4>12" + QByteArray::number(minute).rightJustified(2, '0') + "<STX:1>3" + more +
               "<EOR>\n";
    };
    // An exchange of a serial and a canton. It is used because the serials 281 and 599 look just
    // like reports, so only the presence of RST_RCVD can tell which of the two such a word is.
    const auto helvetia = contesttest::RulesOf([](contestdef::ContestDefinition &d) {
        d.RXNumber = 2;
        d.WhichPartIsMulti = 5;
        d.RxNumberName = "Canton";
        d.TXNumber = 0;
    });
    // The same text "281 ZH" is read in two ways. Beside RST_RCVD 599 it gives the serial 281 and
    // ZH; without that field 281 is the report and ZH is all that is left. "599 12 GR" has a word
    // too many for the exchange, so 599 is dropped, and the report stays the 559 of the record.
    const struct {
        const char *what;
        int contest;
        std::shared_ptr<const tarvik::DefinitionRules> definition;
        QByteArray records;
        QStringList rows; // "call|rstrx|numrx" in time order
    } cases[] = {
        {"Helvetia",
         tarvik::kDefinitionFile,
         std::make_shared<Plugin::Engine>(helvetia),
         rec("DL1XYZ", 1, "CW", "<rst_rcvd:3>599 <srx_string:6>281 ZH") +
             rec("DL2XYZ", 2, "CW", "<rst_rcvd:3>579 <srx_string:6>123 GE") +
             rec("DL3XYZ", 3, "CW", "<rst_rcvd:3>559 <srx_string:9>599 12 GR") +
             rec("DL4XYZ", 4, "CW", "<rst_rcvd:3>599 <srx_string:6>599 ZH") +
             rec("DL5XYZ", 5, "CW", "<srx_string:6>281 ZH") + rec("DL6XYZ", 6, "CW", "<srx_string:6>579 GE"),
         {"DL1XYZ|599|281 ZH", "DL2XYZ|579|123 GE", "DL3XYZ|559|012 GR", "DL4XYZ|599|599 ZH", "DL5XYZ|281|ZH",
          "DL6XYZ|579|GE"}},
        {"ARRL DX power",
         tarvik::kARRLWVESide,
         nullptr,
         rec("DL1ABC", 1, "SSB", "<rst_rcvd:2>59 <srx_string:4>25KW") +
             rec("DL2ABC", 2, "CW", "<rst_rcvd:3>579<srx_string:5>599kw") +
             rec("DL3ABC", 3, "SSB", "<srx_string:7>59 25KW"),
         {"DL1ABC|59|25KW", "DL2ABC|579|599KW", "DL3ABC|59|25KW"}},
        {"WAG DOKs",
         tarvik::kWAG,
         nullptr,
         rec("DL1DOK", 1, "SSB", "<rst_rcvd:2>55 <srx_string:4>55L3") +
             rec("DL2DOK", 2, "SSB", "<rst_rcvd:2>55 <srx_string:5>21F11") +
             rec("DL3DOK", 3, "SSB", "<srx_string:5>59B01"),
         {"DL1DOK|55|55L3", "DL2DOK|55|21F11", "DL3DOK|59|B01"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.contest, QString());
        ImportSettings s;
        s.contestIdx = c.contest;
        s.dl = true;
        s.myCnt = "Eu";
        s.definition = c.definition;
        s.own.myNum = c.contest == tarvik::kARRLWVESide ? "MA" : "B01";
        s.own.dl = true;
        const ImportOutcome o = ImportAdif(db, "<eoh>\n" + c.records, s);
        EXPECT_EQ(o.stored, int(c.rows.size())) << o.problems.join("\n").toStdString();
        // None of the rows is a doubtful one: a word that was left out or moved to the report is
        // not worth a line in the report.
        EXPECT_TRUE(o.problems.isEmpty()) << o.problems.join("\n").toStdString();
        QStringList rows;
        fw::RecordSet rs = db.SQLSelect("SELECT callsign, rstrx, numrx FROM logbook ORDER BY datetime");
        for (; !rs.AtEOF(); rs.MoveNext())
            rows << rs.Field(0).StringValue() + "|" + rs.Field(1).StringValue() + "|" +
                        rs.Field(2).StringValue();
        EXPECT_EQ(rows, c.rows);
    }
}

// The QSOs of another log take their country from the call through this log's country file; the
// other log's entity only for a call that gives none, where this file has that entity.
TEST_F(Import, AnotherLogsQsosTakeTheirCountryFromTheCall) {
    QTemporaryDir otherDir;
    fw::Database other;
    ASSERT_TRUE(MakeLog(other, otherDir.filePath("other.rsd"), 0, QString()));
    ASSERT_TRUE(other.SQLExecute("INSERT INTO prefs (entry, value) VALUES ('AppName', 'Tarvik2011'), "
                                 "('ContestNumber', '0')"));
    // The other log's country is wrong on purpose for DL1ABC, to show that the call has the last
    // word. QQ1ABC is placed nowhere by its call and keeps DL. XX is no entity of this log's
    // country file, so QQ2ABC ends up without a country.
    const struct {
        const char *call, *stored, *storedCnt;
        const char *dxcc, *cnt;
    } cases[] = {
        {"DL1ABC", "W", "NA", "DL", "Eu"},
        {"QQ1ABC", "DL", "Eu", "DL", "Eu"},
        {"QQ2ABC", "XX", "Eu", "", "??"},
    };
    int minute = 0;
    for (const auto &c : cases)
        ASSERT_TRUE(
            other.SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, dxcc, "
                             "cnt) VALUES (?1, ?2, '20m', 'CW', 599, 599, ?3, ?4)",
                             {QStringLiteral("2024-03-16 10:%1:00").arg(minute++, 2, 10, QChar('0')), c.call,
                              c.stored, c.storedCnt}));
    Open(0, QString());
    ImportSettings s;
    ASSERT_EQ(ImportOtherLog(db, other, s).stored, int(std::size(cases)));
    fw::RecordSet rs = db.SQLSelect("SELECT callsign, dxcc, cnt FROM logbook ORDER BY datetime");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_FALSE(rs.AtEOF());
        EXPECT_EQ(rs.Field(1).StringValue(), c.dxcc);
        EXPECT_EQ(rs.Field(2).StringValue(), c.cnt);
        rs.MoveNext();
    }
    other.Close();
}

} // namespace

namespace {

// A log with a QSO stored by another program at (or just below) the greatest id there is: every
// imported record is stored, each under an id no row held, in batches that reach the top or
// start there; the QSO at the top stays as it was.
TEST_F(Import, AtTheTopOfTheIdRangeEveryRecordIsStoredUnderAFreeId) {
    constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
    // With the QSO at the very top there is no id above it. With it two below, exactly two ids are
    // left for seven records: the first batch of 2 uses them up and the next one starts at the
    // end, while the batch of 500 runs into it halfway.
    for (const std::int64_t highest : {kTop, kTop - 2})
        for (const int batch : {2, 500}) {
            SCOPED_TRACE(std::to_string(kTop - highest) + " below the top, batches of " +
                         std::to_string(batch));
            Open(contest, QString());
            // This QSO is the one that must not be overwritten. Its band differs from that of the
            // imported ones, so the count by band further down cannot include it.
            ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (id, datetime, callsign, band, mode) VALUES "
                                      "(?1, '2024-03-16 10:00:00', 'K1AA', '20m', 'CW')",
                                      {static_cast<long long>(highest)}));
            QByteArray file = "<eoh>";
            for (int i = 0; i < 7; ++i)
                file += QStringLiteral(
                            "<call:7>QA%1<qso_date:8>20150114<time_on:4>07%2<band:3>40m<mode:2>CW<eor>")
                            .arg(10000 + i)
                            .arg(i, 2, 10, QLatin1Char('0'))
                            .toLatin1();
            const ImportOutcome o = Run(file, batch);
            EXPECT_EQ(o.stored, 7);
            EXPECT_EQ(o.failed, 0);
            EXPECT_TRUE(o.problems.isEmpty()) << o.problems.join("\n").toStdString();
            EXPECT_EQ(o.Summary(), "7 QSOs imported");
            // A set drops repeats, so a size of seven proves that no id was given out twice. The
            // outcome's ids must not contain the old row's either.
            std::set<std::int64_t> ids(o.ids.begin(), o.ids.end());
            EXPECT_EQ(ids.size(), 7u);
            EXPECT_FALSE(ids.count(highest));
            EXPECT_EQ(Count(), 8);
            // The underscore stands for exactly one character and covers the calls QA10000 to
            // QA10006.
            EXPECT_EQ(
                db.SQLScalar("SELECT count(*) FROM logbook WHERE callsign LIKE 'QA1000_' AND band = '40m'")
                    .IntegerValue(),
                7);
            // An insert that replaced the row at the top would still leave it filled, so the call
            // is read and not just the presence of the id.
            EXPECT_EQ(
                db.SQLScalar("SELECT callsign FROM logbook WHERE id = ?1", {static_cast<long long>(highest)})
                    .StringValue(),
                "K1AA");
            // The ids the outcome reports have to be those the rows really have, since a caller
            // can reach the imported QSOs only through them. Sets are compared because the order
            // of the free ids is not part of the promise.
            std::set<std::int64_t> stored;
            fw::Statement st(db, "SELECT id FROM logbook WHERE callsign <> 'K1AA'");
            while (st.Step())
                stored.insert(st.ColumnInt(0));
            EXPECT_EQ(stored, ids);
            db.Close();
        }
}

} // namespace
