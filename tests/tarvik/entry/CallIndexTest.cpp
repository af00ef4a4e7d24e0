// The indexed partial-call search and similar calls give what the scan of every call gave:
// the scan as it was is kept here and run beside them on table fixtures (letter case, "/"
// calls, wildcard characters, non-ASCII and long calls, many calls of one part) and on a log
// whose QSOs are logged, edited and deleted while the entry line's calls follow its events.
#include "EntryTestSupport.h"

#include "tarvik/core/LogEvents.h"
#include "tarvik/entry/EntryTexts.h"
#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/logdb/LogWriter.h"

#include <QSet>

#include <random>

namespace {

using namespace tarvik::entry;

// ---- the scan the index replaced, as it was

namespace scan {

bool LikeSame(QChar a, QChar b) {
    if (a == b)
        return true;
    const char16_t x = a.unicode(), y = b.unicode();
    if (x >= 128 || y >= 128)
        return false;
    auto up = [](char16_t c) { return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c; };
    return up(x) == up(y);
}

struct Entry {
    QString call;
    QSet<QString> worked; // band + "|" + mode
    unsigned flags = 0;
};

struct Table {
    std::vector<Entry> entries;
    QByteArray folded;
    std::vector<int> starts;
    QHash<QString, int> index;

    Entry &Add(const QString &call) {
        auto it = index.find(call);
        if (it != index.end())
            return entries[static_cast<size_t>(*it)];
        index.insert(call, static_cast<int>(entries.size()));
        starts.push_back(static_cast<int>(folded.size()));
        folded += Folded(call) + '\n';
        entries.push_back(Entry{call, {}, 0});
        return entries.back();
    }

    void ForEachContaining(const QString &text, const std::function<bool(int)> &each) const {
        const QByteArray needle = Folded(text);
        const char *base = folded.constData();
        const size_t total = static_cast<size_t>(folded.size());
        size_t from = 0;
        while (from < total) {
            const void *hit = needle.isEmpty() ? base + from
                                               : ::memmem(base + from, total - from, needle.constData(),
                                                          static_cast<size_t>(needle.size()));
            if (!hit)
                return;
            const int pos = static_cast<int>(static_cast<const char *>(hit) - base);
            const auto it = std::upper_bound(starts.begin(), starts.end(), pos);
            const int i = static_cast<int>(it - starts.begin()) - 1;
            if (!each(i))
                return;
            const size_t next = static_cast<size_t>(i) + 1;
            from = next < starts.size() ? static_cast<size_t>(starts[next]) : total;
        }
    }
};

PartialRuns SearchPartial(const QString &text, const QString &band, const QString &mode, int contestIdx,
                          const Table &log, const Table &vault) {
    PartialRuns runs;
    int n = 0;
    log.ForEachContaining(text, [&](int i) {
        if (!log.entries[size_t(i)].worked.contains(band + "|" + mode))
            return true;
        runs.red += log.entries[size_t(i)].call + QLatin1Char(' ');
        return ++n < 50;
    });
    n = 0;
    log.ForEachContaining(text, [&](int i) {
        const QString &call = log.entries[size_t(i)].call;
        if (!runs.red.contains(call + QLatin1Char(' '), Qt::CaseInsensitive))
            runs.green += call + QLatin1Char(' ');
        return ++n < 50;
    });
    const QByteArray taken = Folded(runs.red + runs.green);
    const unsigned kind = VaultKindFor(contestIdx);
    vault.ForEachContaining(text, [&](int i) {
        const Entry &e = vault.entries[size_t(i)];
        if (!(e.flags & kind))
            return true;
        const QByteArray call = Folded(e.call);
        if (!::memmem(taken.constData(), static_cast<size_t>(taken.size()), call.constData(),
                      static_cast<size_t>(call.size())))
            runs.black += e.call + QLatin1Char(' ');
        return true;
    });
    return runs;
}

int OnlyDifference(const QString &call, const QString &candidate) {
    int at = -1;
    for (int k = 0; k < call.size(); ++k) {
        if (LikeSame(call[k], candidate[k]))
            continue;
        if (at >= 0)
            return -1;
        at = k;
    }
    return at;
}

void Bucket(const Table &table, const QString &call, unsigned kind, std::vector<std::vector<int>> &buckets) {
    for (int i = 0; i < static_cast<int>(table.entries.size()); ++i) {
        const Entry &e = table.entries[size_t(i)];
        if (e.call.size() != call.size() || (kind && !(e.flags & kind)))
            continue;
        const int k = OnlyDifference(call, e.call);
        if (k >= 0)
            buckets[static_cast<size_t>(k)].push_back(i);
    }
}

QString SimilarCalls(const QString &call, int contestIdx, const Table &log, const Table &vault) {
    QString result;
    if (call.isEmpty())
        return result;
    const size_t n = static_cast<size_t>(call.size());
    std::vector<std::vector<int>> fromVault(n), fromLog(n);
    Bucket(vault, call, VaultKindFor(contestIdx), fromVault);
    Bucket(log, call, 0, fromLog);
    auto take = [&](const Table &table, const std::vector<int> &rows) {
        for (int i : rows) {
            const QString &c = table.entries[size_t(i)].call;
            if (!tarvik::entry::Same(c, call) && !result.contains(c, Qt::CaseInsensitive))
                result += c + QLatin1Char(' ');
        }
    };
    for (size_t k = 0; k < n; ++k) {
        take(vault, fromVault[k]);
        take(log, fromLog[k]);
    }
    return result;
}

// The log's calls as the scan read them from the log.
Table LogTable(fw::Database &db) {
    Table t;
    fw::Statement st(db, "SELECT callsign, band, mode FROM logbook");
    while (st.Step())
        t.Add(st.ColumnText(0)).worked.insert(st.ColumnText(1) + "|" + st.ColumnText(2));
    return t;
}

} // namespace scan

// ---- fixtures

struct Qso {
    QString call, band, mode;
};

const char *const kBands[] = {"20m", "40m", "80m"};
const char *const kModes[] = {"CW", "SSB", "RTTY"};

// Calls that catch the matching's corners, and many of the same parts.
QStringList FixtureCalls() {
    QStringList calls{"DL1ABC",
                      "dl1abc",
                      "DL1ABD",
                      "DK1ABC",
                      "DL2ABC",
                      "Dl1Abc",
                      "K1AB",
                      "K1ABC",
                      "WK1AB",
                      "VP2E/K1AB",
                      "DL/PA1ABC",
                      "PA1ABC/P",
                      "PA1ABC",
                      "W1AW/4",
                      "W1AW",
                      "9A1A",
                      "4X1A",
                      "AB%1",
                      "DL_1",
                      "O'NEIL",
                      "D\u00dc1ABC",
                      "d\u00fc1abc",
                      "DL1ABCDEFGHIJKLMNOPQ",
                      "DL1ABCDEFGHIJKLMNOPR",
                      "DL1ABCDEFGHIJKLM",
                      "DL1ABCDEFGHIJKLN",
                      "DL1ABCDE",
                      "DL1ABCDF",
                      "A",
                      "AB",
                      "DL 1AB",
                      "DL1\nAB"};
    std::mt19937 rng(17);
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                  prefixes[] = {"DL", "DK", "OK", "G", "K", "W", "JA"};
    for (int i = 0; i < 400; ++i) {
        QString c = prefixes[rng() % 7] + QString::number(rng() % 10);
        const int n = 1 + static_cast<int>(rng() % 3);
        for (int k = 0; k < n; ++k)
            c += letters[static_cast<int>(rng() % 26)];
        calls << (rng() % 9 == 0 ? c.toLower() : c);
    }
    return calls;
}

// Texts to search: pieces of the calls as typed, in either case, and texts that are no part.
QStringList SearchTexts(const QStringList &calls) {
    QSet<QString> texts{"", "%", "_", "/", "/P", "'", "XYZ", "\u00dc", "\u00fc1", " ", "1AB", "ABC", "DL1"};
    for (int i = 0; i < calls.size(); i += 3)
        for (int length = 1; length <= 4; ++length)
            for (int from = 0; from + length <= calls[i].size(); from += 2) {
                texts << calls[i].mid(from, length);
                texts << calls[i].mid(from, length).toLower();
            }
    return QStringList(texts.begin(), texts.end());
}

// Calls to find similar ones for: the calls, in either case, and each one character off.
QStringList SimilarTexts(const QStringList &calls) {
    QSet<QString> texts{"_L1ABX", "DL_ABC", "D%1ABC", "DL1AB\u00dc"};
    for (int i = 0; i < calls.size(); i += 2) {
        const QString &c = calls[i];
        texts << c << c.toLower();
        for (int k = 0; k < c.size(); k += 2)
            for (QChar x : {QChar('A'), QChar('1'), QChar('/'), QChar('x')}) {
                QString t = c;
                t[k] = x;
                texts << t;
            }
    }
    return QStringList(texts.begin(), texts.end());
}

std::vector<std::pair<QString, unsigned>> VaultRows(const QStringList &calls) {
    std::vector<std::pair<QString, unsigned>> rows;
    for (int i = 0; i < calls.size(); ++i)
        if (i % 4 != 1) // some calls of the log are not in the callsign database
            rows.emplace_back(i % 5 == 0 ? calls[i].toLower() : calls[i], 1u + unsigned(i % 7));
    rows.emplace_back("DL1ABX", kVaultContest);
    rows.emplace_back("DL1ABX", kVaultDx); // a second row of a call counts not
    rows.emplace_back("ZZ9ZZZ", kVaultLocator);
    return rows;
}

// Every text in every contest on every band, or (not every) one contest on one band.
void ExpectSameAsScan(const CallTable &log, const CallTable &vault, const scan::Table &logScan,
                      const scan::Table &vaultScan, const QStringList &calls, bool every = true) {
    const std::vector<int> contests = every ? std::vector<int>{0, 1, 10} : std::vector<int>{1};
    for (const QString &text : SearchTexts(calls))
        for (int contest : contests)
            for (int b = 0; b < (every ? 3 : 1); ++b) {
                const PartialRuns got = SearchPartial(text, kBands[b], kModes[b], contest, &log, &vault);
                const PartialRuns want =
                    scan::SearchPartial(text, kBands[b], kModes[b], contest, logScan, vaultScan);
                ASSERT_EQ(got, want) << "text \"" << text.toStdString() << "\", contest " << contest
                                     << ": red " << got.red.toStdString() << " / " << want.red.toStdString()
                                     << ", green " << got.green.toStdString() << " / "
                                     << want.green.toStdString() << ", black " << got.black.toStdString()
                                     << " / " << want.black.toStdString();
            }
    for (const QString &call : SimilarTexts(calls))
        for (int contest : contests)
            ASSERT_EQ(SimilarCalls(call, contest, &log, &vault),
                      scan::SimilarCalls(call, contest, logScan, vaultScan))
                << "call \"" << call.toStdString() << "\", contest " << contest;
}

std::vector<Qso> FixtureQsos(const QStringList &calls) {
    std::vector<Qso> qsos;
    for (int i = 0; i < calls.size(); ++i) {
        qsos.push_back({calls[i], kBands[i % 3], kModes[(i / 3) % 3]});
        if (i % 3 == 0)
            qsos.push_back({calls[i], kBands[(i + 1) % 3], kModes[i % 3]});
    }
    return qsos;
}

class CallIndex : public entrytest::EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        OpenLog(1);
        following = events.Subscribe([this](const tarvik::LogEvent &e) { checks.FollowLog(e); });
        calls = FixtureCalls();
        CallTableBuilder b;
        for (const auto &[call, flags] : VaultRows(calls)) {
            b.AddVaultRow(call, flags);
            if (!vaultScan.index.contains(call))
                vaultScan.Add(call).flags = flags;
        }
        vault = b.Build();
    }

    DBModul::LogWriter Writer() { return DBModul::LogWriter(*DBModul::DBase, events); }

    std::int64_t Insert(const Qso &q) {
        fw::DatabaseRecord r;
        r.Column("datetime", "2024-03-16 10:00:00");
        r.Column("callsign", q.call);
        r.Column("band", q.band);
        r.Column("mode", q.mode);
        const DBModul::WriteResult w = Writer().Insert(r);
        EXPECT_TRUE(w.ok) << w.error.toStdString();
        return w.id;
    }

    // The calls in memory give what the scan of the log as it is now gives.
    void ExpectFollowsTheLog() {
        const auto log = checks.LogCallsInMemory();
        ASSERT_TRUE(log);
        const scan::Table logScan = scan::LogTable(*DBModul::DBase);
        ASSERT_EQ(log->Size(), static_cast<int>(logScan.entries.size()));
        for (int i = 0; i < log->Size(); ++i)
            ASSERT_EQ(log->CallAt(i), logScan.entries[size_t(i)].call) << i;
        ExpectSameAsScan(*log, *vault, logScan, vaultScan, calls, false);
        ExpectDupesAsTheLogCountsThem();
    }

    // The dupe check reads the calls in memory and answers as a count of the log's QSOs
    // does: the call as typed or upper-cased, on the band, in the mode or in any.
    void ExpectDupesAsTheLogCountsThem() {
        ASSERT_TRUE(checks.LogCallsInMemory());
        QStringList asked = calls;
        for (int i = 0; i < calls.size(); i += 4)
            asked << calls[i].toLower() << calls[i].left(calls[i].size() - 1);
        for (const QString &call : asked)
            for (const char *band : kBands)
                for (const char *mode : kModes)
                    for (const bool anyMode : {false, true}) {
                        const QString sql = QStringLiteral("SELECT count(*) FROM logbook WHERE callsign IN "
                                                           "(?1, ?2) AND band = ?3") +
                                            (anyMode ? QString() : QStringLiteral(" AND mode = ?4"));
                        fw::SqlParams args{call, call.toUpper(), QString(band)};
                        if (!anyMode)
                            args.push_back(QString(mode));
                        const bool counted = DBModul::DBase->SQLScalar(sql, args).IntegerValue() > 0;
                        ASSERT_EQ(checks.HasQso(call, band, mode, anyMode), counted)
                            << call.toStdString() << " " << band << " " << mode << " " << anyMode;
                    }
    }

    tarvik::LogEvents events;
    tarvik::LogEvents::Subscription following;
    QStringList calls;
    std::shared_ptr<const CallTable> vault;
    scan::Table vaultScan;
};

TEST_F(CallIndex, BuiltFromTheLogAsTheScanReadsIt) {
    for (const Qso &q : FixtureQsos(calls))
        Insert(q);
    checks.LogChanged(); // read from the log, not built from the events
    ASSERT_TRUE(checks.LogCalls());
    ExpectFollowsTheLog();
    EXPECT_EQ(checks.LogCalls()->Rows(), static_cast<qint64>(FixtureQsos(calls).size()));
}

TEST_F(CallIndex, FollowsLoggedEditedAndDeletedQsos) {
    const std::vector<Qso> qsos = FixtureQsos(calls);
    std::vector<std::int64_t> ids;
    for (size_t i = 0; i < qsos.size() / 2; ++i)
        ids.push_back(Insert(qsos[i]));
    const std::shared_ptr<const CallTable> table = checks.LogCalls();
    ASSERT_TRUE(table);
    for (size_t i = qsos.size() / 2; i < qsos.size(); ++i) // logged: they join the calls in memory
        ids.push_back(Insert(qsos[i]));
    ExpectFollowsTheLog();

    const auto first = [&](const QString &call) {
        return size_t(std::find_if(qsos.begin(), qsos.end(), [&](const Qso &q) { return q.call == call; }) -
                      qsos.begin());
    };
    struct Edit {
        QString call;
        const char *column;
        QString value;
    } edits[] = {{"DL1ABC", "callsign", "DL1ABX"}, // DL1ABC keeps its other QSO
                 {"dl1abc", "callsign", "DL1ABC"}, // dl1abc's only QSO goes to DL1ABC
                 {"DL2ABC", "band", "160m"},       // worked on another band now
                 {"Dl1Abc", "mode", "FM"},         // in another mode
                 {"PA1ABC", "callsign", "pa1abc"}, // to lower case
                 {"W1AW", "callsign", "WK1ABC"},   // a new call
                 {"K1ABC", "rstrx", "579"}};       // nothing the calls hold
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.call.toStdString() + " " + e.column + " " + e.value.toStdString());
        fw::DatabaseRecord r;
        r.Column(e.column, e.value);
        ASSERT_EQ(Writer().Update(ids[first(e.call)], r).status, DBModul::RowWrite::Written);
        ExpectFollowsTheLog();
    }
    // The only QSO of a call, one of two, a "/" call, a non-ASCII call.
    for (const QString call : {"DL1ABD", "DK1ABC", "VP2E/K1AB", "9A1A", "D\u00dc1ABC"}) {
        SCOPED_TRACE(call.toStdString());
        ASSERT_EQ(Writer().Delete(ids[first(call)]).status, DBModul::RowWrite::Written);
        ExpectFollowsTheLog();
    }
    Insert({"DL1ABD", "10m", "CW"}); // a deleted call comes back
    ExpectFollowsTheLog();
    // Rescoring and notes leave the calls as they are; the table was kept current throughout.
    EXPECT_EQ(Writer().SetNote(ids[5], "note").status, DBModul::RowWrite::Written);
    ExpectFollowsTheLog();
    EXPECT_EQ(checks.LogCallsInMemory()->Rows(),
              DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook").IntegerValue());
}

TEST_F(CallIndex, AReloadedLogIsReadAgain) {
    Insert({"DL1ABC", "20m", "CW"});
    ASSERT_TRUE(checks.LogCalls());
    DBModul::DBase->SQLExecute("DELETE FROM logbook"); // as an import or another program
    Writer().Reloaded(tarvik::LogEvent::Origin::Import);
    EXPECT_FALSE(checks.LogCallsInMemory());
    EXPECT_EQ(checks.LogCalls()->Size(), 0);
}

// A logged QSO's call takes its place by call, as the log reads it; a search that holds the
// table keeps it as it was, and the log's calls go on in a copy.
TEST_F(CallIndex, NewCallsTakeTheirPlaceByCall) {
    Insert({"DL5XYZ", "20m", "CW"});
    const std::shared_ptr<const CallTable> held = checks.LogCalls();
    for (const char *call : {"ZZ1ABC", "AA1ABC", "dl1abc", "DL1ABC", "DL5XYZ"})
        Insert({call, "40m", "CW"});
    EXPECT_EQ(held->Size(), 1);
    const auto now = checks.LogCallsInMemory();
    EXPECT_NE(now, held);
    QStringList order;
    for (int i = 0; i < now->Size(); ++i)
        order << now->CallAt(i);
    EXPECT_EQ(order, QStringList({"AA1ABC", "DL1ABC", "DL5XYZ", "ZZ1ABC", "dl1abc"}));
    EXPECT_EQ(SearchPartial("1ABC", "40m", "CW", 1, now.get(), nullptr).red, "AA1ABC DL1ABC ZZ1ABC dl1abc ");
}

// A QSO logged while a search holds the calls waits for it; once the search let go, it joins
// the calls in place, and the calls read next hold it.
TEST_F(CallIndex, AChangeWaitsForTheSearchThatHoldsTheCalls) {
    Insert({"DL5XYZ", "20m", "CW"});
    std::shared_ptr<const CallTable> search = checks.LogCalls();
    const CallTable *table = search.get();
    Insert({"DL1ABC", "40m", "CW"});
    EXPECT_EQ(search->Size(), 1); // the search's calls stay as they were
    search.reset();
    const auto now = checks.LogCallsInMemory();
    EXPECT_EQ(now.get(), table);
    EXPECT_EQ(SearchPartial("1ABC", "40m", "CW", 1, now.get(), nullptr).red, "DL1ABC ");
}

TEST(CallTableIndex, SameAsTheScanOfTheCallsByCall) {
    const QStringList calls = FixtureCalls();
    scan::Table logScan, vaultScan;
    CallTableBuilder lb, vb;
    std::vector<Qso> qsos = FixtureQsos(calls);
    for (const Qso &q : qsos) // in the order logged
        lb.AddQso(q.call, q.band, q.mode);
    std::stable_sort(qsos.begin(), qsos.end(),
                     [](const Qso &a, const Qso &b) { return a.call.toUtf8() < b.call.toUtf8(); });
    for (const Qso &q : qsos) // as the log reads them: by call
        logScan.Add(q.call).worked.insert(q.band + "|" + q.mode);
    for (const auto &[call, flags] : VaultRows(calls)) {
        vb.AddVaultRow(call, flags);
        if (!vaultScan.index.contains(call))
            vaultScan.Add(call).flags = flags;
    }
    const auto log = lb.Build(), vault = vb.Build();
    ExpectSameAsScan(*log, *vault, logScan, vaultScan, calls);
    // Nothing but tables of nothing.
    const auto none = CallTableBuilder().Build();
    EXPECT_EQ(SearchPartial("DL1", "20m", "CW", 1, none.get(), none.get()), PartialRuns{});
    EXPECT_EQ(SimilarCalls("DL1ABC", 1, none.get(), none.get()), "");
}

TEST(CallTableIndex, FindsEachCallOfTheDatabaseInCallOrderOrNot) {
    QStringList calls = FixtureCalls();
    std::sort(calls.begin(), calls.end(),
              [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    QStringList shuffled = calls;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    const QStringList twice = calls + QStringList{calls.front(), calls.back()}; // rows of a call again
    for (const QStringList &rows : {calls, shuffled, twice}) {
        CallTableBuilder b;
        for (const QString &call : rows)
            b.AddVaultRow(call, kVaultContest);
        const auto vault = b.Build();
        for (const QString &call : calls) {
            const int i = vault->Find(call);
            ASSERT_GE(i, 0) << qPrintable(call);
            EXPECT_EQ(vault->CallAt(i), call);
        }
        for (const char *absent : {"", "0", "ZZ9ZZZ", "DL1AB"}) {
            if (!calls.contains(QString::fromLatin1(absent))) {
                EXPECT_EQ(vault->Find(QString::fromLatin1(absent)), -1) << absent;
            }
        }
    }
}

} // namespace
