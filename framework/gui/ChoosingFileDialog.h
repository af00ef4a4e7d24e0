// The suite's file dialog: Qt's own dialog, for choosing a file or folder and nothing else. It
// never renames, deletes or moves what it lists (read-only for the file system: the context
// menu offers no Rename or Delete, the Delete key and in-place editing do nothing); a dialog for
// saving or for choosing a folder offers "New Folder…", which makes a folder and goes into it.
// A choice that `refused` turns down (it tells the operator why) leaves the dialog open for
// another one.
#pragma once

#include <QFileDialog>

#include <functional>

namespace fw {

class ChoosingFileDialog : public QFileDialog {
public:
    ChoosingFileDialog(QWidget *parent, const QString &title, bool newFolder,
                       std::function<bool(const QString &path)> refused);

protected:
    void accept() override;

private:
    void NewFolder();

    std::function<bool(const QString &)> refused_;
};

} // namespace fw
