/*
 * Turns a log into the cells of a per-band statistics table. LogTally boils a row down to a small
 * Counted record, adds it to counters by band and mode, and keeps the record by QSO id so that Put
 * or Drop can later subtract what was added. BuiltInTable picks a table function by the contest's
 * rules; it reads the counters and writes through Table, which remembers the texts so that sums
 * and differences can be read back. So a table function has to write its source columns before
 * what is derived from them.
 */
#include "tarvik/stats/ContestTables.h"

#include "tarvik/contest/BuiltinRules.h"
#include "tarvik/contest/ContestContext.h"

#include "framework/core/Format.h"

#include <QHash>

#include <charconv>
#include <map>
#include <string>
#include <unordered_map>

namespace tarvik::stats {

namespace {

constexpr int kBands = 11;    // 0: on no band of the table; 1..10 the bands
// Follows directly on band slots 0..10, so whole-log counts share one array with the band counts.
// QSOs with band 0 count here too, so a "Total:" cell can include values no band row shows.
constexpr int kWholeLog = 11; // slot of the distinct counts over the whole log
constexpr int kSlots = 12;    // band slots of the distinct counts
constexpr int kModes = 6;     // 0 other modes; 1 CW, 2 RTTY, 3 SSB, 4 BPSK, 5 FM
constexpr int kTotalRow = 10;
constexpr int kSumRow = 11;

const char *const kHfBands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
const char *const kVhfBands[] = {"2m", "70cm", "23cm", "13cm", "9cm", "6cm", "3cm", "1.25cm", "6mm", "4mm"};
const char *const kModeWords[] = {"CW", "RTTY", "SSB", "BPSK", "FM"};

// These are indices of the HF table. In the VHF table 4, 6 and 8 are 13cm, 6cm and 1.25cm, so VHF
// counts must not go through this test.
bool Warc(int band) {
    return band == 4 || band == 6 || band == 8;
}

// is_transparent here and std::equal_to<> in the map together let find take a string_view, so
// looking up a known text builds no std::string.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// Numbers for the distinct values of one column: integers and texts apart (14 is not "14").
class Values {
public:
    // Ids run from 0 without gaps over both maps, because integers and texts draw on the same
    // next_; Distinct uses them as array indices. An id stays with its value even after the last
    // QSO with it is dropped. Whatever is not an integer is filed as a text, so Read tests for
    // NULL before it calls.
    int Id(const DBModul::StatsValue &v) {
        if (v.kind == DBModul::StatsValue::Kind::Integer) {
            auto [it, fresh] = numbers_.try_emplace(v.number, next_);
            return fresh ? next_++ : it->second;
        }
        auto it = texts_.find(v.text);
        if (it != texts_.end())
            return it->second;
        texts_.emplace(std::string(v.text), next_);
        return next_++;
    }

private:
    std::unordered_map<std::int64_t, int> numbers_;
    std::unordered_map<std::string, int, TextHash, std::equal_to<>> texts_;
    int next_ = 0;
};

// How many distinct values each slot holds: a count of QSOs per value, so that values can
// leave as well as come.
class Distinct {
public:
    explicit Distinct(int slotCount) : held_(size_t(slotCount)), count_(size_t(slotCount), 0) {}
    // The distinct count moves only when a value's QSO count leaves or reaches 0: adding id 5
    // twice and taking it out once leaves it at 1, taking it out again gives 0. The array grows to
    // id + 64 entries, so that not every new value causes a resize.
    void Add(int slot, int id, int by) {
        std::vector<int> &h = held_[size_t(slot)];
        if (h.size() <= size_t(id))
            h.resize(size_t(id) + 64, 0);
        const int before = h[size_t(id)];
        h[size_t(id)] = std::max(0, before + by);
        if (before == 0 && h[size_t(id)] > 0)
            ++count_[size_t(slot)];
        else if (before > 0 && h[size_t(id)] == 0)
            --count_[size_t(slot)];
    }
    int Count(int slot) const { return count_[size_t(slot)]; }

private:
    std::vector<std::vector<int>> held_;
    std::vector<int> count_;
};

// Takes an integer as it is and a text by its leading whole number after blanks and one plus sign:
// " +12,5" gives 12. from_chars leaves n at 0 when no number is there or it overflows, so such a
// text is worth 0 points.
std::int64_t PointsOf(const DBModul::StatsValue &v) {
    if (v.kind == DBModul::StatsValue::Kind::Integer)
        return v.number;
    std::int64_t n = 0;
    std::string_view t = v.text;
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    std::from_chars(t.data(), t.data() + t.size(), n);
    return n;
}

// What one QSO adds to the counts, kept by id so that an edited or deleted row can be taken
// out again.
struct Counted {
    std::int8_t band = 0, mode = 0;
    bool dupe = false, valid = false, qtcOpen = false, w = false, ve = false, hasPoints = false;
    int dxcc = -1, cq = -1, m1 = -1, m2 = -1; // value ids, -1: none
    std::int64_t points = 0;
};

} // namespace

struct LogTally::Data {
    bool vhf = false;
    // Per band (0: none of the table) and mode (0: another mode).
    std::array<std::array<int, kModes>, kBands> all{}, dupes{}, valid{};
    // QSOs with a mark (m1 or m2 not empty); m1 marks of W and VE stations.
    std::array<int, kBands> m1Marks{}, m2Marks{}, wMarks{}, veMarks{};
    std::array<std::int64_t, kBands> pointsSum{};
    // A count per points value instead of a plain maximum: when the last QSO with the highest
    // value is dropped, its key goes and rbegin() gives the next lower one.
    std::array<std::map<std::int64_t, int>, kBands> points; // points value -> QSOs
    int m1Total = 0;                                        // QSOs of the log with an m1 mark
    int qtcOpen = 0;                                        // QSOs not yet reported in a QTC series
    Values dxccIds, cqIds, m1Ids, m2Ids;
    // Distinct values by band slot (0..10, 11 whole log) and mode slot (0 all, 1..5 one mode).
    Distinct dxcc{kSlots * kModes}, cq{kSlots * kModes};
    Distinct m1{kSlots}, m2{1}, wM1{1}, veM1{1};
    QHash<std::int64_t, Counted> rows; // by id; kept in the hash's own arrays, not a node a QSO

    int Band(std::string_view word) const {
        const char *const *table = vhf ? kVhfBands : kHfBands;
        for (int i = 0; i < 10; ++i)
            if (word == table[i])
                return i + 1;
        return 0;
    }

    bool PointsSeen(int band) const { return !points[size_t(band)].empty(); }
    std::int64_t PointsMax(int band) const {
        return points[size_t(band)].empty() ? 0 : points[size_t(band)].rbegin()->first;
    }

    int AllModes(int band) const {
        int n = 0;
        for (int m = 0; m < kModes; ++m)
            n += all[size_t(band)][size_t(m)];
        return n;
    }
    int Dupes(int band) const {
        int n = 0;
        for (int m = 0; m < kModes; ++m)
            n += dupes[size_t(band)][size_t(m)];
        return n;
    }
    // QSOs whose dupe mark is empty or NULL, in every mode.
    int Valid(int band) const {
        int n = 0;
        for (int m = 0; m < kModes; ++m)
            n += valid[size_t(band)][size_t(m)];
        return n;
    }
    // All QSOs (mode slot 0: every mode) or those of one mode.
    int AllIn(int band, int mode) const {
        return mode == 0 ? AllModes(band) : all[size_t(band)][size_t(mode)];
    }
    int DupesIn(int band, int mode) const {
        return mode == 0 ? Dupes(band) : dupes[size_t(band)][size_t(mode)];
    }

    Counted Read(const DBModul::ContestStatsRow &r) {
        Counted c;
        c.band = std::int8_t(r.band.kind == DBModul::StatsValue::Kind::Text ? Band(r.band.text) : 0);
        for (int m = 0; m < 5; ++m)
            if (r.mode.Is(kModeWords[m]))
                c.mode = std::int8_t(m + 1);
        // A mark that is neither "double" nor empty sets neither flag, so the QSO is in all but
        // not in valid or dupes. Tables that take all minus dupes include it; those that add valid
        // and dupes leave it out.
        c.dupe = r.doub.Is("double");
        c.valid = r.doub.IsNull() || r.doub.Is("");
        // A QSO that counts no points is no QSO a QTC reports.
        c.qtcOpen = (r.qtc.IsNull() || r.qtc.Is("")) && !r.points.IsNull() && PointsOf(r.points) > 0;
        if (r.dxcc.NonEmpty())
            c.dxcc = dxccIds.Id(r.dxcc);
        // Unlike dxcc, m1 and m2, cq is only tested for NULL, so an empty text gets an id and
        // counts as a distinct value.
        if (!r.cq.IsNull())
            c.cq = cqIds.Id(r.cq);
        if (r.m1.NonEmpty()) {
            c.m1 = m1Ids.Id(r.m1);
            c.w = r.dxcc.Is("W");
            c.ve = r.dxcc.Is("VE");
        }
        if (r.m2.NonEmpty())
            c.m2 = m2Ids.Id(r.m2);
        if (!r.points.IsNull()) {
            c.hasPoints = true;
            c.points = PointsOf(r.points);
        }
        return c;
    }

    // Adding (by = 1) and taking out (by = -1) run through the same lines. A new counter has to be
    // changed here by the same factor, or edits and deletions would leave it too high.
    void Count(const Counted &c, int by) {
        const size_t b = size_t(c.band), m = size_t(c.mode);
        const int band = c.band, mode = c.mode;
        all[b][m] += by;
        if (c.dupe)
            dupes[b][m] += by;
        else if (c.valid)
            valid[b][m] += by;
        // A slot is band * 6 + mode. A 20m SSB QSO (band 5, mode 3) goes into 30 (20m, all modes),
        // 66 (whole log), 33 (20m SSB) and 69 (whole log SSB). Mode 0 stops after the first two,
        // because slot + 0 already means all modes and the QSO would count twice.
        auto distinct = [&](Distinct &set, int id) {
            set.Add(band * kModes, id, by);
            set.Add(kWholeLog * kModes, id, by);
            if (mode > 0) {
                set.Add(band * kModes + mode, id, by);
                set.Add(kWholeLog * kModes + mode, id, by);
            }
        };
        if (c.dxcc >= 0)
            distinct(dxcc, c.dxcc);
        if (c.cq >= 0)
            distinct(cq, c.cq);
        if (c.m1 >= 0) {
            m1Marks[b] += by;
            m1Total += by;
            m1.Add(band, c.m1, by);
            m1.Add(kWholeLog, c.m1, by);
            if (c.w) {
                wMarks[b] += by;
                wM1.Add(0, c.m1, by);
            } else if (c.ve) {
                veMarks[b] += by;
                veM1.Add(0, c.m1, by);
            }
        }
        if (c.m2 >= 0) {
            m2Marks[b] += by;
            m2.Add(0, c.m2, by);
        }
        if (c.hasPoints) {
            pointsSum[b] += by * c.points;
            // operator[] makes the entry on the first QSO with this value. Erasing it at 0 keeps
            // PointsSeen and PointsMax right, as both look only at which keys exist.
            int &n = points[b][c.points];
            n += by;
            if (n <= 0)
                points[b].erase(c.points);
        }
        if (c.qtcOpen)
            qtcOpen += by;
    }
};

LogTally::LogTally(bool vhf) : d_(std::make_unique<Data>()) {
    d_->vhf = vhf;
}
// Defined here, where Data is complete, since the unique_ptr has to destroy it. A moved-from tally
// holds no Data, so it may only be assigned to or destroyed.
LogTally::~LogTally() = default;
LogTally::LogTally(LogTally &&) noexcept = default;
LogTally &LogTally::operator=(LogTally &&) noexcept = default;

int LogTally::BandIndex(const QString &band) const {
    return d_->Band(band.toStdString());
}

bool LogTally::Vhf() const {
    return d_->vhf;
}

int LogTally::QsoCount() const {
    return int(d_->rows.size());
}

int BandIndexOf(const QString &band, bool vhf) {
    const char *const *table = vhf ? kVhfBands : kHfBands;
    for (int i = 0; i < 10; ++i)
        if (band == QLatin1String(table[i]))
            return i + 1;
    return 0;
}

int ModeItemOf(const QString &mode) {
    for (int m = 0; m < 5; ++m)
        if (mode == QLatin1String(kModeWords[m]))
            return m;
    // HELL is an item of the pop-up but has no mode slot in the tally, where it falls under other
    // modes.
    return mode == QLatin1String("HELL") ? 5 : -1;
}

void LogTally::Add(const DBModul::ContestStatsRow &r) {
    Put(r);
}

// Replacing an id takes the old record out before *it is overwritten, since *it is the only note
// of what was added. Editing a QSO from 40m to 20m thus lowers the 40m counters by one and raises
// those of 20m.
void LogTally::Put(const DBModul::ContestStatsRow &r) {
    Data &d = *d_;
    const Counted c = d.Read(r);
    if (const auto it = d.rows.find(r.id); it != d.rows.end()) {
        d.Count(*it, -1);
        *it = c;
    } else {
        d.rows.insert(r.id, c);
    }
    d.Count(c, 1);
}

bool LogTally::Drop(std::int64_t id) {
    Data &d = *d_;
    const auto it = d.rows.find(id);
    if (it == d.rows.end())
        return false;
    d.Count(*it, -1);
    d.rows.erase(it);
    return true;
}

namespace {

// The cells a table writes, with the values it reads back from what it wrote before.
class Table {
public:
    void Set(int row, int column, const QString &text) {
        out.cells.push_back({row, column, text});
        now_[{row, column}] = text;
    }
    void Set(int row, int column, std::int64_t n) { Set(row, column, QString::number(n)); }
    void Empty(int row, int column) { Set(row, column, QString()); }
    // A cell read back as a number: the number its text starts with (0 for an empty cell or
    // one this table did not write).
    std::int64_t Num(int row, int column) const {
        const auto it = now_.find({row, column});
        return it == now_.end() ? 0 : fw::ValInt(it->second);
    }
    QString Text(int row, int column) const {
        const auto it = now_.find({row, column});
        return it == now_.end() ? QString() : it->second;
    }
    // The sum of rows 0..lastRow of a column into the "Sum:" row.
    void Sum(int column, int lastRow) {
        // Reads cells back instead of counters, so blank cells add 0 and the rows have to be
        // filled before the call.
        std::int64_t s = 0;
        for (int r = 0; r <= lastRow; ++r)
            s += Num(r, column);
        Set(kSumRow, column, s);
    }
    void EmptyRow(int row) {
        for (int c = 1; c <= 5; ++c)
            Empty(row, c);
    }

    TableCells out;

private:
    std::map<std::pair<int, int>, QString> now_;
};

using Data = LogTally::Data;

// The count of a contest band, the empty text on 30, 17 and 12 m, for bands first..last.
template <class F> void BandColumn(Table &t, int column, int first, int last, F count) {
    // Band b stands in row b - 1. QSOs on the blank bands are missing from the "Sum:" row too,
    // although whole-log counts in the "Total:" row still include them.
    for (int b = first; b <= last; ++b) {
        if (Warc(b))
            t.Empty(b - 1, column);
        else
            t.Set(b - 1, column, std::int64_t(count(b)));
    }
}

// Rows first..last of a column: empty on 30, 17 and 12 m, else what f gives.
template <class F> void DerivedColumn(Table &t, int column, int firstRow, int lastRow, F f) {
    // f gets the row, not the band. The callers' f read other columns with Num, where a cell not
    // written yet gives 0, so the source columns come first.
    for (int r = firstRow; r <= lastRow; ++r) {
        if (Warc(r + 1))
            t.Empty(r, column);
        else
            t.Set(r, column, f(r));
    }
}

void ModeTable(Table &t, const Data &d, int mode) {
    // With mode 0 the slots mean all modes, so one function serves both kinds of view. "Total:"
    // counts a dxcc value once for the log, while "Sum:" adds the bands: one value worked on three
    // bands gives 1 and 3.
    t.Set(kTotalRow, 1, d.dxcc.Count(kWholeLog * kModes + mode));
    t.Set(kTotalRow, 2, d.cq.Count(kWholeLog * kModes + mode));
    for (int b = 1; b <= 10; ++b)
        t.Set(b - 1, 1, d.dxcc.Count(b * kModes + mode));
    t.Sum(1, 9);
    for (int b = 1; b <= 10; ++b)
        t.Set(b - 1, 2, d.cq.Count(b * kModes + mode));
    t.Sum(2, 9);
    for (int b = 1; b <= 10; ++b)
        t.Set(b - 1, 5, d.AllIn(b, mode));
    t.Sum(5, 9);
    for (int b = 1; b <= 10; ++b)
        t.Set(b - 1, 4, d.DupesIn(b, mode));
    t.Sum(4, 9);
    for (int r = 0; r <= 9; ++r)
        t.Set(r, 3, t.Num(r, 5) - t.Num(r, 4));
    t.Set(kSumRow, 3, t.Num(kSumRow, 5) - t.Num(kSumRow, 4));
}

// "###.0%": the share times 100 with one decimal, no leading zero.
QString Share(std::int64_t part, std::int64_t total) {
    return fw::Format(double(part) / double(total), QStringLiteral("###.0%"));
}

void SumTable(Table &t, const Data &d) {
    // The column numbers are also the mode slots 1 to 4. FM and other modes have no column, so
    // they are missing from the row totals and from the base of the shares. With 30, 10, 60 and 0
    // QSOs the base is 100 and the shares are 30.0%, 10.0%, 60.0% and .0%.
    for (int c = 1; c <= 4; ++c) {
        for (int b = 1; b <= 10; ++b)
            t.Set(b - 1, c, d.all[size_t(b)][size_t(c)]); // CW, RTTY, SSB, BPSK
        t.Sum(c, 9);
    }
    for (int r = 0; r <= 9; ++r)
        t.Set(r, 5, t.Num(r, 1) + t.Num(r, 2) + t.Num(r, 3) + t.Num(r, 4));
    const std::int64_t total = t.Num(kSumRow, 1) + t.Num(kSumRow, 2) + t.Num(kSumRow, 3) + t.Num(kSumRow, 4);
    t.Set(kSumRow, 5, total);
    // Without a QSO in these modes there is no share to show.
    for (int c = 1; c <= 4; ++c)
        t.Set(kTotalRow, c, total > 0 ? Share(t.Num(kSumRow, c), total) : QString());
}

// The distinct marks of the whole log.
void IaruTable(Table &t, const Data &d) {
    // The band rows count QSOs with an m1 mark, the "Total:" row the different m1 values: one
    // value marked on two bands is 2 in "Sum:" and 1 in "Total:".
    BandColumn(t, 1, 1, 9, [&](int b) { return d.m1Marks[size_t(b)]; });
    t.Set(kTotalRow, 1, d.m1.Count(kWholeLog));
    t.Empty(kTotalRow, 2);
    t.Sum(1, 8);
    BandColumn(t, 2, 1, 9, [&](int b) { return d.valid[size_t(b)][1]; });
    t.Sum(2, 8);
    BandColumn(t, 3, 1, 9, [&](int b) { return d.valid[size_t(b)][3]; });
    t.Sum(3, 8);
    BandColumn(t, 4, 1, 9, [&](int b) { return d.Dupes(b); });
    t.Sum(4, 8);
    // Adds up the shown columns, so valid QSOs in modes other than CW and SSB are left out, while
    // dupes are in whatever their mode.
    DerivedColumn(t, 5, 0, 8,
                  [&](int r) { return QString::number(t.Num(r, 2) + t.Num(r, 3) + t.Num(r, 4)); });
    t.Sum(5, 8);
    t.EmptyRow(9);
}

void WwdxTable(Table &t, const Data &d) {
    BandColumn(t, 1, 1, 9, [&](int b) { return d.m1Marks[size_t(b)]; });
    t.Set(kTotalRow, 1, d.m1.Count(kWholeLog));
    t.Sum(1, 8);
    BandColumn(t, 2, 1, 9, [&](int b) { return d.m2Marks[size_t(b)]; });
    t.Set(kTotalRow, 2, d.m2.Count(0));
    t.Sum(2, 8);
    BandColumn(t, 4, 1, 9, [&](int b) { return d.Dupes(b); });
    t.Sum(4, 8);
    BandColumn(t, 5, 1, 9, [&](int b) { return d.AllModes(b); });
    t.Sum(5, 8);
    DerivedColumn(t, 3, 0, 8, [&](int r) { return QString::number(t.Num(r, 5) - t.Num(r, 4)); });
    t.Sum(3, 8);
    t.EmptyRow(9);
}

void WaedcTable(Table &t, const Data &d) {
    t.Empty(0, 1);
    BandColumn(t, 1, 2, 9, [&](int b) { return d.m1Marks[size_t(b)]; });
    const std::pair<int, const char *> weights[] = {
        {1, " *4"}, {2, " *3"}, {4, " *2"}, {6, " *2"}, {8, " *2"}};
    // The weight is text behind the count: on 80m "12" becomes "12 *4". Sum runs later but still
    // reads 12, because Num takes the number a text starts with, so the "Sum:" cell is unweighted.
    for (const auto &[row, weight] : weights)
        t.Set(row, 1, t.Text(row, 1) + QLatin1String(weight));
    t.Set(kTotalRow, 1, d.m1.Count(kWholeLog));
    t.Sum(1, 8);
    t.Empty(0, 3);
    BandColumn(t, 3, 2, 9, [&](int b) { return d.Valid(b); });
    t.Sum(3, 8);
    t.Empty(0, 4);
    BandColumn(t, 4, 2, 9, [&](int b) { return d.Dupes(b); });
    t.Sum(4, 8);
    t.Empty(0, 5);
    DerivedColumn(t, 5, 1, 8, [&](int r) { return QString::number(t.Num(r, 3) + t.Num(r, 4)); });
    t.Sum(5, 8);
    t.EmptyRow(9);
    t.out.qtcAvailable = QString::number(d.qtcOpen);
}

void ArrlDxTable(Table &t, const Data &d) {
    // Both columns come from m1 marks, split by dxcc. A marked QSO with another dxcc is in
    // neither, though column 5 counts it.
    BandColumn(t, 1, 1, 9, [&](int b) { return d.wMarks[size_t(b)]; });
    t.Set(kTotalRow, 1, d.wM1.Count(0));
    t.Sum(1, 8);
    BandColumn(t, 2, 1, 9, [&](int b) { return d.veMarks[size_t(b)]; });
    t.Set(kTotalRow, 2, d.veM1.Count(0));
    t.Sum(2, 8);
    BandColumn(t, 4, 1, 9, [&](int b) { return d.Dupes(b); });
    t.Sum(4, 8);
    t.Empty(kTotalRow, 4);
    BandColumn(t, 5, 1, 9, [&](int b) { return d.AllModes(b); });
    t.Empty(kTotalRow, 5);
    t.Sum(5, 8);
    DerivedColumn(t, 3, 0, 8, [&](int r) { return QString::number(t.Num(r, 5) - t.Num(r, 4)); });
    t.Sum(3, 8);
    t.Empty(kTotalRow, 3);
    t.EmptyRow(9);
}

void ArrlWTable(Table &t, const Data &d) {
    BandColumn(t, 1, 1, 9, [&](int b) { return d.m1Marks[size_t(b)]; });
    t.Set(kTotalRow, 1, d.m1.Count(kWholeLog));
    t.Sum(1, 8);
    BandColumn(t, 3, 1, 9, [&](int b) { return d.Valid(b); });
    t.Sum(3, 8);
    BandColumn(t, 4, 1, 9, [&](int b) { return d.Dupes(b); });
    t.Sum(4, 8);
    DerivedColumn(t, 5, 0, 8, [&](int r) { return QString::number(t.Num(r, 3) + t.Num(r, 4)); });
    t.Sum(5, 8);
    t.EmptyRow(9);
}

void WpxTable(Table &t, const Data &d) {
    BandColumn(t, 4, 1, 9, [&](int b) { return d.AllModes(b); });
    t.Sum(4, 8);
    BandColumn(t, 3, 1, 9, [&](int b) { return d.Dupes(b); });
    t.Sum(3, 8);
    for (int r = 0; r <= 8; ++r)
        if (!Warc(r + 1))
            t.Set(r, 2, t.Num(r, 4) - t.Num(r, 3));
    t.Sum(2, 8);
    BandColumn(t, 5, 1, 9, [&](int b) { return d.pointsSum[size_t(b)]; });
    t.Sum(5, 8);
    t.EmptyRow(9);
    // The multiplier QSOs of the whole log: the one value of the "Multis" column.
    t.Set(kSumRow, 1, d.m1Total);
}

void WagTable(Table &t, const Data &d) {
    // 160m is blanked by hand and the columns start at band 2; the sum from row 0 then adds 0 for
    // it.
    t.Empty(0, 1);
    BandColumn(t, 1, 2, 9, [&](int b) { return d.m1Marks[size_t(b)]; });
    t.Set(kTotalRow, 1, d.m1.Count(kWholeLog));
    t.Empty(kTotalRow, 2);
    t.Sum(1, 8);
    const int modes[] = {1, 3}; // CW into column 2, SSB into column 3
    for (int i = 0; i < 2; ++i) {
        const int column = 2 + i;
        t.Empty(0, column);
        BandColumn(t, column, 2, 9, [&](int b) { return d.valid[size_t(b)][size_t(modes[i])]; });
        t.Sum(column, 8);
    }
    t.Empty(0, 4);
    BandColumn(t, 4, 2, 9, [&](int b) { return d.Dupes(b); });
    t.Sum(4, 8);
    t.Empty(0, 5);
    DerivedColumn(t, 5, 1, 8,
                  [&](int r) { return QString::number(t.Num(r, 2) + t.Num(r, 3) + t.Num(r, 4)); });
    t.Sum(5, 8);
    t.EmptyRow(9);
}

void FieldDayTable(Table &t, const Data &d) {
    BandColumn(t, 1, 1, 10, [&](int b) { return d.valid[size_t(b)][1]; });
    t.Sum(1, 9);
    BandColumn(t, 2, 1, 10, [&](int b) { return d.valid[size_t(b)][2]; });
    t.Sum(2, 9);
    // SSB and FM share this column. BPSK and other modes have none, so their valid QSOs are
    // missing from column 5 as well.
    BandColumn(t, 3, 1, 10, [&](int b) { return d.valid[size_t(b)][3] + d.valid[size_t(b)][5]; });
    t.Sum(3, 9);
    BandColumn(t, 4, 1, 10, [&](int b) { return d.Dupes(b); });
    t.Sum(4, 9);
    DerivedColumn(t, 5, 0, 9, [&](int r) {
        return QString::number(t.Num(r, 1) + t.Num(r, 2) + t.Num(r, 3) + t.Num(r, 4));
    });
    t.Sum(5, 9);
}

void VhfTable(Table &t, const Data &d) {
    // Plain loops, because BandColumn would blank bands 4, 6 and 8, which are ordinary bands here.
    // A band whose QSOs all have NULL points stays blank, while one with points of 0 shows 0.
    for (int b = 1; b <= 10; ++b)
        t.Set(b - 1, 1, d.PointsSeen(b) ? QString::number(d.pointsSum[size_t(b)]) : QString());
    t.Sum(1, 9);
    t.Empty(kTotalRow, 1);
    // Here the band rows hold the different m1 values of the band, not the number of marked QSOs
    // as in WwdxTable.
    for (int b = 1; b <= 10; ++b)
        t.Set(b - 1, 2, d.m1.Count(b));
    t.Set(kTotalRow, 2, d.m1.Count(kWholeLog));
    t.Sum(2, 9);
    for (int b = 1; b <= 10; ++b) {
        const std::int64_t x = d.PointsMax(b);
        t.Set(b - 1, 3, x > 0 ? QString::number(x) : QString());
    }
    t.Empty(kSumRow, 3);
    t.Empty(kTotalRow, 3);
    for (int b = 1; b <= 10; ++b)
        t.Set(b - 1, 5, d.AllModes(b));
    t.Empty(kTotalRow, 5);
    t.Sum(5, 9);
    for (int b = 1; b <= 10; ++b)
        t.Set(b - 1, 4, d.Dupes(b));
    t.Empty(kTotalRow, 4);
    t.Sum(4, 9);
}

// The view has a table in the contest.
bool HasView(int contestIdx, int statistic) {
    // kViewNone (-1) fails the first test. kViewSum lies past kViewFM and needs its own test
    // against the contest's sumView.
    return statistic >= kViewTotal &&
           (statistic <= kViewFM || (statistic == kViewSum && ContestCaps(contestIdx).sumView));
}

} // namespace

TableCells BuiltInTable(const LogTally &tally, int contestIdx, int statistic) {
    Table t;
    const Data &d = tally.Counts();
    // The tally must have been built with the band table of this contest: rows follow its band
    // indices, and the two are not compared here. statistic matters only for StatsTable::Modes; a
    // view without a table leaves t empty.
    switch (BuiltinRulesOf(ContestCaps(contestIdx)).Table()) {
    case StatsTable::Modes:
        if (!HasView(contestIdx, statistic))
            break;
        if (statistic == kViewSum)
            SumTable(t, d);
        else
            ModeTable(t, d, statistic);
        break;
    case StatsTable::CountriesZones:
        WwdxTable(t, d);
        break;
    case StatsTable::FieldDay:
        FieldDayTable(t, d);
        break;
    case StatsTable::ZonesSocieties:
        IaruTable(t, d);
        break;
    case StatsTable::Districts:
        WagTable(t, d);
        break;
    case StatsTable::WaeWeighted:
        WaedcTable(t, d);
        break;
    case StatsTable::Prefixes:
        WpxTable(t, d);
        break;
    case StatsTable::StatesProvinces:
        ArrlDxTable(t, d);
        break;
    case StatsTable::Countries:
        ArrlWTable(t, d);
        break;
    case StatsTable::Distances:
        VhfTable(t, d);
        break;
    case StatsTable::None:
        break;
    }
    // t.out is a member, not a local variable, so without std::move the return would copy the
    // cells.
    return std::move(t.out);
}

} // namespace tarvik::stats
