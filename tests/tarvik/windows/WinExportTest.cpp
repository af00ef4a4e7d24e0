// The export dialog, the STF header form and the import dialog as the operator uses them:
// formats per contest, files written (and failures reported), the shown QSOs only, the STF
// defaults and kept fields, band files not replaced without asking, and an import run.
#include "tarvik/windows/WinExport.h"
#include "tarvik/windows/WinImport.h"
#include "tarvik/windows/WinSTF.h"
#include "tests/common/FullDisk.h"
#include "tests/tarvik/logio/LogioTestSupport.h"

#include "tarvik/logdb/DBModul.h"

#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"

#include <QFileInfo>

using namespace tarvik;
using namespace logiotest;

namespace {

// Plays the operator against a log in a temporary folder: fw::DialogScript holds the answers a
// test queues before it pushes a button, and they are used up in the order they were pushed. A
// test usually fills source, opens a window with it, queues answers, pushes, then checks the last
// box and the files on disk.
class DialogTest : public ::testing::Test {
protected:
    // The preferences file lies outside dir and would outlive a test, so it is removed here as
    // well as in TearDown. Otherwise fields kept by an earlier run could turn up as the defaults
    // of this one.
    void SetUp() override {
        fw::DialogScript::Clear();
        prefsFile = fw::Paths::PreferencesFile("TarvikOwn.plist");
        QFile::remove(prefsFile);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        // A test may end with its window still open, above all when an ASSERT stops it halfway.
        // The windows go before the log they work on is closed. The list names its element type
        // because the three pointers have different types and none could be deduced.
        for (fw::Window *w : std::initializer_list<fw::Window *>{fw::InstanceIfOpen<WinExport>(),
                                                                 fw::InstanceIfOpen<WinSTF>(),
                                                                 fw::InstanceIfOpen<WinImport>()})
            if (w)
                w->Close();
        DBModul::Close();
        QFile::remove(prefsFile);
        // An answer nobody asked for means a dialog the test expected never came up. The count has
        // to be taken before Clear empties the queue.
        EXPECT_EQ(fw::DialogScript::Pending(), 0) << "answers left unused";
        fw::DialogScript::Clear();
    }
    // Builds the log through a connection of its own, closes that, and then opens the same file
    // through DBModul, which is what the windows use. The contest also goes into source, so that
    // the form and the log agree on it.
    void OpenLog(int contest, const char *fixture) {
        fw::Database db;
        ASSERT_TRUE(MakeLog(db, File("log.rsd"), contest, fixture));
        db.Close();
        DBModul::DBInit(File("log.rsd"));
        ASSERT_TRUE(DBModul::DBisConnected);
        source.contestIdx = contest;
        source.myCall = "QX1AA";
    }
    QString File(const QString &name) const { return dir.filePath(name); }

    // gtest makes a new fixture object for each test, so every test gets an empty folder, and
    // QTemporaryDir removes it with its files afterwards.
    QTemporaryDir dir;
    QString prefsFile;
    // What the export and STF windows are opened with. Tests set its fields before calling
    // Instance.
    logio::ExportSource source;
};

TEST_F(DialogTest, FormatsPerContestAndTheShownQsosBox) {
    // Contests 0, 4, 5 and 10 offer a seventh format, while 1 and 99 stand for those that stay at
    // six.
    for (int contest : {0, 1, 4, 5, 10, 99}) {
        source.contestIdx = contest;
        WinExport &d = WinExport::Instance(source);
        const bool stf = contest == 0 || contest == 4 || contest == 5 || contest == 10;
        EXPECT_EQ(d.PopSaveAs->ListCount(), stf ? 7 : 6) << contest;
        EXPECT_EQ(d.PopSaveAs->ListIndex(), 0);
        EXPECT_FALSE(d.CheckSave->Visible());
        // Closed before the next pass calls Instance with another contest, as the list of formats
        // depends on the contest the dialog was opened for.
        d.Close();
    }
    // A default filter sets no condition, yet the optional now holds a value, and that alone makes
    // the box appear. The loop above left it empty and saw the box hidden.
    source.shownQsos = DBModul::LogFilter{};
    WinExport &d = WinExport::Instance(source);
    EXPECT_TRUE(d.CheckSave->Visible());
    EXPECT_FALSE(d.SourceForForms().shownQsos.has_value()) << "unticked: the whole log";
    // The filter reaches the forms through SourceForForms while the box is ticked; the dialog
    // keeps it in the meantime, so ticking brings it back.
    d.CheckSave->SetValue(true);
    EXPECT_TRUE(d.SourceForForms().shownQsos.has_value());
}

TEST_F(DialogTest, TextExportOfAWaedcLogWritesTheQtcFileToo) {
    OpenLog(5, "waedc.sql");
    WinExport &d = WinExport::Instance(source);
    // The answers follow the order of the two dialogs: first the QSO file, then the QTC file.
    // Cancelling the first must neither skip the second nor keep the export dialog open. The
    // format stays at index 0, the text export.
    fw::DialogScript::PushCancel(); // the QSO file's dialog
    fw::DialogScript::PushFile(File("qtcs.text"));
    d.PushSave->Push();
    EXPECT_TRUE(d.IsClosed());
    EXPECT_FALSE(QFileInfo::exists(File("QX1AA.text")));
    EXPECT_EQ(ReadFile(File("qtcs.text")), ReadFile(Fixture("export/waedc.qtcs")));
}

TEST_F(DialogTest, ShownQsosOnlyWhenTicked) {
    OpenLog(1, "wwdx.sql");
    source.shownQsos = DBModul::LogFilter{};
    source.shownQsos->band = "40m";
    WinExport &d = WinExport::Instance(source);
    // Index 5 is the last of the six formats contest 1 has.
    d.PopSaveAs->SetListIndex(5); // log search
    d.CheckSave->SetValue(true);
    fw::DialogScript::PushFile(File("shown.log"));
    d.PushSave->Push();
    const QByteArray shown = ReadFile(File("shown.log"));
    // Without this an empty file would pass, since the loop below would find no line to object to.
    EXPECT_FALSE(shown.isEmpty());
    for (const QByteArray &line : shown.split('\n')) {
        // A file that ends in a line break gives an empty last piece when split, which is no QSO
        // line.
        if (!line.isEmpty()) {
            EXPECT_TRUE(line.contains(" 40 ")) << line.toStdString();
        }
    }
}

TEST_F(DialogTest, AWriteFailureIsReported) {
    OpenLog(1, "wwdx.sql");
    WinExport &d = WinExport::Instance(source);
    d.PopSaveAs->SetListIndex(1);
    // The folder is never created, so the file cannot be opened for writing. The second answer is
    // for the box that reports it.
    fw::DialogScript::PushFile(File("no-such-folder/x.csv"));
    fw::DialogScript::Push("OK");
    d.PushSave->Push();
    // Just the beginning is compared, because the reason after it is worded by the system.
    EXPECT_TRUE(fw::DialogScript::Last().text.startsWith("The file could not be written: "));
    EXPECT_FALSE(QFileInfo::exists(File("no-such-folder/x.csv")));
}

// On a full disk an export over an earlier one keeps the earlier file whole and says why.
TEST_F(DialogTest, AnExportOnAFullDiskKeepsTheEarlierFileAndIsReported) {
    testsupport::FullDisk disk;
    TARVIK_REQUIRE_FULL_DISK(disk);
    OpenLog(1, "wwdx.sql");
    // The export goes to the disk that gets filled, while the log itself stays in the fixture's
    // folder and remains usable.
    const QString path = disk.File("wwdx.adi");
    {
        // The block ends the QFile's life, which flushes and closes it. The earlier text must be
        // on the disk before Fill takes the remaining room.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the earlier export\n");
    }
    ASSERT_TRUE(disk.Fill());
    WinExport &d = WinExport::Instance(source);
    d.PopSaveAs->SetListIndex(2); // ADIF
    fw::DialogScript::PushFile(path);
    fw::DialogScript::Push("OK");
    d.PushSave->Push();
    const QString told = fw::DialogScript::Last().text;
    EXPECT_TRUE(told.startsWith("The file could not be written: " + path)) << told.toStdString();
    EXPECT_TRUE(told.contains("No space left on device")) << told.toStdString();
    EXPECT_EQ(ReadFile(path), "the earlier export\n");

    // The failed export left the dialog open, so the same one is pushed again. This time a single
    // answer is queued: a file that could be written brings no report box.
    disk.Free();
    fw::DialogScript::PushFile(path);
    d.PushSave->Push();
    EXPECT_TRUE(ReadFile(path).contains("<call:5>QZ9ZZ")) << "written once there is room";
}

TEST_F(DialogTest, StfFormDefaultsKeptFieldsAndSave) {
    OpenLog(5, "waedc.sql");
    source.modeIndex = 2; // SSB
    // The three figures do not follow from each other: 1234 times 1000 is 1234000, not 1234567. A
    // form that multiplied the claimed figures instead of taking totalPoints would be noticed in
    // field 12.
    source.totalPoints = 1234567;
    source.claimedPoints = 1234;
    source.claimedMultipliers = 1000;
    // Two different cells with different values, so that a mix-up shows: cell (11, 5) must arrive
    // in field 8 and cell (10, 2) in field 9.
    source.statistics.SetCell(11, 5, "3");
    source.statistics.SetCell(10, 2, "5");
    source.version = {3, 4, 5};
    {
        WinSTF &f = WinSTF::Instance(source);
        EXPECT_EQ(f.PopContest->Text(), "WAE-SSB");
        EXPECT_EQ(f.PopCategory->Text(), "Single Operator  High Power");
        EXPECT_EQ(f.EditText(1)->Text(), "QX1AA");
        EXPECT_EQ(f.EditText(8)->Text(), "3");
        EXPECT_EQ(f.EditText(9)->Text(), "5");
        EXPECT_EQ(f.EditText(10)->Text(), "1234") << "the score model's figure, no thousands separator";
        EXPECT_EQ(f.EditText(11)->Text(), "1000");
        EXPECT_EQ(f.EditText(12)->Text(), "1234567");
        f.EditText(13)->SetText("Made-up Club");
        f.EditSoup->SetText("Fun");
        // An empty call is refused with a box before any file is asked for, which is why the one
        // queued answer is OK. The form stays open with its entries and can be saved once the call
        // is back.
        f.EditText(1)->SetText("");
        fw::DialogScript::Push("OK");
        f.PushSave->Push();
        EXPECT_EQ(fw::DialogScript::Last().text, "No Call given !");
        EXPECT_FALSE(f.IsClosed());
        f.EditText(1)->SetText("QX1AA");
        fw::DialogScript::PushFile(File("log.stf"));
        f.PushSave->Push();
        EXPECT_TRUE(f.IsClosed());
    }
    const QByteArray stf = ReadFile(File("log.stf"));
    EXPECT_TRUE(stf.startsWith("STF1\r\n"));
    EXPECT_TRUE(stf.contains("Club           Made-up Club\r\n"));
    EXPECT_TRUE(stf.contains("\r\n# Program: Tarvik Ver. 3.4.5\r\n"));
    EXPECT_TRUE(stf.contains("QtcSent\r\n"));
    // source never got a club or a soapbox text, so what the second form shows in these fields
    // must have been kept from the first one.
    WinSTF &again = WinSTF::Instance(source);
    EXPECT_EQ(again.EditText(13)->Text(), "Made-up Club");
    EXPECT_EQ(again.EditSoup->Text(), "Fun");
}

TEST_F(DialogTest, VhfBandFilesAreNotReplacedWithoutAsking) {
    OpenLog(10, "vhf.sql");
    source.myLocator = "JO31AB";
    WinSTF &f = WinSTF::Instance(source);
    // For this contest field 9 holds the own locator, where the WAEDC form above shows a figure
    // from the statistics, and field 8 cannot be edited.
    EXPECT_EQ(f.StaticName(9)->Text(), "Specific");
    EXPECT_EQ(f.EditText(9)->Text(), "JO31AB");
    EXPECT_FALSE(f.EditText(8)->Enabled());
    // The name the operator picks is a stem: "Summer" becomes "Summer_144 MHz.stf" for this band,
    // and no file called plain "Summer" is written. The existing file therefore has to be found by
    // the form itself, as the operator never chose that name.
    const QString band = File("Summer_144 MHz.stf");
    QFile old(band);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier run");
    // old lives until the end of the test, so it is closed by hand to get its bytes to disk before
    // the form looks at the file.
    old.close();
    fw::DialogScript::PushFile(File("Summer"));
    fw::DialogScript::Push("No");
    f.PushSave->Push();
    EXPECT_EQ(ReadFile(band), "earlier run");
    // The No before left the form open, so the same save is tried again on it, this time agreeing
    // to the replacement.
    fw::DialogScript::PushFile(File("Summer"));
    fw::DialogScript::Push("Yes");
    f.PushSave->Push();
    EXPECT_TRUE(ReadFile(band).startsWith("STF1"));
    EXPECT_FALSE(QFileInfo::exists(File("Summer")));
}

// Records what the import tells its host. ended gets one entry per finished run, so comparing it
// with {true} checks both that there was exactly one and that it reported a change.
class FakeHost : public ImportHost {
public:
    void BulkChangeStarts() override { ++starts; }
    void BulkChangeEnded(bool changed, bool, const std::vector<std::int64_t> &) override {
        ended.push_back(changed);
    }
    int starts = 0;
    std::vector<bool> ended;
};

// Writes the ADIF file at path and imports it into the open WWDX log through the Import dialog,
// which closes when the run has reported.
void ImportThroughTheDialog(const QString &path, const QByteArray &bytes, FakeHost &host) {
    QFile adif(path);
    ASSERT_TRUE(adif.open(QIODevice::WriteOnly));
    adif.write(bytes);
    // The dialog reads the file by its path while adif is still in scope, so the bytes must be
    // flushed by then.
    adif.close();
    ImportContext ctx;
    ctx.settings.contestIdx = 1;
    // The import is given the path of the log DBModul has open, so the callers can count the new
    // rows through DBModul::DBase.
    ctx.logPath = DBModul::DBfile.Path();
    WinImport &d = WinImport::Instance(ctx, &host);
    fw::DialogScript::PushFile(path);
    fw::DialogScript::Push("OK");
    d.PushImport->Push();
    // The run's end arrives through the event loop, so the loop is kept turning for up to ten
    // seconds. The dialog is looked up afresh each time instead of through d, which may be gone by
    // then. A failure here returns from this function only, so callers test HasFatalFailure before
    // they go on.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return fw::InstanceIfOpen<WinImport>() == nullptr; }, 10000));
}

TEST_F(DialogTest, AnImportRunsOffTheMainThreadAndReports) {
    OpenLog(1, "wwdx.sql");
    const int before =
        static_cast<int>(DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook").IntegerValue());
    FakeHost host;
    // The second record has a call and a date but no time, band or mode, so one of the two is
    // stored and one refused.
    ImportThroughTheDialog(File("in.adi"),
                           "<eoh><call:5>QA1AA<qso_date:8>20150114<time_on:4>0705<band:3>20m<mode:2>CW"
                           "<cqz:1>5<eor><call:5>QA2AA<qso_date:8>20150114<eor>",
                           host);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(host.starts, 1);
    EXPECT_EQ(host.ended, std::vector<bool>{true});
    EXPECT_TRUE(fw::DialogScript::Last().text.startsWith("1 QSO imported, 1 unreadable record skipped"));
    EXPECT_EQ(DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook").IntegerValue(), before + 1);
}

// A log with a QSO another program stored at the greatest id there is: the import through the
// dialog stores every record, each under an id of its own, and reports them stored.
TEST_F(DialogTest, AnImportIntoALogWithARowAtTheGreatestIdStoresEveryRecord) {
    OpenLog(1, "wwdx.sql");
    // The id is 2^63 - 1, the largest SQLite can hold, so "greatest id plus one" gives no usable
    // id for the records to come.
    ASSERT_TRUE(
        DBModul::DBase->SQLExecute("INSERT INTO logbook (id, datetime, callsign, band, mode) VALUES "
                                   "(9223372036854775807, '2024-03-16 10:00:00', 'K1AA', '20m', 'CW')"));
    // Counted after the insert, so the row at the greatest id is part of the starting figure.
    const int before =
        static_cast<int>(DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook").IntegerValue());
    FakeHost host;
    ImportThroughTheDialog(
        File("top.adi"),
        "<eoh><call:5>QA1AA<qso_date:8>20150114<time_on:4>0705<band:3>20m<mode:2>CW<cqz:1>5<eor>"
        "<call:5>QA2AA<qso_date:8>20150114<time_on:4>0706<band:3>20m<mode:2>CW<cqz:1>5<eor>"
        "<call:5>QA3AA<qso_date:8>20150114<time_on:4>0707<band:3>40m<mode:2>CW<cqz:1>5<eor>",
        host);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(host.ended, std::vector<bool>{true});
    EXPECT_EQ(fw::DialogScript::Last().text, "3 QSOs imported");
    EXPECT_EQ(DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook").IntegerValue(), before + 3);
    // In LIKE the underscore stands for one character, so QA1AA, QA2AA and QA3AA match and K1AA
    // does not. Three distinct ids show that no record took another's place.
    EXPECT_EQ(DBModul::DBase->SQLScalar("SELECT count(DISTINCT id) FROM logbook WHERE callsign LIKE 'QA_AA'")
                  .IntegerValue(),
              3);
}

// The Import dialog's report names a record whose mode is no mode.
TEST_F(DialogTest, AnImportReportNamesARecordWithAModeThatIsNoMode) {
    OpenLog(1, "wwdx.sql");
    const int before =
        static_cast<int>(DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook").IntegerValue());
    FakeHost host;
    // The length 5 fits XYZZY, so the record is well formed and the mode is the one thing to
    // refuse it for. Records are numbered from 1, hence "Record 2" in the report.
    ImportThroughTheDialog(File("modes.adi"),
                           "<eoh><call:5>QA1AA<qso_date:8>20150114<time_on:4>0705<band:3>20m<mode:2>CW"
                           "<cqz:1>5<eor>\n"
                           "<call:5>QA2AA<qso_date:8>20150114<time_on:4>0706<band:3>20m<mode:5>XYZZY<eor>\n",
                           host);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(fw::DialogScript::Last().text,
              "1 QSO imported, 1 unreadable record skipped\n\nRecord 2: unknown mode XYZZY");
    EXPECT_EQ(DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook").IntegerValue(), before + 1);
    EXPECT_EQ(DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook WHERE mode = 'XYZZY'").IntegerValue(),
              0);
}

TEST_F(DialogTest, AnotherLogOfAnotherContestIsRefused) {
    OpenLog(1, "wwdx.sql");
    fw::Database other;
    ASSERT_TRUE(MakeLog(other, File("other.rsd"), 4, "wag.sql"));
    // These rows mark the file as a log of contest 4, while the import runs for contest 1. other
    // is closed before the dialog opens the file.
    ASSERT_TRUE(other.SQLExecute("INSERT INTO prefs (entry, value) VALUES ('AppName', 'Tarvik2011'), "
                                 "('ContestNumber', '4')"));
    other.Close();
    FakeHost host;
    ImportContext ctx;
    ctx.settings.contestIdx = 1;
    ctx.logPath = DBModul::DBfile.Path();
    WinImport &d = WinImport::Instance(ctx, &host);
    // Picks another log as the source, in place of the ADIF choice the dialog starts with.
    d.PopImport->SetListIndex(1);
    fw::DialogScript::PushFile(File("other.rsd"));
    fw::DialogScript::Push("OK");
    d.PushImport->Push();
    // Checked right after the push, without turning the event loop: the refusal comes before any
    // bulk change starts. The dialog stays open with its button enabled, so another file can be
    // picked.
    EXPECT_EQ(fw::DialogScript::Last().text, "Wrong Contest ");
    EXPECT_FALSE(d.IsClosed());
    EXPECT_TRUE(d.PushImport->Enabled());
    EXPECT_EQ(host.starts, 0);
}

} // namespace

namespace {

// Through the Import dialog: a file with refused records spread through it reports in a box of
// a few lines, with every refused record in its details.
TEST_F(DialogTest, AnImportOfManyRefusedRecordsReportsInAShortBoxWithTheWholeList) {
    OpenLog(1, "wwdx.sql");
    QByteArray adi = "<eoh>\n";
    QStringList refused;
    for (int i = 1; i <= 3000; ++i) {
        // One QSO a minute from 10 January on, so no two share a time. Record 1500 gets minute 00,
        // hour 25 % 24 = 01 and day 10 + 1500 / 1440 = 11.
        const QByteArray minute = QByteArray::number(i % 60).rightJustified(2, '0');
        const QByteArray hour = QByteArray::number(i / 60 % 24).rightJustified(2, '0');
        // Every 37th record loses its mode: 3000 / 37 gives 81 refused, which leaves 2919 to
        // import.
        const bool bad = i % 37 == 0;
        adi += "<call:6>QA" + QByteArray::number(i).rightJustified(4, '0') + "<qso_date:8>201501" +
               QByteArray::number(10 + i / 1440) + "<time_on:4>" + hour + minute + "<band:3>20m" +
               (bad ? QByteArray() : QByteArray("<mode:2>CW")) + "<cqz:1>5<eor>\n";
        if (bad)
            refused << QStringLiteral("Record %1: no mode").arg(i);
    }
    FakeHost host;
    ImportThroughTheDialog(File("many.adi"), adi, host);
    if (HasFatalFailure())
        return;
    const fw::DialogRecord box = fw::DialogScript::Last();
    // Records refused for the same reason share one line that names the first five, 37 to 185, and
    // counts the other 81 - 5 = 76. The details must still list all 81, in file order.
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("2919 QSOs imported, 81 unreadable records skipped\n\n"
                                                   "no mode (81 records: Record 37, Record 74, Record 111, "
                                                   "Record 148, Record 185 and 76 more)")))
        << box.text.toStdString();
    EXPECT_LE(box.text.count(QLatin1Char('\n')), 6) << box.text.toStdString();
    EXPECT_EQ(box.details.split(QLatin1Char('\n')), refused);
}

} // namespace
