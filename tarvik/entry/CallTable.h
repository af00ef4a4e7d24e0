#pragma once
// Calls in memory, for the partial-call search, the similar-call check and the call pick-up:
// the distinct calls of the log with the bands and modes each was worked on, or the calls
// of the callsign database with their flags.
//
// A log table holds its calls in the order the log reads them (by call, as SQLite's BINARY
// collation sorts text) and follows the log: a logged QSO joins it (Add), an edited or
// deleted one sets what the log holds of its call now (Set). A callsign-database table holds
// its calls in the order its rows came.
//
// Each call is indexed twice, so that neither check reads the whole table: by the pairs of
// adjacent characters it holds (the calls containing a text are found among those holding
// the text's rarest pair), and by its length, its characters packed into words and sorted by
// each half of them (the calls one character off share a half with the call: they are found
// among those, by comparing words). A table a worker holds is not changed:
// the main thread changes a copy of it then.
//
// Matching is that of SQLite's LIKE: ASCII letters without regard to case, every other
// character exactly; "%" and "_" in a typed text are ordinary characters.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <utility>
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
    // A QSO's band and mode.
    using BandMode = std::pair<QString, QString>;

    // Entries in table order.
    int Size() const { return static_cast<int>(log_ ? order_.size() : slots_.size()); }
    Entry At(int i) const;
    QString CallAt(int i) const;
    unsigned FlagsAt(int i) const { return SlotAt(i).flags; }
    // The call is ASCII without a line break: its folded text compares as Qt compares texts
    // without regard to case.
    bool PlainAt(int i) const { return SlotAt(i).bits & kPlain; }
    // The table's QSO count (log tables), or its row count (callsign database).
    qint64 Rows() const { return rows_; }

    // The entries that contain text, in table order.
    std::vector<int> Containing(const QString &text) const;
    // The entries of the call's length that differ from it in exactly one position, by that
    // position (0-based): each list in table order. kind: only entries with one of these
    // flags (0: every entry).
    std::vector<std::vector<int>> OneOff(const QString &call, unsigned kind) const;
    // The entry of exactly that call, -1 for none.
    int Find(const QString &call) const;
    // The entry was worked on band in mode (log tables).
    bool Worked(int index, const QString &band, const QString &mode) const;
    // The same for the id of a band and mode (-1: none of the table's QSOs has them).
    int ComboId(const QString &band, const QString &mode) const;
    bool Worked(int index, int combo) const;
    // The entry was worked on band in any mode (log tables).
    bool WorkedOnBand(int index, const QString &band) const;
    // The entry's call as folded for matching (see Folded()).
    QByteArrayView FoldedCall(int index) const { return Fold(SlotAt(index)); }
    // Appends the entry's call and one blank to text.
    void AppendWord(int index, QString &text) const;

    // One more QSO of call on band in mode (log tables).
    void Add(const QString &call, const QString &band, const QString &mode);
    // The QSOs the log holds of call now (log tables): none takes the call out.
    void Set(const QString &call, const std::vector<BandMode> &qsos);

private:
    friend class CallTableBuilder;
    // A call: its text at pool_[start] (UTF-8), folded right after it unless it folds to itself;
    // or, kInWords, at byte start of the packed words of its length (it folds to itself).
    struct Slot {
        quint32 start = 0;
        quint16 length = 0; // bytes
        quint8 flags = 0;   // VaultFlag bits
        quint8 bits = 0;    // Bit
    };
    enum Bit : quint8 {
        kAscii = 1,    // every character is ASCII
        kPlain = 2,    // ASCII without a line break
        kListed = 4,   // in the table (a log call whose QSOs are all gone is not)
        kApart = 8,    // the folded text is stored apart
        kInWords = 16, // the text is read from the packed words
    };
    // What the log holds of a call (log tables).
    struct Qsos {
        quint64 combos = 0; // band/mode pairs (ids below 64)
        quint32 count = 0;
    };
    // The slots holding one character pair, ascending, each kept as its distance from the one
    // before in 7-bit groups (the high bit marks a group that another follows).
    class SlotList {
    public:
        // marks: the place of every 64th slot is kept too, for reading a slot by its position.
        explicit SlotList(bool marks = false) : marked_(marks) {}
        int Count() const { return count_; }
        int Last() const { return last_; }
        // Bytes that appending slot takes.
        static size_t Bytes(int distance);
        void Reserve(size_t bytes) { bytes_.reserve(bytes); }
        void Squeeze();
        // slot is above every slot held.
        void Append(int slot);
        template <class F> void ForEach(F &&each) const {
            int slot = -1;
            for (size_t i = 0; i < bytes_.size();)
                each(slot += Next(i));
        }
        // The slot at position i (0 <= i < Count()) of a list with marks.
        int At(int i) const;

    private:
        static constexpr int kMarkEvery = 64;
        // The distance coded at byte i, i moved past it.
        int Next(size_t &i) const {
            unsigned distance = 0;
            for (int shift = 0;; shift += 7) {
                const quint8 b = bytes_[i++];
                distance |= unsigned(b & 0x7f) << shift;
                if (!(b & 0x80))
                    break;
            }
            return static_cast<int>(distance);
        }
        struct Mark {
            int before = -1;  // the slot before the marked one
            quint32 byte = 0; // where the marked one is coded
        };
        std::vector<quint8> bytes_;
        std::vector<Mark> marks_;
        int count_ = 0;
        int last_ = -1;
        bool marked_ = false;
    };
    static constexpr int kPacked = 16; // longest call packed by length
    struct Packed {
        std::vector<quint64> words; // the folded calls, (length + 7) / 8 words each
        SlotList owners{true};      // the slot of each call
        // The calls (their places in words) by their first half, and by the rest: a call one
        // character off shares one of its halves with the call looked for.
        std::array<std::vector<quint32>, 2> byHalf;
    };

    int SlotOf(int i) const { return log_ ? order_[static_cast<size_t>(i)] : i; }
    int PlaceOf(int slot) const { return log_ ? rank_[static_cast<size_t>(slot)] : slot; }
    const Slot &SlotAt(int i) const { return slots_[static_cast<size_t>(SlotOf(i))]; }
    QByteArrayView Raw(const Slot &s) const {
        if (s.bits & kInWords)
            return {reinterpret_cast<const char *>(byLength_[s.length].words.data()) + s.start, s.length};
        return {pool_.constData() + s.start, s.length};
    }
    QByteArrayView Fold(const Slot &s) const {
        if (s.bits & kInWords)
            return Raw(s);
        return {pool_.constData() + s.start + ((s.bits & kApart) ? s.length : 0), s.length};
    }
    QString CallOf(const Slot &s) const;
    int FindSlot(QByteArrayView raw) const;
    int NewSlot(QByteArrayView raw);
    void Index(int slot, bool one = true); // one: a call added to an indexed table
    void IndexAll();
    void TextFromWords();
    void List(int slot);
    void Unlist(int slot);
    void Renumber(size_t from);
    void Mark(int slot, const QString &band, const QString &mode);
    void OneOffPacked(const QByteArray &folded, unsigned kind, std::vector<std::vector<int>> &out) const;
    // Every packed call of a length sorted by its halves (grows: room kept for more), or the
    // one at place i sorted in.
    static void SortHalves(Packed &p, size_t length, bool grows);
    static void AddToHalves(Packed &p, size_t length, quint32 i);
    void OneOffScan(const QString &call, unsigned kind, const std::vector<int> &candidates,
                    std::vector<std::vector<int>> &out) const;

    bool log_ = false;        // a log table: calls by call, their QSOs, calls come and go
    std::vector<Slot> slots_; // a log's slot of a call that went stays unused
    QByteArray pool_;
    std::vector<Qsos> qsos_; // log tables: by slot
    std::vector<int> order_; // log tables: listed slots by call
    std::vector<int> rank_;  // log tables: slot -> place in order_ (-1: not listed)
    // Callsign database: slots by call, for Find(); empty when the slots are in call order.
    std::vector<int> byCall_;
    std::vector<SlotList> pairs_; // character pair -> slots holding it
    std::array<Packed, kPacked + 1> byLength_;
    std::vector<int> unpacked_;    // slots of calls longer than kPacked or not plain ASCII
    QHash<QString, int> comboIds_; // band + "\x1f" + mode -> id
    QHash<int, QList<int>> spill_; // combos with ids of 64 and more, by slot
    qint64 rows_ = 0;
};

class CallTableBuilder {
public:
    // Room for this many calls (the rows expected).
    void Reserve(int calls);
    // A log QSO: the call is added once; its band and mode are noted.
    void AddQso(const QString &call, const QString &band, const QString &mode);
    // A callsign-database row (the first row of a call wins).
    void AddVaultRow(const QString &call, unsigned flags);
    std::shared_ptr<const CallTable> Build();

private:
    std::shared_ptr<CallTable> table_ = std::make_shared<CallTable>();
    int last_ = -1; // the slot of the call added last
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
