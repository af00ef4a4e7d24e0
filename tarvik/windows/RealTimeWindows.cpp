/*
 * Keeps one multiplier model in step with the log and paints it into the attached windows. The
 * first window to open makes the hub build the model, subscribe to log events and start a walk of
 * the log; the last one to close takes all of that down. An event passes through Follow() into the
 * model, whose answer names the rows and words to repaint or asks for a new walk. Events that
 * arrive during a walk are queued and replayed on its result before anything is shown.
 */
#include "tarvik/windows/RealTimeWindows.h"

#include "tarvik/core/AppState.h"
#include "tarvik/stats/MultiViews.h"
#include "tarvik/windows/MultiContext.h"
#include "tarvik/windows/StatWindow.h"

#include "common/country/DXCC.h"
#include "common/plist/gui/plistUI.h"
#include "framework/core/Paths.h"
#include "framework/gui/Graphics.h"

#include <QTextCursor>
#include <QTextDocument>

namespace tarvik {

namespace {

const QColor kTextBack(243, 255, 231), kGridBack(234, 255, 203), kStripeEven(240, 240, 240),
    kStripeOdd(206, 220, 185);

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

// Only an added note is ruled out, so a kind added to the enum later would pass as a QSO change.
bool IsQsoChange(LogEvent::Kind k) {
    return k != LogEvent::Kind::NoteAdded;
}

// The words, each followed by one blank in its colour.
void WriteWords(fw::TextArea *area, const std::vector<stats::RtWord> &words) {
    QTextDocument *doc = area->document();
    doc->clear();
    QTextCursor cur(doc);
    // The edit block groups the inserts, so the document handles them as one change and not one
    // for each word.
    cur.beginEditBlock();
    QTextCharFormat f;
    for (const stats::RtWord &w : words) {
        f.setForeground(w.worked ? stats::kRtWorked : stats::kRtNeeded);
        cur.insertText(w.text + QLatin1Char(' '), f);
    }
    cur.endEditBlock();
    area->moveCursor(QTextCursor::Start); // the words are read from the first on
}

// Recolours the words at the indices; offsets are worked out from the words before them.
void RecolourWords(fw::TextArea *area, const std::vector<stats::RtWord> &words,
                   const std::vector<int> &which) {
    if (which.empty())
        return;
    QTextCursor cur(area->document());
    // pos is the document offset of word i, next the place reached in which. Since next only moves
    // forward, the indices must be ascending and without duplicates: with {3, 1} the 1 is never
    // met, nor anything after it.
    int pos = 0, next = 0;
    for (int i = 0; i < int(words.size()) && next < int(which.size()); ++i) {
        // The blank that WriteWords() puts after each word counts too: after "DL" and "G" the
        // third word starts at 3 + 2 = 5. The offsets hold only while the area still shows these
        // same words.
        const int len = int(words[size_t(i)].text.size()) + 1;
        if (i == which[size_t(next)]) {
            QTextCharFormat f;
            f.setForeground(words[size_t(i)].worked ? stats::kRtWorked : stats::kRtNeeded);
            cur.setPosition(pos);
            cur.setPosition(pos + len, QTextCursor::KeepAnchor);
            cur.mergeCharFormat(f);
            ++next;
        }
        pos += len;
    }
}

fw::TextArea *MakeWordsArea(fw::Window *w, int width, int height) {
    auto *a = new fw::TextArea(w, 0, 0, width, height);
    a->SetName(QStringLiteral("EditMulti"));
    a->SetTextSize(12);
    a->SetMultiline(true);
    a->SetReadOnly(true);
    a->SetBackColor(kTextBack);
    a->setFrameShape(QFrame::NoFrame);
    a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w->Anchor(a, true, true, true, true);
    return a;
}

} // namespace

// ---- the hub ---------------------------------------------------------------------------------

RealTimeHub &RealTimeHub::Instance() {
    static RealTimeHub hub;
    return hub;
}

void RealTimeHub::Attach(RtWindow *w) {
    // Set at the first attach and kept from then on, as Detach() does not clear it.
    if (!job_.Waiting)
        job_.Waiting = [this](bool on) {
            waiting_ = on;
            ShowNote();
        };
    windows_.push_back(w);
    // Only the first window starts the model. A later one is filled at once from the counts held;
    // while a walk is still running Model() is null, and the window is filled with the others when
    // the walk ends.
    if (windows_.size() == 1)
        Start();
    else if (stats::RealTimeMultis *m = Model())
        w->ShowAll(*m);
    ShowNote();
}

void RealTimeHub::ShowNote() {
    // Waiting outranks an earlier failure, which shows again when the wait is over until the
    // walk's own result replaces it.
    const QString note = waiting_ ? TitleNote::Waiting() : failure_;
    for (RtWindow *w : windows_)
        w->ShowNote(note);
}

void RealTimeHub::Detach(RtWindow *w) {
    std::erase(windows_, w);
    if (!windows_.empty())
        return;
    // The walk and the subscription are stopped before the model is freed, so neither goes on
    // feeding a hub that has no window. The next window to open starts again from nothing.
    job_.Cancel();
    sub_.Cancel();
    model_.reset();
    loaded_ = false;
    queued_.clear();
    failure_.clear();
}

void RealTimeHub::Start() {
    const MultiContext ctx = CurrentMultiContext();
    stats::RtSettings s;
    s.rules = ctx.pluginContest ? ctx.rules : nullptr;
    s.pluginContest = ctx.pluginContest;
    s.bands = StatWindow::BandWords();
    std::vector<std::pair<QString, QString>> countries;
    // Entry 0 is left out. dxcount is itself a valid index while the table's size is not: with
    // dxcount 3 and 4 entries, 1 to 3 are taken.
    for (int i = 1; i <= DXCC::dxcount && i < int(DXCC::DXEntry.size()); ++i)
        countries.emplace_back(DXCC::DXEntry[size_t(i)].DXCC, DXCC::DXEntry[size_t(i)].Cnt);
    // RtEntities() is handed the settings filled so far, so the rules and bands have to be in
    // place before this call.
    s.entities = stats::RtEntities(s, countries);
    model_ = std::make_unique<stats::RealTimeMultis>(s);
    model_->SetBandMode(ctx.band, ctx.mode);
    // Subscribed before Load(), so that a QSO stored while the walk runs is heard and queued
    // instead of missed.
    if (ctx.events)
        sub_ = ctx.events->Subscribe([this](const LogEvent &e) { Follow(e); });
    Load();
}

void RealTimeHub::Load() {
    // From here until the walk succeeds Model() gives null and ShowAll() does nothing. Events
    // queued for an earlier walk are dropped, because the new one reads the log again.
    loaded_ = false;
    queued_.clear();
    const QString path = StatWindow::LogPath();
    if (path.isEmpty())
        return; // no log: the windows keep what they show
    struct Walk {
        std::optional<stats::Rows> rows;
        QString error;
    };
    // The first function does the reading and captures nothing of the hub; its rows or error
    // travel back in Walk. The model and the windows are touched only in the second.
    job_.Start<Walk>(
        path,
        [](fw::Database &db, const stats::Cancelled &c) {
            Walk w;
            w.rows = stats::ReadRows(db, c, &w.error);
            return w;
        },
        [this](Walk walk) {
            failure_ = walk.rows ? QString() : TitleNote::Failed(walk.error);
            ShowNote();
            // The model may be gone because the last window closed. After a failed walk loaded_
            // stays false, and the windows keep the view they had under the failure note.
            if (!model_ || !walk.rows)
                return;
            model_->Reset(*walk.rows);
            loaded_ = true;
            // Changes heard while the walk ran are taken again (taking a row twice changes nothing).
            std::vector<LogEvent> queued;
            queued.swap(queued_);
            for (const LogEvent &e : queued)
                model_->Follow(e);
            // One full repaint covers both the rows read and the events replayed on them.
            ShowAll();
        });
}

void RealTimeHub::Follow(const LogEvent &e) {
    if (!model_ || !IsQsoChange(e.kind))
        return;
    if (!loaded_) {
        // With no walk under way, as when no log is open or the last walk failed, the event is
        // dropped: there are no counts to apply it to.
        if (job_.Busy())
            queued_.push_back(e);
        return;
    }
    const stats::RtChange c = model_->Follow(e);
    // The rest of the answer is not shown in this case; the end of the new walk repaints every
    // window.
    if (c.reload) {
        Load();
        return;
    }
    if (c.Empty())
        return;
    for (RtWindow *w : windows_)
        w->ShowChange(*model_, c);
}

void RealTimeHub::Reload() {
    if (model_)
        Load();
}

void RealTimeHub::BandModeChanged() {
    if (!model_)
        return;
    const MultiContext ctx = CurrentMultiContext();
    // SetBandMode() stands first so that it runs even while the counts are still loading; the
    // walk's result then appears for the band and mode chosen meanwhile. Only the repaint depends
    // on loaded_.
    if (model_->SetBandMode(ctx.band, ctx.mode) && loaded_)
        ShowAll();
}

void RealTimeHub::ShowAll() {
    if (!model_ || !loaded_)
        return;
    for (RtWindow *w : windows_)
        w->ShowAll(*model_);
}

// ---- the frame ------------------------------------------------------------------------------

RtWindow::RtWindow(const QString &name) : fw::Window(Frame::Floating), name_(name) {
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

void RtWindow::Event_Open() {
    plist prefs(PrefsPath());
    plistUI::GetWindow(*prefs.root, name_, *this);
    WinName = name_;
    AppState::Instance().AppendToOpenWindows(WinName);
    // Comes last because Attach() may fill this window and set its title note at once.
    RealTimeHub::Instance().Attach(this);
}

void RtWindow::Event_Close() {
    // Detached first, so the hub no longer holds a pointer to a window that is closing.
    RealTimeHub::Instance().Detach(this);
    // The file is read anew and only this window's entry is set, which keeps what other windows
    // saved while this one was open.
    plist prefs(PrefsPath());
    plistUI::SetWindow(*prefs.root, name_, *this);
    prefs.Save();
    AppState::Instance().RemoveFromOpenWindow(WinName);
}

bool RtWindow::_WindowClose_Action() {
    Close();
    return false;
}

bool RtWindow::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

// ---- the grid ---------------------------------------------------------------------------------

WinMultiRT &WinMultiRT::Open() {
    WinMultiRT &w = fw::Instance<WinMultiRT>();
    w.Show();
    w.raise();
    return w;
}

WinMultiRT::WinMultiRT() : RtWindow(QStringLiteral("WinMultiRT")) {
    SetTitle(QStringLiteral("Multipliers (Real Time)"));
    SetBackColor(kGridBack);
    SetBounds(Left(), Top(), 478, 499);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);
    ListMulti = new fw::ListBox(this, 0, 0, 478, 499, 7);
    ListMulti->SetName(QStringLiteral("ListMulti"));
    ListMulti->setAccessibleName(QStringLiteral("Multipliers by band"));
    ListMulti->SetTextSize(12);
    ListMulti->SetHasHeading(true);
    // These headings stand only until the first ShowAll(), which takes columns, headings and
    // widths from the model.
    ListMulti->SetHeadings({"Multi", "160m", "80m", "40m", "20m", "15m", "10m"});
    ListMulti->SetColumnWidths(QStringLiteral("60"));
    ListMulti->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListMulti->CellBackgroundPaint = [](fw::Graphics &g, int row, int) {
        g.SetForeColor(row % 2 == 0 ? kStripeEven : kStripeOdd);
        g.FillRect(0, 0, g.Width(), g.Height());
        return false;
    };
    Anchor(ListMulti, true, true, true, true);
}

void WinMultiRT::ShowAll(stats::RealTimeMultis &m) {
    const QStringList headings = m.GridHeadings();
    // The old rows go before the columns change, since their cells belong to the previous
    // headings.
    ListMulti->DeleteAllRows();
    ListMulti->SetColumnCount(int(headings.size()));
    ListMulti->SetHeadings(headings);
    ListMulti->SetColumnWidths(m.GridWidths());
    for (int c = 1; c < headings.size(); ++c)
        ListMulti->SetColumnAlignment(c, fw::AlignCenter);
    // Column 0 holds the multiplier's value and the marks follow from column 1; ShowChange()
    // relies on this layout.
    std::vector<QStringList> rows;
    rows.reserve(m.GridRows().size());
    for (const stats::RtGridRow &r : m.GridRows())
        rows.push_back(QStringList{r.value} + r.marks);
    ListMulti->AddRows(rows);
}

void WinMultiRT::ShowChange(stats::RealTimeMultis &m, const stats::RtChange &c) {
    // The row numbers of a change fit only a list with the model's rows. A different count, as in
    // a list not filled yet, therefore leads to a full repaint too.
    if (c.gridRebuilt || ListMulti->ListCount() != int(m.GridRows().size())) {
        ShowAll(m);
        return;
    }
    for (int i : c.gridRows) {
        const stats::RtGridRow &r = m.GridRows()[size_t(i)];
        // Mark 0 belongs to column 1. Cells that already show the right mark are not set again.
        for (int col = 0; col < r.marks.size(); ++col)
            if (ListMulti->Cell(i, col + 1) != r.marks[col])
                ListMulti->SetCell(i, col + 1, r.marks[col]);
    }
}

// ---- the multiplier text -------------------------------------------------------------------------

WinMultiEditRT &WinMultiEditRT::Open() {
    WinMultiEditRT &w = fw::Instance<WinMultiEditRT>();
    w.Show();
    w.raise();
    return w;
}

// The name given to the frame differs from the class name. It is the key of the stored window
// place, so another name would no longer find that place.
WinMultiEditRT::WinMultiEditRT() : RtWindow(QStringLiteral("WinMulti2RT")) {
    SetTitle(QStringLiteral("Multipliers current band and/or mode (real time )"));
    SetBounds(Left(), Top(), 364, 100);
    SetMinSize(32, 32);
    setMaximumSize(32000, 32000);
    SetResizable(true);
    EditMulti = MakeWordsArea(this, 364, 100);
    EditMulti->setAccessibleName(QStringLiteral("Multipliers of the current band and mode"));
}

void WinMultiEditRT::ShowAll(stats::RealTimeMultis &m) {
    WriteWords(EditMulti, m.TextWords());
}

void WinMultiEditRT::ShowChange(stats::RealTimeMultis &m, const stats::RtChange &c) {
    // After a rebuild the word indices no longer match the text on screen, so it is written whole;
    // otherwise only colours change.
    if (c.textRebuilt)
        WriteWords(EditMulti, m.TextWords());
    else
        RecolourWords(EditMulti, m.TextWords(), c.textWords);
}

// ---- the needed-DXCC text ----------------------------------------------------------------------

WinDXCCRT &WinDXCCRT::Open() {
    WinDXCCRT &w = fw::Instance<WinDXCCRT>();
    w.Show();
    w.raise();
    return w;
}

WinDXCCRT::WinDXCCRT() : RtWindow(QStringLiteral("WinDXCCRT")) {
    SetTitle(QStringLiteral("DXCC current band (Real Time)"));
    SetBounds(Left(), Top(), 300, 300);
    SetMinSize(32, 32);
    setMaximumSize(32000, 32000);
    SetResizable(true);
    EditMulti = MakeWordsArea(this, 300, 300);
    EditMulti->setAccessibleName(QStringLiteral("Needed DXCCs of the current band"));
}

void WinDXCCRT::ShowAll(stats::RealTimeMultis &m) {
    // A band change reaches the window through ShowAll(), so the title is renewed here and
    // ShowChange() leaves it alone.
    SetTitle(m.DxccTitle());
    WriteWords(EditMulti, m.DxccWords());
}

void WinDXCCRT::ShowChange(stats::RealTimeMultis &m, const stats::RtChange &c) {
    // Only colours change here; the words themselves are written by ShowAll() alone.
    RecolourWords(EditMulti, m.DxccWords(), c.dxccWords);
}

} // namespace tarvik
