// The single lines of a Cabrillo file: built-in QSO layouts, definition-file QSO lines and
// QTC lines, with the columns and edge cases the sponsors' robots depend on.
#include "tests/tarvik/logio/LogioTestSupport.h"

#include "tarvik/logdb/QsoWrites.h"
#include "tarvik/logio/CabrilloLines.h"
#include "tarvik/logio/CabrilloWriter.h"

#include "framework/core/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarvik::logio;

namespace {

QsoRow Example() {
    QsoRow r;
    r.datetime = "2010-11-27 00:05:33";
    r.callsign = "QZ9ZZ";
    r.band = "20m";
    r.mode = "CW";
    r.qrgrx = "14025.300";
    r.rsttx = "599";
    r.numtx = "14";
    r.rstrx = "599";
    r.numrx = "5";
    return r;
}

const LineStyle kNumbered{"QX1AA", true, true};
const LineStyle kPlain{"QX1AA", true, false};

TEST(BuiltinQsoLine, ExchangeAndNoExchangeLayouts) {
    EXPECT_EQ(BuiltinQsoLine(Example(), 1, 0, kNumbered),
              "QSO: 14025 CW 2010-11-27 0005 QX1AA         599     14 QZ9ZZ         599      5 0");
    EXPECT_EQ(BuiltinQsoLine(Example(), 0, 0, kNumbered),
              "QSO: 14025 CW 2010-11-27 0005 QX1AA         599        QZ9ZZ         599        0");
    // Field Day aligns both exchanges left and writes no report: call class section.
    EXPECT_EQ(BuiltinQsoLine(Example(), 2, 10, kNumbered),
              "QSO: 14025 CW 2010-11-27 0005 QX1AA         14     QZ9ZZ         5      10");
}

// Field Day's Cabrillo modes are CW, PH, FM, RY and DG: every digital mode goes out as DG.
TEST(BuiltinQsoLine, FieldDayWritesItsFiveModes) {
    const struct {
        const char *mode, *fieldDay, *wpx;
    } cases[] = {{"CW", "CW", "CW"},   {"SSB", "PH", "PH"},  {"FM", "FM", "FM"},     {"AM", "PH", "AM"},
                 {"RTTY", "RY", "RY"}, {"FT8", "DG", "FT8"}, {"FT4", "DG", "FT4"},   {"BPSK", "DG", "DG"},
                 {"HELL", "DG", "DG"}, {"ft8", "DG", "ft8"}, {"JT65", "DG", "JT65"}, {"MFSK", "DG", "MFSK"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        QsoRow r = Example();
        r.mode = c.mode;
        EXPECT_EQ(BuiltinQsoLine(r, 2, 0, kPlain).split(' ', Qt::SkipEmptyParts).value(2), c.fieldDay);
        EXPECT_EQ(BuiltinQsoLine(r, 6, 0, kPlain).split(' ', Qt::SkipEmptyParts).value(2), c.wpx);
    }
}

// CQ WW RTTY's columns keep one shape through the log, as the sponsor's template has them: the
// report, the zone and the state or province, "DX" for a station outside the USA and Canada, sent
// and received alike; CQ WW in CW keeps the zone alone.
TEST(BuiltinQsoLine, CqWwRttyWritesZoneAndStateOrDx) {
    QsoRow r = Example();
    r.mode = "RTTY";
    r.numtx = "4";
    r.callsign = "W2XYZ";
    r.numrx = "5 NY";
    EXPECT_EQ(BuiltinQsoLine(r, 1, 0, kPlain),
              "QSO: 14025 RY 2010-11-27 0005 QX1AA         599   4 DX W2XYZ         599   5 NY");
    r.numtx = "4 ON";
    r.callsign = "DL1AAA";
    r.numrx = "14";
    EXPECT_EQ(BuiltinQsoLine(r, 1, 0, kPlain),
              "QSO: 14025 RY 2010-11-27 0005 QX1AA         599   4 ON DL1AAA        599  14 DX");
    r.mode = "CW";
    r.numtx = "4";
    EXPECT_EQ(BuiltinQsoLine(r, 1, 0, kPlain),
              "QSO: 14025 CW 2010-11-27 0005 QX1AA         599      4 DL1AAA        599     14");
}

TEST(BuiltinQsoLine, TransmitterNumberOnlyWhenAskedFor) {
    EXPECT_EQ(BuiltinQsoLine(Example(), 1, -1, kNumbered).right(3), " -1");
    EXPECT_EQ(BuiltinQsoLine(Example(), 1, 0, kPlain),
              "QSO: 14025 CW 2010-11-27 0005 QX1AA         599     14 QZ9ZZ         599      5");
    EXPECT_EQ(BuiltinQsoLine(Example(), 0, 0, kPlain),
              "QSO: 14025 CW 2010-11-27 0005 QX1AA         599        QZ9ZZ         599");
}

TEST(BuiltinQsoLine, FrequencyField) {
    struct Case {
        const char *qrgtx, *qrgrx, *band, *field;
    };
    const Case cases[] = {
        {"", "14025.3", "20m", "14025"},    // transmit frequency empty: receive frequency
        {"999.9", "14030", "20m", "14030"}, // below 1000 kHz: receive frequency
        {"1000", "14030", "160m", " 1800"}, // 1000 kHz counts, lies in no band: the default
        {"7100", "", "20m", "14000"},       // outside the logged band: the band's default
        {"14025.6", "", "20m", "14026"},    // rounded to whole kHz
        {"", "", "6m", "   50"},            // no frequency at all
        {"", "", "2m", "     "},            // a band without a default
        {"abc", "21010", "15m", "21010"},   // no number: counts as 0
    };
    for (const Case &c : cases) {
        QsoRow r = Example();
        r.qrgtx = c.qrgtx;
        r.qrgrx = c.qrgrx;
        r.band = c.band;
        EXPECT_EQ(BuiltinQsoLine(r, 1, 0, kNumbered).mid(5, 5), c.field) << c.qrgtx << " / " << c.qrgrx;
    }
}

TEST(BuiltinQsoLine, LongValuesMoveTheColumnsInsteadOfBeingCut) {
    QsoRow r = Example();
    r.numrx = "1234567";
    EXPECT_EQ(BuiltinQsoLine(r, 1, 0, kNumbered),
              "QSO: 14025 CW 2010-11-27 0005 QX1AA         599     14 QZ9ZZ         599 1234567 0");
    EXPECT_TRUE(BuiltinQsoLine(r, 2, 0, kNumbered).endsWith("QZ9ZZ         1234567 0"));
    r = Example();
    r.callsign = "QZ9ZZ/QA1/MMXY"; // 14 characters
    EXPECT_TRUE(BuiltinQsoLine(r, 1, 0, kNumbered).contains(" QZ9ZZ/QA1/MMXY 599 "));
}

TEST(BuiltinQsoLine, EmptyExchangesKeepTheColumns) {
    QsoRow r = Example();
    r.numtx.clear();
    r.numrx.clear();
    const QString line = BuiltinQsoLine(r, 1, 0, kNumbered);
    EXPECT_EQ(line.size(), 81);
    EXPECT_EQ(line.mid(48, 6), QString(6, ' '));
    EXPECT_EQ(line.mid(80), "0");
}

TEST(BuiltinQsoLine, DateAndTimeWithoutSeconds) {
    struct Case {
        const char *datetime, *date, *time;
    };
    const Case cases[] = {
        {"2014-06-14 07:05:59", "2014-06-14", "0705"}, {"2014-06-14 00:00:00", "2014-06-14", "0000"},
        {"2014-06-14 23:59:59", "2014-06-14", "2359"}, {"2014-6-4 9:5", "2014-06-04", "0905"},
        {"2014-06-04", "2014-06-04", "0000"},          {"yesterday", "yesterday", ""}};
    for (const Case &c : cases) {
        QString date, time;
        DateAndTime(c.datetime, date, time);
        EXPECT_EQ(date, c.date) << c.datetime;
        EXPECT_EQ(time, c.time) << c.datetime;
    }
}

TEST(CabrilloMode, VersionThreeUsesTheDigitalWord) {
    struct Case {
        const char *mode, *v3, *v2;
    };
    const Case cases[] = {{"CW", "CW", "CW"},   {"RTTY", "RY", "RY"}, {"SSB", "PH", "PH"},
                          {"BPSK", "DG", "PS"}, {"hell", "DG", "RY"}, {"FM", "FM", "FM"}};
    for (const Case &c : cases) {
        EXPECT_EQ(CabrilloMode(c.mode, true), c.v3) << c.mode;
        EXPECT_EQ(CabrilloMode(c.mode, false), c.v2) << c.mode;
    }
}

// The layout of the worked example: fields at 45, 49, 53, 56, 70, 74, 78, 81; fill-in DX
// for the second part of the received exchange.
DefinitionLayout ExampleLayout() {
    DefinitionLayout l;
    l.start = {0, 45, 49, 53, 56, 70, 74, 78, 81};
    l.dummy[7] = "DX";
    return l;
}

QsoRow DefinitionRow() {
    QsoRow r;
    r.qrgtx = "14025.3";
    r.band = "20m";
    r.mode = "CW";
    r.datetime = "2014-06-14 09:05:33";
    r.callsign = "QZ9ZZ";
    r.rsttx = "599";
    r.numtx = "012 NW";
    r.rstrx = "579";
    r.numrx = "7";
    r.trcvr = "Mult";
    return r;
}

TEST(DefinitionQsoLine, FieldsAtTheirStartColumns) {
    EXPECT_EQ(DefinitionQsoLine(DefinitionRow(), 1, ExampleLayout(), kNumbered),
              "QSO: 14025 CW 2014-06-14 0905 QX1AA         599 012 NW QZ9ZZ         579 7   DX 1");
    DefinitionLayout reverse = ExampleLayout();
    reverse.start[2] = 52;
    reverse.start[3] = 49;
    EXPECT_TRUE(DefinitionQsoLine(DefinitionRow(), 1, reverse, kNumbered)
                    .startsWith("QSO: 14025 CW 2014-06-14 0905 QX1AA         599 NW 012 QZ9ZZ"));
    // Without a multi-transmitter category the number is left out.
    EXPECT_EQ(DefinitionQsoLine(DefinitionRow(), 1, ExampleLayout(), kPlain),
              "QSO: 14025 CW 2014-06-14 0905 QX1AA         599 012 NW QZ9ZZ         579 7   DX");
}

// The sent exchange alone, for start columns 2 and 3 and fill-in texts 2 and 3: the line up
// to the worked call, which starts at column 56 (or after a blank when pushed further).
TEST(DefinitionQsoLine, ExchangeRule) {
    struct Case {
        const char *exchange;
        int pa, pb;
        const char *dummyA, *dummyB;
        const char *sent; // columns 45 on, up to the call
    };
    const Case cases[] = {
        {"012 NW", 49, 53, "", "", "599 012 NW "},
        {"012 NW", 49, 0, "", "", "599 012 NW "},     // no second column: a blank parts them
        {"012 NW", 0, 0, "", "", "599 012 NW "},      // neither column: one blank each
        {"012 NW", 50, 50, "", "", "599        "},    // one column for both: left out
        {"", 49, 53, "AA", "BB", "599 AA  BB "},      // fill-in texts
        {"", 53, 49, "AA", "BB", "599 BB  AA "},      // the same in reverse order
        {"", 49, 53, "A1 A2", "BB", "599 A1  A2 "},   // fill-in A split like an exchange
        {"1 2 3", 49, 53, "", "", "599 1   2 3 "},    // all after the first blank is the second part
        {"12  AB", 49, 53, "", "", "599 12   AB "},   // a second blank stays in the second part
        {"012", 53, 49, "", "BB", "599 BB  012 "},    // reverse order, one part: it is the first
        {"  012  ", 49, 53, "", "BB", "599 012 BB "}, // trimmed first
    };
    for (const Case &c : cases) {
        DefinitionLayout l = ExampleLayout();
        l.start[2] = c.pa;
        l.start[3] = c.pb;
        l.dummy[2] = c.dummyA;
        l.dummy[3] = c.dummyB;
        QsoRow r = DefinitionRow();
        r.numtx = c.exchange;
        const QString line = DefinitionQsoLine(r, 0, l, kPlain);
        const qsizetype call = line.indexOf("QZ9ZZ");
        EXPECT_EQ(line.mid(44, call - 44), c.sent) << c.exchange << " " << c.pa << "/" << c.pb;
    }
}

TEST(DefinitionQsoLine, FieldsNeverRunTogether) {
    DefinitionLayout l = ExampleLayout();
    // A 14-character own call ends in column 44; the report at 45 still gets its blank.
    LineStyle longCall = kPlain;
    longCall.myCall = "QX1AA/QB2/MMXY";
    EXPECT_TRUE(DefinitionQsoLine(DefinitionRow(), 0, l, longCall).contains("QX1AA/QB2/MMXY 599 012"));
    // No start column for the worked call: it follows the exchange after one blank.
    l.start[4] = 0;
    EXPECT_TRUE(DefinitionQsoLine(DefinitionRow(), 0, l, kPlain).contains(" 012 NW QZ9ZZ "));
    // Reports and number left out entirely when their columns are 0.
    l = ExampleLayout();
    l.start[1] = l.start[5] = l.start[8] = 0;
    EXPECT_EQ(DefinitionQsoLine(DefinitionRow(), 1, l, kNumbered), "QSO: 14025 CW 2014-06-14 0905 QX1AA" +
                                                                       QString(13, ' ') + "012 NW QZ9ZZ" +
                                                                       QString(13, ' ') + "7   DX");
}

QtcRow Received() {
    return QtcRow{"2014-08-09 13:05:22", "QQ2BB", "20m", "CW", "3/10", "1230", "QQ3CC", "017", "RX"};
}

TEST(QtcLine, ReceivedAndSentQtcs) {
    const LineStyle own{"QQ1AA", true, false};
    EXPECT_EQ(QtcLine(Received(), own),
              "QTC: 14000 CW 2014-08-09 1305 QQ1AA           3/10     QQ2BB         1230 QQ3CC          017");
    const QtcRow sent{"2014-11-08 02:07:00", "QQ4DD", "80m", "RTTY", "12/5", "0155", "QQ5EE", "123", "tx"};
    EXPECT_EQ(QtcLine(sent, own),
              "QTC:  3500 RY 2014-11-08 0207 QQ4DD          12/5      QQ1AA         0155 QQ5EE          123");
}

TEST(QtcLine, SeriesField) {
    struct Case {
        const char *qtcnumber, *field; // columns 45 on, up to the sending station's call
    };
    const Case cases[] = {
        {"3/10", "  3/10     "}, {"12/5", " 12/5      "},         {"100/10", "100/10     "},
        {"7", "  7        "},    {"123", "123        "},          {"", "           "},
        {"/10", "/10        "},  {"1234/123456", "1234/123456 "}, {"12345/123456", "12345/123456 "}};
    for (const Case &c : cases) {
        QtcRow r = Received();
        r.qtcnumber = c.qtcnumber;
        const QString line = QtcLine(r, LineStyle{"QQ1AA", true, false});
        EXPECT_EQ(line.mid(44, line.indexOf("QQ2BB") - 44), c.field) << c.qtcnumber;
    }
}

TEST(TransmitterList, FirstEqualEntryCountsAndCaseIsIgnored) {
    TransmitterList list;
    for (const char *s : {"Run", "Mult", "RUN", "", ""})
        list.Add(s);
    EXPECT_EQ(list.IndexOf("run"), 0);
    EXPECT_EQ(list.IndexOf("MULT"), 1);
    EXPECT_EQ(list.IndexOf(""), 3);
    EXPECT_EQ(list.IndexOf("Spare"), -1);
}

// Transmitter numbers follow the stations' first QSOs in the log, whatever indexes the
// logger has added to it.
TEST(TransmitterList, OrderOfFirstQsoWithAndWithoutIndexes) {
    QTemporaryDir dir;
    fw::Database db(dir.filePath("log.rsd"));
    ASSERT_TRUE(db.CreateDatabaseFile());
    ASSERT_TRUE(db.SQLExecute("CREATE TABLE logbook (id INTEGER PRIMARY KEY, datetime TEXT, trcvr TEXT)"));
    for (const char *row : {"('2024-01-01 10:00:00', 'Run')", "('2024-01-01 10:01:00', 'Mult')",
                            "('2024-01-01 09:00:00', 'Run')", "('2024-01-01 10:02:00', 'Alpha')"})
        ASSERT_TRUE(db.SQLExecute(QString("INSERT INTO logbook (datetime, trcvr) VALUES ") + row));
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed);
        if (indexed) {
            ASSERT_TRUE(DBModul::EnsureListIndexes(db));
        }
        TransmitterList list;
        ASSERT_TRUE(list.Read(db));
        EXPECT_EQ(list.IndexOf("Run"), 0);
        EXPECT_EQ(list.IndexOf("Mult"), 1);
        EXPECT_EQ(list.IndexOf("Alpha"), 2);
    }
}

} // namespace
