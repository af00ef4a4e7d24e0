#include "framework/gui/ChoosingFileDialog.h"

#include "framework/gui/Dialogs.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QPushButton>
#include <QToolButton>

namespace fw {

ChoosingFileDialog::ChoosingFileDialog(QWidget *parent, const QString &title, bool newFolder,
                                       std::function<bool(const QString &)> refused)
    : QFileDialog(parent, title), refused_(std::move(refused)) {
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ReadOnly);
    // Read-only greys these out; what cannot be chosen is not offered at all. Qt's own New
    // Folder makes "New Folder" and renames it in place, which a read-only dialog cannot.
    for (const char *name : {"qt_rename_action", "qt_delete_action", "qt_new_folder_action"})
        if (auto *action = findChild<QAction *>(QLatin1String(name)))
            action->setVisible(false);
    if (auto *button = findChild<QToolButton *>(QStringLiteral("newFolderButton")))
        button->setVisible(false);
    if (!newFolder)
        return;
    if (auto *box = findChild<QDialogButtonBox *>()) {
        QPushButton *make = box->addButton(QStringLiteral("New Folder\u2026"), QDialogButtonBox::ActionRole);
        make->setObjectName(QStringLiteral("makeFolderButton"));
        make->setAutoDefault(false);
        connect(make, &QPushButton::clicked, this, [this] { NewFolder(); });
    }
}

void ChoosingFileDialog::accept() {
    const QString path = selectedFiles().value(0);
    if (refused_ && !path.isEmpty() && !QFileInfo(path).isDir() && refused_(path))
        return; // told; the operator chooses again
    QFileDialog::accept();
}

// Asks for a name, makes the folder in the folder shown and goes into it.
void ChoosingFileDialog::NewFolder() {
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("New Folder"), QStringLiteral("Name of the new folder:"),
                              QLineEdit::Normal, QString(), &ok)
            .trimmed();
    if (!ok || name.isEmpty())
        return;
    const QDir here = directory();
    const QString path = here.filePath(name);
    if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String("..")) {
        MsgBox("\"" + name + "\" is no name for a folder.");
        return;
    }
    if (!QFileInfo(path).isDir() && !here.mkdir(name)) {
        MsgBox("The folder \"" + name + "\" could not be made in " + QDir::toNativeSeparators(here.path()) +
               (QFileInfo::exists(path) ? QStringLiteral(": a file of that name is there.")
                                        : QStringLiteral(".")));
        return;
    }
    setDirectory(path);
}

} // namespace fw
