#include "landlist/WinADIFImport.h"

#include "landlist/App.h"
#include "landlist/WinMain.h"
#include "landlist/core/AdifCheck.h"

#include "framework/core/ShownText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace landlist {

namespace {
constexpr int kBaseWidth = 550;
constexpr int kBaseHeight = 335;
constexpr int kStepMs = 20; // the longest a step of the read holds the event loop
} // namespace

WinADIFImport &WinADIFImport::Instance() {
    return fw::Instance<WinADIFImport>();
}

WinADIFImport::WinADIFImport() : fw::Window(fw::Window::Frame::Document) {
    SetTitle("ADIF Import");
    resize(kBaseWidth, kBaseHeight);
    SetMinSize(400, 64);
    setMaximumSize(32000, 32000);
    SetBackColor(QColor(243, 255, 231));
    const bool L = true, T = true, R = true, B = true, n = false;

    ListOut = new fw::ListBox(this, 20, 14, 510, 236, 5);
    ListOut->SetName("ListOut");
    ListOut->SetHasHeading(true);
    ListOut->SetHeadings({"Date", "Call", "Logged", "Add", "Computed"});
    ListOut->SetColumnWidths("1.2*,1.5*,0.6*,0.3*,0.6*");
    ListOut->SetSelectionType(fw::ListBox::SelectSingle);
    ListOut->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Anchor(ListOut, L, T, R, B);
    StaticCancel = new fw::Label(this, 20, 262, 510, 20, "Press Escape or Command-Period to cancel import");
    StaticCancel->SetName("StaticCancel");
    StaticCancel->SetAlignment(fw::AlignCenter);
    StaticCancel->SetVisible(false);
    Anchor(StaticCancel, L, n, R, B);
    StaticSkipped = new fw::Label(this, 20, 262, 510, 20);
    StaticSkipped->SetName("StaticSkipped");
    StaticSkipped->SetAlignment(fw::AlignCenter);
    StaticSkipped->SetVisible(false);
    Anchor(StaticSkipped, L, n, R, B);
    StaticCount = new fw::Label(this, 20, 295, 123, 20, "0 QSOs to read");
    StaticCount->SetName("StaticCount");
    Anchor(StaticCount, L, n, n, B);
    ProgressBar1 = new fw::ProgressBar(this, 155, 295, 168, 20);
    ProgressBar1->SetName("ProgressBar1");
    ProgressBar1->SetMaximum(100);
    ProgressBar1->SetValue(0);
    ProgressBar1->SetVisible(false);
    Anchor(ProgressBar1, L, n, R, B);
    PushCancel = new fw::PushButton(this, 345, 294, 80, 20, "Cancel");
    PushCancel->SetName("PushCancel");
    Anchor(PushCancel, n, n, R, B);
    PushOkay = new fw::PushButton(this, 449, 294, 80, 20, "Read");
    PushOkay->SetName("PushOkay");
    Anchor(PushOkay, n, n, R, B);
    SetDefaultButton(PushOkay);
    SetCancelButton(PushCancel);

    ListOut->Open = [this] { ListOut_Open(); };
    ListOut->CellAction = [this](int r, int c) { ListOut_CellAction(r, c); };
    ListOut->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListOut_CellBackgroundPaint(g, r, c);
    };
    PushCancel->Action = [this] { PushCancel_Action(); };
    PushOkay->Action = [this] { PushOkay_Action(); };
}

// The file is asked for as the next step, once the window has opened.
void WinADIFImport::Event_Open() {
    PushOkay->SetEnabled(false);
    QTimer::singleShot(0, this, [this] { AskForFile(); });
}

void WinADIFImport::AskForFile() {
    if (IsClosed())
        return;
    App::ReloadCountryTables(); // checked against the file as last saved
    const QString path = fw::GetOpenFile("Import from ADIF", FileTypes::pAdif);
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            inn = file.readAll();
            records_ = ADIF::Parse(inn);
            maxQSO = records_.empty() ? 0 : int(records_.size()) + 1;
            if (maxQSO < 1) {
                StaticCount->SetText("No QSO found");
            } else {
                StaticCount->SetText(QString::number(maxQSO - 1) + " QSOs to read");
                ProgressBar1->SetMaximum(maxQSO);
                ProgressBar1->SetValue(0);
            }
        } else {
            fw::Beep();
            fw::MsgBox("Can't read the file " + fw::ShownText(QFileInfo(path).fileName()) + "!");
        }
    }
    if (fw::ValInt(StaticCount->Text()) == 0)
        PushOkay->SetCaption("Close");
    PushOkay->SetEnabled(true);
    asked_ = true;
}

// The records are checked in steps of a few milliseconds on a timer: the progress shows and
// Cancel, a download reply or a reload message are taken between two steps, never inside one.
void WinADIFImport::DoIt() {
    ProgressBar1->SetVisible(true);
    counts_ = AdifCheck::Counts();
    next_ = 1;
    QTimer::singleShot(0, this, [this] { ReadStep(); });
}

void WinADIFImport::ReadStep() {
    QElapsedTimer slice;
    slice.start();
    const int last = int(records_.size());
    while (next_ <= last && !UserCancel && slice.elapsed() < kStepMs) {
        const AdifCheck::Outcome o = AdifCheck::CheckRecord(records_[size_t(next_ - 1)]);
        ++next_;
        counts_.Add(o);
        if (!o.missingEntity.isEmpty()) {
            fw::Beep();
            fw::MsgBox("Can't find DXCC " + fw::ShownText(o.missingEntity) + "!");
        }
        if (o.proposal) {
            const AdifCheck::Proposal &p = *o.proposal;
            ListOut->AddRow(QStringList{p.date, p.call, p.logged, QString(), p.computed});
            ListOut->SetCellCheck(ListOut->LastIndex(), 3, true);
        }
    }
    ProgressBar1->SetValue(next_ - 1);
    if (next_ <= last && !UserCancel) {
        QTimer::singleShot(0, this, [this] { ReadStep(); });
        return;
    }
    ReadDone();
}

void WinADIFImport::ReadDone() {
    ProgressBar1->SetVisible(false);
    StaticCount->SetText(QString::number(counts_.read) + " QSOs read");
    const QString note = AdifCheck::SkipNote(counts_);
    StaticSkipped->SetText(note);
    StaticSkipped->SetVisible(!note.isEmpty());
    reading_ = false;
    ProgressBar1->SetMaximum(0);
    ProgressBar1->SetValue(0);
    update();
    PushOkay->SetCaption("Write");
    PushOkay->SetVisible(true);
    StaticCancel->SetVisible(false);
    Running = false;
    if (closeAfterRun_)
        Close();
}

void WinADIFImport::PushOkay_Action() {
    if (!asked_ || reading_)
        return;
    const QString caption = PushOkay->Caption();
    if (caption.compare("Close", Qt::CaseInsensitive) == 0) {
        Close();
        return;
    }
    if (caption.compare("Read", Qt::CaseInsensitive) == 0) {
        // Running until the last step of the read (ReadDone).
        Running = true;
        PushOkay->SetVisible(false);
        PushCancel->SetVisible(true);
        StaticCancel->SetVisible(true);
        reading_ = true;
        DoIt();
        return;
    }
    if (caption.compare("Write", Qt::CaseInsensitive) == 0) {
        Running = true;
        Write();
        Running = false;
    }
}

void WinADIFImport::Write() {
    std::vector<AdifCheck::Row> rows;
    for (int r = 0; r < ListOut->ListCount(); ++r)
        rows.push_back(
            {ListOut->Cell(r, 0), ListOut->Cell(r, 1), ListOut->Cell(r, 2), ListOut->CellCheck(r, 3)});
    const std::vector<FullCallEntry> entries = AdifCheck::MergeProposals(rows);

    WinMain &main = WinMain::Instance();
    int last = -1;
    for (const FullCallEntry &e : entries) {
        main.ListCalls->AddRow(e.callsign);
        last = main.ListCalls->LastIndex();
        main.ListCalls->SetCell(last, 1, e.dxcc);
        main.ListCalls->SetCell(last, 2, e.fromdate);
        main.ListCalls->SetCell(last, 3, e.todate);
    }
    App::Datachanged = true;
    main.TabPanel1->SetValue(2);
    main.ListCalls->SetScrollPosition(last < 0 ? 0 : last);
    Close();
}

void WinADIFImport::PushCancel_Action() {
    if (Running)
        UserCancel = true;
    else
        Close();
}

bool WinADIFImport::Event_CancelClose(bool appQuitting) {
    (void)appQuitting;
    if (!reading_)
        return false;
    // Closed during a read: the run stops at the next record and the window closes then.
    UserCancel = true;
    closeAfterRun_ = true;
    return true;
}

void WinADIFImport::ListOut_Open() {
    ListOut->SetColumnType(3, fw::ListBox::TypeCheckbox);
}

void WinADIFImport::ListOut_CellAction(int row, int column) {
    (void)row;
    (void)column;
}

bool WinADIFImport::ListOut_CellBackgroundPaint(fw::Graphics &g, int row, int column) {
    (void)column;
    g.SetForeColor(row % 2 == 0 ? QColor(240, 240, 240) : QColor(206, 220, 185));
    g.FillRect(0, 0, g.Width(), g.Height());
    return false; // the list still draws the text and the selection
}

} // namespace landlist
