// The main window's LAN: its group socket feeds the window's LAN link. A second station (a
// bare group socket on another loopback address) joins: the status window lists it, the
// window asks it who it is, resumes the partnership of the log's sync table and sends the
// QSO logged here; the acknowledgement empties the queue. Requests of the other station are
// answered.
#include "LanPeerWindow.h"

#include "tarvik/lan/LanLink.h"
#include "tarvik/windows/RealTimeWindows.h"
#include "tarvik/windows/WinLAN.h"
#include "tarvik/windows/WinLanDialogs.h"

#include "framework/core/Report.h"
#include "framework/core/UdpGroupSocket.h"
#include "framework/gui/Dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUdpSocket>

#include <sqlite3.h>
#include <unistd.h>

namespace {

using namespace wintest;

bool Pump(const std::function<bool()> &pred, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

struct Heard {
    QString sender;
    int command;
    QString text;
};

class LanWindow : public LanPeerWindow {
protected:
    void SetUp() override {
        LanPeerWindow::SetUp();
        port = 30000 + int(getpid() % 20000);
        peer.ReceivedMessage = [this](const QString &s, int c, const QString &t) {
            heard.push_back({s, c, t});
            if (!t.isEmpty())
                return;
            if (c == 1)
                peer.SendMessageToIndividual(s, 1, "OP2@Partner");
            else if (c == 13 || c == 10)
                peer.SendMessageToIndividual(s, c,
                                             c == 13 && !pairingAnswer.isEmpty()
                                                 ? pairingAnswer
                                                 : QString("Partner") + QChar(1) + "partner.rsd");
        };
    }
    void TearDown() override {
        if (tarvik::WinMergeLogViaLan *m = tarvik::WinMergeLogViaLan::IfOpen())
            m->Close();
        LanPeerWindow::TearDown();
    }
    const Heard *Find(int command, bool withText) {
        for (const Heard &h : heard)
            if (h.command == command && h.text.isEmpty() != withText)
                return &h;
        return nullptr;
    }

    QString pairingAnswer; // the peer's answer to a pairing check (its station and log when empty)
    std::vector<Heard> heard;
    int port = 0;
};

TEST_F(LanWindow, APeerIsListedPairedAndGetsTheLoggedQso) {
    w->State().LAN.LANOn = true;
    w->State().LAN.LanMode = 1;
    w->State().LAN.Port = port;
    w->RestartLan();
    ASSERT_TRUE(w->Lan()->LANisOn());
    ASSERT_TRUE(peer.Bind(port));
    ASSERT_TRUE(peer.Register("Tarvik"));

    // The window lists the peer and asks it who it is.
    ASSERT_TRUE(Pump(
        [&] { return tarvik::WinLAN::IsOpen() && tarvik::WinLAN::IfOpen()->ListLAN->ListCount() == 1; }));
    fw::ListBox &list = *tarvik::WinLAN::IfOpen()->ListLAN;
    ASSERT_TRUE(Pump([&] { return list.Cell(0, 0) == "OP2@Partner" && list.Cell(0, 5) == "P"; }));
    EXPECT_EQ(list.Cell(0, 4), "127.0.0.3");
    EXPECT_EQ(list.Cell(0, 7), "Partner");
    EXPECT_EQ(list.Cell(0, 8), "partner.rsd");
    ASSERT_EQ(w->Lan()->Partners().size(), 1u);

    // A request of the peer is answered with this station's operator and name.
    peer.SendMessageToIndividual("127.0.0.2", 1, "");
    ASSERT_TRUE(Pump([&] { return Find(1, true) != nullptr; }));
    EXPECT_EQ(Find(1, true)->text, w->State().own.op + "@" + w->State().own.station);

    // A QSO logged here goes to the partner; its acknowledgement empties the queue.
    Enter("W1AW", "7");
    ASSERT_EQ(Lan().lanQsos.size(), 1);
    ASSERT_TRUE(Pump([&] { return Find(tarvik::lan::kAddQso, true) != nullptr; }));
    const tarvik::lan::QueueMessage m =
        tarvik::lan::ParseQueueMessage(Find(tarvik::lan::kAddQso, true)->text);
    EXPECT_EQ(tarvik::lan::ParseQsoRecord(m.value, 6).Callsign, "W1AW");
    peer.SendMessageToIndividual("127.0.0.2", tarvik::lan::kAck, m.id);
    ASSERT_TRUE(Pump([&] { return Lan().lanQsos.isEmpty(); }));
    EXPECT_TRUE(fw::DialogScript::Shown().empty());

    // The peer leaves: its row goes.
    peer.Unregister();
    ASSERT_TRUE(Pump([&] { return list.ListCount() == 0; }));
}

// The partner refuses the QSO logged here as one it cannot apply: the status window lists it below
// the stations (the partner, the change and why) and the operator is told once, in a line of the
// window (no box); the partner takes it when it goes again, and the list is gone.
TEST_F(LanWindow, AChangeThePartnerRefusesIsListedWhileItWaits) {
    pairingAnswer = tarvik::lan::PairingAnswer("Partner", "partner.rsd", 0, LanMarks::Numbers(),
                                               {1710583200000, "r1", 1, {}}, QStringList{"Run"});
    w->State().LAN.LANOn = true;
    w->State().LAN.LanMode = 1;
    w->State().LAN.Port = port;
    w->RestartLan();
    ASSERT_TRUE(peer.Bind(port));
    ASSERT_TRUE(peer.Register("Tarvik"));
    ASSERT_TRUE(Pump([&] { return w->Lan()->Partners().size() == 1; }));
    tarvik::WinLAN &lan = *tarvik::WinLAN::IfOpen();
    EXPECT_FALSE(lan.ListWaiting->Visible());
    const int fullHeight = lan.ListLAN->Height();

    fw::DialogScript::ClearShown();
    Enter("W1AW", "7");
    ASSERT_TRUE(Pump([&] { return Find(tarvik::lan::kAddQso, true) != nullptr; }));
    const QString id = tarvik::lan::ParseQueueMessage(Find(tarvik::lan::kAddQso, true)->text).id;
    heard.clear();
    peer.SendMessageToIndividual("127.0.0.2", tarvik::lan::kReject, id);
    ASSERT_TRUE(Pump([&] { return lan.ListWaiting->Visible() && lan.ListWaiting->ListCount() == 1; }));
    EXPECT_EQ(lan.ListWaiting->Cell(0, 0), "Partner");
    EXPECT_TRUE(lan.ListWaiting->Cell(0, 1).startsWith("AddQSO W1AW"))
        << lan.ListWaiting->Cell(0, 1).toStdString();
    EXPECT_EQ(lan.ListWaiting->Cell(0, 2), "cannot apply it");
    EXPECT_LT(lan.ListLAN->Height(), fullHeight) << "the stations' list makes room";
    ASSERT_TRUE(Pump([&] { return !LanNotices().isEmpty(); }, 10000));
    EXPECT_TRUE(NewestLanNotice().contains("The station 'Partner' does not take AddQSO W1AW"))
        << NewestLanNotice().toStdString();
    ASSERT_TRUE(Pump([&] { return lan.ListNotices->ListCount() == 1; }));
    if (qEnvironmentVariableIsSet("TARVIK_SHOT"))
        lan.grab().save(qEnvironmentVariable("TARVIK_SHOT"));

    // It goes again a while later, and the partner takes it now.
    ASSERT_TRUE(Pump([&] { return Find(tarvik::lan::kAddQso, true) != nullptr; }, 10000));
    peer.SendMessageToIndividual("127.0.0.2", tarvik::lan::kAck, id);
    ASSERT_TRUE(Pump([&] { return !lan.ListWaiting->Visible(); }));
    EXPECT_EQ(lan.ListWaiting->ListCount(), 0);
    EXPECT_EQ(lan.ListLAN->Height(), fullHeight);
    EXPECT_EQ(LanNotices().size(), 1) << "told once";
    EXPECT_TRUE(fw::DialogScript::Shown().empty()) << "no box";
}

// A burst of the partner's QSOs (one of them a dupe) is stored and scored in one commit: each is
// acknowledged, the list shows every row as stored, marks included, and the score line the score
// the log's rows give.
TEST_F(LanWindow, APartnersBurstIsStoredInOneCommitAndTheWindowShowsItScored) {
    w->State().LAN.LANOn = true;
    w->State().LAN.LanMode = 1;
    w->State().LAN.Port = port;
    w->RestartLan();
    ASSERT_TRUE(peer.Bind(port));
    ASSERT_TRUE(peer.Register("Tarvik"));
    ASSERT_TRUE(Pump([&] { return w->Lan()->Partners().size() == 1; }));
    w->SetMenuMark("LogShowallop", true);
    w->ReloadListLog();
    Pump([] { return false; }, 300); // the partnership's own writes are done

    struct Commits {
        sqlite3 *db = nullptr;
        sqlite3_int64 changes = 0;
        int n = 0; // commits that wrote
    } commits{DBModul::DBase->Handle(), sqlite3_total_changes64(DBModul::DBase->Handle()), 0};
    sqlite3_commit_hook(
        commits.db,
        [](void *p) {
            auto *c = static_cast<Commits *>(p);
            if (const sqlite3_int64 n = sqlite3_total_changes64(c->db); n != c->changes) {
                c->changes = n;
                ++c->n;
            }
            return 0;
        },
        &commits);
    const QStringList calls{"W1AW", "K2BB", "W1AW", "VE3CC", "JA1DD", "K2BB"};
    for (int i = 0; i < calls.size(); ++i) {
        QSO q;
        q.DateTime = QString("2024-03-16 09:0%1:00").arg(i);
        q.Callsign = calls[i];
        q.Band = i < 4 ? "20m" : "40m";
        q.Mode = "CW";
        q.rstRX = q.rstTX = 599;
        q.trcvr = "Partner";
        q.NumRX = "5";
        peer.SendMessageToIndividual(
            "127.0.0.2", tarvik::lan::kAddQso,
            tarvik::lan::BuildQueueMessage(20 + i, tarvik::lan::AddQsoRecord(q, 6), 0));
    }
    const auto acked = [&] {
        QSet<QString> ids;
        for (const Heard &h : heard)
            if (h.command == tarvik::lan::kAck)
                ids.insert(h.text);
        return ids;
    };
    ASSERT_TRUE(Pump([&] { return acked().size() == calls.size(); }));
    Pump([] { return false; }, 200);
    sqlite3_commit_hook(commits.db, nullptr, nullptr);
    EXPECT_EQ(commits.n, 1);

    EXPECT_EQ(Column("doub").count("double"), 1); // the second W1AW on 20m
    EXPECT_EQ(w->LogScoring().Rebuild(), 0);      // the marks in the log are what its rows give
    EXPECT_EQ(w->StaticTotal->Text(), w->LogScoring().TotalPoints().text);
    // The list shows each row as the log holds it.
    fw::RecordSet rs = DBModul::DBase->SQLSelect("SELECT * FROM logbook ORDER BY id");
    ASSERT_EQ(w->ListLog->ListCount(), rs.RecordCount());
    for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext()) {
        const int row = [&] {
            for (int l = 0; l < w->ListLog->ListCount(); ++l)
                if (w->ListLog->Cell(l, 0) == rs.Field(0).StringValue())
                    return l;
            return -1;
        }();
        ASSERT_GE(row, 0) << rs.Field(0).StringValue().toStdString();
        for (int c = 0; c < rs.FieldCount(); ++c)
            EXPECT_EQ(w->ListLog->Cell(row, c), rs.Field(c).StringValue()) << rs.ColumnName(c).toStdString();
    }
}

// The log-merge dialog lists the peer's log as synced; the unsync dialog drops its table.
// The LAN's port held by another program: the operator is told why the LAN does not start and
// what to do, once, and the logger goes on without it.
TEST_F(LanWindow, APortTakenByAnotherProgramIsToldWithWhatToDo) {
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress("127.0.0.2"), 0, QUdpSocket::DontShareAddress));
    w->State().LAN.LANOn = true;
    w->State().LAN.LanMode = 1;
    w->State().LAN.Port = holder.localPort();
    fw::DialogScript::ClearShown();
    w->RestartLan();
    ASSERT_TRUE(Pump([&] { return !LanNotices().isEmpty(); }));
    EXPECT_TRUE(fw::DialogScript::Shown().empty()) << "a line of the LAN window, no box";
    EXPECT_EQ(
        NewestLanNotice(),
        QString("The LAN cannot start: the UDP port %1 is taken by another program.\nEnd that program, or "
                "choose another port (the same at every station) on the Network page of File > "
                "Preferences; then File > LAN Reset.")
            .arg(holder.localPort()));
    EXPECT_FALSE(w->Lan()->LANisOn());
    Enter("DL1ABC", "5");
    EXPECT_EQ(Column("callsign"), QStringList{"DL1ABC"}) << "the logger goes on";
}

TEST_F(LanWindow, TheSyncDialogsListAndDropThePartnersLog) {
    w->State().LAN.LANOn = true;
    w->State().LAN.Port = port;
    w->RestartLan();
    ASSERT_TRUE(peer.Bind(port));
    ASSERT_TRUE(peer.Register("Tarvik"));
    ASSERT_TRUE(Pump([&] { return w->Lan()->Partners().size() == 1; }));

    tarvik::WinMergeLogViaLan &merge = tarvik::WinMergeLogViaLan::Ensure();
    ASSERT_TRUE(Pump([&] { return merge.ListLogs->ListCount() == 1; }));
    EXPECT_EQ(merge.ListLogs->Cell(0, 0), "127.0.0.3");
    EXPECT_EQ(merge.ListLogs->Cell(0, 1), "Partner");
    EXPECT_EQ(merge.ListLogs->Cell(0, 2), "partner.rsd");
    EXPECT_EQ(merge.ListLogs->Cell(0, 3), "X");
    EXPECT_FALSE(merge.PushOpen->Enabled());
    merge.ListLogs->SetListIndex(0);
    EXPECT_TRUE(merge.PushOpen->Enabled());
    fw::DialogScript::Push("OK");
    merge.OpenLog();
    EXPECT_EQ(fw::DialogScript::Last().text, "Logs are already synchronized");
    EXPECT_EQ(Find(tarvik::lan::kSyncRequest, true), nullptr);

    tarvik::WinUnSync &unsync = fw::Instance<tarvik::WinUnSync>();
    unsync.Show();
    ASSERT_EQ(unsync.ListLogs->ListCount(), 1);
    EXPECT_EQ(unsync.ListLogs->Cell(0, 0), "Partner");
    EXPECT_EQ(unsync.ListLogs->Cell(0, 1), "partner.rsd");
    unsync.ListLogs->SetListIndex(0);
    fw::DialogScript::Push("OK");
    unsync.PushOpen_Action();
    EXPECT_EQ(fw::DialogScript::Last().text, "All sync data will be deleted!\nQSO data are not affected.");
    EXPECT_EQ(unsync.ListLogs->ListCount(), 0);
    EXPECT_FALSE(SyncQueries::HasTable(*DBModul::DBase, PartnerTable()));
    EXPECT_TRUE(w->Lan()->Partners().empty());
    unsync.Close();
}

// The partner's end mark ("x": it holds nothing more for this station) runs the refreshes the
// settings ask for, once: the statistics counted anew and the real-time windows recalculated
// ("Refresh statistic after changes"); the counter counted anew and the list of the newest
// QSOs of all stations read anew, unless a row of it is selected or the LAN mode is off
// ("Refresh log after changes"). A QSO written to the file behind the window's back shows
// what was read anew.
TEST_F(LanWindow, APartnersEndMarkRefreshesWhatTheSettingsAsk) {
    w->State().LAN.LANOn = true;
    w->State().LAN.Port = port;
    w->RestartLan();
    ASSERT_TRUE(peer.Bind(port));
    ASSERT_TRUE(peer.Register("Tarvik"));
    ASSERT_TRUE(Pump([&] { return w->Lan()->Partners().size() == 1; }));
    w->SetMenuMark("LogShowallop", true);
    w->ReloadListLog();
    // A real-time window counts the log's QSOs once it has walked the log.
    tarvik::RealTimeHub &realTime = tarvik::RealTimeHub::Instance();
    tarvik::WinMultiRT &multis = tarvik::WinMultiRT::Open();
    ASSERT_TRUE(Pump([&] { return realTime.Model() != nullptr; }));
    struct CloseAtEnd {
        tarvik::WinMultiRT &w;
        ~CloseAtEnd() { w.Close(); }
    } closeAtEnd{multis};

    struct Case {
        bool refreshLog, refreshStat;
        int lanMode;
        bool selected;
        bool counted, listed, recalculated;
    };
    const Case cases[] = {
        {false, false, 1, false, false, false, false}, {true, false, 1, false, true, true, false},
        {true, false, 1, true, true, false, false}, // a selected row: the list stays
        {true, false, 0, false, true, false, false},   {false, true, 1, false, false, false, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        const QString call = QString("K%1XYZ").arg(++n);
        ASSERT_TRUE(DBModul::DBase->SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode, trcvr) "
                                               "VALUES (?1, ?2, '20m', 'CW', 'Partner')",
                                               {QString("2024-01-0%1 10:00:00").arg(n), call}));
        const qint64 rows = DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook").IntegerValue();
        const QString counter = w->Entry().StaticId->Text();
        const std::vector<QStringList> stats = w->State().contest.Statistics.rows;
        w->State().LAN.RefreshLog = c.refreshLog;
        w->State().LAN.RefreshStat = c.refreshStat;
        w->State().LAN.LanMode = c.lanMode;
        w->ListLog->SetListIndex(c.selected && w->ListLog->ListCount() > 0 ? 0 : -1);
        ASSERT_NE(realTime.Model(), nullptr);
        const int realTimeCount = realTime.Model()->QsoCount();

        peer.SendMessageToIndividual("127.0.0.2", tarvik::lan::kAddQso, "x");
        heard.clear(); // the answer to a request sent after it says the end mark was handled
        peer.SendMessageToIndividual("127.0.0.2", tarvik::lan::kBand, "");
        ASSERT_TRUE(Pump([&] { return Find(tarvik::lan::kBand, true) != nullptr; }));

        EXPECT_EQ(w->Entry().StaticId->Text(), c.counted ? QString::number(rows + 1) : counter);
        EXPECT_EQ(RowOf(call) >= 0, c.listed);
        if (c.recalculated)
            EXPECT_TRUE(Pump([&] { return realTime.Model() && realTime.Model()->QsoCount() == rows; }));
        else
            EXPECT_EQ(realTime.Model() ? realTime.Model()->QsoCount() : -1, realTimeCount);
        if (c.refreshStat)
            EXPECT_TRUE(Pump([&] { return w->State().contest.Statistics.rows != stats; }));
        else
            EXPECT_EQ(w->State().contest.Statistics.rows, stats);
    }
    EXPECT_EQ(tarvik::WinLAN::IfOpen()->ListLAN->Cell(0, 5), "X");
}

// With a LAN key set in the settings, a station without it is not listed, and the LAN status
// window says how many of its datagrams were dropped.
TEST_F(LanWindow, WithAKeyAStationWithoutItIsNotHeardAndTheWindowCountsIt) {
    w->State().LAN.LANOn = true;
    w->State().LAN.Port = port;
    w->State().LAN.Key = "Team 7";
    w->RestartLan();
    tarvik::WinLAN &lan = tarvik::WinLAN::Open();
    EXPECT_EQ(lan.StaticDropped->Text(), "");
    ASSERT_TRUE(peer.Bind(port));
    ASSERT_TRUE(peer.Register("Tarvik"));
    fw::DialogScript::ClearShown(); // the operator is told once, in words
    peer.SendMessageToIndividual("127.0.0.2", 1, "");
    ASSERT_TRUE(Pump([&] { return lan.StaticDropped->Text().startsWith("Dropped: "); }));
    EXPECT_TRUE(lan.StaticDropped->Text().contains("without the key"))
        << lan.StaticDropped->Text().toStdString();
    EXPECT_EQ(lan.ListLAN->ListCount(), 0);
    EXPECT_TRUE(heard.empty()) << "nothing is answered";
    ASSERT_TRUE(Pump([&] { return !LanNotices().isEmpty(); }));
    EXPECT_TRUE(NewestLanNotice().contains("carry no LAN key")) << NewestLanNotice().toStdString();
    EXPECT_TRUE(fw::DialogScript::Shown().empty()) << "no box";
}

// The partner answers a pairing check with a range no log holds: the LAN window counts it below
// its list, the operator is told once, and the partner stays paired.
TEST_F(LanWindow, ARangeNoLogHoldsIsCountedInTheWindowAndToldOnce) {
    w->State().LAN.LANOn = true;
    w->State().LAN.LanMode = 1;
    w->State().LAN.Port = port;
    w->RestartLan();
    tarvik::WinLAN &lan = tarvik::WinLAN::Open();
    pairingAnswer =
        QString("Partner") + QChar(1) + "partner.rsd" + QChar(1) + "1" + QChar(1) + "1-9223372036854775807,5";
    fw::DialogScript::ClearShown();
    ASSERT_TRUE(peer.Bind(port));
    ASSERT_TRUE(peer.Register("Tarvik"));
    ASSERT_TRUE(Pump([&] { return lan.StaticDropped->Text().contains("numbers out of bounds"); }))
        << lan.StaticDropped->Text().toStdString();
    ASSERT_TRUE(Pump([&] { return !LanNotices().isEmpty(); }));
    EXPECT_TRUE(NewestLanNotice().contains("a number no log holds")) << NewestLanNotice().toStdString();
    ASSERT_EQ(lan.ListNotices->ListCount(), 1);
    EXPECT_EQ(lan.ListNotices->Cell(0, 1), NewestLanNotice().simplified()) << "a line of the LAN window";
    ASSERT_TRUE(Pump([&] { return lan.ListLAN->ListCount() == 1 && lan.ListLAN->Cell(0, 5) == "P"; }));
    // Asked again, it answers so again: counted, not told again.
    Pump([] { return false; }, 2100); // a member that asks is asked in turn after 2 s
    peer.SendMessageToIndividual("127.0.0.2", 13, "");
    ASSERT_TRUE(Pump([&] { return lan.StaticDropped->Text().contains("2 numbers out of bounds"); }))
        << lan.StaticDropped->Text().toStdString();
    EXPECT_EQ(LanNotices().size(), 1);
    EXPECT_TRUE(fw::DialogScript::Shown().empty()) << "no box";
    if (qEnvironmentVariableIsSet("TARVIK_SHOT"))
        lan.grab().save(qEnvironmentVariable("TARVIK_SHOT"));
}

// A definition contest's question on the QSO being saved is open while the partner's QSO
// arrives: the partner's QSO is stored, shown and acknowledged at once, the save is not entered
// again (another save asks nothing), and the operator's OK then stores the QSO as an OK given
// at once stores it.
class LanQuestionWindow : public LanWindow {
protected:
    void SetUp() override {
        LanWindow::SetUp();
        OpenDefinitionLog();
    }
    void TearDown() override {
        LanWindow::TearDown();
        Plugin::DeInit();
    }
    // The stored row of the call, every column but id, datetime, callsign and numtx.
    QStringList StoredAs(const QString &call) {
        QStringList out;
        fw::RecordSet rs = DBModul::DBase->SQLSelect("SELECT * FROM logbook WHERE callsign = ?1", {call});
        for (int c = 0; c < rs.FieldCount(); ++c) {
            const QString name = rs.ColumnName(c);
            if (!QStringList{"id", "datetime", "callsign", "numtx"}.contains(name, Qt::CaseInsensitive))
                out << name + "=" + rs.Field(c).StringValue();
        }
        return out;
    }
};

TEST_F(LanQuestionWindow, APartnersQsoIsHandledWhileTheSavesQuestionIsOpen) {
    w->State().LAN.LANOn = true;
    w->State().LAN.LanMode = 1;
    w->State().LAN.Port = port;
    w->RestartLan();
    ASSERT_TRUE(peer.Bind(port));
    ASSERT_TRUE(peer.Register("Tarvik"));
    ASSERT_TRUE(Pump([&] { return w->Lan()->Partners().size() == 1; }));
    w->SetMenuMark("LogShowallop", true);
    w->ReloadListLog();
    w->Entry().EditNumTX->SetText("001");
    fw::DialogScript::ClearShown();

    // A doubtful state: the question stays open, nothing is stored yet.
    fw::DialogScript::PushHold();
    Enter("K1ABC", "XX");
    ASSERT_EQ(fw::DialogScript::Held(), 1);
    EXPECT_EQ(fw::DialogScript::HeldDialogs()[0].text,
              "Multiplier seems to be wrong!\nDo you want to save the QSO?");
    EXPECT_TRUE(fw::DialogScript::HeldDialogs()[0].async);
    EXPECT_TRUE(Column("callsign").isEmpty());

    // The partner's QSO arrives: handled by the window's own loop while the question is open.
    QSO q;
    q.DateTime = "2024-03-16 09:00:00";
    q.Callsign = "W1AW";
    q.Band = "20m";
    q.Mode = "CW";
    q.rstRX = q.rstTX = 599;
    q.trcvr = "Partner";
    q.NumRX = "NY";
    peer.SendMessageToIndividual("127.0.0.2", tarvik::lan::kAddQso,
                                 tarvik::lan::BuildQueueMessage(7, tarvik::lan::AddQsoRecord(q, 99), 0));
    ASSERT_TRUE(Pump([&] { return Find(tarvik::lan::kAck, true) != nullptr; }));
    EXPECT_EQ(Find(tarvik::lan::kAck, true)->text, "7");
    EXPECT_EQ(Column("callsign"), QStringList{"W1AW"});
    EXPECT_GE(RowOf("W1AW"), 0);
    EXPECT_EQ(w->Entry().EditCall->Text(), "K1ABC"); // the entry line waits for the answer
    EXPECT_EQ(fw::DialogScript::Held(), 1);

    // Another save while the question is open asks nothing and stores nothing.
    w->SavetoLog();
    EXPECT_EQ(fw::DialogScript::Held(), 1);
    EXPECT_EQ(fw::DialogScript::Shown().size(), 1u);
    EXPECT_EQ(Column("callsign"), QStringList{"W1AW"});

    // OK stores the QSO as it was when the question came.
    ASSERT_TRUE(fw::DialogScript::AnswerHeld("OK"));
    EXPECT_EQ(Column("callsign"), (QStringList{"W1AW", "K1ABC"}));
    EXPECT_EQ(Column("numtx").last(), "001");
    EXPECT_EQ(w->Entry().EditNumTX->Text(), "002");
    EXPECT_EQ(w->Entry().EditCall->Text(), "");
    EXPECT_EQ(w->Entry().EditNumRX->Text(), "");
    ASSERT_EQ(Lan().lanQsos.size(), 1); // the partner's own QSO is not sent back
    EXPECT_EQ(Lan().lanQsos[0].Callsign, "K1ABC");

    // The same QSO answered at once is stored the same way.
    fw::DialogScript::Push("OK");
    Enter("K2ABC", "XX");
    EXPECT_EQ(Column("callsign").last(), "K2ABC");
    EXPECT_EQ(StoredAs("K1ABC"), StoredAs("K2ABC"));
    EXPECT_FALSE(StoredAs("K1ABC").isEmpty());
}

} // namespace

namespace {

// A partner's QSO that meets the log locked by another program is told in a line of the LAN window,
// and a failure reported (fw::ReportError) while the LAN's data are handled comes as a notice that
// takes no keyboard, one per text: never a window-modal box.
TEST_F(LanWindow, WhatAPartnersDataMeetIsToldWithoutABox) {
    w->State().LAN.LANOn = true;
    w->State().LAN.LanMode = 1;
    w->State().LAN.Port = port;
    w->State().LAN.UseDX = true;
    w->RestartLan();
    ASSERT_TRUE(peer.Bind(port));
    ASSERT_TRUE(peer.Register("Tarvik"));
    ASSERT_TRUE(Pump([&] { return w->Lan()->Partners().size() == 1; }));
    fw::DialogScript::ClearShown();
    {
        fw::Database other(DBModul::DBfile.Path());
        ASSERT_TRUE(other.Connect());
        ASSERT_TRUE(other.SQLExecute("BEGIN EXCLUSIVE"));
        QSO q;
        q.DateTime = "2024-03-16 09:00:00";
        q.Callsign = "W1AW";
        q.Band = "20m";
        q.Mode = "CW";
        q.rstRX = q.rstTX = 599;
        q.trcvr = "Partner";
        q.NumRX = "5";
        peer.SendMessageToIndividual("127.0.0.2", tarvik::lan::kAddQso,
                                     tarvik::lan::BuildQueueMessage(7, tarvik::lan::AddQsoRecord(q, 6), 0));
        ASSERT_TRUE(Pump([&] { return NewestLanNotice().contains("W1AW"); })) << "told in the LAN window";
        EXPECT_TRUE(NewestLanNotice().contains("locked")) << NewestLanNotice().toStdString();
        other.SQLExecute("ROLLBACK");
    }
    // A failure reported while a partner's cluster text is handled.
    w->Lan()->ClusterText = [](const QString &text) {
        fw::ReportError("The spot could not be read: " + text);
    };
    for (int i = 0; i < 2; ++i)
        peer.SendMessageToIndividual("127.0.0.2", tarvik::lan::kClusterText, "DX de K1AB: 14025.0 W1AW");
    ASSERT_TRUE(Pump([] { return fw::DialogScript::Shown().size() >= 2; }));
    Pump([] { return false; }, 200);
    ASSERT_EQ(fw::DialogScript::Shown().size(), 2u) << "told as it came, one box for the text";
    for (const fw::DialogRecord &r : fw::DialogScript::Shown())
        EXPECT_EQ(r.kind, "Notice") << r.text.toStdString();
    EXPECT_EQ(fw::DialogScript::Shown()[0].text, "The spot could not be read: DX de K1AB: 14025.0 W1AW");
    EXPECT_TRUE(fw::DialogScript::Shown()[1].text.contains("(2 times, the first at "));
    // Outside the LAN's handling a failure is the window-modal box it always was.
    fw::DialogScript::Push("OK");
    fw::ReportError("A failure of the operator's own doing");
    EXPECT_EQ(fw::DialogScript::Last().kind, "MsgBox");
}

} // namespace
