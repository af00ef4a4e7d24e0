// The full-log window on filled logs: opening (title, count, filter items, registry),
// filters and sorts from the popups, the edit row, the report checks, saving an edit (one
// write; the scoring follows and equals a full rebuild afterwards), a refused write, the
// list following changes made elsewhere, closing, the menu commands and its looks.
#include "tests/common/CaptionFit.h"
#include "tests/common/TestSupport.h"
#include "tests/tarvik/contest/ContestTraffic.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/PluginEngine.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/core/AppState.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/windows/WinLog.h"

#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"
#include "framework/gui/Graphics.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

using tarvik::LogEvent;
using tarvik::WinLog;

// The edits in EditsAreRescoredAsAFullRebuild draw their new calls from the same pool as the
// logged traffic, so an edited call can meet one that is already in the log.
const QStringList kCalls{"DL1ABC", "DK2XY", "W1AW",  "K3LR",  "VE3EJ", "JA1ABC", "UA9XX", "G4BUO",
                         "F5IN",   "ON4UN", "OK1RR", "SP5ZZ", "I2XYZ", "EA8AA",  "PY2AA", "ZS6A",
                         "VK2AB",  "ZL1AA", "OH2BH", "SM5AA", "LA9XX", "HB9ABC", "OE1XA", "S52AA",
                         "9A1A",   "YU1AA", "LZ1AA", "UR5AA", "4X4AA", "N1MM",   "W6ABC", "VE7CC"};

// Each test gets a new temporary directory and its own hub and scoring, but the database, plug-in,
// DXCC tables, country environment and AppState are global. TearDown has to put those back, or one
// test's log would reach into the next.
class WinLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const DXCC::LoadReport r = DXCC::LoadTables(qEnvironmentVariable("TARVIK_RESOURCES") + "/DXCC.rsd");
        ASSERT_TRUE(r.ok()) << r.details.join("; ").toStdString();
    }
    void TearDown() override {
        // The order matters: the window goes first, while log and hub still exist. Then the
        // subscription is cancelled, because its handler calls scoring, and scoring closes before
        // the database it was opened on.
        if (WinLog *w = WinLog::IfOpen())
            w->Close();
        following.Cancel();
        scoring.Close();
        DBModul::Close();
        Plugin::DeInit();
        DXCC::ClearTables();
        CountryEnv::SetEnvironment(nullptr);
        // AppState outlives the fixture, and the tests compare OpenWindows with an exact list, so
        // a leftover name would fail a later test.
        tarvik::AppState::Instance().OpenWindows.clear();
    }

    // A log of the contest with n QSOs of made-up traffic, scored as logged; the scoring
    // then follows the log's events as the main window's does.
    void OpenLog(int contest, int n, std::shared_ptr<tarvik::DefinitionRules> rules = nullptr) {
        // The counter gives every log of a test its own file, as some tests open several in one
        // directory. The first is log1.rsd, which the title check relies on.
        const QString path = dir.filePath(QString("log%1.rsd").arg(++logs));
        // A failed ASSERT leaves only this helper, not the test that called it; that is also why
        // the helper must return void.
        ASSERT_TRUE(DBModul::CreateLogFile(path, contest, {}));
        DBModul::DBInit(path);
        ASSERT_TRUE(DBModul::DBisConnected);
        fw::Database &db = *DBModul::DBase;
        // SQLite then no longer waits for the disk at each commit. Durability is of no use for a
        // file that is deleted with the temporary directory.
        db.SQLExecute("PRAGMA synchronous = OFF");
        // The band table of the log's contest, as the logger sets it when a log opens.
        auto env = std::make_shared<CountryEnv::FixedEnvironment>();
        env->contestIdx = contest;
        env->vhfContest = tarvik::ContestCaps(contest).vhfBands;
        CountryEnv::SetEnvironment(env);
        // The context is a member because Host() and RebuildChanges() read it later: the window
        // and the comparing evaluation must see the same contest and home station as the scoring
        // opened here.
        ctx.ContestIdx = contest;
        ctx.MyDXCC = "DL";
        ctx.MyCnt = "Eu";
        ctx.MyITU = 28;
        ctx.MyLocator = "JO31AB";
        ctx.DL = true;
        ctx.BandIndex = 5;
        // The rules are set before Open, as in RebuildChanges(). They stay null for the built-in
        // contests; a definition-file contest passes its engine.
        scoring.SetDefinitionRules(rules);
        ASSERT_TRUE(scoring.Open(db, ctx));
        // A definition-file contest is filled with WPX traffic; every other contest gets traffic
        // of its own kind.
        contesttest::Traffic traffic(contest == tarvik::kDefinitionFile ? tarvik::kWPX : contest, kCalls,
                                     4711u, 20);
        tarvik::MultiTable multi{};
        // One transaction around all contacts and the UPDATE spares a commit for each QSO.
        db.BeginTransaction();
        for (int i = 0; i < n; ++i)
            ASSERT_GT(contesttest::LogContact(db, scoring, traffic.Next(), multi).id, 0);
        // The first CASE has no ELSE, so ids with remainder 2 get a NULL operator: id 3 is DL1ABC,
        // id 4 is O'B, id 5 is NULL. That gives the Nil filter rows to find, and the apostrophe
        // shows whether a filter value is quoted properly. Even ids are at Station 1, odd ones at
        // Station 2.
        db.SQLExecute("UPDATE logbook SET op = CASE id % 3 WHEN 0 THEN 'DL1ABC' WHEN 1 THEN 'O''B' END, "
                      "trcvr = CASE id % 2 WHEN 0 THEN 'Station 1' ELSE 'Station 2' END");
        db.Commit();
        // The hub is joined only after the filling, whose contacts LogContact has already been
        // given the scoring for. From here on, each logged, edited or deleted QSO is rescored
        // through its event, which is what the edit tests depend on.
        scoring.SetEvents(&hub);
        following = hub.Subscribe([this](const LogEvent &e) {
            if (e.kind == LogEvent::Kind::QsoLogged || e.kind == LogEvent::Kind::QsoEdited ||
                e.kind == LogEvent::Kind::QsoDeleted)
                scoring.Refresh(e.qso.id);
        });
    }
    // Call this after OpenLog, and after Plugin::Init for a definition-file contest: it copies the
    // contest from ctx and the number of multipliers from the plug-in model at the time of the
    // call.
    tarvik::FullLogHost Host() {
        tarvik::FullLogHost h;
        h.events = &hub;
        h.contestIdx = ctx.ContestIdx;
        h.pluginContest = ctx.ContestIdx == tarvik::kDefinitionFile;
        h.numberOfMultis = Plugin::Model().NumberOfMultis;
        h.contest = "Test Contest";
        h.mainMode = "CW";
        h.myCnt = "Eu";
        h.owner.contestIdx = ctx.ContestIdx;
        h.owner.pluginContest = h.pluginContest;
        h.owner.dl = true;
        // Every question is answered with yes at once, so no test waits for an operator.
        h.ask = [this](tarvik::logging::Question) {
            ++asked;
            return true;
        };
        // Counts the window's reports that editing is over: one when a window with saved edits
        // closes, none when nothing was edited.
        h.editsDone = [this] { ++editsDone; };
        h.exportShown = [this](const DBModul::LogFilter &f) { exported.push_back(f); };
        return h;
    }
    // The condition goes into the SQL as it stands, so a quote inside a value must be doubled by
    // the caller, as in 'O''B'. The default "1" is true for every row and counts the whole log.
    std::int64_t Count(const QString &where = "1") {
        return DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook WHERE " + where).IntegerValue();
    }
    // Rows a fresh full evaluation of the log would change: none when every edit was rescored.
    int RebuildChanges() {
        // A second Scoring on the same database, with an engine of its own, shares no running
        // state with the one under test. A difference between following the events and evaluating
        // from the start therefore shows as a changed row.
        tarvik::Scoring fresh;
        fresh.SetDefinitionRules(scoring.Definition() ? std::make_shared<Plugin::Engine>(Plugin::Model())
                                                      : nullptr);
        // This must be EXPECT, because ASSERT returns without a value and cannot be used in a
        // function that returns int.
        EXPECT_TRUE(fresh.Open(*DBModul::DBase, ctx));
        return fresh.Rebuild();
    }
    // Reads the cells from the list widget, in the order shown, so that the tests check what the
    // operator sees and not what the database holds.
    QStringList Column(WinLog &w, int col) {
        QStringList out;
        for (int r = 0; r < w.ListLog->ListCount(); ++r)
            out << w.ListLog->Cell(r, col);
        return out;
    }

    // Members are destroyed in reverse order: the subscription before the hub it belongs to, and
    // the directory with its files last of all.
    QTemporaryDir dir;
    int logs = 0;
    tarvik::ContestContext ctx;
    tarvik::Scoring scoring;
    tarvik::LogEvents hub;
    tarvik::LogEvents::Subscription following;
    int asked = 0, editsDone = 0;
    std::vector<DBModul::LogFilter> exported;
};

TEST_F(WinLogTest, OpensOnTheWholeLogWithItsFilterItems) {
    OpenLog(tarvik::kWPX, 300);
    WinLog &w = WinLog::Open(Host());
    EXPECT_TRUE(w.Title().endsWith(QString("log1.rsd (Test Contest)"))) << w.Title().toStdString();
    EXPECT_TRUE(w.Title().startsWith("Full Log - /"));
    EXPECT_EQ(w.ListLog->ListCount(), 300);
    EXPECT_EQ(w.StaticCount->Text(), "300 QSOs in list");
    EXPECT_EQ(w.Filter(), DBModul::LogFilter{});
    EXPECT_EQ(tarvik::AppState::Instance().OpenWindows, QStringList{"WinLog"});
    // Date order; every column of the row in table order.
    const QStringList times = Column(w, 1);
    // Dates are stored as YYYY-MM-DD HH:MM:SS, so sorting them as text is sorting them by time.
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    // The list has 20 columns, yet cell 22 can be read: a row keeps all fields of the table, also
    // those beyond the visible columns. The value is compared with the earliest QSO, equal times
    // being ordered by id.
    EXPECT_EQ(w.ListLog->ColumnCount(), 20);
    EXPECT_EQ(w.ListLog->Cell(0, 22),
              DBModul::DBase->SQLScalar("SELECT callarea FROM logbook ORDER BY datetime, id LIMIT 1")
                  .StringValue());

    EXPECT_EQ(w.PopupShow->ListCount(), 4); // All, Nil, DL1ABC, O'B
    EXPECT_EQ(w.PopupShow->List(3), "O'B");
    EXPECT_EQ(w.PopStation->ListCount(), 4);
    EXPECT_EQ(w.PopDate->List(w.PopDate->ListCount() - 1), "2024-10-26, Sat");
    // "All" and the 24 hours, so index 1 is hour 00, which the filter test uses.
    EXPECT_EQ(w.PopHour->ListCount(), 25);
    // In this contest the ten sort orders that are there even without a log are followed by
    // "Multi" at index 10.
    EXPECT_EQ(w.PopSort->ListCount(), 11);
    EXPECT_EQ(w.PopSort->List(10), "Multi");
    EXPECT_EQ(w.PopLogBand->List(0), "All");
    EXPECT_EQ(w.PopBand->ListCount(), 10);
    EXPECT_FALSE(w.PushSave->isEnabled());
    EXPECT_FALSE(w.EditCQ->isVisible());
    EXPECT_FALSE(w.EditID->isVisible());
    EXPECT_EQ(w.PopMode->Text(), "RTTY");

    // Opening again gives the same window, registered once.
    EXPECT_EQ(&WinLog::Open(Host()), &w);
    EXPECT_EQ(tarvik::AppState::Instance().OpenWindows, QStringList{"WinLog"});
    w.Close();
    EXPECT_TRUE(tarvik::AppState::Instance().OpenWindows.isEmpty());
    // The window was opened and closed without a saved edit, so the host hears nothing.
    EXPECT_EQ(editsDone, 0);
}

// With no log open, the popups hold just their fixed items: All and Nil for the operator, and the
// sort orders without "Multi".
TEST_F(WinLogTest, WithoutALogTheListIsEmpty) {
    WinLog &w = WinLog::Open(Host());
    EXPECT_EQ(w.Title(), "Full Log");
    EXPECT_EQ(w.ListLog->ListCount(), 0);
    EXPECT_EQ(w.StaticCount->Text(), "0 QSOs in list");
    EXPECT_EQ(w.PopupShow->ListCount(), 2);
    EXPECT_EQ(w.PopSort->ListCount(), 10);
}

TEST_F(WinLogTest, PopupsFilterAndSortTheList) {
    OpenLog(tarvik::kWPX, 300);
    WinLog &w = WinLog::Open(Host());
    w.PopLogBand->SetListIndex(5); // 20m
    // removeDuplicates returns how many entries it took out. If all n rows are 20m, n - 1 go: 40
    // rows give 39. A second band in the list, or an empty list, would break the equation.
    EXPECT_EQ(Column(w, 3).removeDuplicates(), Count("band = '20m'") - 1);
    EXPECT_EQ(w.ListLog->ListCount(), Count("band = '20m'"));
    EXPECT_EQ(w.StaticCount->Text(), QString("%1 QSOs in list").arg(Count("band = '20m'")));
    // The operator filter adds to the band filter and does not replace it; the count below asks
    // for both.
    w.PopupShow->SetListIndex(3); // O'B
    EXPECT_EQ(w.ListLog->ListCount(), Count("band = '20m' AND op = 'O''B'"));
    EXPECT_EQ(*w.Filter().op, "O'B");
    // Nil has to find operators that are NULL as well as empty ones.
    w.PopupShow->SetListIndex(1); // Nil
    EXPECT_EQ(w.ListLog->ListCount(), Count("band = '20m' AND (op IS NULL OR op = '')"));
    // Both filters go back to All first, so that the sort is checked on all 300 QSOs.
    w.PopupShow->SetListIndex(0);
    w.PopLogBand->SetListIndex(0);
    w.PopSort->SetListIndex(2); // Call
    const QStringList calls = Column(w, 2);
    EXPECT_EQ(calls.size(), 300);
    EXPECT_TRUE(std::is_sorted(calls.begin(), calls.end()));
    w.PopSort->SetListIndex(10); // Multi: m1
    EXPECT_EQ(w.Filter().sort, DBModul::LogFilter::Sort::M1);
    w.PopHour->SetListIndex(1); // 00
    // In "2024-10-26 00:15:00" the hour starts at position 11 counted from 0. SQL's substr counts
    // from 1, hence the 12 in the query below.
    for (const QString &t : Column(w, 1))
        EXPECT_EQ(t.mid(11, 2), "00");
    EXPECT_EQ(w.ListLog->ListCount(), Count("substr(datetime, 12, 2) = '00'"));

    // Log > Export... from this window hands its choice on.
    EXPECT_FALSE(w._LogExport_Action());
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_EQ(exported[0], w.Filter());
}

TEST_F(WinLogTest, PickingARowFillsTheEditRowAndLocksTheFilters) {
    // The columns after the exchange lie at different places in each contest, so cq, station and
    // op hold the cell index expected for that contest. The exchange flag says whether the number
    // fields are shown at all.
    struct Case {
        int contest;
        int cq, station, op;
        bool exchange;
    };
    for (const Case &c :
         {Case{tarvik::kWAEDC, 17, 19, 20, true}, Case{tarvik::kDXpedition, 11, 13, 14, false},
          Case{tarvik::kIARU, 16, 18, 19, true}}) {
        OpenLog(c.contest, 40);
        WinLog &w = WinLog::Open(Host());
        // Selecting a row is what starts an edit: it fills the fields, enables Save and locks the
        // filters and the sort.
        w.ListLog->SetListIndex(7);
        const auto cell = [&](int col) { return w.ListLog->Cell(7, col); };
        EXPECT_EQ(w.EditID->Text(), cell(0));
        EXPECT_EQ(w.EditDate->Text(), cell(1));
        EXPECT_EQ(w.EditCall->Text(), cell(2));
        EXPECT_EQ(w.PopBand->Text(), cell(3));
        EXPECT_EQ(w.PopMode->Text(), cell(4));
        EXPECT_EQ(w.EditrstTX->Text(), cell(5));
        EXPECT_EQ(w.EditCQ->Text(), cell(c.cq));
        EXPECT_EQ(w.EditStation->Text(), cell(c.station));
        EXPECT_EQ(w.EditOp->Text(), cell(c.op));
        EXPECT_EQ(w.EditNumTX->isVisible(), c.exchange);
        if (c.exchange)
            EXPECT_EQ(w.EditNumRx->Text(), cell(8));
        else
            EXPECT_EQ(w.EditNumRx->Text(), "");
        EXPECT_TRUE(w.PushSave->isEnabled());
        EXPECT_FALSE(w.PopSort->isEnabled());
        EXPECT_FALSE(w.PopLogBand->isEnabled());

        // A new mode brings its usual reports with it: both fields change to 59 for SSB, whatever
        // the row held.
        w.PopMode->SetListIndex(2); // SSB
        EXPECT_EQ(w.EditrstRX->Text(), "59");
        EXPECT_EQ(w.EditrstTX->Text(), "59");
        const int beeps = fw::BeepCount();
        // One digit is too short for an SSB report and beeps once; 59 adds no beep. The handler is
        // called directly, so the check needs no real change of focus.
        w.EditrstTX->SetText("5");
        w.EditrstTX_LostFocus();
        EXPECT_EQ(fw::BeepCount(), beeps + 1);
        w.EditrstTX->SetText("59");
        w.EditrstTX_LostFocus();
        EXPECT_EQ(fw::BeepCount(), beeps + 1);

        // The stored mode is read before Cancel, as the edit row had already been switched to SSB.
        // Row 7 is still the same QSO afterwards, since neither filter nor sort has changed.
        const QString stored =
            DBModul::DBase->SQLScalar("SELECT mode FROM logbook WHERE id = ?1", {cell(0)}).StringValue();
        w.PushCancel->Push();
        EXPECT_EQ(w.ListLog->ListIndex(), -1);
        EXPECT_EQ(w.EditCall->Text(), "");
        EXPECT_FALSE(w.PushSave->isEnabled());
        EXPECT_TRUE(w.PopSort->isEnabled());
        EXPECT_EQ(w.PopMode->Text(), "SSB"); // the popups keep their places
        EXPECT_EQ(DBModul::DBase->SQLScalar("SELECT mode FROM logbook WHERE id = ?1", {w.ListLog->Cell(7, 0)})
                      .StringValue(),
                  stored); // nothing written
        // TearDown runs once per test, not once per contest, so the loop takes the log down
        // itself, in the same order, before OpenLog builds the next one.
        w.Close();
        following.Cancel();
        scoring.Close();
        DBModul::Close();
    }
}

// Edits through the window in the built-in contests and a definition-file contest: each is
// one write, and the scoring that follows the write leaves the log as a full rebuild would.
TEST_F(WinLogTest, EditsAreRescoredAsAFullRebuild) {
    const int contests[] = {tarvik::kDXpedition, tarvik::kWWDX,  tarvik::kIARU,
                            tarvik::kWAG,        tarvik::kWAEDC, tarvik::kWPX,
                            tarvik::kARRLDXSide, tarvik::kVHF,   tarvik::kDefinitionFile};
    for (int contest : contests) {
        SCOPED_TRACE(contest);
        std::shared_ptr<tarvik::DefinitionRules> rules;
        // The plug-in must be loaded before the engine is made, since the engine is built from
        // Plugin::Model(), and Host() reads the same model.
        if (contest == tarvik::kDefinitionFile) {
            ASSERT_TRUE(Plugin::Init("Helvetia Contest.plist",
                                     qEnvironmentVariable("TARVIK_TEST_DATA") + "/../../resources/Plugins")
                            .ok());
            rules = std::make_shared<Plugin::Engine>(Plugin::Model());
        }
        OpenLog(contest, 200, rules);
        WinLog &w = WinLog::Open(Host());
        std::vector<LogEvent> edits;
        // The handler writes into the local vector edits, so it is cancelled at the end of each
        // pass, before the vector goes.
        tarvik::LogEvents::Subscription seen = hub.Subscribe([&](const LogEvent &e) {
            if (e.kind == LogEvent::Kind::QsoEdited)
                edits.push_back(e);
        });
        // The seed depends on the contest alone: each contest gets its own sequence of edits, and
        // a failure can be repeated.
        QRandomGenerator rnd(uint(contest + 11));
        // Twelve rounds change call, band, mode and operator in turn, three times each. Every
        // round also sets a valid exchange where the contest has one.
        for (int i = 0; i < 12; ++i) {
            w.ListLog->SetListIndex(int(rnd.bounded(w.ListLog->ListCount())));
            // The id is taken now, because the edit row no longer holds the QSO after a save.
            const QString id = w.EditID->Text();
            switch (i % 4) {
            case 0:
                w.EditCall->SetText(kCalls[int(rnd.bounded(kCalls.size()))]);
                break;
            case 1:
                // On VHF the choice stays within the first three bands of the popup, elsewhere
                // within its ten.
                w.PopBand->SetListIndex(int(rnd.bounded(contest == tarvik::kVHF ? 3 : 10)));
                break;
            case 2:
                w.PopMode->SetListIndex(int(rnd.bounded(3)));
                break;
            default:
                w.EditOp->SetText("DK2XY");
                break;
            }
            // The traffic holds exchanges no contest can (a zone "x", a VHF QSO without its
            // locator), which an edit must not store: each edit gives one the contest holds.
            const QString number = QString::number(rnd.bounded(1, 40));
            if (contest == tarvik::kVHF)
                w.EditNumRx->SetText(number + " JO31AB");
            else if (contest == tarvik::kDefinitionFile)
                w.EditNumRx->SetText(number + " ZH");
            else if (contest == tarvik::kARRLDXSide)
                w.EditNumRx->SetText(rnd.bounded(2) ? "MA" : "ON"); // a state or province counts
            else if (contest != tarvik::kDXpedition)
                w.EditNumRx->SetText(number);
            // Read before Save for the same reason as the id: these are the values the stored row
            // is compared with afterwards.
            const QString call = w.EditCall->Text().trimmed(), band = w.PopBand->Text();
            w.PushSave->Push();
            ASSERT_EQ(w.ListLog->ListIndex(), -1) << "a saved edit ends the editing";
            // Exactly one event for each save: after round 3, counted from 0, there must be four.
            // A second write or a missing event would show here.
            ASSERT_EQ(int(edits.size()), i + 1);
            EXPECT_EQ(QString::number(edits.back().qso.id), id);
            EXPECT_EQ(
                DBModul::DBase->SQLScalar("SELECT callsign || ' ' || band FROM logbook WHERE id = ?1", {id})
                    .StringValue(),
                call + " " + band);
        }
        EXPECT_TRUE(w.Edited());
        EXPECT_EQ(RebuildChanges(), 0);
        // The list shows the log as stored.
        const QString firstId = w.ListLog->Cell(0, 0);
        // Call, band and mode. The cell index can serve as the field index of SELECT * because a
        // list row keeps the order of the table.
        for (int col : {2, 3, 4})
            EXPECT_EQ(w.ListLog->Cell(0, col),
                      DBModul::DBase->SQLSelect("SELECT * FROM logbook WHERE id = ?1", {firstId})
                          .Field(col)
                          .StringValue());
        w.Close();
        // Twelve saves give a single report, made when the window closes. The counter is then
        // cleared for the next contest.
        EXPECT_EQ(editsDone, 1);
        editsDone = 0;
        seen.Cancel();
        following.Cancel();
        scoring.Close();
        DBModul::Close();
        Plugin::DeInit();
    }
}

TEST_F(WinLogTest, BadInputIsRefusedAndAFailedWriteKeepsTheRow) {
    OpenLog(tarvik::kWPX, 50);
    WinLog &w = WinLog::Open(Host());
    int edits = 0;
    tarvik::LogEvents::Subscription seen =
        hub.Subscribe([&](const LogEvent &e) { edits += e.kind == LogEvent::Kind::QsoEdited; });
    w.ListLog->SetListIndex(3);
    const QString id = w.EditID->Text();
    const QString call = w.EditCall->Text();
    // The seconds are missing, which is enough for the refusal.
    w.EditDate->SetText("2024-10-26 12:00");
    // The answer is queued before Save, because the dialog opens and is answered inside the Push
    // call.
    fw::DialogScript::Push("OK");
    w.PushSave->Push();
    const auto shown = fw::DialogScript::Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, "Date must be written as 'YYYY-MM-DD HH:MM:SS'!");
    EXPECT_EQ(w.ListLog->ListIndex(), 3);
    EXPECT_EQ(edits, 0);

    // The log refuses the write: reported, nothing published, the row as it was.
    w.EditDate->SetText(w.ListLog->Cell(3, 1));
    w.EditCall->SetText("XX9XX");
    // The text given here as the reason has to come back in the dialog shown to the operator.
    DBModul::DBase->HoldWrites(QStringLiteral("the log is read-only now"));
    fw::DialogScript::Push("OK");
    w.PushSave->Push();
    EXPECT_TRUE(fw::DialogScript::Shown().back().text.contains("read-only"))
        << fw::DialogScript::Shown().back().text.toStdString();
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(DBModul::DBase->SQLScalar("SELECT callsign FROM logbook WHERE id = ?1", {id}).StringValue(),
              call);
    EXPECT_EQ(w.ListLog->ListIndex(), 3);
    // The typed call stays in the field while the log keeps the old one, so the operator can try
    // again without retyping.
    EXPECT_EQ(w.EditCall->Text(), "XX9XX");
    EXPECT_FALSE(w.Edited());

    // The QSO deleted meanwhile: nothing is written.
    DBModul::DBase->HoldWrites({});
    // The row is deleted by plain SQL and not through a LogWriter, so the window gets no event and
    // still holds the QSO. Only the save finds out that it is gone.
    DBModul::DBase->SQLExecute("DELETE FROM logbook WHERE id = ?1", {id});
    fw::DialogScript::Push("OK");
    w.PushSave->Push();
    EXPECT_EQ(fw::DialogScript::Shown().back().text, "This QSO is not in the log any more!");
    EXPECT_EQ(edits, 0);
}

// An edit the log's contest cannot hold, typed into the edit row, is refused and told by its
// reason (a report as Return refuses it too); nothing is written, the edit row keeps the QSO and
// its input. Put right, it is stored.
TEST_F(WinLogTest, AnEditTheContestCannotHoldIsRefusedAndTold) {
    OpenLog(tarvik::kWWDX, 50);
    WinLog &w = WinLog::Open(Host());
    // The typed keys and the Return below need an active window for focus and default button to
    // work.
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    int edits = 0;
    tarvik::LogEvents::Subscription seen =
        hub.Subscribe([&](const LogEvent &e) { edits += e.kind == LogEvent::Kind::QsoEdited; });
    w.ListLog->SetListIndex(4);
    const QString id = w.EditID->Text();
    // Call, received number and zone are joined into one string, so a single comparison shows that
    // none of them was written.
    const QString before = DBModul::DBase
                               ->SQLScalar("SELECT callsign || ' ' || numrx || ' ' || cq FROM logbook "
                                           "WHERE id = ?1",
                                           {id})
                               .StringValue();
    // The report as Return judges it: the row's mode (CW or SSB) gives its range.
    const bool phone = w.PopMode->Text() == "SSB";
    // Each entry spoils one field only, so the message can come from nothing else. A sent report
    // of 7 is too low in either mode, while the received report is the one that suits the other
    // mode: 599 for SSB, 59 for CW.
    const struct {
        fw::TextField *field;
        const char *typed, *told;
    } refused[] = {{w.EditNumRx, "45", "CQ zone must be 1-40"},
                   {w.EditCall, "//1", "Call has an empty part at a /"},
                   {w.EditCall, "K1-A", "Call may hold letters, digits and / only"},
                   {w.EditCall, "X", "Call needs a letter and a digit"},
                   {w.EditrstTX, "7", phone ? "RST sent must be 11-59" : "RST sent must be 111-599"},
                   {w.EditrstRX, phone ? "599" : "59",
                    phone ? "RST received must be 11-59" : "RST received must be 111-599"}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        // Selecting row 4 anew loads its stored values, so the bad input of the previous entry
        // cannot be the one refused. Going through -1 makes it a real change of selection.
        w.ListLog->SetListIndex(-1); // the row again as stored
        w.ListLog->SetListIndex(4);
        r.field->SetFocus();
        // With the text selected, typing replaces it instead of adding to it.
        r.field->selectAll();
        QTest::keyClicks(r.field, r.typed);
        fw::DialogScript::Push("OK");
        QTest::keyClick(r.field, Qt::Key_Return); // the default button
        ASSERT_FALSE(fw::DialogScript::Shown().empty());
        EXPECT_EQ(fw::DialogScript::Shown().back().text, r.told);
        EXPECT_EQ(edits, 0);
        EXPECT_EQ(w.ListLog->ListIndex(), 4) << "the edit row keeps the QSO";
        EXPECT_EQ(r.field->Text(), r.typed);
        EXPECT_EQ(r.field->SelText(), r.typed) << "selected for the correction";
        EXPECT_EQ(
            DBModul::DBase
                ->SQLScalar("SELECT callsign || ' ' || numrx || ' ' || cq FROM logbook WHERE id = ?1", {id})
                .StringValue(),
            before);
    }
    w.ListLog->SetListIndex(-1);
    w.ListLog->SetListIndex(4);
    w.EditCall->SetFocus();
    w.EditCall->selectAll();
    // Typed in lower case and stored as VE3EJ. The received 4 also becomes the zone, hence "VE3EJ
    // 4 4" below; no dialog answer is queued, since none is expected.
    QTest::keyClicks(w.EditCall, "ve3ej");
    w.EditNumRx->SetFocus();
    w.EditNumRx->selectAll();
    QTest::keyClicks(w.EditNumRx, "4");
    QTest::keyClick(w.EditNumRx, Qt::Key_Return);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(DBModul::DBase
                  ->SQLScalar("SELECT callsign || ' ' || numrx || ' ' || cq FROM logbook WHERE id = ?1", {id})
                  .StringValue(),
              "VE3EJ 4 4");
}

TEST_F(WinLogTest, ListFollowsChangesMadeElsewhere) {
    OpenLog(tarvik::kWPX, 100);
    WinLog &w = WinLog::Open(Host());
    w.PopLogBand->SetListIndex(5); // 20m
    // The number of 20m QSOs comes from the traffic, so all later counts are relative to it: with
    // 10 shown they go to 11, 10 and 9.
    const int shown = w.ListLog->ListCount();
    w.ListLog->SetListIndex(1);
    const QString editing = w.EditID->Text();
    w.EditCall->SetText("TYPED");

    // The writer publishes to the hub the window listens on, so the list changes without a call to
    // the window.
    DBModul::LogWriter writer(*DBModul::DBase, hub);
    fw::DatabaseRecord r;
    // The new QSO passes the 20m filter and sorts to the top, which moves the edited row from
    // index 1 to 2. The selection must follow the QSO, not the index.
    r.Column("datetime", "2000-01-01 00:00:00"); // first of all
    r.Column("callsign", "EARLY");
    r.Column("band", "20m");
    r.Column("mode", "CW");
    const std::int64_t id = writer.Insert(r).id;
    EXPECT_EQ(w.ListLog->ListCount(), shown + 1);
    EXPECT_EQ(w.ListLog->Cell(0, 2), "EARLY");
    EXPECT_EQ(w.StaticCount->Text(), QString("%1 QSOs in list").arg(shown + 1));
    // The QSO being edited stays selected with what the operator typed.
    EXPECT_EQ(w.ListLog->ListIndex(), 2);
    EXPECT_EQ(w.EditID->Text(), editing);
    EXPECT_EQ(w.EditCall->Text(), "TYPED");

    fw::DatabaseRecord other;
    other.Column("band", "40m");
    // The record holds the band alone, and the change takes the QSO out of the filter. Its row
    // must disappear although it is still in the log.
    writer.Update(id, other); // leaves the 20m list
    EXPECT_EQ(w.ListLog->ListCount(), shown);
    EXPECT_EQ(w.EditCall->Text(), "TYPED");

    // With the QSO gone there is nothing left to edit: the typed call is dropped and the filters
    // are free again.
    writer.Delete(editing.toLongLong()); // the QSO being edited goes
    EXPECT_EQ(w.ListLog->ListCount(), shown - 1);
    EXPECT_EQ(w.ListLog->ListIndex(), -1);
    EXPECT_EQ(w.EditCall->Text(), "");
    EXPECT_TRUE(w.PopSort->isEnabled());
}

TEST_F(WinLogTest, MenuCommandsAndPositionAndWidths) {
    ASSERT_TRUE(Plugin::Init("Helvetia Contest.plist",
                             qEnvironmentVariable("TARVIK_TEST_DATA") + "/../../resources/Plugins")
                    .ok());
    OpenLog(tarvik::kDefinitionFile, 30, std::make_shared<Plugin::Engine>(Plugin::Model()));
    WinLog &w = WinLog::Open(Host());
    EXPECT_EQ(w.ListLog->ColumnCount(), 22);
    EXPECT_EQ(w.ListLog->ColumnPixelWidth(20), 0); // Note and Prefix hidden
    EXPECT_TRUE(w._WindowResetPosition_Action());
    EXPECT_EQ(w.Top(), 50);
    EXPECT_EQ(w.Left(), 20);
    EXPECT_FALSE(w._AblageBeenden_Action());
    // Hiding minimises the window but leaves it registered, so the next Open brings back the same
    // window and not a new one.
    EXPECT_FALSE(w._WindowHide_Action());
    EXPECT_TRUE(w.isMinimized());
    EXPECT_EQ(tarvik::AppState::Instance().OpenWindows, QStringList{"WinLog"});
    EXPECT_EQ(&WinLog::Open(Host()), &w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isMinimized());
    // Measured before the resize, as the reference for both reopened windows below.
    const int defaultWidth = w.ListLog->ColumnPixelWidth(2);
    w.ListLog->header()->resizeSection(2, 300);
    // Closing stores position and widths and ends the window, so w is not used from here on.
    EXPECT_FALSE(w._WindowClose_Action());
    EXPECT_EQ(WinLog::IfOpen(), nullptr);

    // Position and the definition contest's widths are in the preferences; the definition
    // file is left as it was.
    plist prefs(fw::Paths::PreferencesFile("TarvikOwn.plist"));
    EXPECT_EQ(prefs.root->child("WinLog")->child("WindowPos")->GetInteger("top", 0), 50);
    EXPECT_FALSE(prefs.root->child("WinLog")
                     ->child("ColumnWidths")
                     ->GetString("Helvetia Contest.plist", "")
                     .isEmpty());
    plist definition(Plugin::Model().file);
    EXPECT_FALSE(definition.root->Exists("ListLogLogWidth"));
    // The widened column comes back wider (the columns keep their shares of the list).
    WinLog &again = WinLog::Open(Host());
    EXPECT_GT(again.ListLog->ColumnPixelWidth(2), defaultWidth + 100);
    again.Close();
    // The window is closed before this call, because closing stores its widths, as seen above, and
    // would bring them back.
    WinLog::ForgetColumnWidths();
    WinLog &third = WinLog::Open(Host());
    EXPECT_EQ(third.ListLog->ColumnPixelWidth(2), defaultWidth);
}

// The operator's way through the window with the keyboard: down the list to a QSO, the call
// retyped, a bad report refused on leaving its field, Return saves, Escape leaves an edit.
TEST_F(WinLogTest, KeyboardCorrection) {
    OpenLog(tarvik::kWPX, 50);
    WinLog &w = WinLog::Open(Host());
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    // The focus is looked up at each key, so after a Tab the next key goes to the new field. The
    // release goes to the widget that got the press, even if the press moved the focus.
    const auto press = [](int key, const QString &text = QString()) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(focus, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(focus, &up);
    };
    const auto type = [&](const QString &text) {
        for (const QChar c : text)
            press(QKeySequence(QString(c))[0].key(), QString(c));
    };
    w.ListLog->setFocus();
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    const int row = w.ListLog->ListIndex();
    // The row is taken from the list and not assumed; without a selection the rest would have no
    // QSO to edit.
    ASSERT_GE(row, 0);
    const QString id = w.EditID->Text();
    EXPECT_EQ(id, w.ListLog->Cell(row, 0));
    EXPECT_FALSE(w.PopLogBand->isEnabled());

    w.EditCall->SetFocus();
    w.EditCall->selectAll();
    type("dl9zz");
    EXPECT_EQ(w.EditCall->Text(), "DL9ZZ"); // the mask turns it upper case
    // A report of the wrong length for the QSO's mode is refused when the field is left.
    const bool phone = w.PopMode->ListIndex() == 2 || w.PopMode->ListIndex() == 4;
    w.EditrstTX->SetFocus();
    w.EditrstTX->selectAll();
    // One digit too few in either case: "5" where two are needed, "59" where three are.
    type(phone ? "5" : "59");
    const int beeps = fw::BeepCount();
    press(Qt::Key_Tab);
    EXPECT_EQ(fw::BeepCount(), beeps + 1);
    // This must be fatal, because the next keys go to whichever widget has the focus. The refused
    // Tab has to leave it in the report field.
    ASSERT_EQ(QApplication::focusWidget(), w.EditrstTX);
    w.EditrstTX->selectAll();
    type(phone ? "57" : "579");
    press(Qt::Key_Tab);
    // The count is the same as after the refusal, so the corrected report passed without a beep
    // and the Tab moved on.
    EXPECT_EQ(fw::BeepCount(), beeps + 1);
    EXPECT_EQ(QApplication::focusWidget(), w.EditNumTX);
    press(Qt::Key_Return); // the default button
    EXPECT_EQ(DBModul::DBase->SQLScalar("SELECT callsign || ' ' || rsttx FROM logbook WHERE id = ?1", {id})
                  .StringValue(),
              phone ? "DL9ZZ 57" : "DL9ZZ 579");
    EXPECT_EQ(w.ListLog->ListIndex(), -1);
    EXPECT_TRUE(w.Edited());

    // Escape abandons an edit: nothing written, the filters free again.
    w.ListLog->setFocus();
    press(Qt::Key_Down);
    ASSERT_GE(w.ListLog->ListIndex(), 0);
    // Id and stored call are noted before Escape empties the edit row.
    const QString other = w.EditID->Text();
    const QString stored =
        DBModul::DBase->SQLScalar("SELECT callsign FROM logbook WHERE id = ?1", {other}).StringValue();
    w.EditCall->SetFocus();
    w.EditCall->selectAll();
    type("XX1XX");
    press(Qt::Key_Escape);
    EXPECT_EQ(w.ListLog->ListIndex(), -1);
    EXPECT_TRUE(w.PopLogBand->isEnabled());
    EXPECT_EQ(DBModul::DBase->SQLScalar("SELECT callsign FROM logbook WHERE id = ?1", {other}).StringValue(),
              stored);
}

TEST_F(WinLogTest, Looks) {
    for (int contest : {tarvik::kDXpedition, tarvik::kWWDX, tarvik::kFieldDay, tarvik::kVHF}) {
        OpenLog(contest, 60);
        WinLog &w = WinLog::Open(Host());
        // The contest number is part of the name, which keeps the passes of the loop apart.
        testsupport::ExpectCaptionsFit(w, QString("tarvik-WinLog-%1").arg(contest));
        w.Close();
        following.Cancel();
        scoring.Close();
        DBModul::Close();
    }
    // The plug-in is loaded only after the built-in contests are done, as it is needed for the
    // definition-file log alone.
    ASSERT_TRUE(Plugin::Init("Helvetia Contest.plist",
                             qEnvironmentVariable("TARVIK_TEST_DATA") + "/../../resources/Plugins")
                    .ok());
    OpenLog(tarvik::kDefinitionFile, 60, std::make_shared<Plugin::Engine>(Plugin::Model()));
    WinLog::Open(Host());
    testsupport::ExpectCaptionsFit(*WinLog::IfOpen(), "tarvik-WinLog-99");
    WinLog::IfOpen()->Close();
    following.Cancel();
    scoring.Close();
    DBModul::Close();

    OpenLog(tarvik::kWAEDC, 500);
    // The host is a copy, changed before Open, so that the window is built with RTTY as its mode
    // from the start.
    tarvik::FullLogHost host = Host();
    host.mainMode = "RTTY"; // the QTC column shown
    WinLog &w = WinLog::Open(host);
    testsupport::ExpectCaptionsFit(w, "tarvik-WinLog");
    // The captions are checked a second time because selecting a row fills and enables the edit
    // row.
    w.ListLog->SetListIndex(4);
    testsupport::ExpectCaptionsFit(w, "tarvik-WinLog-editing");
    // Row colours alternate whatever the row holds.
    QImage img(10, 10, QImage::Format_RGB32);
    QPainter p(&img);
    fw::Graphics g(p, 10, 10);
    EXPECT_FALSE(w.ListLog_CellBackgroundPaint(g, 0, 3));
    EXPECT_EQ(img.pixelColor(5, 5), QColor(0xF0, 0xF0, 0xF0));
    w.ListLog_CellBackgroundPaint(g, 1, 3);
    EXPECT_EQ(img.pixelColor(5, 5), QColor(0xCE, 0xDC, 0xB9));
}

} // namespace
