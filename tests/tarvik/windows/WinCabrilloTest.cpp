// The Cabrillo header form as the operator uses it: defaults, kept fields, the contest and
// category choices, refusals, and Save writing the Cabrillo file and the summary sheet.
#include "tarvik/windows/WinCabrillo.h"
#include "tests/common/CaptionFit.h"
#include "tests/tarvik/logio/LogioTestSupport.h"

#include "tarvik/logdb/DBModul.h"
#include "tarvik/logio/CabrilloWriter.h"

#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtTest/QTest>

using namespace tarvik;
using namespace logiotest;

namespace {

// The files in the log's folder, the open log's journal files aside.
QStringList FilesBesideTheLog(const QString &folder) {
    QStringList files = QDir(folder).entryList(QDir::Files);
    // SQLite keeps these side files next to a database that is open in write-ahead mode. Their
    // presence depends on the connection and not on the form, so they would upset the exact file
    // lists compared below.
    files.removeIf([](const QString &f) { return f.endsWith("-wal") || f.endsWith("-shm"); });
    return files;
}

// Each test gets its own folder, log and preferences file. The form is filled from source when it
// is built, so a test changes source before it calls Form().
class WinCabrilloTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::DialogScript::Clear();
        prefsFile = fw::Paths::PreferencesFile("TarvikOwn.plist");
        // The form remembers fields between openings through this file. Left over from an earlier
        // run, it would change the defaults the tests expect.
        QFile::remove(prefsFile);
        ASSERT_TRUE(dir.isValid());
        fw::Database db;
        ASSERT_TRUE(MakeLog(db, File("log.rsd"), 1, "wwdx.sql"));
        // The log is created through a separate connection, which is closed before DBModul opens
        // the same file.
        db.Close();
        DBModul::DBInit(File("log.rsd"));
        ASSERT_TRUE(DBModul::DBisConnected);
        source.contestIdx = 1;
        source.myCall = "QX1AA";
        source.totalPoints = 104;
        source.modeIndex = 0;
        source.operatingHours = 3.5;
        // The score line goes into the summary sheet as it stands. Its numbers agree with
        // totalPoints: 13 x 8 = 104.
        source.scoreLine = "13 QSO Pts x 8 Mpl = 104 Total";
        source.statistics.headings = {" ", "DXCC", "CQ", "QSO", "Double", "Total"};
        for (const char *band :
             {"160m:", "80m:", "40m:", "30m:", "20m:", "17m:", "15m:", "12m:", "10m:", "6m:"})
            source.statistics.rows.push_back({band, "", "", "", "", ""});
        // Index 4 is 20m in the band list above, so this row replaces an empty one. A change to
        // the order of the bands has to move the index too.
        source.statistics.rows[4] = {"20m:", "1", "1", "2", "0", "2"};
        source.statistics.rows.push_back({"Total:", "4", "4", "5", "0", "5"});
        source.statistics.rows.push_back({"Sum:", "4", "4", "5", "0", "5"});
    }
    void TearDown() override {
        // InstanceIfOpen() finds a form the test left open without building a new one. The form is
        // closed before the log, and the preferences go last so that fields stored on closing go
        // with them.
        if (auto *w = fw::InstanceIfOpen<WinCabrillo>())
            w->Close();
        DBModul::Close();
        QFile::remove(prefsFile);
        // A scripted answer still waiting means that a dialog the test expected never came up.
        EXPECT_EQ(fw::DialogScript::Pending(), 0) << "answers left unused";
        fw::DialogScript::Clear();
    }

    QString File(const QString &name) const { return dir.filePath(name); }
    // To get a form with other source values, close the open one first and then call this again.
    WinCabrillo &Form() { return WinCabrillo::Instance(source); }

    // Messages and save dialogs shown since the last call.
    static QStringList Shown(const QString &kind) {
        // Picks the entries of one kind, in the order shown. Reading does not empty the record;
        // ClearShown() does, so a test that saves more than once calls it in between.
        QStringList out;
        for (const auto &r : fw::DialogScript::Shown())
            if (r.kind == kind)
                out << r.text;
        return out;
    }

    // The folder is deleted with the fixture, after TearDown() has closed the log inside it.
    QTemporaryDir dir;
    QString prefsFile;
    logio::ExportSource source;
};

TEST_F(WinCabrilloTest, OpensWithDefaultsAndTheLogsContestNames) {
    WinCabrillo &w = Form();
    EXPECT_EQ(w.Title(), "Cabrillo");
    EXPECT_EQ(w.EditText(1)->Text(), "QX1AA");
    EXPECT_EQ(w.EditText(12)->Text(), "104");
    EXPECT_EQ(w.EditText(15)->Text(), "Tarvik Ver. 3.2.13  by Ulvo, QQ0XYZ");
    EXPECT_EQ(w.PopContest->ListCount(), 3);
    EXPECT_EQ(w.PopContest->Text(), "CQ-WW-CW");
    // The category popups are numbered 3 to 11 without a gap. Index 0 is the first choice in each.
    for (int i = 3; i <= 11; ++i)
        EXPECT_EQ(w.PopupCategorie(i)->ListIndex(), 0) << i;
    EXPECT_EQ(w.PopupCategorieOld->ListCount(), 1);
    EXPECT_EQ(w.PopupCategorieOld->Text(), "Use ver. 3");
    EXPECT_TRUE(w.CheckLineFeed->Value()); // no stored choice yet
    EXPECT_EQ(w.StaticName(18)->Text(), "ADDRESS:");
    EXPECT_EQ(w.StaticName(24)->Text(), "OFFTIME:");
    // The control numbers have gaps. Has() asks whether a number exists, which a caller must know
    // before using it as an index.
    EXPECT_FALSE(w.EditText.Has(3) || w.EditText.Has(13) || w.PopupCategorie.Has(2) || w.EditOff.Has(6));
}

TEST_F(WinCabrilloTest, ModeChoosesNoContestWhenNoneFits) {
    source.modeIndex = 3; // BPSK
    // -1 means nothing is selected. The form does not fall back to the first name, so Save would
    // refuse until the operator chooses.
    EXPECT_EQ(Form().PopContest->ListIndex(), -1);
}

TEST_F(WinCabrilloTest, MasksMakeCapitalsAndLimitLength) {
    WinCabrillo &w = Form();
    // The field starts out holding the log's call, which would use up part of the length limit.
    w.EditText(1)->SetText("");
    w.EditText(1)->TypeText("qx1aa/" + QString(30, 'p'));
    // The limit is 31 characters: "QX1AA/" takes 6, so 25 of the 30 typed letters remain.
    EXPECT_EQ(w.EditText(1)->Text(), "QX1AA/" + QString(25, 'P'));
    w.EditText(20)->TypeText("qx1aa " + QString(170, 'b'));
    // 6 + 170 = 176 characters were typed and 171 are kept. The space passes the mask, as a list
    // of operators needs it.
    EXPECT_EQ(w.EditText(20)->Text().size(), 171);
    EXPECT_TRUE(w.EditText(20)->Text().startsWith("QX1AA BBB"));
    w.EditText(16)->TypeText(QString(300, 'n'));
    EXPECT_EQ(w.EditText(16)->Text().size(), 300);
}

TEST_F(WinCabrilloTest, CancelKeepsTheStoredFieldsOnly) {
    WinCabrillo &w = Form();
    // These are the fields that survive a Cancel. Field 18 is blank on purpose, to show that an
    // emptied field is stored as empty.
    const std::map<int, QString> typed{{2, "DX"}, {14, "Made-up Club"}, {16, "Ann Example"}, {17, "Road 1"},
                                       {18, ""},  {19, "Sample Town"},  {20, "QX1AA QX2BB"}};
    for (const auto &[i, text] : typed)
        w.EditText(i)->SetText(text);
    // From here on the fields are not remembered, apart from the line feed choice. The call comes
    // from source again, and the soapbox, off times and categories start afresh.
    w.EditText(1)->SetText("QX9ZZ");
    w.EditSoup->SetText("soapbox");
    w.EditOff(0)->SetText("2010-11-27 0100");
    w.PopupCategorie(3)->SetListIndex(1);
    w.CheckLineFeed->SetValue(false);
    w.PushCancel->Push();
    EXPECT_TRUE(w.IsClosed());

    WinCabrillo &again = Form();
    for (const auto &[i, text] : typed)
        EXPECT_EQ(again.EditText(i)->Text(), text) << i;
    EXPECT_EQ(again.EditText(1)->Text(), "QX1AA");
    EXPECT_EQ(again.EditSoup->Text(), "");
    EXPECT_EQ(again.EditOff(0)->Text(), "");
    EXPECT_EQ(again.PopupCategorie(3)->ListIndex(), 0);
    EXPECT_FALSE(again.CheckLineFeed->Value());
    plist prefs(prefsFile);
    EXPECT_EQ(prefs.root->GetString("CabField14", "?"), "Made-up Club");
    // The fallback "?" tells a stored empty string from a key that was never written. The line
    // below uses true as its fallback for the same reason, since the stored choice is false.
    EXPECT_EQ(prefs.root->GetString("CabField18", "?"), "");
    EXPECT_FALSE(prefs.root->GetBoolean("UseWindowsLinefeed", true));
}

TEST_F(WinCabrilloTest, RefusalsLeaveTheFormOpenAndWriteNothing) {
    struct Case {
        const char *what;
        std::function<void(WinCabrillo &)> spoil;
        const char *message;
    };
    // Each case spoils a form that could otherwise be saved. The last one breaks both rules and
    // expects one message, which fixes the order: the contest is checked before the call.
    const Case cases[] = {
        {"no contest", [](WinCabrillo &w) { w.PopContest->SetListIndex(-1); }, "No Contest selected !"},
        {"no call", [](WinCabrillo &w) { w.EditText(1)->SetText(""); }, "No Call given !"},
        {"both",
         [](WinCabrillo &w) {
             w.PopContest->SetListIndex(-1);
             w.EditText(1)->SetText("");
         },
         "No Contest selected !"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WinCabrillo &w = Form();
        c.spoil(w);
        // The answer has to be queued before Push(), because the message box comes up while Save
        // is running.
        fw::DialogScript::Push("OK");
        w.PushSave->Push();
        EXPECT_FALSE(w.IsClosed());
        EXPECT_FALSE(w.CheckLineFeed->Visible());
        EXPECT_EQ(Shown("MsgBox"), QStringList{c.message});
        EXPECT_TRUE(Shown("SaveFile").isEmpty());
        EXPECT_EQ(FilesBesideTheLog(dir.path()), QStringList{"log.rsd"});
        // The record is emptied and the form closed, so the next case sees only its own message
        // and starts with a valid contest and call.
        fw::DialogScript::ClearShown();
        w.Close();
    }
}

TEST_F(WinCabrilloTest, SaveWritesTheCabrilloFileAndTheSheetThenCloses) {
    // The slash would split a file name into folder and file, so it becomes an underscore: QX1AA/P
    // gives QX1AA_P.cbr. The names follow source.myCall and not the call field, which is set to
    // QX1AA below.
    source.myCall = "QX1AA/P"; // the default names carry no folder
    WinCabrillo &w = Form();
    w.EditText(1)->SetText("QX1AA");
    w.PopupCategorie(8)->SetListIndex(2); // TWO: numbered QSO lines
    w.EditSoup->SetText("Fine conditions.");
    // The values are read before Save, because a successful Save closes the form.
    const logio::CabrilloForm form = w.FormValues();
    // Answers are used in the order they were pushed: the Cabrillo file first, then the summary
    // sheet.
    fw::DialogScript::PushFile(File("out.cbr"));
    fw::DialogScript::PushFile(File("out_Summary.txt"));
    w.PushSave->Push();
    EXPECT_TRUE(w.IsClosed());
    EXPECT_EQ(Shown("SaveFile"), QStringList({"QX1AA_P.cbr", "QX1AA_P_Summary.txt"}));

    logio::CabrilloJob job;
    job.form = form;
    job.contestIdx = 1;
    job.myCall = "QX1AA/P";
    // The writer is run again with the same form values, so the byte comparison shows that Save
    // passed on everything the operator entered. The checks that follow pin parts of the text
    // itself, which the comparison alone would not.
    const logio::TextResult want = logio::CabrilloText(*DBModul::DBase, job);
    ASSERT_TRUE(want.ok());
    EXPECT_EQ(ReadFile(File("out.cbr")), want.text.toUtf8());
    EXPECT_TRUE(want.text.contains("SOAPBOX: Fine conditions.\r\n"));
    // The 0 at the end of the line is the transmitter number. It is there because category 8 was
    // set to TWO.
    EXPECT_TRUE(want.text.contains("QX1AA/P       599     14 QZ9ZZ         599      5 0\r\n"));
    const QByteArray sheet = ReadFile(File("out_Summary.txt"));
    EXPECT_TRUE(sheet.contains("                  Result: 13 QSO Pts x 8 Mpl = 104 Total\r\n"));
    EXPECT_TRUE(sheet.contains("          OPERATING TIME: 3.5 hours\r\n"));
    // The five values of a row are right-aligned in columns of ten characters, and a blank line
    // follows the row.
    EXPECT_TRUE(sheet.contains("\r\n       20m:         1         1         2         0         2\r\n\r\n"));
    // The sheet ends with its last row, without a closing line break.
    EXPECT_TRUE(sheet.endsWith("       Sum:         4         4         5         0         5"));
}

TEST_F(WinCabrilloTest, CancelInTheCabrilloFileDialogEndsTheExport) {
    WinCabrillo &w = Form();
    // With the record emptied first, the size of 1 below covers dialogs of every kind, message
    // boxes included.
    fw::DialogScript::ClearShown();
    fw::DialogScript::PushCancel();
    w.PushSave->Push();
    // Cancelling the file dialog ends the export without a message, and the form closes as it does
    // after a finished save.
    EXPECT_TRUE(w.IsClosed());
    ASSERT_EQ(fw::DialogScript::Shown().size(), 1u) << "no summary-sheet dialog follows";
    EXPECT_EQ(fw::DialogScript::Shown()[0].title, "Save Cabrillo log as:");
    EXPECT_EQ(FilesBesideTheLog(dir.path()), QStringList({"log.rsd"}));
}

TEST_F(WinCabrilloTest, AFileThatCannotBeWrittenIsReportedAndTheFormStays) {
    WinCabrillo &w = Form();
    // The folder does not exist, so the file cannot be created. The OK pushed next answers the
    // message that reports it.
    fw::DialogScript::PushFile(File("missing/folder/out.cbr"));
    fw::DialogScript::Push("OK");
    w.PushSave->Push();
    EXPECT_FALSE(w.IsClosed());
    ASSERT_EQ(Shown("MsgBox").size(), 1);
    EXPECT_TRUE(Shown("MsgBox")[0].startsWith("The file could not be written: "));
    EXPECT_EQ(Shown("SaveFile").size(), 1); // no sheet after a failed file

    fw::DialogScript::ClearShown();
    // On the second try the Cabrillo file succeeds and the sheet fails. The file already written
    // stays on disk, and the form stays open so that the operator can save again.
    fw::DialogScript::PushFile(File("out.cbr"));
    fw::DialogScript::PushFile(File("missing/folder/sheet.txt"));
    fw::DialogScript::Push("OK");
    w.PushSave->Push();
    EXPECT_FALSE(w.IsClosed());
    EXPECT_TRUE(QFileInfo::exists(File("out.cbr")));
    EXPECT_EQ(Shown("MsgBox").size(), 1);
}

TEST_F(WinCabrilloTest, NoOpenLogIsRefused) {
    WinCabrillo &w = Form();
    // The form was built while the log was open. Save checks for the log itself and refuses before
    // it asks for a file name.
    DBModul::Close();
    fw::DialogScript::Push("OK");
    w.PushSave->Push();
    EXPECT_FALSE(w.IsClosed());
    EXPECT_EQ(Shown("MsgBox"), QStringList{"You have to open/create a logfile first!"});
}

TEST_F(WinCabrilloTest, DefinitionChoicesAndTheVersionPopup) {
    contestdef::ContestDefinition def;
    def.Category = {"SINGLE-OP ALL HIGH", "MULTI-TWO"};
    def.CategoryOverlay = {"YOUTH"};
    def.ContestCabrilloName = {"HELVETIA"};
    // The contest names and the extra categories come from the definition here, not from a
    // built-in contest.
    source.contestIdx = 99;
    source.definition = def;
    WinCabrillo &w = Form();
    EXPECT_EQ(w.PopContest->ListCount(), 1);
    EXPECT_EQ(w.PopContest->Text(), "HELVETIA");
    // Five choices are fixed and the definition's overlay follows them, so YOUTH lands at index 5.
    EXPECT_EQ(w.PopupCategorie(11)->ListCount(), 6);
    EXPECT_EQ(w.PopupCategorie(11)->List(5), "YOUTH");
    // "Use ver. 3" comes first, then the two entries of Category. Index 2 is therefore MULTI-TWO.
    EXPECT_EQ(w.PopupCategorieOld->ListCount(), 3);
    EXPECT_EQ(w.PopupCategorieOld->ListIndex(), 0);

    w.PopupCategorie(3)->SetListIndex(1);
    w.PopupCategorie(11)->SetListIndex(5);
    // Choosing an old-style category switches the form to version 2. Popups 3 to 10 are reset and
    // locked because the single category replaces them, while the overlay in 11 keeps its value.
    w.PopupCategorieOld->SetListIndex(2);
    for (int i = 3; i <= 10; ++i) {
        EXPECT_EQ(w.PopupCategorie(i)->ListIndex(), 0) << i;
        EXPECT_FALSE(w.PopupCategorie(i)->Enabled()) << i;
    }
    EXPECT_TRUE(w.PopupCategorie(11)->Enabled());
    EXPECT_EQ(w.PopupCategorie(11)->Text(), "YOUTH");
    const logio::CabrilloForm form = w.FormValues();
    EXPECT_TRUE(form.version2);
    EXPECT_EQ(form.category2, "MULTI-TWO");
    EXPECT_TRUE(logio::TransmitterNumbered(form));

    w.PopupCategorieOld->SetListIndex(0);
    for (int i = 3; i <= 10; ++i)
        EXPECT_TRUE(w.PopupCategorie(i)->Enabled()) << i;
    // Going back to version 3 unlocks the popups but does not bring back the choice made before:
    // popup 3 stood at 1 and is now at 0.
    EXPECT_EQ(w.PopupCategorie(3)->ListIndex(), 0);
}

// A definition whose Cabrillo tab was left empty: the contest name is typed in the popup's
// place, and Save without one says where the name is set.
TEST_F(WinCabrilloTest, ADefinitionWithoutContestNamesLetsTheNameBeTyped) {
    contestdef::ContestDefinition def;
    source.contestIdx = 99;
    source.definition = def;
    WinCabrillo &w = Form();
    w.Show();
    w.activateWindow();
    // The key clicks below go to the application's focus widget, which exists only while a window
    // is active.
    QApplication::setActiveWindow(&w);
    EXPECT_FALSE(w.PopContest->Visible());
    ASSERT_TRUE(w.EditContest->Visible());
    // The text field covers the popup's place and is one pixel taller at the top and at the
    // bottom. A popup from y = 100 with height 20 gives a field from y = 99 with height 22.
    EXPECT_EQ(w.EditContest->geometry(), w.PopContest->geometry().adjusted(0, -1, 0, 1));

    // Save with no name: refused, and the operator is told where the name is set.
    w.EditText(2)->SetFocus();
    fw::DialogScript::Push("OK");
    // Return triggers Save from whichever field has the focus, so no button is pushed here.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const QStringList refused = Shown("MsgBox");
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].startsWith("No Contest given !\n")) << refused[0].toStdString();
    EXPECT_TRUE(refused[0].contains("Cabrillo tab")) << refused[0].toStdString();
    EXPECT_FALSE(w.IsClosed());

    // Typed by keys (in capitals), it heads the file.
    w.EditContest->SetFocus();
    QTest::keyClicks(QApplication::focusWidget(), "xy-dx-test");
    EXPECT_EQ(w.EditContest->Text(), "XY-DX-TEST");
    fw::DialogScript::PushFile(File("typed.cbr"));
    // Cancel in the second dialog skips the sheet only. The Cabrillo file is already written, and
    // the form closes.
    fw::DialogScript::PushCancel(); // no summary sheet
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(w.IsClosed());
    EXPECT_TRUE(ReadFile(File("typed.cbr")).contains("\r\nCONTEST: XY-DX-TEST\r\n"));
    EXPECT_FALSE(QFileInfo::exists(File("typed_Summary.txt")));
}

// The log's QSOs, not the mode shown, choose the contest; the operator may choose another.
TEST_F(WinCabrilloTest, TheLogsModesChooseTheContest) {
    source.modeIndex = 2;                 // SSB shown
    source.logModes = {7, 0, 1, 0, 0, 0}; // 7 CW, 1 SSB QSO
    WinCabrillo &w = Form();
    EXPECT_EQ(w.PopContest->Text(), "CQ-WW-CW");
    // The automatic choice is just a starting point: the name selected here is the one written to
    // the file, even though most QSOs are CW.
    w.PopContest->SetListIndex(2);
    fw::DialogScript::PushFile(File("ssb.cbr"));
    fw::DialogScript::PushCancel();
    w.PushSave->Push();
    EXPECT_TRUE(ReadFile(File("ssb.cbr")).contains("\r\nCONTEST: CQ-WW-SSB\r\n"));
    w.Close();

    contestdef::ContestDefinition def;
    def.ContestCabrilloName = {"XY-DX-CW", "XY-DX-SSB", "XY-DX-MIXED"};
    source.contestIdx = 99;
    source.definition = def;
    // The same counts, 7 CW and 1 SSB, select the MIXED name once the list offers one.
    EXPECT_EQ(Form().PopContest->Text(), "XY-DX-MIXED");
    Form().Close();
    // Two counts are above zero here as well, 4 at index 2 and 1 at index 4, yet this pair selects
    // the SSB name and not MIXED.
    source.logModes = {0, 0, 4, 0, 1, 0};
    EXPECT_EQ(Form().PopContest->Text(), "XY-DX-SSB");
    EXPECT_TRUE(Form().PopContest->Visible());
    EXPECT_FALSE(Form().EditContest->Visible());
}

TEST_F(WinCabrilloTest, ReturnSavesAndEscapeCancels) {
    WinCabrillo &w = Form();
    w.Show();
    // Return is recognised by the refusal it causes. That also keeps the form open, so Escape can
    // be tried on the same form.
    w.PopContest->SetListIndex(-1);
    w.EditText(2)->SetFocus();
    fw::DialogScript::Push("OK");
    w.EditText(2)->SimulateKey(Qt::Key_Return);
    EXPECT_EQ(Shown("MsgBox"), QStringList{"No Contest selected !"});
    EXPECT_FALSE(w.IsClosed());
    w.EditText(2)->SimulateKey(Qt::Key_Escape);
    EXPECT_TRUE(w.IsClosed());
}

TEST_F(WinCabrilloTest, VhfContestOffersNoContestName) {
    source.contestIdx = 10;
    EXPECT_EQ(Form().PopContest->ListCount(), 0);
}

TEST_F(WinCabrilloTest, ResetPositionMovesTheForm) {
    WinCabrillo &w = Form();
    w.Show();
    // The form is first moved away from the reset position, so that 50 and 20 can only come from
    // the action.
    w.SetLeft(300);
    w.SetTop(300);
    EXPECT_TRUE(w._WindowResetPosition_Action());
    EXPECT_EQ(w.Top(), 50);
    EXPECT_EQ(w.Left(), 20);
}

TEST_F(WinCabrilloTest, EveryCaptionFitsItsBox) {
    WinCabrillo &w = Form();
    w.Show();
    w.EditSoup->SetText("Twelve days on the island.");
    testsupport::ExpectCaptionsFit(w, "tarvik-WinCabrillo");
    // The longest choice of each category shows whole in its popup.
    for (int i = 3; i <= 11; ++i) {
        // Longest means most characters, and on a tie the first one stays. The check afterwards
        // measures the chosen text in pixels with the popup's own font.
        fw::PopupMenu *p = w.PopupCategorie(i);
        int longest = 0;
        for (int k = 1; k < p->ListCount(); ++k)
            if (p->List(k).size() > p->List(longest).size())
                longest = k;
        p->SetListIndex(longest);
        QStyleOptionComboBox option;
        option.initFrom(p);
        // The style reports the part of the popup left for text, without the arrow and the frame.
        // Comparing with the full width would let a cut-off text pass.
        const QRect field =
            p->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, p);
        EXPECT_LE(p->fontMetrics().horizontalAdvance(p->Text()), field.width()) << p->Text().toStdString();
    }
    testsupport::Screenshot(w, "tarvik-WinCabrillo-longest");
    w.PushCancel->Push();
}

} // namespace
