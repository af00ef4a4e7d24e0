#pragma once
// The statistics windows' tests: an open log in a scratch folder with QSOs written as the
// logger stores them, scripted dialogs, and a wait for a window's count to arrive.

#include "tests/common/CaptionFit.h"
#include "tests/common/TestSupport.h"

#include "tarvik/core/AppState.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/windows/StatCharts.h"
#include "tarvik/windows/StatWindow.h"

#include "common/country/CountryDbSchema.h"
#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace stattest {

struct Qso {
    QString datetime, call, band, mode;
    QString cnt = QStringLiteral("Eu"), dxcc = QStringLiteral("DL");
    int cq = 14;
    QString op = QString(), trcvr = QString(), doub = QString();
};

class StatWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::DialogScript::SetScripted(true);
        fw::DialogScript::SetFailureHook(
            [](const QString &what) { ADD_FAILURE() << "unexpected dialog: " << what.toStdString(); });
        fw::DialogScript::Clear();
        QFile::remove(fw::Paths::PreferencesFile("TarvikOwn.plist"));
        tarvik::AppState::Instance().OpenWindows.clear();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        DXCC::ClearTables();
        CountryEnv::SetEnvironment(nullptr);
        for (fw::Window *w : fw::Window::OpenWindows())
            if (dynamic_cast<tarvik::StatWindow *>(w))
                w->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // closed windows go now
        DBModul::Close();
        tarvik::AppState::Instance().OpenWindows.clear();
        fw::DialogScript::Clear();
    }

    // A log of the contest, open as the logger's log.
    void OpenLog(int contest = 1) {
        const QString path = dir.filePath("stats.rsd");
        ASSERT_TRUE(DBModul::CreateLogFile(path, contest, {}));
        DBModul::DBInit(path);
        ASSERT_TRUE(DBModul::DBisConnected);
    }
    void Add(const std::vector<Qso> &qsos) {
        fw::Database &db = *DBModul::DBase;
        ASSERT_TRUE(db.BeginTransaction());
        for (const Qso &q : qsos) {
            // The reports Return gives a QSO of its mode.
            const int report = q.mode == QLatin1String("SSB") || q.mode == QLatin1String("FM") ? 59 : 599;
            ASSERT_TRUE(
                db.SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode, cnt, dxcc, cq, op, "
                              "trcvr, doub, rsttx, rstrx) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                              {q.datetime, q.call, q.band, q.mode, q.cnt, q.dxcc, q.cq, q.op, q.trcvr, q.doub,
                               report, report}))
                << db.ErrorMessage().toStdString();
        }
        ASSERT_TRUE(db.Commit());
    }

    // A small country database: DL and G (zone 14, Europe), W with the call-area zones (K, W).
    void LoadCountries(bool vhf = false) {
        const QString path = dir.filePath("DXCC.rsd");
        {
            fw::Database db(path);
            ASSERT_TRUE(db.CreateDatabaseFile());
            for (const char *sql : CountryDb::kDxccTables)
                ASSERT_TRUE(db.SQLExecute(sql));
            const struct {
                const char *key, *name;
                int zone, itu;
                const char *cnt;
                int adif;
                const char *prefixes[2];
            } rows[] = {{"DL", "Fed. Rep. of Germany", 14, 28, "Eu", 230, {"DL", "DK"}},
                        {"G", "England", 14, 27, "Eu", 223, {"G", "M"}},
                        {"W", "United States", 5, 8, "NA", 291, {"K", "W"}}};
            for (const auto &r : rows) {
                ASSERT_TRUE(
                    db.SQLExecute(CountryDb::kInsertDxcc, {r.key, r.name, r.zone, r.itu, r.cnt, r.adif, ""}));
                for (const char *pre : r.prefixes)
                    ASSERT_TRUE(
                        db.SQLExecute(CountryDb::kInsertPrefix, {pre, r.key, "1900-01-01", "9999-12-31"}));
            }
        }
        ASSERT_TRUE(DXCC::LoadTables(path).ok());
        auto env = std::make_shared<CountryEnv::FixedEnvironment>();
        env->vhfContest = vhf;
        CountryEnv::SetEnvironment(env);
    }

    // Runs the event loop until the window's count has arrived.
    template <class W> static void Settle(W &w) {
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !w.Counting(); }, 10000));
    }

    // Fails for every text of the canvas's last painting that is cut or overlaps another.
    static void ExpectTextsFit(tarvik::charts::ChartCanvas &c, const char *what) {
        c.Render();
        const QStringList problems = tarvik::charts::TextProblems(c.DrawnTexts());
        EXPECT_TRUE(problems.isEmpty()) << what << ": " << problems.join("; ").toStdString();
    }

    QTemporaryDir dir;
};

} // namespace stattest
