// The exchange and the call as operators type them, Return in the main window of a started
// logger, per contest: a report typed before the exchange goes to the received report, a part
// of the call after it to the call, and two words are never glued into one; a call that is no
// call and an exchange the contest cannot hold are not stored: the field keeps the keyboard with
// its text selected, the status line says why (read whole), and the QSO stays in the entry line.
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "tarvik/logio/CabrilloWriter.h"

#include "framework/core/EventLoop.h"

#include <QApplication>
#include <QtTest/QTest>

using namespace tarvik;

namespace wintest {

namespace {

class ExchangeWords : public StartupTest {
protected:
    WinMain &Start(int contest, const Rows &info, int notes = 0) {
        WinMain &w = StartOnNewLog(contest, info, notes);
        w.Entry().PopMode->SetListIndex(0); // CW
        w.Entry().EditCall->SetFocus();
        fw::DoEvents(0);
        return w;
    }
    // The newest QSO: call, received report, received exchange, zone and first multiplier column.
    static QString Newest() {
        fw::RecordSet rs = DBModul::DBase->SQLSelect(
            "SELECT callsign, rstrx, numrx, cq, m1 FROM logbook ORDER BY id DESC LIMIT 1");
        if (rs.RecordCount() == 0)
            return {};
        QStringList v;
        for (int i = 0; i < 5; ++i)
            v << rs.Field(i).StringValue();
        return v.join(' ');
    }

    struct Typed {
        const char *call, *exchange;
        const char *stored; // the newest row ("call rst numrx cq m1"), or nothing stored: ""
        const char *reason; // the status line when nothing is stored
        bool callRefused;   // the call field keeps the keyboard (else the exchange field)
    };
    // Each QSO as the operator types it: the call, Tab, the exchange, Return.
    void TypeEach(WinMain &w, const std::vector<Typed> &cases, const QString &report = "599") {
        EntryPanel &e = w.Entry();
        for (const Typed &c : cases) {
            SCOPED_TRACE(std::string(c.call) + " '" + c.exchange + "'");
            e.EditrstRX->SetText(report);
            e.EditCall->SetFocus();
            e.EditCall->SelectAll();
            Type(c.call);
            Press(Qt::Key_Tab);
            ASSERT_EQ(Focus(), e.EditNumRX);
            Type(c.exchange);
            const int before = StoredQsos();
            Press(Qt::Key_Return);
            if (*c.stored) {
                ASSERT_EQ(StoredQsos(), before + 1) << w.State().entry.status.toStdString();
                EXPECT_EQ(Newest(), c.stored);
                EXPECT_EQ(Focus(), e.EditCall);
                continue;
            }
            EXPECT_EQ(StoredQsos(), before) << Newest().toStdString();
            EXPECT_EQ(w.State().entry.status, c.reason);
            EXPECT_TRUE(e.StaticStatus->FitsOneLine(w.State().entry.status)) << "the reason is read whole";
            fw::TextField *field = c.callRefused ? e.EditCall : e.EditNumRX;
            EXPECT_EQ(Focus(), field);
            EXPECT_EQ(field->SelText(), field->Text()) << "selected: what is typed next replaces it";
            EXPECT_FALSE(e.EditCall->Text().isEmpty()) << "the QSO stays in the entry line";
        }
    }
};

const Rows kCqWwStation{{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}};

TEST_F(ExchangeWords, CqWwZonesAfterAReportAndACallsPart) {
    WinMain &w = Start(kWWDX, kCqWwStation);
    TypeEach(w, {
                    {"VE3ABC", "599 4", "VE3ABC 599 4 4 VE", "", false},
                    {"JH1XYZ", "5nn 25", "JH1XYZ 599 25 25 JA", "", false},
                    {"VE3EJ", "4 /P", "VE3EJ/P 599 4 4 ", "", false}, // VE counted already
                    {"W1AW", "5", "W1AW 599 5 5 W", "", false},
                    {"K1ABC", "45", "", "CQ zone must be 1-40", false},
                    {"K1ABC", "0", "", "CQ zone must be 1-40", false},
                    {"K1ABC", "5 X", "", "CQ zone must be one word", false},
                    {"K1ABC", "699 5", "", "CQ zone must be one word", false},
                    {"K1ABC", "5nn", "", "CQ zone must be 1-40", false},
                });
    // In phone the report has two figures. (A call after W1AW's: QSOs of one second are scored
    // in the order of their calls.)
    w.Entry().PopMode->SetListIndex(2);
    TypeEach(w, {{"W2ABC", "59 15", "W2ABC 59 15 15 ", "", false}}, "59");
    EXPECT_EQ(w.Entry().EditrstRX->Text(), "59");
}

// A report glued to the exchange is read as a report typed before it; a blank typed after the
// zone is not stored.
TEST_F(ExchangeWords, AReportGluedToTheExchangeIsTheReport) {
    WinMain &w = Start(kWWDX, kCqWwStation);
    TypeEach(w, {
                    {"JA1ABC", "5nn25", "JA1ABC 599 25 25 JA", "", false},
                    {"VE3ABC", "5NN4", "VE3ABC 599 4 4 VE", "", false},
                    {"VO1ABC", "5nn5 ", "VO1ABC 599 5 5 ", "", false}, // Canada, after VE3ABC
                    {"K1ABC", "38 ", "K1ABC 599 38 38 W", "", false},  // not "38 "
                    {"UA9ABC", "17 ", "UA9ABC 599 17 17 UA9", "", false},
                    {"K2ABC", "5nn45", "", "CQ zone must be 1-40", false},
                });
    // A zone is stored without the blank typed after it, in every export too.
    EXPECT_EQ(
        DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook WHERE numrx LIKE '% %' OR numrx LIKE ' %'")
            .IntegerValue(),
        0);
}

// ARRL DX at a DX station: a station in the USA or Canada gives its state or province, and only
// a real one is a multiplier.
TEST_F(ExchangeWords, TheDxSideOfArrlDxTakesStatesAndProvinces) {
    WinMain &w = Start(kARRLDXSide, {{"MyInfo_1", "100"}});
    TypeEach(w, {
                    {"K1ABC", "ma", "K1ABC 599 MA 5 MA", "", false},
                    {"VE3ABC", "599 on", "VE3ABC 599 ON 4 ON", "", false},
                    {"W6ABC", "xx", "", "XX is no US state or Canadian province", false},
                    {"W7ABC", "5nn99", "", "99 is no US state or Canadian province", false},
                    {"W8ABC", "oh /p", "W8ABC/P 599 OH 4 OH", "", false},
                });
}

// CQ WW in RTTY: a station in the 48 states or Canada gives its state or province after its
// zone (the zone left out is its country's); only a real one is stored, and in CW none is taken.
TEST_F(ExchangeWords, CqWwRttyTakesTheStatesAndProvincesAfterTheZone) {
    WinMain &w = Start(kWWDX, kCqWwStation);
    w.Entry().PopMode->SetListIndex(1); // RTTY
    TypeEach(w, {
                    {"K1ABC", "599 05 ma", "K1ABC 599 5 MA 5 W", "", false},
                    {"VE3ABC", "04 on", "VE3ABC 599 4 ON 4 VE", "", false},
                    {"K2ABC", "ma", "K2ABC 599 5 MA 5 ", "", false}, // W counted already
                    {"W1AW", "05", "", "State or province missing (05 MA)", false},
                    {"W3ABC", "05 xx", "", "XX is no US state or Canadian province", false},
                    {"W4ABC", "5 nc x", "", "CQ zone and state only (05 MA)", false},
                    {"DL2ABC", "14", "DL2ABC 599 14 14 DL", "", false},
                    {"KH6ABC", "31", "KH6ABC 599 31 31 KH6", "", false}, // Hawaii: a country
                });
    // 3 points for each of four QSOs with North America and Oceania, 1 for the own country's; four
    // countries, four zones and the states MA and ON.
    EXPECT_EQ(w.StaticTotal->Text(), "13 QSO Pts x 10 Mpl = 130 Total");
    w.Entry().PopMode->SetListIndex(0); // CW: the CQ WW CW contest has no states
    TypeEach(w, {{"W5ABC", "4 tx", "", "CQ zone must be one word", false}});
}

// ARRL Field Day has no report in its exchange: a class that reads as a report in cut numbers
// (2A as 21 in phone, 11A as 111 in CW) is the class, in phone and in CW; a report typed before a
// whole exchange is still the report.
TEST_F(ExchangeWords, FieldDayClassesAreClassesInEveryMode) {
    WinMain &w = Start(kFieldDay, {{"MyInfo_1", "2A EPA"}, {"MyInfo_2", "0"}});
    TypeEach(w, {
                    {"K1ABC", "11A EPA", "K1ABC 599 11A EPA 5 ", "", false},
                    {"K2ABC", "12A ENY", "K2ABC 599 12A ENY 5 ", "", false},
                    {"K3ABC", "15E SV", "K3ABC 599 15E SV 5 ", "", false},
                    {"K4ABC", "599 3A WPA", "K4ABC 599 3A WPA 5 ", "", false},
                });
    w.Entry().PopMode->SetListIndex(2); // SSB
    TypeEach(w,
             {
                 {"W1AW", "2A EPA", "W1AW 59 2A EPA 5 ", "", false},
                 {"W2ABC", "1A ENY", "W2ABC 59 1A ENY 5 ", "", false},
                 {"W3ABC", "5A WPA", "W3ABC 59 5A WPA 5 ", "", false},
                 {"W4ABC", "1E NFL", "W4ABC 59 1E NFL 5 ", "", false},
                 {"W5ABC", "12A NTX", "W5ABC 59 12A NTX 4 ", "", false},
                 {"W6ABC", "57 3A SV", "W6ABC 57 3A SV 3 ", "", false},
                 {"W7ABC", "2A", "", "Section missing (2A EPA)", false},
             },
             "59");
    EXPECT_EQ(w.Entry().EditrstRX->Text(), "59");
}

// CQ WW as a station in the USA: the own state, given at New Log, is sent after the zone in RTTY
// (the sent field, which the keyer sends, shows it there) and stored with every RTTY QSO; CW and
// SSB QSOs send and show the zone alone. The Cabrillo lines of RTTY keep one shape: zone and
// state, "DX" for a station without one.
TEST_F(ExchangeWords, CqWwRttyFromTheUsaSendsTheOwnState) {
    WinMain &w = Start(kWWDX, {{"MyInfo_1", "W"}, {"MyInfo_2", "5"}, {"MyInfo_3", "NA"}, {"MyInfo_4", "MA"}});
    for (const auto &[index, shown] : std::vector<std::pair<int, QString>>{{1, "5 MA"}, {2, "5"}, {0, "5"}}) {
        w.Entry().PopMode->SetListIndex(index);
        EXPECT_EQ(w.Entry().EditNumTX->Text(), shown) << "mode " << index;
    }
    w.Entry().PopMode->SetListIndex(1); // RTTY
    TypeEach(w, {
                    {"DL1ABC", "599 14", "DL1ABC 599 14 14 DL", "", false},
                    {"VE3ABC", "4 on", "VE3ABC 599 4 ON 4 VE", "", false},
                });
    w.Entry().PopMode->SetListIndex(0); // CW
    EXPECT_EQ(w.Entry().EditNumTX->Text(), "5");
    TypeEach(w, {{"DL2ABC", "14", "DL2ABC 599 14 14 ", "", false}}); // DL counted already
    fw::RecordSet rs = DBModul::DBase->SQLSelect("SELECT callsign, mode, numtx FROM logbook ORDER BY id");
    QStringList sent;
    for (; !rs.AtEOF(); rs.MoveNext())
        sent << rs.Field(0).StringValue() + " " + rs.Field(1).StringValue() + " " + rs.Field(2).StringValue();
    EXPECT_EQ(sent, (QStringList{"DL1ABC RTTY 5 MA", "VE3ABC RTTY 5 MA", "DL2ABC CW 5"}));

    logio::CabrilloJob job;
    job.contestIdx = kWWDX;
    job.myCall = "K1XYZ";
    const logio::TextResult cabrillo = logio::CabrilloText(*DBModul::DBase, job);
    ASSERT_TRUE(cabrillo.ok()) << cabrillo.error.toStdString();
    QStringList qsos;
    for (const QString &line : cabrillo.text.split('\n'))
        if (line.startsWith("QSO:"))
            qsos << line.mid(30).trimmed(); // from the own call on
    EXPECT_EQ(qsos, (QStringList{"K1XYZ         599   5 MA DL1ABC        599  14 DX",
                                 "K1XYZ         599   5 MA VE3ABC        599   4 ON",
                                 "K1XYZ         599      5 DL2ABC        599     14"}));
}

TEST_F(ExchangeWords, TheCallIsACall) {
    WinMain &w = Start(kWWDX, kCqWwStation);
    TypeEach(w, {
                    {"//1", "14", "", "Call has an empty part at a /", true},
                    {"/P", "14", "", "Call has an empty part at a /", true},
                    {"K1-A.B/C", "14", "", "Call may hold letters, digits and / only", true},
                    {"C", "14", "", "Call needs a letter and a digit", true},
                    {"X", "14", "", "Call needs a letter and a digit", true},
                    {"DL2ABC", "14", "DL2ABC 599 14 14 DL", "", false},
                });
}

TEST_F(ExchangeWords, ZonesSerialsAndClassesOfTheOtherContests) {
    struct Contest {
        const char *what;
        int contest;
        Rows info;
        int notes;
        std::vector<Typed> typed;
    };
    const Contest contests[] = {
        {"IARU",
         kIARU,
         {{"MyInfo_1", "DA0HQ"}, {"MyInfo_2", "28"}, {"MyInfo_3", "Eu"}},
         0,
         {{"K1ABC", "599 45", "K1ABC 599 45 5 45", "", false},
          {"K2ABC", "599 ARRL", "K2ABC 599 ARRL 5 ARRL", "", false},
          {"K3ABC", "59945", "", "ITU zone must be 1-90 or a society", false},
          {"K3ABC", "91", "", "ITU zone must be 1-90 or a society", false}}},
        {"WPX",
         kWPX,
         {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}},
         0,
         {{"K1ABC", "599 12", "K1ABC 599 012 5 K1", "", false},
          {"K2ABC", "", "", "Number missing", false},
          {"K2ABC", "12A", "", "Number must be digits", false}}},
        {"WAEDC",
         kWAEDC,
         {{"MyInfo_1", "Eu"}},
         0,
         {{"K1ABC", "599 12", "K1ABC 599 012 5 W1", "", false},
          {"K2ABC", "12 13", "", "Number must be one word", false}}},
        {"ARRL DX, W/VE side",
         kARRLWVESide,
         {{"MyInfo_1", "MA"}},
         0,
         {{"DL2ABC", "599kw", "DL2ABC 599 KW 14 DL", "", false},
          {"F5ABC", "5nn1k", "F5ABC 599 1K 14 F", "", false},
          {"G3ABC", "100", "G3ABC 599 100 14 G", "", false}}},
        {"Field Day",
         kFieldDay,
         {{"MyInfo_1", "2A"}, {"MyInfo_2", "1"}},
         0,
         {{"K1ABC", "5A", "", "Section missing (2A EPA)", false},
          {"K1ABC", "2Z EPA", "", "Class must be 1-99 and A-F (2A EPA)", false},
          {"K1ABC", "2A XYZ", "", "Section XYZ is no ARRL or RAC section", false},
          {"K1ABC", "2A EPA", "K1ABC 599 2A EPA 5 ", "", false}}},
        {"a definition's serial and canton",
         kDefinitionFile,
         HelvetiaInfo(),
         1,
         {{"HB9ABC", "599 12 zh", "HB9ABC 599 012 ZH 14 ZH", "", false},
          {"HB9XYZ", "", "", "Exchange missing", false}}},
    };
    for (const Contest &c : contests) {
        SCOPED_TRACE(c.what);
        WinMain &w = Start(c.contest, c.info, c.notes);
        TypeEach(w, c.typed);
        WinMain::ReleaseInstance();
        DBModul::Close();
    }
}

// IARU Region 1 VHF: the words of the exchange count whichever field they were typed into. Space
// leads from the serial field to the locator; a serial typed there after a report (Space having
// jumped) goes back to the serial, so "599 007 jo80aa" is the report, the serial and the locator;
// Space after the locator leads back to the serial's words, so that "/p" typed then is the call's.
TEST_F(ExchangeWords, VhfWordsCountInEitherField) {
    WinMain &w = Start(kVHF, {});
    EntryPanel &e = w.Entry();
    const struct {
        const char *call;
        std::vector<const char *> keys; // typed, with " " a Space
        const char *stored;             // the newest row, or "" nothing stored
        const char *reason;
        fw::TextField *refused;
    } cases[] = {
        {"DL1ABC", {"599", " ", "007", " ", "jo80aa"}, "DL1ABC 599 007 JO80AA 14 JO80", "", nullptr},
        {"DL2ABC", {"5nn", " ", "8", " ", "jo80ab"}, "DL2ABC 599 008 JO80AB 14 JO80", "", nullptr},
        {"DL3ABC", {"9", " ", "jo62qm"}, "DL3ABC 599 009 JO62QM 14 JO62", "", nullptr},
        // Two words alone are the serial and the locator (a serial may be 599).
        {"DL4ABC", {"599", " ", "jo62qm"}, "DL4ABC 599 599 JO62QM 14 JO62", "", nullptr},
        {"DL5ABC", {"10", " ", "jo62"}, "", "Locator must be whole (JO62QM)", e.EditRxLocator},
        {"DL6ABC", {"599", " ", "jo62qm", " "}, "DL6ABC 599 599 JO62QM 14 JO62", "", nullptr},
        // A part of the call after the locator goes to the call, as in every contest.
        {"HG1ABC", {"7", " ", "jn87ab", " ", "/p"}, "HG1ABC/P 599 007 JN87AB 15 JN87", "", nullptr},
        // Glued to the locator too, and typed as one text.
        {"DK5AA", {"15", " ", "jo40ab/p"}, "DK5AA/P 599 015 JO40AB 14 JO40", "", nullptr},
        {"DK6AA", {"16 jo40ac/p"}, "DK6AA/P 599 016 JO40AC 14 JO40", "", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        e.EditRxLocator->SetText(QString());
        e.EditCall->SetFocus();
        e.EditCall->SelectAll();
        Type(c.call);
        Press(Qt::Key_Tab);
        ASSERT_EQ(Focus(), e.EditNumRX);
        for (const char *k : c.keys) {
            if (QString(k) == " ")
                Press(Qt::Key_Space);
            else
                Type(k);
        }
        const int before = StoredQsos();
        Press(Qt::Key_Return);
        if (*c.stored) {
            ASSERT_EQ(StoredQsos(), before + 1) << w.State().entry.status.toStdString();
            EXPECT_EQ(Newest(), c.stored);
            continue;
        }
        EXPECT_EQ(StoredQsos(), before);
        EXPECT_EQ(w.State().entry.status, c.reason);
        EXPECT_EQ(Focus(), c.refused);
    }
}

} // namespace

} // namespace wintest
