#pragma once
// The "Save Log" dialog: the operator picks a format and presses Save. Five formats write a
// file through their writer (text, CSV, ADIF, QSL-program list, log-search list); Cabrillo and
// STF open their header forms on top of it. Opened from the main window (the whole log) and
// from the full-log window, which hands in its query: then "Safe only shown QSOs" is shown and,
// when ticked, only the QSOs that window shows are written.

#include "tarvik/logio/CabrilloSource.h"
#include "tarvik/logio/ExportJob.h"

#include "framework/gui/Controls.h"
#include "framework/gui/Window.h"

namespace tarvik {

class WinExport : public fw::Window {
public:
    // The open dialog, or a new one for source (source.shownQsos: the full log's query, which
    // shows the check box).
    static WinExport &Instance(const logio::ExportSource &source);
    // The dialog while it is open, else nullptr (the header forms read its check box).
    static WinExport *Open();

    explicit WinExport(logio::ExportSource source);

    fw::PushButton *PushSave = nullptr;
    fw::PushButton *PushCancel = nullptr;
    fw::PopupMenu *PopSaveAs = nullptr;
    fw::ProgressBar *ProgressBar1 = nullptr;
    fw::CheckBox *CheckSave = nullptr;

    void PopSaveAs_Open();
    void PushSave_Action();
    void PushCancel_Action();

    // What the header forms export: the source, with the shown QSOs only when the box is
    // visible and ticked.
    logio::ExportSource SourceForForms() const;

private:
    logio::ExportJob Job() const;
    // Asks for the file and writes what build gives; false when a failure was shown.
    bool Write(const QString &title, const QString &suggested, const QString &filter,
               const std::function<logio::BytesResult()> &build);
    bool Refused();

    logio::ExportSource source_;
};

} // namespace tarvik
