#pragma once
// A small log for the statistics tests: the log layer's schema in a scratch folder (WAL
// mode, as the logger keeps it) and QSO rows written as the logger stores them.

#include "tarvik/logdb/LogSchema.h"

#include "framework/core/Database.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace statstest {

struct Row {
    const char *datetime;
    const char *call;
    const char *band;
    const char *mode;
    const char *cnt = "Eu";
    const char *dxcc = "DL";
    int cq = 14;
    const char *op = "";
    const char *trcvr = "";
    const char *doub = "";
};

inline const QStringList kHfBands{"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
inline const QStringList kVhfBands{"2m", "70cm", "23cm", "13cm", "9cm", "6cm", "3cm", "1.25cm", "6mm", "4mm"};

class StatsLog {
public:
    explicit StatsLog(int contest = 1) {
        EXPECT_TRUE(dir_.isValid());
        db.DatabaseFile = Path();
        EXPECT_TRUE(db.CreateDatabaseFile());
        for (const QString &sql : DBModul::SchemaStatements(contest))
            EXPECT_TRUE(db.SQLExecute(sql)) << db.ErrorMessage().toStdString();
    }
    QString Path() const { return dir_.path() + "/stats.rsd"; }

    void Add(const Row &r) {
        EXPECT_TRUE(
            db.SQLExecute("INSERT INTO logbook (id, datetime, callsign, band, mode, cnt, dxcc, cq, op, "
                          "trcvr, doub) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {++id_, r.datetime, r.call, r.band, r.mode, r.cnt, r.dxcc, r.cq,
                           r.op[0] ? fw::SqlValue(r.op) : fw::SqlValue(fw::SqlNull{}), r.trcvr, r.doub}))
            << db.ErrorMessage().toStdString();
    }
    void Add(std::initializer_list<Row> rows) {
        db.BeginTransaction();
        for (const Row &r : rows)
            Add(r);
        db.Commit();
    }

    // A read-only connection as the worker opens it.
    std::unique_ptr<fw::Database> Reader() const {
        auto r = std::make_unique<fw::Database>(Path());
        EXPECT_TRUE(r->ConnectReadOnly());
        return r;
    }

    fw::Database db;

private:
    QTemporaryDir dir_;
    int id_ = 0;
};

} // namespace statstest
