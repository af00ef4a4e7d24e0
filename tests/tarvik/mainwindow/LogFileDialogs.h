#pragma once
// Log > Export and Log > Import as the operator goes through them: the export dialog with its
// format chosen (and the Cabrillo form when it follows), the import dialog with an ADIF file.

#include "tests/common/TestSupport.h"

#include "tarvik/mainwindow/WinMain.h"
#include "tarvik/windows/WinCabrillo.h"
#include "tarvik/windows/WinExport.h"
#include "tarvik/windows/WinImport.h"

#include "framework/gui/Dialogs.h"

#include <QByteArray>
#include <QFile>

#include <functional>

namespace wintest {

// The export dialog's formats.
enum ExportFormat { kTextFile = 0, kCsv = 1, kAdif = 2, kQslList = 3, kCabrillo = 4, kLogSearch = 5 };

// Log > Export in the format of the dialog's list; `next` acts on the window the dialog opens
// for the format (a header form), which then asks for the file.
inline void ExportThroughForm(tarvik::WinMain &w, int format, const QString &path,
                              const std::function<void(fw::Window &)> &next) {
    fw::DialogScript::PushAction([=](fw::Window &win) {
        auto *dialog = dynamic_cast<tarvik::WinExport *>(&win);
        ASSERT_NE(dialog, nullptr);
        dialog->PopSaveAs->SetListIndex(format);
        if (!next)
            fw::DialogScript::PushFile(path);
        dialog->PushSave->Push();
    });
    if (next)
        fw::DialogScript::PushAction(next);
    EXPECT_TRUE(w._LogExport_Action());
}

inline void ExportThroughDialog(tarvik::WinMain &w, int format, const QString &path) {
    ExportThroughForm(w, format, path, {});
}

// The same through the Cabrillo form: `form` acts on it, then the file is chosen and the
// summary sheet declined.
inline void ExportThroughDialog(tarvik::WinMain &w, int format, const QString &path,
                                const std::function<void(tarvik::WinCabrillo &)> &form) {
    if (!form) {
        ExportThroughDialog(w, format, path);
        return;
    }
    ExportThroughForm(w, format, path, [=](fw::Window &win) {
        auto *cabrillo = dynamic_cast<tarvik::WinCabrillo *>(&win);
        ASSERT_NE(cabrillo, nullptr);
        form(*cabrillo);
        fw::DialogScript::PushFile(path);
        fw::DialogScript::PushCancel(); // no summary sheet
        cabrillo->PushSave->Push();
    });
}

// Log > Import of an ADIF file; the run's report is answered.
inline void ImportThroughDialog(tarvik::WinMain &w, const QString &path) {
    fw::DialogScript::PushAction([=](fw::Window &win) {
        auto *dialog = dynamic_cast<tarvik::WinImport *>(&win);
        ASSERT_NE(dialog, nullptr);
        fw::DialogScript::PushFile(path);
        fw::DialogScript::Push("OK"); // the run's report
        dialog->PushImport->Push();
        ASSERT_TRUE(
            testsupport::PumpUntil([] { return fw::InstanceIfOpen<tarvik::WinImport>() == nullptr; }, 60000));
    });
    EXPECT_TRUE(w._LogImport_Action());
}

inline QByteArray FileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteFileBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace wintest
