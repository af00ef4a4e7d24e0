#pragma once
// The main window with a WPX log open as the logger's start opens it, watched for what other
// programs do beside it, with the window's event loop (and so its one-second timer) running:
// QSOs typed as the operator types them, what the operator was told, another log's write-ahead
// log.

#include "SaveWindowSupport.h"

#include <QFile>
#include <QFileInfo>

namespace wintest {

class WatchedLogWindow : public SaveWindow {
protected:
    // The log opened, its set-up in its prefs, the window in front; called from the SetUp.
    void OpenWatchedLog() {
        w->State().own.MyCall = "DL1ABC";
        w->StartLogWatch(); // as the log's set-up does
        OpenLog(6);
        // What the window's log host tells (set up with the log at the logger's start).
        DBModul::SetTeller([this](const QString &text) { fw::Notice(text, w); });
        log = QFileInfo(DBModul::DBfile.Path()).canonicalFilePath();
        WriteLogSetup();
        w->Entry().EditNumTX->SetText("001");
        Activate();
        fw::DialogScript::ClearShown();
    }
    void TearDown() override {
        DBModul::SetTeller(nullptr);
        fw::DialogScript::Clear();
        SaveWindow::TearDown();
    }
    // Types a QSO and presses Return; true when it was stored (the entry line emptied).
    bool Type(const QString &call) {
        w->State().times.ServerTimeOffset += 60;
        const int kept = w->HeldQsos(); // a QSO the log could not take is kept, not stored
        w->Entry().EditCall->TypeText(call);
        Key(w->Entry().EditCall, Qt::Key_Space, " ");
        w->Entry().EditNumRX->TypeText("5");
        Key(w->Entry().EditNumRX, Qt::Key_Return, "\r");
        const bool stored = w->Entry().EditCall->Text().isEmpty() && w->HeldQsos() <= kept;
        if (stored)
            shown << call;
        return stored;
    }
    static void Wait(int ms) {
        testsupport::PumpUntil([] { return false; }, ms);
    }
    // What the operator was told since the last call: one box each.
    static std::vector<fw::DialogRecord> Told() {
        std::vector<fw::DialogRecord> told = fw::DialogScript::Shown();
        fw::DialogScript::ClearShown();
        return told;
    }
    // The log closed, as at Quit.
    void Close() {
        w->LogScoring().Close();
        DBModul::Close();
    }
    QString Name() const { return QFileInfo(log).fileName(); }
    // The write-ahead log of another log in the log's folder with 30 QSOs of its own, none of
    // them in that log's file (read while it is open; the other log is gone after).
    QByteArray OtherWal() {
        const QString other = QFileInfo(log).absolutePath() + "/other-source.rsd";
        QByteArray bytes;
        {
            fw::Database o(other);
            EXPECT_TRUE(o.CreateDatabaseFile());
            for (const QString &sql : DBModul::SchemaStatements(6))
                o.SQLExecute(sql);
            EXPECT_TRUE(o.SQLExecute("PRAGMA journal_mode=WAL"));
            o.SQLExecute("PRAGMA wal_autocheckpoint=0");
            for (int i = 0; i < 30; ++i)
                o.SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode) VALUES "
                             "('2024-03-16 10:00:00', ?, '20m', 'CW')",
                             {"OTHER" + QString::number(i)});
            QFile f(other + "-wal");
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(other + suffix);
        EXPECT_GT(bytes.size(), 4096);
        return bytes;
    }

    QString log;
    QStringList shown; // the calls stored, in order
};

} // namespace wintest
