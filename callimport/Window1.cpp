/*
 * Runs the import as a fixed sequence of stages driven by a table: a stage asks for a list file,
 * hands it to CallDatabase and reports the result before the next one begins. The run works inside
 * modal dialogs, during which the program can be told to quit, so it asks for that again after
 * each file dialog and before each message or stage.
 */
#include "callimport/Window1.h"

#include "callimport/core/CallDatabase.h"
#include "framework/core/Database.h"
#include "framework/core/Paths.h"
#include "framework/gui/Application.h"
#include "framework/gui/Dialogs.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace callimport {

namespace {

// What differs between the stages; countSuffix begins with a blank because the number is put
// directly in front of it.
struct Stage {
    CallDatabase::ListKind kind;
    const char *dialogTitle;
    const char *countSuffix;
    const char *skipped; // the operator cancelled the dialog
};

constexpr Stage kStages[] = {
    {CallDatabase::ListKind::VHF, "Select the VHF Database Text File", " VHF calls read",
     "The VHF list was skipped."},
    {CallDatabase::ListKind::DX, "Select the DX Database Text File", " DX calls read",
     "The DX list was skipped."},
    {CallDatabase::ListKind::Contest, "Select the Contest Database Text File", " calls read",
     "The contest list was skipped."},
};

bool Quitting() {
    auto *app = fw::Application::Instance();
    return app && app->Quitting();
}

} // namespace

Window1::Window1() : fw::Window(fw::Window::Frame::Document) {
    SetTitle("Callimport");
    SetWidth(300);
    SetHeight(300);
    SetMinSize(64, 64);
    SetResizable(false);
    Finished = [] {
        if (auto *app = fw::Application::Instance())
            app->Quit();
    };
}

void Window1::Event_Open() {
    // The run shows modal dialogs and ends by quitting: start it from the event loop.
    QPointer<Window1> self(this);
    // The guarded pointer turns the queued call into nothing if the window is destroyed before the
    // event loop gets to it.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->RunImport();
    });
}

void Window1::RunImport() {
    const QString dbPath = CallDatabase::DatabasePath();
    QStringList schemaErrors;
    CallDatabase::Prepare(dbPath, &schemaErrors);
    for (const QString &e : schemaErrors)
        fw::MsgBox(e);

    const QString startDir = QFileInfo(dbPath).absolutePath();
    const std::function<void()> finished = Finished; // the window may be gone after a quit
    for (const Stage &stage : kStages) {
        if (Quitting())
            return;
        int count = 0;
        int skipped = 0;
        bool chosen = true;
        // Tries the database before asking for a file. If it can't be opened, no dialog appears
        // and chosen stays true, so the stage reports a count of 0, not a skipped list.
        fw::Database probe(dbPath);
        if (probe.Connect()) {
            probe.Close();
            const QString list = fw::GetOpenFile(stage.dialogTitle, {}, startDir);
            if (Quitting())
                return;
            // An empty path means the dialog was cancelled.
            chosen = !list.isEmpty();
            if (chosen) {
                const CallDatabase::ImportResult r = CallDatabase::ImportFile(dbPath, stage.kind, list);
                if (r.status == CallDatabase::ImportResult::Status::Imported) {
                    count = r.records;
                    skipped = r.skipped;
                } else
                    fw::MsgBox(r.error);
            }
        }
        if (Quitting())
            return;
        if (!chosen) {
            fw::MsgBox(stage.skipped);
            continue;
        }
        QString message = QString::number(count) + stage.countSuffix;
        // With 120 records and 3 skipped lines, the DX stage shows "120 DX calls read" and below
        // it "3 lines skipped: not a call".
        if (skipped > 0)
            message += "\n" + QString::number(skipped) + (skipped == 1 ? " line" : " lines") +
                       " skipped: not a call";
        fw::MsgBox(message);
    }
    if (finished && !Quitting())
        finished();
}

} // namespace callimport
