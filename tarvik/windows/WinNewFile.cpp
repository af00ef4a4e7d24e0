#include "tarvik/windows/WinNewFile.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/logdb/LogHost.h"

#include "common/contestdef/ContestDefinition.h"
#include "common/country/Calculations.h"
#include "common/country/ContestTypes.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/core/ShownText.h"
#include "framework/gui/Accessible.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"

#include <QApplication>
#include <QTimer>

namespace tarvik {

namespace {

const QColor kBack(0xF3, 0xFF, 0xE7);
const QColor kFieldBack(0xF7, 0xFF, 0xEC);
const QColor kMark(0xFF, 0x85, 0x85);
const double kTextSize = 12;
// As wide as the third info label, so that "TX Number:" and the like are not clipped in the
// wider Linux face; the inputs start further right.
const int kInfoLabelWidth = 88;

void StyleLabel(fw::Label *l, const QString &name) {
    l->SetName(name);
    l->SetTextSize(kTextSize);
    l->SetTextColor(Qt::black);
    l->SetAlignment(fw::AlignLeft);
}

void StyleField(fw::TextField *f, const QString &name) {
    f->SetName(name);
    f->SetTextSize(kTextSize);
    f->SetTextColor(Qt::black);
    f->SetBackColor(kFieldBack);
    f->SetAlignment(fw::AlignLeft);
}

void StyleMark(fw::Shape *s, const QString &name) {
    s->SetName(name);
    s->SetFillColor(kMark);
    s->SetBorderColor(kMark);
    s->SetBorderWidth(1);
}

// Buttons, popups and the check box take the focus by Tab only, so that a click on them does
// not pull it out of a text field.
void TabFocusOnly(QWidget *w) {
    w->setFocusPolicy(Qt::TabFocus);
}

} // namespace

WinNewFile::EditInfo::EditInfo(QWidget *parent, int index, int left, int top, int width, int height)
    : fw::TextField(parent, left, top, width, height) {
    SetIndex(index);
}

WinNewFile::StaticInfo::StaticInfo(QWidget *parent, int index, int left, int top, int width, int height,
                                   const QString &text)
    : fw::Label(parent, left, top, width, height, text) {
    SetIndex(index);
}

WinNewFile::OvalInfo::OvalInfo(QWidget *parent, int index, int left, int top, int width, int height)
    : fw::Oval(parent, left, top, width, height) {
    SetIndex(index);
}

WinNewFile::WinNewFile() : fw::Window(Frame::Modal) {
    SetTitle(QStringLiteral("New Log"));
    SetBackColor(kBack);
    resize(391, 250);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);

    // Controls in creation order (also their stacking order).
    PushOkay = new fw::PushButton(this, 272, 210, 69, 20, "Okay ");
    PushOkay->SetName("PushOkay");
    PushOkay->SetTextSize(kTextSize);
    PushOkay->SetDefault(true);
    SetDefaultButton(PushOkay);
    TabFocusOnly(PushOkay);

    PushCancel = new fw::PushButton(this, 58, 210, 69, 20, "Cancel ");
    PushCancel->SetName("PushCancel");
    PushCancel->SetTextSize(kTextSize);
    PushCancel->SetCancel(true);
    SetCancelButton(PushCancel);
    TabFocusOnly(PushCancel);

    StaticText20 = new fw::Label(this, 25, 75, 55, 20, "Callsign:");
    StyleLabel(StaticText20, "StaticText20");
    StaticText45 = new fw::Label(this, 25, 39, 55, 20, "Contest:");
    StyleLabel(StaticText45, "StaticText45");

    EditMyCall = new fw::TextField(this, 119, 75, 80, 22);
    StyleField(EditMyCall, "EditMyCall");

    auto *info0 = new EditInfo(this, 0, 119, 103, 80, 22);
    StyleField(info0, "EditInfo");
    info0->SetReadOnly(true);
    info0->SetMask(">&&&&&&&&&&");
    info0->SetVisible(false);
    EditInfos.Add(info0, 0);

    Oval2 = new fw::Oval(this, 9, 80, 10, 10);
    StyleMark(Oval2, "Oval2");

    auto *label0 = new StaticInfo(this, 0, 25, 105, kInfoLabelWidth, 20, "My DXCC:");
    StyleLabel(label0, "StaticInfo");
    label0->SetVisible(false);
    StaticInfos.Add(label0, 0);
    auto *mark0 = new OvalInfo(this, 0, 9, 109, 10, 10);
    StyleMark(mark0, "OvalInfo");
    mark0->SetVisible(false);
    OvalInfos.Add(mark0, 0);

    auto *info1 = new EditInfo(this, 1, 119, 134, 80, 22);
    StyleField(info1, "EditInfo");
    info1->SetMask(">&&&&&&&&&&");
    info1->SetVisible(false);
    EditInfos.Add(info1, 1);
    auto *label1 = new StaticInfo(this, 1, 25, 135, kInfoLabelWidth, 20, "My CQ:");
    StyleLabel(label1, "StaticInfo");
    label1->SetVisible(false);
    StaticInfos.Add(label1, 1);
    auto *mark1 = new OvalInfo(this, 1, 9, 139, 10, 10);
    StyleMark(mark1, "OvalInfo");
    mark1->SetVisible(false);
    OvalInfos.Add(mark1, 1);

    auto *info2 = new EditInfo(this, 2, 119, 164, 80, 22);
    StyleField(info2, "EditInfo");
    info2->SetMask(">&&&&&&&&&&");
    info2->SetVisible(false);
    EditInfos.Add(info2, 2);
    auto *label2 = new StaticInfo(this, 2, 25, 165, 88, 20, "My cont:");
    StyleLabel(label2, "StaticInfo");
    label2->SetVisible(false);
    StaticInfos.Add(label2, 2);
    auto *mark2 = new OvalInfo(this, 2, 9, 169, 10, 10);
    StyleMark(mark2, "OvalInfo");
    mark2->SetVisible(false);
    OvalInfos.Add(mark2, 2);

    PopMulti = new fw::PopupMenu(this, 311, 135, 60, 20);
    PopMulti->SetName("PopMulti");
    PopMulti->SetTextSize(kTextSize);
    PopMulti->AddRows({"1", "2", "5"});
    PopMulti->SetListIndex(0);
    PopMulti->SetVisible(false);
    TabFocusOnly(PopMulti);
    auto *label3 = new StaticInfo(this, 3, 230, 135, 70, 20, "Multi Class:");
    StyleLabel(label3, "StaticInfo");
    label3->SetVisible(false);
    StaticInfos.Add(label3, 3);
    auto *mark3 = new OvalInfo(this, 3, 214, 139, 10, 10);
    StyleMark(mark3, "OvalInfo");
    mark3->SetVisible(false);
    OvalInfos.Add(mark3, 3);
    // The own state or province (group 5: WWDX from the USA or Canada), beside the continent.
    auto *info3 = new EditInfo(this, 3, 311, 164, 60, 22);
    StyleField(info3, "EditInfo");
    info3->SetMask(">&&&");
    info3->SetVisible(false);
    EditInfos.Add(info3, 3);
    auto *label5 = new StaticInfo(this, 5, 230, 165, 75, 20, "My state:");
    StyleLabel(label5, "StaticInfo");
    label5->SetVisible(false);
    StaticInfos.Add(label5, 5);
    auto *mark5 = new OvalInfo(this, 5, 214, 169, 10, 10);
    StyleMark(mark5, "OvalInfo");
    mark5->SetVisible(false);
    OvalInfos.Add(mark5, 5);

    PopupContest = new fw::PopupMenu(this, 95, 39, 276, 20);
    PopupContest->SetName("PopupContest");
    PopupContest->SetTextSize(kTextSize);
    for (const ContestType &c : contests::kBuiltin)
        PopupContest->AddRow(c.listName);
    PopupContest->SetListIndex(0);
    TabFocusOnly(PopupContest);

    CheckInc = new fw::CheckBox(this, 335, 105, 20, 20);
    CheckInc->SetName("CheckInc");
    CheckInc->SetVisible(false);
    TabFocusOnly(CheckInc);
    auto *label4 = new StaticInfo(this, 4, 229, 105, 111, 20, "Inc. Ctrl. Number:");
    StyleLabel(label4, "StaticInfo");
    label4->SetVisible(false);
    StaticInfos.Add(label4, 4);
    auto *mark4 = new OvalInfo(this, 4, 214, 109, 10, 10);
    StyleMark(mark4, "OvalInfo");
    mark4->SetVisible(false);
    OvalInfos.Add(mark4, 4);

    StaticText21 = new fw::Label(this, 230, 75, 50, 20, "Locator:");
    StyleLabel(StaticText21, "StaticText21");

    EditLocator = new fw::TextField(this, 300, 75, 60, 22);
    StyleField(EditLocator, "EditLocator");
    EditLocator->SetLimitText(6);
    EditLocator->SetMask(">&&&&&&");

    Oval3 = new fw::Oval(this, 214, 80, 10, 10);
    StyleMark(Oval3, "Oval3");

    // Keyboard order of the controls that take the focus: as they are read, row by row and left
    // to right (the Locator beside the Callsign next to it), then the buttons.
    const std::vector<QWidget *> tabOrder{PopupContest, EditMyCall, EditLocator, info0,      CheckInc, info1,
                                          PopMulti,     info2,      info3,       PushCancel, PushOkay};
    for (size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // A screen reader calls each field and popup by its label (the info labels change with the
    // contest, and the names with them).
    fw::LabelFor(StaticText20, EditMyCall);
    fw::LabelFor(StaticText45, PopupContest);
    fw::LabelFor(StaticText21, EditLocator);
    for (int k = 0; k <= 2; ++k)
        fw::LabelFor(StaticInfos(k), EditInfos(k));
    fw::LabelFor(StaticInfos(3), PopMulti);
    fw::LabelFor(StaticInfos(4), CheckInc);
    fw::LabelFor(StaticInfos(5), EditInfos(3));

    // Handlers.
    PushOkay->Action = [this] { PushOkay_Action(); };
    PushCancel->Action = [this] { PushCancel_Action(); };
    EditMyCall->TextChange = [this] { EditMyCall_TextChange(); };
    EditMyCall->Open = [this] { EditMyCall_Open(); };
    PopupContest->Change = [this] { PopupContest_Change(); };
    StaticText21->MouseDown = [this](int x, int y) { return StaticText21_MouseDown(x, y); };
    StaticText21->MouseEnter = [this] { StaticText21_MouseEnter(); };
    StaticText21->MouseExit = [this] { StaticText21_MouseExit(); };
    EditLocator->Open = [this] { EditLocator_Open(); };
    EditLocator->LostFocus = [this] { EditLocator_LostFocus(); };
    EditLocator->GotFocus = [this] { EditLocator_GotFocus(); };
}

void WinNewFile::Event_Open() {
    PluginFileOffset = PopupContest->ListCount();
    BandTimerMode = DBModul::Host().BandTimerMode();
    DBModul::Host().SetBandTimerMode(0);
    EditMyCall->SetFocus();

    const fw::FolderItem plugins(Plugin::PluginFolder());
    if (!plugins.Directory())
        return;
    for (const fw::FolderItem &item : plugins.Children()) {
        if (item.Directory())
            continue; // a folder never holds a definition
        // Only a file the loader takes is offered: a log of it runs with its rules. A
        // definition it refuses for what it holds is named; anything else is no definition.
        contestdef::ContestDefinition definition;
        const Plugin::LoadReport read = Plugin::Check(item.Name(), plugins.Path(), &definition);
        if (!read.ok()) {
            if (read.badDefinition && !read.messages.empty())
                fw::MsgBox(read.messages.front().text + QStringLiteral(" (not listed)"));
            continue;
        }
        if (definition.ContestName.isEmpty())
            continue;
        // The name as outside text: escaped, and bounded so that the list stays narrow.
        PopupContest->AddRow(fw::ShownName(definition.ContestName) + " (Plugin)");
        PluginFile.push_back(item);
        PluginName.push_back(definition.ContestName);
    }
}

void WinNewFile::EditLocator_Open() {
    EditLocator->SetMask(">&&&&&&&&&&&&&&&&");
}

// The locator the call filled in is the country's default: entered by a click as by Tab, the field
// shows it selected, so that the locator typed replaces it (the field holds six characters, and
// keys typed beside a full default would be refused). After the click: it puts the cursor first.
void WinNewFile::EditLocator_GotFocus() {
    if (locatorFilled_.isEmpty() || EditLocator->Text() != locatorFilled_)
        return;
    QTimer::singleShot(0, EditLocator, [this] {
        if (EditLocator->HasFocus() && EditLocator->Text() == locatorFilled_)
            EditLocator->SelectAll();
    });
}

void WinNewFile::EditLocator_LostFocus() {
    // Only a move of the focus inside the dialog counts: a message box or another window
    // coming to the front is no reason to complain (and must not loop).
    if (checkingLocator_ || IsClosed() || !isActiveWindow())
        return;
    // Nothing typed yet is no mistake: Okay asks for the locator.
    if (EditLocator->Text().isEmpty() || Calculations::CheckLocatorIsValid(EditLocator->Text()))
        return;
    checkingLocator_ = true;
    fw::Beep();
    fw::MsgBox("Locator is invalid !");
    EditLocator->SetFocus();
    checkingLocator_ = false;
}

bool WinNewFile::StaticText21_MouseDown(int, int) {
    return false;
}
void WinNewFile::StaticText21_MouseEnter() {}
void WinNewFile::StaticText21_MouseExit() {}

void WinNewFile::EditMyCall_Open() {
    EditMyCall->SetMask(">&&&&&&&&&&&&&&&&");
}

void WinNewFile::EditMyCall_TextChange() {
    FillInfo();
}

void WinNewFile::PushCancel_Action() {
    DBModul::Host().SetBandTimerMode(BandTimerMode);
    Close();
}

} // namespace tarvik
