#pragma once
// Calls in memory, for the partial-call search and the similar-call check: the distinct
// calls of the log with the bands and modes each was worked on, and the calls of the
// callsign database with their flags. A table a worker holds is not changed, so it can
// search it while the main thread makes the next one (With() copies); one that nobody
// else holds takes a new QSO in place (Add()).
//
// Matching is that of SQLite's LIKE: ASCII letters without regard to case, every other
// character exactly; "%" and "_" in a typed text are ordinary characters.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tarvik::entry {

// Flags of a callsign-database row.
enum VaultFlag : unsigned { kVaultDx = 1, kVaultContest = 2, kVaultLocator = 4 };

// The rows of the callsign database that count for the contest: DX pedition the DX calls,
// the VHF contest the calls with a locator, every other contest the contest calls.
unsigned VaultKindFor(int contestIdx);

class CallTable {
public:
    struct Entry {
        QString call;
        quint64 combos = 0; // log: band/mode pairs worked (ids below 64)
        unsigned flags = 0; // callsign database: VaultFlag bits
    };

    int Size() const { return static_cast<int>(entries_.size()); }
    const Entry &At(int i) const { return entries_[static_cast<size_t>(i)]; }
    // The table's QSO count (log tables) as given when it was built.
    qint64 Rows() const { return rows_; }

    // Calls each entry that contains text, in table order, until each returns false.
    void ForEachContaining(const QString &text, const std::function<bool(int index)> &each) const;
    // The entry of exactly that call, -1 for none.
    int Find(const QString &call) const { return index_.value(call, -1); }
    // The entry was worked on band in mode (log tables).
    bool Worked(int index, const QString &band, const QString &mode) const;
    // The entry's call as folded for matching (see Folded()).
    QByteArrayView FoldedCall(int index) const;

    // A copy with one more QSO of call on band in mode (log tables).
    std::shared_ptr<const CallTable> With(const QString &call, const QString &band,
                                          const QString &mode) const;
    // The same QSO added to this table (one nobody else holds).
    void Add(const QString &call, const QString &band, const QString &mode);

private:
    friend class CallTableBuilder;
    void Append(const QString &call);
    void Mark(int index, const QString &band, const QString &mode);
    int ComboId(const QString &band, const QString &mode) const;

    std::vector<Entry> entries_;
    QByteArray folded_;       // every call, folded, each followed by "\n"
    std::vector<int> starts_; // offset of each entry in folded_
    QHash<QString, int> index_;
    QHash<QString, int> comboIds_; // band + "\x1f" + mode -> id
    QHash<int, QList<int>> spill_; // combos with ids of 64 and more, by entry
    qint64 rows_ = 0;
};

class CallTableBuilder {
public:
    // A log QSO: the call is added once; its band and mode are noted.
    void AddQso(const QString &call, const QString &band, const QString &mode);
    // A callsign-database row (the first row of a call wins).
    void AddVaultRow(const QString &call, unsigned flags);
    std::shared_ptr<const CallTable> Build();

private:
    std::shared_ptr<CallTable> table_ = std::make_shared<CallTable>();
};

// ASCII letters upper-cased, as UTF-8.
QByteArray Folded(const QString &text);

// The three runs of the partial-call list.
struct PartialRuns {
    QString red;   // log, on the band and mode
    QString green; // log, any band and mode, less those listed
    QString black; // callsign database, less those listed
    bool operator==(const PartialRuns &o) const {
        return red == o.red && green == o.green && black == o.black;
    }
};

// The partial-call search for a search text: up to 50 calls of the log worked on the band
// and mode, up to 50 of the whole log (the limit before leaving out those listed), and
// every qualifying call of the callsign database not contained in the list. Each call is
// followed by one blank. Tables may be null (nothing from them). cancelled() is asked
// between the runs; a cancelled search returns what it has.
PartialRuns SearchPartial(const QString &text, const QString &band, const QString &mode, int contestIdx,
                          const CallTable *log, const CallTable *vault,
                          const std::function<bool()> &cancelled = {});

// The similar-call list for a call (already without "/P"): the calls of the same length
// that differ from it in exactly one position, position by position, first from the
// callsign database (qualifying rows), then from the log; each once and followed by one
// blank; the call itself is never listed.
QString SimilarCalls(const QString &call, int contestIdx, const CallTable *log, const CallTable *vault);

} // namespace tarvik::entry
