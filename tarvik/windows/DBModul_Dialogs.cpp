// The operator's side of creating a log: the save dialog and its questions.
#include "tarvik/logdb/DBModul.h"

#include "framework/core/ShownText.h"
#include "framework/gui/Dialogs.h"

#include <QFileInfo>

namespace DBModul {

QString AskNewLogFile() {
    QString path = fw::GetSaveFile(QString(), "Log");
    if (path.isEmpty())
        return {};
    bool completed = false;
    if (!path.right(4).endsWith(".rsd", Qt::CaseInsensitive)) {
        path += ".rsd";
        completed = true;
    }
    path = QFileInfo(path).absoluteFilePath();
    const QFileInfo fi(path);
    const QString name = fw::ShownText(fi.fileName());
    if (IsOpenLog(path)) {
        fw::MsgBox("The log \"" + name + "\" is open and can't be replaced!");
        return {};
    }
    if (const QString held = HeldOpenText(path); !held.isEmpty()) {
        fw::MsgBox(held);
        return {};
    }
    if (fi.exists()) {
        if (fi.isDir()) {
            fw::MsgBox("\"" + name + "\" is a folder!");
            return {};
        }
        // The save dialog asks before it offers a file that exists, but not for the name
        // completed here.
        if (completed && fw::MsgBox("\"" + name + "\" already exists.\nDo you want to replace it?",
                                    fw::MsgBoxOKCancel | fw::MsgBoxCaution) != fw::AnswerOK)
            return {};
    }
    return path;
}

bool CreateDB(int contestIndex, const QList<PrefsRow> &prefs) {
    const QString path = AskNewLogFile();
    if (path.isEmpty())
        return false;
    if (!CreateLogFile(path, contestIndex, prefs))
        return false;
    QString problem;
    auto db = OpenLog(path, &problem);
    if (!db) {
        fw::MsgBox(problem.isEmpty() ? QStringLiteral("Can't connect to Database!") : problem);
        return false;
    }
    Adopt(std::move(db), path);
    return true;
}

} // namespace DBModul
