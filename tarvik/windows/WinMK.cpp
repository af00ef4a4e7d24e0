/*
 * Edits a keyer's settings image X through a window of named controls, which the accessors look up
 * by name and index. Event_Open reads the settings file and sets the controls, whose handlers fill
 * X; later changes by the operator take the same path. The event ticks and welcome texts are the
 * exception: they stay in their controls until Apply or Send collects them. Send passes X to the
 * microHAM driver first, then writes it to the settings file with the control states from
 * Controls_. The window's place goes separately to the preferences file on closing.
 */
#include "tarvik/windows/WinMK.h"

#include "common/plist/gui/plistUI.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/gui/Controls.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Graphics.h"
#include "tarvik/rig/MicroHam.h"

#include <QFileInfo>

namespace tarvik {

namespace {

using Col = microHAM::SettingsImage::Column;
using Flag = microHAM::SettingsImage::Flag;

const QColor kStripeEven(240, 240, 240), kStripeOdd(206, 220, 185);
// Indexed by routing group together with kGroupColumn, three groups to a column. The names must
// match those the layout gives the buttons, or Radio finds nothing.
const char *const kRadioNames[9] = {"RadioCW1",   "RadioCW2",    "RadioCW3",    "RadioDigi1", "RadioDigi2",
                                    "RadioDigi3", "RadioVoice1", "RadioVoice2", "RadioVoice3"};
const Col kGroupColumn[9] = {Col::CW,   Col::CW,    Col::CW,    Col::Digi, Col::Digi,
                             Col::Digi, Col::Voice, Col::Voice, Col::Voice};

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

// Gives null when the named control is of another type, as dynamic_cast does. Index -1 is for
// controls outside an array.
template <class C> C *Find(const fw::Window *w, const QString &name, int index = -1) {
    return dynamic_cast<C *>(w->ControlByName(name, index));
}

} // namespace

WinMK &WinMK::Open() {
    WinMK &w = fw::Instance<WinMK>();
    w.Show(); // a window to type in: it takes the keyboard
    return w;
}

// Accessors -------------------------------------------------------------------

fw::GroupBox *WinMK::GroupBox1(int i) const {
    return Find<fw::GroupBox>(this, "GroupBox1", i);
}
fw::RadioButton *WinMK::Radio(int group, int option) const {
    // The range test protects kRadioNames, which is read before any lookup happens.
    return (group >= 0 && group < 9) ? Find<fw::RadioButton>(this, kRadioNames[group], option) : nullptr;
}
fw::CheckBox *WinMK::CheckCW(int i) const {
    return Find<fw::CheckBox>(this, "CheckCW", i);
}
fw::CheckBox *WinMK::CheckDigi(int i) const {
    return Find<fw::CheckBox>(this, "CheckDigi", i);
}
fw::CheckBox *WinMK::CheckVoice(int i) const {
    return Find<fw::CheckBox>(this, "CheckVoice", i);
}
fw::CheckBox *WinMK::Check(const QString &name) const {
    return Find<fw::CheckBox>(this, name);
}
fw::Slider *WinMK::Slider(const QString &name) const {
    return Find<fw::Slider>(this, name);
}
fw::Slider *WinMK::SliderAudio(int i) const {
    return Find<fw::Slider>(this, "SliderAudio", i);
}
fw::Label *WinMK::StaticPttDelay() const {
    return Find<fw::Label>(this, "StaticPttDelay");
}
fw::Label *WinMK::StaticEventTime() const {
    return Find<fw::Label>(this, "StaticEventTime");
}
fw::Label *WinMK::StaticText1(int i) const {
    return Find<fw::Label>(this, "StaticText1", i);
}
fw::PopupMenu *WinMK::Pop(const QString &name) const {
    return Find<fw::PopupMenu>(this, name);
}
fw::TextField *WinMK::EditWelcome(int i) const {
    return Find<fw::TextField>(this, "EditWelcome", i);
}
fw::ListBox *WinMK::ListEvent(int i) const {
    return Find<fw::ListBox>(this, "ListEvent", i);
}

// Editing ---------------------------------------------------------------------

// A selected button puts its code into its group's field; a deselected one changes nothing.
void WinMK::Radio_Action(int group, fw::RadioButton &button) {
    // Group 4, RadioDigi2, with button C gives column Digi, position 4 % 3 = 1 and code 2.
    if (button.Value())
        X.SetRouting(kGroupColumn[group], group % 3, button.Index());
}

void WinMK::CheckPtt_Action(Col column, fw::CheckBox &box) {
    X.SetPtt(column, box.Index(), box.Value());
}

void WinMK::CheckFlag_Action(Flag flag, fw::CheckBox &box) {
    X.SetFlag(flag, box.Value());
}

void WinMK::SliderPttDelay_ValueChanged() {
    // The label shows ten times the slider's value, X gets the value itself: 25 reads as 250ms and
    // is stored as 25.
    const int v = Slider("SliderPttDelay")->Value();
    StaticPttDelay()->SetText("PttDelay: " + QString::number(v * 10) + "ms");
    X.SetByte(microHAM::SettingsImage::Byte::PttDelay, v);
}

void WinMK::SliderEventTime_ValueChanged() {
    const int v = Slider("SliderEventTime")->Value();
    StaticEventTime()->SetText("Dspl. time: " + QString::number(v * 10) + "ms");
    X.SetByte(microHAM::SettingsImage::Byte::EventTime, v);
}

void WinMK::SliderAudio_ValueChanged(fw::Slider &slider) {
    X.SetAudioSlider(slider.Index(), slider.Value());
}

void WinMK::ListEvent_Open(fw::ListBox &list) {
    list.SetColumnType(1, fw::ListBox::TypeCheckbox);
}

// Ticking a row in one list moves it there from the other.
bool WinMK::ListEvent_CellClick(fw::ListBox &list, int row, int column) {
    // Column 0 holds the event names; a click there changes nothing in the other list.
    if (column != 1)
        return false;
    fw::ListBox *other = ListEvent(list.Index() == 0 ? 1 : 0);
    // An unticked box here means the click is about to tick it, so the same row in the other list
    // is cleared and the tick moves instead of doubling. Returning false leaves the ticking itself
    // to the list.
    if (!list.CellCheck(row, 1) && other && other->CellCheck(row, 1))
        other->SetCellCheck(row, 1, false);
    return false;
}

bool WinMK::ListEvent_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    g.SetForeColor(row % 2 == 0 ? kStripeEven : kStripeOdd);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

// The lists have no handler that writes X, so Apply gathers the ticks here just before sending.
// List 0 is the upper display line, list 1 the lower, and both need at least kEvents rows.
void WinMK::CalcEvents() {
    std::array<bool, microHAM::SettingsImage::kEvents> upper{}, lower{};
    for (int r = 0; r < microHAM::SettingsImage::kEvents; ++r) {
        upper[r] = ListEvent(0)->CellCheck(r, 1);
        lower[r] = ListEvent(1)->CellCheck(r, 1);
    }
    X.SetEvents(upper, lower);
}

// Reads the controls and not X, as the counterpart of Event_Open: a control added to one belongs
// in the other. Lookups are used without a null test, so a name changed in the layout has to
// change in both places as well.
microHAM::KeyerControls WinMK::Controls_() const {
    microHAM::KeyerControls c;
    for (int g = 0; g < 9; ++g)
        for (int k = 0; k < 4; ++k)
            c.routing[g][k] = Radio(g, k)->Value();
    c.cwPtt0 = CheckCW(0)->Value();
    c.cwPtt1 = CheckCW(1)->Value();
    c.qsk = Check("CheckQsk")->Value();
    c.digiPtt0 = CheckDigi(0)->Value();
    c.digiPtt1 = CheckDigi(1)->Value();
    c.voicePtt0 = CheckVoice(0)->Value();
    c.voicePtt1 = CheckVoice(1)->Value();
    c.delaySerialPtt = Check("CheckDelaySerialPtt")->Value();
    c.noDelayOnLna = Check("CheckNoDelayOnLna")->Value();
    c.lnaPtt = Check("CheckLnaPtt")->Value();
    c.paPtt = Check("CheckPaPtt")->Value();
    c.micSelAuto = Check("CheckmicSelAuto")->Value();
    c.micSelFront = Check("CheckmicSelFront")->Value();
    c.useAutoPtt = Check("CheckuseAutoPtt")->Value();
    c.enableSleepMode = Check("CheckenableSleepMode")->Value();
    c.pttDelay = Slider("SliderPttDelay")->Value();
    c.contrast = Slider("SliderContrast")->Value();
    c.brightness = Slider("SliderBrightness")->Value();
    c.eventTime = Slider("SliderEventTime")->Value();
    c.upperLine = Pop("PopBackgroundUpper")->ListIndex();
    c.lowerLine = Pop("PopBackgroundLower")->ListIndex();
    c.sideTone = Pop("PopSideTone")->ListIndex();
    for (int i = 0; i < 3; ++i)
        c.audio[i] = SliderAudio(i)->Value();
    c.welcomeUpper = EditWelcome(0)->Text();
    c.welcomeLower = EditWelcome(1)->Text();
    for (int r = 0; r < microHAM::SettingsImage::kEvents; ++r) {
        c.eventUpper[r] = ListEvent(0)->CellCheck(r, 1);
        c.eventLower[r] = ListEvent(1)->CellCheck(r, 1);
    }
    return c;
}

// Sending -----------------------------------------------------------------------

void WinMK::Send(bool storeDefault) {
    // The driver gets the settings before the file is written; a problem with the file is shown
    // but does not undo the sending.
    microHAM::SendSettings(X, storeDefault, EditWelcome(0)->Text(), EditWelcome(1)->Text());
    const QString path = microHAM::SettingsFilePath(0);
    if (const auto problem = microHAM::WriteSettingsFile(path, X, Controls_()))
        fw::MsgBox(*problem);
}

void WinMK::PushApply_Action() {
    // Has to come before Send, which passes X on as it stands.
    CalcEvents();
    Send(false);
}

void WinMK::PushDefault_Action() {
    Send(true);
}

void WinMK::PushCancel_Action() {
    Close();
}

// Open and close ------------------------------------------------------------------

void WinMK::Event_Open() {
    {
        plist prefs(PrefsPath());
        plistUI::GetWindow(*prefs.root, QStringLiteral("WinMKII"), *this);
    }
    plist file(microHAM::SettingsFilePath(0));
    const microHAM::KeyerControls c = microHAM::ReadControls(*file.root);
    // Each value set runs its control's handler, which writes the image.
    for (int k = 0; k < 4; ++k)
        for (int g = 0; g < 9; ++g)
            Radio(g, k)->SetValue(c.routing[g][k]);
    CheckCW(0)->SetValue(c.cwPtt0);
    CheckCW(1)->SetValue(c.cwPtt1);
    Check("CheckQsk")->SetValue(c.qsk);
    CheckDigi(0)->SetValue(c.digiPtt0);
    CheckDigi(1)->SetValue(c.digiPtt1);
    CheckVoice(0)->SetValue(c.voicePtt0);
    CheckVoice(1)->SetValue(c.voicePtt1);
    Check("CheckDelaySerialPtt")->SetValue(c.delaySerialPtt);
    Check("CheckNoDelayOnLna")->SetValue(c.noDelayOnLna);
    Check("CheckLnaPtt")->SetValue(c.lnaPtt);
    Check("CheckPaPtt")->SetValue(c.paPtt);
    Check("CheckmicSelAuto")->SetValue(c.micSelAuto);
    Check("CheckmicSelFront")->SetValue(c.micSelFront);
    Check("CheckuseAutoPtt")->SetValue(c.useAutoPtt);
    Check("CheckenableSleepMode")->SetValue(c.enableSleepMode);
    Slider("SliderPttDelay")->SetValue(c.pttDelay);
    Slider("SliderContrast")->SetValue(c.contrast);
    Slider("SliderBrightness")->SetValue(c.brightness);
    Slider("SliderEventTime")->SetValue(c.eventTime);
    Pop("PopBackgroundUpper")->SetListIndex(c.upperLine);
    Pop("PopBackgroundLower")->SetListIndex(c.lowerLine);
    Pop("PopSideTone")->SetListIndex(c.sideTone);
    for (int i = 0; i < 3; ++i)
        SliderAudio(i)->SetValue(c.audio[i]);
    // These fields have no handler; Send reads them when it needs them.
    EditWelcome(0)->SetText(c.welcomeUpper);
    EditWelcome(1)->SetText(c.welcomeLower);
    // eventUpper and eventLower are indexed by row, so the lists must not hold more than kEvents
    // rows.
    for (int r = 0; r < ListEvent(0)->ListCount(); ++r) {
        ListEvent(0)->SetCellCheck(r, 1, c.eventUpper[r]);
        ListEvent(1)->SetCellCheck(r, 1, c.eventLower[r]);
    }
}

// The place is kept; a preferences file that cannot be read is not written over.
void WinMK::Event_Close() {
    const QString path = PrefsPath();
    plist prefs(path);
    // A missing file is no obstacle: its error is let pass and the place is saved.
    if (prefs.error && QFileInfo::exists(path))
        return;
    // The place goes into the tree just read, so that the file's other entries are written back
    // with it.
    plistUI::SetWindow(*prefs.root, QStringLiteral("WinMKII"), *this);
    prefs.Save();
}

void WinMK::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowHide"), [this] { return _WindowHide_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

bool WinMK::_WindowClose_Action() {
    Close();
    return true;
}

bool WinMK::_WindowHide_Action() {
    MinimizeAll();
    return true;
}

bool WinMK::_WindowResetPosition_Action() {
    // Event_Close stores the place the window has by then, so a reset lasts beyond this session if
    // the window is not moved again.
    SetLeft(20);
    SetTop(50);
    return true;
}

} // namespace tarvik
