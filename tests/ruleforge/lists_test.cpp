// The multiplier-list database and its editor, and lists named by opened files.
#include "tests/ruleforge/RuleforgeFixture.h"

#include "ruleforge/WinNewMulti.h"
#include "tests/common/Fifo.h"

#include <atomic>
#include <thread>

using namespace ruleforge;

using namespace rftest;

namespace {

// Items come back in popup order, so a comparison against a literal list checks order as well as
// content.
QStringList PopupItems(fw::PopupMenu *p) {
    QStringList out;
    for (int i = 0; i < p->ListCount(); ++i)
        out << p->List(i);
    return out;
}

// Reads the file through a connection of its own, so it reports what is stored, not what the
// window holds. The names are sorted, which frees callers from the order the database returns.
// EXPECT is used because an ASSERT macro can't stand in a function that returns a value.
QStringList Tables() {
    fw::Database db(fw::Paths::DataFile("multipliers.rsd"));
    EXPECT_TRUE(db.Connect());
    QStringList t = db.TableNames();
    t.sort();
    return t;
}

// Gives each entry as {shortname, longname, id}, all as text and ordered by id, so position and
// numbering can be checked together: {"BE", "Bern", "1"} is the second row of a list whose ids
// start at 0.
QList<QStringList> Rows(const QString &table) {
    fw::Database db(fw::Paths::DataFile("multipliers.rsd"));
    EXPECT_TRUE(db.Connect());
    QList<QStringList> out;
    fw::RecordSet rs =
        db.SQLSelect("SELECT shortname, longname, id FROM " + fw::SafeIdentifier(table) + " ORDER BY id");
    for (int i = 0; i < rs.RecordCount(); ++i, rs.MoveNext())
        out << QStringList{rs.Field(0).StringValue(), rs.Field(1).StringValue(), rs.Field(2).StringValue()};
    return out;
}

// Builds a definition with two list names but entries for the first list only. The names go into
// the XML unescaped, so a caller may use quotes and semicolons but not '<' or '&'. list1 must be a
// complete array element, because it directly follows the MultiList key.
QString DefinitionWithList(const testsupport::ScratchDir &dir, const QString &file, const QString &name1,
                           const QString &name2, const QByteArray &list1) {
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                      "\t<key>Application</key>\n\t<string>Ruleforge-Plugin</string>\n"
                      "\t<key>App-Version</key>\n\t<string>2.1.0</string>\n"
                      "\t<key>MultiTableName</key>\n\t<string>" +
                      name1.toUtf8() +
                      "</string>\n"
                      "\t<key>MultiTableTwoName</key>\n\t<string>" +
                      name2.toUtf8() + "</string>\n\t<key>MultiList</key>\n" + list1 + "</dict>\n</plist>\n";
    return dir.Write(file, text);
}

const QByteArray kCantons = "\t<array>\n"
                            "\t\t<dict>\n\t\t\t<key>Short</key>\n\t\t\t<string>AG</string>\n"
                            "\t\t\t<key>Long</key>\n\t\t\t<string>Aargau</string>\n\t\t</dict>\n"
                            "\t\t<dict>\n\t\t\t<key>Short</key>\n\t\t\t<string>BE</string>\n"
                            "\t\t\t<key>Long</key>\n\t\t\t<string>Bern</string>\n\t\t</dict>\n"
                            "\t</array>\n";

} // namespace

TEST_F(RuleforgeTest, FirstStartCreatesTheMultiplierDatabase) {
    EXPECT_TRUE(w->MultiDBisOkay);
    EXPECT_EQ(Tables(), QStringList{"prefs"});
    fw::Database db(fw::Paths::DataFile("multipliers.rsd"));
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(db.SQLScalar("SELECT value FROM prefs WHERE entry='appname'").StringValue(), "Ruleforge");
    // These three entries come before every user list, so the first user list stands at popup
    // index 3.
    EXPECT_EQ(PopupItems(w->PopMultiName),
              (QStringList{"Not used", "CQ zones (internal)", "ITU zones (internal)"}));
}

// Byte order puts capitals before small letters: 'B' is 0x42, 'Z' 0x5A and 'a' 0x61, hence B,
// Zones, areas. The lists are added in another order and the window is reopened, so the result
// can't come from the order of adding.
TEST_F(RuleforgeTest, ListsAreOfferedInByteOrder) {
    w->AddMulti("Zones");
    w->AddMulti("areas");
    w->AddMulti("B");
    Reopen();
    EXPECT_EQ(PopupItems(w->PopMultiName), (QStringList{"Not used", "CQ zones (internal)",
                                                        "ITU zones (internal)", "B", "Zones", "areas"}));
    // The editor's list holds the user's tables only, without the three fixed popup entries, so
    // Zones is row 1 here and index 4 in the popup.
    EXPECT_EQ(w->ListMultiNames->ListCount(), 3);
    EXPECT_EQ(w->ListMultiNames->Cell(1, 1), "Zones");
}

TEST_F(RuleforgeTest, ForeignMarkerMakesTheDatabaseUnusable) {
    // The running window has to go first, since the marker is checked while a new window starts.
    // The inner block then ends the test's own connection before that start.
    Discard(w);
    {
        fw::Database db(fw::Paths::DataFile("multipliers.rsd"));
        ASSERT_TRUE(db.Connect());
        ASSERT_TRUE(db.SQLExecute("UPDATE prefs SET value='Other' WHERE entry='appname'"));
    }
    // The answer is queued before the window is created, because the message appears during its
    // creation.
    fw::DialogScript::Push("OK");
    w = &fw::Instance<WinMain>();
    EXPECT_EQ(fw::DialogScript::Last().text, "Multiplier database not readable");
    EXPECT_FALSE(w->MultiDBisOkay);
}

// multipliers.rsd that can't serve (a named pipe, or a link to one, which is never opened; a text
// file): named with why and, on Yes, moved aside for a new database; on No left as it is with no
// list to edit. Either way the window opens at once and a quit asks nothing of changes.
TEST_F(RuleforgeTest, AMultiplierDatabaseThatCantServeIsNamedAndMovedAsideForANewOne) {
    using testsupport::Damage;
    const QString path = fw::Paths::DataFile("multipliers.rsd"), aside = path + ".damaged";
    // Three kinds of damage times two answers make six rounds. The trace names the round, as a
    // failure inside the loop would otherwise not tell which one it was.
    for (const Damage damage : {Damage::Fifo, Damage::LinkToFifo, Damage::Text})
        for (const bool yes : {true, false}) {
            SCOPED_TRACE(std::string(testsupport::DamageName(damage)) + (yes ? ", Yes" : ", No"));
            Discard(w);
            fw::DoEvents(0);
            // All three names are cleared in each round. A file left from the Yes round would
            // otherwise make the No round's check for an absent '.damaged' file fail.
            for (const QString &f : {path, aside, path + ".pipe"})
                QFile::remove(f);
            {
                fw::Database db(path);
                ASSERT_TRUE(db.CreateDatabaseFile());
            }
            ASSERT_TRUE(testsupport::DamageFile(path, damage));
            const QByteArray before = testsupport::FileBytes(path);
            // Shared with the helper thread, hence atomic. It tells that thread that the window is
            // up and nothing needs to be released any more.
            std::atomic<bool> done{false};
            const QString fifo = testsupport::DamageFifo(path, damage);
            int released = 0;
            // Opening a named pipe with no partner can block for good, and then the test would
            // hang instead of failing. This thread frees such a wait and counts it, so the fault
            // shows up as a number other than 0.
            std::thread unblock([&] {
                if (!fifo.isEmpty()) // one that waited on it goes on after 3 s, counted
                    released = testsupport::UnblockFifo(fifo, done);
            });
            fw::DialogScript::ClearShown();
            fw::DialogScript::Push(yes ? "Yes" : "No");
            w = &fw::Instance<WinMain>();
            // The order matters: set the flag, join, then read 'released'. The join is what makes
            // reading the plain int correct, as the thread writes it.
            done = true;
            unblock.join();
            EXPECT_EQ(released, 0) << "the window waited on the file";
            ASSERT_EQ(fw::DialogScript::Shown().size(), 1u);
            EXPECT_EQ(fw::DialogScript::Shown()[0].text,
                      QString("The file 'multipliers.rsd' can't be read as a multiplier-list database (") +
                          (damage == Damage::Text ? "file is not a database"
                                                  : "it is a named pipe, not a database") +
                          ").\n\nMove it aside as 'multipliers.rsd.damaged' and start a new one?");
            // Yes ends with a usable new database and No with none, so the flag equals the answer.
            EXPECT_EQ(w->MultiDBisOkay, yes);
            if (yes) {
                EXPECT_EQ(testsupport::FileBytes(aside), before);
                EXPECT_EQ(Tables(), QStringList{"prefs"});
            } else {
                EXPECT_EQ(testsupport::FileBytes(path), before);
                // exists() follows links and is false for a link whose target is gone, so
                // isSymLink() is asked as well to catch a moved link.
                EXPECT_FALSE(QFileInfo::exists(aside) || QFileInfo(aside).isSymLink());
            }
            EXPECT_FALSE(w->HasUnsavedChanges());
            EXPECT_FALSE(w->Event_CancelClose(true)) << "a quit closes without a question";
        }
}

TEST_F(RuleforgeTest, NewListDialog) {
    w->AddMulti("Zones");
    // typed keys are filtered
    fw::DialogScript::PushAction([](fw::Window &dlg) {
        auto &d = static_cast<WinNewMulti &>(dlg);
        EXPECT_EQ(d.Title(), "Untitled");
        const int beeps = fw::BeepCount();
        // The space, the hyphen and the full stop are refused with one beep each; the other eight
        // characters stay.
        d.EditField1->TypeText("Can tons-1.");
        EXPECT_EQ(d.EditField1->Text(), "Cantons1");
        EXPECT_EQ(fw::BeepCount(), beeps + 3);
        d.PushOkay->Push();
    });
    w->PushAddMulti->Push();
    EXPECT_TRUE(Tables().contains("Cantons1"));
    // Index 4 is the place after the three fixed entries and Zones. A new list goes to the end
    // here, though byte order would put it before Zones; the sorted order is seen after reopening.
    EXPECT_EQ(w->PopMultiName->List(4), "Cantons1");

    // a name in use (other letter case) is refused
    fw::DialogScript::PushAction([](fw::Window &dlg) {
        auto &d = static_cast<WinNewMulti &>(dlg);
        d.EditField1->SetText("zones");
        d.PushOkay->Push();
    });
    // Answers are used in the order they are queued: first the action that fills the dialog, then
    // OK for the refusal it causes.
    fw::DialogScript::Push("OK");
    w->PushAddMulti->Push();
    EXPECT_EQ(fw::DialogScript::Last().text, "This Multi name is already in use!");
    EXPECT_EQ(w->ListMultiNames->ListCount(), 2);
}

TEST_F(RuleforgeTest, ListEditorWritesEntriesBack) {
    w->AddMulti("Cantons");
    w->AddMulti("Other");
    // Which of the two lists is in row 0 is not assumed: its table name is read from column 1 and
    // used for all later checks.
    w->ListMultiNames->SetListIndex(0);
    EXPECT_EQ(w->UsedTableName, w->ListMultiNames->Cell(0, 1));
    const QString shown = w->UsedTableName;
    EXPECT_TRUE(w->PushFillListAll->Enabled());
    // One line for each parsing rule. Blanks around a field are trimmed, a third field is dropped,
    // a line without a short name and an empty line are skipped, and a missing long name becomes
    // empty. The ids count the kept entries only, so ZH gets 2 although it is on the sixth line.
    w->EditMenuEntries->SetText("AG , Aargau\nBE,Bern,x\n,skipped\n\nZH");
    w->PushFillListAll->Push(); // written at once
    EXPECT_EQ(Rows(shown), (QList<QStringList>{{"AG", "Aargau", "0"}, {"BE", "Bern", "1"}, {"ZH", "", "2"}}));
    EXPECT_FALSE(w->MultiEntryChanged);

    w->PushFillEdit->Push();
    EXPECT_EQ(w->EditMenuEntries->Text(), "AG,Aargau\nBE,Bern\nZH,\n");
    w->PushExchange->Push();
    // The exchange swaps the two fields of each line in the text. 'ZH,' turns into ',ZH', a line
    // that filling the list would skip for its empty first field.
    EXPECT_EQ(w->EditMenuEntries->Text(), "Aargau,AG\nBern,BE\n,ZH\n");

    // an edit is written when another list is selected
    w->ListMultiEntries->SetListIndex(1);
    // With row 1 selected the new entry takes row 1, holding the placeholders Short and Long. Only
    // the short name is edited below, so Long is what gets stored beside GE.
    w->PushAddMultiEntry->Push();
    EXPECT_EQ(w->ListMultiEntries->Cell(1, 0), "Short");
    w->ListMultiEntries->EditCellText(1, 0, " GE ");
    w->ListMultiNames->SetListIndex(1);
    // The trimmed GE has id 1, so the entries behind it were renumbered: three filled entries plus
    // one make four.
    EXPECT_EQ(Rows(shown).value(1), (QStringList{"GE", "Long", "1"}));
    EXPECT_EQ(Rows(shown).size(), 4);

    // deleting the shown list drops its table and forgets its edits
    w->ListMultiNames->SetListIndex(0);
    w->ListMultiEntries->SetListIndex(0);
    // Leaves an edit pending on purpose. Deleting the list must drop that edit, or a later write
    // would aim at a table that no longer exists.
    w->PushDeleteMultiEntry->Push();
    w->PushDeleteMulti->Push();
    EXPECT_FALSE(Tables().contains(shown));
    EXPECT_EQ(w->ListMultiEntries->ListCount(), 0);
    EXPECT_FALSE(w->PushAddMultiEntry->Enabled());
    EXPECT_EQ(PopupItems(w->PopMultiName).size(), 4);
}

TEST_F(RuleforgeTest, RenamingAList) {
    w->AddMulti("abc");
    w->AddMulti("other");
    const int row = w->ListMultiNames->Cell(0, 1) == "abc" ? 0 : 1;
    // same name in another case: nothing happens
    w->ListMultiNames->EditCellText(row, 0, "ABC");
    // SQLite compares table names without regard to case, so 'ABC' means the same table as 'abc'.
    // The lookup here is case-sensitive and proves that the old spelling stayed.
    EXPECT_TRUE(Tables().contains("abc"));
    // a name in use: the database's message and the old name back
    fw::DialogScript::Push("OK");
    w->ListMultiNames->EditCellText(row, 0, "other");
    EXPECT_EQ(w->ListMultiNames->Cell(row, 0), "abc");
    // a name that breaks the rule never reaches SQL
    fw::DialogScript::Push("OK");
    w->ListMultiNames->EditCellText(row, 0, "x\"; DROP TABLE prefs; --");
    EXPECT_EQ(w->ListMultiNames->Cell(row, 0), "abc");
    EXPECT_TRUE(Tables().contains("prefs"));
    // a good name
    w->ListMultiNames->EditCellText(row, 0, " Districts ");
    EXPECT_TRUE(Tables().contains("Districts"));
    EXPECT_TRUE(PopupItems(w->PopMultiName).contains("Districts"));
    // keys refused while a name is edited
    const int beeps = fw::BeepCount();
    // True means the key is refused, and each refusal beeps: three beeps for blank, hyphen and
    // Return, none for 'x'.
    EXPECT_TRUE(w->ListMultiNames_CellKeyDown(row, 0, fw::Key::FromText(" ")));
    EXPECT_TRUE(w->ListMultiNames_CellKeyDown(row, 0, fw::Key::FromText("-")));
    EXPECT_TRUE(w->ListMultiNames_CellKeyDown(row, 0, fw::Key{Qt::Key_Return, "\r"}));
    EXPECT_FALSE(w->ListMultiNames_CellKeyDown(row, 0, fw::Key::FromText("x")));
    EXPECT_EQ(fw::BeepCount(), beeps + 3);
}

TEST_F(RuleforgeTest, SavingUsesTheEntriesTheOperatorSees) {
    w->AddMulti("Cantons");
    w->ListMultiNames->SetListIndex(0);
    w->EditMenuEntries->SetText("AG,Aargau");
    w->PushFillListAll->Push();
    // an edit not yet written back
    w->PushAddMultiEntry->Push();
    // The new entry is the last row, and the cell edit only marks the list as changed. Nothing has
    // reached the database when the definition is saved.
    w->ListMultiEntries->EditCellText(w->ListMultiEntries->LastIndex(), 0, "ZH");
    EXPECT_TRUE(w->MultiEntryChanged);
    w->PopMultiName->SelectText("Cantons");
    EXPECT_EQ(w->SavedMultiTableName, "Cantons");
    EXPECT_TRUE(w->PopMultiName2->Enabled());
    w->PopMultiName2->SelectText("CQ zones (internal)");
    EXPECT_TRUE(w->CheckUseListOne->Enabled());
    w->EditContestName->SetText("Lists");
    const QString path = SaveAs("lists.plist");
    plist doc(path);
    plistDict *list = doc.root->child("MultiList");
    // Two entries prove that the pending ZH was included; the stored table held only AG when
    // saving began.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->index(0)->GetString("Short"), "AG");
    EXPECT_EQ(list->index(0)->GetString("Long"), "Aargau");
    EXPECT_EQ(list->index(1)->GetString("Short"), "ZH");
    EXPECT_EQ(doc.root->GetString("MultiTableTwoName"), "CQ zones (internal)");
    // An internal list is saved by name alone: its array is present but empty.
    EXPECT_EQ(doc.root->child("MultiList2")->count(), 0);
    // Saving also settles the pending edit, so the flag is down again.
    EXPECT_FALSE(w->MultiEntryChanged);
}

TEST_F(RuleforgeTest, DefinitionNamingAMissingList) {
    // Both multipliers name the same missing list. It is created once, with the entries of the
    // file, and both popups then show it.
    const QString path = DefinitionWithList(scratch, "missing.plist", "Cantons", "Cantons", kCantons);
    Open(path, {"OK"});
    EXPECT_EQ(fw::DialogScript::Last().text, "New Multiplier List created (Cantons)");
    EXPECT_EQ(Rows("Cantons"), (QList<QStringList>{{"AG", "Aargau", "0"}, {"BE", "Bern", "1"}}));
    EXPECT_EQ(w->PopMultiName->Text(), "Cantons");
    EXPECT_EQ(w->PopMultiName2->Text(), "Cantons");
    EXPECT_EQ(w->SavedMultiTableName, "Cantons");

    // a second opening finds the list: the database is not touched
    Reopen();
    fw::DialogScript::ClearShown();
    const QString other =
        DefinitionWithList(scratch, "other.plist", "cantons", "Not used",
                           "\t<array>\n\t\t<dict>\n\t\t\t<key>Short</key>\n\t\t\t<string>XX</string>\n"
                           "\t\t</dict>\n\t</array>\n");
    Open(other);
    ASSERT_EQ(fw::DialogScript::Shown().size(), 1u); // the open dialog, no message
    EXPECT_EQ(fw::DialogScript::Shown()[0].kind, "OpenFile");
    EXPECT_EQ(w->PopMultiName->Text(), "Cantons");
    // 'cantons' matched the stored 'Cantons' despite its case, and the file's own entry XX was not
    // taken over: the two old rows remain.
    EXPECT_EQ(Rows("Cantons").size(), 2);
}

TEST_F(RuleforgeTest, ListNamesFromFilesObeyTheNameRule) {
    // Quotes and semicolons are legal in XML text, so the name gets through the parser whole and
    // it is the name rule that has to stop it. The surviving prefs table shows that the name never
    // ran as SQL.
    const QString path =
        DefinitionWithList(scratch, "bad.plist", "x\"; DROP TABLE prefs; --", "Not used", kCantons);
    Open(path, {"OK"});
    EXPECT_TRUE(fw::DialogScript::Last().text.contains("is not a valid name for a multiplier list"));
    EXPECT_EQ(Tables(), QStringList{"prefs"});
    EXPECT_EQ(w->PopMultiName->ListIndex(), 0);
    EXPECT_EQ(w->ListMultiNames->ListCount(), 0);
}

TEST_F(RuleforgeTest, MissingListWithUnusableDatabaseIsNotCreated) {
    // Only the flag is changed; the file itself stays readable, which lets Tables() confirm below
    // that no table was added. The name from the definition is still remembered while the popup
    // falls back to entry 0.
    w->MultiDBisOkay = false;
    const QString path = DefinitionWithList(scratch, "m.plist", "Cantons", "Not used", kCantons);
    Open(path);
    EXPECT_EQ(w->SavedMultiTableName, "Cantons");
    EXPECT_EQ(w->PopMultiName->ListIndex(), 0);
    EXPECT_EQ(Tables(), QStringList{"prefs"});
}

namespace {

// Write transactions that multipliers.rsd has seen: SQLite's file change
// counter in the database header.
quint32 WriteTransactions() {
    QFile f(fw::Paths::DataFile("multipliers.rsd"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray h = f.read(28);
    if (h.size() < 28)
        return 0;
    // Each byte goes through quint8 first, as a plain char may be signed and 0x80 would otherwise
    // fill the upper bits with ones.
    return (quint32(quint8(h[24])) << 24) | (quint32(quint8(h[25])) << 16) | (quint32(quint8(h[26])) << 8) |
           quint32(quint8(h[27]));
}

// EntryLines(2) gives "S0,Long 0" and "S1,Long 1", each ending in a newline.
QByteArray EntryLines(int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += "S" + QByteArray::number(i) + ",Long " + QByteArray::number(i) + "\n";
    return out;
}

} // namespace

TEST_F(RuleforgeTest, AListIsWrittenInOneTransaction) {
    w->AddMulti("Cantons");
    w->ListMultiNames->SetListIndex(0);
    w->EditMenuEntries->SetText(EntryLines(120));
    const quint32 before = WriteTransactions();
    w->PushFillListAll->Push();
    EXPECT_EQ(Rows("Cantons").size(), 120);
    // 120 rows raise the counter by one. A commit for each row would raise it by at least 120.
    // Reading the rows in between doesn't change it.
    EXPECT_EQ(WriteTransactions() - before, 1u);

    // a list that an opened definition creates: the table, then all its rows
    QByteArray entries = "\t<array>\n";
    for (int i = 0; i < 80; ++i)
        entries += "\t\t<dict>\n\t\t\t<key>Short</key>\n\t\t\t<string>Z" + QByteArray::number(i) +
                   "</string>\n\t\t</dict>\n";
    entries += "\t</array>\n";
    const QString path = DefinitionWithList(scratch, "zones.plist", "Zones", "Not used", entries);
    // Taken just before opening, so that the earlier writes to Cantons don't count.
    const quint32 beforeOpen = WriteTransactions();
    Open(path, {"OK"});
    EXPECT_EQ(Rows("Zones").size(), 80);
    EXPECT_EQ(WriteTransactions() - beforeOpen, 2u);
}

TEST_F(RuleforgeTest, AFailedListWriteKeepsTheStoredEntries) {
    w->AddMulti("Cantons");
    w->ListMultiNames->SetListIndex(0);
    w->EditMenuEntries->SetText("AG,Aargau\nBE,Bern");
    w->PushFillListAll->Push();
    {
        fw::Database db(fw::Paths::DataFile("multipliers.rsd"));
        ASSERT_TRUE(db.Connect());
        // The trigger makes the database refuse one particular row, which lets a write fail
        // halfway. RAISE(ABORT) undoes only the statement that failed and leaves an open
        // transaction open, so the code that writes the list has to roll back the rest itself.
        ASSERT_TRUE(db.SQLExecute("CREATE TRIGGER refuse BEFORE INSERT ON Cantons WHEN NEW.shortname = 'XX' "
                                  "BEGIN SELECT RAISE(ABORT, 'row refused'); END"));
    }
    // The refused row is in the middle: ZH comes before it and must not survive, and the old AG
    // and BE must still be there.
    w->EditMenuEntries->SetText("ZH,Zuerich\nXX,bad\nGE,Geneve");
    fw::DialogScript::Push("OK");
    w->PushFillListAll->Push();
    EXPECT_TRUE(fw::DialogScript::Last().text.contains("row refused"));
    EXPECT_EQ(Rows("Cantons"), (QList<QStringList>{{"AG", "Aargau", "0"}, {"BE", "Bern", "1"}}));
    EXPECT_TRUE(w->MultiEntryChanged); // the edit is still unsaved
}
