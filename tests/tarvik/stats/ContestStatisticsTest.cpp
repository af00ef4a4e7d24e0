// The statistics list's tables: the cells of each contest's table and of the three views on
// small fixture logs, and the model that follows the log's events: after every logged,
// edited or deleted QSO its table equals a full recount, and a walk replaced by a newer one
// never shows its numbers.
#include "tests/common/TestSupport.h"

#include "tarvik/contest/ContestContext.h"
#include "tarvik/logdb/ContestStatsQueries.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/stats/ContestStatistics.h"

#include "framework/core/Database.h"

#include <QFile>
#include <QTemporaryDir>

#include <deque>
#include <map>
#include <random>

using namespace tarvik;
using namespace tarvik::stats;

namespace {

using Cells = std::map<std::pair<int, int>, QString>;

// A QSO as the tables read it; nullptr stores NULL.
struct Q {
    // The band is the one field without a default, so {"20m"} is an unmarked CW QSO. The struct
    // holds bare pointers, so text built at run time must outlive it.
    const char *band;
    const char *mode = "CW";
    const char *doub = "";
    const char *dxcc = "DL";
    const char *cq = "14";
    const char *m1 = "";
    const char *m2 = "";
    const char *points = "0";
    const char *qtc = nullptr;
};

// Builds the record to store, with n making time and call distinct: n = 75 gives 01:15 and K75AA.
// The clock starts again after 1440 QSOs, the call does not.
fw::DatabaseRecord RecordOf(const Q &q, const QStringList &have, int n) {
    fw::DatabaseRecord r;
    auto put = [&](const char *name, const char *value) {
        // The columns depend on the contest's schema. A field without a column is left out here,
        // since an insert naming an unknown column would fail.
        if (!have.contains(QLatin1String(name), Qt::CaseInsensitive))
            return;
        if (value)
            r.Column(QLatin1String(name), QString::fromUtf8(value));
        else
            r.NullColumn(QLatin1String(name));
    };
    r.Column(
        "datetime",
        QString("2024-03-16 %1:%2:00").arg(n / 60 % 24, 2, 10, QChar('0')).arg(n % 60, 2, 10, QChar('0')));
    r.Column("callsign", QString("K%1AA").arg(n));
    put("band", q.band);
    put("mode", q.mode);
    put("doub", q.doub);
    put("dxcc", q.dxcc);
    put("cq", q.cq);
    put("m1", q.m1);
    put("m2", q.m2);
    put("points", q.points);
    put("qtc", q.qtc);
    return r;
}

// A log file in a temporary directory with the schema of one contest. Changes made through Add()
// and Writer() are announced on events, which is how a model hears of them; writing to db directly
// bypasses that.
class Log {
public:
    explicit Log(int contest) {
        EXPECT_TRUE(dir_.isValid());
        db.DatabaseFile = dir_.filePath("stats.rsd");
        EXPECT_TRUE(db.CreateDatabaseFile());
        for (const QString &sql : DBModul::SchemaStatements(contest))
            EXPECT_TRUE(db.SQLExecute(sql)) << db.ErrorMessage().toStdString();
        // Read back from the table that was just made, so RecordOf() follows the schema without a
        // list of its own.
        columns = db.ColumnNamesOf("logbook");
    }
    QString Path() const { return db.DatabaseFile; }
    std::int64_t Add(const Q &q) {
        // The counter goes up before each insert, so QSOs added here differ in call. The id
        // returned is what Update() and Delete() take.
        const auto w = Writer().Insert(RecordOf(q, columns, ++n_));
        EXPECT_TRUE(w.ok);
        return w.id;
    }
    void Add(std::initializer_list<Q> qs) {
        for (const Q &q : qs)
            Add(q);
    }
    DBModul::LogWriter Writer() { return DBModul::LogWriter(db, events); }
    // The table of a whole walk over the log, as a fresh count gives it.
    TableCells Full(int contest, int view) {
        // The tally is new on each call and filled from the stored rows, so it shares no state
        // with a model's running counts and can serve as the reference for them. The VHF contest
        // needs its own kind of tally, chosen here.
        LogTally t(contest == kVHF);
        QString error;
        EXPECT_TRUE(DBModul::EachContestStatsRow(
            db, [&](const DBModul::ContestStatsRow &r) { t.Put(r); }, {}, &error))
            << error.toStdString();
        return BuiltInTable(t, contest, view);
    }

    fw::Database db;
    LogEvents events;
    QStringList columns;

private:
    QTemporaryDir dir_;
    int n_ = 0;
};

Cells Map(const TableCells &t) {
    Cells m;
    // Should a table write the same cell twice, the later text stands.
    for (const CellText &c : t.cells)
        m[{c.row, c.column}] = c.text;
    return m;
}

// Expected cells: "row,column=text" each.
Cells Expect(std::initializer_list<const char *> lines) {
    Cells m;
    for (const char *l : lines) {
        const QString s = QString::fromUtf8(l);
        // The split is at the first equals sign: "1,1=0 *4" is row 1, column 1 with "0 *4", and
        // "10,5=" is a cell expected to be written with empty text.
        const int eq = s.indexOf('=');
        const QStringList rc = s.left(eq).split(',');
        m[{rc[0].toInt(), rc[1].toInt()}] = s.mid(eq + 1);
    }
    return m;
}

// Every cell of rows 0..9, columns cols, is text unless expected otherwise.
void Fill(Cells &m, std::initializer_list<int> rows, std::initializer_list<int> cols, const char *text) {
    for (int r : rows)
        for (int c : cols)
            m.try_emplace({r, c}, QString::fromUtf8(text));
}

// One contest table to check. With both expected and notWritten empty the case demands that no
// cell is written at all. A blank cell belongs in expected, an untouched one in notWritten.
struct TableCase {
    const char *name;
    int contest, view;
    std::vector<Q> qsos;
    Cells expected;   // cells that must hold these texts
    Cells notWritten; // cells the table must not write (texts ignored)
    // Left null where the case does not check the QTC count.
    const char *qtc = nullptr;
};

std::vector<Q> Repeat(int n, const Q &q) {
    return std::vector<Q>(size_t(n), q);
}

std::vector<Q> Join(std::vector<Q> a, const std::vector<Q> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// In the HF tables rows 0 to 9 are bands, with 1 for 80m, 2 for 40m, 4 for 20m and 6 for 15m. Row
// 11 adds up band rows, while row 10, where it holds counts, has the distinct values over the log.
// The two can differ, as a value worked on two bands adds 2 to the sum but 1 to the distinct
// count.
std::vector<TableCase> Cases() {
    std::vector<TableCase> cases;
    {
        // All modes: DXCC and CQ distinct per band and over the log, an empty cq is a value,
        // an empty dxcc none, a dupe counts in Total and Dupes only.
        TableCase c{"AllModes",
                    kDXpedition,
                    kViewTotal,
                    {{"20m", "CW"},
                     {"40m", "SSB"},
                     {"20m", "CW", "double", "F"},
                     {"20m", "HELL", "", "", ""},
                     {"2m", "FM", "", "OH", "15"}},
                    Expect({"4,1=2", "4,2=2", "4,3=2", "4,4=1", "4,5=3", "2,1=1", "2,2=1", "2,3=1", "2,4=0",
                            "2,5=1", "10,1=3", "10,2=3", "11,1=3", "11,2=3", "11,3=3", "11,4=1", "11,5=4"}),
                    Expect({"10,3=", "10,4=", "10,5="})};
        // The remaining cells of the band rows are zero. The 2m QSO has no row and is missing from
        // the total of 4, yet its OH and 15 are among the 3 distinct values in each of 10,1 and
        // 10,2.
        Fill(c.expected, {0, 1, 3, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5}, "0");
        cases.push_back(c);
    }
    // The CW view leaves out the SSB and HELL QSOs. The dupe's F still counts as a second dxcc
    // value, so 4,1 is 2, while both QSOs share cq 14 and 4,2 is 1. Column 3 has the one QSO that
    // is no dupe, column 4 the dupe, and column 5 both.
    cases.push_back(
        {"OneMode",
         kUnsupported,
         kViewCW,
         {{"20m", "CW"}, {"40m", "SSB"}, {"20m", "CW", "double", "F"}, {"20m", "HELL", "", "", ""}},
         Expect({"4,1=2", "4,2=1", "4,3=1", "4,4=1", "4,5=2", "2,1=0", "2,5=0", "10,1=2", "10,2=1", "11,1=2",
                 "11,2=1", "11,3=1", "11,4=1", "11,5=2"}),
         Expect({"10,3=", "10,4=", "10,5="})});
    {
        TableCase c{"EmptyLogAllModes", kDXpedition, kViewTotal, {}, Expect({"10,1=0", "10,2=0"}), {}};
        Fill(c.expected, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}, {1, 2, 3, 4, 5}, "0");
        cases.push_back(c);
    }
    // The FM QSO is outside the four modes, so the shares are taken from 40 and not 41: 30 / 40 is
    // 75.0% and 10 / 40 is 25.0%. A zero share is written ".0%", without a leading zero.
    cases.push_back({"SumOfModes", kDXpedition, kViewSum,
                     Join(Join(Repeat(30, {"20m", "CW"}), Repeat(10, {"20m", "SSB"})), {{"20m", "FM"}}),
                     Expect({"4,1=30", "4,2=0", "4,3=10", "4,4=0", "4,5=40", "11,1=30", "11,2=0", "11,3=10",
                             "11,4=0", "11,5=40", "10,1=75.0%", "10,2=.0%", "10,3=25.0%", "10,4=.0%"}),
                     Expect({"10,5="})});
    // No QSO in the four modes: no share to show.
    cases.push_back({"SumOfModesWithoutQsos",
                     kDXpedition,
                     kViewSum,
                     {{"20m", "FM"}},
                     Expect({"11,5=0", "10,1=", "10,2=", "10,3=", "10,4="}),
                     {}});
    // With both lists empty, this case and the next pass only if nothing is written.
    cases.push_back({"NoSumViewInTheUnsupportedContest", kUnsupported, kViewSum, {{"20m", "CW"}}, {}, {}});
    cases.push_back({"NoViewChosen", kDXpedition, kViewNone, {{"20m", "CW"}}, {}, {}});
    {
        TableCase c{"WaedcEmptyLog",
                    kWAEDC,
                    -1,
                    {},
                    Expect({"0,1=", "1,1=0 *4", "2,1=0 *3", "4,1=0 *2", "6,1=0 *2", "8,1=0 *2", "10,1=0",
                            "11,1=0", "11,3=0", "11,4=0", "11,5=0", "0,3=", "0,4=", "0,5="}),
                    Expect({"10,2=", "11,2="}),
                    "0"};
        // The five bands with a weight start at zero, and the rows between them are written as
        // blanks. Writing them matters, since the check tells a blank cell from one not written.
        Fill(c.expected, {1, 2, 4, 6, 8}, {3, 4, 5}, "0");
        Fill(c.expected, {3, 5, 7, 9}, {1, 3, 4, 5}, "");
        cases.push_back(c);
    }
    // The weight is shown beside the count but not multiplied into the sum: 1 on 80m and 2 on 40m
    // give 3 in row 11, not 1 * 4 + 2 * 3. The 160m QSO is missing from the total of 4. The three
    // QSOs with a point make the QTC count "3".
    cases.push_back({"WaedcWeightsAndQtcs",
                     kWAEDC,
                     -1,
                     {{"80m", "CW", "", "W", "5", "DL", "", "1"},
                      {"40m", "CW", "", "W", "5", "DL", "", "1"},
                      {"40m", "CW", "", "W", "5", "OH", "", "1"},
                      {"20m", "CW", "double", "W", "5", "", "", "0", "1/1"},
                      {"160m", "CW", "", "W", "5", "SM"}}, // no points: no QSO a QTC reports
                     Expect({"1,1=1 *4", "2,1=2 *3", "4,1=0 *2", "10,1=3", "11,1=3", "4,3=0", "4,4=1",
                             "4,5=1", "11,5=4"}),
                     {},
                     "3"});
    {
        // The QSO with an empty m1 counts as a QSO but adds no mark. CT on 30m shows the two kinds
        // of total: it is a second distinct mark beside MA in 10,1, but 11,1 adds just the three
        // shown bands with MA, and the 30m QSO is not in the total of 6.
        TableCase c{"ArrlDxSide",
                    kARRLDXSide,
                    -1,
                    {{"80m", "CW", "", "W", "5", "MA"},
                     {"40m", "CW", "", "W", "5", "MA"},
                     {"20m", "CW", "", "W", "5", "MA"},
                     {"20m", "CW", "", "W", "5", ""},
                     {"20m", "CW", "", "VE", "5", "ON"},
                     {"15m", "CW", "double", "DL", "14"},
                     {"30m", "CW", "", "W", "5", "CT"}},
                    Expect({"1,1=1",  "2,1=1",  "4,1=1",  "10,1=2", "11,1=3", "4,2=1", "10,2=1",
                            "11,2=1", "4,5=3",  "4,4=0",  "4,3=3",  "6,5=1",  "6,4=1", "6,3=0",
                            "11,5=6", "11,4=1", "11,3=5", "10,3=",  "10,4=",  "10,5="}),
                    {}};
        Fill(c.expected, {3, 5, 7, 9}, {1, 2, 3, 4, 5}, "");
        cases.push_back(c);
    }
    // A mark other than empty or "double" takes the QSO out of all counts: 20m has four rows, but
    // two QSOs and one dupe give a total of 3. The 6m QSO has a blank row and is not in 11,5
    // either.
    cases.push_back({"ArrlWveSide",
                     kARRLWVESide,
                     -1,
                     {{"20m", "CW", "", "DL", "14", "DL"},
                      {"15m", "CW", "", "DL", "14", "DL"},
                      {"20m", "CW", "", "DL", "14", ""},
                      {"20m", "CW", "double", "DL", "14", ""},
                      {"20m", "CW", "odd", "DL", "14", ""},
                      {"6m", "CW", "", "F", "14", "F"}},
                     Expect({"4,1=1", "6,1=1", "10,1=2", "11,1=2", "4,3=2", "4,4=1", "4,5=3", "11,3=3",
                             "11,4=1", "11,5=4", "9,1=", "9,2=", "9,5="}),
                     Expect({"4,2=", "10,2=", "10,3=", "10,4=", "10,5=", "11,2="})});
    // Columns 2 to 5 are QSOs, dupes, their total and points, so 20m reads 2, 1, 3 and 3 + 1 = 4.
    // The 30m QSO adds neither to the totals nor to the points, but its DL2 is the second distinct
    // mark in 11,1.
    cases.push_back({"Wpx",
                     kWPX,
                     -1,
                     {{"20m", "CW", "", "DL", "14", "DL1", "", "3"},
                      {"20m", "CW", "", "DL", "14", "", "", "1"},
                      {"20m", "CW", "double", "DL", "14", "", "", "0"},
                      {"30m", "CW", "", "DL", "14", "DL2", "", "2"}},
                     Expect({"4,4=3", "4,3=1", "4,2=2", "4,5=4", "3,3=", "3,4=", "3,5=", "11,4=3", "11,3=1",
                             "11,2=2", "11,5=4", "11,1=2", "9,1=", "9,5="}),
                     Expect({"3,2=", "4,1=", "10,1=", "10,2=", "10,3=", "10,4=", "10,5="})});
    {
        TableCase c{"VhfEmptyLog",
                    kVHF,
                    -1,
                    {},
                    Expect({"10,2=0", "11,1=0", "11,2=0", "11,4=0", "11,5=0",
                            "10,1=", "10,3=", "10,4=", "10,5=", "11,3="}),
                    {}};
        // Without a QSO on a band the points in column 1 and column 3 are blank, while the counts
        // in columns 2, 4 and 5 are zeros.
        Fill(c.expected, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 3}, "");
        Fill(c.expected, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {2, 4, 5}, "0");
        cases.push_back(c);
    }
    // Rows are 2m, 70cm and 23cm here. JO31 on two bands gives 2 in the sum 11,2 but 1 distinct in
    // 10,2. A band with nothing but a dupe has points 0, unlike the blank of an empty band, and
    // its column 3 stays blank.
    cases.push_back({"VhfPointsGridsAndOdx",
                     kVHF,
                     -1,
                     {{"2m", "CW", "", "DL", "14", "JO31", "", "100"},
                      {"2m", "CW", "double", "DL", "14", "", "", "0"},
                      {"70cm", "CW", "", "DL", "14", "JO31", "", "250"},
                      {"23cm", "CW", "double", "DL", "14", "", "", "0"}},
                     Expect({"0,1=100", "0,2=1", "0,3=100", "0,4=1", "0,5=2", "1,1=250", "1,2=1", "1,3=250",
                             "2,1=0", "2,2=0", "2,3=", "10,2=1", "11,1=350", "11,2=2", "11,4=2", "11,5=4"}),
                     {}});
    return cases;
}

class ContestTable : public testing::TestWithParam<TableCase> {};

TEST_P(ContestTable, ShowsTheCellsOfItsContest) {
    const TableCase &c = GetParam();
    // The contests that have mode views are stored with schema 1; each other contest uses the
    // schema of its own number.
    Log log(c.contest == kDXpedition || c.contest == kUnsupported ? 1 : c.contest);
    for (const Q &q : c.qsos)
        log.Add(q);
    const TableCells t = log.Full(c.contest, c.view);
    const Cells got = Map(t);
    // Two empty lists would otherwise pass whatever the table wrote.
    if (c.expected.empty() && c.notWritten.empty()) {
        EXPECT_TRUE(got.empty()) << "no table";
    }
    for (const auto &[cell, text] : c.expected) {
        const auto it = got.find(cell);
        // Stops before the iterator is read when the cell is missing, and names the cell.
        ASSERT_NE(it, got.end()) << "cell " << cell.first << "," << cell.second << " not written";
        EXPECT_EQ(it->second.toStdString(), text.toStdString())
            << "cell " << cell.first << "," << cell.second;
    }
    // The presence of the cell is what fails here, even if its text is empty.
    for (const auto &[cell, text] : c.notWritten)
        EXPECT_FALSE(got.count(cell)) << "cell " << cell.first << "," << cell.second << " written";
    if (c.qtc) {
        EXPECT_EQ(t.qtcAvailable.value_or("none"), c.qtc);
    }
    // No table may write outside rows 0 to 11 and columns 1 to 5, whichever cells the case lists.
    for (const auto &[cell, text] : got)
        EXPECT_TRUE(cell.first >= 0 && cell.first <= 11 && cell.second >= 1 && cell.second <= 5);
}

INSTANTIATE_TEST_SUITE_P(Tables, ContestTable, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TableCase> &i) {
                             // The case name becomes part of the test's name, so it has to be
                             // unique and made of letters, digits or underscores.
                             return std::string(i.param.name);
                         });

// ---- the model that follows the log

struct Model {
    // Wires the statistics to a log the way a window would: path and settings are asked for
    // through callbacks, and log events are passed on to Follow(). The callbacks keep a reference
    // to the log, so the log must outlive the model.
    explicit Model(Log &log) : stats(table) {
        stats.LogPath = [&log] { return log.Path(); };
        // Settings are read at the moment of the call, so a test changes the member and then calls
        // Show().
        stats.Settings = [this] { return settings; };
        stats.Shown = [this](const std::vector<CellText> &cells) {
            // Cells are collected over all calls, so an empty list means nothing has been shown
            // since the start or the last clear.
            shown.insert(shown.end(), cells.begin(), cells.end());
        };
        follow = log.events.Subscribe([this](const LogEvent &e) { stats.Follow(e); });
    }
    bool Settle() {
        // Runs the event loop until no walk is in progress. The result tells whether that
        // happened, so callers assert it before they read the table.
        return testsupport::PumpUntil([this] { return !stats.Counting(); });
    }
    // The cells of a fresh count hold the same texts in the model's table.
    void ExpectFullRecount(Log &log, const std::string &step) {
        // The reference uses the present settings, so after changing them Show() has to run before
        // this check.
        for (const auto &[cell, text] : Map(log.Full(settings.contestIdx, settings.statistic)))
            ASSERT_EQ(table.Cell(cell.first, cell.second).toStdString(), text.toStdString())
                << step << ": cell " << cell.first << "," << cell.second << " (contest "
                << settings.contestIdx << ", view " << settings.statistic << ")";
    }

    // Built before stats, whose constructor is given this table.
    StatisticsTable table;
    ContestStatistics stats;
    StatsSettings settings{kDXpedition, false, kViewTotal, nullptr};
    std::vector<CellText> shown;
    // The last member is destroyed first, while the stats object its callback uses still exists.
    LogEvents::Subscription follow;
};

// Reads up to n calls, skipping blank lines and those starting with #. A file that cannot be
// opened gives an empty list, which lets the caller skip its test.
QStringList MasterCalls(int n) {
    QFile f("/usr/share/hamradio-files/MASTER.SCP");
    QStringList calls;
    if (!f.open(QIODevice::ReadOnly))
        return calls;
    while (!f.atEnd() && calls.size() < n) {
        const QString line = QString::fromLatin1(f.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith('#'))
            calls << line;
    }
    return calls;
}

TEST(ContestStatistics, EqualsAFullRecountAfterEveryLoggedEditedAndDeletedQso) {
    const QStringList calls = MasterCalls(3000);
    if (calls.size() < 3000)
        TARVIK_SKIP_WITHOUT_PEER("MASTER.SCP (hamradio-files) is not installed");
    Log log(kWAEDC); // band, mode, dupe mark, country, zone, both marks, points and QTCs
    Model m(log);
    // Counts the empty log first. The model then holds counts that each event can change; without
    // them a logged QSO would start a walk.
    m.stats.Recount();
    ASSERT_TRUE(m.Settle());
    ASSERT_TRUE(m.stats.HasCounts());

    // The fixed seed gives the same QSOs and steps on each run, so a failing step can be repeated.
    std::mt19937 rng(37);
    const char *bands[] = {"160m", "80m", "40m", "30m", "20m", "17m",
                           "15m",  "12m", "10m", "6m",  "2m",  "70cm"};
    const char *modes[] = {"CW", "RTTY", "SSB", "BPSK", "FM", "HELL"};
    // Three of five picks have no mark, one is a dupe and one stores NULL.
    const char *doubs[] = {"", "", "", "double", nullptr};
    // A deque does not move its elements when it grows at the end, so the pointers handed out by
    // text() stay valid. In a vector, growth would leave them dangling.
    std::deque<std::string> texts; // the fields of the QSOs, kept while they are written
    auto pick = [&](auto &arr) { return arr[rng() % std::size(arr)]; };
    auto text = [&](const QString &s) { return texts.emplace_back(s.toStdString()).c_str(); };
    auto randomQso = [&](const QString &call) {
        // Braces evaluate from left to right, which keeps the order of the random draws fixed.
        Q q{pick(bands), pick(modes), pick(doubs)};
        // Two letters of the call give values that repeat often, so an edit or a delete may remove
        // one of several QSOs with a value or the last one. Empty and NULL fields are mixed in
        // throughout.
        q.dxcc = rng() % 10 == 0 ? "" : text(call.left(2));
        q.cq = rng() % 20 == 0 ? (rng() % 2 ? "" : nullptr) : text(QString::number(rng() % 40 + 1));
        q.m1 = rng() % 3 == 0 ? text(call.left(3)) : (rng() % 5 == 0 ? nullptr : "");
        q.m2 = rng() % 4 == 0 ? text(QString::number(rng() % 40)) : "";
        q.points = rng() % 10 == 0 ? nullptr : text(QString::number(rng() % 900));
        q.qtc = rng() % 3 == 0 ? "1/1" : nullptr;
        return q;
    };
    std::vector<std::int64_t> ids;
    for (int i = 0; i < calls.size(); ++i) {
        ids.push_back(log.Add(randomQso(calls[i])));
        // Each comparison walks the whole log, so it is made after every 500th QSO: six times for
        // 3000 calls.
        if (i % 500 == 499)
            m.ExpectFullRecount(log, "logging QSO " + std::to_string(i + 1));
    }
    EXPECT_FALSE(m.stats.Counting()) << "logged QSOs change the counts without a walk";

    // From here each single change is compared. An edit or delete is the harder case, as the old
    // values have to be taken out of the counts again.
    for (int step = 0; step < 300; ++step) {
        const size_t k = rng() % ids.size();
        switch (rng() % 3) {
        case 0: // a new QSO
            ids.push_back(log.Add(randomQso(calls[int(rng() % 3000)])));
            break;
        case 1: { // an edit of band, mode, dupe mark and marks
            // Added QSOs can push k past the 3000 calls, so it is reduced to their range.
            const Q q = randomQso(calls[int(k % 3000)]);
            fw::DatabaseRecord r = RecordOf(q, log.columns, int(k));
            fw::DatabaseRecord edit;
            // The new values go in without time and call, which stay as stored. Has() passes over
            // fields the schema has no column for.
            for (const char *name : {"band", "mode", "doub", "dxcc", "cq", "m1", "points", "qtc"})
                if (r.Has(name))
                    edit.Set(name, r.Value(name));
            ASSERT_EQ(log.Writer().Update(ids[k], edit).status, DBModul::RowWrite::Written);
            break;
        }
        default:
            ASSERT_EQ(log.Writer().Delete(ids[k]).status, DBModul::RowWrite::Written);
            // The id is dropped so that no later step picks a row that is gone.
            ids.erase(ids.begin() + std::ptrdiff_t(k));
        }
        m.settings.statistic = int(step % 7); // every view in turn
        m.stats.Show();
        // Neither the change nor the switch of view may start a walk; the table has to come from
        // the counts held.
        ASSERT_FALSE(m.stats.Counting());
        m.ExpectFullRecount(log, "step " + std::to_string(step));
    }
    // Every table of the built-in contests from the same counts.
    for (int contest = 0; contest <= 9; ++contest) {
        // Only the settings change here, while the log stays as the random steps left it. Each
        // table is compared with one built from a fresh tally.
        m.settings.contestIdx = contest;
        m.settings.statistic = contest == 9 ? kViewFM : kViewSum;
        m.stats.Show();
        m.ExpectFullRecount(log, "contest " + std::to_string(contest));
    }
}

TEST(ContestStatistics, ChangesDuringAWalkAreCountedOnce) {
    Log log(kWWDX);
    // These 3000 rows are written straight to the database, before the model exists, so no event
    // announces them and the walk alone can count them. Every seventh is a dupe and every third
    // has a mark.
    log.db.BeginTransaction();
    const char *bands[] = {"80m", "40m", "20m", "15m"};
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(log.db.InsertRecord(
            "logbook", RecordOf({bands[i % 4], "CW", i % 7 ? "" : "double", "DL", "14", i % 3 ? "" : "DL"},
                                log.columns, i)));
    log.db.Commit();
    Model m(log);
    m.settings = {kWWDX, false, kViewNone, nullptr};
    m.stats.Recount();
    // Logged before the walk has started, then logged, edited and deleted while it runs.
    log.Add({"40m", "CW", "", "F", "14", "F"});
    int during = 0;
    // Stopping at 399 keeps the edited rows, 1 to 399, apart from the deleted ones, 1001 to 1399,
    // so no update meets a missing row.
    for (std::int64_t id = 1; m.stats.Counting() && id < 400; ++id) {
        // The condition is never met and the time is zero, so this just gives waiting events a
        // turn. The walk can get on between the changes.
        testsupport::PumpUntil([] { return false; }, 0);
        // Each turn makes a change that cancels itself out, an edit near the start and a delete
        // further on. The walk may have passed those rows or not, so a change could be lost or
        // counted twice if the two were not reconciled.
        const std::int64_t added = log.Add({"10m", "SSB", "", "OH", "15", "OH"});
        fw::DatabaseRecord edit;
        edit.Column("band", "160m");
        ASSERT_EQ(log.Writer().Update(id, edit).status, DBModul::RowWrite::Written);
        ASSERT_EQ(log.Writer().Delete(added).status, DBModul::RowWrite::Written);
        ASSERT_EQ(log.Writer().Delete(id + 1000).status, DBModul::RowWrite::Written);
        ++during;
    }
    ASSERT_TRUE(m.Settle());
    // Shows that changes did overlap the walk; had it ended before the loop, the comparison below
    // would prove nothing about them.
    EXPECT_GT(during, 0);
    m.ExpectFullRecount(log, "after the walk");
}

TEST(ContestStatistics, ACancelledWalkShowsNothing) {
    Log log(kWWDX);
    log.Add({"20m"});
    Model m(log);
    m.settings = {kWWDX, false, kViewNone, nullptr};
    m.stats.Recount();
    m.stats.Cancel();
    // Waits a while with the event loop running, so that a result arriving late from the cancelled
    // walk would show up below.
    testsupport::PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(m.shown.empty());
    EXPECT_FALSE(m.stats.HasCounts());
    EXPECT_FALSE(m.stats.Counting());
    // Without counts a logged QSO has the log walked, not a stale count raised.
    log.Add({"20m"});
    ASSERT_TRUE(m.Settle());
    // The 2 covers the QSO logged before the cancelled walk as well; raising a count from zero
    // would have given 1.
    EXPECT_EQ(m.table.Cell(4, 5), "2");
}

TEST(ContestStatistics, WithoutALogNothingIsCounted) {
    Log log(kWWDX);
    log.Add({"20m"});
    Model m(log);
    // An empty path stands for no open log. The QSO in the file would give cells if it were read
    // all the same.
    m.stats.LogPath = [] { return QString(); };
    m.stats.Recount();
    ASSERT_TRUE(m.Settle());
    EXPECT_TRUE(m.shown.empty());
    EXPECT_TRUE(m.table.rows.empty());
}

TEST(ContestStatistics, AViewChangeShowsTheCountsHeld) {
    Log log(kDXpedition);
    log.Add({{"20m", "CW"}, {"20m", "SSB"}, {"40m", "SSB"}});
    Model m(log);
    m.stats.Recount();
    ASSERT_TRUE(m.Settle());
    EXPECT_EQ(m.table.Cell(11, 5), "3");
    // The same three QSOs give 2 in the SSB view, one of them on 20m, without another walk.
    m.settings.statistic = 3; // SSB
    m.stats.Show();
    EXPECT_FALSE(m.stats.Counting());
    EXPECT_EQ(m.table.Cell(11, 5), "2");
    EXPECT_EQ(m.table.Cell(4, 5), "1");
    // A note changes no count.
    m.shown.clear();
    ASSERT_EQ(log.Writer().SetNote(1, "note").status, DBModul::RowWrite::Written);
    EXPECT_TRUE(m.shown.empty());
    EXPECT_FALSE(m.stats.Counting());
}

} // namespace
