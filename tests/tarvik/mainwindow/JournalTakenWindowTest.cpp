// Another program takes the open log's journal away (a backup tool that copies and deletes
// X.rsd-wal, a file manager's clean-up): the window with its event loop running, so that the
// log's checkpoint timer is the real one. Every QSO it showed as stored stays in the log, the
// operator is told what happened, and any number of removals behave alike.
#include "SaveWindowSupport.h"

#include "tarvik/logdb/LogCheckpoint.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace {

using wintest::SaveWindow;

// The process's descriptors of file, and those of its journals that were removed meanwhile.
struct Descriptors {
    int log = 0;
    int removedJournals = 0;
};
Descriptors DescriptorsOf(const QString &file) {
    Descriptors d;
    const QByteArray canonical = QFile::encodeName(QFileInfo(file).canonicalFilePath());
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char link[4096];
        const ssize_t len = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), link, sizeof link);
        const QByteArray target(link, int(std::max<ssize_t>(len, 0)));
        if (target == canonical)
            ++d.log;
        else if (target.startsWith(canonical + "-") && target.endsWith(" (deleted)"))
            ++d.removedJournals;
    }
    return d;
}

// Another process removes the files, as `rm` does.
void RemoveInChild(const QStringList &files) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("rm"), QStringList{"-f"} + files), 0);
}

struct Removal {
    const char *what;
    QStringList suffixes; // the files another program removes
    bool typedAtOnce;     // the next QSO before the checkpoint's delay has passed, or after it
};
const Removal kWal{"-wal removed, next QSO at once", {"-wal"}, true};
const Removal kWalShm{"-wal and -shm removed, next QSO at once", {"-wal", "-shm"}, true};
const Removal kWalLater{"-wal removed, next QSO after the checkpoint's delay", {"-wal"}, false};
const Removal kWalShmLater{
    "-wal and -shm removed, next QSO after the checkpoint's delay", {"-wal", "-shm"}, false};

class JournalTakenWindow : public SaveWindow {
protected:
    void SetUp() override {
        SaveWindow::SetUp();
        w->State().own.MyCall = "DL1ABC";
        w->StartLogWatch();   // as the log's set-up does
        Check("LogShowprev"); // the entry line reads the QSOs of the call typed from the log
        NewLog();
    }
    void TearDown() override {
        fw::DialogScript::Clear();
        SaveWindow::TearDown();
    }
    // A new WPX log with what its set-up reads when it is opened again.
    void NewLog() {
        OpenLog(6);
        log = QFileInfo(DBModul::DBfile.Path()).canonicalFilePath();
        shown.clear();
        WriteLogSetup();
        w->Entry().EditNumTX->SetText("001");
        Activate();
    }
    // Typed and logged as the operator does (the call, Space on to the exchange, the exchange,
    // Return); true when the window showed it as stored (the entry line ready for the next QSO).
    bool Type(const QString &call) {
        w->State().times.ServerTimeOffset += 60; // a minute after the one before
        w->Entry().EditCall->TypeText(call);
        Key(w->Entry().EditCall, Qt::Key_Space, " ");
        w->Entry().EditNumRX->TypeText("5");
        Key(w->Entry().EditNumRX, Qt::Key_Return, "\r");
        const bool stored = w->Entry().EditCall->Text().isEmpty();
        if (stored)
            shown << call;
        return stored;
    }
    static void Wait(int ms) {
        testsupport::PumpUntil([] { return false; }, ms);
    }
    void Remove(const Removal &r) {
        QStringList files;
        for (const QString &s : r.suffixes)
            files << log + s;
        RemoveInChild(files);
    }
    // A QSO in the log file, one stored just now (in the journal only), the journal taken away
    // 0.2 s later, the next QSO: all three are in the log, and the operator is told once.
    void Round(const Removal &r, const QString &prefix) {
        SCOPED_TRACE(r.what);
        const QString a = prefix + "AAA", b = prefix + "BBB", c = prefix + "CCC";
        ASSERT_TRUE(Type(a));
        Wait(3 * DBModul::LogCheckpoints::kIdleMs);
        ASSERT_EQ(DBModul::Checkpoints()->Pending(), 0) << a.toStdString() << " is in the log file";
        ASSERT_TRUE(Type(b));
        ASSERT_GT(DBModul::Checkpoints()->Pending(), 0) << b.toStdString() << " is in the journal only";
        Messages();
        Wait(200);
        Remove(r);
        if (!r.typedAtOnce)
            Wait(2 * DBModul::LogCheckpoints::kIdleMs);
        EXPECT_TRUE(Type(c));
        const std::vector<fw::DialogRecord> told = fw::DialogScript::Shown();
        fw::DialogScript::ClearShown();
        ASSERT_EQ(told.size(), 1u);
        // Told in a box that leaves the keyboard to the entry line.
        EXPECT_EQ(told[0].kind, "Notice");
        const QString text = told[0].text;
        EXPECT_TRUE(text.startsWith("Another program took away the journal of the log \"" +
                                    QFileInfo(log).fileName() + "\""))
            << text.toStdString();
        EXPECT_TRUE(text.contains(
            "The log was opened anew and what only the journal held was written into it again: 1 QSO stored"))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith("No QSO was lost.")) << text.toStdString();
        EXPECT_FALSE(text.contains("damaged")) << text.toStdString();
        const QStringList calls = Column("callsign");
        EXPECT_EQ(calls.mid(calls.size() - 3), (QStringList{a, b, c}));
        for (const QString &call : {a, b, c})
            EXPECT_TRUE(ListColumn(2).contains(call)) << call.toStdString() << " in the recent-QSO list";
    }
    // The log closed by the logger holds exactly the QSOs shown as stored, and is sound.
    void CloseAndCheck() {
        w->LogScoring().Close();
        DBModul::Close();
        EXPECT_EQ(ClosedLogCalls(), shown);
        EXPECT_EQ(testsupport::ClosedLogCheck(log).first, "ok");
    }
    // The calls of the log as its file holds it, in id order.
    QStringList ClosedLogCalls() {
        fw::Database db(log);
        EXPECT_TRUE(db.ConnectReadOnly());
        QStringList calls;
        fw::RecordSet rs = db.SQLSelect("SELECT callsign FROM logbook ORDER BY id");
        for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext())
            calls << rs.Field(0).StringValue();
        return calls;
    }
    // Messages shown since the last call.
    static QStringList Messages() {
        QStringList out;
        for (const fw::DialogRecord &r : fw::DialogScript::Shown())
            out << r.text;
        fw::DialogScript::ClearShown();
        return out;
    }

    QString log;
    QStringList shown; // the QSOs shown as stored
};

TEST_F(JournalTakenWindow, AQsoStoredJustBeforeTheJournalIsTakenAwayStaysInTheLog) {
    bool first = true;
    for (const Removal &r : {kWal, kWalShm, kWalLater, kWalShmLater}) {
        if (!first)
            NewLog();
        first = false;
        Round(r, "K1");
        EXPECT_TRUE(Type("K1DDD"));
        EXPECT_EQ(Messages(), QStringList()) << "nothing more to tell";
        CloseAndCheck();
    }
}

// A backup tool that runs every few minutes: every removal while the logger runs is like the
// first, and each reopen leaves no connection of the old log behind.
TEST_F(JournalTakenWindow, EveryRemovalWhileTheLoggerRunsIsLikeTheFirst) {
    bool first = true;
    for (const Removal &r : {kWal, kWalShm}) {
        if (!first)
            NewLog();
        first = false;
        const Descriptors before = DescriptorsOf(log);
        ASSERT_GT(before.log, 0);
        int reopened = -1; // the descriptors of the log after the first reopen
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(QString("round %1").arg(round).toStdString());
            Round(r, QString("K%1").arg(round));
            const Descriptors after = DescriptorsOf(log);
            if (reopened < 0)
                reopened = after.log;
            EXPECT_EQ(after.log, reopened) << "descriptors of the log after the reopen";
            EXPECT_LE(after.log, before.log) << "descriptors of the log after the reopen";
            EXPECT_EQ(after.removedJournals, 0) << "descriptors of the journal taken away";
        }
        CloseAndCheck();
    }
}

// Taken away just before the logger closes the log: what only the journal held goes into it.
TEST_F(JournalTakenWindow, AJournalTakenAwayJustBeforeTheLogIsClosedKeepsItsQsos) {
    ASSERT_TRUE(Type("K1AAA"));
    Wait(3 * DBModul::LogCheckpoints::kIdleMs);
    ASSERT_TRUE(Type("K1BBB"));
    Remove(kWalShm);
    Messages();
    fw::DialogScript::Push("OK");
    CloseAndCheck();
    const QStringList told = Messages();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("written into it again: 1 QSO stored. No QSO was lost."))
        << told[0].toStdString();
}

} // namespace
