// The full-log filter: the popups' choice as a value, the statement it makes (every typed
// value bound, hostile text included), the rows it chooses in its order, and the list that
// follows the log's events to the same rows a fresh read gives.
#include "tarvik/logdb/FullLogRows.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/LogWriter.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using DBModul::FilterChoice;
using DBModul::FilterOf;
using DBModul::FullLogRows;
using DBModul::LogFilter;
using Sort = DBModul::LogFilter::Sort;

class FullLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateScratchLog(db, dir);
        ASSERT_FALSE(HasFatalFailure());
        db.SQLExecute("PRAGMA synchronous = OFF"); // a scratch log need not reach the disk
    }
    // A QSO with the columns the filters and sorts read; "<null>" stores NULL.
    void Add(const QString &time, const QString &call, const QString &band, const QString &mode,
             const QString &cnt, const QString &dxcc, const QString &op, const QString &trcvr, int points = 1,
             const QString &m1 = {}) {
        fw::DatabaseRecord r;
        const auto set = [&r](const char *name, const QString &v) {
            if (v == "<null>")
                r.NullColumn(name);
            else
                r.Column(name, v);
        };
        r.Column("datetime", time);
        r.Column("callsign", call);
        r.Column("band", band);
        r.Column("mode", mode);
        set("cnt", cnt);
        set("dxcc", dxcc);
        set("op", op);
        set("trcvr", trcvr);
        r.IntegerColumn("points", points);
        r.Column("m1", m1);
        ASSERT_TRUE(db.InsertRecord("logbook", r));
    }
    void Fixture() {
        Add("2012-03-07 05:10:00", "DL1ABC", "20m", "CW", "Eu", "DL", "O'B", "Station 1", 3, "DL");
        Add("2012-03-07 05:20:00", "W1AW", "20m", "SSB", "NA", "W", "100%", "Station 2", 2, "W");
        Add("2012-03-07 06:00:00", "JA1XYZ", "40m", "CW", "As", "JA", "a_b", "Station 1", 1);
        Add("2012-03-07 06:30:00", "X0NONE", "40m", "CW", "??", "", "", "<null>", 0);
        Add("2012-03-08 05:00:00", "G4AAA", "20m", "CW", "Eu", "<null>", "<null>", "", 2, "G");
        Add("2012-03-08 07:00:00", "AXB", "15m", "RTTY", "Eu", "DL", "axb", "Station 2", 1);
        Add("2012-03-08 08:00:00", "DL1ABC", "15m", "CW", "Eu", "DL", "x' OR '1'='1", "Station 1", 1);
    }
    QStringList Calls(const LogFilter &f) {
        const DBModul::BoundQuery q = DBModul::FilteredQsos(f);
        fw::RecordSet rs = db.SQLSelect(q.sql, q.params);
        EXPECT_TRUE(rs.IsValid()) << db.ErrorMessage().toStdString();
        QStringList out;
        for (; !rs.AtEOF(); rs.MoveNext())
            out << rs.Field("callsign").StringValue();
        return out;
    }
    std::vector<std::int64_t> Ids(const FullLogRows &rows) {
        std::vector<std::int64_t> out;
        for (int r = 0; r < rows.Count(); ++r)
            out.push_back(rows.Id(r));
        return out;
    }

    QTemporaryDir dir;
    fw::Database db;
};

TEST_F(FullLogTest, FiltersAndSortsChooseTheirRowsInOrder) {
    Fixture();
    struct Case {
        const char *what;
        LogFilter f;
        QStringList calls;
    };
    const auto with = [](auto set) {
        LogFilter f;
        set(f);
        return f;
    };
    const Case cases[] = {
        {"all", {}, {"DL1ABC", "W1AW", "JA1XYZ", "X0NONE", "G4AAA", "AXB", "DL1ABC"}},
        {"no operator (empty or null)", with([](LogFilter &f) { f.op = ""; }), {"X0NONE", "G4AAA"}},
        {"operator with a quote", with([](LogFilter &f) { f.op = "O'B"; }), {"DL1ABC"}},
        {"operator with %", with([](LogFilter &f) { f.op = "100%"; }), {"W1AW"}},
        {"operator with _ is no pattern", with([](LogFilter &f) { f.op = "a_b"; }), {"JA1XYZ"}},
        {"operator that tries to end the literal",
         with([](LogFilter &f) { f.op = "x' OR '1'='1"; }),
         {"DL1ABC"}},
        {"operator % alone matches nothing", with([](LogFilter &f) { f.op = "%"; }), {}},
        {"no operator and no station",
         with([](LogFilter &f) { f.op = f.station = ""; }),
         {"X0NONE", "G4AAA"}},
        {"station, then mode",
         with([](LogFilter &f) {
             f.station = "Station 1";
             f.mode = "CW";
         }),
         {"DL1ABC", "JA1XYZ", "DL1ABC"}},
        {"band and continent",
         with([](LogFilter &f) {
             f.band = "20m";
             f.continent = "Eu";
         }),
         {"DL1ABC", "G4AAA"}},
        {"hour 05 as text", with([](LogFilter &f) { f.hour = "05"; }), {"DL1ABC", "W1AW", "G4AAA"}},
        {"hour 5 is not 05", with([](LogFilter &f) { f.hour = "5"; }), {}},
        {"date", with([](LogFilter &f) { f.date = "2012-03-08"; }), {"G4AAA", "AXB", "DL1ABC"}},
        {"unresolved country: empty and null", with([](LogFilter &f) { f.dxcc = ""; }), {"X0NONE", "G4AAA"}},
        {"country", with([](LogFilter &f) { f.dxcc = "DL"; }), {"DL1ABC", "AXB", "DL1ABC"}},
        {"sort by call, ties by id",
         with([](LogFilter &f) { f.sort = Sort::Call; }),
         {"AXB", "DL1ABC", "DL1ABC", "G4AAA", "JA1XYZ", "W1AW", "X0NONE"}},
        {"sort by time of day",
         with([](LogFilter &f) { f.sort = Sort::Time; }),
         {"G4AAA", "DL1ABC", "W1AW", "JA1XYZ", "X0NONE", "AXB", "DL1ABC"}},
        {"sort by points, numbers as numbers",
         with([](LogFilter &f) { f.sort = Sort::Points; }),
         {"X0NONE", "JA1XYZ", "AXB", "DL1ABC", "W1AW", "G4AAA", "DL1ABC"}},
        {"sort by m1",
         with([](LogFilter &f) {
             f.sort = Sort::M1;
             f.band = "20m";
         }),
         {"DL1ABC", "G4AAA", "W1AW"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Calls(c.f), c.calls) << c.what;
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM logbook").IntegerValue(), 7) << "the log is untouched";
    // Every typed value is bound: the statement's text holds none of them.
    LogFilter hostile;
    hostile.op = "x' OR '1'='1";
    hostile.dxcc = "DL'; DROP TABLE logbook; --";
    const DBModul::BoundQuery q = DBModul::FilteredQsos(hostile);
    EXPECT_FALSE(q.sql.contains("OR '1'")) << q.sql.toStdString();
    EXPECT_FALSE(q.sql.contains("DROP")) << q.sql.toStdString();
    EXPECT_TRUE(Calls(hostile).isEmpty());
    EXPECT_TRUE(db.TableExists("logbook"));
}

TEST_F(FullLogTest, PopupChoicesBecomeTheFilter) {
    const auto people = [](const QString &op, const QString &station) {
        FilterChoice c;
        c.op = op;
        c.station = station;
        return c;
    };
    EXPECT_EQ(FilterOf(people("All", "all")), LogFilter{});
    const auto sortOf = [&people](int index, const char *text) {
        FilterChoice c = people("All", "All");
        c.sort = index;
        c.sortText = text;
        return FilterOf(c).sort;
    };
    EXPECT_EQ(sortOf(0, "Date"), Sort::DateTime);
    EXPECT_EQ(sortOf(1, "Time"), Sort::Time);
    EXPECT_EQ(sortOf(6, "Zone"), Sort::Zone);
    EXPECT_EQ(sortOf(9, "Op"), Sort::Op);
    EXPECT_EQ(sortOf(10, "Grids"), Sort::M1);
    EXPECT_EQ(sortOf(11, "Multi 2"), Sort::M2);
    EXPECT_EQ(sortOf(11, "POINTS"), Sort::Points);

    FilterChoice c;
    c.op = "NIL";   // the stored item "Nil" in any case
    c.station = ""; // nothing selected: as Nil
    c.band = 3;
    c.bandText = "40m";
    c.hour = 6;
    c.hourText = "05";
    c.date = 1;
    c.dateText = "2012-03-07, Wen";
    c.dxcc = 2;
    c.dxccText = "??";
    c.continent = 0; // "All"
    c.continentText = "Eu";
    const LogFilter f = FilterOf(c);
    EXPECT_EQ(f.op, QString());
    EXPECT_EQ(f.station, QString());
    EXPECT_EQ(f.band, QString("40m"));
    EXPECT_EQ(f.hour, QString("05"));
    EXPECT_EQ(f.date, QString("2012-03-07"));
    EXPECT_EQ(f.dxcc, QString());
    EXPECT_FALSE(f.continent);
    EXPECT_FALSE(f.mode);

    const FilterChoice named = people("O'B", "Station 1");
    EXPECT_EQ(FilterOf(named).op, QString("O'B"));
    EXPECT_EQ(FilterOf(named).station, QString("Station 1"));
}

TEST_F(FullLogTest, FilterValuesForThePopups) {
    Fixture();
    Add("no time at all", "BADTIME", "20m", "CW", "Eu", "DL", "", ""); // no date of its own
    // Scanned without the indexes, then looked up through them: the same values.
    for (bool indexed : {false, true}) {
        if (indexed) {
            ASSERT_TRUE(DBModul::EnsureFullLogIndexes(db));
        }
        const auto v = DBModul::ReadFilterValues(db);
        ASSERT_TRUE(v) << indexed;
        EXPECT_EQ(v->operators, QStringList({"100%", "O'B", "a_b", "axb", "x' OR '1'='1"})) << indexed;
        EXPECT_EQ(v->stations, QStringList({"Station 1", "Station 2"})) << indexed;
        EXPECT_EQ(v->dates, QStringList({"2012-03-07", "2012-03-08"})) << indexed;
        EXPECT_EQ(v->dxccs, QStringList({"", "DL", "JA", "W"})) << indexed; // empty and NULL once
    }
    db.SQLExecute("DROP TABLE logbook");
    QString error;
    EXPECT_FALSE(DBModul::ReadFilterValues(db, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(FullLogTest, RowsAreReadAsTheyAreAskedFor) {
    db.BeginTransaction();
    for (int i = 0; i < 1000; ++i)
        Add(QString("2012-03-07 %1:%2:00").arg(i / 60 % 24, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0')),
            QString("K%1").arg(i), "20m", "CW", "NA", "W", "", "");
    db.Commit();
    FullLogRows rows;
    LogFilter f;
    f.sort = Sort::Call;
    ASSERT_TRUE(rows.Load(db, f));
    EXPECT_EQ(rows.Count(), 1000);
    EXPECT_EQ(rows.Columns().value(2), "callsign");
    const QStringList last = rows.Values(db, 999);
    ASSERT_EQ(last.size(), 23);
    EXPECT_EQ(last[2], "K999");
    EXPECT_EQ(rows.Values(db, 0)[2], "K0");
    EXPECT_EQ(rows.Values(db, 1)[2], "K1");
    EXPECT_EQ(rows.Values(db, 2)[2], "K10");
    EXPECT_TRUE(rows.Values(db, 1000).isEmpty());
    EXPECT_EQ(rows.RowOf(rows.Id(500)), 500);
    EXPECT_EQ(rows.RowOf(123456), -1);

    // A query the log refuses keeps the list as it was.
    LogFilter bad;
    bad.sort = Sort::M1;
    db.SQLExecute("ALTER TABLE logbook RENAME COLUMN m1 TO mx");
    QString error;
    EXPECT_FALSE(rows.Load(db, bad, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(rows.Count(), 1000);
    EXPECT_EQ(rows.Filter(), f);
}

// Random traffic through the log layer; after each event the followed list holds the ids a
// fresh read of the same filter gives, in the same order, with the texts as stored.
TEST_F(FullLogTest, FollowedListEqualsAFreshRead) {
    Fixture();
    tarvik::LogEvents hub;
    DBModul::LogWriter writer(db, hub);
    const QStringList calls{"DL1ABC", "W1AW", "G4AAA", "OK1XYZ", "JA1XYZ", "AXB"};
    const QStringList bands{"20m", "40m", "15m"};
    const QStringList ops{"", "O'B", "a_b"};
    struct Followed {
        LogFilter filter;
        FullLogRows rows;
    };
    std::vector<Followed> lists(5);
    lists[1].filter.sort = Sort::Call;
    lists[2].filter.band = "20m";
    lists[2].filter.sort = Sort::Points;
    lists[3].filter.op = "";
    lists[3].filter.sort = Sort::Time;
    lists[4].filter.op = "O'B";
    lists[4].filter.sort = Sort::Band;
    for (Followed &l : lists)
        ASSERT_TRUE(l.rows.Load(db, l.filter));
    tarvik::LogEvents::Subscription sub = hub.Subscribe([&](const tarvik::LogEvent &e) {
        for (Followed &l : lists)
            l.rows.Follow(db, e);
    });

    QRandomGenerator rnd(4711);
    std::vector<std::int64_t> ids;
    for (std::int64_t id = 1; id <= 7; ++id)
        ids.push_back(id);
    for (int step = 0; step < 200; ++step) {
        const int what = int(rnd.bounded(10));
        fw::DatabaseRecord r;
        r.Column("datetime", QString("2012-03-0%1 %2:%3:00")
                                 .arg(7 + rnd.bounded(2))
                                 .arg(rnd.bounded(24), 2, 10, QChar('0'))
                                 .arg(rnd.bounded(3) * 10, 2, 10, QChar('0')));
        r.Column("callsign", calls[int(rnd.bounded(calls.size()))]);
        r.Column("band", bands[int(rnd.bounded(bands.size()))]);
        r.Column("op", ops[int(rnd.bounded(ops.size()))]);
        r.IntegerColumn("points", rnd.bounded(4));
        if (what < 4 || ids.empty()) {
            const DBModul::WriteResult w = writer.Insert(r);
            ASSERT_TRUE(w.ok);
            ids.push_back(w.id);
        } else if (what < 8) {
            const std::int64_t id = ids[size_t(rnd.bounded(int(ids.size())))];
            ASSERT_EQ(writer.Update(id, r).status, DBModul::RowWrite::Written);
        } else if (what < 9) {
            const std::int64_t id = ids[size_t(rnd.bounded(int(ids.size())))];
            fw::DatabaseRecord pts;
            pts.IntegerColumn("points", rnd.bounded(4));
            DBModul::UpdateQso(db, id, pts);
            writer.Rescored({id});
        } else {
            const size_t at = size_t(rnd.bounded(int(ids.size())));
            ASSERT_EQ(writer.Delete(ids[at]).status, DBModul::RowWrite::Written);
            ids.erase(ids.begin() + long(at));
        }
        for (size_t n = 0; n < lists.size(); ++n) {
            FullLogRows fresh;
            ASSERT_TRUE(fresh.Load(db, lists[n].filter));
            ASSERT_EQ(Ids(lists[n].rows), Ids(fresh)) << "list " << n << " step " << step;
            for (int row = 0; row < fresh.Count(); ++row)
                ASSERT_EQ(lists[n].rows.Values(db, row), fresh.Values(db, row)) << "list " << n;
        }
    }
}

TEST_F(FullLogTest, FollowTellsWhatChanged) {
    Fixture();
    tarvik::LogEvents hub;
    DBModul::LogWriter writer(db, hub);
    FullLogRows rows;
    LogFilter f;
    f.band = "20m";
    ASSERT_TRUE(rows.Load(db, f));
    ASSERT_EQ(rows.Count(), 3);
    std::vector<FullLogRows::Change> changes;
    tarvik::LogEvents::Subscription sub =
        hub.Subscribe([&](const tarvik::LogEvent &e) { changes = rows.Follow(db, e); });
    using K = FullLogRows::Change::Kind;

    fw::DatabaseRecord r;
    r.Column("datetime", "2012-03-07 05:15:00");
    r.Column("callsign", "NEW");
    r.Column("band", "20m");
    const std::int64_t id = writer.Insert(r).id;
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, K::Inserted);
    EXPECT_EQ(changes[0].row, 1);
    EXPECT_EQ(rows.Values(db, 1).value(2), "NEW");

    fw::DatabaseRecord note;
    note.Column("op", "Op");
    writer.Update(id, note);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, K::Changed);
    EXPECT_EQ(rows.Values(db, 1).value(19), "Op");

    fw::DatabaseRecord later;
    later.Column("datetime", "2012-03-09 00:00:00");
    writer.Update(id, later);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].kind, K::Removed);
    EXPECT_EQ(changes[0].row, 1);
    EXPECT_EQ(changes[1].kind, K::Inserted);
    EXPECT_EQ(changes[1].row, 3);

    fw::DatabaseRecord away;
    away.Column("band", "40m");
    writer.Update(id, away);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, K::Removed);
    EXPECT_EQ(rows.Count(), 3);

    writer.Delete(id); // not in the list: nothing to do
    EXPECT_TRUE(changes.empty());

    tarvik::LogEvent reload;
    reload.kind = tarvik::LogEvent::Kind::LogReloaded;
    hub.Publish(reload);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, K::Reset);
    EXPECT_EQ(rows.Count(), 3);
}

TEST(FullLogOrder, ValuesCompareAsTheLogSortsThem) {
    using V = fw::SqlValue;
    const auto cmp = [](const V &a, const V &b) {
        return DBModul::CompareKeys(FullLogRows::KeyOf(a), FullLogRows::KeyOf(b));
    };
    EXPECT_LT(cmp(V(), V(0)), 0);
    EXPECT_LT(cmp(V(9), V(10)), 0);
    EXPECT_LT(cmp(V(2.5), V(3)), 0);
    EXPECT_GT(cmp(V(3), V(2.5)), 0);
    EXPECT_LT(cmp(V(999999), V("0")), 0);  // numbers before texts
    EXPECT_LT(cmp(V("DL1"), V("dl1")), 0); // bytes, case counts
    EXPECT_LT(cmp(V("DL"), V("DL1")), 0);
    EXPECT_LT(cmp(V(QString::fromUtf8("\xEF\xBF\xBD")), V(QString::fromUtf8("\xF0\x9F\x98\x80"))),
              0);                                    // UTF-8 bytes, not UTF-16 units
    EXPECT_LT(cmp(V("zzz"), V(QByteArray("a"))), 0); // texts before blobs
    EXPECT_EQ(cmp(V("A"), V("A")), 0);
}

} // namespace
