// Log database speed: bulk insert in one transaction, indexed look-up by call.
#include "bench/BenchMain.h"

#include "framework/core/Database.h"

#include <QString>
#include <QTemporaryDir>

namespace {

const int kRows = bench::Sized(50000, 500);

// The index is built with COLLATE NOCASE, and the look-ups below name the same collation; SQLite
// can't use the index for a comparison under a different one.
const char *const kSchema = "CREATE TABLE logbook (id INTEGER PRIMARY KEY, call TEXT, band TEXT, mode TEXT, "
                            "datetime TEXT, rsttx TEXT, rstrx TEXT, numtx TEXT, numrx TEXT, points INTEGER);"
                            "CREATE INDEX logbook_call ON logbook(call COLLATE NOCASE)";

// Builds a call that differs for every row, because the row number stands at the end behind a
// letter: i = 27 gives digit 7, letter C and so "DL7C27".
QString Call(int i) {
    return QString("DL%1%2").arg(i % 10).arg(QChar('A' + (i / 10) % 26)) + QString::number(i);
}

// Expects the logbook table to exist. One statement is prepared and reused for all rows inside one
// transaction, so the rows are committed together and not one by one.
void FillLog(fw::Database &db) {
    fw::Transaction tx(db);
    fw::Statement ins(db,
                      "INSERT INTO logbook (call, band, mode, datetime, rsttx, rstrx, numtx, numrx, points) "
                      "VALUES (?, ?, ?, ?, '599', '599', ?, ?, ?)");
    for (int i = 0; i < kRows; ++i) {
        // The minute is padded to two digits and wraps after 60 rows (i = 65 gives 12:05:00). The
        // serial is padded to three but never cut: i = 6 gives "007", i = 1234 gives "1235".
        ins.BindAll({Call(i), i % 2 ? "20m" : "40m", "CW",
                     QString("2024-05-01 12:%1:00").arg(i % 60, 2, 10, QChar('0')),
                     QString::number(i + 1).rightJustified(3, '0'), "001", 3});
        ins.Execute();
        // SQLite refuses new bindings on a statement that has been stepped until it is reset.
        ins.Reset();
    }
    tx.Commit();
}

void BM_Insert50kInOneTransaction(benchmark::State &state) {
    for (auto _ : state) {
        // Creating the folder, the file and the schema stays off the clock; each iteration starts
        // with an empty log, so the index doesn't grow from one to the next.
        state.PauseTiming();
        QTemporaryDir dir;
        fw::Database db(dir.filePath("log.sqlite"));
        db.CreateDatabaseFile();
        db.SQLExecute(kSchema);
        state.ResumeTiming();
        FillLog(db);
        state.PauseTiming();
        // Checked with the clock stopped, so counting the rows doesn't add to the insert time.
        if (db.SQLScalar("SELECT count(*) FROM logbook").IntegerValue() != kRows)
            state.SkipWithError("rows missing");
        db.Close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Insert50kInOneTransaction)->Unit(benchmark::kMillisecond);

// Inserts through a record built anew for each row, inside the same kind of single transaction.
// Only four columns are filled, against nine in FillLog, so the two timings don't cover equal
// rows.
void BM_InsertRecord50kInOneTransaction(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        fw::Database db(dir.filePath("log.sqlite"));
        db.CreateDatabaseFile();
        db.SQLExecute(kSchema);
        state.ResumeTiming();
        fw::Transaction tx(db);
        for (int i = 0; i < kRows; ++i) {
            fw::DatabaseRecord rec;
            rec.Column("call", Call(i));
            rec.Column("band", i % 2 ? "20m" : "40m");
            rec.Column("mode", "CW");
            rec.IntegerColumn("points", 3);
            db.InsertRecord("logbook", rec);
        }
        tx.Commit();
        state.PauseTiming();
        db.Close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_InsertRecord50kInOneTransaction)->Unit(benchmark::kMillisecond);

class LogFixture {
public:
    LogFixture() : db(dir.filePath("log.sqlite")) {
        db.CreateDatabaseFile();
        db.SQLExecute(kSchema);
        FillLog(db);
    }
    // The order matters: dir must exist before db takes its path from it, and members are
    // destroyed in reverse, so db goes before the folder is removed.
    QTemporaryDir dir;
    fw::Database db;
};

// Filled on the first call and then shared by both look-up benchmarks, which only read from it.
// They call it ahead of their timed loops, so the fill isn't measured.
LogFixture &Log() {
    static LogFixture f;
    return f;
}

// The dupe check of every typed call: prepared once, bound per look-up.
void BM_SelectByCallPrepared(benchmark::State &state) {
    fw::Database &db = Log().db;
    fw::Statement sel(db, "SELECT band, mode FROM logbook WHERE call = ? COLLATE NOCASE");
    int i = 0;
    for (auto _ : state) {
        // The lower-case call differs from the stored text ("dl7c27" against "DL7C27"), so a row
        // is found only through the NOCASE comparison.
        sel.Bind(1, Call((i++ * 7919) % kRows).toLower());
        int n = 0;
        // Stepping until no row is left reads the whole result, as a dupe check over bands and
        // modes must.
        while (sel.Step())
            ++n;
        sel.Reset();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_SelectByCallPrepared);

// The same look-up through SQLSelect (prepares each time, buffers the rows).
void BM_SelectByCallRecordSet(benchmark::State &state) {
    fw::Database &db = Log().db;
    int i = 0;
    for (auto _ : state) {
        fw::RecordSet rs =
            db.SQLSelect("SELECT * FROM logbook WHERE call = ? COLLATE NOCASE", {Call((i++ * 7919) % kRows)});
        // Call gives each row its own text, so a correct look-up finds exactly one row.
        if (rs.RecordCount() != 1)
            state.SkipWithError("look-up failed");
        benchmark::DoNotOptimize(rs.Field("band").StringValue());
    }
}
BENCHMARK(BM_SelectByCallRecordSet);

} // namespace

TARVIK_BENCHMARK_MAIN()
