// A QSO's country follows the country file in use: QSOs logged while DXCC.rsd could not be read
// (its question declined) take their countries once a whole country file is in use (the shipped
// one put in its place at the next start), and the score is worked out again. A log of many such
// QSOs is given them a piece at a time, the window answering between the pieces.
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "tarvik/logdb/LogWriter.h"

#include <QApplication>
#include <QtTest/QTest>

using namespace tarvik;

namespace wintest {

namespace {

class CountryFileChange : public StartupTest {
protected:
    WinMain &Start(const QString &log, const char *answer) {
        fw::DialogScript::Push(answer); // the damaged country file's question
        WinMain &w = StartWith(log);
        fw::DoEvents(0);
        ToFront(w);
        EXPECT_EQ(Messages(), QStringList{}) << "the question waits for the operator";
        EXPECT_EQ(OpenQuestions(w), 1);
        return w;
    }
    // call, country key, continent, zone and received zone of each QSO, in id order.
    static QStringList Stored() {
        QStringList out;
        fw::RecordSet rs =
            DBModul::DBase->SQLSelect("SELECT callsign, dxcc, cnt, cq, numrx FROM logbook ORDER BY id");
        for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext())
            out << QStringList{rs.Field(0).StringValue(), rs.Field(1).StringValue(),
                               rs.Field(2).StringValue(), rs.Field(3).StringValue(),
                               rs.Field(4).StringValue()}
                       .join(' ');
        return out;
    }
    // The score line of the log scored anew from its rows.
    static QString ScoredAnew(WinMain &w) {
        Scoring fresh;
        EXPECT_TRUE(fresh.Open(*DBModul::DBase, w.LogScoring().Context()));
        return fresh.TotalPoints().text;
    }
    const Rows kWwdx{{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}};
};

} // namespace

TEST_F(CountryFileChange, QsosLoggedWithoutACountryTakeItWhenTheShippedFileComesIntoUse) {
    Seed();
    ASSERT_TRUE(
        testsupport::DamageFile(fw::Paths::DataFile("DXCC.rsd"), testsupport::Damage::ZeroedFirstPage));
    const QString log = MakeLog("wwdx.rsd", 1, kWwdx);

    // The question declined: the QSOs are stored without their countries.
    {
        WinMain &w = Start(log, "No");
        Messages();
        for (const auto &[call, zone] : {std::pair{"vk2zz", "30"}, {"zs6kil", "38"}}) {
            Type(call);
            Press(Qt::Key_Tab);
            Type(zone);
            Press(Qt::Key_Return);
        }
        ASSERT_EQ(Stored(), (QStringList{"VK2ZZ  \?\? 30 30", "ZS6KIL  \?\? 38 38"}));
        EXPECT_EQ(w.StaticTotal->Text(), "6 QSO Pts x 2 Mpl = 12 Total") << "the zones count, no country";
        WinMain::ReleaseInstance();
        DBModul::Close();
    }

    // The next start: the shipped file put in its place; the QSOs get their countries and the
    // score follows; the QSO typed next is scored with the rest.
    WinMain &w = Start(log, "Yes");
    fw::DoEvents(0);
    ASSERT_TRUE(DXCC::DXCCBaseValid);
    EXPECT_EQ(Messages().size(), 1) << "the question, answered";
    EXPECT_EQ(Stored(), (QStringList{"VK2ZZ VK Oc 30 30", "ZS6KIL ZS Af 38 38"}));
    EXPECT_EQ(w.StaticTotal->Text(), "6 QSO Pts x 4 Mpl = 24 Total");
    EXPECT_EQ(w.StaticTotal->Text(), ScoredAnew(w));
    Type("vk3abc");
    Press(Qt::Key_Tab);
    Type("30");
    Press(Qt::Key_Return);
    EXPECT_EQ(Stored().value(2), "VK3ABC VK Oc 30 30");
    EXPECT_EQ(w.StaticTotal->Text(), "9 QSO Pts x 4 Mpl = 36 Total");
    EXPECT_EQ(w.StaticTotal->Text(), ScoredAnew(w));
    EXPECT_EQ(Messages(), QStringList{}) << "nothing to answer";
}

// Many QSOs, and the zone a QSO took from its country: a WWDX QSO logged with its zone field
// empty took the unknown country's 0 and takes the country's zone; an IARU QSO's ITU zone the
// same, while a society keeps its name. A call the file cannot place either keeps no country.
TEST_F(CountryFileChange, TheZoneTakenFromTheCountryFollowsAndManyQsosAreScoredAtOnce) {
    Seed();
    struct Case {
        const char *what;
        int contest;
        Rows info;
        QStringList qsos;  // call and numrx as stored
        QStringList after; // Stored() once started
    };
    QStringList many, manyAfter;
    for (int i = 0; i < 60; ++i) {
        const QString call = QString("VK2A%1%2").arg(QChar('A' + i % 26)).arg(QChar('A' + i / 26));
        many << call + " 30";
        manyAfter << call + " VK Oc 30 30";
    }
    const Case cases[] = {
        {"WWDX, zone empty", 1, kWwdx, {"VK2ZZ 0", "Q0ZZ 0"}, {"VK2ZZ VK Oc 30 30", "Q0ZZ  \?\? 0 0"}},
        {"IARU",
         3,
         {{"MyInfo_1", "DA0HQ"}, {"MyInfo_2", "28"}, {"MyInfo_3", "Eu"}},
         {"VK2ZZ 0", "DL0XX DARC"},
         {"VK2ZZ VK Oc 30 59", "DL0XX DL Eu 14 DARC"}},
        {"WWDX, many", 1, kWwdx, many, manyAfter},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString log = MakeLog(QString("log%1.rsd").arg(++n), c.contest, c.info);
        for (int i = 0; i < c.qsos.size(); ++i) {
            const QStringList q = c.qsos[i].split(' ');
            Exec(log,
                 "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, dxcc, cnt, cq, numtx, "
                 "numrx, points, trcvr, op) VALUES (?, ?, '20m', 'CW', 599, 599, '', ?, 0, '14', ?, 3, "
                 "'Station', 'op')",
                 {QString("2024-10-26 10:%1:00").arg(i, 2, 10, QChar('0')), q[0], "\?\?", q[1]});
        }
        WinMain &w = StartWith(log);
        fw::DoEvents(0);
        EXPECT_EQ(Messages(), QStringList{});
        EXPECT_EQ(Stored(), c.after);
        EXPECT_EQ(w.StaticTotal->Text(), ScoredAnew(w));
        WinMain::ReleaseInstance();
        DBModul::Close();
    }
}

// A log of 9,000 QSOs stored without their countries (written by another program): they are given
// them a piece at a time, each in a transaction of its own, and the window's event loop runs between
// the pieces: a QSO typed while they go on is stored, scored with the rest, and the pieces go on to
// the last QSO.
TEST_F(CountryFileChange, ManyQsosAreGivenTheirCountriesAPieceAtATimeTheWindowAnswering) {
    Seed();
    const QString log = MakeLog("many.rsd", 1, kWwdx);
    Exec(
        log,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9000) INSERT INTO logbook "
        "(datetime, callsign, band, mode, rsttx, rstrx, dxcc, cnt, cq, numtx, numrx, points, trcvr, op) "
        "SELECT "
        "printf('2024-10-26 %02d:%02d:%02d', i / 3600, i / 60 % 60, i % 60), 'VK2' || char(65 + i % 26) || "
        "char(65 + i / 26 % 26) || char(65 + i / 676 % 26), '20m', 'CW', 599, 599, '', '', 0, '14', '30', 0, "
        "'Station', 'op' FROM n",
        {});
    const auto withoutCountry = [] {
        return DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook WHERE dxcc IS NULL OR dxcc = ''")
            .IntegerValue();
    };
    WinMain &w = StartWith(log);
    // Once the first piece is written: the operator's QSO, while pieces remain.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return withoutCountry() < 9000; }, 120000));
    EXPECT_GT(withoutCountry(), 0) << "the window answered before every piece was written";
    ToFront(w);
    Type("zs6kil");
    Press(Qt::Key_Tab);
    Type("38");
    Press(Qt::Key_Return);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return withoutCountry() == 0; }, 120000))
        << withoutCountry() << " QSOs without a country";
    fw::DoEvents(0);
    EXPECT_EQ(Messages(), QStringList{});
    const QStringList stored = Stored();
    ASSERT_EQ(stored.size(), 9001);
    EXPECT_EQ(stored.filter(" VK Oc 30 30").size(), 9000);
    EXPECT_TRUE(stored.contains("ZS6KIL ZS Af 38 38"));
    EXPECT_EQ(w.StaticTotal->Text(), ScoredAnew(w));
}

} // namespace wintest
