// The controls of the editor window: names, indices, captions, positions and
// initial states. Values are set before any handler is bound, so building the
// window runs no rule.
#include "ruleforge/WinMain.h"

#include "ruleforge/App.h"

namespace ruleforge {

namespace {

const QColor kWindowBack(0xF3, 0xFF, 0xE7);
const QColor kFieldBack(0xF7, 0xFF, 0xEC);
constexpr double kTextSize = 12;

QString DxccMask() {
    return QStringLiteral(">") + QString(55, QLatin1Char('&'));
}

template <class T> T *Named(T *c, const char *name) {
    c->SetName(QString::fromLatin1(name));
    c->SetTextSize(kTextSize);
    return c;
}

fw::Label *MakeLabel(QWidget *parent, const char *name, int l, int t, int w, int h, const QString &text,
                     bool centred = false) {
    auto *c = Named(new fw::Label(parent, l, t, w, h, text), name);
    c->SetAlignment(centred ? fw::AlignCenter : fw::AlignDefault);
    c->SetTextColor(Qt::black);
    return c;
}

fw::PopupMenu *MakePop(QWidget *parent, const char *name, int l, int t, int w, int h,
                       const QStringList &items, int index = 0) {
    auto *c = Named(new fw::PopupMenu(parent, l, t, w, h), name);
    c->AddRows(items);
    c->SetListIndex(index);
    return c;
}

fw::CheckBox *MakeCheck(QWidget *parent, const char *name, int l, int t, int w, int h, const QString &caption,
                        bool value = false) {
    auto *c = Named(new fw::CheckBox(parent, l, t, w, h, caption), name);
    c->SetValue(value);
    return c;
}

fw::TextField *MakeField(QWidget *parent, const char *name, int l, int t, int w, int h) {
    auto *c = Named(new fw::TextField(parent, l, t, w, h), name);
    c->SetBackColor(kFieldBack);
    c->SetTextColor(Qt::black);
    return c;
}

fw::TextArea *MakeArea(QWidget *parent, const char *name, int l, int t, int w, int h, bool dxccMask = false) {
    auto *c = Named(new fw::TextArea(parent, l, t, w, h), name);
    c->SetBackColor(kFieldBack);
    c->SetTextColor(Qt::black);
    c->SetMultiline(true);
    c->setAcceptRichText(false);
    if (dxccMask)
        c->SetMask(DxccMask());
    return c;
}

fw::PushButton *MakeButton(QWidget *parent, const char *name, int l, int t, int w, int h,
                           const QString &caption, bool enabled = true) {
    auto *c = Named(new fw::PushButton(parent, l, t, w, h, caption), name);
    c->SetEnabled(enabled);
    return c;
}

fw::ListBox *MakeList(QWidget *parent, const char *name, int l, int t, int w, int h, int columns) {
    auto *c = Named(new fw::ListBox(parent, l, t, w, h, columns), name);
    c->SetEnableDragReorder(true);
    return c;
}

const QStringList kModes = {"It is a single mode contest ", "It is a double mode contest - CW and Fone ",
                            "It is a triple mode contest  "};
const QStringList kQsoPerMode = {
    "One QSO/stn in each mode on each band", "It is only one QSO/stn per band allowed",
    "It is only one QSO/stn per mode allowed", "It is only one QSO per station allowed"};
const QStringList kAllowedQsos = {"All QSOs are allowed", "QSOs to selected continents only",
                                  "QSOs to selected DXCCs only", "QSOs with portable stations only"};
const QStringList kTxNumber = {"The TX number is rst + serial number",
                               "The TX number is rst + a fixed string",
                               "TX is rst + serial number + a fixed string"};
const QStringList kRxNumber = {
    "The RX number is rst + serial number", "The RX number is rst + a fixed string",
    "RX is rst + serial number + a fixed string", "RX is rst + a fixed string + a fixed string"};
const QStringList kWhichPart = {"Fixed string", "1st character", "1st+2nd char.", "Last char.",
                                "Last 2 char.", "Last Word",     "First Word"};
const QStringList kFirstMulti = {"Multipliers are not used in the contest", "The first Multi is the DXCC",
                                 "The first Multi is in the control number",
                                 "The control number, when NOT a serial"};
const QStringList kSecondMulti = {"A second multiplier is not used", "The second multiplier is the DXCC"};
const QStringList kPointRules = {"No further rules", "Different points for different modes",
                                 "Different points for fixed/portable"};
const QStringList kDiffSelect = {"Do not use these exeptions", "Use these points for selected continents",
                                 "Use these points for selected DXCCs",
                                 "Use these points for /m or /p stations"};
const QStringList kContinents = {"Eu", "NA", "SA", "Af", "As", "Oc", "An"};
const QStringList kListChoices = {"Not used", "CQ zones (internal)", "ITU zones (internal)"};

QStringList Numbers(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

} // namespace

WinMain::WinMain() : fw::Window(fw::Window::Frame::Document) {
    RuleforgeApp::BuildMenuBar(fw::MenuBar::Instance());
    SetMenuBar(&fw::MenuBar::Instance());
    SetTitle(QStringLiteral("Ruleforge for Tarvik by QQ0XYZ"));
    SetBackColor(kWindowBack);
    SetBounds(Left(), Top(), 775, 554);
    SetMinSize(64, 64);
    SetResizable(false);
    CreateControls();
    BindEvents();
    AddMenuHandlers();
}

WinMain::~WinMain() = default;

void WinMain::CreateControls() {
    TabPanel1 = Named(new fw::TabPanel(this, 20, 12, 735, 505,
                                       {"QSOs and Multies", "QSO Points", "Multi Exceptions",
                                        "Points Exceptions", "Multiplier Lists", "Cabrillo", "Note"}),
                      "TabPanel1");
    auto page = [this](int p) { return TabPanel1->Page(p - 1); };
    auto label = [this](QWidget *parent, int index, int l, int t, int w, int h, const QString &text,
                        bool centred = false, bool visible = true) {
        auto *c = MakeLabel(parent, "StaticTxt", l, t, w, h, text, centred);
        StaticTxt.Add(c, index);
        c->SetVisible(visible);
        return c;
    };

    // ---- tab 1 "QSOs and Multies" ----
    QWidget *p1 = page(1);
    label(p1, 0, 40, 48, 145, 20, "Name shown in Tarvik:");
    EditContestName = MakeField(p1, "EditContestName", 188, 48, 142, 20);
    PopAllowedModes = MakePop(p1, "PopAllowedModes", 40, 78, 290, 20, kModes);
    PopQSOperMode = MakePop(p1, "PopQSOperMode", 40, 108, 290, 20, kQsoPerMode);
    label(p1, 1, 40, 146, 87, 14, "Allowed bands:");
    struct BandBox {
        int index;
        const char *caption;
        int left, top, width;
    };
    const BandBox bands[] = {{1, "160m", 140, 146, 60}, {2, "80m", 210, 146, 50}, {3, "40m", 280, 146, 50},
                             {5, "20m", 70, 166, 50},   {7, "15m", 140, 166, 50}, {9, "10m", 210, 166, 50},
                             {10, "6m", 280, 166, 50}};
    for (const auto &b : bands)
        CheckAllowedBand.Add(MakeCheck(p1, "CheckAllowedBand", b.left, b.top, b.width, 14, b.caption, true),
                             b.index);
    PopAllowedQSOs = MakePop(p1, "PopAllowedQSOs", 40, 198, 290, 20, kAllowedQsos);
    for (int k = 1; k <= 7; ++k) {
        auto *c = MakeCheck(p1, "CheckAllowedCont", 40 + 41 * (k - 1), 223, 40, 20, kContinents[k - 1]);
        c->SetVisible(false);
        CheckAllowedCont.Add(c, k);
    }
    PushShowDXList = MakeButton(p1, "PushShowDXList", 145, 223, 80, 20, "DXCC List");
    PushShowDXList->SetVisible(false);
    label(p1, 2, 40, 247, 290, 20, "Enter allowed DXCCs separated by a comma:", false, false);
    EditAllowedDXCCs = MakeArea(p1, "EditAllowedDXCCs", 40, 267, 290, 50, true);
    EditAllowedDXCCs->SetVisible(false);
    PopTXNumber = MakePop(p1, "PopTXNumber", 40, 338, 290, 20, kTxNumber);
    CheckTXNumbersOnly = MakeCheck(p1, "CheckTXNumbersOnly", 40, 363, 111, 20, "Numbers only", true);
    CheckSeparateNums = MakeCheck(p1, "CheckSeparateNums", 176, 363, 160, 20, "Separate for each band");
    label(p1, 36, 40, 388, 193, 20, "Name of fixed part (CQ, Pwr, ...):", false, false);
    EditTxFixedName = MakeField(p1, "EditTxFixedName", 237, 387, 93, 22);
    EditTxFixedName->SetVisible(false);
    PopRXNumber = MakePop(p1, "PopRXNumber", 40, 428, 290, 20, kRxNumber);
    CheckRXNumbersOnly = MakeCheck(p1, "CheckRXNumbersOnly", 40, 453, 111, 14, "Numbers only", true);
    label(p1, 56, 163, 453, 69, 14, "Multi is:", false, false);
    PopMultiWhichPart = MakePop(p1, "PopMultiWhichPart", 212, 452, 118, 20, kWhichPart);
    PopMultiWhichPart->SetVisible(false);
    PopMultiWhichPart->SetHelpTag(
        QStringLiteral("When \"Last Word\" is selected, the Serial number is not required."));
    label(p1, 37, 40, 478, 193, 20, "Name of fixed part (CQ, Pwr, ...):", false, false);
    EditRxFixedName = MakeField(p1, "EditRxFixedName", 237, 477, 93, 22);
    EditRxFixedName->SetVisible(false);

    GroupBox5 = Named(new fw::GroupBox(p1, 450, 48, 290, 128, "Plugin Info"), "GroupBox5");
    label(p1, 38, 464, 73, 93, 20, "Plugin Version:");
    EditPluginVersion = MakeField(p1, "EditPluginVersion", 585, 73, 140, 20);
    label(p1, 39, 464, 98, 54, 20, "Author:");
    EditAuthor = MakeField(p1, "EditAuthor", 585, 98, 140, 20);
    label(p1, 40, 464, 123, 93, 20, "Last Changes:");
    StaticLastChanges = MakeLabel(p1, "StaticLastChanges", 585, 123, 140, 20, "----");
    label(p1, 41, 464, 148, 125, 20, "Ruleforge Ver.:");
    StaticRuleforgeVersion = MakeLabel(p1, "StaticRuleforgeVersion", 585, 148, 140, 20, "----");

    PopFirstMulti = MakePop(p1, "PopFirstMulti", 450, 197, 290, 20, kFirstMulti);
    PopSecondMulti = MakePop(p1, "PopSecondMulti", 450, 230, 290, 20, kSecondMulti);
    PopSecondMulti->SetEnabled(false);
    struct BandRow {
        int label;
        const char *text;
        int band;
        int top;
    };
    const BandRow rows[] = {{3, "Multi on 160m:", 1, 271}, {4, "Multi on 80m:", 2, 293},
                            {5, "Multi on 40m:", 3, 315},  {6, "Multi on 20m:", 5, 337},
                            {7, "Multi on 15m:", 7, 359},  {8, "Multi on 10m:", 9, 381},
                            {62, "Multi on 6m:", 10, 405}};
    QStringList factors;
    for (int k = 0; k <= 6; ++k)
        factors << QStringLiteral("multiply with %1").arg(k);
    for (const auto &r : rows) {
        label(p1, r.label, 450, r.top, 95, 14, r.text);
        PopBandMultiMulti.Add(MakePop(p1, "PopBandMultiMulti", 555, r.top, 130, 20, factors, 1), r.band);
    }
    CheckUseWAE = MakeCheck(p1, "CheckUseWAE", 450, 439, 183, 20, "Use the WAE country list");
    CheckMultiPerMode =
        MakeCheck(p1, "CheckMultiPerMode", 450, 459, 290, 20, "Multipliers count separate in each mode");
    CheckMultiPerMode->SetVisible(false);
    CheckMultiPerBand = MakeCheck(p1, "CheckMultiPerBand", 450, 479, 290, 20,
                                  "Multipliers count separate on each band", true);

    // ---- tab 2 "QSO Points" ----
    QWidget *p2 = page(2);
    PopPointRules = MakePop(p2, "PopPointRules", 175, 72, 287, 20, kPointRules);
    const char *groups[] = {"Own DXCC", "Own Continent", "Other Continent"};
    const int groupTops[] = {123, 124, 124};
    for (int g = 0; g < 3; ++g)
        label(p2, 9 + g, 186 + 190 * g, groupTops[g], 100, 20, groups[g], true)->SetBold(true);
    const char *modes[] = {"CW", "Digi", "Fone"};
    for (int g = 0; g < 3; ++g)
        for (int c = 0; c < 3; ++c)
            label(p2, 12 + 3 * g + c, 164 + 190 * g + 50 * c, 148, 45, 20, modes[c], true, false);
    struct RowLabel {
        int member;
        const char *text;
        int top;
    };
    const RowLabel pointRows[] = {{21, "160m:", 188}, {22, "80m:", 218}, {24, "40m:", 248}, {23, "20m:", 278},
                                  {27, "15m:", 308},  {25, "10m:", 338}, {61, "6m:", 368}};
    for (const auto &r : pointRows)
        label(p2, r.member, 78, r.top, 50, 20, r.text);
    const int pointLeft[] = {151, 211, 271, 346, 406, 466, 536, 596, 656};
    const int pointTop[] = {188, 218, 247, 277, 308, 338, 368};
    for (int col = 0; col < 9; ++col)
        for (int r = 1; r <= 7; ++r) {
            const int n = 7 * col + r;
            auto *c = MakePop(p2, "PopPoint", pointLeft[col], n == 21 ? 367 : pointTop[r - 1], 47, 20,
                              Numbers(1, 10));
            c->SetVisible(col % 3 == 1);
            PopPoint.Add(c, n);
        }
    for (int m = 0; m < 2; ++m) {
        const int x = m == 0 ? 334 : 525;
        auto *line = new fw::Line(p2, x, 130, x, 388);
        line->SetName(QStringLiteral("LineTrenn"));
        line->SetBorderWidth(2);
        line->SetBorderColor(Qt::black);
        LineTrenn.Add(line, m);
    }
    CheckNoRxNumber = MakeCheck(p2, "CheckNoRxNumber", 78, 402, 321, 20,
                                "QSOs without a received control number are valid");
    CheckDoubleCounts = MakeCheck(p2, "CheckDoubleCounts", 78, 429, 410, 20,
                                  "Double QSOs with different control numbers are valuable");
    CheckAddMultiForSum =
        MakeCheck(p2, "CheckAddMultiForSum", 78, 478, 264, 20, "Add multipliers and points for scooring");

    // ---- tab 3 "Multi Exceptions" ----
    QWidget *p3 = page(3);
    CheckStatesAlsoasM1 =
        MakeCheck(p3, "CheckStatesAlsoasM1", 60, 67, 290, 20, "For W/VE use states/prov instead as Multi 1");
    CheckStatesAlsoasM1->SetEnabled(false);
    CheckStatesAlsoasM2 =
        MakeCheck(p3, "CheckStatesAlsoasM2", 60, 92, 290, 20, "For W/VE use states/prov instead as Multi 2");
    CheckStatesAlsoasM2->SetEnabled(false);
    label(p3, 58, 362, 80, 51, 14, "State is:", false, false);
    PopStateWhichPart = MakePop(p3, "PopStateWhichPart", 419, 80, 118, 20, {"First 2 char.", "Last 2 char."});
    PopStateWhichPart->SetVisible(false);
    CheckDXCCextraState =
        MakeCheck(p3, "CheckDXCCextraState", 549, 79, 194, 20, "DXCC counts as extra multi");
    CheckDXCCextraState->SetVisible(false);
    CheckCntAsSupermulti =
        MakeCheck(p3, "CheckCntAsSupermulti", 60, 129, 290, 20, "Continent as super multiplier");
    CheckCntAsSupermulti->SetEnabled(false);
    const QString enterDxccs = QStringLiteral("Enter DXCCs separated by a comma:");
    CheckOwnDXCCallowedForM1 =
        MakeCheck(p3, "CheckOwnDXCCallowedForM1", 36, 175, 219, 20, "Own DXCC is allowed for Multi 1", true);
    CheckDXCCasMulti1 =
        MakeCheck(p3, "CheckDXCCasMulti1", 36, 200, 220, 20, "For Multi 1 use following DXCCs:");
    PushShowDXList2 = MakeButton(p3, "PushShowDXList2", 106, 229, 80, 20, "DXCC List", false);
    label(p3, 57, 36, 254, 220, 20, enterDxccs, true)->SetEnabled(false);
    EditDXCCsForM1 = MakeArea(p3, "EditDXCCsForM1", 36, 277, 220, 161, true);
    CheckOwnDXCCallowedForM2 =
        MakeCheck(p3, "CheckOwnDXCCallowedForM2", 267, 175, 219, 20, "Own DXCC is allowed for Multi 2", true);
    CheckDXCCasMulti2 =
        MakeCheck(p3, "CheckDXCCasMulti2", 267, 200, 220, 20, "For Multi 2 use following DXCCs:");
    PushShowDXList3 = MakeButton(p3, "PushShowDXList3", 327, 229, 80, 20, "DXCC List", false);
    label(p3, 59, 267, 254, 220, 20, enterDxccs, true)->SetEnabled(false);
    EditDXCCsForM2 = MakeArea(p3, "EditDXCCsForM2", 267, 277, 220, 161, true);
    CheckUseCallAreas =
        MakeCheck(p3, "CheckUseCallAreas", 523, 175, 226, 20, "Use areas for the following DXCCs:");
    CheckDXCCextraArea = MakeCheck(p3, "CheckDXCCextraArea", 523, 200, 220, 20, "DXCC counts as extra multi");
    PushShowDXList4 = MakeButton(p3, "PushShowDXList4", 583, 229, 80, 20, "DXCC List", false);
    label(p3, 60, 523, 254, 220, 20, enterDxccs, true)->SetEnabled(false);
    EditDXCCCallArea = MakeArea(p3, "EditDXCCCallArea", 523, 277, 220, 161, true);
    for (fw::Control *c : std::initializer_list<fw::Control *>{
             CheckOwnDXCCallowedForM1, CheckDXCCasMulti1, EditDXCCsForM1, CheckOwnDXCCallowedForM2,
             CheckDXCCasMulti2, EditDXCCsForM2, CheckUseCallAreas, CheckDXCCextraArea, EditDXCCCallArea})
        c->SetEnabled(false);

    // ---- tab 4 "Points Exceptions" ----
    QWidget *p4 = page(4);
    PopDiffPointSelect = MakePop(p4, "PopDiffPointSelect", 67, 103, 280, 20, kDiffSelect);
    PopDiffPointRules = MakePop(p4, "PopDiffPointRules", 85, 143, 244, 20,
                                {"No further rules", "Different points for different modes"}, -1);
    PopDiffPointRules->SetEnabled(false);
    for (int k = 1; k <= 7; ++k) {
        auto *c = MakeCheck(p4, "CheckDiffCont", 419 + 41 * (k - 1), 103, 40, 20, kContinents[k - 1]);
        c->SetVisible(false);
        CheckDiffCont.Add(c, k);
    }
    const int diffHeadMember[] = {44, 43, 42};
    for (int c = 1; c <= 3; ++c)
        label(p4, diffHeadMember[c - 1], 164 + 60 * (c - 1), 216, 45, 20, modes[c - 1], true, false);
    const int diffRowMember[] = {51, 50, 49, 48, 47, 45, 46};
    const char *rowText[] = {"160m:", "80m:", "40m:", "20m:", "15m:", "10m:", "6m:"};
    for (int r = 1; r <= 7; ++r)
        label(p4, diffRowMember[r - 1], 86, 256 + 30 * (r - 1), 50, 20, rowText[r - 1]);
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 7; ++r) {
            auto *pop =
                MakePop(p4, "PopDiffPoint", 163 + 60 * (c - 1), 256 + 30 * (r - 1), 47, 20, Numbers(0, 10));
            pop->SetVisible(c == 2);
            PopDiffPoint.Add(pop, 7 * (c - 1) + r);
        }
    label(p4, 52, 400, 143, 325, 20, "Enter DXCCs separated by comma, or double click one", false, false);
    EditDiffDXCCs = MakeArea(p4, "EditDiffDXCCs", 400, 163, 325, 52, true);
    EditDiffDXCCs->SetVisible(false);
    ListDXCC = MakeList(p4, "ListDXCC", 400, 237, 325, 256, 5);
    ListDXCC->SetColumnWidths(QStringLiteral("1.3*,4*,*,*,*"));
    ListDXCC->SetHasHeading(true);
    ListDXCC->SetHeadings({"DXCC", "Country", "CQ", "ITU", "Cnt."});
    ListDXCC->SetColumnsResizable(true);
    ListDXCC->SetSelectionType(fw::ListBox::SelectSingle);

    // ---- tab 5 "Multiplier Lists" ----
    QWidget *p5 = page(5);
    label(p5, 54, 37, 68, 414, 30,
          "Here you can define your multipliers, when they are part of the control number. This is optional "
          "and is "
          "used for better multiplier check lists.")
        ->SetMultiline(true);
    CheckMultiValid =
        MakeCheck(p5, "CheckMultiValid", 37, 104, 332, 20, "Multies, not in the list, are always valid");
    PopMultiName = MakePop(p5, "PopMultiName", 489, 68, 248, 20, kListChoices);
    PopMultiName2 = MakePop(p5, "PopMultiName2", 489, 94, 248, 20, kListChoices);
    PopMultiName2->SetEnabled(false);
    CheckUseListOne = MakeCheck(p5, "CheckUseListOne", 489, 125, 250, 20, "For multi#1 use list#1 only");
    CheckUseListOne->SetEnabled(false);
    Line1 = new fw::Line(p5, 37, 158, 737, 158);
    Line1->SetName(QStringLiteral("Line1"));
    Line1->SetBorderWidth(1);
    Line1->SetBorderColor(Qt::black);
    ListMultiNames = MakeList(p5, "ListMultiNames", 37, 181, 190, 220, 2);
    ListMultiNames->SetColumnWidths(QStringLiteral("100%,0"));
    ListMultiNames->SetHasHeading(true);
    ListMultiNames->SetHeadings({"Name of the Multiplier", ""});
    PushDeleteMulti = MakeButton(p5, "PushDeleteMulti", 41, 420, 80, 20, "Delete", false);
    PushAddMulti = MakeButton(p5, "PushAddMulti", 144, 420, 80, 20, "Add");
    ListMultiEntries = MakeList(p5, "ListMultiEntries", 237, 181, 200, 220, 2);
    ListMultiEntries->SetColumnWidths(QStringLiteral("25%,*"));
    ListMultiEntries->SetHasHeading(true);
    ListMultiEntries->SetHeadings({"Short", "Long name"});
    PushDeleteMultiEntry = MakeButton(p5, "PushDeleteMultiEntry", 241, 420, 80, 20, "Delete", false);
    PushAddMultiEntry = MakeButton(p5, "PushAddMultiEntry", 353, 420, 80, 20, "Add", false);
    PushFillEdit = MakeButton(p5, "PushFillEdit", 445, 239, 86, 20, "--->");
    PushFillListAll = MakeButton(p5, "PushFillListAll", 445, 301, 86, 20, "<--- OVRD", false);
    PushFillListAdd = MakeButton(p5, "PushFillListAdd", 445, 333, 86, 20, "<--- Add", false);
    EditMenuEntries = MakeArea(p5, "EditMenuEntries", 537, 181, 200, 220);
    PushExchange = MakeButton(p5, "PushExchange", 597, 412, 80, 20, "<-->");
    label(p5, 55, 537, 444, 200, 30, "Enter short and long name separated by a comma", true)
        ->SetMultiline(true);

    // ---- tab 6 "Cabrillo" ----
    QWidget *p6 = page(6);
    auto cabList = [&](const char *name, int l, int t, int w, int h) {
        auto *c = MakeList(p6, name, l, t, w, h, 1);
        c->SetHasHeading(false);
        c->SetSelectionType(fw::ListBox::SelectMultiple);
        return c;
    };
    GroupBox1 = Named(new fw::GroupBox(p6, 29, 55, 350, 235, "Category"), "GroupBox1");
    ListCategory = cabList("ListCategory", 46, 89, 315, 122);
    PushDeleteCategory = MakeButton(p6, "PushDeleteCategory", 281, 260, 80, 20, "Delete", false);
    PushAddCategory = MakeButton(p6, "PushAddCategory", 46, 260, 80, 20, "Add", false);
    EditCategory = MakeArea(p6, "EditCategory", 46, 228, 315, 20);
    GroupBox2 = Named(new fw::GroupBox(p6, 425, 55, 298, 235, "Category Overlay"), "GroupBox2");
    PushAddCategoryOverlay = MakeButton(p6, "PushAddCategoryOverlay", 445, 260, 80, 20, "Add", false);
    EditCategoryOverlay = MakeField(p6, "EditCategoryOverlay", 445, 228, 259, 20);
    PushDeleteCategoryOverlay =
        MakeButton(p6, "PushDeleteCategoryOverlay", 624, 260, 80, 20, "Delete", false);
    ListCategoryOverlay = cabList("ListCategoryOverlay", 445, 89, 259, 122);
    GroupBox3 = Named(new fw::GroupBox(p6, 425, 316, 298, 168, "Contest Name"), "GroupBox3");
    ListContest = cabList("ListContest", 445, 348, 259, 62);
    EditContest = MakeField(p6, "EditContest", 445, 415, 259, 20);
    PushAddContest = MakeButton(p6, "PushAddContest", 445, 451, 80, 20, "Add", false);
    PushDeleteContest = MakeButton(p6, "PushDeleteContest", 624, 451, 80, 20, "Delete", false);
    GroupBox4 = Named(new fw::GroupBox(p6, 29, 316, 350, 168, "Start position"), "GroupBox4");
    struct CabRow {
        int member;
        const char *text;
        const char *start;
        bool dummyShown;
    };
    const CabRow cab[8] = {{28, "TX rst:", "45", false}, {29, "TX ex1:", "49", true},
                           {30, "TX ex2:", "", true},    {34, "Callsign:", "56", false},
                           {33, "RX rst:", "70", false}, {32, "RX ex1:", "74", true},
                           {31, "RX ex2:", "", true},    {35, "Station Number:", "81", false}};
    for (int n = 8; n >= 1; --n) {
        const bool left = n <= 4;
        const int k = left ? n - 1 : n - 5;
        const int top = 350 + 25 * k;
        auto *field = MakeField(p6, "EditCabrillo", left ? 88 : 290, left ? top : top - 2, 30, 20);
        field->SetMask(QStringLiteral("###"));
        field->SetText(QString::fromLatin1(cab[n - 1].start));
        EditCabrillo.Add(field, n);
        label(p6, cab[n - 1].member, left ? (n == 4 ? 35 : 36) : 190, top, n == 8 ? 98 : 52, 20,
              cab[n - 1].text);
    }
    label(p6, 53, 29, 458, 350, 20, "Let unused fields empty! Enter the position and a dummy", true);
    for (int n = 1; n <= 8; ++n) {
        const bool left = n <= 4;
        const int k = left ? n - 1 : n - 5;
        auto *dummy =
            MakeField(p6, "EditCabrilloDummy", left ? 128 : 330, left ? 350 + 25 * k : 348 + 25 * k, 45, 20);
        dummy->SetVisible(cab[n - 1].dummyShown);
        EditCabrilloDummy.Add(dummy, n);
    }

    // ---- tab 7 "Note" ----
    QWidget *p7 = page(7);
    Label1 = MakeLabel(p7, "Label1", 31, 69, 713, 20,
                       "This text will be shown after loading this contest as general information", true);
    TextNote = MakeArea(p7, "TextNote", 37, 101, 701, 391);
    TextNote->setAcceptRichText(true);

    StaticFileName = MakeLabel(this, "StaticFileName", 20, 529, 735, 20, "Not saved yet");
    NameControls();
}

void WinMain::BindEvents() {
    TabPanel1->Change = [this] { TabPanel1_Change(); };
    PopAllowedModes->Change = [this] { PopAllowedModes_Change(); };
    for (auto &[i, box] : CheckAllowedBand) {
        fw::CheckBox *b = box;
        b->Action = [this, b] { CheckAllowedBand_Action(b); };
    }
    PopFirstMulti->Change = [this] { PopFirstMulti_Change(); };
    PopSecondMulti->Change = [this] { PopSecondMulti_Change(); };
    PopTXNumber->Change = [this] { PopTXNumber_Change(); };
    PopRXNumber->Change = [this] { PopRXNumber_Change(); };
    PopAllowedQSOs->Change = [this] { PopAllowedQSOs_Change(); };
    PushShowDXList->Action = [this] { PushShowDXList_Action(); };

    PopPointRules->Change = [this] { PopPointRules_Change(); };
    for (auto &[i, pop] : PopPoint) {
        fw::PopupMenu *p = pop;
        p->Open = [this, p] { PopPoint_Open(p); };
    }
    CheckAddMultiForSum->Action = [this] { CheckAddMultiForSum_Action(); };

    CheckStatesAlsoasM1->Action = [this] { CheckStatesAlsoasM1_Action(); };
    CheckStatesAlsoasM2->Action = [this] { CheckStatesAlsoasM2_Action(); };
    CheckDXCCasMulti1->Action = [this] { CheckDXCCasMulti1_Action(); };
    CheckDXCCasMulti2->Action = [this] { CheckDXCCasMulti2_Action(); };
    CheckUseCallAreas->Action = [this] { CheckUseCallAreas_Action(); };
    PushShowDXList2->Action = [this] { PushShowDXList2_Action(); };
    PushShowDXList3->Action = [this] { PushShowDXList3_Action(); };
    PushShowDXList4->Action = [this] { PushShowDXList4_Action(); };

    PopDiffPointSelect->Change = [this] { PopDiffPointSelect_Change(); };
    PopDiffPointRules->Change = [this] { PopDiffPointRules_Change(); };
    for (auto &[i, pop] : PopDiffPoint) {
        fw::PopupMenu *p = pop;
        p->Open = [this, p] { PopDiffPoint_Open(p); };
    }
    ListDXCC->CellAction = [this](int r, int c) { ListDXCC_CellAction(r, c); };
    ListDXCC->CompareRows = [this](int a, int b, int col, int &res) {
        return ListDXCC_CompareRows(a, b, col, res);
    };
    ListDXCC->Open = [this] { ListDXCC_Open(); };
    ListDXCC->DoubleClick = [this] { ListDXCC_DoubleClick(); };

    PopMultiName->Change = [this] { PopMultiName_Change(); };
    PopMultiName2->Change = [this] { PopMultiName2_Change(); };
    ListMultiNames->Change = [this] { ListMultiNames_Change(); };
    ListMultiNames->CellAction = [this](int r, int c) { ListMultiNames_CellAction(r, c); };
    ListMultiNames->Open = [this] { ListMultiNames_Open(); };
    ListMultiNames->KeyDown = [this](const fw::Key &k) {
        return ListMultiNames_CellKeyDown(ListMultiNames->ListIndex(), 0, k);
    };
    ListMultiEntries->Open = [this] { ListMultiEntries_Open(); };
    ListMultiEntries->Change = [this] { ListMultiEntries_Change(); };
    ListMultiEntries->CellAction = [this](int r, int c) { ListMultiEntries_CellAction(r, c); };
    ListMultiEntries->RowMoved = [this](int, int) { MultiEntryChanged = true; };
    ListMultiEntries->HeaderPressed = [this](int) {
        MultiEntryChanged = true;
        return false;
    };
    PushAddMulti->Action = [this] { PushAddMulti_Action(); };
    PushDeleteMulti->Action = [this] { PushDeleteMulti_Action(); };
    PushAddMultiEntry->Action = [this] { PushAddMultiEntry_Action(); };
    PushDeleteMultiEntry->Action = [this] { PushDeleteMultiEntry_Action(); };
    PushFillEdit->Action = [this] { PushFillEdit_Action(); };
    PushFillListAll->Action = [this] { PushFillListAll_Action(); };
    PushFillListAdd->Action = [this] { PushFillListAdd_Action(); };
    PushExchange->Action = [this] { PushExchange_Action(); };

    ListCategory->Change = [this] { ListCategory_Change(); };
    ListCategoryOverlay->Change = [this] { ListCategoryOverlay_Change(); };
    ListContest->Change = [this] { ListContest_Change(); };
    EditCategory->TextChange = [this] { EditCategory_TextChange(); };
    EditCategoryOverlay->TextChange = [this] { EditCategoryOverlay_TextChange(); };
    EditContest->TextChange = [this] { EditContest_TextChange(); };
    PushAddCategory->Action = [this] { PushAddCategory_Action(); };
    PushAddCategoryOverlay->Action = [this] { PushAddCategoryOverlay_Action(); };
    PushAddContest->Action = [this] { PushAddContest_Action(); };
    PushDeleteCategory->Action = [this] { PushDeleteCategory_Action(); };
    PushDeleteCategoryOverlay->Action = [this] { PushDeleteCategoryOverlay_Action(); };
    PushDeleteContest->Action = [this] { PushDeleteContest_Action(); };

    // Every list of the program: editable columns and row colours.
    for (fw::ListBox *l : {ListCategory, ListCategoryOverlay, ListContest}) {
        l->Open = [l] { l->SetColumnType(0, fw::ListBox::TypeEditable); };
    }
    for (fw::ListBox *l :
         {ListDXCC, ListMultiNames, ListMultiEntries, ListCategory, ListCategoryOverlay, ListContest})
        l->CellBackgroundPaint = [](fw::Graphics &g, int row, int) { return PaintRowBackground(g, row); };
}

bool WinMain::PaintRowBackground(fw::Graphics &g, int row) {
    g.SetForeColor(row % 2 == 0 ? QColor(240, 240, 240) : QColor(206, 220, 185));
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

} // namespace ruleforge
