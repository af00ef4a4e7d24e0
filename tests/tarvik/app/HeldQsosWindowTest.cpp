// The QSOs a Return could not store, through the operator's window: another program's lock (the
// sqlite3 program holding it) holds each QSO at once with its time of Return and never stalls
// the window; the held QSOs are written down so that a run that ends without storing them (a
// kill) loses none, and the next run stores each exactly once; the serial and the QSO number
// count them while the log is gone; the live checks count them as the log will; Quit with QSOs
// held lets the operator stay.
#include "OperatorSupport.h"
#include "SqliteHolder.h"

#include "tests/common/FullDisk.h"

#include "tarvik/entry/EntryTexts.h"
#include "tarvik/logio/HeldQsos.h"
#include "tarvik/windows/WinImport.h"

#include "framework/core/Paths.h"

#include <QElapsedTimer>
#include <QProcess>

namespace {

using apptest::SqliteHolder;

class HeldQsosWindow : public apptest::OperatorTest {
protected:
    void TearDown() override {
        QFile::remove(HeldFile());
        OperatorTest::TearDown();
    }
    static QString HeldFile() { return fw::Paths::PreferencesFile(tarvik::logio::kHeldFileName); }
    // The log's rows, oldest first: time, call, sent serial.
    QStringList Logged(const QString &extra = {}) {
        QStringList out;
        fw::RecordSet rs = DBModul::DBase->SQLSelect("SELECT datetime, callsign, numtx FROM logbook " +
                                                     extra + " ORDER BY id");
        for (; !rs.AtEOF(); rs.MoveNext())
            out << rs.Field(0).StringValue() + " " + rs.Field(1).StringValue() + " " +
                       rs.Field(2).StringValue();
        return out;
    }
    QString Status() { return w->State().entry.status; }
    // The log's stamp of "now" as a Return takes it.
    static QString Now() { return QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd hh:mm:ss"); }
    // A restart after a kill: the window goes without a quit (nothing stored, nothing asked); the
    // next run's window takes in what was written down.
    void Restart(int contest = 6) {
        const int band = w->Entry().PopBand->ListIndex();
        tarvik::WinMain::ReleaseInstance();
        w = &tarvik::WinMain::Instance();
        w->Entry().Checks().Vault()->SetPath(dir.filePath("Callvault.rsd"));
        w->Entry().SetEntryLinks(&links);
        w->State().contest.ContestIdx = contest;
        w->State().contest.Contest = contest == 6 ? "WPX" : "";
        w->State().own.station = "Station 1";
        w->Entry().PopBand->SetListIndex(band);
        w->Show();
        Activate();
        w->RestoreHeldQsos();
    }
};

TEST_F(HeldQsosWindow, AnotherProgramsLockHoldsEachQsoAtOnceWithItsTimeOfReturn) {
    for (const char *begin : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(begin);
        OpenLog(6);
        w->State().contest.Contest = "WPX";
        Activate();
        w->Entry().EditNumTX->SetText("001");
        SqliteHolder other(DBModul::DBfile.Path(), begin);
        ASSERT_TRUE(other.Holding());
        QStringList expected;
        for (const char *call : {"DL1AA", "DL2BB", "DL3CC", "DL4DD", "DL5EE"}) {
            SCOPED_TRACE(call);
            const QString before = Now();
            QElapsedTimer t;
            t.start();
            LogByKeys(call, "7");
            EXPECT_LT(t.elapsed(), 2000) << "the Return waited on the other program's lock";
            const QString serial = QString::number(expected.size() + 1).rightJustified(3, '0');
            const QString after = Now();
            expected << before + " " + call + " " + serial; // checked against the stored time below
            Q_UNUSED(after);
            EXPECT_EQ(w->Entry().EditCall->Text(), "") << "ready for the next QSO";
            EXPECT_EQ(Focus(), w->Entry().EditCall);
        }
        EXPECT_EQ(w->HeldQsos(), 5);
        // The log and the reason first: a line too narrow cuts its end.
        EXPECT_TRUE(Status().startsWith(QFileInfo(DBModul::DBfile.Path()).fileName() +
                                        " is locked by another program: 5 QSOs wait to be stored"))
            << Status().toStdString();
        EXPECT_TRUE(Status().endsWith("the last DL5EE")) << Status().toStdString();
        EXPECT_EQ(w->Entry().EditNumTX->Text(), "006") << "the held QSOs' serials count";
        EXPECT_EQ(w->Entry().StaticId->Text(), "6") << "and the QSO number";
        EXPECT_TRUE(fw::DialogScript::Shown().empty()) << fw::DialogScript::Last().text.toStdString();

        other.Release();
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return w->HeldQsos() == 0; }, 5000));
        EXPECT_LT(t.elapsed(), 2000) << "stored soon after the lock went";
        const QStringList logged = Logged("WHERE callsign LIKE 'DL%'");
        ASSERT_EQ(logged.size(), expected.size());
        for (int i = 0; i < logged.size(); ++i) {
            // The time of Return: the second the key came, or the next one.
            const QDateTime want = QDateTime::fromString(expected[i].left(19), "yyyy-MM-dd hh:mm:ss");
            const QDateTime got = QDateTime::fromString(logged[i].left(19), "yyyy-MM-dd hh:mm:ss");
            EXPECT_GE(got, want) << logged[i].toStdString();
            EXPECT_LE(got, want.addSecs(1)) << logged[i].toStdString() << " was stored with a later time";
            EXPECT_EQ(logged[i].mid(20), expected[i].mid(20));
        }
        EXPECT_EQ(Status(), "") << "the word goes once none waits";
    }
}

TEST_F(HeldQsosWindow, HeldQsosOutliveAKillAndAreStoredOnceAtTheNextStart) {
    testsupport::FullDisk disk(1024);
    TARVIK_REQUIRE_FULL_DISK(disk);
    OpenWpxLogIn(disk.Path());
    w->Entry().EditNumTX->SetText("001");
    LogByKeys("DL1AAA", "1");
    ASSERT_TRUE(disk.Fill());
    for (const char *call : {"K5AA", "K6AA", "K7AA"})
        LogByKeys(call, "2");
    ASSERT_EQ(w->HeldQsos(), 3);
    EXPECT_EQ(w->HeldQsosFile(), HeldFile());
    EXPECT_TRUE(w->HeldQsosWriteError().isEmpty());
    {
        QFile f(HeldFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(tarvik::logio::ReadHeldAdif(f.readAll()).size(), 3u);
    }

    Restart(); // killed: nothing stored on the way out
    EXPECT_EQ(w->HeldQsos(), 3) << "taken in from the file";
    disk.Free();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->HeldQsos() == 0; }, 8000));
    QStringList calls;
    for (const QString &row : Logged())
        calls << row.section(' ', 2);
    EXPECT_EQ(calls, (QStringList{"DL1AAA 001", "K5AA 002", "K6AA 003", "K7AA 004"}));
    EXPECT_FALSE(QFile::exists(HeldFile())) << "none waits: the file goes";

    // Killed after a QSO was stored and before the file lost it: the next start finds it in the
    // log by the row id written down before its commit and stores it no second time; a QSO alike
    // in every field but without that id (the same call again within the second) is another QSO,
    // and one whose id another QSO holds now (its commit never came) is stored.
    const std::int64_t top = DBModul::DBase->SQLScalar("SELECT max(id) FROM logbook").IntegerValue();
    tarvik::logio::HeldQso stored, lacking, again, other;
    stored.row.Column("datetime", Logged().back().left(19));
    stored.row.Column("callsign", "K7AA");
    stored.row.Column("band", "20m");
    stored.row.Column("mode", "CW");
    stored.row.Column("numtx", "004");
    stored.logPath = DBModul::DBfile.Path();
    stored.call = "K7AA";
    lacking = stored;
    lacking.row.Column("callsign", "K8AA");
    lacking.row.Column("numtx", "005");
    lacking.call = "K8AA";
    again = stored;
    again.row.Column("numtx", "005");
    stored.storeId = top;
    other = lacking;
    other.row.Column("callsign", "K9AA");
    other.row.Column("numtx", "006");
    other.call = "K9AA";
    other.storeId = top - 1; // K6AA's
    stored.key = "stored", lacking.key = "lacking", again.key = "again", other.key = "other";
    {
        QFile f(HeldFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tarvik::logio::HeldAdif({stored, lacking, again, other}));
    }
    Restart();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->HeldQsos() == 0; }, 8000));
    calls.clear();
    for (const QString &row : Logged())
        calls << row.section(' ', 2);
    EXPECT_EQ(calls, (QStringList{"DL1AAA 001", "K5AA 002", "K6AA 003", "K7AA 004", "K8AA 005", "K7AA 005",
                                  "K9AA 006"}));
    Restart();
    EXPECT_EQ(w->HeldQsos(), 0);
}

// A row its log refuses for a cause in the row (a log of another layout under the name: a column
// it lacks; an id it holds) is set aside where Log > Import takes it and said, and keeps no QSO
// out of the log: the next waiting one and the next Return are stored.
TEST_F(HeldQsosWindow, ARowTheLogRefusesIsSetAsideAndKeepsNoLaterQsoOut) {
    OpenLog(6);
    w->State().contest.Contest = "WPX";
    Activate();
    LogByKeys("K0OLD", "5");
    ASSERT_EQ(Logged().size(), 1);
    const std::int64_t taken = DBModul::DBase->SQLScalar("SELECT max(id) FROM logbook").IntegerValue();
    auto held = [&](const QString &call) {
        tarvik::logio::HeldQso h;
        h.row.Column("datetime", Now());
        h.row.Column("callsign", call);
        h.row.Column("band", "20m");
        h.row.Column("mode", "CW");
        h.row.Column("rsttx", "599");
        h.row.Column("rstrx", "599");
        h.row.Column("numrx", "5");
        h.logPath = DBModul::DBfile.Path();
        h.call = call;
        h.key = call;
        return h;
    };
    tarvik::logio::HeldQso wae = held("JA1PXQ"), clash = held("K1CLASH"), fine = held("K8OK");
    wae.row.Column("qtc", ""); // typed for a WAE log of that name
    clash.row.IntegerColumn("id", taken);
    {
        QFile f(HeldFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tarvik::logio::HeldAdif({wae, clash, fine}));
    }
    Restart();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->HeldQsos() == 0; }, 8000))
        << w->HeldQsos() << " wait: " << Status().toStdString();
    EXPECT_TRUE(
        Status().startsWith("The log refused K1CLASH (UNIQUE constraint failed: logbook.id), set aside in "))
        << Status().toStdString();
    EXPECT_TRUE(Status().endsWith(": Log > Import takes it, 2 QSOs so far")) << Status().toStdString();
    w->Entry().PopMode->SetListIndex(0);
    LogByKeys("K9NEW", "5");
    QStringList calls;
    for (const QString &row : Logged())
        calls << row.section(' ', 2, 2);
    EXPECT_EQ(calls, (QStringList{"K0OLD", "K8OK", "K9NEW"}));
    const QString aside = fw::Paths::PreferencesFile(tarvik::logio::kSetAsideFileName);
    QFile f(aside);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::vector<tarvik::logio::HeldQso> set = tarvik::logio::ReadHeldAdif(f.readAll());
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].call, "JA1PXQ");
    EXPECT_TRUE(set[0].reason.contains("no column named qtc")) << set[0].reason.toStdString();
    EXPECT_EQ(set[1].call, "K1CLASH");
    EXPECT_TRUE(set[1].reason.contains("UNIQUE")) << set[1].reason.toStdString();
    EXPECT_TRUE(fw::DialogScript::Shown().empty()) << fw::DialogScript::Last().text.toStdString();

    // Log > Import: of another file, the word stays; of the set-aside QSOs, it goes once the log
    // holds them.
    const auto import = [&](const QString &file) {
        fw::DialogScript::PushAction([&](fw::Window &win) {
            auto *dialog = dynamic_cast<tarvik::WinImport *>(&win);
            ASSERT_NE(dialog, nullptr);
            fw::DialogScript::PushFile(file);
            fw::DialogScript::Push("OK"); // the run's report
            dialog->PushImport->Push();
            ASSERT_TRUE(testsupport::PumpUntil(
                [&] { return fw::InstanceIfOpen<tarvik::WinImport>() == nullptr; }, 20000));
        });
        EXPECT_TRUE(w->_LogImport_Action());
        fw::DialogScript::Clear();
    };
    const QString other = dir.filePath("other.adi");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tarvik::logio::HeldAdif({held("OH1ZZ")}));
    }
    import(other);
    EXPECT_TRUE(Status().startsWith("The log refused K1CLASH")) << Status().toStdString();
    import(aside);
    QStringList back;
    for (const QString &row : Logged())
        back << row.section(' ', 2, 2);
    EXPECT_TRUE(back.contains("JA1PXQ") && back.contains("K1CLASH")) << back.join(' ').toStdString();
    EXPECT_FALSE(Status().contains("The log refused")) << Status().toStdString();
    QFile::remove(aside);
}

// A recount of the statistics list that meets another program's lock says so in the status line
// (no box), and counts once the lock is gone: the list shows the log's QSOs again.
TEST_F(HeldQsosWindow, TheStatisticsWaitForALockedLogInTheStatusLine) {
    OpenLog(6);
    w->State().contest.Contest = "WPX";
    Activate();
    LogByKeys("K1AA", "5");
    LogByKeys("DL1AA", "7");
    auto cells = [&] {
        QStringList out;
        for (int r = 0; r < w->ListStatistc->ListCount(); ++r)
            for (int c = 0; c < w->ListStatistc->ColumnCount(); ++c)
                out << w->ListStatistc->Cell(r, c);
        return out;
    };
    ASSERT_TRUE(testsupport::PumpUntil([&] { return cells().contains("2"); }, 20000));
    const QStringList counted = cells();
    SqliteHolder other(DBModul::DBfile.Path(), "BEGIN EXCLUSIVE");
    ASSERT_TRUE(other.Holding());
    w->ListStatistc_DoubleClick(); // counted anew
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Status() == tarvik::entry::kCountsWaitForLock; }, 60000))
        << Status().toStdString();
    other.Release();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Status() != tarvik::entry::kCountsWaitForLock; }, 60000));
    EXPECT_EQ(cells(), counted);
    EXPECT_TRUE(fw::DialogScript::Shown().empty()) << fw::DialogScript::Last().text.toStdString();
}

// The log made read-only while open (the immutable attribute; a share or a stick turned
// read-only): a write the file system refuses is no damage. The QSO waits, no box covers the
// entry line, nothing is set aside as damaged, and the QSO is stored once the file takes writes.
TEST_F(HeldQsosWindow, ALogTheFileSystemTurnedReadOnlyIsNoDamage) {
    const QString log = DBModul::DBfile.Path();
    LogByKeys("K1AA", "5");
    auto chattr = [&](const char *how) {
        QProcess p;
        p.start("chattr", {how, log});
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    if (!chattr("+i"))
        GTEST_SKIP() << "no immutable attribute here";
    fw::DialogScript::Clear();
    for (const char *call : {"K2AA", "K3AA", "K4AA"})
        LogByKeys(call, "5");
    testsupport::PumpUntil([] { return false; }, 1500); // the checks a failed write may start
    const bool shown = !fw::DialogScript::Shown().empty();
    const QString said = shown ? fw::DialogScript::Last().text : QString();
    const int held = w->HeldQsos();
    const QString status = Status();
    // The log opened again meanwhile (the journal of the refused write still beside it): it can't
    // be opened, and that is all.
    const bool journal = QFile::exists(log + "-journal");
    fw::DialogScript::Push("OK");
    DBModul::DBInit(log);
    testsupport::PumpUntil([] { return false; }, 1500);
    const QString saidAtOpen = fw::DialogScript::Shown().empty() ? QString() : fw::DialogScript::Last().text;
    ASSERT_TRUE(chattr("-i"));
    EXPECT_TRUE(journal);
    EXPECT_TRUE(saidAtOpen.contains("can't be opened")) << saidAtOpen.toStdString();
    EXPECT_FALSE(saidAtOpen.contains("damaged")) << saidAtOpen.toStdString();
    EXPECT_EQ(fw::DialogScript::Shown().size(), 1u);
    fw::DialogScript::Clear();
    DBModul::DBInit(log);
    EXPECT_FALSE(shown) << said.toStdString();
    EXPECT_EQ(held, 3) << status.toStdString();
    EXPECT_EQ(Focus(), w->Entry().EditCall);
    EXPECT_TRUE(QDir(QFileInfo(log).absolutePath()).entryList({"*.damaged*"}).isEmpty());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->HeldQsos() == 0; }, 10000)) << Status().toStdString();
    QStringList calls;
    for (const QString &row : Logged())
        calls << row.section(' ', 2, 2);
    EXPECT_EQ(calls, (QStringList{"K1AA", "K2AA", "K3AA", "K4AA"}));
    EXPECT_TRUE(fw::DialogScript::Shown().empty()) << fw::DialogScript::Last().text.toStdString();
}

// The oracle is the log itself: a typed call shows, with a QSO held, what it shows once that QSO
// is stored.
TEST_F(HeldQsosWindow, TheLiveChecksCountTheHeldQsosAsTheLogWill) {
    testsupport::FullDisk disk(1024);
    TARVIK_REQUIRE_FULL_DISK(disk);
    OpenLog(tarvik::kWWDX, "Eu", "DL", disk.Path());
    w->State().contest.Contest = "CQWW";
    Activate();
    // What the live check shows of a typed call (not the standing word on the held QSOs).
    auto shown = [&](const QString &call) {
        w->Entry().EditCall->SetText(call);
        const QString s = (Status().contains(" to be stored, the last ") ? QString() : Status()) +
                          (w->State().entry.dupe ? " (dupe)" : "");
        w->Entry().EditCall->SetText({});
        return s;
    };
    const QString fresh = shown("EA3BBB");
    EXPECT_TRUE(fresh.contains("Multi")) << fresh.toStdString();
    ASSERT_TRUE(disk.Fill());
    w->Entry().EditCall->SetFocus();
    Type("EA1AAA");
    Press(Qt::Key_Tab);
    Type("14");
    Press(Qt::Key_Return);
    ASSERT_EQ(w->HeldQsos(), 1);
    const QString sameHeld = shown("EA1AAA"), prefixHeld = shown("EA3BBB");
    EXPECT_TRUE(sameHeld.endsWith("(dupe)")) << sameHeld.toStdString();
    EXPECT_FALSE(prefixHeld.contains("Multi") || prefixHeld.contains("needed")) << prefixHeld.toStdString();
    disk.Free();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->HeldQsos() == 0; }, 8000));
    EXPECT_EQ(shown("EA1AAA"), sameHeld);
    EXPECT_EQ(shown("EA3BBB"), prefixHeld);
}

TEST_F(HeldQsosWindow, QuitWithQsosHeldLetsTheOperatorStay) {
    testsupport::FullDisk disk(1024);
    TARVIK_REQUIRE_FULL_DISK(disk);
    OpenWpxLogIn(disk.Path());
    ASSERT_TRUE(disk.Fill());
    LogByKeys("K5AA", "2");
    ASSERT_EQ(w->HeldQsos(), 1);
    fw::DialogScript::ClearShown();
    fw::DialogScript::Push("No");
    ASSERT_TRUE(app->_AblageBeenden_Action());
    ASSERT_EQ(fw::DialogScript::Shown().size(), 1u);
    const fw::DialogRecord asked = fw::DialogScript::Last();
    EXPECT_TRUE(asked.text.contains(" K5AA 20m CW ")) << asked.text.toStdString();
    EXPECT_TRUE(
        asked.text.contains("written down in " + HeldFile() + " (an ADIF file that Log > Import takes)"))
        << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains("Stay, and they are stored within seconds")) << asked.text.toStdString();
    EXPECT_TRUE(asked.text.endsWith("Quit anyway?"));
    EXPECT_EQ(asked.buttons, (QStringList{"Yes", "No"}));
    fw::DoEvents(300);
    EXPECT_TRUE(w->TimerClock->Mode() != fw::Timer::ModeOff) << "the program goes on";
    disk.Free();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->HeldQsos() == 0; }, 8000));
    EXPECT_EQ(Rows(), 1);
}

// Nowhere takes the file (each place holds a folder under its name): the status line and the
// quit say so, and the QSO waits all the same; once a place takes it, it is written down.
TEST_F(HeldQsosWindow, AFileThatCannotBeWrittenDownIsSaid) {
    testsupport::FullDisk disk(1024);
    TARVIK_REQUIRE_FULL_DISK(disk);
    OpenWpxLogIn(disk.Path());
    const QStringList places{HeldFile(), fw::Paths::DataFile(tarvik::logio::kHeldFileName),
                             fw::Paths::RuntimeFile(tarvik::logio::kHeldFileName)};
    for (const QString &place : places) {
        QFile::remove(place); // a file an earlier test of this process left there
        ASSERT_TRUE(QDir().mkpath(place));
    }
    ASSERT_TRUE(disk.Fill());
    LogByKeys("K5AA", "2");
    ASSERT_EQ(w->HeldQsos(), 1);
    EXPECT_FALSE(w->HeldQsosWriteError().isEmpty());
    // The warning first, so that the line shows it whatever it cuts of the rest.
    EXPECT_TRUE(Status().startsWith("NOT written down, a crash now loses them (")) << Status().toStdString();
    EXPECT_TRUE(w->Entry().StaticStatus->Text().startsWith("NOT written down, a crash now loses them"))
        << w->Entry().StaticStatus->Text().toStdString();
    EXPECT_TRUE(Status().contains("): " + QFileInfo(DBModul::DBfile.Path()).fileName() + ": "))
        << Status().toStdString();
    EXPECT_TRUE(Status().endsWith(": 1 QSO waits to be stored, the last K5AA")) << Status().toStdString();
    EXPECT_TRUE(app->PrepareQuit().contains("They could not be written down anywhere ("));
    for (const QString &place : places)
        ASSERT_TRUE(QDir(place).removeRecursively());
    LogByKeys("K6AA", "2");
    EXPECT_EQ(w->HeldQsosFile(), HeldFile());
    EXPECT_FALSE(Status().contains("NOT written down")) << Status().toStdString();
    QFile f(HeldFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(tarvik::logio::ReadHeldAdif(f.readAll()).size(), 2u);
    disk.Free();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->HeldQsos() == 0; }, 8000));
    EXPECT_EQ(Rows(), 2);
}

} // namespace
