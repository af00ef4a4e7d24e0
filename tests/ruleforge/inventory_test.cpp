// The editor window as laid out: names, indices, pages, captions, positions
// and initial states of its controls.
#include "tests/ruleforge/RuleforgeFixture.h"

#include <QSet>

using namespace ruleforge;

using namespace rftest;

namespace {

// Gives the text that the table compares, by trying the control types one after another. For
// fields it is their content, for menus all rows joined.
QString CaptionOf(fw::Control *c) {
    if (auto *x = dynamic_cast<fw::Label *>(c))
        return x->Text();
    if (auto *x = dynamic_cast<fw::CheckBox *>(c))
        return x->Caption();
    if (auto *x = dynamic_cast<fw::PushButton *>(c))
        return x->Caption();
    if (auto *x = dynamic_cast<fw::GroupBox *>(c))
        return x->Caption();
    if (auto *x = dynamic_cast<fw::TextField *>(c))
        return x->Text();
    if (auto *x = dynamic_cast<fw::TextArea *>(c))
        return x->Text();
    // A menu has no caption of its own, so its rows are joined with "|". PopStateWhichPart, for
    // example, gives "First 2 char.|Last 2 char.", which checks the number, order and wording of
    // the rows in one comparison.
    if (auto *x = dynamic_cast<fw::PopupMenu *>(c)) {
        QStringList items;
        for (int i = 0; i < x->ListCount(); ++i)
            items << x->List(i);
        return items.join('|');
    }
    // Lists and the tab panel end up here with an empty text. Their rows in the table use nullptr,
    // so the caption check is skipped and an empty text is not taken for a match.
    return {};
}

// The page (1..7) a control lies on, 0 for the window itself.
int PageOf(WinMain &w, fw::Control *c) {
    // isAncestorOf looks through all levels, so a control nested deeper within a page is found
    // too. Page() counts from 0 and the table from 1: the Note page is Page(6) and gives 7.
    for (int p = 0; p < 7; ++p)
        if (w.TabPanel1->Page(p)->isAncestorOf(c->Widget()))
            return p + 1;
    // The tab panel itself gets here as well, since it holds the pages and does not lie on one.
    return 0;
}

// One row of the expected layout. Name and index together find the control; the other fields are
// compared with it in a window that nobody has touched yet.
struct Expect {
    const char *name;
    // For array members this is the index used in code, such as 10 for the 6 m band, and not the
    // position within the array.
    int index; // -1: no control array
    int page;
    // Positions are not relative to a surrounding group box. EditCategory at 46 with width 315
    // ends at 361, inside GroupBox1, which runs from 29 to 379.
    int left, top, width, height;
    // An empty string is a real check that the control has no text; nullptr leaves the text out,
    // as for the long point menus.
    const char *caption; // nullptr: not checked
    // The control's own state, not whether it can be seen right now: controls on pages 2 to 7 are
    // expected visible although page 1 is in front. The two flags are independent, so PopPoint(1)
    // is hidden but enabled.
    bool visible, enabled;
};

// clang-format off
const Expect kControls[] = {
    {"TabPanel1", -1, 0, 20, 12, 735, 505, nullptr, true, true},
    {"StaticFileName", -1, 0, 20, 529, 735, 20, "Not saved yet", true, true},
    // QSOs and Multies
    {"StaticTxt", 0, 1, 40, 48, 145, 20, "Name shown in Tarvik:", true, true},
    {"EditContestName", -1, 1, 188, 48, 142, 20, "", true, true},
    {"PopAllowedModes", -1, 1, 40, 78, 290, 20, "It is a single mode contest |It is a double mode contest - CW and Fone |It is a triple mode contest  ", true, true},
    {"PopQSOperMode", -1, 1, 40, 108, 290, 20, "One QSO/stn in each mode on each band|It is only one QSO/stn per band allowed|It is only one QSO/stn per mode allowed|It is only one QSO per station allowed", true, true},
    {"StaticTxt", 1, 1, 40, 146, 87, 14, "Allowed bands:", true, true},
    {"CheckAllowedBand", 1, 1, 140, 146, 60, 14, "160m", true, true},
    {"CheckAllowedBand", 5, 1, 70, 166, 50, 14, "20m", true, true},
    {"CheckAllowedBand", 10, 1, 280, 166, 50, 14, "6m", true, true},
    {"PopAllowedQSOs", -1, 1, 40, 198, 290, 20, "All QSOs are allowed|QSOs to selected continents only|QSOs to selected DXCCs only|QSOs with portable stations only", true, true},
    {"CheckAllowedCont", 1, 1, 40, 223, 40, 20, "Eu", false, true},
    {"CheckAllowedCont", 7, 1, 286, 223, 40, 20, "An", false, true},
    {"PushShowDXList", -1, 1, 145, 223, 80, 20, "DXCC List", false, true},
    {"StaticTxt", 2, 1, 40, 247, 290, 20, "Enter allowed DXCCs separated by a comma:", false, true},
    {"EditAllowedDXCCs", -1, 1, 40, 267, 290, 50, "", false, true},
    {"PopTXNumber", -1, 1, 40, 338, 290, 20, "The TX number is rst + serial number|The TX number is rst + a fixed string|TX is rst + serial number + a fixed string", true, true},
    {"CheckTXNumbersOnly", -1, 1, 40, 363, 111, 20, "Numbers only", true, true},
    {"CheckSeparateNums", -1, 1, 176, 363, 160, 20, "Separate for each band", true, true},
    {"StaticTxt", 36, 1, 40, 388, 193, 20, "Name of fixed part (CQ, Pwr, ...):", false, true},
    {"EditTxFixedName", -1, 1, 237, 387, 93, 22, "", false, true},
    {"PopRXNumber", -1, 1, 40, 428, 290, 20, "The RX number is rst + serial number|The RX number is rst + a fixed string|RX is rst + serial number + a fixed string|RX is rst + a fixed string + a fixed string", true, true},
    {"CheckRXNumbersOnly", -1, 1, 40, 453, 111, 14, "Numbers only", true, true},
    {"StaticTxt", 56, 1, 163, 453, 69, 14, "Multi is:", false, true},
    {"PopMultiWhichPart", -1, 1, 212, 452, 118, 20, "Fixed string|1st character|1st+2nd char.|Last char.|Last 2 char.|Last Word|First Word", false, true},
    {"StaticTxt", 37, 1, 40, 478, 193, 20, "Name of fixed part (CQ, Pwr, ...):", false, true},
    {"EditRxFixedName", -1, 1, 237, 477, 93, 22, "", false, true},
    {"GroupBox5", -1, 1, 450, 48, 290, 128, "Plugin Info", true, true},
    {"StaticTxt", 38, 1, 464, 73, 93, 20, "Plugin Version:", true, true},
    {"EditPluginVersion", -1, 1, 585, 73, 140, 20, "", true, true},
    {"StaticTxt", 39, 1, 464, 98, 54, 20, "Author:", true, true},
    {"EditAuthor", -1, 1, 585, 98, 140, 20, "", true, true},
    {"StaticLastChanges", -1, 1, 585, 123, 140, 20, "----", true, true},
    {"StaticTxt", 41, 1, 464, 148, 125, 20, "Ruleforge Ver.:", true, true},
    {"StaticRuleforgeVersion", -1, 1, 585, 148, 140, 20, "----", true, true},
    {"PopFirstMulti", -1, 1, 450, 197, 290, 20, "Multipliers are not used in the contest|The first Multi is the DXCC|The first Multi is in the control number|The control number, when NOT a serial", true, true},
    {"PopSecondMulti", -1, 1, 450, 230, 290, 20, "A second multiplier is not used|The second multiplier is the DXCC", true, false},
    {"StaticTxt", 3, 1, 450, 271, 95, 14, "Multi on 160m:", true, true},
    {"PopBandMultiMulti", 1, 1, 555, 271, 130, 20, "multiply with 0|multiply with 1|multiply with 2|multiply with 3|multiply with 4|multiply with 5|multiply with 6", true, true},
    {"StaticTxt", 62, 1, 450, 405, 95, 14, "Multi on 6m:", true, true},
    {"PopBandMultiMulti", 10, 1, 555, 405, 130, 20, nullptr, true, true},
    {"CheckUseWAE", -1, 1, 450, 439, 183, 20, "Use the WAE country list", true, true},
    {"CheckMultiPerMode", -1, 1, 450, 459, 290, 20, "Multipliers count separate in each mode", false, true},
    {"CheckMultiPerBand", -1, 1, 450, 479, 290, 20, "Multipliers count separate on each band", true, true},
    // QSO Points
    {"PopPointRules", -1, 2, 175, 72, 287, 20, "No further rules|Different points for different modes|Different points for fixed/portable", true, true},
    {"StaticTxt", 9, 2, 186, 123, 100, 20, "Own DXCC", true, true},
    {"StaticTxt", 11, 2, 566, 124, 100, 20, "Other Continent", true, true},
    {"StaticTxt", 12, 2, 164, 148, 45, 20, "CW", false, true},
    {"StaticTxt", 20, 2, 644, 148, 45, 20, "Fone", false, true},
    {"StaticTxt", 24, 2, 78, 248, 50, 20, "40m:", true, true},
    {"StaticTxt", 61, 2, 78, 368, 50, 20, "6m:", true, true},
    {"PopPoint", 1, 2, 151, 188, 47, 20, nullptr, false, true},
    {"PopPoint", 8, 2, 211, 188, 47, 20, nullptr, true, true},
    {"PopPoint", 21, 2, 271, 367, 47, 20, nullptr, false, true},
    {"PopPoint", 37, 2, 466, 218, 47, 20, nullptr, false, true},
    {"PopPoint", 63, 2, 656, 368, 47, 20, nullptr, false, true},
    {"CheckNoRxNumber", -1, 2, 78, 402, 321, 20, "QSOs without a received control number are valid", true, true},
    {"CheckDoubleCounts", -1, 2, 78, 429, 410, 20, "Double QSOs with different control numbers are valuable", true, true},
    {"CheckAddMultiForSum", -1, 2, 78, 478, 264, 20, "Add multipliers and points for scooring", true, true},
    // Multi Exceptions
    {"CheckStatesAlsoasM1", -1, 3, 60, 67, 290, 20, "For W/VE use states/prov instead as Multi 1", true, false},
    {"CheckStatesAlsoasM2", -1, 3, 60, 92, 290, 20, "For W/VE use states/prov instead as Multi 2", true, false},
    {"StaticTxt", 58, 3, 362, 80, 51, 14, "State is:", false, true},
    {"PopStateWhichPart", -1, 3, 419, 80, 118, 20, "First 2 char.|Last 2 char.", false, true},
    {"CheckDXCCextraState", -1, 3, 549, 79, 194, 20, "DXCC counts as extra multi", false, true},
    {"CheckCntAsSupermulti", -1, 3, 60, 129, 290, 20, "Continent as super multiplier", true, false},
    {"CheckOwnDXCCallowedForM1", -1, 3, 36, 175, 219, 20, "Own DXCC is allowed for Multi 1", true, false},
    {"CheckDXCCasMulti1", -1, 3, 36, 200, 220, 20, "For Multi 1 use following DXCCs:", true, false},
    {"PushShowDXList2", -1, 3, 106, 229, 80, 20, "DXCC List", true, false},
    {"StaticTxt", 57, 3, 36, 254, 220, 20, "Enter DXCCs separated by a comma:", true, false},
    {"EditDXCCsForM1", -1, 3, 36, 277, 220, 161, "", true, false},
    {"CheckOwnDXCCallowedForM2", -1, 3, 267, 175, 219, 20, "Own DXCC is allowed for Multi 2", true, false},
    {"PushShowDXList3", -1, 3, 327, 229, 80, 20, "DXCC List", true, false},
    {"CheckUseCallAreas", -1, 3, 523, 175, 226, 20, "Use areas for the following DXCCs:", true, false},
    {"CheckDXCCextraArea", -1, 3, 523, 200, 220, 20, "DXCC counts as extra multi", true, false},
    {"PushShowDXList4", -1, 3, 583, 229, 80, 20, "DXCC List", true, false},
    {"EditDXCCCallArea", -1, 3, 523, 277, 220, 161, "", true, false},
    // Points Exceptions
    {"PopDiffPointSelect", -1, 4, 67, 103, 280, 20, "Do not use these exeptions|Use these points for selected continents|Use these points for selected DXCCs|Use these points for /m or /p stations", true, true},
    {"PopDiffPointRules", -1, 4, 85, 143, 244, 20, "No further rules|Different points for different modes", true, false},
    {"CheckDiffCont", 1, 4, 419, 103, 40, 20, "Eu", false, true},
    {"CheckDiffCont", 7, 4, 665, 103, 40, 20, "An", false, true},
    {"StaticTxt", 44, 4, 164, 216, 45, 20, "CW", false, true},
    {"StaticTxt", 42, 4, 284, 216, 45, 20, "Fone", false, true},
    {"StaticTxt", 51, 4, 86, 256, 50, 20, "160m:", true, true},
    {"StaticTxt", 46, 4, 86, 436, 50, 20, "6m:", true, true},
    {"PopDiffPoint", 1, 4, 163, 256, 47, 20, nullptr, false, true},
    {"PopDiffPoint", 14, 4, 223, 436, 47, 20, nullptr, true, true},
    {"PopDiffPoint", 21, 4, 283, 436, 47, 20, nullptr, false, true},
    {"StaticTxt", 52, 4, 400, 143, 325, 20, "Enter DXCCs separated by comma, or double click one", false, true},
    {"EditDiffDXCCs", -1, 4, 400, 163, 325, 52, "", false, true},
    {"ListDXCC", -1, 4, 400, 237, 325, 256, nullptr, true, true},
    // Multiplier Lists
    {"StaticTxt", 54, 5, 37, 68, 414, 30, "Here you can define your multipliers, when they are part of the control number. This is optional and is used for better multiplier check lists.", true, true},
    {"CheckMultiValid", -1, 5, 37, 104, 332, 20, "Multies, not in the list, are always valid", true, true},
    {"PopMultiName", -1, 5, 489, 68, 248, 20, "Not used|CQ zones (internal)|ITU zones (internal)", true, true},
    {"PopMultiName2", -1, 5, 489, 94, 248, 20, "Not used|CQ zones (internal)|ITU zones (internal)", true, false},
    {"CheckUseListOne", -1, 5, 489, 125, 250, 20, "For multi#1 use list#1 only", true, false},
    {"ListMultiNames", -1, 5, 37, 181, 190, 220, nullptr, true, true},
    {"PushDeleteMulti", -1, 5, 41, 420, 80, 20, "Delete", true, false},
    {"PushAddMulti", -1, 5, 144, 420, 80, 20, "Add", true, true},
    {"ListMultiEntries", -1, 5, 237, 181, 200, 220, nullptr, true, true},
    {"PushDeleteMultiEntry", -1, 5, 241, 420, 80, 20, "Delete", true, false},
    {"PushAddMultiEntry", -1, 5, 353, 420, 80, 20, "Add", true, false},
    {"PushFillEdit", -1, 5, 445, 239, 86, 20, "--->", true, true},
    {"PushFillListAll", -1, 5, 445, 301, 86, 20, "<--- OVRD", true, false},
    {"PushFillListAdd", -1, 5, 445, 333, 86, 20, "<--- Add", true, false},
    {"EditMenuEntries", -1, 5, 537, 181, 200, 220, "", true, true},
    {"PushExchange", -1, 5, 597, 412, 80, 20, "<-->", true, true},
    {"StaticTxt", 55, 5, 537, 444, 200, 30, "Enter short and long name separated by a comma", true, true},
    // Cabrillo
    {"GroupBox1", -1, 6, 29, 55, 350, 235, "Category", true, true},
    {"ListCategory", -1, 6, 46, 89, 315, 122, nullptr, true, true},
    {"EditCategory", -1, 6, 46, 228, 315, 20, "", true, true},
    {"PushAddCategory", -1, 6, 46, 260, 80, 20, "Add", true, false},
    {"PushDeleteCategory", -1, 6, 281, 260, 80, 20, "Delete", true, false},
    {"GroupBox2", -1, 6, 425, 55, 298, 235, "Category Overlay", true, true},
    {"EditCategoryOverlay", -1, 6, 445, 228, 259, 20, "", true, true},
    {"GroupBox3", -1, 6, 425, 316, 298, 168, "Contest Name", true, true},
    {"ListContest", -1, 6, 445, 348, 259, 62, nullptr, true, true},
    {"PushDeleteContest", -1, 6, 624, 451, 80, 20, "Delete", true, false},
    {"GroupBox4", -1, 6, 29, 316, 350, 168, "Start position", true, true},
    {"StaticTxt", 28, 6, 36, 350, 52, 20, "TX rst:", true, true},
    {"StaticTxt", 34, 6, 35, 425, 52, 20, "Callsign:", true, true},
    {"StaticTxt", 35, 6, 190, 425, 98, 20, "Station Number:", true, true},
    {"EditCabrillo", 1, 6, 88, 350, 30, 20, "45", true, true},
    {"EditCabrillo", 3, 6, 88, 400, 30, 20, "", true, true},
    {"EditCabrillo", 8, 6, 290, 423, 30, 20, "81", true, true},
    {"EditCabrilloDummy", 1, 6, 128, 350, 45, 20, "", false, true},
    {"EditCabrilloDummy", 2, 6, 128, 375, 45, 20, "", true, true},
    {"EditCabrilloDummy", 7, 6, 330, 398, 45, 20, "", true, true},
    {"StaticTxt", 53, 6, 29, 458, 350, 20, "Let unused fields empty! Enter the position and a dummy", true, true},
    // Note
    {"Label1", -1, 7, 31, 69, 713, 20, "This text will be shown after loading this contest as general information", true, true},
    {"TextNote", -1, 7, 37, 101, 701, 391, "", true, true},
};
// clang-format on

} // namespace

TEST_F(RuleforgeTest, WindowInventory) {
    EXPECT_EQ(w->Title(), "Ruleforge for Tarvik by QQ0XYZ");
    // The same size is expected in the stored preferences by the test of the window place, so a
    // new size has to be changed in both tests.
    EXPECT_EQ(w->Width(), 775);
    EXPECT_EQ(w->Height(), 554);
    EXPECT_EQ(w->BackColor(), QColor(0xF3, 0xFF, 0xE7));
    // PageOf relies on these seven pages; with more of them its loop would report controls on the
    // extra pages as lying on the window.
    EXPECT_EQ(w->TabPanel1->PanelCount(), 7);
    // The order matters: the page numbers in kControls refer to it, so moving a tab means
    // renumbering the rows of the pages that shift.
    const QStringList tabs = {
        "QSOs and Multies", "QSO Points", "Multi Exceptions", "Points Exceptions", "Multiplier Lists",
        "Cabrillo",         "Note"};
    for (int p = 0; p < 7; ++p)
        EXPECT_EQ(w->TabPanel1->Caption(p), tabs[p]);
    // Value counts from 0, so the first page is in front when the window opens.
    EXPECT_EQ(w->TabPanel1->Value(), 0);

    // The states belong together as the result of the default choices. With no further point
    // rules, for instance, the middle column (PopPoint 8) is visible while the CW and Fone columns
    // (1 and 21) are hidden.
    for (const Expect &e : kControls) {
        // Names the row in a failure message, for example PopPoint(8), as the line number is the
        // same for all rows.
        SCOPED_TRACE(QString("%1(%2)").arg(e.name).arg(e.index).toStdString());
        fw::Control *c = w->ControlByName(e.name, e.index);
        // Ends the whole test when a control is missing, because the checks below go through the
        // pointer. Rows after it are then not looked at.
        ASSERT_NE(c, nullptr);
        // Confirms that a control outside an array reports -1 and not 0, which is a valid array
        // index, as StaticTxt(0) shows.
        EXPECT_EQ(c->Index(), e.index);
        EXPECT_EQ(PageOf(*w, c), e.page);
        EXPECT_EQ(c->Left(), e.left);
        EXPECT_EQ(c->Top(), e.top);
        EXPECT_EQ(c->Width(), e.width);
        EXPECT_EQ(c->Height(), e.height);
        if (e.caption) {
            EXPECT_EQ(CaptionOf(c), QString::fromUtf8(e.caption));
        }
        EXPECT_EQ(c->Visible(), e.visible);
        EXPECT_EQ(c->Enabled(), e.enabled);
    }

    // whole window: 277 controls under 95 names, arrays with exactly their members
    EXPECT_EQ(w->Controls().size(), 277u);
    // Members of a control array share one name, and the set counts it once: the 63 PopPoint menus
    // add 63 to the first total but 1 to this one.
    QSet<QString> names;
    for (fw::Control *c : w->Controls())
        names.insert(c->Name());
    EXPECT_EQ(names.size(), 95);
    // The labels run from 0 to 62 with a gap at 26, which makes 62 members. The gap must stay,
    // since code addresses labels by number.
    std::vector<int> staticTxt;
    for (int i = 0; i <= 62; ++i)
        if (i != 26)
            staticTxt.push_back(i);
    EXPECT_EQ(w->StaticTxt.Indices(), staticTxt);
    // The same gaps as in the keys of the file: band numbers 4, 6 and 8 have no control. Loops
    // from 1 to 10 must therefore reckon with missing members.
    EXPECT_EQ(w->CheckAllowedBand.Indices(), (std::vector<int>{1, 2, 3, 5, 7, 9, 10}));
    EXPECT_EQ(w->PopBandMultiMulti.Indices(), (std::vector<int>{1, 2, 3, 5, 7, 9, 10}));
    // Three distances times three mode columns times seven bands. The highest index is 42 + 7 * 2
    // + 7 = 63.
    EXPECT_EQ(w->PopPoint.Count(), 63);
    // Three mode columns times seven bands, without a split by distance.
    EXPECT_EQ(w->PopDiffPoint.Count(), 21);
    EXPECT_EQ(w->EditCabrillo.Count(), 8);
    EXPECT_EQ(w->EditCabrilloDummy.Count(), 8);
    EXPECT_EQ(w->LineTrenn.Indices(), (std::vector<int>{0, 1}));
    // Asking an array for an index it does not have gives a null pointer and no error, so callers
    // that are not sure of an index have to check the result.
    EXPECT_EQ(w->StaticTxt(26), nullptr);
    EXPECT_EQ(w->CheckAllowedBand(4), nullptr);
    EXPECT_EQ(w->PopBandMultiMulti(8), nullptr);

    // the DXCC text areas turn letters into capitals, 55 places
    EXPECT_EQ(w->EditDiffDXCCs->Mask(), ">" + QString(55, '&'));
    EXPECT_EQ(w->EditCabrillo(1)->Mask(), "###");
    EXPECT_EQ(w->PopMultiWhichPart->HelpTag(),
              "When \"Last Word\" is selected, the Serial number is not required.");
}

TEST_F(RuleforgeTest, MenuBar) {
    // The bar is reached through its own instance and not through the window; the window's part,
    // the handlers, is checked at the end.
    fw::MenuBar &bar = fw::MenuBar::Instance();
    // Items are found by name. Text and shortcut are what the user sees, with "&" before the
    // access key and an empty shortcut where there is none.
    struct Item {
        const char *name;
        const char *text;
        const char *shortcut;
    } items[] = {{"FileOpen", "Open ...", "Ctrl+O"},
                 {"FileSave", "Save", "Ctrl+S"},
                 {"FileSaveas", "Save as ...", "Ctrl+Shift+S"},
                 {"FileAbout", "About...", ""},
                 {"FileQuit", "&Quit", "Ctrl+Q"},
                 {"EditUndo", "&Undo", "Ctrl+Z"},
                 {"EditCut", "Cu&t", "Ctrl+X"},
                 {"EditCopy", "&Copy", "Ctrl+C"},
                 {"EditPaste", "&Paste", "Ctrl+V"},
                 {"EditClear", "&Delete", ""},
                 {"EditSelectAll", "Select &All", "Ctrl+A"}};
    for (const auto &i : items) {
        fw::MenuItem *m = bar.Item(i.name);
        // An assert, as the item is used right after. The name is added to the message because all
        // rows share this line.
        ASSERT_NE(m, nullptr) << i.name;
        EXPECT_EQ(m->Text(), i.text);
        EXPECT_EQ(m->Shortcut(), i.shortcut);
    }
    // The kind is a property of its own, so it is checked apart from the text: a changed caption
    // must not turn Quit or About into a plain item.
    EXPECT_EQ(bar.Item("FileQuit")->ItemKind(), fw::MenuItem::Kind::Quit);
    EXPECT_EQ(bar.Item("FileAbout")->ItemKind(), fw::MenuItem::Kind::About);
    // Asks the bar itself, so a clash with an item that is not in the table above would show up
    // too.
    EXPECT_TRUE(bar.ShortcutClashes().isEmpty());
    // The file tests call the actions directly, for example _FileSave_Action. These checks cover
    // the other half: that the window answers to the menu items of those names.
    EXPECT_TRUE(w->HasMenuHandler("FileSave"));
    EXPECT_TRUE(w->HasMenuHandler("FileSaveas"));
    EXPECT_TRUE(w->HasMenuHandler("FileOpen"));
}
