// The world map window: layout, opening and closing, sizes, the time choice and the pointer.
#include "tarvik/windows/WinMap.h"

#include "tarvik/core/AppState.h"
#include "tarvik/geo/Calculator.h"
#include "tarvik/geo/StationView.h"

#include "common/country/Calculations.h"
#include "common/plist/gui/plistUI.h"
#include "framework/core/Paths.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace tarvik {

namespace {
const QColor kBack(243, 255, 231);
// Height left below the canvas for the row of controls: the constructor's window is 360 high and
// its canvas 335. Event_Open adds it to the largest map height when it sets the window's maximum
// size.
constexpr int kStrip = 25;

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

QString TwoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// The map may take the primary screen less 40 pixels across and 60 down. With no screen reported,
// 1280 x 800 is assumed, which leaves 1240 x 740.
QSize FreeArea() {
    const QScreen *s = QGuiApplication::primaryScreen();
    const QSize full = s ? s->size() : QSize(1280, 800);
    return QSize(full.width() - 40, full.height() - 60);
}

// When the picture could not be loaded, the size comes from the geometry constants, so the
// proportions and the scale can still be worked out.
QSize PictureSize() {
    const QImage &w = WinMap::WorldPicture(true);
    return w.isNull() ? QSize(geo::kMapWidth, geo::kMapHeight) : w.size();
}

// The popups share one row at y 340 and start hidden; BevelNow_Action shows them when a time is to
// be chosen.
fw::PopupMenu *SmallPopup(fw::Window *w, const char *name, int left, int width) {
    auto *p = new fw::PopupMenu(w, left, 340, width, 16);
    p->SetName(QString::fromLatin1(name));
    p->SetTextSize(10);
    p->SetVisible(false);
    return p;
}
} // namespace

WinMap &WinMap::Open() {
    WinMap &w = fw::Instance<WinMap>();
    w.Show();
    w.raise();
    return w;
}

WinMap::WinMap() : fw::Window(Frame::Document) {
    SetTitle(QStringLiteral("The World"));
    SetBackColor(kBack);
    SetBounds(Left(), Top(), 512, 360);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);

    CanMap = new fw::Canvas(this, 0, 0, 512, 335);
    CanMap->SetName(QStringLiteral("CanMap"));
    // Without tracking, Qt reports moves only while a button is held, and the locator would not
    // follow a free pointer.
    CanMap->setMouseTracking(true);
    CanMap->setFocusPolicy(Qt::NoFocus);
    CanMap->Paint = [this](fw::Graphics &g) { CanMap_Paint(g); };
    CanMap->MouseMove = [this](int x, int y) { CanMap_MouseMove(x, y); };
    CanMap->MouseDown = [this](int x, int y) {
        CanMap_Click(x, y, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
        return false;
    };
    CanMap->MouseEnter = [this] { StaticLocator->SetVisible(true); };
    CanMap->MouseExit = [this] { StaticLocator->SetVisible(false); };
    Anchor(CanMap, true, true, true, true);

    // This period is only a start value: MapInit sets one second when the window opens, and
    // TimerMap_Action then sets five minutes.
    TimerMap = new fw::Timer(this, 100000, fw::Timer::ModeMultiple);
    TimerMap->Action = [this] { TimerMap_Action(); };
    PopMonth = SmallPopup(this, "PopMonth", 113, 50);
    PopMonth->AddRows({"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"});
    PopMonth->SetListIndex(0);
    PopDay = SmallPopup(this, "PopDay", 63, 45);
    BevelNow = new fw::BevelButton(this, 13, 340, 40, 16, QStringLiteral("Set"));
    BevelNow->SetName(QStringLiteral("BevelNow"));
    BevelNow->SetTextSize(12);
    BevelNow->SetButtonType(fw::BevelButton::TypeToggle);
    BevelNow->setFocusPolicy(Qt::NoFocus);
    PopMinute = SmallPopup(this, "PopMinute", 218, 45);
    PopHour = SmallPopup(this, "PopHour", 168, 45);
    StaticLocator = new fw::Label(this, 462, 339, 37, 20, QStringLiteral("LL55"));
    StaticLocator->SetName(QStringLiteral("StaticLocator"));
    StaticLocator->SetTextSize(12);
    StaticLocator->SetAlignment(fw::AlignCenter);
    StaticLocator->SetTextColor(Qt::black);
    StaticLocator->SetVisible(false);
    for (fw::Control *c : {static_cast<fw::Control *>(PopMonth), static_cast<fw::Control *>(PopDay),
                           static_cast<fw::Control *>(BevelNow), static_cast<fw::Control *>(PopMinute),
                           static_cast<fw::Control *>(PopHour)})
        Anchor(c, true, false, false, true);
    Anchor(StaticLocator, false, false, true, true);

    PopMonth->Change = [this] { Popup_Change(); };
    PopDay->Open = [this] { PopDay_Open(); };
    PopDay->Change = [this] { Popup_Change(); };
    BevelNow->Action = [this] { BevelNow_Action(); };
    PopMinute->Open = [this] { PopMinute_Open(); };
    PopMinute->Change = [this] { Popup_Change(); };
    PopHour->Open = [this] { PopHour_Open(); };
    PopHour->Change = [this] { Popup_Change(); };
    AddMenuHandlers();
}

WinMap::~WinMap() {
    Cancel();
    // The link is dropped only if it still points to this window, so another map that has
    // registered itself stays linked.
    if (geo::OpenMap() == this)
        geo::SetOpenMap(nullptr);
}

// ---- opening, closing and sizes

void WinMap::Event_Open() {
    HighSpeed = true;
    {
        // The saved window is applied first, because the fitting below starts from the resulting
        // Width and Height.
        plist prefs(PrefsPath());
        plistUI::GetWindow(*prefs.root, QStringLiteral("WinMap"), *this);
    }
    const QSize largest = geo::MaximumMapSize(PictureSize(), FreeArea());
    setMaximumSize(largest.width(), largest.height() + kStrip);
    // The map keeps its proportions from the start: the height follows the width.
    resizing_ = true;
    const QSize fitted = geo::ProportionalSize(PictureSize(), QSize(Width(), Height()), FreeArea());
    SetBounds(Left(), Top(), fitted.width(), fitted.height());
    resizing_ = false;
    // Picture pixels per shown pixel: a picture 2000 wide in a window 500 wide gives 4.0. It must
    // follow SetBounds, which settles the width, and precede MapInit, which divides the map size
    // by it.
    scale = double(PictureSize().width()) / Width();
    MapInit();
    AppState::Instance().WinMapIsOpen = true;
    geo::SetOpenMap(this);
    // Set last: until then Event_Resized stops after cancelling and setting the button's
    // visibility, and does no fitting or drawing of its own.
    initReady_ = true;
}

void WinMap::Event_Close() {
    {
        plist prefs(PrefsPath());
        plistUI::SetWindow(*prefs.root, QStringLiteral("WinMap"), *this);
        prefs.Save();
    }
    AppState::Instance().WinMapIsOpen = false;
    if (geo::OpenMap() == this)
        geo::SetOpenMap(nullptr);
    // Both steps are needed: Cancel drops the pass that is running, and switching the timer off
    // keeps a later tick from starting another for a closed window.
    Cancel();
    TimerMap->SetMode(fw::Timer::ModeOff);
}

// Fits the window to the map's proportions again, then rebuilds the map at the new size. MapInit
// also restarts the one-second wait for the shading.
void WinMap::Event_Resized() {
    if (resizing_)
        return;
    HighSpeed = true;
    // A running pass shades a copy of the map at the old size, so its result must not be shown any
    // more.
    Cancel();
    BevelNow->SetVisible(Width() >= 280);
    if (!initReady_)
        return;
    // The popups reach to x 263 (PopMinute at 218, 45 wide). In a window narrower than 280 the
    // choice is given up and the map follows the clock again; otherwise Calculate would go on
    // using a chosen time whose controls are hidden.
    if (BevelNow->Value() && Width() < 280) {
        BevelNow->SetValue(false);
        for (fw::PopupMenu *p : {PopMonth, PopDay, PopMinute, PopHour})
            p->SetVisible(false);
        BevelNow->SetCaption(QStringLiteral("Set"));
        TimerMap->SetPeriod(1000);
        // The mode has to be set here because MapInit sets only the period, and a chosen time
        // leaves the timer off or in single mode.
        TimerMap->SetMode(fw::Timer::ModeMultiple);
        TimerMap->Reset();
    }
    // SetBounds changes the size from within the resize handler; the flag makes a nested call
    // return at once instead of fitting again.
    resizing_ = true;
    const QSize fitted = geo::ProportionalSize(PictureSize(), QSize(Width(), Height()), FreeArea());
    SetBounds(Left(), Top(), fitted.width(), fitted.height());
    resizing_ = false;
    scale = double(PictureSize().width()) / Width();
    MapInit();
}

void WinMap::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowsClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowHide"), [this] { return _WindowsHide_Action(); });
}

bool WinMap::_WindowsClose_Action() {
    Close();
    return true;
}

bool WinMap::_WindowsHide_Action() {
    MinimizeAll();
    return true;
}

// ---- the time choice

void WinMap::PopDay_Open() {
    for (int d = 1; d <= 31; ++d)
        PopDay->AddRow(QString::number(d));
}

// Hours and minutes start at zero, so here the row index is the value itself, and Calculate uses
// it unchanged.
void WinMap::PopHour_Open() {
    for (int h = 0; h < 24; ++h)
        PopHour->AddRow(TwoDigits(h));
}

void WinMap::PopMinute_Open() {
    for (int m = 0; m < 60; ++m)
        PopMinute->AddRow(TwoDigits(m));
}

// Waits one second before shading, and each further change starts the wait anew, so setting day,
// month and hour in quick succession costs one pass. Single mode is enough because a chosen moment
// does not move on.
void WinMap::Popup_Change() {
    if (!BevelNow->Value())
        return;
    HighSpeed = true;
    Cancel();
    TimerMap->SetPeriod(1000);
    TimerMap->SetMode(fw::Timer::ModeSingle);
    TimerMap->Reset();
}

void WinMap::BevelNow_Action() {
    if (BevelNow->Value()) {
        const QDateTime now = geo::UtcNow(geo::StationNow().utcOffset);
        // Day and month count from 1 but rows from 0: 5 March, 14:07 selects day row 4, month row
        // 2, hour row 14 and minute row 7.
        PopDay->SetListIndex(now.date().day() - 1);
        PopMonth->SetListIndex(now.date().month() - 1);
        PopHour->SetListIndex(now.time().hour());
        PopMinute->SetListIndex(now.time().minute());
        for (fw::PopupMenu *p : {PopMonth, PopDay, PopMinute, PopHour})
            p->SetVisible(true);
        BevelNow->SetCaption(QStringLiteral("Now"));
        // Switched off after the rows are selected, which also ends a countdown that Popup_Change
        // may have begun meanwhile. The shown map stays until a popup is changed.
        TimerMap->SetMode(fw::Timer::ModeOff);
    } else {
        HighSpeed = true;
        for (fw::PopupMenu *p : {PopMonth, PopDay, PopMinute, PopHour})
            p->SetVisible(false);
        BevelNow->SetCaption(QStringLiteral("Set"));
        TimerMap->SetPeriod(1000);
        TimerMap->SetMode(fw::Timer::ModeMultiple);
        TimerMap->Reset();
    }
}

void WinMap::TimerMap_Action() {
    // The first tick comes after the short one-second wait; from here the repeating timer runs at
    // five minutes.
    TimerMap->SetPeriod(300000);
    Calculate();
}

// ---- the pointer

void WinMap::CanMap_MouseMove(int x, int y) {
    const Coordinates c = geo::ToCoordinates(geometry, x, y);
    StaticLocator->SetText(geo::LocatorAt(c.lon, c.lat).left(4));
}

void WinMap::CanMap_Click(int x, int y, bool remember) {
    // A new transparent overlay removes the earlier pins, paths and labels. The 1 x 1 size stands
    // in for a missing map, so that painting still has a valid image.
    p2 = QImage(p.size().isEmpty() ? QSize(1, 1) : p.size(), QImage::Format_ARGB32_Premultiplied);
    p2.fill(Qt::transparent);
    const Coordinates c = geo::ToCoordinates(geometry, x, y);
    const QString locator = geo::LocatorAt(c.lon, c.lat);
    if (remember) {
        DrawTwoStations(locator, QString());
        LocMemory = locator;
        return;
    }
    const geo::StationView own = geo::StationNow();
    const QString from = LocMemory.isEmpty() ? own.MyLocator : LocMemory;
    static const char *const kUnits[] = {"km", "miles", "nm"};
    // Values outside 0 to 2 fall back to km, which keeps the index inside the table.
    const QString unit = own.DistancesIn >= 0 && own.DistancesIn <= 2 ? kUnits[own.DistancesIn] : "km";
    const QString text =
        locator.left(4) + QLatin1Char(' ') + QString::number(Calculations::CalcDist(from, locator)) + unit;
    if (!LocMemory.isEmpty()) {
        DrawPath(LocMemory, locator);
        DrawTwoStations(LocMemory, locator);
        // The remembered point serves for one measurement; the next plain click starts from the
        // own station again.
        LocMemory.clear();
    } else {
        // DrawStation replaces the overlay with a fresh one, so the path has to be drawn after it
        // or it would be lost.
        DrawStation(locator);
        DrawPath(own.MyLocator, locator);
    }
    // Opened only now, because the drawing methods above each use a painter of their own on p2,
    // and an image takes one active painter at a time.
    QPainter painter(&p2);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const int textWidth = painter.fontMetrics().horizontalAdvance(text);
    const QRect box = geo::ClickLabelBox(x, y, textWidth, Width(), Height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBack);
    painter.drawRoundedRect(box, 6, 6);
    painter.setPen(QColor(20, 20, 20));
    painter.drawText(box.left() + 2, box.top() + 13, text);
    painter.end();
    CanMap->Refresh();
}

// The overlay is drawn second and is transparent between its marks, so pins can change without a
// new shading, and a new shading leaves the pins in place.
void WinMap::CanMap_Paint(fw::Graphics &g) {
    if (!p.isNull())
        g.Painter().drawImage(0, 0, p);
    if (!p2.isNull())
        g.Painter().drawImage(0, 0, p2);
}

} // namespace tarvik
