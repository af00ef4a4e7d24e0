// The entry line's lists in the main window: previous QSOs, the partial-call list with its
// colours, results of older texts, similar calls, picking a call; and how it all looks.
#include "AtSpiSupport.h"
#include "EntryWindowSupport.h"

#include "tests/common/CaptionFit.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QClipboard>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextCursor>
#include <QThread>
#include <QtTest/QTest>

#include <sqlite3.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>

namespace {

using wintest::EntryWindow;

void MakeVault(const QString &path, const QStringList &calls) {
    fw::Database db(path);
    ASSERT_TRUE(db.CreateDatabaseFile());
    ASSERT_TRUE(
        db.SQLExecute("CREATE TABLE data(callsign VarChar, locator VarChar, dx boolean, contest boolean, "
                      "PRIMARY KEY(callsign))"));
    for (const QString &call : calls)
        ASSERT_TRUE(db.SQLExecute("INSERT INTO data VALUES (?1, '', 0, 1)", {call}));
}

class EntryLists : public EntryWindow {
protected:
    void SetUp() override {
        EntryWindow::SetUp();
        OpenLog(1);
        Log("DL1ABC", "20m", "CW", "14", "2024-03-16 10:00:00");
        Log("DL1ABC", "40m", "SSB", "14", "2024-03-16 11:00:00");
        Log("DK1ABC", "40m", "CW", "14", "2024-03-16 12:00:00");
        MakeVault(dir.filePath("Callvault.rsd"), {"DL1ABX", "DL2ABC", "DL1ABD"});
    }
    // Fires the search timer and waits until the search has ended and its result is handled.
    void Search() {
        w->Entry().TimerCheckPartitial->Fire();
        Settle();
    }
    // Waits until no search is armed or under way, the tables read ahead are in and the last
    // result is handled.
    void Settle() {
        ASSERT_TRUE(testsupport::PumpUntil([&] {
            return w->Entry().TimerCheckPartitial->Mode() == fw::Timer::ModeOff &&
                   w->Entry().CheckPartitial1->State() != fw::Thread::Running && !w->Entry().ReadingAhead();
        }));
        fw::DoEvents(20);
    }
    std::vector<fw::TextArea::Run> Runs() { return w->Entry().EditMaster->StyledRuns(); }
};

TEST_F(EntryLists, PartialListRedGreenBlack) {
    w->Entry().EditCall->TypeText("1AB");
    Search();
    EXPECT_EQ(w->Entry().EditMaster->Text(), "DL1ABC DK1ABC DL1ABX DL1ABD ");
    QStringList colours;
    for (const fw::TextArea::Run &r : Runs())
        if (!r.text.trimmed().isEmpty())
            colours << r.color.name() + ":" + r.text;
    EXPECT_EQ(colours, (QStringList{"#e60000:DL1ABC ", "#00d200:DK1ABC ", "#000000:DL1ABX DL1ABD "}));
}

TEST_F(EntryLists, AResultForAnOlderTextIsNeverShown) {
    w->Entry().EditCall->TypeText("DL1");
    w->Entry().TimerCheckPartitial->Fire();
    // The text changes before the result is handed over (its own search not run yet).
    w->Entry().EditCall->TypeText("X");
    w->Entry().TimerCheckPartitial->SetMode(fw::Timer::ModeOff);
    Settle();
    EXPECT_EQ(w->Entry().EditMaster->Text(), "");
    w->Entry().EditCall->SetText("DK1");
    Search();
    EXPECT_EQ(w->Entry().EditMaster->Text(), "DK1ABC ");
    w->Entry().EditCall->SetText("DK");
    EXPECT_EQ(w->Entry().EditMaster->Text(), "");
}

TEST_F(EntryLists, HostileTextIsSearchedLiterally) {
    for (const char *text : {"%%%", "___", "'; DROP TABLE logbook; --"}) {
        SCOPED_TRACE(text);
        w->Entry().EditCall->SetText(text);
        Search();
        EXPECT_EQ(w->Entry().EditMaster->Text(), "");
    }
    EXPECT_TRUE(DBModul::DBase->TableExists("logbook"));
}

// Where the character at `pos` of the partial-call list is shown, in its viewport.
QPoint InList(const fw::WordListArea *list, int pos) {
    QTextCursor c(list->document());
    c.setPosition(pos);
    return list->cursorRect(c).center() + QPoint(2, 0);
}

// The partial-call list is a read-only text: Select All, a drag and a click select and copy,
// and leave the call field as typed; only a double-click takes a call, "/" and all. 500 ms
// later the call field has the keyboard with the caret at the end.
TEST_F(EntryLists, OnlyADoubleClickTakesACallFromTheList) {
    Log("OK1AB/P", "40m", "CW", "14", "2024-03-16 13:00:00");
    Activate();
    for (const QChar c : QString("1AB"))
        Key(w->Entry().EditCall, c.unicode(), c);
    ASSERT_EQ(w->Entry().EditCall->Text(), "1AB");
    Search();
    fw::WordListArea *list = w->Entry().EditMaster;
    const QString text = list->Text();
    ASSERT_TRUE(text.contains("OK1AB/P ")) << text.toStdString();
    QWidget *port = list->viewport();

    // The context menu as the operator opens it: made anew for each right-click.
    const auto choose = [list](const QString &caption) {
        const std::unique_ptr<QMenu> menu(list->createStandardContextMenu());
        for (QAction *a : menu->actions())
            if (a->text().remove('&').startsWith(caption) && a->isEnabled()) {
                a->trigger();
                return true;
            }
        return false;
    };
    ASSERT_TRUE(choose("Select All"));
    EXPECT_EQ(list->SelText(), text);
    ASSERT_TRUE(choose("Copy"));
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    EXPECT_EQ(w->Entry().EditCall->Text(), "1AB");

    // A click ends the selection; a drag from the first call 70 pixels to the right.
    QTest::mouseClick(port, Qt::LeftButton, {}, InList(list, 3));
    EXPECT_EQ(list->SelLength(), 0);
    const QPoint from = InList(list, 1);
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    QTest::mouseMove(port, from + QPoint(70, 0));
    QTest::mouseRelease(port, Qt::LeftButton, {}, from + QPoint(70, 0));
    EXPECT_GT(list->SelLength(), 3);
    ASSERT_TRUE(choose("Copy"));
    EXPECT_EQ(QApplication::clipboard()->text(), list->SelText());
    EXPECT_EQ(w->Entry().EditCall->Text(), "1AB");
    EXPECT_EQ(list->Text(), text);
    QTest::mouseClick(port, Qt::LeftButton, {}, InList(list, 3));
    EXPECT_EQ(w->Entry().EditCall->Text(), "1AB");
    EXPECT_EQ(list->Text(), text);

    // A double-click on the P of OK1AB/P.
    QTest::mouseDClick(port, Qt::LeftButton, {}, InList(list, int(text.indexOf("OK1AB/P")) + 6));
    EXPECT_EQ(w->Entry().EditCall->Text(), "OK1AB/P");
    EXPECT_EQ(w->Entry().TimerFocus->Mode(), fw::Timer::ModeSingle);
    EXPECT_FALSE(list->Text().contains("OK1AB/P"));
    w->Entry().EditNumRX->SetFocus();
    w->Entry().TimerFocus->Fire();
    EXPECT_TRUE(w->Entry().EditCall->HasFocus());
    EXPECT_EQ(w->Entry().EditCall->SelStart(), 7);
}

// The operator double-clicks a call in the list: it goes into the call field and leaves the list.
TEST_F(EntryLists, ADoubleClickedCallGoesIntoTheCallField) {
    w->Entry().EditCall->TypeText("1AB");
    Search();
    fw::WordListArea *list = w->Entry().EditMaster;
    ASSERT_EQ(list->Text(), "DL1ABC DK1ABC DL1ABX DL1ABD ");
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, InList(list, 10));
    EXPECT_EQ(w->Entry().EditCall->Text(), "DK1ABC");
    EXPECT_EQ(list->Text(), "DL1ABC  DL1ABX DL1ABD ");
    EXPECT_EQ(w->Entry().TimerFocus->Mode(), fw::Timer::ModeSingle);
}

// With the keyboard in the list, its keys move a caret as in a read-only text (the view follows
// it, so that what it reads is in view) and leave the call field as it was: Ctrl+End and
// Ctrl+Home to the text's end and start, End and Home to the line's, Page Down and Page Up by
// the lines in view.
TEST_F(EntryLists, KeysScrollThePartialCallList) {
    Activate();
    w->Entry().EditCall->TypeText("DL1");
    w->Entry().TimerCheckPartitial->SetMode(fw::Timer::ModeOff); // the list below stays
    fw::WordListArea *list = w->Entry().EditMaster;
    QString calls;
    for (int i = 0; i < 300; ++i)
        calls += QString("DL1%1%2 ").arg(QChar('A' + i % 26)).arg(i) + (i % 4 ? "" : "EA8/DL1ZZ ");
    list->SetStyledRuns({{calls, QColor(0, 0, 0)}});
    list->SetFocus();
    ASSERT_TRUE(list->hasFocus());
    QScrollBar *bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), bar->pageStep());
    // A page: the lines wholly in view.
    const int page = int((list->viewport()->height() - list->document()->documentMargin()) /
                         list->fontMetrics().lineSpacing());
    const auto lineEnd = [&] {
        QTextCursor c = list->textCursor();
        c.movePosition(QTextCursor::EndOfLine);
        return c.position();
    };
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<int()> caret, view;
    } keys[] = {
        {Qt::Key_End, Qt::ControlModifier, [&] { return int(calls.size()); }, nullptr},
        {Qt::Key_Home, Qt::ControlModifier, [] { return 0; }, [] { return 0; }},
        {Qt::Key_End, {}, lineEnd, [] { return 0; }},
        {Qt::Key_Home, {}, [] { return 0; }, [] { return 0; }},
        {Qt::Key_PageDown, {}, nullptr, [&] { return page; }},
        {Qt::Key_PageUp, {}, nullptr, [] { return 0; }},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
        const int expected = k.caret ? k.caret() : -1;
        QTest::keyClick(list, k.key, k.modifiers);
        if (k.caret) {
            EXPECT_EQ(list->SelStart(), expected);
        }
        if (k.view) {
            EXPECT_EQ(bar->value(), k.view());
        }
        EXPECT_TRUE(list->viewport()->rect().contains(list->cursorRect()));
    }
    EXPECT_EQ(w->Entry().EditCall->Text(), "DL1");
    EXPECT_EQ(list->Text(), calls);
}

// A screen reader finds the list by its name and reads the calls in it.
TEST_F(EntryLists, AScreenReaderReadsThePartialCalls) {
    w->Entry().EditCall->TypeText("1AB");
    Search();
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w->Entry().EditMaster);
    ASSERT_TRUE(a && a->textInterface());
    EXPECT_EQ(a->text(QAccessible::Name), "Partial calls");
    const QAccessibleTextInterface *text = a->textInterface();
    EXPECT_EQ(text->text(0, text->characterCount()).replace('\n', ' '), "DL1ABC DK1ABC DL1ABX DL1ABD ");
}

TEST_F(EntryLists, PreviousQsosAndSimilarCallsOnSpace) {
    Check("LogShowprev");
    Check("LogShowSimilarly");
    Activate();
    w->Entry().EditCall->TypeText("DL1ABC");
    Key(w->Entry().EditCall, Qt::Key_Space, " ");
    // The similar calls, once the tables read ahead at the log's opening are in.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return !w->Entry().ReadingAhead() && !w->Entry().EditMaster->Text().isEmpty(); }, 30000));
    fw::DoEvents(60); // the partial search the last letter armed does not overwrite them
    EXPECT_EQ(w->Entry().StaticStatus->Text(), "*** DL1ABC double ***");
    EXPECT_TRUE(w->Entry().ListHistory->Visible());
    EXPECT_FALSE(w->ListLog->Visible());
    EXPECT_EQ(w->StaticLog->Text(), "All QSOs with DL1ABC");
    EXPECT_EQ(w->Entry().ListHistory->ListCount(), 2);
    EXPECT_EQ(w->Entry().ListHistory->Cell(0, 1), "2024-03-16 11:00:00");
    EXPECT_EQ(w->Entry().ListPrevQSO->Heading(0), "DL1ABC");
    EXPECT_EQ(w->Entry().ListPrevQSO->Cell(4, 1), "2024-03-16 10:00:00");
    EXPECT_EQ(w->Entry().ListPrevQSO->Cell(2, 3), "2024-03-16 11:00:00");
    EXPECT_EQ(w->Entry().EditNumRX->Text(), "14");
    EXPECT_EQ(w->Entry().EditMaster->Text(), "DK1ABC DL2ABC DL1ABX DL1ABD ");
    ASSERT_FALSE(Runs().empty());
    EXPECT_EQ(Runs().back().color, QColor(20, 20, 200));
    // The reset puts the log list back.
    w->_LogClearmasks_Action();
    EXPECT_FALSE(w->Entry().ListHistory->Visible());
}

// The similar calls asked for while the tables are read ahead show once they are in, also where
// the callsign database was made after the read looked for it (it is read again then), and the
// scores coming in afterwards leave them.
TEST_F(EntryLists, SimilarCallsAskedBeforeTheTablesAreInShowOnceTheyAre) {
    Check("LogShowSimilarly");
    Activate();
    const QString vault = dir.filePath("Callvault.rsd");
    ASSERT_TRUE(QFile::rename(vault, vault + ".later"));
    tarvik::LogEvent reloaded; // the calls are read again, the callsign database missing
    reloaded.kind = tarvik::LogEvent::Kind::LogReloaded;
    w->Events().Publish(reloaded);
    ASSERT_TRUE(w->Entry().ReadingAhead());
    QThread::msleep(300); // the worker has looked for the callsign database by now, mostly
    ASSERT_TRUE(QFile::rename(vault + ".later", vault));
    // The keys come before the read is in (no event loop between).
    w->Entry().EditCall->TypeText("DL1ABC");
    Key(w->Entry().EditCall, Qt::Key_Space, " ");
    ASSERT_TRUE(w->Entry().ReadingAhead());
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return !w->Entry().ReadingAhead() && !w->Entry().EditMaster->Text().isEmpty(); }, 30000));
    EXPECT_EQ(w->Entry().EditMaster->Text(), "DK1ABC DL2ABC DL1ABX DL1ABD ");
    w->Entry().CheckCallAgain(); // as when the scores come in
    fw::DoEvents(60);
    EXPECT_EQ(w->Entry().EditMaster->Text(), "DK1ABC DL2ABC DL1ABX DL1ABD ");
    EXPECT_EQ(w->Entry().TimerCheckPartitial->Mode(), fw::Timer::ModeOff);
}

TEST_F(EntryLists, GridColoursFollowTheMultiplierMarks) {
    auto colourOf = [&](int row, int column) {
        QImage img(10, 10, QImage::Format_RGB32);
        QPainter p(&img);
        fw::Graphics g(p, 10, 10);
        w->Entry().ListPrevQSO_CellBackgroundPaint(g, row, column);
        p.end();
        return QColor(img.pixel(5, 5));
    };
    w->State().contest.Multi[0][1] = 2;
    w->State().contest.Multi[0][2] = 1;
    EXPECT_EQ(colourOf(0, 0), QColor(206, 220, 185)); // "Full Multi Check" off
    Check("LogFullMultiCheck");
    EXPECT_EQ(colourOf(0, 0), QColor(255, 200, 200));
    EXPECT_EQ(colourOf(1, 0), QColor(172, 255, 145));
    EXPECT_EQ(colourOf(0, 1), QColor(206, 220, 185));
    EXPECT_EQ(colourOf(1, 1), QColor(240, 240, 240));
}

// Once a log is open its calls and the callsign database are read in the background, before
// any key: the first search and the first Space find them in memory.
TEST_F(EntryLists, TheTablesAreReadWhenTheLogOpens) {
    w->Entry().ReadTablesAhead(); // as the log's opening asks (the fixture opened it first)
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        const auto vault = w->Entry().Checks().Vault()->CallsInMemory();
        return w->Entry().Checks().LogCallsInMemory() && vault && *vault;
    }));
    const auto logCalls = w->Entry().Checks().LogCallsInMemory();
    EXPECT_GE(logCalls->Find("DL1ABC"), 0);
    Log("F5XYZ", "20m", "CW", "14", "2024-03-16 13:00:00"); // joins the calls in memory
    EXPECT_GE(w->Entry().Checks().LogCallsInMemory()->Find("F5XYZ"), 0);
}

// While the tables are being read ahead (a log read anew), the keys of a QSO (the call typed
// with its live check, the partial search, Space with the previous QSOs and the similar calls)
// read no more than the rows of that call on the window's connection; the similar calls and the
// partial calls show once the tables are in.
TEST_F(EntryLists, NoKeyReadsTheWholeLogWhileTheTablesAreRead) {
    Check("LogShowprev");
    Check("LogShowSimilarly");
    fw::Database &db = *DBModul::DBase;
    ASSERT_TRUE(db.BeginTransaction());
    const int more = 4000;
    for (int i = 0; i < more; ++i)
        ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (id, datetime, callsign, band, mode) VALUES (?, "
                                  "'2024-03-16 09:00:00', ?, '20m', 'CW')",
                                  {100 + i, QString("W%1XX").arg(i)}));
    ASSERT_TRUE(db.Commit());
    Activate();
    tarvik::LogEvent reloaded; // as after an import: the calls are read again
    reloaded.kind = tarvik::LogEvent::Kind::LogReloaded;
    w->Events().Publish(reloaded);
    ASSERT_TRUE(w->Entry().ReadingAhead());

    struct Count {
        int rows = 0;
    } count;
    sqlite3_trace_v2(
        db.Handle(), SQLITE_TRACE_ROW,
        [](unsigned, void *c, void *, void *) {
            ++static_cast<Count *>(c)->rows;
            return 0;
        },
        &count);
    w->Entry().EditCall->TypeText("DL1ABC");
    w->Entry().TimerCheckPartitial->Fire();
    Key(w->Entry().EditCall, Qt::Key_Space, " ");
    sqlite3_trace_v2(db.Handle(), 0, nullptr, nullptr);
    EXPECT_TRUE(w->Entry().ReadingAhead()) << "the keys waited for the tables";
    EXPECT_LT(count.rows, 100) << "rows read on the window's connection";
    EXPECT_EQ(w->Entry().StaticStatus->Text(), "*** DL1ABC double ***");
    EXPECT_EQ(w->Entry().ListHistory->ListCount(), 2);

    ASSERT_TRUE(testsupport::PumpUntil([&] { return !w->Entry().ReadingAhead(); }));
    EXPECT_EQ(w->Entry().EditMaster->Text(), "DK1ABC DL2ABC DL1ABX DL1ABD ");
    ASSERT_TRUE(w->Entry().Checks().LogCallsInMemory());
    EXPECT_EQ(w->Entry().Checks().LogCallsInMemory()->Rows(), 3 + more);
}

// Calls read ahead while the log changed as a whole (an import, another log) are not taken: they
// are read again, and the calls in memory are the log's.
TEST_F(EntryLists, CallsReadWhileTheLogChangedWholeAreReadAgain) {
    w->Entry().ReadTablesAhead();
    ASSERT_TRUE(DBModul::DBase->SQLExecute("INSERT INTO logbook (id, datetime, callsign, band, mode) VALUES "
                                           "(99, '2024-03-16 09:00:00', 'F5XYZ', "
                                           "'20m', 'CW')"));
    w->Entry().Checks().LogChanged();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !w->Entry().ReadingAhead(); }));
    const auto calls = w->Entry().Checks().LogCallsInMemory();
    ASSERT_TRUE(calls);
    EXPECT_GE(calls->Find("F5XYZ"), 0);
    EXPECT_EQ(calls->Rows(), 4);
}

// The rows of a list painted from now on (through its background hook).
class PaintedRows {
public:
    explicit PaintedRows(fw::ListBox *list) : list_(list), hook_(list->CellBackgroundPaint) {
        list->CellBackgroundPaint = [this](fw::Graphics &g, int row, int column) {
            rows.insert(row);
            return hook_ ? hook_(g, row, column) : false;
        };
    }
    ~PaintedRows() { list_->CellBackgroundPaint = hook_; }
    std::set<int> rows;

private:
    fw::ListBox *list_;
    std::function<bool(fw::Graphics &, int, int)> hook_;
};

// The previous-QSO grid paints again only the rows whose texts or colours change.
TEST_F(EntryLists, TheGridRepaintsOnlyTheRowsThatChange) {
    Check("LogShowprev");
    Check("LogFullMultiCheck");
    Activate();
    auto typeCall = [&](const QString &call) {
        w->_LogClearmasks_Action();
        w->Entry().EditCall->TypeText(call);
        Settle();
        fw::DoEvents(20);
        PaintedRows painted(w->Entry().ListPrevQSO);
        Key(w->Entry().EditCall, Qt::Key_Space, " ");
        Settle();
        fw::DoEvents(20);
        return painted.rows;
    };
    EXPECT_FALSE(typeCall("DL1ABC").empty());
    EXPECT_EQ(w->Entry().ListPrevQSO->Cell(4, 1), "2024-03-16 10:00:00");
    EXPECT_EQ(typeCall("DL1ABC"), std::set<int>{}); // the same grid
    // DK1ABC (the same country): 40 m CW filled, 20 m CW and 40 m SSB emptied.
    EXPECT_EQ(typeCall("DK1ABC"), (std::set<int>{2, 4}));
    EXPECT_EQ(w->Entry().ListPrevQSO->Cell(2, 1), "2024-03-16 12:00:00");
    EXPECT_EQ(w->Entry().ListPrevQSO->Cell(4, 1), "");
}

// The direction arrow paints again only when it turns: more letters of a call in the same
// country leave it as it is.
TEST_F(EntryLists, TheArrowPaintsAgainOnlyWhenItTurns) {
    w->SetContestLayout(1); // the layout with the arrow
    Activate();
    ASSERT_TRUE(w->Entry().CanDir->isVisible());
    w->Entry().EditCall->TypeText("W1");
    Settle();
    const int toUsa = w->State().entry.hdg;
    ASSERT_NE(toUsa, 0);
    int paints = 0;
    const auto paint = w->Entry().CanDir->Paint;
    w->Entry().CanDir->Paint = [&](fw::Graphics &g) {
        ++paints;
        paint(g);
    };
    w->Entry().EditCall->TypeText("AW");
    Settle();
    EXPECT_EQ(w->State().entry.hdg, toUsa);
    EXPECT_EQ(paints, 0);
    w->_LogClearmasks_Action();
    w->Entry().EditCall->TypeText("DL1");
    Settle();
    EXPECT_NE(w->State().entry.hdg, toUsa);
    EXPECT_GE(paints, 1);
    w->Entry().CanDir->Paint = paint;
}

TEST_F(EntryLists, Looks) {
    w->SetContestLayout(1);
    w->SetPanelLayout(true, false);
    w->State().entry.ESMCW = true;
    w->Entry().PopMode->SetListIndex(1);
    w->Entry().PopMode->SetListIndex(0);
    w->Entry().ToggleOpsMode();
    Activate();
    w->Entry().EditCall->TypeText("DL1AB");
    Search();
    w->State().entry.hdg = 230;
    w->Entry().CanDir->Refresh();
    testsupport::ExpectCaptionsFit(*w, "WinMain");
    const QString folder = qEnvironmentVariable("TARVIK_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        w->grab().save(QDir(folder).filePath("winmain_entry.png"));
    }
    EXPECT_EQ(w->Entry().EditMaster->Text(), "DL1ABC DL1ABX DL1ABD ");
}

// ---- the partial-call list read as a screen reader reads it: over AT-SPI

// The main window under Xvfb, on a session bus of its own with the accessibility bus of
// at-spi2-core and its registry: the calls typed for show in the partial-call list, and the list's
// text read through AT-SPI as a screen reader reads it is the list's text, line by line, each
// call whole. The window runs in a second run of this test (on the X server), this one reads.
TEST_F(EntryLists, AScreenReaderReadsThePartialCallsOverAtSpi) {
    if (atspitest::Session::IsWindowRun()) {
        Log("OK1AB/P", "40m", "CW", "14", "2024-03-16 13:00:00");
        w->Show();
        Activate();
        for (const QChar c : QString("1AB"))
            Key(w->Entry().EditCall, c.unicode(), c);
        Search();
        std::cout << "\nLIST[" << w->Entry().EditMaster->Text().toStdString() << "]" << std::endl;
        EXPECT_TRUE(testsupport::PumpUntil([] { return atspitest::Session::Done(); }, 60000));
        return;
    }
    atspitest::Session session;
    TARVIK_START_PEER_OR_SKIP(session);
    session.RunWindow("EntryLists.AScreenReaderReadsThePartialCallsOverAtSpi");
    const QString shown = session.Printed("LIST\\[([^\\]]*)\\]");
    ASSERT_TRUE(shown.contains("OK1AB/P ")) << session.Output().toStdString();

    QDBusConnection &reader = session.Reader();
    std::optional<atspitest::Object> list;
    EXPECT_TRUE(
        testsupport::PumpUntil([&] { return bool(list = atspitest::Find(reader, "Partial calls")); }, 15000));
    ASSERT_TRUE(list) << "no object named 'Partial calls' on the accessibility bus";
    const QDBusMessage got = atspitest::Call(reader, *list, "org.a11y.atspi.Text", "GetText", {0, -1});
    ASSERT_FALSE(got.arguments().isEmpty()) << got.errorMessage().toStdString();
    const QString read = got.arguments().at(0).toString();
    EXPECT_EQ(QString(read).replace('\n', ' '), shown);
    for (const QString &call : shown.split(' ', Qt::SkipEmptyParts)) {
        bool whole = false;
        for (const QString &line : read.split('\n'))
            whole = whole || line.split(' ', Qt::SkipEmptyParts).contains(call);
        EXPECT_TRUE(whole) << call.toStdString() << " is not whole in " << read.toStdString();
    }
}

} // namespace
