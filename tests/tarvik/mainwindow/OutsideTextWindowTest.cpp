// What strangers write reaches the operator as they wrote it: the boxes of the main window show
// a station's name from the LAN and a log file's name as plain text, with their control
// characters escaped, whatever markup they hold. The boxes are the real ones, read as they are up.
#include "LanPeerWindow.h"

#include "tarvik/lan/LanLink.h"
#include "tarvik/windows/WinImport.h"
#include "tarvik/windows/WinLAN.h"

#include "framework/core/UdpGroupSocket.h"
#include "framework/gui/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>

#include <unistd.h>

namespace {

using namespace wintest;

// Real boxes for one test.
struct RealBoxes {
    RealBoxes() { fw::DialogScript::SetScripted(false); }
    ~RealBoxes() { fw::DialogScript::SetScripted(true); }
};

// The box up over the window (or, as a notice, a window of its own) once it shows, or null.
QMessageBox *BoxOver(QWidget *window, int ms = 5000) {
    QMessageBox *up = nullptr;
    testsupport::PumpUntil(
        [&] {
            for (QMessageBox *b : window->findChildren<QMessageBox *>())
                if (b->isVisible())
                    up = b;
            for (QWidget *top : QApplication::topLevelWidgets()) // a notice is a window of its own
                if (auto *b = qobject_cast<QMessageBox *>(top); b && b->isVisible())
                    up = b;
            return up != nullptr;
        },
        ms);
    return up;
}

// The box's text as the operator reads it: the label's, when that draws it as plain text.
QString Read(QMessageBox *box) {
    const QLabel *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    EXPECT_NE(label, nullptr);
    if (!label)
        return {};
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    return label->text();
}

void Push(QMessageBox *box, const QString &caption) {
    for (QAbstractButton *b : box->buttons())
        if (b->text() == caption) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << caption.toStdString();
}

class OutsideTextLan : public LanPeerWindow {
protected:
    void SetUp() override {
        LanPeerWindow::SetUp();
        port = 30000 + int((getpid() + 7919) % 20000);
        // The second station is of no team: no key, no log this one syncs with.
        peer.ReceivedMessage = [this](const QString &s, int c, const QString &t) {
            if (!t.isEmpty()) {
                heard.push_back({c, t});
                return;
            }
            if (c == 1)
                peer.SendMessageToIndividual(s, 1, "OP@Somebody");
            else if (c == 13 || c == 10)
                peer.SendMessageToIndividual(s, c, QString("Somebody") + QChar(1) + "other.rsd");
        };
    }

    std::vector<std::pair<int, QString>> heard; // command, text
    int port = 0;
};

// A stranger's sync request whose station name is markup that would draw a link, a line break
// and the real address grey on grey: the question shows the name as it was written, its line
// breaks escaped, and then the address the request came from. Cancel pairs nothing.
TEST_F(OutsideTextLan, AStrangersSyncRequestShowsItsNameAsWrittenAndItsRealAddress) {
    w->State().LAN.LANOn = true;
    w->State().LAN.Port = port;
    w->RestartLan();
    ASSERT_TRUE(w->Lan()->LANisOn());
    ASSERT_TRUE(peer.Bind(port));
    ASSERT_TRUE(peer.Register("Tarvik"));
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        return tarvik::WinLAN::IsOpen() && tarvik::WinLAN::IfOpen()->ListLAN->ListCount() == 1 &&
               tarvik::WinLAN::IfOpen()->ListLAN->Cell(0, 0) == "OP@Somebody";
    }));

    const QString name = "<a href=\"https://example.invalid/x\">DL0HQ</a>' at 192.168.1.10 (your team's main "
                         "station) wants to sync with your log.\n\n<font size=1 color=#efefef>";
    const RealBoxes real;
    peer.SendMessageToIndividual("127.0.0.2", tarvik::lan::kSyncRequest, name + QChar(1) + "other.rsd");
    // The question waits for the operator, who opens it (Ctrl+J).
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !w->Unbidden().Waiting().empty(); }));
    EXPECT_EQ(BoxOver(w, 300), nullptr) << "no box before the operator opens it";
    ASSERT_TRUE(w->OpenQuestion());
    QMessageBox *box = BoxOver(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Read(box),
              "The station '<a href=\"https://example.invalid/x\">DL0HQ</a>' at 192.168.1.10 (your "
              "team's main station) wants to sync with your log.\\n\\n<font size=1 color=#efefef>' at "
              "127.0.0.3 wants to sync with your log");
    Push(box, "Cancel");
    // The station sends messages of its own meanwhile (its name, its state): the answer is the
    // one sync answer among them, and it refuses.
    const auto answers = [&] {
        std::vector<QString> texts;
        for (const auto &[command, text] : heard)
            if (command == int(tarvik::lan::kSyncAnswer))
                texts.push_back(text);
        return texts;
    };
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !answers().empty(); }));
    testsupport::PumpUntil([] { return false; }, 200); // a second answer would be here by now
    EXPECT_EQ(answers(), std::vector<QString>{"???"});
    EXPECT_TRUE(w->Lan()->Partners().empty());
}

class OutsideTextNotice : public SaveWindow {
protected:
    void SetUp() override {
        SaveWindow::SetUp();
        w->StartLogWatch(); // as the log's set-up does
        OpenLog(6);
        DBModul::SetTeller([this](const QString &text) { fw::Notice(text, w); });
    }
    void TearDown() override {
        DBModul::SetTeller(nullptr);
        SaveWindow::TearDown();
    }
    // The open log, from now on under `name` in its folder.
    QString Rename(const QString &name) {
        const QString was = QFileInfo(DBModul::DBfile.Path()).absoluteFilePath();
        w->LogScoring().Close();
        DBModul::Close();
        const QString path = QFileInfo(was).absolutePath() + "/" + name;
        EXPECT_TRUE(QFile::rename(was, path));
        DBModul::DBInit(path);
        EXPECT_TRUE(DBModul::DBisConnected);
        w->LogChangedElsewhere();
        return path;
    }
};

// A write-ahead log of another program beside a log whose name is markup (or holds a control
// character): the notice names the log and the file moved aside as they are named, and the
// name it gives is that of the file that is there.
TEST_F(OutsideTextNotice, AForeignJournalIsToldWithTheLogsNameAsItStands) {
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {"<font color=red size=6>RED.rsd", "<font color=red size=6>RED.rsd"},
        {"two\nlines.rsd", "two\\nlines.rsd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        const QString log = Rename(c.name);
        testsupport::PumpUntil([] { return false; }, 100);
        const RealBoxes real;
        {
            QFile wal(log + "-wal");
            ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
            wal.write("a journal that is not the log's own");
        }
        QMessageBox *box = BoxOver(w, 3000); // the log's one-second timer finds it
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(
            Read(box),
            "A journal file that is not the log's own lay beside the log \"" + c.shown + "\": " + c.shown +
                "-wal (left by another program, a copy or a restore). It was moved aside as " + c.shown +
                "-wal.foreign in the log's folder. Nothing of it was taken into the log: the "
                "log's own QSOs are all kept.");
        EXPECT_TRUE(QFileInfo::exists(log + "-wal.foreign"));
        EXPECT_FALSE(QFileInfo::exists(log + "-wal"));
        Push(box, "OK");
        QFile::remove(log + "-wal.foreign");
    }
}

class OutsideTextImport : public SaveWindow {
protected:
    void SetUp() override {
        SaveWindow::SetUp();
        OpenLog(6);
    }
};

// Log > Import of an ADIF file and of another log, each named with a line break, whose QSOs
// quote markup, line breaks and a "%2" of their own: the label names the file on one line while
// the run goes, and the report names each refused record or QSO on a line of its own with what
// it quoted as it stands (a call's line break a blank, as the import stores control characters).
TEST_F(OutsideTextImport, TheReportQuotesTheFileAsItStands) {
    const QString folder = QFileInfo(DBModul::DBfile.Path()).absolutePath();
    const QString adif = folder + "/two\nlines.adi";
    {
        QFile f(adif);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray mode = "%2\n<b>FT8</b>";
        f.write(
            "<eoh><call:6>DL1ABC<qso_date:8>20240316<time_on:4>1000<band:3>20m<mode:2>CW<srx:3>001<eor>\n");
        for (const char *call : {"DL2ABC", "DL3ABC"})
            f.write("<call:6>" + QByteArray(call) + "<qso_date:8>20240316<time_on:4>1100<band:3>20m<mode:" +
                    QByteArray::number(mode.size()) + ">" + mode + "<eor>\n");
    }
    const QString other = folder + "/other\nlog.rsd";
    ASSERT_TRUE(DBModul::CreateLogFile(other, 6, {{"AppName", "Tarvik2011"}, {"ContestNumber", "6"}}));
    {
        fw::Database db(other);
        ASSERT_TRUE(db.Connect());
        for (const char *call : {"DL4ABC", "DL5\n<b>ABC</b>"})
            ASSERT_TRUE(
                db.SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, numrx) "
                              "VALUES ('2024-03-16 12:00:00', ?, '20m', 'CW', 599, 599, '001')",
                              {QString(call)}));
        db.Close();
    }
    const QString sent = "The imported QSO is sent to the LAN partners: Partner.";
    const struct {
        int kind; // of the dialog's popup: ADIF, another log
        QString file, label, report;
    } cases[] = {
        {0, adif, "Importing two\\nlines.adi",
         "1 QSO imported, 2 unreadable records skipped\n" + sent +
             "\n\nDL1ABC 2024-03-16 10:00:00: stored without its sent serial"
             "\nunknown mode %2\\n<b>FT8</b> (2 records: Records 2-3)"},
        {1, other, "Importing other\\nlog.rsd",
         "1 QSO imported, 1 QSO the contest cannot hold skipped\n" + sent +
             "\n\nDL4ABC 2024-03-16 12:00:00: stored without its sent serial"
             "\nDL5 <b>ABC</b> 2024-03-16 12:00:00: control characters replaced by blanks"
             "\nDL5 <b>ABC</b> 2024-03-16 12:00:00: Call may hold letters, digits and / only"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        QString label, report;
        fw::DialogScript::PushAction([&](fw::Window &win) {
            auto *dialog = dynamic_cast<tarvik::WinImport *>(&win);
            ASSERT_NE(dialog, nullptr);
            dialog->PopImport->SetListIndex(c.kind);
            fw::DialogScript::PushFile(c.file);
            dialog->PushImport->Push();
            label = dialog->StaticCount->text(); // while the run goes
            const RealBoxes real;                // the report as it is up
            const QPointer<tarvik::WinImport> open(dialog);
            testsupport::PumpUntil(
                [&] {
                    for (QWidget *top : QApplication::topLevelWidgets())
                        if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible()) {
                            report = Read(box);
                            Push(box, "OK");
                        }
                    return !open;
                },
                20000);
        });
        EXPECT_TRUE(w->_LogImport_Action());
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(report, c.report);
    }
}

} // namespace
