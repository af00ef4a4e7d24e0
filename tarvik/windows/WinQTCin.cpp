/*
 * Takes down a series of QTCs received from one station and stores it as a whole. Each typed line
 * is parsed by PushOkay_Action and added to ListQTC, which is the only place the lines are held
 * until PushSave_Action checks them, builds the log rows and hands them to the host. The host also
 * supplies the time stamp, the main window's band and mode, and the keying. Until saved_ is set,
 * closing a window with rows in its list asks first.
 */
#include "tarvik/windows/WinQTCin.h"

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

// Gives 1 to 6 for F1 to F6 and 0 for other keys, relying on Qt numbering its function keys
// consecutively: F3 is two past F1, so 2 + 1 = 3.
int FKey(const fw::Key &key) {
    return key.code >= Qt::Key_F1 && key.code <= Qt::Key_F6 ? key.code - Qt::Key_F1 + 1 : 0;
}

} // namespace

WinQTCin &WinQTCin::Open(const QString &call) {
    return qtcui::OpenSeriesWindow<WinQTCin>(call);
}

WinQTCin *WinQTCin::IfOpen() {
    return fw::InstanceIfOpen<WinQTCin>();
}

WinQTCin::WinQTCin() : fw::Window(Frame::Document) {
    SetTitle(QStringLiteral("QTC In"));
    SetBackColor(kBack);
    SetBounds(Left(), Top(), 310, 422);
    SetResizable(false);

    EditCall = Field(this, "EditCall", 20, 47, 120, QStringLiteral(">") + QString(18, QLatin1Char('&')));
    EditCall->TextChange = [this] { EditCall_TextChange(); };
    EditSer = Field(this, "EditSer", 208, 47, 80, {});
    EditSer->KeyDown = [this](const fw::Key &k) { return EditSer_KeyDown(k); };
    EditQTC = Field(this, "EditQTC", 20, 105, 270, QStringLiteral(">") + QString(22, QLatin1Char('&')));
    EditQTC->KeyDown = [this](const fw::Key &k) { return EditQTC_KeyDown(k); };

    ListQTC = Named(new fw::ListBox(this, 20, 185, 270, 169, 4), QStringLiteral("ListQTC"));
    ListQTC->SetHeadings(
        {QStringLiteral("#"), QStringLiteral("Time"), QStringLiteral("Call"), QStringLiteral("Number")});
    ListQTC->SetHasHeading(true);
    ListQTC->SetColumnWidths(QStringLiteral("30,50,120,*"));
    ListQTC->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListQTC->CellLostFocus = [this](int r, int c) { ListQTC_CellLostFocus(r, c); };
    ListQTC->HeaderPressed = [](int) { return true; }; // rows stay in entry order
    ListQTC->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListQTC_CellBackgroundPaint(g, r, c);
    };
    ListQTC->Change = [this] { ListQTC_Change(); };

    PushOkay = Named(new fw::PushButton(this, 221, 153, 69, 20, QStringLiteral("Okay ")),
                     QStringLiteral("PushOkay"));
    PushOkay->Action = [this] { PushOkay_Action(); };
    PushClear = Named(new fw::PushButton(this, 20, 152, 69, 20, QStringLiteral("Clear")),
                      QStringLiteral("PushClear"));
    // As the cancel button, Clear empties only the line being typed; the list and the window stay.
    PushClear->SetCancel(true);
    SetCancelButton(PushClear);
    PushClear->Action = [this] { PushClear_Action(); };
    StaticText1 = Caption(this, "StaticText1", 84, 130, 150, QStringLiteral("Time Call Number"));
    StaticText2 = Caption(this, "StaticText2", 20, 73, 120, QStringLiteral("Call"));
    StaticText3 = Caption(this, "StaticText3", 208, 72, 80, QStringLiteral("QTC #"));
    PushDelete = Named(new fw::PushButton(this, 20, 369, 69, 20, QStringLiteral("Delete ")),
                       QStringLiteral("PushDelete"));
    PushDelete->Action = [this] { PushDelete_Action(); };
    PushSave =
        Named(new fw::PushButton(this, 221, 366, 69, 20, QStringLiteral("Save")), QStringLiteral("PushSave"));
    PushSave->Action = [this] { PushSave_Action(); };
    PopBand = Named(new fw::PopupMenu(this, 41, 13, 80, 20), QStringLiteral("PopBand"));
    PopBand->AddRows({"80m", "40m", "20m", "15m", "10m"});
    PopBand->SetListIndex(0);
    PopMode = Named(new fw::PopupMenu(this, 208, 13, 80, 20), QStringLiteral("PopMode"));
    // The order is fixed by the main window's mode index, which Event_Open uses directly as the
    // list index: 0 CW, 1 RTTY, 2 SSB.
    PopMode->AddRows({"CW", "RTTY", "SSB"});
    PopMode->SetListIndex(0);
    StaticHelp = Caption(this, "StaticHelp", 0, 401, 310,
                         QStringLiteral("F1:TIME?  F2:CALL?  F3:NUM?  F4:AGN  F5:R  F6:73"));

    // What a screen reader calls them: the captions under the fields, what the others hold.
    fw::LabelFor(StaticText2, EditCall, QStringLiteral("Call"));
    fw::LabelFor(StaticText3, EditSer, QStringLiteral("QTC number"));
    fw::LabelFor(StaticText1, EditQTC, QStringLiteral("QTC: time, call, number"));
    ListQTC->setAccessibleName(QStringLiteral("QTCs received"));
    PopBand->setAccessibleName(QStringLiteral("Band"));
    PopMode->setAccessibleName(QStringLiteral("Mode"));

    ListQTC_Open();
    AddMenuHandlers();
}

void WinQTCin::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowClose_Action(); });
    // n is captured by value, so each of the six handlers keeps its own number.
    for (int n = 1; n <= 6; ++n)
        AddMenuHandler(QStringLiteral("MemorySendF%1").arg(n), [this, n] { return _MemorySendF_Action(n); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

void WinQTCin::Event_Open() {
    plist prefs(PrefsPath());
    plistUI::GetWindow(*prefs.root, QStringLiteral("QTCin"), *this);
    // Band and mode are taken over once, at opening. A mode index outside 0 to 2 leaves the
    // constructor's CW selected.
    const QtcMainState m = TheQtcHost().Main();
    PopBand->SetListIndex(QtcBandIndex(m.band));
    if (m.modeIndex >= 0 && m.modeIndex < 3)
        PopMode->SetListIndex(m.modeIndex);
    // The key help shows only where the main window's mode has an interface to key with: index 0
    // needs cwInterface above 0, index 1 needs rttyInterface above 0, and index 2 hides it.
    StaticHelp->SetVisible((m.modeIndex == 0 && m.cwInterface > 0) ||
                           (m.modeIndex == 1 && m.rttyInterface > 0));
}

// Returning true keeps the window open. The question is skipped for a stored series, for an empty
// list and when the application quits. Cancel is the default button, so a stray Return does not
// throw the rows away.
bool WinQTCin::Event_CancelClose(bool appQuitting) {
    if (saved_ || appQuitting || ListQTC->ListCount() == 0)
        return false;
    return fw::MsgBox(QStringLiteral("The QTC series is not saved. Close the window and lose it?"),
                      fw::MsgBoxOKCancel | fw::MsgBoxCaution | fw::MsgBoxSecondDefault) != fw::AnswerOK;
}

// The name must be the one Event_Open reads, or the position is not found again.
void WinQTCin::Event_Close() {
    plist prefs(PrefsPath());
    plistUI::SetWindow(*prefs.root, QStringLiteral("QTCin"), *this);
    prefs.Save();
}

void WinQTCin::Event_EnableMenuItems() {
    if (fw::MenuItem *quit = fw::MenuBar::Instance().Item(QStringLiteral("AblageBeenden")))
        quit->SetEnabled(false);
}

bool WinQTCin::Event_KeyDown(const fw::Key &key) {
    if (CheckFKey(key))
        return true;
    // Stops the sending but returns false, so Escape is not used up here.
    if (key.code == Qt::Key_Escape)
        TheQtcHost().Abort(false);
    return false;
}

bool WinQTCin::CheckFKey(const fw::Key &key) {
    const int n = FKey(key);
    if (n == 0)
        return false;
    // The menu sends the same six messages through _MemorySendF_Action, which passes true where a
    // key passes false.
    TheQtcHost().Key(qtc::ReceiveMessage(n, false));
    return true;
}

// The station's call: the series' time stamp, and in the title the rows stored for it.
void WinQTCin::EditCall_TextChange() {
    // Runs at every change of the field, so the stamp is the time of the last edit of the call,
    // not of the save. It is taken before the log is looked for and thus also without one.
    datetime_ = TheQtcHost().Stamp();
    fw::Database *db = Log();
    if (!db)
        return;
    // A count that fails leaves the earlier number and title standing.
    const std::optional<int> n = DBModul::QtcCountFor(*db, EditCall->Text());
    if (!n)
        return;
    storedBefore_ = *n;
    SetTitle(QString::number(*n) + QStringLiteral(" QTCs saved from ") + EditCall->Text());
}

// A blank between the series' number and its count is the slash; Return, Enter, or a blank once
// the series has its slash hand the keyboard to the QTC line, so that what is typed next is a
// line, never more of the series.
bool WinQTCin::EditSer_KeyDown(const fw::Key &key) {
    // Typing 12, blank, 10, blank runs like this: the first blank finds no slash and turns the
    // text into "12/", the 10 makes it "12/10", and the second blank finds the slash and moves to
    // the QTC line. Returning true swallows the key, so the blank itself is not entered.
    const bool blank = key.text == QLatin1String(" ");
    if (key.code == Qt::Key_Return || key.code == Qt::Key_Enter ||
        (blank && EditSer->Text().contains(QLatin1Char('/')))) {
        EditQTC->SetFocus();
        return true;
    }
    if (!blank)
        return false;
    EditSer->SetText(EditSer->Text() + QLatin1Char('/'));
    // Puts the caret behind the new slash, where the count is typed next.
    EditSer->SetSelStart(static_cast<int>(EditSer->Text().size()));
    return true;
}

bool WinQTCin::EditQTC_KeyDown(const fw::Key &key) {
    if (key.code == Qt::Key_Return) {
        PushOkay->Push();
        return true;
    }
    if (key.code == Qt::Key_Enter) { // the keypad's Enter also acknowledges the line
        PushOkay->Push();
        TheQtcHost().Key(qtc::Acknowledge());
        return true;
    }
    return false;
}

void WinQTCin::PushOkay_Action() {
    // Taken before the row is added, so it is both the old count and the new row's index. With
    // three rows listed, n is 3: the parser gets the time in row 2, and the new line lands in row
    // 3 with the number 4. The first line has no predecessor and passes an empty time.
    const int n = ListQTC->ListCount();
    const std::optional<qtc::Line> line =
        qtc::ParseLine(EditQTC->Text(), n > 0 ? ListQTC->Cell(n - 1, 1) : QString());
    // A line that cannot be parsed stays in the field to be corrected.
    if (!line)
        return;
    ListQTC->AddRow({QString::number(n + 1), line->time, line->call, line->num});
    // The number in column 0 is left out, as it follows from the row's position.
    for (int c = 1; c <= 3; ++c)
        ListQTC->SetCellType(n, c, fw::ListBox::TypeEditable);
    EditQTC->SetText({});
}

// Corrections made in the list are turned to capitals once the cell is left; saving reads the
// cells as they then stand.
void WinQTCin::ListQTC_CellLostFocus(int row, int column) {
    ListQTC->SetCell(row, column, ListQTC->Cell(row, column).toUpper());
}

void WinQTCin::PushDelete_Action() {
    const int r = ListQTC->ListIndex();
    if (r < 0)
        return;
    ListQTC->RemoveRow(r);
    // Closes the gap, because PushOkay_Action numbers by row count. Removing the second of four
    // rows would leave 1, 3, 4, and the next line would be a second 4; renumbered they are 1, 2,
    // 3.
    for (int i = 0; i < ListQTC->ListCount(); ++i)
        ListQTC->SetCell(i, 0, QString::number(i + 1));
}

void WinQTCin::PushClear_Action() {
    EditQTC->SetText({});
}

void WinQTCin::ListQTC_Change() {
    PushDelete->SetEnabled(ListQTC->ListIndex() >= 0);
}

void WinQTCin::ListQTC_Open() {
    ListQTC->SetColumnAlignment(0, fw::AlignRight);
    ListQTC->SetColumnAlignment(1, fw::AlignCenter);
    ListQTC->SetColumnAlignment(3, fw::AlignRight);
    ListQTC->SetColumnAlignmentOffset(3, -10);
}

bool WinQTCin::ListQTC_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    g.SetForeColor(row % 2 == 0 ? kStripeEven : kStripeOdd);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

// Checks the series, stores it in one transaction, then keys the closing words and closes.
// Nothing is keyed for a series that is refused or not stored; it stays in the window.
void WinQTCin::PushSave_Action() {
    fw::Database *db = Log();
    const QString call = EditCall->Text(), series = EditSer->Text();
    // A missing log is passed in as a flag and comes back as NoLog. The uses of *db further down
    // depend on that refusal.
    switch (qtc::CheckSeries(call, series, ListQTC->ListCount(), db != nullptr)) {
    case qtc::Refusal::NoLines:
        saved_ = true; // nothing to lose
        Close();
        return;
    case qtc::Refusal::ShortCall:
        EditCall->SetFocus();
        fw::Beep();
        return;
    case qtc::Refusal::ShortSeries:
        EditSer->SetFocus();
        return;
    case qtc::Refusal::NoLog:
        fw::MsgBox(QStringLiteral("You have to open/create a logfile first!"));
        return;
    case qtc::Refusal::None:
        break;
    }
    // Read from the cells, so edits made in the list count. Column 0 is left behind.
    std::vector<qtc::Line> lines;
    for (int r = 0; r < ListQTC->ListCount(); ++r)
        lines.push_back({ListQTC->Cell(r, 1), ListQTC->Cell(r, 2), ListQTC->Cell(r, 3)});
    QString error;
    // Counted again right before storing, since rows for this call may have been added after it
    // was typed.
    const std::optional<int> before = DBModul::QtcCountFor(*db, call, &error);
    const QtcHost &host = TheQtcHost();
    const QtcMainState m = host.Main();
    if (before)
        storedBefore_ = *before;
    // The stamp goes back to the last edit of the call; the present time serves only if none was
    // taken.
    const auto rows = qtc::ReceivedRows(datetime_.isEmpty() ? host.Stamp() : datetime_, call, PopBand->Text(),
                                        PopMode->Text(), series, lines, storedBefore_, m.myCall);
    // A failed count stops here before Store is called, and the rows built with the older count
    // are dropped. Either failure leaves its reason in error, and saved_ stays false, so closing
    // still asks.
    if (!before || !host.Store(*db, rows, {}, series, &error)) {
        fw::MsgBox(QStringLiteral("The QTC series was not saved: ") + error);
        return;
    }
    // Has to come before Close, which would otherwise ask about a series already stored.
    saved_ = true;
    host.QtcChanged();
    host.Key(qtc::ReceiveClosing(m.myCall));
    Close();
}

// Closing from the menu goes through Save: a complete series is stored first, an empty list just
// closes, and a refused series keeps the window open.
bool WinQTCin::_WindowClose_Action() {
    PushSave->Push();
    return false;
}

bool WinQTCin::_MemorySendF_Action(int n) {
    TheQtcHost().Key(qtc::ReceiveMessage(n, true));
    return false;
}

bool WinQTCin::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

} // namespace tarvik
