/*
 * Shows the rows of a text resource in a striped list of six columns. The constructor builds the
 * list and ties painting and keys to this class; Event_Open then restores the window's place and
 * fills the list, and Event_Close stores the place again. The rows themselves are never written
 * back.
 */
#include "tarvik/windows/WinUSStates.h"

#include "tarvik/geo/UsStates.h"

#include "common/plist/gui/plistUI.h"
#include "framework/core/Paths.h"
#include "framework/gui/Accessible.h"
#include "framework/gui/Dialogs.h"

#include <QFile>

namespace tarvik {

namespace {
const QColor kStripeEven(240, 240, 240), kStripeOdd(206, 220, 185);

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}
} // namespace

WinUSStates &WinUSStates::Open() {
    WinUSStates &w = fw::Instance<WinUSStates>();
    w.Show();
    w.raise();
    return w;
}

WinUSStates::WinUSStates() : fw::Window(Frame::Document) {
    SetTitle(QStringLiteral("For info only"));
    SetBounds(Left(), Top(), 480, 482);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    List = new fw::ListBox(this, 0, 0, 480, 482, 6);
    List->SetName(QStringLiteral("List"));
    List->setAccessibleName(QStringLiteral("US states"));
    List->SetTextSize(12);
    // Each half has three columns. The four fixed ones take 160 of the 480 pixels, and the two
    // starred ones share the rest.
    List->SetColumnWidths("40,40,*,40,40,*");
    List->SetHasHeading(false);
    List->SetColumnsResizable(false);
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return List_CellBackgroundPaint(g, r, c);
    };
    // Keys pressed in the list go to the window's own handler, so Escape closes the window from
    // there too.
    List->KeyDown = [this](const fw::Key &k) { return Event_KeyDown(k); };
    Anchor(List, true, true, true, true);
    AddMenuHandlers();
}

// The column is ignored, so a stripe runs across the whole row: row 0 is grey, row 1 green.
bool WinUSStates::List_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    g.SetForeColor(row % 2 == 0 ? kStripeEven : kStripeOdd);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

bool WinUSStates::Event_KeyDown(const fw::Key &key) {
    if (key.code == Qt::Key_Escape)
        Close();
    return false;
}

void WinUSStates::Event_Open() {
    {
        plist prefs(PrefsPath());
        plistUI::GetWindow(*prefs.root, QStringLiteral("WinUS-States"), *this);
    }
    // Without the resource the window stays open with an empty list after the message. Rows are
    // added without clearing the list first, so a second run on the same window would double them.
    QFile f(fw::Paths::ResourceFile(QStringLiteral("US_States.txt")));
    if (!f.open(QIODevice::ReadOnly)) {
        fw::MsgBox(QStringLiteral("Can't open 'US_States.txt'"));
        return;
    }
    for (const QStringList &row : geo::UsStatesRows(QString::fromUtf8(f.readAll())))
        List->AddRow(row);
}

void WinUSStates::Event_Close() {
    // The file is read again before the change, so that Save keeps the entries of the other
    // windows.
    plist prefs(PrefsPath());
    plistUI::SetWindow(*prefs.root, QStringLiteral("WinUS-States"), *this);
    prefs.Save();
}

void WinUSStates::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowHide"), [this] { return _WindowHide_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

bool WinUSStates::_WindowClose_Action() {
    Close();
    return false;
}

bool WinUSStates::_WindowHide_Action() {
    MinimizeAll();
    return false;
}

// Changes the place but not the size; Event_Close stores it.
bool WinUSStates::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

} // namespace tarvik
