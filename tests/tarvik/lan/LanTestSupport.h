// Stations on a LAN in memory: each a headless station with its own log, on a network with
// set latency, loss, duplication and reordering, in time that moves when the test says.
#pragma once

#include "tarvik/lan/FakeNetwork.h"
#include "tarvik/lan/station/LanStation.h"
#include "tests/tarvik/lan/WholeDigest.h"

#include <QFile>
#include <QHash>
#include <QMultiMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace lantest {

using namespace tarvik::lan;

// The id of the first row of the call in the station's log.
inline std::int64_t IdOf(LanStation &s, const QString &call) {
    return s.Db().SQLScalar("SELECT id FROM logbook WHERE callsign = ?1 ORDER BY id", {call}).IntegerValue();
}

// A transport that only records what is sent to one member: the command and the queued
// entry's message.
class RecordingTransport : public Transport {
public:
    bool Start(int) override { return true; }
    void Stop() override {}
    bool IsStarted() const override { return true; }
    bool SendToGroup(int, const QString &) override { return true; }
    bool SendTo(const QString &, int command, const QString &text) override {
        sent.push_back({command, ParseQueueMessage(text)});
        return true;
    }
    void Announce() override {}
    QStringList OwnAddresses() const override { return {}; }
    std::vector<std::pair<int, QueueMessage>> sent;
};

// The rows of a log by date-time, call, band, mode and station (in id order where these
// repeat): each row's columns but the local id, by name, as texts (NULL reads as empty, as
// LogRows compares).
using ColumnTexts = QHash<QString, QString>;
inline QMultiMap<QString, ColumnTexts> RowsByKey(fw::Database &db) {
    QMultiMap<QString, ColumnTexts> out;
    fw::Statement st(db, QStringLiteral("SELECT * FROM logbook ORDER BY id DESC"));
    while (st.Step()) {
        ColumnTexts row;
        for (int i = 0; i < st.ColumnCount(); ++i)
            if (st.ColumnName(i).compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
                row.insert(st.ColumnName(i).toLower(), st.ColumnText(i));
        const QStringList key{row.value("datetime"), row.value("callsign"), row.value("band"),
                              row.value("mode"), row.value("trcvr")};
        out.insert(key.join(QLatin1Char(' ')), row); // later ids first: values() gives id order
    }
    return out;
}

// Every column of every row of two logs, a and b named as given: one line per row that only
// one of them holds, per column whose texts differ and per column that only one log has and
// some row holds a value in. Empty when both hold the same rows.
inline QStringList ColumnDifferences(fw::Database &a, const QString &aName, fw::Database &b,
                                     const QString &bName) {
    const QMultiMap<QString, ColumnTexts> ra = RowsByKey(a), rb = RowsByKey(b);
    QStringList out;
    QStringList keys = ra.uniqueKeys() + rb.uniqueKeys();
    keys.removeDuplicates();
    keys.sort();
    for (const QString &key : keys) {
        const QList<ColumnTexts> x = ra.values(key), y = rb.values(key);
        for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
            if (i >= x.size() || i >= y.size()) {
                out << QStringLiteral("%1: only at %2").arg(key, i >= x.size() ? bName : aName);
                continue;
            }
            QStringList columns = x[i].keys() + y[i].keys();
            columns.removeDuplicates();
            columns.sort();
            for (const QString &c : columns) {
                const bool inX = x[i].contains(c), inY = y[i].contains(c);
                const QString vx = x[i].value(c), vy = y[i].value(c);
                if (inX && inY && vx == vy)
                    continue;
                if (!inX || !inY) {
                    if (!(inX ? vx : vy).isEmpty())
                        out << QStringLiteral("%1: %2 '%3' only at %4")
                                   .arg(key, c, inX ? vx : vy, inX ? aName : bName);
                    continue;
                }
                out << QStringLiteral("%1: %2 '%3' at %4, '%5' at %6").arg(key, c, vx, aName, vy, bName);
            }
        }
    }
    return out;
}

struct Node {
    std::unique_ptr<Transport> transport;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<LanStation> station;
    QString ip;
    LanLink::Settings settings; // kept through restarts (a wall clock of its own, say)
};

class FakeLan : public ::testing::Test {
protected:
    FakeLan() : net(time, 7) {}
    ~FakeLan() override {
        for (Node &n : nodes)
            n.station.reset();
    }

    // A station at 10.0.0.<n+1> with the log <name>.rsd, link started.
    // answers: what its operator answers to every question; later: only at AnswerQuestions.
    LanStation &Add(const QString &name, int contest = 6, LanLink::Settings settings = {},
                    bool answers = true, bool later = false) {
        Node n;
        n.ip = QStringLiteral("10.0.0.%1").arg(nodes.size() + 1);
        n.transport = net.Join(n.ip);
        n.clock = time.MakeClock();
        LanStation::Config c;
        c.name = name;
        c.logPath = dir.filePath(name + ".rsd");
        c.contestIdx = contest;
        c.answer = answers;
        c.later = later;
        n.settings = settings;
        n.station = std::make_unique<LanStation>(c, *n.transport, *n.clock, settings);
        EXPECT_TRUE(n.station->Problem().isEmpty()) << n.station->Problem().toStdString();
        n.station->Link().Init();
        nodes.push_back(std::move(n));
        return *nodes.back().station;
    }
    LanStation &At(int i) { return *nodes[size_t(i)].station; }
    // Station i dies (nothing is said to the others) and starts again on its log after ms
    // (on the copy of its log when one is given: the log put back from a copy).
    void Restart(int i, qint64 ms = 3000, const QString &copy = {}) {
        Node &n = nodes[size_t(i)];
        const LanStation::Config c = n.station->Cfg();
        n.station.reset();
        PutCopy(c.logPath, copy);
        n.transport = net.Join(n.ip);
        n.clock = time.MakeClock();
        time.Advance(ms);
        n.station = std::make_unique<LanStation>(c, *n.transport, *n.clock, n.settings);
        n.station->Link().Init();
    }
    void PutBack(int i, const QString &copy) { Restart(i, 3000, copy); }
    // The log file replaced by the copy (when one is given).
    static void PutCopy(const QString &log, const QString &copy) {
        if (copy.isEmpty())
            return;
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(log + suffix);
        EXPECT_TRUE(QFile::copy(copy, log));
    }
    QString Ip(int i) const { return nodes[size_t(i)].ip; }

    // Station a asks station b to sync; both say yes; true when both registered the other.
    bool Pair(int a, int b) {
        time.RunUntil([&] { return At(a).Link().GetRowNumber(Ip(b)) >= 0; }, 10000);
        At(a).Link().RequestSync(Ip(b));
        return time.RunUntil([&] { return Registered(a, b) && Registered(b, a); }, 20000);
    }
    bool Registered(int a, int b) {
        for (const PartnerInfo &p : At(a).Link().Partners())
            if (p.ip == Ip(b))
                return true;
        return false;
    }
    // Every station's queues are empty.
    bool Drained() {
        for (Node &n : nodes)
            if (n.station->Queued() > 0)
                return false;
        return true;
    }
    QString Dump();
    // Every column of every row of every station's log against station 0's.
    ::testing::AssertionResult SameColumns() {
        QStringList out;
        for (size_t i = 1; i < nodes.size(); ++i)
            out << ColumnDifferences(At(0).Db(), At(0).Station(), nodes[i].station->Db(),
                                     nodes[i].station->Station());
        if (out.isEmpty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << out.join(QLatin1Char('\n')).toStdString();
    }
    bool SameLogs() {
        const QStringList first = tarvik::lan::LogRows(At(0).Db());
        for (size_t i = 1; i < nodes.size(); ++i)
            if (tarvik::lan::LogRows(nodes[i].station->Db()) != first)
                return false;
        return true;
    }
    static QString Time(int second) {
        return QStringLiteral("2024-03-16 %1:%2:%3")
            .arg(10 + second / 3600, 2, 10, QChar('0'))
            .arg(second / 60 % 60, 2, 10, QChar('0'))
            .arg(second % 60, 2, 10, QChar('0'));
    }

    QTemporaryDir dir;
    FakeTime time;
    FakeNetwork net;
    std::vector<Node> nodes;
};

} // namespace lantest
