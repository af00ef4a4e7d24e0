#pragma once
// The "Import" dialog: QSOs from an ADIF file, or the QSOs (and in WAEDC the QTC series) of
// another log of the program. The run works on a connection of its own off the main thread;
// the bar shows how far it has come and Escape cancels it (the log is then as it was). When
// QSOs came in, the host rescores the whole log once and tells its followers once.

#include "tarvik/logio/LogImport.h"

#include "framework/core/Thread.h"
#include "framework/gui/Controls.h"
#include "framework/gui/Window.h"

#include <memory>

namespace tarvik {

// What the import takes of the main window.
class ImportHost {
public:
    virtual ~ImportHost() = default;
    // A run starts writing the log from another connection.
    virtual void BulkChangeStarts() {}
    // The run ended; changed: QSOs or QTC lines came in (qtcs: QTC lines); stored: the QSOs
    // it stored.
    virtual void BulkChangeEnded(bool changed, bool qtcs, const std::vector<std::int64_t> &stored) {
        (void)changed;
        (void)qtcs;
        (void)stored;
    }
    // What the report adds about the stored QSOs (the LAN partners they are sent to).
    virtual QString StoredQsosNote() const { return {}; }
};

struct ImportContext {
    logio::ImportSettings settings;
    QString logPath; // the open log's file
    QString ownCall; // for the QTC points
};

class WinImport : public fw::Window {
public:
    static WinImport &Instance(const ImportContext &context, ImportHost *host);

    WinImport(ImportContext context, ImportHost *host);
    ~WinImport() override;

    fw::PushButton *PushImport = nullptr;
    fw::PushButton *PushClose = nullptr;
    fw::ProgressBar *ProgressBar1 = nullptr;
    fw::PopupMenu *PopImport = nullptr;
    fw::Label *StaticCount = nullptr;
    fw::Label *StaticHint = nullptr;

    bool Imported = false; // a run of this opening brought QSOs in

    void PushImport_Action();
    void PushClose_Action();
    void Event_Open() override;
    bool Event_CancelClose(bool appQuitting) override;
    bool Event_KeyDown(const fw::Key &key) override;

    bool Running() const { return running_; }
    // Cancels a running import (Escape).
    void Cancel();
    // What the last run did.
    const logio::ImportOutcome &Outcome() const { return *outcome_; }

private:
    void ImportAdif();
    void ImportOtherLog();
    void Start(std::function<void(fw::Thread &, logio::ImportOutcome &)> body, const QString &label);
    void RunEnded();

    ImportContext context_;
    ImportHost *host_;
    std::unique_ptr<fw::Thread> thread_;
    std::shared_ptr<logio::ImportOutcome> outcome_;
    bool running_ = false;
    bool qtcsCopied_ = false;
    std::shared_ptr<bool> qtcsFlag_; // set by the worker when QTC lines came in
};

// The report of a run in a box that fits the screen: the summary and the first reasons
// (ImportOutcome::Report, with `note` of the host), and, where those cannot name every record
// and QSO kept out, the whole list of them in the box's scrollable details.
void ShowImportReport(const logio::ImportOutcome &outcome, const QString &note);

} // namespace tarvik
