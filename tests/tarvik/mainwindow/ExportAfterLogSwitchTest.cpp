// Export after another log was open in the same run: the Cabrillo form, its file and the
// summary sheet show the score and the operating time of the log open now, never those of the
// log before (a contest without a score shows none).
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "tarvik/windows/WinCabrillo.h"
#include "tarvik/windows/WinExport.h"

#include <QFile>

using namespace tarvik;

namespace wintest {

namespace {

// A file that cannot be opened reads as an empty string, just like a file with nothing in it, so
// callers tell "not written" from "written" by isEmpty().
QString Read(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The line of a file that starts with tag (after its leading blanks), trimmed; empty when
// the file has none.
QString LineOf(const QString &text, const QString &tag) {
    // replace() works in place, hence the copy of the const text. A CRLF end becomes two line
    // feeds and so an extra blank line, which cannot match a non-empty tag. simplified() then
    // folds runs of blanks, so column padding in the file does not matter to the comparison:
    // "CLAIMED-SCORE:   12" comes back as "CLAIMED-SCORE: 12".
    for (const QString &line : QString(text).replace('\r', '\n').split('\n'))
        if (line.trimmed().startsWith(tag))
            return line.trimmed().simplified();
    return QString();
}

// One logbook row as LogWith() inserts it. numrx, m1 and points reach the database only for a
// contest with an exchange; for others they are ignored, which is why kPlain leaves them empty or
// 0.
struct Qso {
    const char *time, *call, *band, *mode, *numrx, *m1, *dxcc, *cnt;
    int points;
};

// Scored QSOs five minutes apart: 40 minutes on the air.
const Qso kWpx[] = {
    {"2024-03-16 10:00:00", "K1AA", "20m", "CW", "001", "K1", "W", "NA", 3},
    {"2024-03-16 10:05:00", "K2BB", "20m", "CW", "002", "K2", "W", "NA", 3},
    {"2024-03-16 10:10:00", "DL3CC", "40m", "CW", "003", "DL3", "DL", "Eu", 1},
    {"2024-03-16 10:15:00", "OK1DD", "40m", "CW", "004", "OK1", "OK", "Eu", 1},
    {"2024-03-16 10:20:00", "JA1EE", "15m", "CW", "005", "JA1", "JA", "As", 3},
    {"2024-03-16 10:25:00", "VK2FF", "15m", "CW", "006", "VK2", "VK", "Oc", 3},
    {"2024-03-16 10:30:00", "PY1GG", "10m", "CW", "007", "PY1", "PY", "SA", 3},
    {"2024-03-16 10:35:00", "ZS6HH", "10m", "CW", "008", "ZS6", "ZS", "Af", 3},
    {"2024-03-16 10:40:00", "W9II", "20m", "CW", "009", "W9", "W", "NA", 3},
};
// Two QSOs a minute apart.
const Qso kPlain[] = {
    {"2024-03-17 08:00:00", "K4MDI", "15m", "SSB", "", "", "W", "NA", 0},
    {"2024-03-17 08:01:00", "K4XYZ", "15m", "SSB", "", "", "W", "NA", 0},
};
// Also one minute apart: 1/60 hour is about 0.02 and prints as .0, while the 40 minutes of kWpx
// are about 0.67 hours and could not.
const Qso kWwdx[] = {
    {"2024-03-17 08:00:00", "K4MDI", "15m", "CW", "5", "W", "W", "NA", 3},
    {"2024-03-17 08:01:00", "JA1AA", "15m", "CW", "25", "JA", "JA", "As", 3},
};

} // namespace

class ExportAfterLogSwitch : public StartupTest {
protected:
    // Creates the log file and fills it by SQL, without going through the entry window: the points
    // are stored as given in the table. Returns the path for the caller to open.
    QString LogWith(const QString &name, int contest, const Rows &info, const Qso *qsos, size_t count) {
        const QString path = MakeLog(name, contest, info);
        const bool exchange = ContestCaps(contest).exchange;
        for (size_t i = 0; i < count; ++i) {
            const Qso &q = qsos[i];
            // The order here is the numbering in the SQL: these seven are ?1 to ?7 in both
            // statements, and ids count from 1.
            fw::SqlParams p{QString::number(i + 1), QString(q.time), QString(q.call), QString(q.band),
                            QString(q.mode),        QString(q.dxcc), QString(q.cnt)};
            // The three values added here become ?8, ?9 and ?10, so they must follow the seven
            // common ones in this order.
            if (exchange) {
                p.push_back(QString(q.numrx));
                p.push_back(QString(q.m1));
                p.push_back(QString::number(q.points));
                Exec(path,
                     "INSERT INTO logbook (id, datetime, callsign, band, mode, rsttx, rstrx, dxcc, cq, cnt, "
                     "trcvr, op, numtx, numrx, m1, m2, points) VALUES (?1, ?2, ?3, ?4, ?5, 599, 599, ?6, 5, "
                     "?7, "
                     "'Station 1', '', '001', ?8, ?9, '', ?10)",
                     p);
            } else {
                Exec(path,
                     "INSERT INTO logbook (id, datetime, callsign, band, mode, rsttx, rstrx, dxcc, cq, cnt, "
                     "trcvr, op) VALUES (?1, ?2, ?3, ?4, ?5, 59, 59, ?6, 5, ?7, 'Station 1', '')",
                     p);
            }
        }
        return path;
    }

    // Log > Export..., Cabrillo, the form's claimed score as shown, and the Cabrillo file and
    // the summary sheet written.
    struct Exported {
        QString shownScore, cabrillo, summary;
    };
    // Both dialog actions are queued before the command runs: the first picks the format and
    // presses Save, the second answers the form which that opens. They run inside
    // _LogExport_Action(), so capturing the locals by reference holds.
    Exported ExportCabrillo(WinMain &w) {
        Exported out;
        const QString cabrillo = Home("out.cbr"), summary = Home("out_Summary.txt");
        // Each case writes to the same two paths. A file left by the case before would otherwise
        // be read as this case's result if the export wrote nothing.
        QFile::remove(cabrillo);
        QFile::remove(summary);
        fw::DialogScript::PushAction([](fw::Window &win) {
            auto *dialog = dynamic_cast<WinExport *>(&win);
            ASSERT_NE(dialog, nullptr);
            dialog->PopSaveAs->SetListIndex(4);
            dialog->PushSave->Push();
        });
        fw::DialogScript::PushAction([&](fw::Window &win) {
            auto *form = dynamic_cast<WinCabrillo *>(&win);
            ASSERT_NE(form, nullptr);
            // Taken before Save is pressed, while the form is still open.
            out.shownScore = form->EditText(12)->Text();
            // The file answers are used in the order they are queued: first the Cabrillo file,
            // then the summary sheet. Both must be waiting before Save is pressed.
            fw::DialogScript::PushFile(cabrillo);
            fw::DialogScript::PushFile(summary);
            form->PushSave->Push();
        });
        EXPECT_TRUE(w._LogExport_Action());
        out.cabrillo = Read(cabrillo);
        out.summary = Read(summary);
        return out;
    }
};

TEST_F(ExportAfterLogSwitch, TheCabrilloScoreAndTimeAreThoseOfTheLogOpenNow) {
    const Rows wpxInfo{{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}};
    const Rows wwdxInfo{{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}};
    struct Case {
        const char *what;
        int first;
        Rows firstInfo;
        const Qso *firstQsos;
        size_t firstCount;
        int second;
        Rows secondInfo;
        const Qso *secondQsos;
        size_t secondCount;
        bool secondScored;
    };
    const Case cases[] = {
        {"WPX, then DX pedition",
         kWPX,
         wpxInfo,
         kWpx,
         std::size(kWpx),
         kDXpedition,
         {},
         kPlain,
         std::size(kPlain),
         false},
        {"WPX, then the unsupported contest",
         kWPX,
         wpxInfo,
         kWpx,
         std::size(kWpx),
         kUnsupported,
         {{"MyInfo_1", "0"}},
         kPlain,
         std::size(kPlain),
         false},
        {"WPX, then WWDX", kWPX, wpxInfo, kWpx, std::size(kWpx), kWWDX, wwdxInfo, kWwdx, std::size(kWwdx),
         true},
    };
    Seed();
    // Numbers the log files, so that each case gets its own pair: first0.rsd and second0.rsd, then
    // first1.rsd and so on.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString first =
            LogWith(QString("first%1.rsd").arg(n), c.first, c.firstInfo, c.firstQsos, c.firstCount);
        const QString second =
            LogWith(QString("second%1.rsd").arg(n), c.second, c.secondInfo, c.secondQsos, c.secondCount);
        ++n;
        WinMain &w = StartWith(first);
        Messages();
        ASSERT_EQ(w.State().contest.ContestIdx, c.first);
        // Copied as a number because the state belongs to the second log after the switch. It must
        // be above 0, or a score carried over could not be told from none.
        const int firstScore = w.State().contest.TotalPoints;
        ASSERT_GT(firstScore, 0);
        // The first log's operating time has been counted.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return w.State().times.AllTimeOn > 0.5; }, 20000));

        fw::DialogScript::PushFile(second);
        ASSERT_TRUE(w._LogOpen_Action());
        ScoresRead(w);
        EXPECT_TRUE(Messages().isEmpty());
        ASSERT_EQ(w.State().contest.ContestIdx, c.second);

        const Exported e = ExportCabrillo(w);
        // LineOf() finds no line in an empty text, which is just what the unscored cases expect;
        // without these two checks a failed export would pass there.
        ASSERT_FALSE(e.cabrillo.isEmpty());
        ASSERT_FALSE(e.summary.isEmpty());
        const QString score = c.secondScored ? QString::number(w.State().contest.TotalPoints) : QString();
        if (c.secondScored) {
            EXPECT_GT(w.State().contest.TotalPoints, 0);
            // If both logs had the same score, the comparisons below could not show which log it
            // came from.
            EXPECT_NE(w.State().contest.TotalPoints, firstScore);
        }
        // No line at all where the contest has no score.
        const QString line = score.isEmpty() ? QString() : "CLAIMED-SCORE: " + score;
        EXPECT_EQ(e.shownScore, score);
        EXPECT_EQ(LineOf(e.cabrillo, "CLAIMED-SCORE:"), line);
        EXPECT_EQ(LineOf(e.summary, "CLAIMED-SCORE:"), line);
        // Two QSOs a minute apart: nothing of the first log's 40 minutes.
        EXPECT_EQ(LineOf(e.summary, "OPERATING TIME:"), "OPERATING TIME: .0 hours");

        // The next case starts its own main window and log in the same process, so window,
        // database and leftover dialog answers go first. w must not be used after this.
        WinMain::ReleaseInstance();
        DBModul::Close();
        fw::DialogScript::Clear();
    }
}

} // namespace wintest
