// The paths besides Return that store a QSO check it as Return does: QSO > Edit refuses an edit
// the log's contest cannot hold and says why, the QSO as it was; Log > Import stores what the
// contest can hold, names every record it cannot in its report, and replaces a control character
// by a blank (a line break in an exchange never becomes a line of its own).
#include "tests/tarvik/mainwindow/SaveWindowSupport.h"

#include "tarvik/windows/WinImport.h"

#include "framework/gui/Dialogs.h"

#include <QFile>
#include <QtTest/QTest>

using namespace tarvik;

namespace {

class QsoGateWindow : public wintest::SaveWindow {
protected:
    // Log > Import of an ADIF file with these records; the run's report.
    QString Import(const QByteArray &records) {
        const QString path = files.filePath(QString("in%1.adi").arg(++imports));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<eoh>\n" + records);
        f.close();
        fw::DialogScript::PushAction([=](fw::Window &win) {
            auto *dialog = dynamic_cast<WinImport *>(&win);
            ASSERT_NE(dialog, nullptr);
            fw::DialogScript::PushFile(path);
            fw::DialogScript::Push("OK"); // the run's report
            dialog->PushImport->Push();
            ASSERT_TRUE(
                testsupport::PumpUntil([] { return fw::InstanceIfOpen<WinImport>() == nullptr; }, 20000));
        });
        EXPECT_TRUE(w->_LogImport_Action());
        return fw::DialogScript::Last().text;
    }
    static QByteArray Record(const QByteArray &call, int minute, const QByteArray &more = {}) {
        return "<call:" + QByteArray::number(call.size()) + ">" + call + "<qso_date:8>20241026<time_on:4>12" +
               QByteArray::number(minute).rightJustified(2, '0') + "<band:3>20m<mode:2>CW" + more + "<eor>\n";
    }
    static QByteArray Field(const char *name, const QByteArray &value) {
        return "<" + QByteArray(name) + ":" + QByteArray::number(value.size()) + ">" + value;
    }
    QString Row(const QString &call) {
        return DBModul::DBase
            ->SQLScalar("SELECT callsign || ' ' || numrx || ' ' || cq FROM logbook WHERE callsign = ?1",
                        {call})
            .StringValue();
    }
    QTemporaryDir files;
    int imports = 0;
};

// QSO > Edit: the exchange and the call typed on the edit page, Return (Save).
TEST_F(QsoGateWindow, TheEditPageRefusesAnEditTheContestCannotHold) {
    OpenLog(1);
    Enter("W1AW", "5");
    Enter("VE3EJ", "4");
    ASSERT_EQ(Row("VE3EJ"), "VE3EJ 4 4");
    w->ListLog->SetListIndex(RowOf("VE3EJ"));
    w->_QSOEdit_Action();
    ASSERT_EQ(w->PagePanel1->Value(), 1);
    int edits = 0;
    const LogEvents::Subscription seen =
        w->Events().Subscribe([&](const LogEvent &e) { edits += e.kind == LogEvent::Kind::QsoEdited; });
    const struct {
        fw::TextField *field;
        const char *typed, *told;
    } refused[] = {{w->EditEditNumRX, "45", "CQ zone must be 1-40"},
                   {w->EditEditNumRX, "41", "CQ zone must be 1-40"},
                   {w->EditEditCall, "//1", "Call has an empty part at a /"},
                   {w->EditEditCall, "K1-A.B/C", "Call may hold letters, digits and / only"},
                   {w->EditEditCall, "C", "Call needs a letter and a digit"}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        w->EditEditCall->SetText("VE3EJ");
        w->EditEditNumRX->SetText("4");
        r.field->SetFocus();
        r.field->SelectAll();
        QTest::keyClicks(r.field, r.typed);
        fw::DialogScript::ClearShown();
        fw::DialogScript::Push("OK");
        QTest::keyClick(r.field, Qt::Key_Return);
        EXPECT_EQ(fw::DialogScript::Last().text, r.told);
        EXPECT_EQ(edits, 0);
        EXPECT_EQ(Row("VE3EJ"), "VE3EJ 4 4");
        EXPECT_EQ(w->PagePanel1->Value(), 1) << "the page stays for the correction";
        EXPECT_EQ(r.field->SelText(), r.field->Text()) << "selected: what is typed next replaces it";
    }
    // Put right, the edit is stored.
    w->EditEditCall->SetText("VE3EJ");
    w->EditEditNumRX->SetFocus();
    w->EditEditNumRX->SelectAll();
    QTest::keyClicks(w->EditEditNumRX, "5");
    QTest::keyClick(w->EditEditNumRX, Qt::Key_Return);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(Row("VE3EJ"), "VE3EJ 5 5");
}

// Log > Import into a CQ WW log and a WPX log: each record the contest cannot hold is named with
// its reason; a control character is replaced by a blank and said, and the exchange that then
// holds two words is refused like a typed one.
TEST_F(QsoGateWindow, AnImportNamesTheRecordsTheContestCannotHold) {
    const QByteArray forged = "001\r\nQSO: 14000 CW 2024-05-01 1201 QQ0XYZ 599 001 K1FAKE 599 002";
    OpenLog(1);
    QString report = Import(Record("K1ABC", 1, Field("cqz", "5")) +                 // 1
                            Record("K2ABC", 2, Field("srx_string", "59")) +         // 2
                            Record("//1", 3, Field("cqz", "5")) +                   // 3
                            Record("C", 4, Field("cqz", "5")) +                     // 4
                            Record("K3ABC", 5, Field("srx_string", forged)) +       // 5
                            Record("K4ABC", 6, Field("srx_string", "0")) +          // 6
                            Record("K5ABC", 7, Field("operator", "DL1\tOP")) +      // 7
                            Record("K6ABC", 8, Field("notes", "first\r\nsecond"))); // 8
    EXPECT_TRUE(report.startsWith("3 QSOs imported, 5 QSOs the contest cannot hold skipped\n"))
        << report.toStdString();
    for (const char *line :
         {"CQ zone must be 1-40 (2 records: Record 2, Record 6)", "Record 3: Call has an empty part at a /",
          "Record 4: Call needs a letter and a digit",
          "control characters replaced by blanks (2 records: Record 5, Record 7)",
          "Record 5: Exchange is longer than 40 characters"})
        EXPECT_TRUE(report.contains(line)) << line << "\n" << report.toStdString();
    EXPECT_EQ(Column("callsign"), (QStringList{"K1ABC", "K5ABC", "K6ABC"}));
    EXPECT_EQ(Column("cq"), (QStringList{"5", "4", "3"})) << "the zones of their call areas";
    EXPECT_EQ(Column("op"), (QStringList{"", "DL1 OP", ""}));
    EXPECT_EQ(Column("note").value(2), "first\r\nsecond") << "a note keeps its lines";

    OpenLog(6);
    report = Import(Record("K1ABC", 1, Field("srx", "12")) + Record("K2ABC", 2, Field("srx_string", forged)) +
                    Record("K3ABC", 3, Field("srx_string", "599 12")) + Record("K4ABC", 4));
    // "599 12" reads as the entry line reads it: the report and the serial.
    EXPECT_TRUE(report.startsWith("2 QSOs imported, 2 QSOs the contest cannot hold skipped\n"))
        << report.toStdString();
    for (const char *line : {"Record 2: control characters replaced by blanks",
                             "Record 2: Exchange is longer than 40 characters", "Record 4: Number missing"})
        EXPECT_TRUE(report.contains(line)) << line << "\n" << report.toStdString();
    EXPECT_EQ(Column("callsign"), (QStringList{"K1ABC", "K3ABC"}));
    EXPECT_EQ(Column("numrx"), (QStringList{"12", "12"}));
}

} // namespace
