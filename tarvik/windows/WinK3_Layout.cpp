// The K3 panel's controls, built in four steps: settings and display groups,
// the VFO groups, memories and macros, then band and mode buttons, the poll
// timer and the memory lists.
#include "tarvik/windows/RadioBevel.h"
#include "tarvik/windows/WinK3.h"

namespace tarvik {

namespace {

const QColor kRed(0xB5, 0x12, 0x1A);
// The style sheet in Radio repeats this colour as #AFCDE0, so a new shade has to go in both
// places.
const QColor kButtonBlue(0xAF, 0xCD, 0xE0);
const QColor kFieldBack(0xF7, 0xFF, 0xEC);

// Text, place and look of one label, filled by position in braces. The last three members may be
// left out: {"RIT", 15, 38, 24, 20, 12, true} sets size and bold and keeps the left alignment. To
// give an alignment, size and bold have to be written as well.
struct LabelSpec {
    const char *text;
    int left, top, width, height;
    double size = 12;
    bool bold = false;
    int align = fw::AlignLeft;
};

fw::Label *MakeLabel(QWidget *parent, const char *name, const LabelSpec &s) {
    auto *l = new fw::Label(parent, s.left, s.top, s.width, s.height, QString::fromUtf8(s.text));
    l->SetName(QString::fromLatin1(name));
    l->SetTextSize(s.size);
    l->SetBold(s.bold);
    l->SetAlignment(s.align);
    return l;
}

fw::Label *RedLabel(QWidget *parent, const char *name, const LabelSpec &s) {
    fw::Label *l = MakeLabel(parent, name, s);
    l->SetTextColor(kRed);
    return l;
}

// The controls seen inside a box are not its children: the callers give box and contents the same
// parent. Their coordinates are therefore the window's, and moving a box means moving its contents
// too. GroupSubRX at 230, 356 and its first caption at 250, 374 are an example.
fw::GroupBox *Group(QWidget *parent, const char *name, const char *caption, int l, int t, int w, int h,
                    double size = 12, bool bold = false) {
    auto *g = new fw::GroupBox(parent, l, t, w, h, QString::fromUtf8(caption));
    g->SetName(QString::fromLatin1(name));
    g->SetTextSize(size);
    g->SetBold(bold);
    return g;
}

// A plain bevel button: a click sends its command, only the radio's report sets its value.
fw::BevelButton *Bevel(QWidget *parent, const char *name, const char *caption, int l, int t, int w, int h) {
    auto *b = new fw::BevelButton(parent, l, t, w, h, QString::fromUtf8(caption));
    b->SetName(QString::fromLatin1(name));
    b->SetTextSize(12);
    b->SetButtonType(fw::BevelButton::TypeToggle);
    // The button neither takes the keyboard focus on a click nor joins the tab order.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

RadioBevel *Radio(QWidget *parent, const QString &name, const QString &caption, int l, int t, int w, int h) {
    auto *b = new RadioBevel(parent, l, t, w, h, caption);
    b->SetName(name);
    b->SetTextSize(12);
    b->SetBackColor(kButtonBlue);
    b->SetButtonType(fw::BevelButton::TypeToggle);
    // Lit (the band of VFO A) or held: darker, so the state shows on the coloured button.
    b->setStyleSheet(
        QStringLiteral("QToolButton{background:#AFCDE0;color:black;border:1px solid #888;}"
                       "QToolButton:checked{background:#4F7FA8;color:white;border:1px solid #234;}"));
    return b;
}

fw::PushButton *Push(QWidget *parent, const char *name, const char *caption, int l, int t, int w, int h) {
    auto *b = new fw::PushButton(parent, l, t, w, h, QString::fromUtf8(caption));
    b->SetName(QString::fromLatin1(name));
    b->SetTextSize(12);
    return b;
}

} // namespace

// Settings, options and the sub receiver's group; the empty VFO A group.
void WinK3::BuildSettings() {
    GroupSubRX = Group(this, "GroupSubRX", "Sub Rx is On", 230, 356, 200, 86);
    struct Caption {
        int index;
        LabelSpec spec;
    };
    // The index is the caption's place in the control array StaticText1, which BuildVfos (0 to 2)
    // and BuildMemoriesAndMacros (14 and 15) also fill, so a new caption needs a number none of
    // them uses. Entries 7, 8 and 13 are looked up again below to make them clickable; they are
    // the bold ones here.
    static const Caption kCaptions[] = {{10, {"RX Ant:", 250, 374, 81, 20}},
                                        {11, {"Aux Ant:", 250, 390, 81, 20}},
                                        {12, {"Noise Blanker:", 250, 406, 90, 20}},
                                        {17, {"NR:", 250, 422, 81, 20}},
                                        {3, {"Power:", 30, 279, 69, 16}},
                                        {4, {"Mic Gain:", 30, 295, 69, 16}},
                                        {5, {"Compressor:", 30, 311, 81, 16}},
                                        {6, {"CW Speed:", 30, 327, 81, 16}},
                                        {9, {"Monitor:", 30, 343, 81, 16}},
                                        {7, {"Line Out:", 30, 359, 81, 16, 12, true}},
                                        {8, {"Tuning Power:", 30, 375, 90, 16, 12, true}},
                                        {13, {"FSK Polarity:", 30, 391, 90, 16, 12, true}}};
    StaticRXAnt = MakeLabel(this, "StaticRXAnt", {"No Info", 345, 374, 80, 20});
    StaticAux = MakeLabel(this, "StaticAux", {"No Info", 345, 390, 80, 20});
    StaticNB = MakeLabel(this, "StaticNB", {"No Info", 345, 406, 69, 20});
    StaticNR = MakeLabel(this, "StaticNR", {"No Info", 345, 422, 69, 20});
    GroupOptions = Group(this, "GroupOptions", "Options", 670, 280, 200, 132);
    StaticOptions = MakeLabel(this, "StaticOptions", {"1\n2\n3\n4\n5\n6\n7", 690, 302, 171, 106, 11});
    StaticOptions->SetMultiline(true);
    StaticOptions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    GroupSettings = Group(this, "GroupSettings", "Settings", 10, 258, 200, 184);
    StaticPower = MakeLabel(this, "StaticPower", {"No Info", 125, 279, 80, 16});
    StaticMicGain = MakeLabel(this, "StaticMicGain", {"No Info", 125, 295, 69, 16});
    StaticComp = MakeLabel(this, "StaticComp", {"No Info", 125, 311, 69, 16});
    StaticSpeed = MakeLabel(this, "StaticSpeed", {"No Info", 125, 327, 69, 16});
    StaticMonitor = MakeLabel(this, "StaticMonitor", {"No Info", 125, 343, 69, 16});
    StaticLineOut = MakeLabel(this, "StaticLineOut", {"No Info", 125, 359, 69, 16});
    StaticTuningPwr = MakeLabel(this, "StaticTuningPwr", {"No Info", 125, 375, 69, 16});
    StaticFSKPolarity = MakeLabel(this, "StaticFSKPolarity", {"No Info", 125, 391, 69, 16});
    for (const Caption &c : kCaptions) {
        fw::Label *l = MakeLabel(this, "StaticText1", c.spec);
        StaticText1.Add(l, c.index);
    }
    // Made directly, since Bevel() would turn it into a toggle, and this button only triggers an
    // action. It starts hidden in the free row under FSK Polarity, inside the Settings box that
    // ends at 442.
    BevelExit = new fw::BevelButton(this, 74, 414, 75, 20, QStringLiteral("Exit Menu"));
    BevelExit->SetName(QStringLiteral("BevelExit"));
    BevelExit->SetTextSize(12);
    BevelExit->setFocusPolicy(Qt::NoFocus);
    BevelExit->SetVisible(false);
    BevelExit->Action = [this] { BevelExit_Action(); };
    Anchor(StaticOptions, false, true, true, false);

    // The three menu parameters open on a click on the caption or the value.
    const std::pair<int, fw::Label *> kMenus[] = {
        {7, StaticLineOut}, {8, StaticTuningPwr}, {13, StaticFSKPolarity}};
    for (const auto &[index, value] : kMenus) {
        // Caption 7 (Line Out) opens item 32, 8 (Tuning Power) item 58, and whatever is left, here
        // 13 (FSK Polarity), item 44. A further row in kMenus would also get 44 unless this choice
        // is extended.
        const qint32 item = index == 7 ? 32 : index == 8 ? 58 : 44;
        for (fw::Label *l : {StaticText1(index), value}) {
            l->setCursor(Qt::PointingHandCursor);
            l->MouseDown = [this, item](int, int) {
                MenuItem_MouseDown(item);
                return false;
            };
        }
    }
    // Only the frame is made here; BuildVfos adds the contents. Qt stacks later siblings above
    // earlier ones, so the frame has to come first or it would lie over the buttons and take their
    // clicks.
    GroupVFOA = Group(this, "GroupVFOA", "VFO A", 10, 15, 200, 160, 16, true);
}

void WinK3::BuildVfos() {
    using B = TRCVR::K3Cmd::Button;
    StaticVFOA = MakeLabel(this, "StaticVFOA", {"14.195.000", 18, 53, 185, 46, 30, true, fw::AlignCenter});
    // The entry field shares the place of the frequency label: it spans 20 to 200 across and 58 to
    // 94 down, the label 18 to 203 and 53 to 99. It is hidden further down, so that at first the
    // label is seen and gets the click.
    TextVFOA = new fw::TextField(this, 20, 58, 180, 36);
    StaticRit = RedLabel(this, "StaticRit", {"RIT", 15, 38, 24, 20, 12, true});
    StaticXit = RedLabel(this, "StaticXit", {"XIT", 40, 38, 24, 20, 12, true});
    StaticRXIT = RedLabel(this, "StaticRXIT", {"+9.999", 63, 38, 50, 20, 12, true});
    StaticModeA = MakeLabel(this, "StaticModeA", {"Data R", 107, 38, 50, 20, 12, false, fw::AlignRight});
    StaticSubDataA = MakeLabel(this, "StaticSubDataA", {"Data", 162, 38, 46, 20});
    BevelLockA = Bevel(this, "BevelLockA", "Lock", 17, 100, 50, 20);
    BevelUnlockA = Bevel(this, "BevelUnlockA", "Unlock", 71, 100, 50, 20);
    BevelPre = Bevel(this, "BevelPre", "Pre", 130, 100, 35, 20);
    BevelAtt = Bevel(this, "BevelAtt", "Att", 169, 100, 35, 20);
    StaticText1.Add(MakeLabel(this, "StaticText1", {"IF Width:", 30, 129, 69, 20}), 0);
    StaticFilterwidthA = MakeLabel(this, "StaticFilterwidthA", {"No Info", 125, 129, 80, 20});
    StaticText1.Add(MakeLabel(this, "StaticText1", {"IF Center:", 30, 149, 69, 20}), 2);
    StaticFilterCenterA = MakeLabel(this, "StaticFilterCenterA", {"No Info", 125, 149, 80, 20});

    GroupVFOB = Group(this, "GroupVFOB", "VFO B", 230, 15, 200, 160, 16, true);
    StaticVFOB = MakeLabel(this, "StaticVFOB", {"14.195.000", 237, 53, 185, 46, 30, true, fw::AlignCenter});
    TextVFOB = new fw::TextField(this, 240, 58, 180, 36);
    StaticSplit = RedLabel(this, "StaticSplit", {"Split", 242, 38, 124, 20, 14, true});
    StaticModeB = MakeLabel(this, "StaticModeB", {"Data", 369, 38, 56, 20, 12, false, fw::AlignCenter});
    // These four sit 220 to the right of their VFO A counterparts, the distance between the two
    // group boxes (10 and 230): Lock goes from 17 to 237, Att from 169 to 389. Shift both sets
    // together to keep the groups alike.
    BevelLockB = Bevel(this, "BevelLockB", "Lock", 237, 100, 50, 20);
    BevelUnlockB = Bevel(this, "BevelUnlockB", "Unlock", 291, 100, 50, 20);
    BevelPreB = Bevel(this, "BevelPreB", "Pre", 350, 100, 35, 20);
    BevelAttB = Bevel(this, "BevelAttB", "Att", 389, 100, 35, 20);
    StaticText1.Add(MakeLabel(this, "StaticText1", {"IF Width:", 250, 126, 69, 20}), 1);
    StaticFilterwidthB = MakeLabel(this, "StaticFilterwidthB", {"No Info", 345, 126, 80, 20});
    StaticBandLock =
        MakeLabel(this, "StaticBandLock", {"Different Band", 232, 149, 150, 20, 12, false, fw::AlignCenter});
    BevelLink = Bevel(this, "BevelLink", "Link", 389, 148, 35, 20);

    for (fw::TextField *f : {TextVFOA, TextVFOB}) {
        f->SetName(f == TextVFOA ? QStringLiteral("TextVFOA") : QStringLiteral("TextVFOB"));
        f->SetTextSize(30);
        f->SetBackColor(kFieldBack);
        f->SetVisible(false);
        // Both fields share their handlers; this flag, copied into the closures, tells them which
        // VFO is meant.
        const bool b = f == TextVFOB;
        f->KeyDown = [this, b](const fw::Key &k) { return TextVFO_KeyDown(b, k); };
        f->LostFocus = [this, b] { TextVFO_LostFocus(b); };
    }
    for (fw::Label *l : {StaticVFOA, StaticVFOB}) {
        l->setCursor(Qt::PointingHandCursor);
        const bool b = l == StaticVFOB;
        l->MouseDown = [this, b](int, int) {
            StaticVFO_MouseDown(b);
            return false;
        };
    }
    // These five start hidden. Their places are fixed, so showing one later moves nothing else.
    StaticRit->SetVisible(false);
    StaticXit->SetVisible(false);
    StaticRXIT->SetVisible(false);
    BevelPreB->SetVisible(false);
    BevelAttB->SetVisible(false);

    const std::pair<fw::BevelButton *, B> kButtons[] = {
        {BevelLockA, B::LockA},     {BevelUnlockA, B::UnlockA},  {BevelPre, B::PreampA},
        {BevelAtt, B::AttenuatorA}, {BevelLockB, B::LockB},      {BevelUnlockB, B::UnlockB},
        {BevelPreB, B::PreampB},    {BevelAttB, B::AttenuatorB}, {BevelLink, B::Link}};
    // kind is a structured binding, which a plain lambda capture cannot name before C++20; k =
    // kind copies the value instead. The copy also keeps the closure independent of the table,
    // which ends with this function.
    for (const auto &[button, kind] : kButtons)
        button->Action = [this, k = kind] { Button_Action(k); };

    PopSound = new fw::PopupMenu(this, 708, 432, 124, 20);
    PopSound->SetName(QStringLiteral("PopSound"));
    PopSound->SetTextSize(12);
    PopSound->AddRows(TRCVR::K3Cmd::SoundRoutingItems());
    // The first row is chosen before Change is assigned, so setting up the menu cannot run
    // PopSound_Change as if the operator had picked a routing.
    PopSound->SetListIndex(0);
    PopSound->Change = [this] { PopSound_Change(); };

    // An empty frame again: BuildMemoriesAndMacros puts the CW and Phone rows into it and so has
    // to run later.
    GroupBox2 = Group(this, "GroupBox2", "VOX Settings", 10, 184, 200, 65);
}

void WinK3::BuildMemoriesAndMacros() {
    StaticText1.Add(MakeLabel(this, "StaticText1", {"CW:", 20, 205, 46, 20}), 14);
    StaticText1.Add(MakeLabel(this, "StaticText1", {"Phone:", 20, 225, 46, 20}), 15);
    StaticCW = MakeLabel(this, "StaticCW", {"bk", 70, 205, 135, 20});
    StaticQSK2 = MakeLabel(this, "StaticQSK2", {"bk", 70, 225, 120, 20});
    StaticTXon = RedLabel(this, "StaticTXon", {"TX", 85, 13, 33, 20, 14, true, fw::AlignCenter});
    StaticTXonTest =
        RedLabel(this, "StaticTXonTest", {"Tx on Test", 121, 13, 95, 20, 14, true, fw::AlignCenter});
    StaticSubMode = RedLabel(this, "StaticSubMode", {"No Info", 312, 13, 116, 20, 14, true, fw::AlignCenter});
    StaticPlay = RedLabel(this, "StaticPlay", {"Playing", 547, 15, 93, 20, 12, true, fw::AlignCenter});
    StaticPlay->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // These labels lie across the top edges of the group boxes; TX, for instance, starts at 13 and
    // the VFO A box at 15. Without a filled background they do not paint a blank patch over frame
    // and title.
    for (fw::Label *l : {StaticTXon, StaticTXonTest, StaticSubMode, StaticPlay})
        l->setAutoFillBackground(false);

    GroupBox3 = Group(this, "GroupBox3", "K3 Memories", 450, 19, 200, 155);
    BevelBank1 = Bevel(this, "BevelBank1", "Bank 1", 485, 45, 60, 22);
    BevelBank2 = Bevel(this, "BevelBank2", "Bank 2", 555, 45, 60, 22);
    BevelBank1->Action = [this] { BevelBank_Action(1); };
    BevelBank2->Action = [this] { BevelBank_Action(2); };
    // Two columns 100 apart and rows 30 apart, filled row by row: n = 3 gives column 0, row 1, so
    // 465, 110. BevelMem is indexed by the memory number, which leaves slot 0 null; code that
    // walks the array has to start at 1.
    for (int n = 1; n <= 4; ++n) {
        RadioBevel *b = Radio(this, QStringLiteral("BevelMem"), QStringLiteral("Memory %1").arg(n),
                              465 + 100 * ((n - 1) % 2), 80 + 30 * ((n - 1) / 2), 70, 22);
        b->SetIndex(n);
        b->ShortPush = [this, n] { BevelMem_Push(n, false); };
        b->LongPush = [this, n] { BevelMem_Push(n, true); };
        BevelMem[static_cast<size_t>(n)] = b;
    }
    PushAbort = Push(this, "PushAbort", "Abort", 565, 144, 70, 20);
    PushAbort->Action = [this] { PushAbort_Action(); };
    SetCancelButton(PushAbort);

    GroupBox4 = Group(this, "GroupBox4", "K3 Command Macros", 450, 186, 200, 256);
    // The same two-column grid with six rows: n = 12 lands at 560, 365 and ends at 387, above the
    // Edit button at 403. The count is written out and has to agree with the 13 slots of
    // BevelTXMcr, of which slot 0 stays null. The captions set here hold until ShowMacros replaces
    // them.
    for (int n = 1; n <= 12; ++n) {
        fw::BevelButton *b = new fw::BevelButton(this, 460 + 100 * ((n - 1) % 2), 215 + 30 * ((n - 1) / 2),
                                                 80, 22, QStringLiteral("Mcr %1").arg(n));
        b->SetName(QStringLiteral("BevelTXMcr"));
        b->SetIndex(n);
        b->SetTextSize(12);
        b->setFocusPolicy(Qt::NoFocus);
        b->Action = [this, n] { BevelTXMcr_Action(n); };
        BevelTXMcr[static_cast<size_t>(n)] = b;
    }
    PushEditMacro = Push(this, "PushEditMacro", "Edit", 570, 403, 60, 20);
    PushEditMacro->Action = [this] { PushEditMacro_Action(); };
}

void WinK3::BuildBandsAndLists() {
    using B = TRCVR::K3Cmd::Button;
    using M = TRCVR::K3Cmd::ModeButton;
    GroupBox5 = Group(this, "GroupBox5", "VFO", 230, 184, 200, 162);
    // Four columns 42 apart and rows 24 apart, counted from 0, so that BevelBand, unlike BevelMem,
    // uses slot 0: n = 5 gives column 1, row 1, at 289, 237. Cell 11 would fall on 373, 261, the
    // place of BevelDiversity, so the grid has room for n up to 10.
    for (int n = 0; n < TRCVR::K3Cmd::kBandButtons; ++n) {
        RadioBevel *b =
            Radio(this, QStringLiteral("BevelBand"), QString::fromLatin1(TRCVR::K3Cmd::Spots(n).caption),
                  247 + 42 * (n % 4), 213 + 24 * (n / 4), 40, 22);
        b->SetIndex(n);
        b->ShortPush = [this, n] { BevelBand_Push(n, false); };
        b->LongPush = [this, n] { BevelBand_Push(n, true); };
        BevelBand[static_cast<size_t>(n)] = b;
    }
    // Each row carries the address of the member that is to receive the button, so one loop can
    // create the four and store them. Their left edges repeat the columns of the band grid.
    const struct {
        RadioBevel **slot;
        const char *name, *caption;
        int left;
        M mode;
    } kModes[] = {{&BevelModeCW, "BevelModeCW", "CW", 247, M::CW},
                  {&BevelModeFSK, "BevelModeFSK", "FSK", 289, M::FSK},
                  {&BevelModeAFSK, "BevelModeAFSK", "AFSK", 331, M::AFSK},
                  {&BevelModeSSB, "BevelModeSSB", "SSB", 373, M::SSB}};
    for (const auto &m : kModes) {
        RadioBevel *b =
            Radio(this, QString::fromLatin1(m.name), QString::fromLatin1(m.caption), m.left, 313, 40, 22);
        // The mode is copied into the closure because kModes is gone once this function returns; a
        // captured reference to m would dangle.
        b->ShortPush = [this, k = m.mode] { Mode_Push(k, false); };
        b->LongPush = [this, k = m.mode] { Mode_Push(k, true); };
        *m.slot = b;
    }
    BevelAB = Bevel(this, "BevelAB", "A/B", 247, 287, 40, 22);
    BevelAisB = Bevel(this, "BevelAisB", "A=B", 289, 287, 40, 22);
    BevelSplit = Bevel(this, "BevelSplit", "Split", 331, 287, 40, 22);
    BevelSub = Bevel(this, "BevelSub", "Sub", 373, 287, 40, 22);
    BevelDiversity = Bevel(this, "BevelDiversity", "Div.", 373, 261, 40, 22);
    BevelAB->Action = [this] { Button_Action(B::AB); };
    BevelAisB->Action = [this] { BevelAisB_Action(); };
    BevelSplit->Action = [this] { Button_Action(B::Split); };
    BevelSub->Action = [this] { Button_Action(B::Sub); };
    BevelDiversity->Action = [this] { Button_Action(B::Diversity); };

    TimerK3 = new fw::Timer(this, 1000, fw::Timer::ModeMultiple);
    TimerK3->Action = [this] { TimerK3_Action(); };

    TabPanel1 = new fw::TabPanel(this, 668, 19, 200, 248, {QStringLiteral("Quick"), QStringLiteral("Fixed")});
    TabPanel1->SetName(QStringLiteral("TabPanel1"));
    TabPanel1->SetTextSize(11);
    // Leaving the panel with the pointer drops the selection in both lists. Add and Delete lie
    // inside the panel, so a selected row can still be deleted on the way. The members are read
    // when the event runs, so it does not matter that the loop below assigns them only later.
    TabPanel1->MouseExit = [this] {
        ListMem->SetListIndex(-1);
        ListMemFixed->SetListIndex(-1);
    };
    for (int page = 0; page < 2; ++page) {
        const bool fixed = page == 1;
        QWidget *p = TabPanel1->Page(page);
        auto *list = new fw::ListBox(p, fixed ? 674 : 676, 52, fixed ? 188 : 184, 184, 4);
        list->SetName(fixed ? QStringLiteral("ListMemFixed") : QStringLiteral("ListMem"));
        list->SetTextSize(12);
        list->SetHasHeading(true);
        // The fourth column has width 0 and an empty heading, so it takes no room on the screen.
        // Widths, headings and the column numbers used below belong together and differ between
        // the two lists.
        list->SetColumnWidths(fixed ? QStringLiteral("*,1*,0.8*,0") : QStringLiteral("*,0.8*,1*,0"));
        list->SetHeadings(fixed ? QStringList{"Name", "VFO A", "Mode", ""}
                                : QStringList{"VFO A", "Mode", "VFO B", ""});
        list->SetColumnsResizable(false);
        // The Fixed list starts with the name, which moves its columns one to the right: mode is
        // column 2 there and 1 in Quick, the VFO A frequency 1 there and 0 in Quick. Frequencies
        // are aligned on the decimal point, and only Quick has a second one, VFO B in column 2.
        list->SetColumnAlignment(fixed ? 2 : 1, fw::AlignCenter);
        list->SetColumnAlignment(fixed ? 1 : 0, fw::AlignDecimal);
        list->SetColumnAlignmentOffset(fixed ? 1 : 0, fixed ? -4 : -6);
        if (!fixed) {
            list->SetColumnAlignment(2, fw::AlignDecimal);
            list->SetColumnAlignmentOffset(2, -6);
        } else {
            // Names can be edited and rows dragged in the Fixed list only; CellAction and RowMoved
            // below carry those changes into the model.
            list->SetColumnType(0, fw::ListBox::TypeEditable);
            list->SetEnableDragReorder(true);
        }
        auto *add = Push(p, fixed ? "PushAdd2" : "PushAdd", "Add", 688, 241, 70, 20);
        auto *del = Push(p, fixed ? "PushDelete2" : "PushDelete", "Delete", 776, 241, 70, 20);
        del->SetEnabled(false);
        add->Action = [this, fixed] { fixed ? PushAdd2_Action() : PushAdd_Action(); };
        del->Action = [this, fixed] { PushDelete_Action(fixed); };
        // Delete follows the selection, from its disabled start on. list and del are captured as
        // pointer values, since the local variables end with each pass of the loop.
        list->Change = [list, del] { del->SetEnabled(list->SelCount() > 0); };
        list->DoubleClick = [this, fixed] { ListMem_Recall(fixed); };
        list->KeyDown = [this, fixed](const fw::Key &k) {
            if (k.IsReturn())
                ListMem_Recall(fixed);
            return false;
        };
        list->CellBackgroundPaint = [](fw::Graphics &g, int row, int) {
            // The column is ignored, so the stripes run across the whole row: row 0 is grey, row 1
            // green, row 2 grey again.
            g.SetForeColor(row % 2 == 0 ? QColor(240, 240, 240) : QColor(206, 220, 185));
            g.FillRect(0, 0, g.Width(), g.Height());
            return false;
        };
        list->HeaderPressed = [this, fixed](int col) {
            // The memories are sorted in the model and the list is filled again from there.
            // Sorting just the display would break the match between rows and memories, on which
            // Rename and Move rely when they pass list rows on as positions.
            control_->memories.SortBy(fixed ? TRCVR::K3Memories::List::Fixed : TRCVR::K3Memories::List::Quick,
                                      col);
            FillList(fixed);
            return true;
        };
        if (fixed) {
            // Only column 0, the name, is written back; an action in another column leaves the
            // model as it is.
            list->CellAction = [this, list](int row, int col) {
                if (col == 0)
                    control_->memories.Rename(row, list->Cell(row, 0));
            };
            // Repeats the drag in the model, so that later row numbers still point at the right
            // memory.
            list->RowMoved = [this](int from, int to) { control_->memories.Move(from, to); };
            ListMemFixed = list;
            PushAdd2 = add;
            PushDelete2 = del;
        } else {
            ListMem = list;
            PushAdd = add;
            PushDelete = del;
        }
    }
}

} // namespace tarvik
