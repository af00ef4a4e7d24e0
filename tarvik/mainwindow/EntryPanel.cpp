// The entry line: its controls, the live check of the call field, the call-field commands, the
// entry reset and Log QSO. The decisions are tarvik/entry's; these handlers read the controls,
// ask them and show the answer.
#include "tarvik/mainwindow/EntryPanel.h"
#include "tarvik/mainwindow/EntryPanel_Checking.h"

#include "common/country/ContestTypes.h"
#include "common/country/DXCC.h"
#include "tarvik/core/Jobs.h"
#include "tarvik/core/MainState.h"
#include "tarvik/entry/Commands.h"
#include "tarvik/entry/Esm.h"
#include "tarvik/entry/KeyRules.h"
#include "tarvik/entry/LiveCheck.h"
#include "tarvik/logging/NewQso.h"

#include "framework/core/ShownText.h"

#include <QPolygon>
#include <QTextDocument>

namespace tarvik {

// Only keeps the two references, so `state` and `host` must outlive the panel. The controls do not
// exist until Create has run, and they do nothing until Bind has.
EntryPanel::EntryPanel(MainState &state, Host &host) : state_(state), host_(host) {}

// Defaulted here, where EntryPanel_Checking.h has made Checking a complete type: deleting what
// checking_ holds needs that.
EntryPanel::~EntryPanel() = default;

// Each row's slot puts the made control into its member, so the members are usable only after the
// loop over the rows. A rectangle's row stands before the rows that name it as parent. Controls
// such as ListHistory, EditMaster, BevelLogQSO and the status labels are used by this class but
// not made here.
void EntryPanel::Create() {
    using K = ControlKind;
    const QColor frame(0xCE, 0xDC, 0xB9);
    const QColor field(0xF7, 0xFF, 0xEC);
    const char *bands = "160m|80m|40m|30m|20m|17m|15m|12m|10m|6m";
    const char *modes = "CW|RTTY|SSB|BPSK|FM|HELL";
    // clang-format off
    const ControlSpec rows[] = {
        {.kind = K::PopupMenu, .name = "PopBand", .page = 1, .left = 166, .top = 229, .width = 68,
         .height = 20, .items = bands, .slot = Slot(PopBand)},
        {.kind = K::PopupMenu, .name = "PopMode", .page = 1, .left = 237, .top = 229, .width = 68,
         .height = 20, .items = modes, .slot = Slot(PopMode)},
        {.kind = K::Label, .name = "StaticText2", .page = 1, .left = 343, .top = 210, .width = 20,
         .height = 20, .text = "TX", .align = fw::AlignCenter, .slot = Slot(StaticText2)},
        {.kind = K::Label, .name = "StaticText1", .page = 1, .left = 434, .top = 210, .width = 20,
         .height = 20, .text = "RX", .align = fw::AlignCenter, .slot = Slot(StaticText1)},
        {.kind = K::Label, .name = "StaticId", .page = 1, .left = 4, .top = 230, .width = 38, .height = 20,
         .text = "0", .align = fw::AlignRight, .slot = Slot(StaticId)},
        {.kind = K::ListBox, .name = "ListPrevQSO", .page = 1, .left = 2, .top = 2, .width = 490,
         .height = 168, .items = " |CW|RTTY|SSB", .widths = "61",
         .rows = "160m:|80m:|40m:|30m:|20m:|17m:|15m:|12m:|10m:|6m:", .slot = Slot(ListPrevQSO)},
        {.kind = K::TextField, .name = "EditCall", .page = 1, .left = 46, .top = 229, .width = 116,
         .height = 20, .bold = true, .fill = QColor(255, 219, 227), .slot = Slot(EditCall)},
        {.kind = K::TextField, .name = "EditNumRX", .page = 1, .left = 370, .top = 229, .width = 40,
         .height = 20, .fill = field, .slot = Slot(EditNumRX)},
        {.kind = K::TextField, .name = "EditrstRX", .page = 1, .left = 331, .top = 229, .width = 30,
         .height = 20, .text = "59", .fill = field, .slot = Slot(EditrstRX)},
        {.kind = K::TextField, .name = "EditrstTX", .page = 1, .left = 331, .top = 199, .width = 30,
         .height = 20, .text = "59", .fill = field, .slot = Slot(EditrstTX)},
        {.kind = K::RoundRectangle, .name = "RoundRectangle2", .page = 1, .left = 3, .top = 171, .width = 490,
         .height = 24, .fill = frame, .slot = Slot(RoundRectangle2)},
        {.kind = K::Label, .name = "StaticDate", .parent = "RoundRectangle2", .left = 295, .top = 175,
         .width = 110, .height = 16, .text = "Date", .align = fw::AlignLeft, .slot = Slot(StaticDate)},
        {.kind = K::Label, .name = "StaticTime", .parent = "RoundRectangle2", .left = 411, .top = 175,
         .width = 82, .height = 16, .text = "Time", .align = fw::AlignLeft, .slot = Slot(StaticTime)},
        {.kind = K::Label, .name = "StaticDXCC", .parent = "RoundRectangle2", .left = 17, .top = 173,
         .width = 44, .height = 20, .text = "DXCC", .align = fw::AlignLeft, .slot = Slot(StaticDXCC)},
        {.kind = K::Label, .name = "StaticCnt", .parent = "RoundRectangle2", .left = 67, .top = 173,
         .width = 20, .height = 20, .text = "Cn", .align = fw::AlignLeft, .slot = Slot(StaticCnt)},
        {.kind = K::Label, .name = "StaticZone", .parent = "RoundRectangle2", .left = 94, .top = 173,
         .width = 20, .height = 20, .text = "CQ", .align = fw::AlignLeft, .slot = Slot(StaticZone)},
        {.kind = K::Label, .name = "StaticCntry", .parent = "RoundRectangle2", .left = 126, .top = 173,
         .width = 160, .height = 20, .text = "Country", .align = fw::AlignLeft, .slot = Slot(StaticCntry)},
        {.kind = K::TextField, .name = "EditNumTX", .page = 1, .left = 369, .top = 199, .width = 40,
         .height = 20, .text = "1088", .fill = field, .visible = false, .readOnly = true,
         .slot = Slot(EditNumTX)},
        {.kind = K::RoundRectangle, .name = "RoundRectangle6", .page = 1, .left = 3, .top = 196, .width = 264,
         .height = 24, .fill = frame, .slot = Slot(RoundRectangle6)},
        {.kind = K::Label, .name = "StaticDist", .parent = "RoundRectangle6", .left = 7, .top = 199,
         .width = 256, .height = 20, .text = "0km     0deg", .align = fw::AlignCenter, .slot = Slot(StaticDist)},
        {.kind = K::Canvas, .name = "CanDir", .page = 1, .left = 276, .top = 199, .width = 25, .height = 25,
         .slot = Slot(CanDir)},
        {.kind = K::Label, .name = "StaticMyLocator", .page = 1, .left = 419, .top = 199, .width = 60,
         .height = 20, .text = "LL55AA", .align = fw::AlignCenter, .slot = Slot(StaticMyLocator)},
        {.kind = K::TextField, .name = "EditRxLocator", .page = 1, .left = 421, .top = 229, .width = 60,
         .height = 20, .fill = field, .mask = ">&&&&&&", .limit = 6, .slot = Slot(EditRxLocator)},
    };
    // clang-format on
    for (const ControlSpec &row : rows)
        host_.Make(row);
    // The entry fields stand on the page, which draws nothing: the window's background shows in
    // their corners, and a key typed paints the field alone.
    for (fw::TextField *f : {EditCall, EditNumRX, EditrstRX, EditrstTX, EditNumTX, EditRxLocator})
        f->SetOverPlainBackground(true);

    // With both scroll bars off, the ten band rows have to fit the list's fixed height.
    ListPrevQSO->SetColumnsResizable(false);
    ListPrevQSO->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListPrevQSO->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Timers and the search object do not go through host_.Make, so they are named and registered
    // by hand. Both timers start switched off; RunCallCheck arms this one.
    TimerCheckPartitial = new fw::Timer(&host_.TimerOwner(), 10, fw::Timer::ModeOff);
    TimerCheckPartitial->setObjectName(QStringLiteral("TimerCheckPartitial"));
    host_.Register(QStringLiteral("TimerCheckPartitial"), ControlKind::Timer);
    TimerFocus = new fw::Timer(&host_.TimerOwner(), 500, fw::Timer::ModeOff);
    TimerFocus->setObjectName(QStringLiteral("TimerFocus"));
    host_.Register(QStringLiteral("TimerFocus"), ControlKind::Timer);
    CheckPartitial1 = std::make_unique<CheckPartitial>();
    host_.Register(QStringLiteral("CheckPartitial1"), ControlKind::Thread);
}

// Every assignment goes through a control pointer, so this must run after Create and after the
// controls made elsewhere (ListHistory, EditMaster, BevelLogQSO, the ESM and operating mode boxes)
// exist. The Open handlers are set here too, so it has to come before the controls open. The
// handlers capture `this`: the panel must live as long as the controls can call them.
void EntryPanel::Bind() {
    ListPrevQSO->CellClick = [this](int r, int c, int x, int y) { return ListPrevQSO_CellClick(r, c, x, y); };
    ListPrevQSO->KeyDown = [this](const fw::Key &k) { return ListPrevQSO_KeyDown(k); };
    ListPrevQSO->HeaderPressed = [this](int column) { return ListPrevQSO_SortColumn(column); };
    ListPrevQSO->Open = [this] { ListPrevQSO_Open(); };
    ListPrevQSO->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListPrevQSO_CellBackgroundPaint(g, r, c);
    };
    EditCall->Open = [this] { EditCall_Open(); };
    EditCall->TextChange = [this] { EditCall_TextChange(); };
    EditCall->KeyDown = [this](const fw::Key &k) { return EditCall_KeyDown(k); };
    EditCall->GotFocus = [this] { EditCall_GotFocus(); };
    EditCall->LostFocus = [this] { EditCall_LostFocus(); };
    EditNumRX->KeyDown = [this](const fw::Key &k) { return EditNumRX_KeyDown(k); };
    EditNumRX->GotFocus = [this] { EditNumRX_GotFocus(); };
    EditNumRX->TextChange = [this] { EditNumRX_TextChange(); };
    EditrstRX->KeyDown = [this](const fw::Key &k) { return EditrstRX_KeyDown(k); };
    EditrstRX->LostFocus = [this] { EditrstRX_LostFocus(); };
    EditrstRX->Open = [this] { EditrstRX_Open(); };
    EditrstTX->KeyDown = [this](const fw::Key &k) { return EditrstTX_KeyDown(k); };
    EditrstTX->LostFocus = [this] { EditrstTX_LostFocus(); };
    EditrstTX->Open = [this] { EditrstTX_Open(); };
    EditNumTX->KeyDown = [this](const fw::Key &k) { return EditNumTX_KeyDown(k); };
    CanDir->Paint = [this](fw::Graphics &g) { CanDir_Paint(g); };
    EditRxLocator->GotFocus = [this] { EditRxLocator_GotFocus(); };
    EditRxLocator->KeyDown = [this](const fw::Key &k) { return EditRxLocator_KeyDown(k); };
    EditRxLocator->TextChange = [this] { EditRxLocator_TextChange(); };
    ListHistory->KeyDown = [this](const fw::Key &k) { return ListHistory_KeyDown(k); };
    ListHistory->HeaderPressed = [this](int column) { return ListHistory_SortColumn(column); };
    ListHistory->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListHistory_CellBackgroundPaint(g, r, c);
    };
    RoundOpsMode->MouseDown = [this](int x, int y) { return RoundOpsMode_MouseDown(x, y); };
    StaticOpsMode->MouseDown = [this](int x, int y) { return StaticOpsMode_MouseDown(x, y); };
    RoundESM->MouseDown = [this](int x, int y) { return RoundESM_MouseDown(x, y); };
    EditMaster->DoubleClick = [this](const QString &call) { EditMaster_DoubleClick(call); };
    EditMaster->setAccessibleName(QStringLiteral("Partial calls"));
    // With the keyboard in it, a caret goes through it line by line (as a screen reader reads).
    EditMaster->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    NameFields();
    EditMaster->KeyDown = [this](const fw::Key &k) { return EditMaster_KeyDown(k); };
    BevelLogQSO->Open = [this] { BevelLogQSO_Open(); };
    BevelLogQSO->Action = [this] { BevelLogQSO_Action(); };
    TimerCheckPartitial->Action = [this] { TimerCheckPartitial_Action(); };
    TimerFocus->Action = [this] { TimerFocus_Action(); };
}

// Can be called again for another contest. What a layout leaves as it was is hidden in that
// layout, and the next layout that shows it sets it anew.
void EntryPanel::SetContestLayout(const ContestType &contest, const QString &myLocator) {
    const bool vhf = contest.entryLine == EntryLine::TwoRows;
    const bool dxPedition = contest.entryLine == EntryLine::Note;
    // The VHF contest has two rows (sent above, received below); the others put sent and
    // received side by side under "TX" and "RX".
    EditCall->SetWidth(vhf ? 116 : 86);
    PopBand->SetLeft(vhf ? 166 : 136);
    PopMode->SetLeft(vhf ? 237 : 207);
    // EditrstRX and EditNumRX only move sideways: they stay on the lower row in every layout,
    // while the sent fields go up to 199 here and down to 229 otherwise.
    if (vhf) {
        EditrstTX->SetBounds(331, 199, EditrstTX->Width(), EditrstTX->Height());
        EditNumTX->SetBounds(369, 199, 40, EditNumTX->Height());
        EditrstRX->SetLeft(331);
        EditNumRX->SetBounds(369, EditNumRX->Top(), 40, EditNumRX->Height());
    } else {
        // One row, left to right, with the 30 wide report fields: sent report 279 to 309, sent
        // number 311 to 384, received report 386 to 416, received number 418 to 491. With a note,
        // the sent number drops out, the received report takes 321 to 351 and the note 356 to 492.
        // Widening one field means moving those to its right.
        EditrstTX->SetBounds(279, 229, EditrstTX->Width(), EditrstTX->Height());
        if (!dxPedition)
            EditNumTX->SetBounds(311, 229, 73, EditNumTX->Height());
        EditrstRX->SetLeft(dxPedition ? 321 : 386);
        EditNumRX->SetBounds(dxPedition ? 356 : 418, EditNumRX->Top(), dxPedition ? 136 : 73,
                             EditNumRX->Height());
    }
    StaticText2->SetVisible(!vhf && !dxPedition);
    StaticText1->SetVisible(!vhf);
    // The same label heads the received exchange or the note, so text and width are both set each
    // time it is shown; "Note" needs the wider box.
    if (!vhf) {
        StaticText1->SetText(dxPedition ? "Note" : "RX");
        StaticText1->SetWidth(dxPedition ? 50 : 20);
    }
    EditNumTX->SetVisible(!dxPedition);
    StaticMyLocator->SetVisible(vhf);
    if (vhf)
        StaticMyLocator->SetText(myLocator);
    EditRxLocator->SetVisible(vhf);
    NameExchangeFields(contest);
}

// Band and mode come from the state, not from the popups, here and in the three methods below, so
// the checks and the logged values agree with state_.entry whatever the popups show.
QString EntryPanel::BandText() const {
    return DXCC::XtoMband(state_.entry.band);
}

QString EntryPanel::ModeText() const {
    return DXCC::XtoMode(state_.entry.mode);
}

int EntryPanel::Band() const {
    return state_.entry.band;
}

int EntryPanel::Mode() const {
    return state_.entry.mode;
}

// Made on first use, not in the constructor, because it asks the host for the log's scoring and
// the panel's own links; the host must be able to give both by then. The links are set at once, so
// nobody gets checks without links.
EntryPanel::Checking &EntryPanel::Parts() {
    if (!checking_) {
        checking_ = std::make_unique<Checking>(state_, host_.LogScoring());
        checking_->ownLinks = host_.MakeOwnLinks();
        checking_->checks.SetLinks(checking_->ownLinks.get());
    }
    return *checking_;
}

// Leaves the band and the menu mark of the checks as they were last set. That is enough for a
// caller that only wants the links, as CheckCall does.
entry::EntryChecks &EntryPanel::Checks() {
    return Parts().checks;
}

// For a check that gives a result: the band and the "LogFullMultiCheck" mark are passed in again
// each time, since either may have changed since the last check.
entry::EntryChecks &EntryPanel::ChecksNow() {
    entry::EntryChecks &checks = Checks();
    checks.SetEntryLine(Band(), host_.MenuMark("LogFullMultiCheck"));
    return checks;
}

// Null goes back to the panel's own links. The links given here are not owned, so they must stay
// valid until they are replaced.
void EntryPanel::SetEntryLinks(entry::EntryLinks *links) {
    Checking &c = Parts();
    c.checks.SetLinks(links ? links : c.ownLinks.get());
}

// The field texts are taken as typed, without trimming, and the sent number is read even while its
// field is hidden.
logging::EntryValues EntryPanel::Values() const {
    logging::EntryValues e;
    e.call = EditCall->Text();
    e.band = BandText();
    e.mode = ModeText();
    e.rstRX = EditrstRX->Text();
    e.rstTX = EditrstTX->Text();
    e.numRX = EditNumRX->Text();
    e.numTX = EditNumTX->Text();
    e.rxLocator = EditRxLocator->Text();
    return e;
}

void EntryPanel::Activate() {
    EditCall->SetFocus();
    SetESM();
}

void EntryPanel::EditCall_Open() {
    EditCall->SetFocus();
    // Only the mask to start with: RunCallCheck replaces it when the check asks for another.
    EditCall->SetMask(">" + QString(16, '&'));
    InstallTabFilters();
}

// Decides what the status line shows. A text goes there directly; an empty text means "nothing to
// say", and then the newest standing message appears if there is one. So a caller clears its own
// message with ShowStatus({}) and need not know of standing ones. Example: with a red standing
// message over a black label, ShowStatus({}) shows it in red, and a following ShowStatus("x")
// without a colour shows x in black again.
void EntryPanel::ShowStatus(const QString &text, std::optional<QColor> color, bool dupe) {
    refusalShown_ = false;
    if (text.isEmpty() && !standing_.empty()) {
        // Taken only on the change to a standing message. Taken again while one is shown, it would
        // be that message's colour, and the label's own would be lost.
        if (!standingShown_) // the colour the label shows, also one it was never given
            colorBeforeStanding_ = StaticStatus->palette().color(QPalette::Active, QPalette::WindowText);
        standingShown_ = true;
        StaticStatus->SetTextColor(standing_.back().color);
        state_.entry.status = standing_.back().text;
        // A standing message says nothing about the call, so the dupe mark goes with the text it
        // replaces.
        state_.entry.dupe = false;
        LayOutStatus();
        return;
    }
    // A colour given by the caller wins over the remembered one.
    if (standingShown_ && !color)
        color = colorBeforeStanding_; // the standing message's colour goes with it
    standingShown_ = false;
    if (color)
        StaticStatus->SetTextColor(*color);
    state_.entry.status = text;
    state_.entry.dupe = dupe;
    LayOutStatus();
}

void EntryPanel::AddStandingStatus(const QString &text, const QColor &color, bool overNow) {
    // Adding a text again moves it to the end, where ShowStatus looks, with its new colour, and
    // leaves no second copy that would outlive a withdrawal.
    std::erase_if(standing_, [&text](const Standing &s) { return s.text == text; });
    standing_.push_back({text, color});
    // Otherwise the message waits: it appears the next time ShowStatus gets an empty text.
    if (overNow || state_.entry.status.isEmpty())
        ShowStatus({});
}

void EntryPanel::WithdrawStandingStatus(const QString &text) {
    // Removed before the ShowStatus call below, which then falls back to the next newest standing
    // message, or empties the line and restores its colour.
    std::erase_if(standing_, [&text](const Standing &s) { return s.text == text; });
    if (state_.entry.status == text) // unless something else is shown by now
        ShowStatus({});
}

void EntryPanel::ShowStatus2(const QString &text, std::optional<QColor> color) {
    if (color)
        StaticStatus2->SetTextColor(*color);
    state_.entry.status2 = text;
    StaticStatus2->SetFittingText(fw::ShownText(text)); // one line, whatever it quotes
    // The first line may spread over the second while that is empty, so its height depends on this
    // text too.
    LayOutStatus();
}

// The box is as wide as the layout gives it; a number too long for it is drawn in a smaller
// size of the label's font (never cut, which on a right-aligned label takes its first digits).
void EntryPanel::ShowQsoNumber(std::int64_t number) {
    const QString text = QString::number(number);
    // The label's own font is remembered on the first call. Later calls start from it again, so a
    // shorter number gets back its full size after a long one had shrunk the label.
    if (!numberFont_)
        numberFont_ = StaticId->font();
    QFont font = *numberFont_;
    StaticId->setFont(font);
    const bool pixels = font.pointSizeF() <= 0; // a font given in pixels has no point size
    constexpr qreal kSmallest = 5;
    // Goes down in half steps and measures after each, which is why the font is set on the label
    // before FitsOneLine is asked. It stops at size 5 even if the number still does not fit: 6,
    // 5.5, 5, end. A pixel size is cut to a whole number, so there only every second step changes
    // the font.
    for (qreal size = pixels ? font.pixelSize() : font.pointSizeF();
         size > kSmallest && !StaticId->FitsOneLine(text);) {
        size = std::max(kSmallest, size - 0.5);
        if (pixels)
            font.setPixelSize(int(size));
        else
            font.setPointSizeF(size);
        StaticId->setFont(font);
    }
    StaticId->SetText(text);
}

// The status line shows its message whole: a long one takes the second line too while that
// line is free, and one longer still loses the middle of its path (the whole text in its tip).
void EntryPanel::LayOutStatus() {
    constexpr int kLine = 20;
    const QString text = fw::ShownText(state_.entry.status); // one message, whatever it quotes
    // A hidden second line counts as free even if status2 holds a text.
    const bool secondFree = !StaticStatus2->Visible() || state_.entry.status2.isEmpty();
    // From the top of the label to 2 above the lower edge of the box. The label grows only if this
    // holds two lines of 20, so at 39 a long text stays on one line.
    const int room = RoundStatus->Top() + RoundStatus->Height() - 2 - StaticStatus->Top();
    const int height = secondFree && room >= 2 * kLine && !StaticStatus->FitsOneLine(text) ? room : kLine;
    if (StaticStatus->Height() != height)
        StaticStatus->SetHeight(height);
    // After the height is set, since the text is fitted to the label as it is then.
    StaticStatus->SetFittingText(text);
}

// An empty or blank call field has nothing to check again, and the status line keeps its message.
void EntryPanel::CheckCallAgain() {
    if (!EditCall->Text().trimmed().isEmpty())
        RunCallCheck(false);
}

void EntryPanel::EditCall_TextChange() {
    RunCallCheck(true);
}

// presetExchange: a check as the call is typed, where the received exchange takes the call's zone
// and the partial-call search is armed; a check made again for what came in since (marks and
// dupe status) leaves every field and list as it is.
void EntryPanel::RunCallCheck(bool presetExchange) {
    // ChecksNow rather than Checks, so that a changed band or menu mark counts for this check.
    // RunLiveCheck gives its answer in `r`; everything below carries it to the state and the
    // controls.
    entry::EntryChecks &checks = ChecksNow();
    const QString call = EditCall->Text();
    const entry::LiveResult r =
        entry::RunLiveCheck({call, BandText(), ModeText(), entry::UtcNow(state_)}, checks);
    state_.entry.LastCheckedQRG = r.lastCheckedQrg;
    // This runs on every change of the text, so the mask is touched only when it really differs.
    if (EditCall->Mask() != r.mask)
        EditCall->SetMask(r.mask);
    // Without a check, the distance, heading and country keep what they showed; only the two
    // status lines change.
    if (!r.checked) {
        ShowStatus(r.status.text, r.status.color, r.dupe);
        ShowStatus2({});
    } else {
        StaticDist->SetTextColor(entry::kBlack);
        StaticDist->SetText(r.distLine);
        // Without a heading, the arrow and the map stay as they are. The map is drawn only while
        // its window is open.
        if (r.heading) {
            ShowHeading(*r.heading);
            entry::EntryLinks &links = checks.Links();
            if (links.WinMapIsOpen()) {
                links.DrawStation(r.q.Locator);
                links.DrawPath(state_.own.MyLocator, r.q.Locator);
            }
        }
        ShowCountry(r.dxcc, r.cnt, r.zone, r.cntry);
        if (presetExchange && r.numRx && EditNumRX->Text() != *r.numRx)
            EditNumRX->SetText(*r.numRx);
        ShowStatus(r.status.text, r.status.color, r.dupe);
    }
    // A check made again leaves the partial calls and the similar calls shown: they come from
    // the log's calls, not from its scores.
    if (presetExchange && r.armSearch) {
        // A single shot that each change of the text starts over, so keys arriving within the
        // timer's period lead to one search, not one each.
        TimerCheckPartitial->SetMode(fw::Timer::ModeSingle);
        TimerCheckPartitial->Reset();
    } else if (presetExchange) {
        // The text now asks for no search: the earlier one is invalidated and the partial calls
        // found for the old text are removed.
        Parts().partial.Invalidate();
        if (!EditMaster->IsEmpty())
            EditMaster->SetText({});
    }
    // Comes last, when the status, the dupe mark and the received exchange already belong to this
    // call.
    SetESM();
}

// The state and the four labels are set together, so that they always hold the same country;
// calling it with empty texts clears both.
void EntryPanel::ShowCountry(const QString &dxcc, const QString &cnt, const QString &zone,
                             const QString &cntry) {
    state_.entry.country = {dxcc, cnt, zone, cntry};
    StaticCnt->SetText(cnt);
    StaticCntry->SetText(cntry);
    StaticDXCC->SetText(dxcc);
    StaticZone->SetText(zone);
}

void EntryPanel::ShowHeading(int degrees) {
    if (state_.entry.hdg == degrees)
        return;
    // Stored before the refresh, because CanDir_Paint reads the heading from the state. An
    // unchanged heading returns above without a repaint.
    state_.entry.hdg = degrees;
    CanDir->Refresh();
}

void EntryPanel::CanDir_Paint(fw::Graphics &g) {
    QPainter &p = g.Painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The arrow is drawn around the origin with its tip at (0, -10), so the origin moves to the
    // middle of the canvas first. Rotation is clockwise in degrees: heading 0 points up, and 90
    // brings the tip to (10, 0), to the right.
    p.translate(14, 11);
    p.rotate(state_.entry.hdg);
    // Drawn after the rotation, so the light background turns with the arrow.
    p.fillRect(-5, -10, 10, 20, QColor(234, 255, 203));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon({QPoint(0, -10), QPoint(-5, 10), QPoint(5, 10)}));
    p.restore();
}

// True only for a plain call, which the caller may go on to log. A command is carried out here,
// the call field emptied and false returned; an empty entry gives false and changes nothing.
bool EntryPanel::CheckCall(const QString &text) {
    const entry::CallCommand c = entry::ParseCallCommand(text);
    entry::EntryLinks &links = Checks().Links();
    switch (c.kind) {
    case entry::CallCommand::Pause: {
        // At least 1 ms, also when the number typed comes to zero. The pause is set for now and
        // stored under the current mode.
        const int ms = std::max(1, entry::PauseMs(c.number));
        host_.SetAutoCqPause(ms);
        entry::StorePause(state_, ModeText(), ms);
        EditCall->SetText({});
        return false;
    }
    case entry::CallCommand::Qsy:
        host_.QRGInput(c.number);
        EditCall->SetText({});
        return false;
    case entry::CallCommand::Split:
        // One command for both directions: it ends split when that is on and starts it otherwise.
        if (links.SplitOn())
            links.SplitOff();
        else
            links.SplitOnn();
        EditCall->SetText({});
        return false;
    case entry::CallCommand::Operator:
        // Set before the host and the links are told, so whatever they set off finds the new
        // operator in the state.
        state_.own.op = c.op;
        host_.ShowOperator(c.op);
        EditCall->SetText({});
        links.NewOp(c.op);
        return false;
    case entry::CallCommand::Call:
        return true;
    case entry::CallCommand::Empty:
        break;
    }
    return false;
}

// Makes the entry line ready for the next QSO. Band, mode and the sent number are not touched
// here.
void EntryPanel::ClearMasks() {
    entry::EntryLinks &links = Checks().Links();
    if (links.WinMapIsOpen())
        links.DrawStation({});
    host_.ShowNewestQsos();
    state_.entry.CallAutoAdded = false;
    // An empty text, so a standing message comes back once the last call's status is gone.
    ShowStatus({});
    ShowStatus2({});
    EditCall->SetText({});
    EditNumRX->SetText({});
    host_.ClearCwEcho();
    EditRxLocator->SetText({});
    // The reports go back to the default of the current mode: "59" in phone, "599" in the others,
    // whatever was typed for the last QSO.
    const QString report = entry::IsPhone(ModeText()) ? QStringLiteral("59") : QStringLiteral("599");
    EditrstRX->SetText(report);
    EditrstTX->SetText(report);
    EditCall->SetFocus();
    ListHistory->SetVisible(false);
    host_.ResetListLog();
    ListPrevQSO->SetListIndex(-1);
}

// Empties what is shown about a call. Unlike ClearMasks it leaves the reports, the map and the
// keyboard focus alone, but also clears the country, the distance, the band list and the partial
// calls.
void EntryPanel::ClearCallDisplay() {
    for (fw::TextField *f : {EditCall, EditNumRX, EditRxLocator})
        f->SetText({});
    for (fw::Label *l : {StaticStatus, StaticStatus2})
        l->SetText({});
    host_.ClearCwEcho();
    StaticDist->SetText({});
    ShowCountry({}, {}, {}, {});
    ClearListPrevQSO();
    // A single blank, the heading the first column is made with in Create.
    ListPrevQSO->SetHeading(0, QStringLiteral(" "));
    EditMaster->SetText({});
    ListHistory->SetVisible(false);
    host_.SetListLogShown(true);
    // Turns the arrow back up.
    ShowHeading(0);
}

void EntryPanel::BevelLogQSO_Open() {
    // Made on the window already, so it stays where it is when EditRTTY moves.
}

void EntryPanel::BevelLogQSO_Action() {
    // The order matters: on the edit page the call field is not even read, so no command in it is
    // run. Otherwise CheckCall runs a typed command (a pause, a frequency, split, an operator),
    // and nothing is logged.
    if (host_.EditPageShown() || !CheckCall(EditCall->Text()))
        return;
    // While the CW exchange is still active the QSO is not saved yet. SaveToGo records that the
    // save is due, and SentHisCall keeps its value.
    if (state_.keyer.CWExchangeActive) {
        state_.keyer.SaveToGo = true;
        return;
    }
    state_.keyer.SentHisCall.clear();
    host_.SavetoLog();
}

} // namespace tarvik
