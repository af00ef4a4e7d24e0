// The suite's file dialogs as the operator works them: they choose, they never rename or delete
// (no Rename or Delete in the context menu, the Delete key and in-place editing do nothing, a
// save or folder dialog makes a new folder only through its New Folder button), and a choice
// refused because it is an open database's journal keeps the dialog open for another one.
#include "tests/common/TestSupport.h"

#include "framework/core/Database.h"
#include "framework/gui/Dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace filedialogstest {

// What the dialog's context menu offers on `file` (captions without their "&"), its menu closed.
QStringList ContextMenuOn(QFileDialog &dialog, const QString &file) {
    auto *view = dialog.findChild<QListView *>(QStringLiteral("listView"));
    auto *model = dialog.findChild<QFileSystemModel *>();
    if (!view || !model)
        return {"(no list)"};
    QStringList offered{"(no menu)"};
    const QModelIndex shown = view->model() == model ? model->index(file) : QModelIndex();
    if (!shown.isValid())
        return {"(not listed)"};
    view->setCurrentIndex(shown);
    QTimer::singleShot(0, &dialog, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        offered.clear();
        for (QAction *a : menu->actions())
            if (a->isVisible() && !a->isSeparator())
                offered << a->text().remove(QLatin1Char('&'));
        menu->close();
    });
    emit view->customContextMenuRequested(view->visualRect(shown).center());
    return offered;
}

void LetItList(QFileDialog &dialog, const QString &folder) {
    auto *model = dialog.findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    testsupport::PumpUntil([&] { return model->rowCount(model->index(folder)) >= 1; }, 5000);
    testsupport::PumpUntil([] { return false; }, 200);
}

class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        log = dir.filePath("X.rsd");
        db.DatabaseFile = log;
        ASSERT_TRUE(db.CreateDatabaseFile());
        ASSERT_TRUE(db.SQLExecute("CREATE TABLE logbook (id INTEGER PRIMARY KEY, call TEXT)"));
        // A write under way: its journal lies beside the log.
        ASSERT_TRUE(db.BeginTransaction());
        ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (call) VALUES ('DL1ABC')"));
        ASSERT_TRUE(QFileInfo::exists(log + "-journal"));
        QFile other(dir.filePath("other.adi"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("<eoh>\n");
        ASSERT_TRUE(QDir(dir.path()).mkdir("sub")); // a folder dialog lists folders only
        fw::DialogScript::ClearShown();
    }
    void TearDown() override {
        fw::DialogScript::Clear();
        db.Close();
    }
    QTemporaryDir dir;
    QString log;
    fw::Database db;
};

// In every kind of dialog: no Rename and no Delete in the context menu, on the open log and its
// journal too, and neither the Delete key nor F2 changes a file; only a save or folder dialog
// offers New Folder, as its own button.
TEST_F(FileDialogs, TheDialogsOfferNoRenameOrDelete) {
    const struct {
        const char *what;
        std::function<QString()> open;
        bool newFolder;
    } kinds[] = {
        {"open", [&] { return fw::GetOpenFile("Open", {}, dir.path()); }, false},
        {"save", [&] { return fw::GetSaveFile("Save", "export.txt", {}, dir.path()); }, true},
        {"folder", [&] { return fw::SelectFolder("Folder", dir.path()); }, true},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.what);
        QStringList offered, onJournal;
        bool newFolderButton = false, qtsNewFolder = true, editing = true;
        fw::DialogScript::PushFileDialog([&](QFileDialog &dialog) {
            LetItList(dialog, dir.path());
            const QString target = QString(k.what) == "folder" ? dir.filePath("sub") : log;
            offered = ContextMenuOn(dialog, target);
            onJournal = QString(k.what) == "folder" ? offered : ContextMenuOn(dialog, log + "-journal");
            auto *view = dialog.findChild<QListView *>(QStringLiteral("listView"));
            if (view) {
                view->setFocus();
                QTest::keyClick(view, Qt::Key_F2);
                editing = !view->viewport()->findChildren<QLineEdit *>().isEmpty(); // a name editor
                QTest::keyClick(view, Qt::Key_Escape);
            }
            // What the Delete key runs, its question answered Yes.
            QTimer::singleShot(0, &dialog, [] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                    box->button(QMessageBox::Yes)->click();
            });
            if (auto *remove = dialog.findChild<QAction *>(QStringLiteral("qt_delete_action")))
                remove->trigger();
            auto *make = dialog.findChild<QPushButton *>(QStringLiteral("makeFolderButton"));
            newFolderButton = make && make->isVisibleTo(&dialog);
            auto *qts = dialog.findChild<QToolButton *>(QStringLiteral("newFolderButton"));
            qtsNewFolder = qts && qts->isVisibleTo(&dialog) && qts->isEnabled();
            dialog.reject();
        });
        EXPECT_EQ(k.open(), "");
        for (const QStringList &menu : {offered, onJournal}) {
            EXPECT_FALSE(menu.isEmpty());
            EXPECT_FALSE(menu.contains("(no menu)") || menu.contains("(not listed)"))
                << menu.join("|").toStdString();
            EXPECT_FALSE(menu.contains("Rename")) << menu.join("|").toStdString();
            EXPECT_FALSE(menu.contains("Delete")) << menu.join("|").toStdString();
            EXPECT_FALSE(menu.contains("New Folder")) << menu.join("|").toStdString();
        }
        EXPECT_FALSE(editing);
        EXPECT_EQ(newFolderButton, k.newFolder);
        EXPECT_FALSE(qtsNewFolder);
        EXPECT_TRUE(QFileInfo::exists(log));
        EXPECT_TRUE(QFileInfo::exists(log + "-journal"));
        EXPECT_TRUE(QFileInfo::exists(dir.filePath("other.adi")));
        EXPECT_TRUE(QFileInfo(dir.filePath("sub")).isDir());
    }
}

// A save dialog's New Folder asks for the name, makes the folder and goes into it, where the
// file is then saved.
TEST_F(FileDialogs, ASaveDialogMakesANewFolderAndSavesInIt) {
    QString inside;
    fw::DialogScript::PushFileDialog([&](QFileDialog &dialog) {
        LetItList(dialog, dir.path());
        auto *make = dialog.findChild<QPushButton *>(QStringLiteral("makeFolderButton"));
        if (!make) {
            ADD_FAILURE() << "no New Folder button";
            dialog.reject();
            return;
        }
        QTimer::singleShot(0, &dialog, [] {
            auto *ask = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!ask)
                return;
            ask->setTextValue("Exports 2024");
            ask->accept();
        });
        make->click();
        inside = dialog.directory().absolutePath();
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText("cqww.log");
        static_cast<QDialog &>(dialog).accept();
    });
    EXPECT_EQ(fw::GetSaveFile("Save", "export.txt", {}, dir.path()), dir.filePath("Exports 2024/cqww.log"));
    EXPECT_EQ(inside, dir.filePath("Exports 2024"));
    EXPECT_TRUE(QFileInfo(dir.filePath("Exports 2024")).isDir());
}

// The open log's journal chosen in the dialog: refused with its message, the dialog stays open,
// and the file chosen next is taken. In an open and in a save dialog alike.
TEST_F(FileDialogs, ARefusedChoiceKeepsTheDialogOpenForAnother) {
    const struct {
        const char *what;
        std::function<QString()> open;
        QString refused, message, next;
    } kinds[] = {
        {"open, the journal", [&] { return fw::GetOpenFile("Import", {}, dir.path()); }, log + "-journal",
         "\"X.rsd-journal\" is a journal of a database that is open in this program. Choose another file.",
         dir.filePath("other.adi")},
        {"save, the open log", [&] { return fw::GetSaveFile("Export", "export.txt", {}, dir.path()); }, log,
         "\"X.rsd\" is a database that is open in this program. Choose another file.",
         dir.filePath("new.txt")},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.what);
        fw::DialogScript::ClearShown();
        bool openAfterRefusal = false;
        fw::DialogScript::PushFileDialog([&](QFileDialog &dialog) {
            LetItList(dialog, dir.path());
            auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            fw::DialogScript::Push("OK"); // the message
            name->setText(k.refused);
            static_cast<QDialog &>(dialog).accept();
            openAfterRefusal = dialog.isVisible() && dialog.result() != QDialog::Accepted;
            name->setText(k.next);
            static_cast<QDialog &>(dialog).accept();
        });
        EXPECT_EQ(k.open(), k.next);
        EXPECT_TRUE(openAfterRefusal);
        std::vector<QString> told;
        for (const fw::DialogRecord &r : fw::DialogScript::Shown())
            if (r.kind == "MsgBox")
                told.push_back(r.text);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told[0], k.message);
        fw::DialogScript::Clear();
    }
    EXPECT_TRUE(QFileInfo::exists(log + "-journal"));
}

} // namespace filedialogstest
