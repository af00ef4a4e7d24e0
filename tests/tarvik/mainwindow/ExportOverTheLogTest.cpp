// Log > Export with the open log's own file name, or that of one of its journals, in every
// format: refused with a message that says why, nothing written there, the log as it was; the
// same export to another name is written.
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "tarvik/windows/WinCabrillo.h"
#include "tarvik/windows/WinExport.h"
#include "tarvik/windows/WinSTF.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tarvik;

namespace wintest {

class ExportOverTheLog : public StartupTest {
protected:
    static QByteArray Bytes(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Log > Export in the format (the export dialog's row), the file dialogs answered with
    // target; the messages shown.
    static QStringList Export(WinMain &w, int format, const QString &target) {
        fw::DialogScript::PushAction([format](fw::Window &win) {
            auto *dialog = dynamic_cast<WinExport *>(&win);
            ASSERT_NE(dialog, nullptr);
            dialog->PopSaveAs->SetListIndex(format);
            dialog->PushSave->Push();
        });
        if (format == 4) { // Cabrillo: its form, then the Cabrillo file and the summary sheet
            fw::DialogScript::PushAction([target](fw::Window &win) {
                auto *form = dynamic_cast<WinCabrillo *>(&win);
                ASSERT_NE(form, nullptr);
                fw::DialogScript::PushFile(target);
                fw::DialogScript::Push("OK");
                form->PushSave->Push();
            });
        } else if (format == 6) { // STF: its form, then the file
            fw::DialogScript::PushAction([target](fw::Window &win) {
                auto *form = dynamic_cast<WinSTF *>(&win);
                ASSERT_NE(form, nullptr);
                fw::DialogScript::PushFile(target);
                fw::DialogScript::Push("OK");
                form->PushSave->Push();
            });
        } else {
            fw::DialogScript::PushFile(target);
            fw::DialogScript::Push("OK");
        }
        EXPECT_TRUE(w._LogExport_Action());
        return Messages();
    }
};

TEST_F(ExportOverTheLog, TheLogAndItsJournalsAreNeverAnExportsFile) {
    Seed();
    const QString log = MakeLog("log.rsd", kDXpedition, {});
    for (int i = 0; i < 3; ++i)
        Exec(log,
             "INSERT INTO logbook (id, datetime, callsign, band, mode, rsttx, rstrx, dxcc, cq, cnt, trcvr, "
             "op) "
             "VALUES (?1, '2024-03-16 10:00:00', ?2, '20m', 'CW', 599, 599, 'W', 5, 'NA', 'Station 1', '')",
             {QString::number(i + 1), QString("K%1AA").arg(i + 1)});
    WinMain &w = StartWith(log);
    Messages();
    ASSERT_TRUE(DBModul::DBisConnected);
    ASSERT_TRUE(QDir().mkpath(Home("sub")));
    const QByteArray before = Bytes(log);
    ASSERT_FALSE(before.isEmpty());
    const char *const formats[] = {"Textfile",        "CSV", "ADIF", "TarvikQSL", "Cabrillo",
                                   "QQ4LS Logsearch", "STF"};
    // The file dialog itself refuses a file open here (the log); the export refuses the names of
    // the files SQLite keeps beside it, which exist only for a moment or not at all.
    const QString dialogSays = "\"log.rsd\" is a database that is open in this program. Choose another file.";
    const QString exportKeeps = ". The log is kept as it was; choose another file name for the export.";
    const struct {
        QString target, told;
    } targets[] = {
        {log, dialogSays},
        {Home("sub/../log.rsd"), dialogSays},
        {log + "-journal",
         "The export was not written: \"" + log + "-journal\" is the open log's journal" + exportKeeps},
        {Home("sub/../log.rsd-journal"), "The export was not written: \"" + Home("sub/../log.rsd-journal") +
                                             "\" is the open log's journal" + exportKeeps},
        {log + "-wal",
         "The export was not written: \"" + log + "-wal\" is the open log's write-ahead log" + exportKeeps},
        {log + "-shm", "The export was not written: \"" + log +
                           "-shm\" is the open log's shared-memory file" + exportKeeps},
    };
    for (int format = 0; format < 7; ++format)
        for (const auto &t : targets) {
            SCOPED_TRACE(std::string(formats[format]) + " to " + t.target.toStdString());
            EXPECT_EQ(Export(w, format, t.target), QStringList{t.told});
            EXPECT_EQ(Bytes(log), before);
            for (const char *beside : {"-journal", "-wal", "-shm"})
                EXPECT_FALSE(QFileInfo::exists(log + beside)) << beside;
            EXPECT_EQ(fw::DialogScript::Pending(), 0);
            fw::DialogScript::Clear();
        }
    // The log is open and whole: a QSO is stored, and every format is written to another name.
    EXPECT_EQ(DBModul::DBase->SQLSelect("SELECT count(*) FROM logbook").Field(0).IntegerValue(), 3);
    for (int format = 0; format < 7; ++format) {
        SCOPED_TRACE(formats[format]);
        const QString target = Home(QString("export%1.txt").arg(format));
        if (format == 4) { // and the summary sheet
            fw::DialogScript::PushAction([](fw::Window &win) {
                auto *dialog = dynamic_cast<WinExport *>(&win);
                ASSERT_NE(dialog, nullptr);
                dialog->PopSaveAs->SetListIndex(4);
                dialog->PushSave->Push();
            });
            fw::DialogScript::PushAction([&](fw::Window &win) {
                auto *form = dynamic_cast<WinCabrillo *>(&win);
                ASSERT_NE(form, nullptr);
                fw::DialogScript::PushFile(target);
                fw::DialogScript::PushCancel();
                form->PushSave->Push();
            });
            EXPECT_TRUE(w._LogExport_Action());
            EXPECT_TRUE(Messages().isEmpty());
        } else if (format == 6) {
            fw::DialogScript::PushAction([](fw::Window &win) {
                auto *dialog = dynamic_cast<WinExport *>(&win);
                ASSERT_NE(dialog, nullptr);
                dialog->PopSaveAs->SetListIndex(6);
                dialog->PushSave->Push();
            });
            fw::DialogScript::PushAction([&](fw::Window &win) {
                auto *form = dynamic_cast<WinSTF *>(&win);
                ASSERT_NE(form, nullptr);
                fw::DialogScript::PushFile(target);
                form->PushSave->Push();
            });
            EXPECT_TRUE(w._LogExport_Action());
            EXPECT_TRUE(Messages().isEmpty());
        } else {
            fw::DialogScript::PushAction([format](fw::Window &win) {
                auto *dialog = dynamic_cast<WinExport *>(&win);
                ASSERT_NE(dialog, nullptr);
                dialog->PopSaveAs->SetListIndex(format);
                dialog->PushSave->Push();
            });
            fw::DialogScript::PushFile(target);
            EXPECT_TRUE(w._LogExport_Action());
            EXPECT_TRUE(Messages().isEmpty());
        }
        EXPECT_TRUE(Bytes(target).contains("K3AA")) << Bytes(target).left(400).toStdString();
    }
}

} // namespace wintest
