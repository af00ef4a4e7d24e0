/*
 * Runs an import on a worker thread while the dialog stays responsive. ImportAdif and
 * ImportOtherLog ask for the file and check what they can on the main thread, then hand Start a
 * body that works only on captured copies. Start resets the shared outcome, warns the host and
 * launches the thread; the body fills the outcome, and RunEnded restores the controls, informs the
 * host, shows the report and closes the dialog. running_ holds from Start to RunEnded and decides
 * whether the close button, Escape and closing the window cancel the run or act on the dialog.
 */
#include "tarvik/windows/WinImport.h"

#include "tarvik/logdb/ImportWrites.h"

#include "common/country/ContestTypes.h"
#include "framework/core/ShownText.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace tarvik {

namespace {

const QColor kBack(0xF3, 0xFF, 0xE7);
// Each extension is listed in both cases, so that a file dialog that matches by case finds either.
const QString kAdifFiles =
    QStringLiteral("ADIF files (*.adf *.adif *.adi *.ADF *.ADIF *.ADI);;All files (*)");
// The bar counts in thousandths of the run, whatever the number of records.
constexpr int kBarSteps = 1000;

} // namespace

// A dialog that is still open is returned as it is, and the context and host passed in are then
// not used; they count only when a new one is built.
WinImport &WinImport::Instance(const ImportContext &context, ImportHost *host) {
    auto &slot = fw::detail::InstanceSlot<WinImport>();
    if (!slot || slot->IsClosed())
        slot = fw::New<WinImport>(context, host);
    return *slot;
}

WinImport::WinImport(ImportContext context, ImportHost *host)
    : fw::Window(Frame::Modal), context_(std::move(context)), host_(host),
      outcome_(std::make_shared<logio::ImportOutcome>()) {
    SetTitle(QStringLiteral("Import"));
    SetBackColor(kBack);
    resize(300, 200);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);

    PushImport = new fw::PushButton(this, 197, 163, 69, 20, QStringLiteral("Import"));
    PushImport->SetName(QStringLiteral("PushImport"));
    PushImport->SetTextSize(12);
    PushImport->Action = [this] { PushImport_Action(); };

    PushClose = new fw::PushButton(this, 41, 163, 69, 20, QStringLiteral("Close"));
    PushClose->SetName(QStringLiteral("PushClose"));
    PushClose->SetTextSize(12);
    SetCancelButton(PushClose);
    PushClose->Action = [this] { PushClose_Action(); };

    ProgressBar1 = new fw::ProgressBar(this, 30, 65, 240, 22);
    ProgressBar1->SetName(QStringLiteral("ProgressBar1"));
    ProgressBar1->SetMaximum(kBarSteps);
    ProgressBar1->SetVisible(false);

    PopImport = new fw::PopupMenu(this, 110, 26, 80, 20);
    PopImport->SetName(QStringLiteral("PopImport"));
    PopImport->setAccessibleName(QStringLiteral("Import from"));
    PopImport->SetTextSize(12);
    PopImport->AddRows({QStringLiteral("ADIF"), QStringLiteral("Tarvik")});
    PopImport->SetListIndex(0);

    StaticCount = new fw::Label(this, 10, 99, 280, 20);
    StaticCount->SetName(QStringLiteral("StaticCount"));
    StaticCount->SetTextSize(12);
    StaticCount->SetAlignment(fw::AlignCenter);
    StaticCount->SetTextColor(Qt::black);

    StaticHint = new fw::Label(this, 10, 129, 280, 20, QStringLiteral("Press Escape to abort"));
    StaticHint->SetName(QStringLiteral("StaticHint"));
    StaticHint->SetTextSize(12);
    StaticHint->SetAlignment(fw::AlignCenter);
    StaticHint->SetTextColor(Qt::black);
    StaticHint->SetVisible(false);
}

// The worker's body holds a reference to the thread object, so the thread must have ended before
// that object goes away.
WinImport::~WinImport() {
    if (thread_) {
        thread_->Kill();
        thread_->Wait();
    }
}

void WinImport::Event_Open() {
    Imported = false;
}

// Returning true keeps the window open. RunEnded therefore clears running_ before it calls Close,
// or its own call would be refused here.
bool WinImport::Event_CancelClose(bool) {
    if (!running_)
        return false;
    Cancel(); // the dialog closes once the run has taken its QSOs back
    return true;
}

bool WinImport::Event_KeyDown(const fw::Key &key) {
    if (running_ && key.Is(Qt::Key_Escape)) {
        Cancel();
        return true;
    }
    return false;
}

// Only asks the run to stop: the worker notices at its next progress call, and running_ stays true
// until RunEnded.
void WinImport::Cancel() {
    if (running_ && thread_)
        thread_->Kill();
}

void WinImport::PushClose_Action() {
    if (running_)
        Cancel();
    else
        Close();
}

void WinImport::PushImport_Action() {
    if (running_)
        return;
    PushImport->SetEnabled(false);
    if (PopImport->ListIndex() == 0)
        ImportAdif();
    else if (PopImport->ListIndex() == 1)
        ImportOtherLog();
    // No run began, because no file was chosen or a check failed, so the button comes back at
    // once; after a real run RunEnded enables it.
    if (!running_)
        PushImport->SetEnabled(true);
}

namespace {

// The worker's progress: the bar moves on the main thread; a cancelled thread stops the run.
logio::ImportProgress Progress(fw::Thread &th, QPointer<fw::ProgressBar> bar) {
    return [&th, bar](std::int64_t done, std::int64_t total) {
        if (th.Cancelled())
            return false;
        // Multiplied before dividing, as whole numbers would otherwise give 0 until the end: 250
        // of 2000 gives 250 * 1000 / 2000 = 125. A total of 0 leaves the bar at 0.
        const int value = total > 0 ? static_cast<int>(done * kBarSteps / total) : 0;
        // Widgets belong to the main thread, and the dialog may be gone by the time the posted
        // call runs, hence the guarded pointer checked inside it.
        fw::Thread::PostToMain([bar, value] {
            if (bar)
                bar->SetValue(value);
        });
        return true;
    };
}

} // namespace

// Everything the worker or the host relies on is set before Run: the emptied outcome, the host's
// notice that writing begins, and the thread's own writable connection to the log.
void WinImport::Start(std::function<void(fw::Thread &, logio::ImportOutcome &)> body, const QString &label) {
    running_ = true;
    *outcome_ = logio::ImportOutcome();
    qtcsCopied_ = false;
    StaticCount->SetText(label);
    ProgressBar1->SetValue(0);
    ProgressBar1->SetVisible(true);
    StaticHint->SetVisible(true);
    PushClose->SetCaption(QStringLiteral("Cancel"));
    if (host_)
        host_->BulkChangeStarts();
    thread_ = std::make_unique<fw::Thread>();
    thread_->DatabasePath = context_.logPath;
    thread_->ReadOnlyDatabase = false;
    // The body keeps its own share of the outcome, so it never has to reach through the dialog to
    // store a result.
    std::shared_ptr<logio::ImportOutcome> outcome = outcome_;
    thread_->Body = [body, outcome](fw::Thread &th) {
        // Without a connection the body is not entered; the error goes into the outcome and
        // reaches the user through the report.
        if (!th.DB().IsConnected()) {
            outcome->error = th.DB().ErrorMessage();
            return;
        }
        body(th, *outcome);
    };
    QPointer<WinImport> self(this);
    thread_->Finished = [self] {
        if (self)
            self->RunEnded();
    };
    thread_->Run();
}

void WinImport::ImportAdif() {
    const QString path = fw::GetOpenFile(QStringLiteral("Import ADIF file"), kAdifFiles);
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fw::MsgBox(QStringLiteral("The file could not be read: ") + f.errorString());
        return;
    }
    // The whole file is in memory before the run starts, so the worker needs neither the path nor
    // the open file.
    const QByteArray bytes = f.readAll();
    const logio::ImportSettings settings = context_.settings;
    const QPointer<fw::ProgressBar> bar(ProgressBar1);
    Start(
        [bar, bytes, settings](fw::Thread &th, logio::ImportOutcome &out) {
            out = logio::ImportAdif(th.DB(), bytes, settings, Progress(th, bar));
        },
        QStringLiteral("Importing ") + fw::ShownText(QFileInfo(path).fileName()));
}

void WinImport::ImportOtherLog() {
    const QString path = fw::GetOpenFile(QStringLiteral("Import another log"), {}, {}, fw::FileUse::Database);
    if (path.isEmpty()) {
        fw::MsgBox(QStringLiteral("No database selected!"));
        return;
    }
    {
        // This connection serves only the checks, whose message boxes belong on the main thread.
        // It ends with the block, and the worker opens another one for itself.
        fw::Database other(path);
        if (!QFileInfo(path).isFile() || !other.ConnectReadOnly()) {
            fw::MsgBox(QStringLiteral("No database selected!"));
            return;
        }
        switch (logio::CheckOtherLog(other, context_.settings.contestIdx)) {
        case logio::OtherLogCheck::NotProgramLog:
            fw::MsgBox(QStringLiteral("This is not a Tarvik database"));
            return;
        case logio::OtherLogCheck::WrongContest:
            fw::Beep();
            fw::MsgBox(QStringLiteral("Wrong Contest "));
            return;
        case logio::OtherLogCheck::Ok:
            break;
        }
    }
    const logio::ImportSettings settings = context_.settings;
    const QString ownCall = context_.ownCall;
    const bool qtcs = ContestCaps(settings.contestIdx).qtcs;
    // The worker reports copied QTC lines through this shared flag instead of a member of the
    // dialog; RunEnded reads it and drops it, so an ADIF run finds none.
    auto copied = std::make_shared<bool>(false);
    qtcsFlag_ = copied;
    const QPointer<fw::ProgressBar> bar(ProgressBar1);
    Start(
        [bar, path, settings, ownCall, qtcs, copied](fw::Thread &th, logio::ImportOutcome &out) {
            fw::Database other(path);
            if (!other.ConnectReadOnly()) {
                out.error = other.ErrorMessage();
                return;
            }
            out = logio::ImportOtherLog(th.DB(), other, settings, Progress(th, bar));
            // QTC lines follow only in a contest that has them, and only after the QSOs came in
            // without cancel or error.
            if (!qtcs || out.cancelled || !out.error.isEmpty())
                return;
            QString problem;
            const auto lines = DBModul::ReadQtcLines(other, &problem);
            const auto added = lines ? DBModul::AddQtcLines(th.DB(), *lines, &problem) : std::nullopt;
            // If the lines could not be read, `added` is empty and neither the adding nor the
            // recount is tried. A failure here becomes one more problem in the report, and the
            // outcome of the QSO import stands.
            if (!added || !DBModul::RecountQtcPoints(th.DB(), ownCall, &problem)) {
                out.problems << fw::ShownText(QStringLiteral("QTCs: ") + problem);
                return;
            }
            *copied = *added > 0;
        },
        QStringLiteral("Importing ") + fw::ShownText(QFileInfo(path).fileName()));
}

// The counterpart of Start. The host hears of the changes before the report opens, so its work
// does not wait for the user to dismiss a modal box.
void WinImport::RunEnded() {
    running_ = false;
    thread_.reset();
    ProgressBar1->SetVisible(false);
    StaticHint->SetVisible(false);
    PushClose->SetCaption(QStringLiteral("Close"));
    PushImport->SetEnabled(true);
    const logio::ImportOutcome &o = *outcome_;
    qtcsCopied_ = qtcsFlag_ && *qtcsFlag_;
    qtcsFlag_.reset();
    // QTC lines alone count as a change: 0 stored QSOs with 3 new lines still give true.
    const bool changed = o.stored > 0 || qtcsCopied_;
    if (changed)
        Imported = true;
    if (host_)
        host_->BulkChangeEnded(changed, qtcsCopied_, o.ids);
    StaticCount->SetText(QString());
    ShowImportReport(o, host_ ? host_->StoredQsosNote() : QString());
    Close();
}

void ShowImportReport(const logio::ImportOutcome &outcome, const QString &note) {
    fw::MessageDialog box;
    box.IconKind = fw::MessageDialog::Icon::None;
    box.Message = outcome.Report(note);
    box.Details = outcome.WholeList();
    // The hint about the details appears only when there is a list to show.
    if (!box.Details.isEmpty())
        box.Message += QStringLiteral("\n\nShow Details... lists every one of them.");
    box.ShowModal();
}

} // namespace tarvik
