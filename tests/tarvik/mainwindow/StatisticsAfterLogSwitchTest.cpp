// The statistics list below the entry line after another log was opened in the same run
// (Log > Open, or the log opened again after another file was put under its name): it shows
// the figures of the log open now, never an empty grid or those of the log before.
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "tarvik/logdb/ContestStatsQueries.h"
#include "tarvik/stats/ContestTables.h"

#include <QFileInfo>

#include <cstdio>

using namespace tarvik;

namespace wintest {

class StatisticsAfterLogSwitch : public StartupTest {
protected:
    // A log of the contest with these QSOs on 20 m CW, a minute apart.
    QString LogOf(const QString &name, int contest, const QStringList &calls) {
        const QString path = MakeLog(name, contest, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
        for (int i = 0; i < calls.size(); ++i)
            Exec(
                path,
                "INSERT INTO logbook (id, datetime, callsign, band, mode, rsttx, rstrx, dxcc, cq, cnt, "
                "trcvr, "
                "op) VALUES (?1, ?2, ?3, '20m', 'CW', 599, 599, 'DL', 14, 'Eu', 'Station 1', '')",
                {QString::number(i + 1), QString("2024-03-16 10:%1:00").arg(i, 2, 10, QChar('0')), calls[i]});
        return path;
    }
    // The cells a full count of the open log gives in the view shown, and what the list and the
    // state's table show of them.
    using Cells = std::map<std::pair<int, int>, QString>;
    static Cells Counted(WinMain &w) {
        stats::LogTally t(false);
        DBModul::EachContestStatsRow(
            *DBModul::DBase, [&](const DBModul::ContestStatsRow &r) { t.Put(r); }, {}, nullptr);
        Cells m;
        for (const auto &c :
             stats::BuiltInTable(t, w.State().contest.ContestIdx, w.State().contest.statistic).cells)
            m[{c.row, c.column}] = c.text;
        return m;
    }
    static Cells Shown(WinMain &w) {
        Cells m;
        for (const auto &[cell, text] : Counted(w)) {
            m[cell] = w.ListStatistc->Cell(cell.first, cell.second);
            if (w.State().contest.Statistics.Cell(cell.first, cell.second) != m[cell])
                m[cell] += " (table " + w.State().contest.Statistics.Cell(cell.first, cell.second) + ")";
        }
        return m;
    }
    static std::string Dump(WinMain &w) {
        std::string s = "view " + std::to_string(w.State().contest.statistic) + "\n";
        for (const auto &[cell, text] : Counted(w))
            s += std::to_string(cell.first) + "," + std::to_string(cell.second) + " want " +
                 text.toStdString() + " shown " +
                 w.ListStatistc->Cell(cell.first, cell.second).toStdString() + "\n";
        return s;
    }
    // The number of QSOs the list shows in its total row.
    static QString TotalQsos(WinMain &w) {
        const int column = ContestCaps(w.State().contest.ContestIdx).scoreLine ? 4 : 3;
        return w.ListStatistc->Cell(11, column);
    }
};

// For the DX pedition (whose list shows a view of the modes) and a contest: the first log's
// figures, then the second log's after Log > Open or after a restore put the second log's file
// under the first one's name (a new file renamed over it, as rsync does).
TEST_F(StatisticsAfterLogSwitch, TheListShowsTheFiguresOfTheLogOpenNow) {
    Seed();
    int n = 0;
    for (const int contest : {kDXpedition, kWPX})
        for (const bool replaced : {false, true}) {
            SCOPED_TRACE(std::string(replaced ? "replaced" : "Log > Open") + ", contest " +
                         std::to_string(contest));
            const QString first = LogOf(QString("first%1.rsd").arg(n), contest, {"K1AA", "K2BB", "DL3CC"});
            const QString second =
                LogOf(QString("second%1.rsd").arg(n), contest, {"OK1DD", "JA1EE", "VK2FF", "PY1GG", "ZS6HH"});
            ++n;
            WinMain &w = StartWith(first);
            EXPECT_TRUE(Messages().isEmpty());
            ASSERT_TRUE(testsupport::PumpUntil([&] { return TotalQsos(w) == "3"; }, 20000)) << Dump(w);
            if (replaced) {
                ASSERT_EQ(::rename(second.toLocal8Bit().constData(), first.toLocal8Bit().constData()), 0);
                ASSERT_TRUE(
                    testsupport::PumpUntil([&] { return QFileInfo::exists(first + ".replaced"); }, 5000));
            } else {
                fw::DialogScript::PushFile(second);
                ASSERT_TRUE(w._LogOpen_Action());
                EXPECT_TRUE(Messages().isEmpty());
            }
            EXPECT_TRUE(testsupport::PumpUntil([&] { return TotalQsos(w) == "5"; }, 20000)) << Dump(w);
            EXPECT_EQ(Shown(w), Counted(w));
            WinMain::ReleaseInstance();
            DBModul::Close();
            fw::DialogScript::Clear();
        }
}

} // namespace wintest
