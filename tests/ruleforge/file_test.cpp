// Saving and opening contest-definition files.
#include "tests/ruleforge/RuleforgeFixture.h"

#include <QFileInfo>

using namespace ruleforge;

using namespace rftest;

namespace {

// Band numbers as used in control indices and in keys such as AllowedBand_10. They have gaps at 4,
// 6 and 8, unlike the point menus, which number the same seven bands 1 to 7 without gaps.
const int kBands[] = {1, 2, 3, 5, 7, 9, 10};

// Opened without text mode, so line ends are compared byte for byte. A file that cannot be opened
// gives empty bytes.
QByteArray ReadFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The saved file is read back through plist and not through the window, so an error in the writer
// cannot be hidden by a matching one in the reader.
TEST_F(RuleforgeTest, SaveFromFreshWindowWritesTheDefaults) {
    // The outer spaces show where trimming happens: the dialog proposes the name with them, while
    // the stored ContestName comes without.
    w->EditContestName->SetText("  Test Contest  ");
    const QString path = scratch.File("Test.plist");
    // Dialog answers are queued before the action that opens the dialog, as the action runs to its
    // end within the call.
    fw::DialogScript::PushFile(path);
    w->_FileSave_Action();
    // the save dialog proposed the name as typed
    EXPECT_EQ(fw::DialogScript::Last().kind, "SaveFile");
    EXPECT_EQ(fw::DialogScript::Last().text, "  Test Contest  .plist");
    EXPECT_EQ(w->StaticFileName->Text(), QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(w->StaticRuleforgeVersion->Text(), "2.1.0");
    EXPECT_EQ(w->filename, path);

    plist doc(path);
    plistDict &r = *doc.root;
    EXPECT_EQ(r.GetType("Application"), "string");
    EXPECT_EQ(r.GetString("Application"), "Ruleforge-Plugin");
    EXPECT_EQ(r.GetString("App-Version"), "2.1.0");
    EXPECT_EQ(r.GetString("ContestName"), "Test Contest");
    EXPECT_EQ(r.GetString("Author"), "");
    EXPECT_EQ(r.GetString("MultiTableName"), "Not used");
    EXPECT_EQ(r.GetString("MultiTableTwoName"), "Not used");
    // These menus are stored as their zero-based row. DiffPointsRules is the exception among the
    // defaults with -1, which is no row at all.
    struct IntKey {
        const char *key;
        int value;
    } ints[] = {{"AllowedModes", 0}, {"QSOsPerModeOrBand", 0}, {"AllowedQSOs", 0},
                {"TXNumber", 0},     {"RXNumber", 0},          {"Multi_1", 0},
                {"Multi_2", 0},      {"WhichPartIsState", 0},  {"WhichPartIsMulti", 0},
                {"PointRules", 0},   {"UseDiffPoints", 0},     {"DiffPointsRules", -1}};
    for (const auto &k : ints) {
        EXPECT_EQ(r.GetType(k.key), "integer") << k.key;
        // The fallback 99 is none of the expected values, so a key that is missing fails here and
        // does not pass as its default.
        EXPECT_EQ(r.GetInteger(k.key, 99), k.value) << k.key;
    }
    struct BoolKey {
        const char *key;
        bool value;
    } bools[] = {
        {"TXNumbersOnly", true},       {"RXNumbersOnly", true},          {"SeparateNums", false},
        {"MultiPerBand", true},        {"MultiPerMode", false},          {"UseWAEList", false},
        {"OwnDXCCallowedM1", true},    {"OwnDXCCallowedM2", true},       {"StateAsM1", false},
        {"CntSupermulti", false},      {"ValidIfNoRxNum", false},        {"AddMultiForSum", false},
        {"DoubleQValid", false},       {"MultiNotInListIsValid", false}, {"Multi1UsesList1Only", false},
        {"DXextraMultiStates", false}, {"DXextraMultiArea", false}};
    for (const auto &k : bools) {
        EXPECT_EQ(r.GetType(k.key), "boolean") << k.key;
        // The fallback is the opposite of the expected value, which makes a missing key fail for
        // true and false alike.
        EXPECT_EQ(r.GetBoolean(k.key, !k.value), k.value) << k.key;
    }
    for (int b : kBands) {
        EXPECT_TRUE(r.GetBoolean(QString("AllowedBand_%1").arg(b), false)) << b;
        // The factor is 1 by default. The fallback 9 lies outside the allowed range of -1 to 6, so
        // it cannot be mistaken for a stored value.
        EXPECT_EQ(r.GetInteger(QString("BandMulti_%1").arg(b), 9), 1) << b;
    }
    // Numbers without a band must leave no key behind, so a writer that simply counts from 1 to 10
    // would fail here.
    for (int b : {4, 6, 8}) {
        EXPECT_FALSE(r.Exists(QString("AllowedBand_%1").arg(b)));
        EXPECT_FALSE(r.Exists(QString("BandMulti_%1").arg(b)));
    }
    // A fresh window saves the continents as false, yet a file without these keys opens with them
    // ticked. The keys therefore have to be written even when nothing is selected.
    for (int k = 1; k <= 7; ++k)
        EXPECT_FALSE(r.GetBoolean(QString("AllowedCont_%1").arg(k), true));
    // 63 is three distances times three mode columns times seven bands; each starts at 1 point.
    for (int n = 1; n <= 63; ++n)
        EXPECT_EQ(r.GetInteger(QString("Points_%1").arg(n), 9), 1) << n;
    // The exception points have no split by distance, so three columns times seven bands give 21.
    for (int n = 1; n <= 21; ++n)
        EXPECT_EQ(r.GetInteger(QString("DiffPoints_%1").arg(n), 9), 0) << n;
    // Fields 3 and 7 start empty, and an empty position is stored as 0. The array counts from 0
    // and the keys from 1, so CabrilloPosition_8 is compared with positions[7], which is 81.
    const int positions[] = {45, 49, 0, 56, 70, 74, 0, 81};
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(r.GetInteger(QString("CabrilloPosition_%1").arg(n), 9), positions[n - 1]) << n;
        EXPECT_EQ(r.GetType(QString("CabrilloDummy_%1").arg(n)), "string");
    }
    for (const char *arr :
         {"MultiList", "MultiList2", "Category", "CategoryOverlay", "ContestCabrilloName"}) {
        // An empty list is still written, as an array without elements, so the key and its type
        // are present in each saved file.
        EXPECT_EQ(r.GetType(arr), "array") << arr;
        EXPECT_EQ(r.child(arr)->count(), 0) << arr;
    }
    EXPECT_EQ(r.GetType("ContestNote"), "string");
    // The checks above name 162 keys; the other 19 are covered by this total alone. A key added to
    // or dropped from the format changes the number.
    EXPECT_EQ(r.count(), 181); // every key of the format, nothing else
}

TEST_F(RuleforgeTest, ContestNameIsRequired) {
    // A name made of spaces counts as no name, because it is trimmed before the check.
    w->EditContestName->SetText("   ");
    // Moves away from the first page, so that the return to page 0, where the name field lies, can
    // be seen. Page values count from 0.
    w->TabPanel1->SetValue(5);
    // No file is queued: the missing name is reported before a save dialog would open, and the one
    // answer is for that message.
    fw::DialogScript::Push("OK");
    w->_FileSaveas_Action();
    EXPECT_EQ(fw::DialogScript::Last().text, "The contest has no name!");
    EXPECT_EQ(w->TabPanel1->Value(), 0);
    EXPECT_TRUE(w->filename.isEmpty());
    EXPECT_EQ(w->StaticFileName->Text(), "Not saved yet");
}

TEST_F(RuleforgeTest, SaveOpenSaveGivesTheSameFile) {
    // a definition far from the defaults
    w->EditContestName->SetText("Helvetia Test");
    w->EditAuthor->SetText("HB9XYZ ");
    w->EditPluginVersion->SetText("1.2");
    // The mode comes before CheckMultiPerMode, which is hidden in a fresh window, where a single
    // mode is set.
    w->PopAllowedModes->SetListIndex(2);
    w->CheckMultiPerMode->SetValue(true);
    w->PopQSOperMode->SetListIndex(1);
    // Switching off 6 m has effects beyond its own key: the file later shows BandMulti_10 as -1
    // and Points_7 as 0.
    w->CheckAllowedBand(10)->SetValue(false);
    w->PopAllowedQSOs->SetListIndex(2);
    w->EditAllowedDXCCs->SetText("HB, HB0, ");
    w->PopTXNumber->SetListIndex(2);
    w->EditTxFixedName->SetText("Canton");
    w->PopRXNumber->SetListIndex(1);
    w->EditRxFixedName->SetText("Canton");
    w->CheckRXNumbersOnly->SetValue(false);
    w->PopFirstMulti->SetListIndex(2);
    w->PopMultiWhichPart->SetListIndex(4);
    // PopSecondMulti and the boxes for the second multiplier are disabled in a fresh window, so
    // the first multiplier is set before them.
    w->PopSecondMulti->SetListIndex(1);
    w->CheckDXCCasMulti2->SetValue(true);
    w->EditDXCCsForM2->SetText("DL, F, ");
    w->CheckStatesAlsoasM2->SetValue(true);
    w->PopStateWhichPart->SetListIndex(1);
    w->PopBandMultiMulti(3)->SetListIndex(2);
    w->PopPointRules->SetListIndex(1);
    // 20 is the highest value a point key may hold. Menu 8 is the 160 m row of the middle column
    // for the own DXCC, from 7 * 1 + 1.
    w->PopPoint(8)->SetListIndex(20);
    // 57 is 42 + 7 * 2 + 1: other continent, third column (Fone), 160 m.
    w->PopPoint(57)->SetListIndex(13);
    w->CheckNoRxNumber->SetValue(true);
    w->PopDiffPointSelect->SetListIndex(1);
    w->PopDiffPointRules->SetListIndex(1);
    w->PopDiffPoint(21)->SetListIndex(0);
    w->PopDiffPoint(19)->SetListIndex(7);
    w->CheckDiffCont(4)->SetValue(true);
    w->ListCategory->AddRow("SINGLE-OP ALL HIGH");
    w->ListCategory->AddRow("MULTI-ONE");
    w->ListCategoryOverlay->AddRow("ROOKIE");
    w->ListContest->AddRow("HELVETIA");
    // Positions are typed as text and stored as integers: the empty field becomes 0, the "5" below
    // becomes 5.
    w->EditCabrillo(3)->SetText("");
    w->EditCabrillo(7)->SetText("5");
    w->EditCabrilloDummy(2)->SetText(" 001 ");
    w->EditCabrilloDummy(4)->SetText("hidden");
    w->TextNote->SetText("Line one\nLine two  ");
    // Taken before the save, so the expected values are those of the window as it was filled in.
    const auto before = Keys();
    const QString first = SaveAs("first.plist");

    // Without a new window the comparison would pass even if opening read nothing, since the old
    // values would still be there.
    Reopen();
    Open(first);
    ExpectSameKeys(Keys(), before);
    EXPECT_EQ(w->StaticRuleforgeVersion->Text(), "2.1.0");
    EXPECT_EQ(w->filename, first);
    const QString second = SaveAs("second.plist");
    // Equal bytes show that opening and saving again neither drops, reorders nor reformats a key.
    EXPECT_EQ(ReadFile(first), ReadFile(second));

    // values that the file must carry exactly
    plist doc(second);
    // Author and the dummy texts lose their outer spaces. The note and the DXCC lists keep theirs,
    // down to the ", " at the end of DXCCsForM2.
    EXPECT_EQ(doc.root->GetString("Author"), "HB9XYZ");
    EXPECT_EQ(doc.root->GetString("CabrilloDummy_2"), "001");
    EXPECT_EQ(doc.root->GetString("CabrilloDummy_4"), "hidden");
    EXPECT_EQ(doc.root->GetInteger("CabrilloPosition_3", 9), 0);
    EXPECT_EQ(doc.root->GetInteger("CabrilloPosition_7", 9), 5);
    EXPECT_TRUE(
        ReadFile(second).contains("<string>Line one\nLine two  </string>")); // the note keeps its line break
    // -1 marks a band that is not allowed, as distinct from 0, which is the menu row "multiply
    // with 0".
    EXPECT_EQ(doc.root->GetInteger("BandMulti_10", 9), -1);
    // Points_7 is the 6 m row of the first column for the own DXCC. Its default would be 1; with
    // the band off it is 0.
    EXPECT_EQ(doc.root->GetInteger("Points_7", 9), 0);
    EXPECT_EQ(doc.root->GetInteger("DiffPoints_19", 9), 7);
    EXPECT_EQ(doc.root->GetString("DXCCsForM2"), "DL, F, ");
    // Array elements are addressed by their position from 0, written as a string, so "1" is the
    // second category.
    EXPECT_EQ(doc.root->child("Category")->GetString("1"), "MULTI-ONE");
}

TEST_F(RuleforgeTest, SaveKeepsKeysOfOtherWritersAndReplacesArrays) {
    // The four width keys are not part of what a fresh window saves. Category holds an old row, to
    // tell replacing from appending.
    const QString path = scratch.Write(
        "Foreign.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                         "<plist version=\"1.0\">\n<dict>\n"
                         "\t<key>Application</key>\n\t<string>Ruleforge-Plugin</string>\n"
                         "\t<key>App-Version</key>\n\t<string>2.1.0</string>\n"
                         "\t<key>ContestName</key>\n\t<string>Foreign</string>\n"
                         "\t<key>ListStatWidth</key>\n\t<string>40,60,60</string>\n"
                         "\t<key>ListMainLogWidth</key>\n\t<string>1*,2*</string>\n"
                         "\t<key>ListLogHistoryWidth</key>\n\t<string>10</string>\n"
                         "\t<key>ListLogLogWidth</key>\n\t<string>20</string>\n"
                         "\t<key>Category</key>\n\t<array>\n\t\t<string>OLD</string>\n\t</array>\n"
                         "</dict>\n</plist>\n");
    Open(path);
    EXPECT_EQ(w->ListCategory->ListCount(), 1);
    w->ListCategory->DeleteAllRows();
    w->ListCategory->AddRow("NEW");
    // Clears the record of the open dialog, so that the check after the save sees nothing but
    // dialogs of the save.
    fw::DialogScript::ClearShown();
    w->_FileSave_Action(); // no dialog: the opened file is the target
    EXPECT_TRUE(fw::DialogScript::Shown().empty());
    w->_FileSave_Action(); // twice: arrays hold their elements once
    plist doc(path);
    EXPECT_EQ(doc.root->GetString("ListStatWidth"), "40,60,60");
    EXPECT_EQ(doc.root->GetString("ListMainLogWidth"), "1*,2*");
    EXPECT_EQ(doc.root->GetString("ListLogHistoryWidth"), "10");
    EXPECT_EQ(doc.root->GetString("ListLogLogWidth"), "20");
    // Appending would give two elements after the first save and three after the second. The
    // assert stops here, before the element is read.
    ASSERT_EQ(doc.root->child("Category")->count(), 1);
    EXPECT_EQ(doc.root->child("Category")->GetString("0"), "NEW");
}

TEST_F(RuleforgeTest, OpeningRefusesOtherFilesAndKeepsTheWindow) {
    w->EditContestName->SetText("Previous");
    // The save gives the window a current file, and the name is then changed. "Kept" and prev can
    // thus be told from a reset window and from a reload of the old file.
    const QString prev = SaveAs("prev.plist");
    w->EditContestName->SetText("Kept");
    const QString text = scratch.Write("note.plist", "just some text\n");
    const QString other = scratch.Write(
        "other.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                       "\t<key>Application</key>\n\t<string>Landlist</string>\n</dict>\n</plist>\n");
    // One file is no property list, the other is a valid one whose Application key names another
    // program. Both get the same message.
    for (const QString &path : {text, other}) {
        // BeepCount is a running total, so it is read before each attempt and compared afterwards.
        const int beeps = fw::BeepCount();
        Open(path, {"OK"});
        EXPECT_EQ(fw::DialogScript::Last().text, "Not a Ruleforge file!");
        EXPECT_GT(fw::BeepCount(), beeps);
        EXPECT_EQ(w->EditContestName->Text(), "Kept");
        EXPECT_EQ(w->filename, prev);
    }
}

// A file too deeply nested to read, or one with a number its key cannot hold, is refused
// with a message that says so.
TEST_F(RuleforgeTest, OpeningSaysWhyADefinitionIsRefused) {
    w->EditContestName->SetText("Kept");
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                            "\t<key>Application</key>\n\t<string>Ruleforge-Plugin</string>\n";
    const QByteArray tail = "</dict>\n</plist>\n";
    // Each body goes between head and tail, so the marker is right and the refusal comes from the
    // body alone. The two range messages name the key, the value found and the allowed limits.
    const struct {
        const char *name;
        QByteArray body;
        const char *message;
    } cases[] = {
        {"deep.plist",
         "\t<key>Deep</key>\n" + QByteArray("<dict>\n<key>d</key>\n").repeated(600) +
             QByteArray("</dict>\n").repeated(600),
         "This file is nested too deeply to be read!"},
        {"bands.plist", "\t<key>BandMulti_3</key>\n\t<integer>-3</integer>\n",
         "Not a valid Ruleforge file: BandMulti_3 holds -3 (allowed: -1 to 6)"},
        {"points.plist", "\t<key>Points_1</key>\n\t<integer>99999</integer>\n",
         "Not a valid Ruleforge file: Points_1 holds 99999 (allowed: 0 to 20)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int beeps = fw::BeepCount();
        Open(scratch.Write(c.name, head + c.body + tail), {"OK"});
        EXPECT_EQ(fw::DialogScript::Last().text, c.message);
        EXPECT_GT(fw::BeepCount(), beeps);
        // The window is not reopened between the cases, so each refusal must leave it as it was
        // for the next.
        EXPECT_EQ(w->EditContestName->Text(), "Kept");
    }
}

TEST_F(RuleforgeTest, OpenWithOnlyTheMarkerUsesTheReaderDefaults) {
    // The marker differs in case from what the editor writes and is still accepted, so it is
    // compared without regard to case.
    const QString path = scratch.Write(
        "min.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                     "\t<key>Application</key>\n\t<string>RULEFORGE-plugin</string>\n"
                     "</dict>\n</plist>\n");
    Open(path, {"OK"}); // no version: older
    EXPECT_EQ(fw::DialogScript::Last().text,
              "This contest template was created with an older version of Ruleforge");
    EXPECT_EQ(w->StaticRuleforgeVersion->Text(), "");
    // The values for missing keys are not those of a fresh window: the author reads "Unknown"
    // instead of empty, and the continents are ticked instead of clear.
    EXPECT_EQ(w->EditAuthor->Text(), "Unknown");
    for (int b : kBands)
        EXPECT_TRUE(w->CheckAllowedBand(b)->Value());
    for (int k = 1; k <= 7; ++k)
        EXPECT_TRUE(w->CheckAllowedCont(k)->Value());
    EXPECT_TRUE(w->CheckOwnDXCCallowedForM1->Value());
    EXPECT_TRUE(w->CheckOwnDXCCallowedForM2->Value());
    EXPECT_FALSE(w->CheckTXNumbersOnly->Value());
    EXPECT_FALSE(w->CheckRXNumbersOnly->Value());
    EXPECT_FALSE(w->CheckMultiPerBand->Value());
    // A missing point key or band factor reads as 0, while a fresh window has 1. The writer must
    // therefore store the 1 explicitly.
    EXPECT_EQ(w->PopPoint(8)->ListIndex(), 0);
    EXPECT_EQ(w->PopBandMultiMulti(1)->ListIndex(), 0);
    // A missing position appears as the text "0", neither empty nor the 45 that a fresh window
    // proposes.
    EXPECT_EQ(w->EditCabrillo(1)->Text(), "0");
    EXPECT_EQ(w->ListCategory->ListCount(), 0);
    EXPECT_EQ(w->PopMultiName->ListIndex(), 0);
}

TEST_F(RuleforgeTest, VersionsCompareAsNumbersOnOpening) {
    // Compared as text, "10.0.0" would sort before "2.1.0" and bring the message. "3.0" shows that
    // two parts are enough, and "2.1.0" that an equal version is not older.
    const struct {
        const char *version;
        bool message;
    } cases[] = {{"2.0.12", true}, {"10.0.0", false}, {"2.1.0", false},
                 {"2.1.1", false}, {"3.0", false},    {"1.9.9", true}};
    for (const auto &c : cases) {
        const QString path =
            scratch.Write(QString("v%1.plist").arg(c.version),
                          QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                                     "<dict>\n\t<key>Application</key>\n\t<string>Ruleforge-Plugin</string>\n"
                                     "\t<key>App-Version</key>\n\t<string>") +
                              c.version + "</string>\n</dict>\n</plist>\n");
        fw::DialogScript::ClearShown();
        // An answer is queued just for the cases that show the message, as an unused one would be
        // left in the queue for a later dialog.
        Open(path, c.message ? QStringList{"OK"} : QStringList{});
        EXPECT_EQ(
            ShownTexts().contains("This contest template was created with an older version of Ruleforge"),
            c.message)
            << c.version;
        EXPECT_EQ(w->StaticRuleforgeVersion->Text(), c.version);
    }
}

// When a file holds both options, adding multipliers wins: the super multiplier is cleared and its
// box disabled.
TEST_F(RuleforgeTest, BothStoredOptionsLeaveSuperMultiplierCleared) {
    w->EditContestName->SetText("X");
    // CheckCntAsSupermulti is disabled while no multiplier is in use, so the first multiplier is
    // set before it.
    w->PopFirstMulti->SetListIndex(1);
    w->CheckCntAsSupermulti->SetValue(true);
    const QString path = SaveAs("x.plist");
    {
        plist doc(path);
        doc.root->SetBoolean("AddMultiForSum", true);
        doc.Save();
    }
    Reopen();
    Open(path);
    EXPECT_TRUE(w->CheckAddMultiForSum->Value());
    EXPECT_FALSE(w->CheckCntAsSupermulti->Value());
    EXPECT_FALSE(w->CheckCntAsSupermulti->Enabled());
}

TEST_F(RuleforgeTest, UnwritableFileIsReportedAndNotClaimedAsSaved) {
    w->EditContestName->SetText("Blocked");
    // A plain file stands where the path needs a folder, so the save fails without relying on
    // access rights.
    const QString blocker = scratch.Write("blocker", "a file, not a folder");
    const QString path = blocker + "/Blocked.plist";
    fw::DialogScript::PushFile(path);
    fw::DialogScript::Push("OK");
    w->_FileSaveas_Action();
    EXPECT_TRUE(fw::DialogScript::Last().text.startsWith("The contest definition could not be saved"));
    // The file name, the version label and the current file change after a successful save, not
    // before, so all three still show the unsaved state here.
    EXPECT_EQ(w->StaticFileName->Text(), "Not saved yet");
    EXPECT_EQ(w->StaticRuleforgeVersion->Text(), "----");
    EXPECT_TRUE(w->filename.isEmpty());
    EXPECT_TRUE(w->HasUnsavedChanges());

    // a file that is no property list is not written over
    const QString text = scratch.Write("text.plist", "not a plist\n");
    fw::DialogScript::PushFile(text);
    fw::DialogScript::Push("OK");
    w->_FileSaveas_Action();
    // The target exists but cannot be read as a property list. The save gives up and leaves its
    // bytes alone, although the dialog returned that path.
    EXPECT_EQ(ReadFile(text), QByteArray("not a plist\n"));
    EXPECT_TRUE(w->filename.isEmpty());
}

TEST_F(RuleforgeTest, CancelledDialogsForgetTheFile) {
    w->EditContestName->SetText("C");
    const QString path = SaveAs("c.plist");
    fw::DialogScript::PushCancel();
    w->_FileSaveas_Action();
    // Cancelling clears the current file even though the earlier save succeeded. The label still
    // shows the old path, so it is no sign of where the next save goes.
    EXPECT_TRUE(w->filename.isEmpty());
    EXPECT_EQ(w->StaticFileName->Text(), QFileInfo(path).absoluteFilePath());
    fw::DialogScript::PushCancel(); // the next Save asks again
    w->_FileSave_Action();
    EXPECT_EQ(fw::DialogScript::Last().kind, "SaveFile");
}

TEST_F(RuleforgeTest, ClosingWithUnsavedChangesAsksFirst) {
    EXPECT_FALSE(w->HasUnsavedChanges());
    w->PopPoint(9)->SetListIndex(5);
    EXPECT_TRUE(w->HasUnsavedChanges());
    // Cancel makes Close return false and keeps the window and its changes.
    fw::DialogScript::Push("Cancel");
    EXPECT_FALSE(w->Close());
    EXPECT_EQ(fw::DialogScript::Last().kind, "MessageDialog");
    EXPECT_FALSE(w->IsClosed());

    // "Save" with a name missing: the save is refused, the window stays
    w->EditContestName->SetText("");
    // Two answers in the order of the dialogs: "Save" to the question, then "OK" to the message
    // about the missing name. A refused save also stops the closing.
    fw::DialogScript::Push("Save");
    fw::DialogScript::Push("OK");
    EXPECT_FALSE(w->Close());

    // "Save" with a name: saved, then closed
    w->EditContestName->SetText("Closing");
    const QString path = scratch.File("closing.plist");
    fw::DialogScript::Push("Save");
    fw::DialogScript::PushFile(path);
    EXPECT_TRUE(w->Close());
    plist doc(path);
    EXPECT_EQ(doc.root->GetInteger("Points_9", 0), 5);
    // The closed window must not be used any more, so w is pointed at the new instance, which
    // starts without unsaved changes.
    w = &fw::Instance<WinMain>();
    EXPECT_FALSE(w->HasUnsavedChanges());
    w->EditAuthor->SetText("me");
    fw::DialogScript::Push("Don't Save");
    EXPECT_TRUE(w->Close());
    // Leaves the fixture with an open window again after the last close.
    w = &fw::Instance<WinMain>();
}

TEST_F(RuleforgeTest, WindowPlaceIsKeptInThePreferences) {
    w->SetTitle("Another title");
    w->SetLeft(77);
    // Closing is what writes the place and title, so the preferences are read after it.
    Discard(w);
    plist prefs(fw::Paths::PreferencesFile("RuleforgeOwn.plist"));
    plistDict *e = prefs.root->child("WinMain");
    // An assert, because the next lines go through the pointer.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetString("windowName"), "Another title");
    EXPECT_EQ(e->child("WindowPos")->GetInteger("width", 0), 775);
    EXPECT_EQ(e->child("WindowPos")->GetInteger("height", 0), 554);
    w = &fw::Instance<WinMain>();
    EXPECT_EQ(w->Title(), "Another title");
}

// A key that the file holds with another type takes the operator's value;
// before, the old value stayed while the save counted as done.
TEST_F(RuleforgeTest, SaveStoresValuesOverKeysOfAnotherType) {
    // Three keys have a type the editor does not write: a string for points, an integer for a box
    // and an array for the note.
    const QString path = scratch.Write(
        "mistyped.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                          "\t<key>Application</key>\n\t<string>Ruleforge-Plugin</string>\n"
                          "\t<key>App-Version</key>\n\t<string>2.1.0</string>\n"
                          "\t<key>ContestName</key>\n\t<string>Mistyped</string>\n"
                          "\t<key>Points_9</key>\n\t<string>x</string>\n"
                          "\t<key>UseWAEList</key>\n\t<integer>1</integer>\n"
                          "\t<key>ContestNote</key>\n\t<array>\n\t\t<string>a</string>\n\t</array>\n"
                          "</dict>\n</plist>\n");
    Open(path);
    // A value of the wrong type reads like a missing one, so the menu shows 0.
    EXPECT_EQ(w->PopPoint(9)->ListIndex(), 0);
    w->PopPoint(9)->SetListIndex(5);
    w->CheckUseWAE->SetValue(true);
    w->TextNote->SetText("kept");
    w->_FileSave_Action();
    EXPECT_FALSE(w->HasUnsavedChanges());
    {
        plist doc(path);
        EXPECT_EQ(doc.root->GetType("Points_9"), "integer");
        EXPECT_EQ(doc.root->GetType("UseWAEList"), "boolean");
        EXPECT_EQ(doc.root->GetType("ContestNote"), "string");
    }
    // The values are checked in a new window, so they must come from the file.
    Reopen();
    Open(path);
    EXPECT_EQ(w->PopPoint(9)->ListIndex(), 5);
    EXPECT_TRUE(w->CheckUseWAE->Value());
    EXPECT_EQ(w->TextNote->Text(), "kept");
}
