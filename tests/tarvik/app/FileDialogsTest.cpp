// The file dialogs the operator meets from the Log menu: they open in the open log's folder
// (the home folder without a log), the second dialog of the WAEDC text export says it saves
// the QTCs, and Cancel in the Cabrillo file dialog ends the export.
#include "OperatorSupport.h"

#include "tarvik/windows/WinCabrillo.h"
#include "tarvik/windows/WinExport.h"

#include "framework/gui/Dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace {

using tarvik::WinCabrillo;
using tarvik::WinExport;

class FileDialogs : public apptest::OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        fw::DialogScript::ClearShown();
    }
    void TearDown() override {
        EXPECT_EQ(fw::DialogScript::Pending(), 0) << "answers left unused";
        fw::DialogScript::Clear();
        OperatorTest::TearDown();
    }
    // The file dialogs shown since the last call: title and the folder they opened in.
    static QStringList FileDialogsShown() {
        QStringList out;
        for (const fw::DialogRecord &r : fw::DialogScript::Shown())
            if (r.kind == "OpenFile" || r.kind == "SaveFile")
                out << r.title + " @ " + r.folder;
        fw::DialogScript::ClearShown();
        return out;
    }
    // Log > Export..., with `choice` of the dialog's "Save as" popup saved; `answers` queues the
    // answers of the dialogs that follow.
    static void Export(int choice, const std::function<void()> &answers) {
        fw::DialogScript::PushAction([choice, answers](fw::Window &win) {
            auto *dialog = dynamic_cast<WinExport *>(&win);
            ASSERT_NE(dialog, nullptr);
            dialog->PopSaveAs->SetListIndex(choice);
            answers();
            dialog->PushSave->Push();
        });
        EXPECT_TRUE(fw::MenuBar::Instance().Choose("LogExport"));
    }
};

TEST_F(FileDialogs, OpenInTheFolderOfTheOpenLogElseTheHomeFolder) {
    const QString logFolder = QFileInfo(DBModul::DBfile.Path()).absolutePath();
    fw::DialogScript::PushCancel();
    Press(Qt::Key_O, Qt::ControlModifier);             // Log > Open...
    Export(0, [] { fw::DialogScript::PushCancel(); }); // the text file
    EXPECT_EQ(FileDialogsShown(), (QStringList{" @ " + logFolder, "Save as: @ " + logFolder}));

    DBModul::Close();
    fw::DialogScript::PushCancel();
    Activate();
    Press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(FileDialogsShown(), QStringList{" @ " + QDir::homePath()});
}

TEST_F(FileDialogs, TheQtcFileOfTheWaedcTextExportIsNamedInItsDialog) {
    OpenLog(5); // WAEDC
    Export(0, [this] {
        fw::DialogScript::PushFile(dir.filePath("log.text"));
        fw::DialogScript::PushFile(dir.filePath("qtcs.text"));
    });
    const QString folder = QFileInfo(DBModul::DBfile.Path()).absolutePath();
    EXPECT_EQ(FileDialogsShown(), (QStringList{"Save as: @ " + folder, "Save the QTCs as: @ " + folder}));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("qtcs.text")));
}

TEST_F(FileDialogs, CancelInTheCabrilloFileDialogEndsTheExport) {
    w->State().own.MyCall = "DL1ABC";
    Export(4, [] { // Cabrillo
        fw::DialogScript::PushAction([](fw::Window &win) {
            auto *form = dynamic_cast<WinCabrillo *>(&win);
            ASSERT_NE(form, nullptr);
            fw::DialogScript::PushCancel(); // the Cabrillo file
            form->PushSave->Push();
        });
    });
    EXPECT_EQ(FileDialogsShown().size(), 1) << "no summary-sheet dialog after Cancel";
    EXPECT_EQ(fw::InstanceIfOpen<WinCabrillo>(), nullptr);
    EXPECT_EQ(fw::InstanceIfOpen<WinExport>(), nullptr);
}

} // namespace
