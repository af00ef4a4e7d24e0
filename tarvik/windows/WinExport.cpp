/*
 * Runs the export dialog from the chosen format to the finished file. PushSave_Action turns the
 * popup position into a case, collects the log and filter in an ExportJob and passes Write a
 * function that builds the bytes. Write asks for the path, checks it and only then builds and
 * stores the data. Cabrillo and STF take another route: they receive a copy of the source and run
 * as modal windows while this dialog stays open. Both routes get their filter from SourceForForms,
 * so the check box has the same effect on each.
 */
#include "tarvik/windows/WinExport.h"

#include "tarvik/logdb/DBModul.h"
#include "tarvik/logio/AdifWriter.h"
#include "tarvik/logio/ExportTarget.h"
#include "tarvik/logio/TextExports.h"
#include "tarvik/windows/WinCabrillo.h"
#include "tarvik/windows/WinSTF.h"

#include "common/country/ContestTypes.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"

namespace tarvik {

namespace {

const QColor kBack(0xF3, 0xFF, 0xE7);
const QString kTextFiles = QStringLiteral("Text files (*)");
const QString kLogsFiles = QStringLiteral("Morvel logs (*.logs);;All files (*)");
const QString kSaveAs = QStringLiteral("Save as:");

// The values are popup positions and must follow the order of AddRows in the constructor. Stf is
// 6, the place of the row that PopSaveAs_Open appends after the six fixed ones.
enum Entry { Textfile, Csv, Adif, Qsl, Cabrillo, LogSearch, Stf };

// The pointer is tested along with the connection because PushSave_Action dereferences DBase
// straight after this check.
bool LogOpen() {
    return DBModul::DBfile.IsValid() && DBModul::DBisConnected && DBModul::DBase;
}

} // namespace

// Manages the instance slot itself because the constructor needs a source. While a dialog is open
// it is returned as it is and the new source is not used; a closed one is replaced.
WinExport &WinExport::Instance(const logio::ExportSource &source) {
    auto &slot = fw::detail::InstanceSlot<WinExport>();
    if (!slot || slot->IsClosed())
        slot = fw::New<WinExport>(source);
    return *slot;
}

WinExport *WinExport::Open() {
    return fw::InstanceIfOpen<WinExport>();
}

// The parameter is moved into source_, so the body has to read source_ and not source.
WinExport::WinExport(logio::ExportSource source) : fw::Window(Frame::Modal), source_(std::move(source)) {
    SetTitle(QStringLiteral("Save Log"));
    SetBackColor(kBack);
    resize(392, 142);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);

    PushSave = new fw::PushButton(this, 269, 99, 69, 20, QStringLiteral("Save "));
    PushSave->SetName(QStringLiteral("PushSave"));
    PushSave->SetTextSize(12);
    SetDefaultButton(PushSave);
    PushSave->Action = [this] { PushSave_Action(); };

    PushCancel = new fw::PushButton(this, 58, 99, 69, 20, QStringLiteral("Cancel "));
    PushCancel->SetName(QStringLiteral("PushCancel"));
    PushCancel->SetTextSize(12);
    SetCancelButton(PushCancel);
    PushCancel->Action = [this] { PushCancel_Action(); };

    PopSaveAs = new fw::PopupMenu(this, 47, 28, 140, 20);
    PopSaveAs->SetName(QStringLiteral("PopSaveAs"));
    PopSaveAs->setAccessibleName(QStringLiteral("Save as"));
    PopSaveAs->SetTextSize(12);
    PopSaveAs->AddRows({QStringLiteral("Textfile"), QStringLiteral("CSV"), QStringLiteral("ADIF"),
                        QStringLiteral("TarvikQSL"), QStringLiteral("Cabrillo"),
                        QStringLiteral("QQ4LS Logsearch")});
    PopSaveAs->SetListIndex(0);
    PopSaveAs->Open = [this] { PopSaveAs_Open(); };

    ProgressBar1 = new fw::ProgressBar(this, 47, 60, 304, 18);
    ProgressBar1->SetName(QStringLiteral("ProgressBar1"));
    ProgressBar1->SetMaximum(0);
    ProgressBar1->SetVisible(false);

    CheckSave = new fw::CheckBox(this, 228, 28, 160, 20, QStringLiteral("Safe only shown QSOs"));
    CheckSave->SetName(QStringLiteral("CheckSave"));
    CheckSave->SetTextSize(12);
    // The box is offered only when the caller handed in a query for the shown QSOs.
    CheckSave->SetVisible(source_.shownQsos.has_value());
}

// Adds the STF row for contests that define STF contests. It has to be the last row, at index 6,
// or the switch in PushSave_Action would run the wrong format.
void WinExport::PopSaveAs_Open() {
    if (!ContestCaps(source_.contestIdx).stf.contests.empty())
        PopSaveAs->AddRow(QStringLiteral("STützerbach"));
}

// Works on a copy, so the query stays in source_ and the box can be ticked or cleared again before
// saving. A hidden box counts as not ticked.
logio::ExportSource WinExport::SourceForForms() const {
    logio::ExportSource s = source_;
    if (!(CheckSave->Visible() && CheckSave->Value()))
        s.shownQsos.reset();
    return s;
}

logio::ExportJob WinExport::Job() const {
    logio::ExportJob job;
    job.contestIdx = source_.contestIdx;
    job.myCall = source_.myCall;
    // An empty optional here means the whole log; a query limits the export to the shown QSOs.
    job.rows = SourceForForms().shownQsos;
    return job;
}

// Tells the operator and returns true when the contest cannot use the format. The caller then
// returns without closing, so another format can be picked.
bool WinExport::Refused() {
    if (!logio::RefusedForVhf(source_.contestIdx))
        return false;
    fw::Beep();
    fw::MsgBox(QStringLiteral("The export is not supported for this format"));
    return true;
}

bool WinExport::Write(const QString &title, const QString &suggested, const QString &filter,
                      const std::function<logio::BytesResult()> &build) {
    const QString path = fw::GetSaveFile(title, suggested, filter);
    // Cancelling the file dialog is not a failure: nothing is built, no message appears and the
    // result is true.
    if (path.isEmpty())
        return true;
    // The check gets the path of the open log as well as the target, and it runs before anything
    // is built or written. A non-empty text is the reason for refusal and is shown below.
    QString problem = logio::ExportTargetRefusal(path, DBModul::DBfile.Path());
    if (problem.isEmpty()) {
        ProgressBar1->SetVisible(true);
        // Building runs on this same thread, so the bar would not appear before the work is done
        // unless it is painted at once.
        ProgressBar1->repaint();
        const logio::BytesResult file = build();
        // Bytes are written only if building succeeded; otherwise the builder's error becomes the
        // message. Both kinds of failure end in the same box.
        problem = file.ok() ? logio::WriteBytesFile(path, file.bytes) : file.error;
        ProgressBar1->SetVisible(false);
    }
    if (problem.isEmpty())
        return true;
    fw::Beep();
    fw::MsgBox(problem);
    return false;
}

void WinExport::PushSave_Action() {
    // Without an open log there is nothing to export, so the dialog just closes.
    if (!LogOpen()) {
        Close();
        return;
    }
    fw::Database &db = *DBModul::DBase;
    const QString base = logio::SafeFileName(source_.myCall);
    const logio::ExportJob job = Job();
    switch (PopSaveAs->ListIndex()) {
    case Textfile:
        // The functions passed to Write capture db and job by reference. That holds because Write
        // calls them before it returns and does not keep them.
        Write(kSaveAs, base + ".text", kTextFiles,
              [&] { return logio::AsBytes(logio::TextFileText(db, job)); });
        // Contests with QTCs get a second file with its own save dialog. It is built from the
        // database alone, so the check box does not limit it.
        if (ContestCaps(source_.contestIdx).qtcs)
            Write(QStringLiteral("Save the QTCs as:"), base + "-QTCs.text", kTextFiles,
                  [&] { return logio::AsBytes(logio::QtcTextFileText(db)); });
        break;
    case Csv:
        Write(kSaveAs, base + ".csv", kTextFiles, [&] { return logio::CsvText(db, job); });
        break;
    case Adif:
        Write(kSaveAs, base + ".ADIF", kTextFiles, [&] { return logio::AdifText(db, job); });
        break;
    case Qsl:
        if (Refused())
            return;
        Write(kSaveAs, base + ".logs", kLogsFiles,
              [&] { return logio::AsBytes(logio::QslListText(db, job)); });
        break;
    case Cabrillo:
        if (Refused())
            return;
        // Close comes after ShowModal because the form can look up this dialog through Open while
        // it runs.
        WinCabrillo::Instance(SourceForForms()).ShowModal();
        break;
    case LogSearch:
        if (Refused())
            return;
        Write(kSaveAs, base + ".log", kTextFiles,
              [&] { return logio::AsBytes(logio::LogSearchText(db, job)); });
        break;
    case Stf:
        WinSTF::Instance(SourceForForms()).ShowModal();
        break;
    default:
        break;
    }
    ProgressBar1->SetVisible(false);
    Close();
}

void WinExport::PushCancel_Action() {
    Close();
}

} // namespace tarvik
