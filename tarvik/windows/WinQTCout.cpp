/*
 * Runs one sending of a QTC series, from the offered lines to the stored rows. The list is the
 * working state: EditCall_TextChange fills it for the station, Send writes an "X" into the mark
 * column, Backspace takes it out, and PushSave_Action gathers the marked rows. Time, call and
 * number are read back from the cells when a line is keyed or stored, so the column order is
 * shared by the constructor, the filling and the reading. Keying, the time stamp and storing go
 * through TheQtcHost(). saved_ tells Event_CancelClose that no question is needed, so it is set
 * before Close().
 */
#include "tarvik/windows/WinQTCout.h"

#include "tarvik/contest/QtcRules.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/QtcRows.h"
#include "tarvik/windows/QtcHost.h"
#include "tarvik/windows/QtcWindowParts.h"

#include "common/plist/gui/plistUI.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/gui/Accessible.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"
#include "framework/gui/Graphics.h"

namespace tarvik {

using namespace qtcui;

namespace {

// List columns read by name: the sent mark and the QSO's id. They must keep step with the headings
// in the constructor and with the order of cells in EditCall_TextChange.
constexpr int kSd = 4, kId = 5;

} // namespace

WinQTCout &WinQTCout::Open(const QString &call) {
    return qtcui::OpenSeriesWindow<WinQTCout>(call);
}

WinQTCout *WinQTCout::IfOpen() {
    return fw::InstanceIfOpen<WinQTCout>();
}

WinQTCout::WinQTCout() : fw::Window(Frame::Document) {
    SetTitle(QStringLiteral("QTC Out"));
    SetBackColor(kBack);
    SetBounds(Left(), Top(), 310, 400);
    SetResizable(false);

    EditCall = Named(new fw::TextField(this, 20, 47, 120, 22), QStringLiteral("EditCall"));
    EditCall->SetMask(QStringLiteral(">") + QString(18, QLatin1Char('&')));
    EditSer = Named(new fw::TextField(this, 208, 47, 80, 22), QStringLiteral("EditSer"));
    for (fw::TextField *f : {EditCall, EditSer}) {
        f->SetBackColor(kField);
        f->SetTextColor(Qt::black);
    }
    EditCall->TextChange = [this] { EditCall_TextChange(); };
    EditSer->KeyDown = [this](const fw::Key &k) { return EditSer_KeyDown(k); };
    EditSer->LostFocus = [this] { EditSer_LostFocus(); };

    ListQTC = Named(new fw::ListBox(this, 10, 105, 290, 168, 6), QStringLiteral("ListQTC"));
    ListQTC->SetHeadings({QStringLiteral("#"), QStringLiteral("Time"), QStringLiteral("Call"),
                          QStringLiteral("Num"), QStringLiteral("Sd"), QStringLiteral("Id")});
    ListQTC->SetHasHeading(true);
    // The last column has width 0: the id travels with its line out of sight, and PushSave_Action
    // reads it back from the cell.
    ListQTC->SetColumnWidths(QStringLiteral("30,50,120,50,*,0"));
    ListQTC->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListQTC->GotFocus = [this] { ListQTC_GotFocus(); };
    ListQTC->HeaderPressed = [](int) { return true; }; // rows stay in the order offered
    ListQTC->KeyDown = [this](const fw::Key &k) { return ListQTC_KeyDown(k); };
    ListQTC->Change = [this] { ListQTC_Change(); };
    ListQTC->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListQTC_CellBackgroundPaint(g, r, c);
    };

    StaticText2 = Caption(this, "StaticText2", 20, 73, 120, QStringLiteral("Call"));
    StaticText3 = Caption(this, "StaticText3", 208, 72, 80, QStringLiteral("QTC #"));
    PushSave =
        Named(new fw::PushButton(this, 231, 303, 69, 20, QStringLiteral("Save")), QStringLiteral("PushSave"));
    PushSave->Action = [this] { PushSave_Action(); };
    PopBand = Named(new fw::PopupMenu(this, 41, 13, 80, 20), QStringLiteral("PopBand"));
    PopBand->AddRows({"80m", "40m", "20m", "15m", "10m"});
    PopBand->SetListIndex(0);
    PopMode = Named(new fw::PopupMenu(this, 208, 13, 80, 20), QStringLiteral("PopMode"));
    PopMode->AddRows({"CW", "RTTY", "SSB"});
    PopMode->SetListIndex(0);
    StaticHelp = Caption(this, "StaticHelp", 0, 346, 310,
                         QStringLiteral("F1: TIME    F2: CALL   F3: NUM   F4: All  F5: QTC #"));
    PushSend =
        Named(new fw::PushButton(this, 10, 303, 69, 20, QStringLiteral("Send")), QStringLiteral("PushSend"));
    PushSend->Action = [this] { PushSend_Action(); };
    // Send starts as the default button. PushSend_Action hands that role to Save after the last
    // line, and ListQTC_Change gives it back when an earlier line is selected.
    PushSend->SetDefault(true);
    SetDefaultButton(PushSend);

    // What a screen reader calls them: the captions under the fields, what the others hold.
    fw::LabelFor(StaticText2, EditCall, QStringLiteral("Call"));
    fw::LabelFor(StaticText3, EditSer, QStringLiteral("QTC number"));
    ListQTC->setAccessibleName(QStringLiteral("QTCs to send"));
    PopBand->setAccessibleName(QStringLiteral("Band"));
    PopMode->setAccessibleName(QStringLiteral("Mode"));

    // Called by hand once the list exists, since it works on the ListQTC pointer set above.
    ListQTC_Open();
    AddMenuHandlers();
}

void WinQTCout::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowClose_Action(); });
    // n is captured by value, so each handler keeps its own number: "MemorySendF3" keys macro 3
    // just as F3 does.
    for (int n = 1; n <= 5; ++n)
        AddMenuHandler(QStringLiteral("MemorySendF%1").arg(n), [this, n] { return _MemorySendF_Action(n); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

void WinQTCout::Event_Open() {
    plist prefs(PrefsPath());
    // The stored position is applied first; band and mode are then taken from the main window's
    // state, replacing the first rows chosen in the constructor.
    plistUI::GetWindow(*prefs.root, QStringLiteral("QTCout"), *this);
    if (fw::Database *db = Log())
        DBModul::EnsureQtcIndexes(*db); // the station check's queries are served by indexes
    const QtcMainState m = TheQtcHost().Main();
    PopBand->SetListIndex(QtcBandIndex(m.band));
    // The popup has three rows, 0 to 2. A mode index outside them leaves the "CW" row chosen in
    // the constructor.
    if (m.modeIndex >= 0 && m.modeIndex < 3)
        PopMode->SetListIndex(m.modeIndex);
    // The line of F keys is shown only in a mode that has an interface set: row 0 (CW) with
    // cwInterface above 0, or row 1 (RTTY) with rttyInterface above 0. In SSB it stays hidden.
    StaticHelp->SetVisible((m.modeIndex == 0 && m.cwInterface > 0) ||
                           (m.modeIndex == 1 && m.rttyInterface > 0));
}

bool WinQTCout::AnyMarked() const {
    // Compares without regard to case, as PushSave_Action does, so the question on closing and the
    // storing agree on which lines count as sent.
    for (int r = 0; r < ListQTC->ListCount(); ++r)
        if (ListQTC->Cell(r, kSd).compare(QLatin1String("X"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool WinQTCout::Event_CancelClose(bool appQuitting) {
    // True keeps the window open. The question comes only when marked lines would be lost: a
    // finished save, the program quitting or a list without marks closes at once.
    if (saved_ || appQuitting || !AnyMarked())
        return false;
    return fw::MsgBox(QStringLiteral("The sent QTC series is not saved. Close the window and lose it?"),
                      fw::MsgBoxOKCancel | fw::MsgBoxCaution | fw::MsgBoxSecondDefault) != fw::AnswerOK;
}

void WinQTCout::Event_Close() {
    plist prefs(PrefsPath());
    // The same key "QTCout" is read in Event_Open, and Save() writes the changed preferences back.
    plistUI::SetWindow(*prefs.root, QStringLiteral("QTCout"), *this);
    prefs.Save();
}

void WinQTCout::Event_EnableMenuItems() {
    if (fw::MenuItem *quit = fw::MenuBar::Instance().Item(QStringLiteral("AblageBeenden")))
        quit->SetEnabled(false);
}

// The station: the series' time stamp, its count in the title, and when it has room the
// next series number and the oldest QSOs not yet reported. A station without room gets no
// list, so nothing offered for another station can be stored for it.
void WinQTCout::EditCall_TextChange() {
    // Taken anew at each change of the call and before the log is looked at. PushSave_Action
    // stores the rows under this stamp, so they carry the time the call was entered and not the
    // time of saving.
    datetime_ = TheQtcHost().Stamp();
    fw::Database *db = Log();
    if (!db)
        return;
    const QString call = EditCall->Text();
    const std::optional<int> n = DBModul::QtcCountFor(*db, call);
    // A count that could not be read works as 0 here and leaves the title as it was.
    // PushSave_Action counts again and refuses to store when that count fails.
    stored_ = n.value_or(0);
    if (n)
        SetTitle(QString::number(*n) + QStringLiteral(" QTCs sent to ") + call);
    if (qtc::Room(stored_) == 0) {
        ListQTC->DeleteAllRows();
        EditSer->SetText({});
        return;
    }
    const std::optional<int> last = DBModul::LastSentSeries(*db);
    // Asks for no more QSOs than the station has room for: with 7 QTCs already stored, at most 3
    // are offered.
    const auto qsos = DBModul::QtcCandidates(*db, call, qtc::Room(stored_));
    if (!last || !qsos)
        return;
    ListQTC->DeleteAllRows();
    const std::vector<qtc::SendLine> lines = qtc::CandidateLines(stored_, *qsos);
    // The mark cell starts blank, and the id goes as text into the hidden last column.
    for (const qtc::SendLine &l : lines)
        ListQTC->AddRow({l.number, l.time, l.call, l.num, QString(), QString::number(l.id)});
    EditSer->SetText(qtc::SeriesText(*last, static_cast<int>(lines.size())));
}

// A typed space becomes a slash at the end of the text, and the caret is put behind it: "12" and a
// space give "12/", ready for the count. True reports the key as handled; other keys pass through.
bool WinQTCout::EditSer_KeyDown(const fw::Key &key) {
    if (key.text != QLatin1String(" "))
        return false;
    EditSer->SetText(EditSer->Text() + QLatin1Char('/'));
    EditSer->SetSelStart(static_cast<int>(EditSer->Text().size()));
    return true;
}

void WinQTCout::EditSer_LostFocus() {
    // Runs each time the focus leaves the field, so coming back to correct the series and leaving
    // again keys the announcement once more.
    TheQtcHost().Key(qtc::Announce(EditCall->Text(), TheQtcHost().Main().myCall, EditSer->Text()));
}

void WinQTCout::ListQTC_Open() {
    ListQTC->SetColumnAlignment(0, fw::AlignRight);
    ListQTC->SetColumnAlignment(1, fw::AlignCenter);
    ListQTC->SetColumnAlignment(3, fw::AlignRight);
    ListQTC->SetColumnAlignmentOffset(3, -10);
    ListQTC->SetColumnAlignment(4, fw::AlignCenter);
}

void WinQTCout::ListQTC_GotFocus() {
    // Selects the first line so that Send and the F keys have something to work on; both do
    // nothing without a selected row. A selection already made is kept.
    if (ListQTC->ListCount() > 0 && ListQTC->ListIndex() < 0)
        ListQTC->SetListIndex(0);
}

void WinQTCout::ListQTC_Change() {
    const int r = ListQTC->ListIndex();
    // The last row is left out on purpose: after it is sent the row stays selected while Save is
    // the default button, and that must not be undone. With ten rows, indexes 0 to 8 bring Send
    // back and 9 changes nothing.
    if (r >= 0 && r < ListQTC->ListCount() - 1) {
        PushSave->SetDefault(false);
        PushSend->SetDefault(true);
        SetDefaultButton(PushSend);
    }
}

bool WinQTCout::ListQTC_KeyDown(const fw::Key &key) {
    // Takes the sent mark off the selected line, so PushSave_Action will not store it. The key is
    // still reported as not handled.
    if (key.code == Qt::Key_Backspace && ListQTC->ListIndex() >= 0)
        ListQTC->SetCell(ListQTC->ListIndex(), kSd, QString());
    return false;
}

bool WinQTCout::ListQTC_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    g.SetForeColor(row % 2 == 0 ? kStripeEven : kStripeOdd);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

void WinQTCout::PushSend_Action() {
    // Without a selected line there is nothing to key. Otherwise the line is marked and keyed from
    // its cells, and sending it again just sets the same mark.
    const int r = ListQTC->ListIndex();
    if (r < 0)
        return;
    ListQTC->SetCell(r, kSd, QStringLiteral("X"));
    TheQtcHost().Key(
        qtc::SendLineText(qtc::LineText(ListQTC->Cell(r, 1), ListQTC->Cell(r, 2), ListQTC->Cell(r, 3))));
    // Moves on while a row follows. In a list of ten, sending row 8 selects row 9; sending row 9
    // finds 10 not below 10 and falls through to make Save the default button.
    if (r + 1 < ListQTC->ListCount()) {
        ListQTC->SetListIndex(r + 1);
        return;
    }
    PushSend->SetDefault(false);
    PushSave->SetDefault(true);
    SetDefaultButton(PushSave);
}

bool WinQTCout::KeyMacro(int n) {
    const int r = ListQTC->ListIndex();
    // The result says whether there was a line to key, and CheckFKey passes it on: with no row
    // selected the F key counts as not handled.
    if (r < 0)
        return false;
    // Only the three spoken cells are filled, as SendMacro gets the series separately. Repeating a
    // line this way leaves its mark alone; only PushSend_Action sets it.
    qtc::SendLine line;
    line.time = ListQTC->Cell(r, 1);
    line.call = ListQTC->Cell(r, 2);
    line.num = ListQTC->Cell(r, 3);
    TheQtcHost().Key(qtc::SendMacro(n, line, EditSer->Text()));
    return true;
}

bool WinQTCout::CheckFKey(const fw::Key &key) {
    if (key.code < Qt::Key_F1 || key.code > Qt::Key_F5)
        return false;
    // Qt numbers its function keys in sequence, so the difference to F1 gives the macro: F1 is 1
    // and F5 is 5.
    return KeyMacro(key.code - Qt::Key_F1 + 1);
}

bool WinQTCout::Event_KeyDown(const fw::Key &key) {
    if (CheckFKey(key))
        return true;
    // Escape stops the keying but is not claimed as handled, so it goes on to whatever else
    // listens for it.
    if (key.code == Qt::Key_Escape)
        TheQtcHost().Abort(true);
    return false;
}

// Checks the series, stores the marked lines and their QSOs' marks in one transaction, then
// keys the closing words and closes. A refused or failed series keys nothing and stays.
void WinQTCout::PushSave_Action() {
    fw::Database *db = Log();
    const QString call = EditCall->Text(), series = EditSer->Text();
    // The first checks need no database. Each refusal leaves the window open, with the focus put
    // on the field at fault where there is one; only an empty list closes it, since it holds
    // nothing to lose.
    switch (qtc::CheckSeries(call, series, ListQTC->ListCount(), db != nullptr)) {
    case qtc::Refusal::NoLines:
        saved_ = true;
        Close();
        return;
    case qtc::Refusal::ShortCall:
        EditCall->SetFocus();
        fw::Beep();
        return;
    case qtc::Refusal::ShortSeries:
        EditSer->SetFocus();
        fw::Beep();
        return;
    case qtc::Refusal::NoLog:
        fw::MsgBox(QStringLiteral("You have to open/create a logfile first!"));
        return;
    case qtc::Refusal::None:
        break;
    }
    std::vector<qtc::SendLine> lines;
    std::vector<std::int64_t> ids;
    for (int r = 0; r < ListQTC->ListCount(); ++r) {
        // Lines offered but not sent stay out of the series.
        if (ListQTC->Cell(r, kSd).compare(QLatin1String("X"), Qt::CaseInsensitive) != 0)
            continue;
        // Qt sets the flag to false when the text is no number. Such a line is stored with the
        // series, but gives no QSO id to be marked.
        bool stored = false;
        qtc::SendLine l{ListQTC->Cell(r, 0), ListQTC->Cell(r, 1), ListQTC->Cell(r, 2), ListQTC->Cell(r, 3),
                        ListQTC->Cell(r, kId).toLongLong(&stored)};
        lines.push_back(l);
        if (stored)
            ids.push_back(l.id);
    }
    const QtcHost &host = TheQtcHost();
    if (lines.empty()) { // nothing was sent: nothing to store
        saved_ = true;
        Close();
        return;
    }
    QString error;
    // Counted again rather than taken from stored_, because the log may have gained rows since the
    // call was entered. With 8 stored by now there is room for 2, and three marked lines are
    // refused.
    const std::optional<int> now = DBModul::QtcCountFor(*db, call, &error);
    if (now && static_cast<int>(lines.size()) > qtc::Room(*now))
        error = QStringLiteral("the station would get more than ten QTCs.");
    // The stamp is empty only when EditCall_TextChange has not run; the present time then stands
    // in.
    const auto rows = qtc::SentRows(datetime_.isEmpty() ? host.Stamp() : datetime_, call, PopBand->Text(),
                                    PopMode->Text(), series, lines);
    // Store runs only when the count was read and no error was set. A failed count, a full station
    // and a refused write thus end in the one message below, with the reason in error.
    const auto marked = now && error.isEmpty() ? host.Store(*db, rows, ids, series, &error) : std::nullopt;
    if (!marked) {
        fw::MsgBox(QStringLiteral("The QTC series was not saved: ") + error);
        return;
    }
    // Set before Close(), for the list still holds its "X" marks and Event_CancelClose would
    // otherwise ask about a series already stored. The closing words are keyed only after the
    // store succeeded.
    saved_ = true;
    host.QtcChanged();
    host.Key(qtc::SendClosing(call, host.Main().myCall, series));
    Close();
}

bool WinQTCout::_WindowClose_Action() {
    Close();
    return false;
}

bool WinQTCout::_MemorySendF_Action(int n) {
    // The result is not needed here: without a selected line nothing is keyed.
    KeyMacro(n);
    return false;
}

bool WinQTCout::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

} // namespace tarvik
