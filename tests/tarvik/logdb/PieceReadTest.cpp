// The whole-log reads (exports, the full log's list, the scoring's reload, the stations of the
// log) in pieces: the same rows in the same order as the one statement they stand for, on a log
// of odd values in an order of their own; another connection's commit gets through while they
// read; every row that lives through the read is read exactly once.
#include "tarvik/logdb/ExportRows.h"
#include "tarvik/logdb/FullLogRows.h"
#include "tarvik/logdb/LogRows.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/ScoringRows.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace {

using namespace DBModul;
using Sort = LogFilter::Sort;

// A column's value as SQL text: NULL, numbers, texts and blobs, equal ones often.
QString Odd(QRandomGenerator &r, const QStringList &texts) {
    switch (r.bounded(9)) {
    case 0:
        return "NULL";
    case 1:
        return QString::number(r.bounded(-3, 30));
    case 2:
        return QString::number(r.bounded(30) / 4.0, 'f', 2);
    case 3:
        return "X'" + QByteArray::number(r.bounded(3)).toHex() + "'";
    case 4:
        return "''";
    default:
        return "'" + texts.at(r.bounded(int(texts.size()))) + "'";
    }
}

class PieceReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.DatabaseFile = dir.filePath("log.rsd");
        ASSERT_TRUE(db.CreateDatabaseFile());
        for (const QString &sql : SchemaStatements(5)) // with points, m1, m2 and the qtc table
            ASSERT_TRUE(db.SQLExecute(sql));
        ASSERT_TRUE(db.IsRollback());
        db.SQLExecute("PRAGMA synchronous = OFF"); // a scratch log need not reach the disk
    }

    // count rows of odd values under ids in no order (and some deleted again), so that neither
    // the storage order nor the id order is the time order; ids at both ends of the range too.
    void Fill(int count) {
        QRandomGenerator r(4711);
        const QStringList times{"2012-03-07 05:10:00",
                                "2012-03-07 05:10:00",
                                "2012-03-07 23:59:59",
                                "2012-03-08 00:00:00",
                                "2012-03-07",
                                "a",
                                "A",
                                "ä"};
        const QStringList words{"DL1ABC", "dl1abc", "W1AW", "20m", "40m", "CW",
                                "SSB",    "Run",    "S&P",  "Ä",   "z"};
        ASSERT_TRUE(db.BeginTransaction());
        std::vector<int> ids(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            ids[size_t(i)] = i * 3 + 1;
        std::vector<std::int64_t> all(ids.begin(), ids.end());
        for (std::int64_t end :
             {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min() + 1,
              std::int64_t(-1), std::int64_t(0), std::numeric_limits<std::int64_t>::max()})
            all.push_back(end);
        std::shuffle(all.begin(), all.end(), std::mt19937(7));
        for (std::int64_t id : all) {
            QStringList v{QString::number(id), Odd(r, times)};
            for (int c = 0; c < 11; ++c)
                v << Odd(r, words);
            ASSERT_TRUE(
                db.SQLExecute("INSERT INTO logbook (id, datetime, callsign, band, mode, op, trcvr, dxcc, "
                              "cnt, cq, points, m1, m2) VALUES (" +
                              v.join(", ") + ")"))
                << db.ErrorMessage().toStdString();
        }
        for (int i = 0; i < count / 2; ++i) {
            QStringList v{Odd(r, times)};
            for (int c = 0; c < 3; ++c)
                v << Odd(r, words);
            ASSERT_TRUE(db.SQLExecute("INSERT INTO qtc (datetime, callsign, dxcall, trx) VALUES (" +
                                      v.join(", ") + ")"));
        }
        ASSERT_TRUE(db.SQLExecute("DELETE FROM logbook WHERE id % 7 = 3"));
        ASSERT_TRUE(db.Commit());
    }

    // Every row an export reader gives, its columns' texts one after the other.
    static QStringList Texts(ExportRows &rows) {
        QStringList out;
        while (rows.Next()) {
            QStringList row;
            for (const char *name : {"id", "datetime", "callsign", "band", "mode", "op", "trcvr", "dxcc",
                                     "cnt", "cq", "points", "m1", "m2", "qtcnumber", "dxcall", "trx"})
                row << (rows.Column(name) < 0 ? QStringLiteral("-") : rows.Text(rows.Column(name)));
            out << row.join('|');
        }
        EXPECT_FALSE(rows.Failed()) << rows.Error().toStdString();
        return out;
    }
    static QStringList Texts(LogRowReader &rows) {
        QStringList out;
        LogRow row;
        while (rows.Next(row)) {
            QStringList t;
            for (const QString &c : rows.Columns())
                t << LogColumnText(row, LogColumnIndex(c));
            out << t.join('|');
        }
        EXPECT_FALSE(rows.Failed()) << rows.Error().toStdString();
        return out;
    }
    // The rows of a statement with its own ORDER BY, as the readers read them before.
    QStringList ExportSql(const QString &sql, const fw::SqlParams &params = {}) {
        ExportRows rows;
        EXPECT_TRUE(rows.OpenQuery(db, BoundQuery(sql, params)));
        return Texts(rows);
    }
    QStringList ReaderSql(const QString &sql, const fw::SqlParams &params = {}) {
        LogRowReader rows;
        EXPECT_TRUE(rows.OpenQuery(db, BoundQuery(sql, params)));
        return Texts(rows);
    }

    QTemporaryDir dir;
    fw::Database db;
};

std::vector<LogFilter> Filters() {
    std::vector<LogFilter> out;
    for (int s = 0; s <= int(Sort::Points); ++s) {
        LogFilter f;
        f.sort = Sort(s);
        out.push_back(f);
    }
    LogFilter f;
    f.band = "20m";
    f.sort = Sort::Call;
    out.push_back(f);
    f = {};
    f.op = QString(); // no operator: empty or NULL
    f.sort = Sort::Points;
    out.push_back(f);
    f = {};
    f.hour = "05";
    f.mode = "CW";
    f.sort = Sort::Time;
    out.push_back(f);
    f = {};
    f.date = "2012-03-07";
    f.station = "Run";
    out.push_back(f);
    return out;
}

TEST_F(PieceReadTest, GiveTheRowsOfTheOneStatementInItsOrder) {
    Fill(2000); // many pieces
    for (const LogFilter &f : Filters()) {
        const BoundQuery q = FilteredQsos(f);
        ASSERT_TRUE(q.pieces);
        const QStringList expected = ExportSql(q.sql, q.params);
        ASSERT_GT(expected.size(), 10) << q.sql.toStdString();
        ExportRows shown;
        ASSERT_TRUE(shown.OpenShown(db, f));
        EXPECT_EQ(Texts(shown), expected) << q.sql.toStdString();
        LogRowReader reader;
        ASSERT_TRUE(reader.OpenQuery(db, q));
        EXPECT_EQ(Texts(reader), ReaderSql(q.sql, q.params)) << q.sql.toStdString();

        FullLogRows list;
        ASSERT_TRUE(list.Load(db, f));
        const BoundQuery keys = FilteredKeys(f);
        fw::Statement st(db, keys.sql);
        ASSERT_TRUE(st.BindAll(keys.params));
        std::vector<std::int64_t> ids;
        while (st.Step())
            ids.push_back(st.ColumnInt(0));
        ASSERT_EQ(list.Count(), int(ids.size()));
        for (int r = 0; r < list.Count(); ++r)
            ASSERT_EQ(list.Id(r), ids[size_t(r)]) << "row " << r << " of " << keys.sql.toStdString();
    }

    ExportRows qsos;
    ASSERT_TRUE(qsos.OpenQsos(db, {"datetime", "callsign", "band", "points", "nosuchcolumn"}));
    EXPECT_EQ(Texts(qsos),
              ExportSql("SELECT datetime, callsign, band, points FROM logbook ORDER BY datetime, id"));
    ExportRows qtcs;
    ASSERT_TRUE(qtcs.OpenQtcs(db));
    EXPECT_EQ(Texts(qtcs), ExportSql("SELECT * FROM qtc ORDER BY datetime, id"));
    LogRowReader all, some, band;
    ASSERT_TRUE(all.OpenAll(db));
    EXPECT_EQ(Texts(all), ReaderSql("SELECT * FROM logbook ORDER BY datetime, id"));
    ASSERT_TRUE(some.OpenAll(db, {"callsign", "datetime", "cq"}));
    EXPECT_EQ(Texts(some), ReaderSql("SELECT callsign, datetime, cq FROM logbook ORDER BY datetime, id"));
    ASSERT_TRUE(band.OpenBand(db, "20m"));
    EXPECT_EQ(Texts(band), ReaderSql("SELECT * FROM logbook WHERE band = ?1 ORDER BY datetime, id", {"20m"}));

    const std::optional<QStringList> stations = Transmitters(db);
    ASSERT_TRUE(stations);
    QStringList expected;
    fw::Statement st(db, "SELECT trcvr FROM logbook GROUP BY trcvr ORDER BY min(id)");
    while (st.Step())
        expected << st.ColumnText(0);
    EXPECT_EQ(*stations, expected);

    ScoringRows scoring;
    ASSERT_TRUE(scoring.Open(db, {true, true, true}));
    QStringList read;
    ASSERT_TRUE(scoring.ReadAll([&](const LogRow &r) {
        read << QString::number(r.id) + "|" + r.datetime + "|" + r.callsign + "|" + QString::number(r.points);
    }));
    QStringList stored;
    fw::Statement rows(db, "SELECT id, datetime, callsign, points FROM logbook");
    while (rows.Step())
        stored << QStringList{rows.ColumnText(0), rows.ColumnText(1), rows.ColumnText(2),
                              QString::number(rows.ColumnInt(3))}
                      .join('|');
    EXPECT_EQ(read, stored);
}

TEST_F(PieceReadTest, AFailedReadSaysWhy) {
    ASSERT_TRUE(db.SQLExecute("DROP TABLE qtc"));
    ExportRows qtcs;
    EXPECT_FALSE(qtcs.OpenQtcs(db));
    EXPECT_TRUE(qtcs.Failed());
    EXPECT_TRUE(qtcs.Error().contains("qtc")) << qtcs.Error().toStdString();
    EXPECT_FALSE(qtcs.Next());
    ASSERT_TRUE(db.SQLExecute("DROP TABLE logbook"));
    LogRowReader all;
    EXPECT_FALSE(all.OpenAll(db));
    EXPECT_TRUE(all.Error().contains("logbook")) << all.Error().toStdString();
    FullLogRows list;
    QString error;
    EXPECT_FALSE(list.Load(db, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(Transmitters(db));
}

// Another program's write on the log, started while a reader of this connection reads (at its
// startAt-th progress call): it moves a late row to the front and an early one to the end,
// deletes one and adds one (id 100000).
class OtherWriter {
public:
    OtherWriter(const QString &path, long startAt) : startAt_(startAt) {
        sqlite3_open(QFile::encodeName(path).constData(), &db_);
        sqlite3_busy_handler(db_, &OtherWriter::Busy, this);
    }
    ~OtherWriter() {
        Join();
        sqlite3_close(db_);
    }
    // Starts the write at the reader's step startAt and holds the reader there until the write
    // has its place in line (its commit waits for the reader's lock, and no new read starts
    // before it) or is done.
    void WatchReader(fw::Database &reader) {
        sqlite3_progress_handler(reader.Handle(), 50, &OtherWriter::Progress, this);
    }
    static void StopWatching(fw::Database &reader) {
        sqlite3_progress_handler(reader.Handle(), 0, nullptr, nullptr);
    }
    // Waits for the write to end.
    void Join() {
        if (thread_.joinable())
            thread_.join();
    }
    bool Committed() const { return committed_; }
    long Steps() const { return steps_; }

private:
    static int Progress(void *self) {
        auto *w = static_cast<OtherWriter *>(self);
        if (++w->steps_ < w->startAt_ || w->started_)
            return 0;
        w->started_ = true;
        w->thread_ = std::thread([w] { w->Write(); });
        std::unique_lock<std::mutex> lock(w->mutex_);
        w->ready_.wait_for(lock, std::chrono::seconds(5), [w] { return w->inLine_; });
        return 0;
    }
    void Write() {
        bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        ok = ok && sqlite3_exec(
                       db_,
                       "UPDATE logbook SET datetime = '0000-01-01' WHERE id = (SELECT max(id) FROM logbook);"
                       "UPDATE logbook SET datetime = '9999-12-31' WHERE id = (SELECT min(id) FROM logbook);"
                       "DELETE FROM logbook WHERE id = 7;"
                       "INSERT INTO logbook (id, datetime, callsign) VALUES (100000, '5555-01-01', 'NEW')",
                       nullptr, nullptr, nullptr) == SQLITE_OK;
        committed_ = ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        InLine();
    }
    void InLine() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            inLine_ = true;
        }
        ready_.notify_all();
    }
    // The commit waits for the reader's lock: it holds SQLite's pending lock by now.
    static int Busy(void *self, int tries) {
        auto *w = static_cast<OtherWriter *>(self);
        w->InLine();
        if (tries >= 10000)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
    }
    sqlite3 *db_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ready_;
    bool inLine_ = false;
    bool started_ = false;
    std::atomic<bool> committed_{false};
    const long startAt_;
    std::atomic<long> steps_{0};
};

TEST_F(PieceReadTest, AnotherProgramsCommitGetsThroughWhileTheyRead) {
    Fill(6000);
    ASSERT_TRUE(
        db.SQLExecute("UPDATE logbook SET datetime = printf('2012-03-07 %06d', id * 7919 % 1000000)"));
    std::set<std::int64_t> before;
    fw::Statement st(db, "SELECT id FROM logbook");
    while (st.Step())
        before.insert(st.ColumnInt(0));
    st.Reset();
    const std::set<std::int64_t> lasting = [&] {
        std::set<std::int64_t> s = before;
        s.erase(7);
        return s;
    }();
    ASSERT_EQ(lasting.size() + 1, before.size());

    // Each reader gives its rows' ids in its order, with each row's sort value where it has one.
    using Read = std::function<bool(std::vector<std::int64_t> & ids, QStringList & keys)>;
    const std::vector<std::pair<const char *, Read>> readers{
        {"the export of the whole log",
         [&](std::vector<std::int64_t> &ids, QStringList &keys) {
             ExportRows rows;
             if (!rows.OpenQsos(db, {"id", "datetime"}))
                 return false;
             while (rows.Next()) {
                 ids.push_back(rows.Text(rows.Column("id")).toLongLong());
                 keys << rows.Text(rows.Column("datetime"));
             }
             return !rows.Failed();
         }},
        {"the export of what the full log shows",
         [&](std::vector<std::int64_t> &ids, QStringList &keys) {
             ExportRows rows;
             if (!rows.OpenShown(db, {}))
                 return false;
             while (rows.Next()) {
                 ids.push_back(rows.Text(rows.Column("id")).toLongLong());
                 keys << rows.Text(rows.Column("datetime"));
             }
             return !rows.Failed();
         }},
        {"the ADIF and CSV read",
         [&](std::vector<std::int64_t> &ids, QStringList &keys) {
             LogRowReader rows;
             if (!rows.OpenAll(db))
                 return false;
             LogRow row;
             while (rows.Next(row)) {
                 ids.push_back(row.id);
                 keys << row.datetime;
             }
             return !rows.Failed();
         }},
        {"the full log's list",
         [&](std::vector<std::int64_t> &ids, QStringList &) {
             FullLogRows list;
             if (!list.Load(db, {}))
                 return false;
             for (int r = 0; r < list.Count(); ++r)
                 ids.push_back(list.Id(r));
             return true;
         }},
        {"the scoring's reload",
         [&](std::vector<std::int64_t> &ids, QStringList &) {
             ScoringRows rows;
             return rows.Open(db, {}) && rows.ReadAll([&](const LogRow &row) { ids.push_back(row.id); });
         }},
    };
    for (const auto &[name, read] : readers) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(db.SQLExecute("DELETE FROM logbook WHERE id = 100000"));
        ASSERT_TRUE(db.SQLExecute("UPDATE logbook SET datetime = '2012-03-07 05:10:00' WHERE datetime IN "
                                  "('0000-01-01', '9999-12-31')"));
        if (!db.SQLScalar("SELECT count(*) FROM logbook WHERE id = 7").IntegerValue()) {
            ASSERT_TRUE(db.SQLExecute("INSERT INTO logbook (id, datetime) VALUES (7, '2012-03-07')"));
        }
        std::vector<std::int64_t> ids;
        QStringList keys;
        long steps = 0;
        { // how long the read is, to start the write half-way through it
            OtherWriter counter(db.DatabaseFile, std::numeric_limits<long>::max());
            counter.WatchReader(db);
            ASSERT_TRUE(read(ids, keys));
            OtherWriter::StopWatching(db);
            steps = counter.Steps();
            ids.clear();
            keys.clear();
        }
        ASSERT_GT(steps, 100);
        {
            OtherWriter other(db.DatabaseFile, steps / 2);
            other.WatchReader(db);
            const bool ok = read(ids, keys);
            OtherWriter::StopWatching(db);
            ASSERT_TRUE(ok) << db.ErrorMessage().toStdString();
            other.Join();
            ASSERT_TRUE(other.Committed());
        }
        std::map<std::int64_t, int> seen;
        for (std::int64_t id : ids)
            ++seen[id];
        EXPECT_EQ(seen[100000], 1) << "the write waited for the whole read";
        for (std::int64_t id : lasting)
            EXPECT_EQ(seen[id], 1) << "id " << id;
        for (const auto &[id, n] : seen)
            EXPECT_TRUE(before.contains(id) || id == 100000) << "id " << id;
        for (qsizetype i = 1; i < keys.size(); ++i) // in the order of the values read
            ASSERT_LE(keys.at(i - 1).toUtf8().compare(keys.at(i).toUtf8()), 0)
                << "row " << i << " " << keys.mid(0, 5).join(",").toStdString();
    }
}

} // namespace
