// The main window's Log menu: Export opens the export dialog (and through it the Cabrillo
// form), Import reads an ADIF file into the open log and the log's followers hear one reload.
#include "tests/tarvik/mainwindow/SaveWindowSupport.h"
#include "tests/tarvik/mainwindow/WinMainTestSupport.h"

#include "tarvik/windows/WinCabrillo.h"
#include "tarvik/windows/WinExport.h"
#include "tarvik/windows/WinImport.h"

#include "framework/gui/Dialogs.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tarvik;

namespace {

class ExportCommand : public wintest::SaveWindow {};

TEST_F(ExportCommand, OpensTheExportDialogAndThroughItTheCabrilloForm) {
    OpenLog(6);
    w->State().own.MyCall = "QX1AA";
    w->Entry().PopMode->SetListIndex(2); // SSB
    bool shown = false;
    fw::DialogScript::PushAction([&](fw::Window &win) {
        auto *dialog = dynamic_cast<WinExport *>(&win);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->CheckSave->Visible()); // the whole log
        EXPECT_EQ(dialog->PopSaveAs->ListCount(), 6);
        dialog->PopSaveAs->SetListIndex(4);
        dialog->PushSave->Push();
    });
    fw::DialogScript::PushAction([&](fw::Window &win) {
        auto *form = dynamic_cast<WinCabrillo *>(&win);
        ASSERT_NE(form, nullptr);
        shown = true;
        EXPECT_EQ(form->EditText(1)->Text(), "QX1AA");
        EXPECT_EQ(form->PopContest->Text(), "CQ-WPX-SSB");
        form->PushCancel->Push();
    });
    EXPECT_TRUE(w->_LogExport_Action());
    EXPECT_TRUE(shown);
    EXPECT_EQ(fw::InstanceIfOpen<WinCabrillo>(), nullptr);
    EXPECT_EQ(fw::InstanceIfOpen<WinExport>(), nullptr);
}

TEST_F(ExportCommand, VhfContestRefusesTheCabrilloExportAndTheDialogStaysOpen) {
    OpenLog(10);
    fw::DialogScript::PushAction([&](fw::Window &win) {
        auto *dialog = dynamic_cast<WinExport *>(&win);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->PopSaveAs->ListCount(), 7);
        dialog->PopSaveAs->SetListIndex(4);
        fw::DialogScript::Push("OK");
        dialog->PushSave->Push();
        EXPECT_EQ(fw::DialogScript::Last().text, "The export is not supported for this format");
        EXPECT_FALSE(dialog->IsClosed());
        dialog->PushCancel->Push();
    });
    EXPECT_TRUE(w->_LogExport_Action());
}

class ImportCommand : public wintest::SaveWindow {};

TEST_F(ImportCommand, AnAdifFileComesInRescoredWithOneReload) {
    OpenLog(6);           // WPX
    w->LogWatch_Action(); // the watch follows this log
    std::vector<LogEvent::Kind> heard;
    LogEvents::Subscription listening = w->Events().Subscribe([&](const LogEvent &e) {
        heard.push_back(e.kind);
        EXPECT_EQ(e.origin, LogEvent::Origin::Import);
    });
    QTemporaryDir dir;
    const QString path = dir.filePath("in.adi");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("exported elsewhere\n<EOH>\n");
    for (int i = 0; i < 60; ++i) // the first call twice: the later QSO is a dupe
        f.write(QStringLiteral("<CALL:6>K%1ABC<QSO_DATE:8>20240101<TIME_ON:4>00%2<BAND:3>20M<MODE:2>CW"
                               "<SRX:3>%3<EOR>\n")
                    .arg(i == 59 ? 10 : 10 + i)
                    .arg(i % 60, 2, 10, QChar('0'))
                    .arg(i + 1, 3, 10, QChar('0'))
                    .toLatin1());
    f.write("<CALL:5>K1ABC<QSO_DATE:8>20241301<TIME_ON:4>0000<BAND:3>20M<MODE:2>CW<EOR>\n"); // no such month
    f.close();

    // The Import dialog reads the file, the run's report is answered.
    const auto run = [&] {
        bool ran = false;
        fw::DialogScript::PushAction([&](fw::Window &win) {
            auto *dialog = dynamic_cast<WinImport *>(&win);
            ASSERT_NE(dialog, nullptr);
            fw::DialogScript::PushFile(path);
            fw::DialogScript::Push("OK"); // the run's report
            dialog->PushImport->Push();
            EXPECT_TRUE(dialog->Running());
            ASSERT_TRUE(
                testsupport::PumpUntil([&] { return fw::InstanceIfOpen<WinImport>() == nullptr; }, 20000));
            ran = true;
        });
        EXPECT_TRUE(w->_LogImport_Action());
        return ran;
    };
    ASSERT_TRUE(run());
    EXPECT_TRUE(fw::DialogScript::Last().text.startsWith("60 QSOs imported, 1 unreadable record skipped"))
        << fw::DialogScript::Last().text.toStdString();
    EXPECT_EQ(heard, (std::vector<LogEvent::Kind>{LogEvent::Kind::LogReloaded}));
    // The imported QSOs are QSOs logged here: queued for the LAN partner, and the report says so.
    EXPECT_EQ(Lan().lanQsos.size(), 60);
    EXPECT_TRUE(fw::DialogScript::Last().text.contains(
        "\nThe 60 imported QSOs are sent to the LAN partners: Partner."))
        << fw::DialogScript::Last().text.toStdString();
    EXPECT_EQ(Column("doub").count("double"), 1);
    EXPECT_EQ(Column("m1").count("K10"), 1) << "each prefix counts once";
    EXPECT_GT(w->State().contest.TotalPoints, 0);
    w->LogWatch_Action();
    EXPECT_EQ(heard.size(), 1u) << "the import's own writes are no foreign change";

    // The same file again stores nothing, and the report sends nothing to the partners.
    w->LogWatch_Action();
    ASSERT_TRUE(run());
    EXPECT_TRUE(fw::DialogScript::Last().text.startsWith("0 QSOs imported, 60 already in the log"))
        << fw::DialogScript::Last().text.toStdString();
    EXPECT_FALSE(fw::DialogScript::Last().text.contains("LAN"))
        << fw::DialogScript::Last().text.toStdString();
    EXPECT_EQ(Lan().lanQsos.size(), 60);
}

} // namespace
