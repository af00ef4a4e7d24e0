// The note window and the noted-QSO list: what they show, what Save stores and publishes,
// the list's stripes and its position in the preferences.
#include "tests/common/CaptionFit.h"

#include "tarvik/core/AppState.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/windows/WinNote.h"
#include "tarvik/windows/WinNote2.h"

#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Graphics.h"

#include <QAccessible>
#include <QPainter>

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tarvik::WinNote;
using tarvik::WinNote2;

// The notes the log layer published: id and note.
struct NoteEvents {
    tarvik::LogEvents hub;
    QStringList notes;
    // Declared last on purpose: members are initialised in order, so hub and notes exist before
    // the handler is registered, and the subscription is destroyed before both. The handler holds
    // this, so the object must stay where it was built.
    tarvik::LogEvents::Subscription sub = hub.Subscribe([this](const tarvik::LogEvent &e) {
        if (e.kind == tarvik::LogEvent::Kind::NoteAdded)
            notes << QString::number(e.qso.id) + ":" + e.qso.Callsign + ":" + e.qso.note;
    });
};

// Gives each test its own log of four QSOs in a temporary directory. DBModul and AppState are
// shared by the whole process, so TearDown has to put both back.
class Notes : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("notes.rsd");
        ASSERT_TRUE(DBModul::CreateLogFile(path, 6, {}));
        DBModul::DBInit(path);
        ASSERT_TRUE(DBModul::DBisConnected);
        // The insert order fixes the ids that the tests pass to WinNote::Edit: W1AW is 1, K1ABC is
        // 2.
        Add("2024-03-16 10:00:00", "W1AW", "QSL via bureau");
        Add("2024-03-16 10:01:00", "K1ABC", "");
        Add("2024-03-16 10:02:00", "N1XYZ", QString());
        // Sets NULL outright, whatever binding a null QString stores, so the list meets both an
        // empty and a missing note.
        DBModul::DBase->SQLExecute("UPDATE logbook SET note = NULL WHERE callsign = 'N1XYZ'");
        Add("2024-03-16 10:03:00", "DL1AB", "Sked 14.025 at 12z; ask for his Ünïcode name");
    }
    void TearDown() override {
        // Stripes leaves its list open. It was opened on events.hub, which is destroyed after
        // TearDown, so the window has to go first.
        if (WinNote2 *n = fw::InstanceIfOpen<WinNote2>())
            n->Close();
        DBModul::Close();
        tarvik::AppState::Instance().OpenWindows.clear();
    }
    void Add(const QString &time, const QString &call, const QString &note) {
        ASSERT_TRUE(DBModul::DBase->SQLExecute(
            "INSERT INTO logbook (datetime, callsign, band, mode, note) VALUES (?1, ?2, '20m', 'CW', ?3)",
            {time, call, note}));
    }
    // Reads the log itself, so a check on it proves what Save stored and not what a window shows.
    QString NoteOf(const QString &call) {
        return DBModul::DBase->SQLScalar("SELECT note FROM logbook WHERE callsign = ?1", {call})
            .StringValue();
    }
    QTemporaryDir dir;
    NoteEvents events;
};

TEST_F(Notes, NoteWindowShowsAndStores) {
    // Queued before WinNote::Edit, which runs it on the window it opens; the checks after Edit
    // rely on Save having been pushed in here.
    fw::DialogScript::PushAction([](fw::Window &win) {
        auto &n = dynamic_cast<WinNote &>(win);
        EXPECT_EQ(n.Title(), "Note");
        EXPECT_EQ(n.StaticHead->Text(), "Add a note for W1AW");
        const QAccessibleInterface *area = QAccessible::queryAccessibleInterface(n.EditNote);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->text(QAccessible::Name), "Add a note for W1AW")
            << "the text area is named by its heading";
        EXPECT_EQ(n.EditNote->Text(), "QSL via bureau");
        EXPECT_EQ(n.EditNote->LimitText(), 80);
        EXPECT_EQ(n.PushOkay->Caption(), "Save ");
        testsupport::ExpectCaptionsFit(n, "tarvik-WinNote");
        n.EditNote->SetText("line one\nline two");
        n.PushOkay->Push();
    });
    // The row handed over carries no note, so the text the window shows must come from the log.
    WinNote::Edit({"1", "2024-03-16 10:00:00", "W1AW", "20m"}, events.hub);
    EXPECT_EQ(NoteOf("W1AW"), "line one\nline two");
    EXPECT_EQ(events.notes, QStringList{"1:W1AW:line one\nline two"});
}

// A note pasted from a web page or a mail, with invisible characters in it: stored and told (to
// the partners too) as every stored value is, so that every station can hold it.
TEST_F(Notes, APastedNoteIsStoredAsEveryStationStoresIt) {
    fw::DialogScript::PushAction([](fw::Window &win) {
        auto &n = dynamic_cast<WinNote &>(win);
        // Without the five invisible characters this reads "Operator Ali QSL direct " with a blank
        // at the end; the stored value loses that blank too.
        n.EditNote->SetText(QString(QChar(0xfeff)) + "Op" + QChar(0xad) + "erator " + QChar(0x200f) + "Ali" +
                            QChar(0x200b) + " QSL " + QChar(0x202e) + "direct ");
        n.PushOkay->Push();
    });
    WinNote::Edit({"1", "2024-03-16 10:00:00", "W1AW", "20m"}, events.hub);
    EXPECT_EQ(NoteOf("W1AW"), "Operator Ali QSL direct");
    EXPECT_EQ(events.notes, QStringList{"1:W1AW:Operator Ali QSL direct"});
}

TEST_F(Notes, GoneRowOrNoLogStoresAndSendsNothing) {
    fw::DialogScript::PushAction([](fw::Window &win) {
        auto &n = dynamic_cast<WinNote &>(win);
        EXPECT_EQ(n.EditNote->Text(), "");
        n.EditNote->SetText("lost");
        n.PushOkay->Push();
    });
    // No row has id 99: the window still opens, with an empty field, and Save must publish
    // nothing.
    WinNote::Edit({"99", "2024-03-16 10:00:00", "GONE", "20m"}, events.hub);
    EXPECT_TRUE(events.notes.isEmpty());
    // The same with no log at all. TearDown closes once more, so Close has to bear being called
    // twice.
    DBModul::Close();
    fw::DialogScript::PushAction([](fw::Window &win) { dynamic_cast<WinNote &>(win).PushOkay->Push(); });
    WinNote::Edit({"1", "2024-03-16 10:00:00", "W1AW", "20m"}, events.hub);
    EXPECT_TRUE(events.notes.isEmpty());
}

TEST_F(Notes, ListOfNotedQsos) {
    bool cleared = false;
    WinNote2 &n = WinNote2::Open(events.hub, [&] { cleared = true; });
    EXPECT_EQ(n.Title(), "Notes");
    EXPECT_TRUE(tarvik::AppState::Instance().IsOpenWindow("WinNote2"));
    ASSERT_EQ(n.ListNote->ListCount(), 2); // empty and missing notes are left out
    // Column 2 holds the call and column 5 the note.
    EXPECT_EQ(n.ListNote->Cell(0, 2), "W1AW");
    EXPECT_EQ(n.ListNote->Cell(1, 5), "Sked 14.025 at 12z; ask for his Ünïcode name");
    testsupport::ExpectCaptionsFit(n, "tarvik-WinNote2");

    // Nothing selected: nothing opens.
    n._QSONote_Action();
    EXPECT_FALSE(cleared);

    n.ListNote->SetListIndex(1);
    fw::DialogScript::PushAction([](fw::Window &win) {
        auto &note = dynamic_cast<WinNote &>(win);
        EXPECT_EQ(note.StaticHead->Text(), "Add a note for DL1AB");
        note.EditNote->SetText("");
        note.PushOkay->Push();
    });
    n.ListNote_DoubleClick();
    EXPECT_TRUE(cleared);
    EXPECT_EQ(NoteOf("DL1AB"), "");
    EXPECT_EQ(n.ListNote->ListCount(), 2); // the row stays until the list is built again
    EXPECT_EQ(n.ListNote->Cell(1, 5), "");
    // Emptying a note is published as NoteAdded as well.
    EXPECT_EQ(events.notes.size(), 1);

    // A QSO noted elsewhere joins the list.
    fw::DialogScript::PushAction([](fw::Window &win) {
        auto &note = dynamic_cast<WinNote &>(win);
        note.EditNote->SetText("worked him on 40 too");
        note.PushOkay->Push();
    });
    // Edit is called past the list, which learns of the note only through the hub both share. The
    // new row goes to the end, although 10:01 is earlier than DL1AB's 10:03.
    WinNote::Edit({"2", "2024-03-16 10:01:00", "K1ABC", "20m"}, events.hub);
    ASSERT_EQ(n.ListNote->ListCount(), 3);
    EXPECT_EQ(n.ListNote->Cell(2, 2), "K1ABC");
    EXPECT_EQ(n.ListNote->Cell(2, 5), "worked him on 40 too");

    n._WindowResetPosition_Action();
    EXPECT_EQ(n.Top(), 50);
    EXPECT_EQ(n.Left(), 20);
    n.Close();
    EXPECT_FALSE(tarvik::AppState::Instance().IsOpenWindow("WinNote2"));
    plist prefs(fw::Paths::PreferencesFile("TarvikOwn.plist"));
    EXPECT_TRUE(prefs.root->Exists("WinNote2"));
}

TEST_F(Notes, Stripes) {
    WinNote2 &n = WinNote2::Open(events.hub);
    // Only two QSOs have notes, so row 2 shows that the stripes go on below the last entry.
    for (int row : {0, 1, 2}) {
        QImage img(10, 10, QImage::Format_ARGB32);
        {
            // The painter must be destroyed, which ends the painting, before the pixel is read.
            QPainter p(&img);
            fw::Graphics g(p, 10, 10);
            EXPECT_FALSE(n.ListNote_CellBackgroundPaint(g, row, 0));
        }
        // The image starts uninitialised, so the colour must come from the paint call: rows 0 and
        // 2 grey, row 1 green.
        EXPECT_EQ(img.pixelColor(5, 5), row % 2 == 0 ? QColor(240, 240, 240) : QColor(206, 220, 185));
    }
}

} // namespace
