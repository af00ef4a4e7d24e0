// ADIF import: the record reader, the check against the country tables, the merge of the
// proposals, and the import window on a log file with agreeing, differing, broken and
// non-ASCII contacts.
#include "tests/landlist/LandlistTestUtil.h"

#include "common/country/DXCC.h"
#include "landlist/WinADIFImport.h"
#include "landlist/core/AdifCheck.h"
#include "tests/common/TestSupport.h"

#include <QPointer>
#include <QTimer>

using namespace landlist;
using namespace landlisttest;
using testsupport::PumpUntil;

namespace {

// The country tables of small.sql loaded as the editor loads them.
class AdifTables : public EditorTest {
protected:
    // The database is built before the reload, so that the lookups in the tests below find the
    // entities of small.sql.
    void SetUp() override {
        EditorTest::SetUp();
        buildDatabase(dataFile(), "small.sql");
        App::ReloadCountryTables();
    }
};

// Adds the end marker itself, so the records passed in leave it out. A count other than one is
// reported, but the test goes on; the empty record returned for no result avoids calling front()
// on an empty vector.
ADIF::Record one(const QByteArray &text) {
    const auto records = ADIF::Parse(text + "<eor>");
    EXPECT_EQ(records.size(), 1u);
    return records.empty() ? ADIF::Record{} : records.front();
}

TEST(AdifParse, WalksFieldsByTheirByteLengths) {
    // "Jürgen" is 7 bytes; the comment holds a tag and an end marker of its own.
    const QByteArray file = "header text <adif_ver:5>3.1.0 <EOH>\n"
                            "<name:7>J\xc3\xbcrgen<comment:20>x <call:4>FAKE <eor><CALL:5:s>dl1ab<eor>\n"
                            "<call:3>F5A <dxcc:3>227<EOR>"
                            "<call:4>ZZZZ"; // fields after the last end marker are no record
    const auto records = ADIF::Parse(file);
    ASSERT_EQ(records.size(), 2u);
    // The three are name, comment and CALL. A fourth would mean that the header's adif_ver or the
    // call inside the comment's 20 bytes had been taken for a field.
    ASSERT_EQ(records[0].size(), 3u);
    EXPECT_EQ(ADIF::Text(*ADIF::Find(records[0], "name")), QString::fromUtf8("J\xc3\xbcrgen"));
    EXPECT_EQ(*ADIF::Find(records[0], "comment"), "x <call:4>FAKE <eor>");
    EXPECT_EQ(*ADIF::Find(records[0], "call"), "dl1ab"); // name compared without case, type ignored
    EXPECT_EQ(*ADIF::Find(records[1], "dxcc"), "227");
    EXPECT_EQ(ADIF::Find(records[1], "qso_date"), nullptr);
    // A length beyond the end takes the rest of the file, which then ends no record.
    EXPECT_TRUE(ADIF::Parse("<call:99>DL1AB<eor>").empty());
}

TEST(AdifParse, OddTagsAndTextDoNotBreakTheWalk) {
    // The stray "<3" opens no usable field and must not swallow what follows. The second call is
    // well formed, yet Find returns the first one, whose length "x" is no number.
    const auto records = ADIF::Parse("<3 ham radio <call:x>DL1AB <call:4>DL1A <qso_date:8>20100510 <eor>");
    ASSERT_EQ(records.size(), 1u);
    // An unreadable length gives an empty value; the first field of a name counts.
    EXPECT_EQ(*ADIF::Find(records[0], "call"), "");
    EXPECT_TRUE(ADIF::Parse("").empty());
    EXPECT_TRUE(ADIF::Parse("no tags at all").empty());
    EXPECT_TRUE(ADIF::Parse("<call:4").empty());
}

TEST_F(AdifTables, ReadsOneRecordIntoAContact) {
    // The date is judged before the call: a record without a call still yields its date, while one
    // with a bad date yields no call, even if it has one. An entity number that matches nothing,
    // such as 0 or 999, gives "##", but a missing dxcc field gives an empty entity. Field names
    // must match in full, so my_dxcc and qso_date_off do not stand in. Of the date value the first
    // eight characters count, hence "20100510XX" passes. Zone and continent come from the table
    // unless cqz or cont replaces them, the latter with its letter case kept; ituz has no effect
    // on the zone.
    struct Case {
        const char *record;
        ADIF::Skip skip;
        const char *date;
        const char *call;
        const char *entity;
        int zone;
        const char *cnt;
    } cases[] = {
        {"<CALL:6>DL1ABC<QSO_DATE:8>20100510<DXCC:3>230", ADIF::Skip::None, "2010-05-10", "DL1ABC", "DL", 14,
         "Eu"},
        {"<dxcc:3>230<call:6>dl1abc<qso_date:8>20100510<cont:2>eu", ADIF::Skip::None, "2010-05-10", "DL1ABC",
         "DL", 14, "eu"},
        {"<call:6>DL1ABC<qso_date:10>20100510XX<dxcc:3>227<cqz:2>99<ituz:2>77", ADIF::Skip::None,
         "2010-05-10", "DL1ABC", "F", 99, "Eu"},
        {"<call:6>DL1ABC<qso_date:8>20100510<dxcc:1>0", ADIF::Skip::None, "2010-05-10", "DL1ABC", "##", 0,
         ""},
        {"<call:6>DL1ABC<qso_date:8>20100510<dxcc:3>999", ADIF::Skip::None, "2010-05-10", "DL1ABC", "##", 0,
         ""},
        {"<call:6>DL1ABC<qso_date:8>20100510<my_dxcc:3>230", ADIF::Skip::None, "2010-05-10", "DL1ABC", "", 0,
         ""},
        {"<call:6>DL1ABC<dxcc:3>230", ADIF::Skip::NoDate, "", "", "", 0, ""},
        {"<call:6>DL1ABC<qso_date_off:8>20100510", ADIF::Skip::NoDate, "", "", "", 0, ""},
        {"<call:6>DL1ABC<qso_date:8>20101301", ADIF::Skip::BadDate, "", "", "", 0, ""},
        {"<call:6>DL1ABC<qso_date:8>20100230", ADIF::Skip::BadDate, "", "", "", 0, ""},
        {"<call:6>DL1ABC<qso_date:6>201005", ADIF::Skip::BadDate, "", "", "", 0, ""},
        {"<call:6>DL1ABC<qso_date:8>2010-5-1", ADIF::Skip::BadDate, "", "", "", 0, ""},
        {"<qso_date:8>20100510<dxcc:3>230", ADIF::Skip::NoCall, "2010-05-10", "", "", 0, ""},
        {"<qso_date:8>20100510<call:3>   ", ADIF::Skip::NoCall, "2010-05-10", "", "", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record);
        ADIF::Skip skip = ADIF::Skip::None;
        const landlist::QSO q = ADIF::GetADIFQSO(one(c.record), &skip);
        EXPECT_EQ(skip, c.skip);
        // An id of 0 marks a contact that was taken, -1 one that was skipped.
        EXPECT_EQ(q.id, c.skip == ADIF::Skip::None ? 0 : -1);
        EXPECT_EQ(q.DateTime.left(10), c.date);
        EXPECT_EQ(q.Callsign, c.call);
        if (c.skip == ADIF::Skip::None) {
            // Nine characters follow the ten of the date, although none of these records gives a
            // time.
            EXPECT_EQ(q.DateTime.size(), 19);
            EXPECT_EQ(q.dxcc.DXCC, c.entity);
            EXPECT_EQ(q.dxcc.Zone, c.zone);
            EXPECT_EQ(q.dxcc.Cnt, c.cnt);
        }
    }
    // The record's zone replaced the copy's, never the table's.
    EXPECT_EQ(DXCC::SearchForDXCC("F").Zone, 14);
}

TEST_F(AdifTables, ChecksEachContactAgainstTheTables) {
    struct Case {
        const char *record;
        bool proposal;
        const char *date;
        const char *logged;
        const char *computed;
    } cases[] = {
        {"<call:6>DL1ABC<qso_date:8>20100510<dxcc:3>230", false, "", "", ""},
        {"<call:6>DL1ABC<qso_date:8>20100510<dxcc:3>227", true, "2010-05-10", "F", "DL"},
        {"<call:6>DL0XYZ<qso_date:8>20100510<dxcc:3>227", false, "", "", ""}, // full call of 2010
        {"<call:6>DL0XYZ<qso_date:8>20110510<dxcc:3>227", true, "2011-05-10", "F", "DL"},
        {"<call:6>DL1ABC<qso_date:8>20100510<dxcc:3>555", true, "2010-05-10", "##", "DL"},
        {"<call:6>ZZ1ABC<qso_date:8>20100510<dxcc:3>230", true, "2010-05-10", "DL", "??"},
        {"<call:6>DL1ABC<qso_date:8>20100510", false, "", "", ""}, // no entity in the file
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record);
        const AdifCheck::Outcome o = AdifCheck::CheckRecord(one(c.record));
        EXPECT_EQ(o.skip, ADIF::Skip::None);
        // Has to stop the test on a mismatch, because the optional is dereferenced below.
        ASSERT_EQ(o.proposal.has_value(), c.proposal);
        if (c.proposal) {
            EXPECT_EQ(o.proposal->date, c.date);
            EXPECT_EQ(o.proposal->logged, c.logged);
            EXPECT_EQ(o.proposal->computed, c.computed);
        }
    }
}

TEST(AdifMerge, OneEntryPerCallAndEntityWidenedBySevenDays) {
    using Row = AdifCheck::Row;
    // A row opens an entry from seven days before its date to seven days after, and a later row
    // widens it only if its date lies outside the range so far. In the first case 2010-05-10 opens
    // 05-03 to 05-17; 05-05 lies inside and does not pull the start to 04-28; 06-01 lies outside
    // and moves the end to 06-08. The result therefore depends on the order of the rows. The
    // fourth value of a row is its tick, and a row without one counts as ticked.
    struct Case {
        const char *name;
        std::vector<Row> rows;
        std::vector<QStringList> entries; // call, from, until, entity
    } cases[] = {
        {"widened both ways",
         {{"2010-05-10", "F5ABC", "DL"}, {"2010-05-05", "F5ABC", "DL"}, {"2010-06-01", "F5ABC", "DL"}},
         {{"F5ABC", "2010-05-03", "2010-06-08", "DL"}}},
        {"a date on the edge changes nothing, one before it widens",
         {{"2010-05-10", "F5ABC", "DL"}, {"2010-05-03", "F5ABC", "DL"}, {"2010-05-02", "F5ABC", "DL"}},
         {{"F5ABC", "2010-04-25", "2010-05-17", "DL"}}},
        {"across year and month ends",
         {{"2011-01-03", "W1ABC", "VK"}, {"2008-02-25", "DL9ZZ", "##"}},
         {{"W1ABC", "2010-12-27", "2011-01-10", "VK"}, {"DL9ZZ", "2008-02-18", "2008-03-03", "##"}}},
        {"two entities of one call, in order of appearance",
         {{"2010-05-10", "F5ABC", "DL"}, {"2010-05-11", "F5ABC", "W"}, {"2010-05-12", "F5ABC", "DL"}},
         {{"F5ABC", "2010-05-03", "2010-05-17", "DL"}, {"F5ABC", "2010-05-04", "2010-05-18", "W"}}},
        {"letter case: one entry with the first row's text",
         {{"2010-05-10", "f5abc", "dl"}, {"2010-05-10", "F5ABC", "DL"}},
         {{"f5abc", "2010-05-03", "2010-05-17", "dl"}}},
        {"unticked rows neither create nor widen",
         {{"2010-01-01", "F5ABC", "DL", false},
          {"2010-05-10", "F5ABC", "DL"},
          {"2010-06-10", "K1AB", "F", false}},
         {{"F5ABC", "2010-05-03", "2010-05-17", "DL"}}},
        {"nothing ticked", {{"2010-05-10", "F5ABC", "DL", false}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto entries = AdifCheck::MergeProposals(c.rows);
        // Equal sizes are required before the loop, which indexes the expected entries by the
        // position of the actual ones.
        ASSERT_EQ(entries.size(), c.entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(
                (QStringList{entries[i].callsign, entries[i].fromdate, entries[i].todate, entries[i].dxcc}),
                c.entries[i]);
    }
}

// ---- the window ----------------------------------------------------------------------------

class AdifWindow : public EditorTest {
protected:
    // Opens the import window from the main window's menu action and returns it ready for Read.
    // The answer to the file dialog has to be queued first, as the dialog comes up while the
    // events are pumped below. An empty name stands for a cancelled dialog; the button becomes
    // enabled in that case too. The reference is good only as long as the window lives, and a
    // closed window deletes itself.
    WinADIFImport &openImport(const QString &file) {
        if (file.isEmpty())
            fw::DialogScript::PushCancel();
        else
            fw::DialogScript::PushFile(file);
        EXPECT_TRUE(win_->_FileImportfromADIF_Action());
        WinADIFImport &w = WinADIFImport::Instance();
        // The file is asked for once the window has opened.
        EXPECT_TRUE(PumpUntil([&w] { return w.PushOkay->Enabled(); }));
        return w;
    }
    // Presses Read and lets the read run to its end.
    static void read(WinADIFImport &w) {
        // The press merely starts the read and returns; the records are worked through while
        // PumpUntil runs the event loop.
        w.PushOkay->Push();
        EXPECT_TRUE(PumpUntil([&w] { return !w.Reading(); }, 30000));
    }
    // Some tests end with the window still open, the long read that is cancelled for one, so it is
    // closed here before the base class clears up. InstanceIfOpen gives null when the test has
    // closed it already.
    void TearDown() override {
        if (auto *w = fw::InstanceIfOpen<WinADIFImport>())
            w->Close();
        EditorTest::TearDown();
    }
};

TEST_F(AdifWindow, ReadsTheFileAndProposesTheDifferingContacts) {
    WinMain &main = open();
    const int before = main.ListCalls->ListCount();
    WinADIFImport &w = openImport(fixture("check.adi"));
    EXPECT_EQ(w.StaticCount->Text(), "9 QSOs to read");
    // One more than the nine records announced.
    EXPECT_EQ(w.ProgressBar1->Maximum(), 10);
    EXPECT_EQ(w.PushOkay->Caption(), "Read");

    read(w);
    // The seven read and the two skipped make up the nine announced before. Contacts that agree
    // with the tables are counted as read but get no row, so the list below has four.
    EXPECT_EQ(w.StaticCount->Text(), "7 QSOs read");
    EXPECT_EQ(w.StaticSkipped->Text(), "Records skipped: 1 with an invalid date, 1 without call");
    EXPECT_TRUE(w.StaticSkipped->Visible());
    EXPECT_FALSE(w.ProgressBar1->Visible());
    EXPECT_EQ(w.PushOkay->Caption(), "Write");
    // The columns are date, call, entity in the log, tick and computed entity. The tick column has
    // no text, so it reads as empty here and is checked by CellCheck below.
    EXPECT_EQ(listRows(w.ListOut, 5), (std::vector<QStringList>{
                                          {"2010-05-10", "F5ABC", "DL", "", "F"},
                                          {"2010-06-01", "F5ABC", "DL", "", "F"},
                                          {"2011-01-03", "W1ABCD", "VK", "", "W"},
                                          {"2008-02-25", "DL9ZZ", "##", "", "DL"},
                                      }));
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(w.ListOut->CellCheck(r, 3));

    // Clearing the tick in column 3 keeps DL9ZZ out of the merge. Three ticked rows remain, and
    // the two of F5ABC with DL become one entry, so the main list grows by two.
    w.ListOut->SetCellCheck(3, 3, false); // the operator leaves the unknown entity out
    w.PushOkay->Push();
    EXPECT_TRUE(w.IsClosed());
    EXPECT_TRUE(App::Datachanged);
    EXPECT_EQ(main.TabPanel1->Value(), 2);
    ASSERT_EQ(main.ListCalls->ListCount(), before + 2);
    // The entity written is the logged DL, not the computed F: the entry records that this call
    // counted as DL in that time. Its range runs from seven days before 2010-05-10 to seven days
    // after 2010-06-01.
    EXPECT_EQ(listRow(main.ListCalls, before, 6),
              (QStringList{"F5ABC", "DL", "2010-05-03", "2010-06-08", "", ""}));
    EXPECT_EQ(listRow(main.ListCalls, before + 1, 6),
              (QStringList{"W1ABCD", "VK", "2010-12-27", "2011-01-10", "", ""}));
    EXPECT_FALSE(main.ListCalls->CellCheck(before, 4));
}

TEST_F(AdifWindow, NothingToReadTurnsTheButtonIntoClose) {
    open();
    testsupport::ScratchDir scratch;
    scratch.Write("empty.adi", "");
    // Both fields are complete, but without an end marker they form no record, so the file counts
    // as empty.
    scratch.Write("nomarker.adi", "<call:6>DL1ABC <qso_date:8>20100510");
    struct Case {
        QString file;
        const char *count;
    } cases[] = {
        {"", "0 QSOs to read"}, // dialog cancelled
        {scratch.File("empty.adi"), "No QSO found"},
        {scratch.File("nomarker.adi"), "No QSO found"},
    };
    for (const Case &c : cases) {
        WinADIFImport &w = openImport(c.file);
        EXPECT_EQ(w.StaticCount->Text(), c.count) << c.file.toStdString();
        EXPECT_EQ(w.PushOkay->Caption(), "Close");
        w.PushOkay->Push();
        EXPECT_TRUE(w.IsClosed());
        // Gives the closed window a turn of the event loop to go before the next case asks for an
        // instance. From here on w may refer to a deleted object and must not be used.
        fw::DoEvents(0);
    }
    // Datachanged is looked at once, after all three cases, so none of them may have set it.
    EXPECT_FALSE(App::Datachanged);
}

TEST_F(AdifWindow, CancelKeepsTheRowsReadSoFar) {
    WinMain &main = open();
    const int before = main.ListCalls->ListCount();
    WinADIFImport &w = openImport(fixture("check.adi"));
    // The operator cancels as soon as the second proposal is ticked.
    w.ListOut->CellAction = [&w](int row, int) {
        // Rows count from 0, so this is the second proposal. The handler runs while the read is
        // under way, which puts the press on Cancel at a known record instead of leaving it to
        // timing.
        if (row == 1)
            w.PushCancel->Push();
    };
    read(w);
    EXPECT_EQ(w.ListOut->ListCount(), 2);
    // Two proposals and one contact that agrees had been read when the cancel took effect; the
    // rest of the nine were not.
    EXPECT_EQ(w.StaticCount->Text(), "3 QSOs read");
    EXPECT_EQ(w.PushOkay->Caption(), "Write");
    w.PushOkay->Push();
    // Both rows hold F5ABC with DL, so they merge into a single entry.
    ASSERT_EQ(main.ListCalls->ListCount(), before + 1);
    EXPECT_EQ(main.ListCalls->Cell(before, 0), "F5ABC");
}

// A long log is read in steps: what arrives meanwhile (a download reply, the logger's reload
// message, a press on Cancel) is taken between two steps, never inside the Read handler, and
// Cancel stops the read part-way.
TEST_F(AdifWindow, LongLogIsReadInStepsThatLetOtherEventsIn) {
    open();
    // Enough records that the read is still running when the queued press on Cancel arrives. Each
    // contact agrees with the tables, so the list of proposals plays no part.
    constexpr int kRecords = 50000;
    QByteArray log = "<adif_ver:5>3.1.0 <eoh>\n";
    for (int i = 0; i < kRecords; ++i)
        log += "<call:6>DL1ABC <qso_date:8>20100510 <dxcc:3>230 <eor>\n";
    testsupport::ScratchDir scratch;
    WinADIFImport &w = openImport(scratch.Write("long.adi", log));
    EXPECT_EQ(w.StaticCount->Text(), "50000 QSOs to read");

    bool inHandler = false, ranInside = false, ran = false;
    // Queued before the press on Read, and so due at the first turn of the event loop. If the Read
    // handler pumped events itself, this would run while inHandler is true and ranInside would
    // show it.
    QTimer::singleShot(0, [&] {
        ranInside = inHandler;
        ran = true;
    });
    inHandler = true;
    w.PushOkay->Push();
    inHandler = false;
    // The handler has returned with the read still going on. The button is hidden meanwhile, so a
    // second read cannot be started from it.
    EXPECT_TRUE(w.Reading());
    EXPECT_FALSE(w.PushOkay->Visible());
    ASSERT_TRUE(PumpUntil([&] { return ran; }));
    EXPECT_FALSE(ranInside);

    // Pressing Cancel from the event loop, as an operator would, works only if the read gives way
    // between its steps.
    QTimer::singleShot(0, [&w] { w.PushCancel->Push(); });
    ASSERT_TRUE(PumpUntil([&w] { return !w.Reading(); }, 30000));
    // Takes the number at the start of the text "N QSOs read". Strictly between 0 and 50000, it
    // proves that the read began and was cut short.
    const int read = fw::ValInt(w.StaticCount->Text());
    EXPECT_GT(read, 0);
    EXPECT_LT(read, kRecords);
    EXPECT_TRUE(w.StaticCount->Text().endsWith(" QSOs read"));
    EXPECT_EQ(w.PushOkay->Caption(), "Write");
    EXPECT_TRUE(w.PushOkay->Visible());
    EXPECT_FALSE(w.ProgressBar1->Visible());
}

// Closing the window during a read stops the read; the window closes when it has stopped.
TEST_F(AdifWindow, ClosingDuringAReadStopsItAndThenCloses) {
    open();
    QByteArray log = "<eoh>";
    for (int i = 0; i < 50000; ++i)
        log += "<call:5>F5ABC <qso_date:8>20100510 <dxcc:3>227 <eor>";
    testsupport::ScratchDir scratch;
    WinADIFImport &w = openImport(scratch.Write("long.adi", log));
    w.PushOkay->Push();
    // The refusal is not the end of it: the request is remembered, and no second Close() is made
    // before the window goes.
    EXPECT_FALSE(w.Close()); // refused while reading
    EXPECT_FALSE(w.IsClosed());
    // A closed window deletes itself: the pointer turns null then.
    const QPointer<WinADIFImport> window(&w);
    // The window may be closed or already deleted when the condition is next asked, so the pointer
    // is tested before it is used; going through w could touch a deleted object.
    EXPECT_TRUE(PumpUntil([&window] { return !window || window->IsClosed(); }, 30000));
    EXPECT_EQ(fw::InstanceIfOpen<WinADIFImport>(), nullptr);
}

TEST_F(AdifWindow, CancelBeforeReadingClosesWithoutChanges) {
    WinMain &main = open();
    // All rows are kept, not just their number, so that an altered entry would be noticed as well
    // as an added one.
    const auto before = listRows(main.ListCalls, 6);
    WinADIFImport &w = openImport(fixture("check.adi"));
    // With no read running the button closes the window at once; during a read, as in the tests
    // above, it stops the read and leaves the window open.
    w.PushCancel->Push();
    EXPECT_TRUE(w.IsClosed());
    EXPECT_EQ(listRows(main.ListCalls, 6), before);
    EXPECT_FALSE(App::Datachanged);
}

} // namespace
