/*
 * Works out the multiplier views of a log from rows read into memory. DefinitionTally keeps counts
 * that rows can enter and leave, and GridBuilder arranges them into a grid according to the
 * definition's QSOListMode. The overviews go another way: they list the distinct multiplier values
 * as table rows and count the QSOs per band or mode against them. CountView links reading and view
 * and hands on the error when reading fails. Band words become indices 1 to 10, with 0 for no
 * band, which the views map to their own columns.
 */
#include "tarvik/stats/MultiViews.h"

#include "tarvik/contest/BuiltinRules.h"
#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/PluginRules.h"

#include "common/country/ContestTypes.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

namespace tarvik::stats {

namespace {

const char *const kBandWords[] = {"", "160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};

bool Is(const QString &a, const char *b) {
    return a == QLatin1String(b);
}
bool SameText(const QString &a, const char *b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}
bool NonEmpty(const QString &s) {
    return !s.isEmpty();
}
bool IsWVE(const QString &dxcc) {
    return Is(dxcc, "W") || Is(dxcc, "VE");
}
// dxcc<>'W' and dxcc<>'VE' in SQL: a NULL entity is in neither group.
bool IsOther(const QString &dxcc) {
    // An empty dxcc that is not null counts as other, so isNull cannot be replaced by isEmpty
    // here.
    return !dxcc.isNull() && !IsWVE(dxcc);
}
bool Valid(const QString &doub) {
    return doub.isEmpty();
}
int BandOf(const QString &band) {
    for (int b = 1; b <= 10; ++b)
        if (Is(band, kBandWords[b]))
            return b;
    return 0;
}
// Mode groups: 1 CW, 2 Digi (RTTY, BPSK), 3 Phone (SSB, FM); 0 none.
int GroupOf(const QString &mode) {
    if (Is(mode, "CW"))
        return 1;
    if (Is(mode, "RTTY") || Is(mode, "BPSK"))
        return 2;
    if (Is(mode, "SSB") || Is(mode, "FM"))
        return 3;
    return 0;
}

} // namespace

std::optional<Rows> ReadRows(fw::Database &db, const Cancelled &cancelled, QString *error) {
    Rows rows;
    rows.reserve(4096);
    // Rows read before a failure are thrown away, so callers get a complete read or nothing.
    if (!DBModul::EachMultisRow(
            db, [&rows](const DBModul::MultisRow &r) { rows.push_back(r); }, cancelled, error))
        return std::nullopt;
    return rows;
}

ViewTable CountView(fw::Database &db, const Cancelled &cancelled,
                    const std::function<ViewTable(const Rows &)> &view) {
    // view runs only after a complete read; otherwise the result is an empty table with ok false
    // and the error text.
    QString error;
    const std::optional<Rows> rows = ReadRows(db, cancelled, &error);
    if (!rows) {
        ViewTable t;
        t.ok = false;
        t.error = error;
        return t;
    }
    return view(*rows);
}

// Reads the number a text starts with: "-12ab" gives -12, "ab" and an empty text give 0. It stops
// after nine digits, so n is at most 999999999 and cannot overflow an int.
int CellNumber(const QString &text) {
    const QString t = text.trimmed();
    int n = 0;
    bool neg = false;
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        neg = t[i++] == QLatin1Char('-');
    for (int digits = 0; i < t.size() && t[i].isDigit() && digits < 9; ++i, ++digits)
        n = n * 10 + t[i].digitValue();
    return neg ? -n : n;
}

// Texts with the same leading number compare equal, so sorting by this needs a stable sort to keep
// their earlier order.
int CompareNumbers(const QString &a, const QString &b) {
    const int x = CellNumber(a), y = CellNumber(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// ---- the statistics grid ----------------------------------------------------------------------

namespace {} // namespace

// Counts with their multiplicity, so that a row can be taken out again.
struct DefinitionTally::Counts {
    // Indexed by band 1 to 10. Slot 0 stays unused, as CountRow skips these counters for a QSO on
    // no band.
    std::array<int, 11> cw{}, digi{}, ssb{}, valid{}, m1{}, m2{}, points{}, dupes{}, all{}, w{}, ve{};
    struct Distinct {
        // all holds the non-empty values, wve and other the same values split by the QSO's dxcc. A
        // value worked once with W and once with another entity is 1 in Whole() and 2 in Split();
        // one worked only with a null dxcc is 1 and 0.
        QHash<QString, int> all, wve, other;
        int Whole() const { return int(all.size()); }
        int Split() const { return int(wve.size() + other.size()); }
    } d1, d2;
    QHash<QString, std::array<int, 11>> entityBands; // QSOs per entity and band (0: no band)
};

namespace {

// An entry disappears at 0, because Whole() and Split() take the number of keys as the number of
// distinct values. n refers into the hash and must not be used after remove.
void Bump(QHash<QString, int> &h, const QString &k, int delta) {
    int &n = h[k];
    n += delta;
    if (n <= 0)
        h.remove(k);
}

// d is +1 or -1, and the same row must come in unchanged for both, which is why DefinitionTally
// keeps whole rows. A QSO on no band skips the per-band block, yet its entity and multiplier
// values still count for the contest.
void CountRow(DefinitionTally::Counts &c, const DBModul::MultisRow &q, int d) {
    const int b = BandOf(q.band);
    const bool valid = Valid(q.doub);
    if (b > 0) {
        c.all[size_t(b)] += d;
        c.points[size_t(b)] += d * int(q.points);
        if (valid) {
            c.valid[size_t(b)] += d;
            const int grp = GroupOf(q.mode);
            if (grp > 0)
                (grp == 1 ? c.cw : grp == 2 ? c.digi : c.ssb)[size_t(b)] += d;
        }
        if (Is(q.doub, "double"))
            c.dupes[size_t(b)] += d;
        // From here on the dupe mark plays no part: a dupe that carries a multiplier mark is
        // counted with the others.
        if (NonEmpty(q.m1))
            c.m1[size_t(b)] += d;
        if (NonEmpty(q.m2))
            c.m2[size_t(b)] += d;
        if (Is(q.dxcc, "W"))
            c.w[size_t(b)] += d;
        if (Is(q.dxcc, "VE"))
            c.ve[size_t(b)] += d;
    }
    if (!q.dxcc.isNull()) {
        std::array<int, 11> &e = c.entityBands[q.dxcc];
        e[size_t(b)] += d;
        // An entity with no QSO left must go altogether, since EntityAnywhere only asks whether
        // the key exists. Slot 0 is part of the test, so an entity worked only off the bands
        // stays.
        if (std::all_of(e.begin(), e.end(), [](int n) { return n <= 0; }))
            c.entityBands.remove(q.dxcc);
    }
    for (auto [value, dist] : {std::pair{&q.m1, &c.d1}, std::pair{&q.m2, &c.d2}}) {
        if (!NonEmpty(*value))
            continue;
        Bump(dist->all, *value, d);
        if (IsWVE(q.dxcc))
            Bump(dist->wve, *value, d);
        else if (IsOther(q.dxcc))
            Bump(dist->other, *value, d);
    }
}

// Builds one grid from a tally and a rule set: rows 0 to 9 are the bands, row 10 the distinct
// counts of the whole log, row 11 the sums. It holds references to both, so it must not outlive
// them; GridOf uses it as a temporary.
class GridBuilder {
public:
    GridBuilder(const DefinitionTally::Counts &c, const Plugin::Rules &r)
        : r_(r), c_(c), d1_(c.d1), d2_(c.d2) {
        for (auto &row : g_)
            row.fill(0);
    }

    Grid Build() {
        // Bands the contest does not allow are marked -1 first. Later steps write counts only on
        // allowed bands and add 0 elsewhere, so the mark lasts; adding 1 would turn a blank cell
        // into a 0.
        for (int b = 1; b <= 10; ++b)
            if (!r_.AllowedBands[size_t(b)])
                for (int c = 1; c <= 5; ++c)
                    g_[size_t(b - 1)][size_t(c)] = -1;
        // The multiplier columns chosen here must agree with the marked columns in
        // DefinitionCells: 4 for layout 1, 3 and 4 for layout 3, 3 for layout 4, 2 and 3 for
        // layout 6, 2 for layout 7. An unknown layout leaves the allowed bands at 0.
        switch (r_.QSOListMode) {
        case 1:
            Mode1();
            break;
        case 2:
            Empty(10, {1, 2, 3, 4, 5});
            Loop(1, c_.cw), Loop(2, c_.digi), Loop(3, c_.ssb), Loop(4, c_.points), Loop(5, c_.all);
            break;
        case 3:
            Mode3();
            break;
        case 4:
            Mode4();
            break;
        case 5:
            Empty(10, {1, 2, 3, 4, 5});
            Loop(1, c_.cw), Loop(2, c_.ssb), Loop(3, c_.points), Loop(4, c_.dupes), Loop(5, c_.all);
            break;
        case 6:
            Mode6();
            break;
        case 7:
            Mode7();
            break;
        case 8:
            Empty(10, {1, 2, 3, 4, 5});
            for (int row = 0; row <= 11; ++row)
                g_[size_t(row)][2] = -1;
            Loop(1, c_.valid), Loop(3, c_.points), Loop(4, c_.dupes), Loop(5, c_.all);
            break;
        default:
            break;
        }
        return g_;
    }

private:
    bool EntityOn(const QString &e, int b) const {
        const auto it = c_.entityBands.constFind(e);
        return it != c_.entityBands.cend() && (*it)[size_t(b)] > 0;
    }
    bool EntityAnywhere(const QString &e) const { return c_.entityBands.contains(e); }
    bool Allowed(int b) const { return r_.AllowedBands[size_t(b)]; }
    int Factor(int b) const { return r_.MultiMultiplier[size_t(b)]; }
    void Empty(int row, std::initializer_list<int> cols) {
        for (int c : cols)
            g_[size_t(row)][size_t(c)] = -1;
    }
    // The band loop: allowed bands get their count; returns the (weighted) running total.
    int Loop(int col, const std::array<int, 11> &n, bool weighted = false, bool writeSum = true) {
        // With weights the cells still show plain counts and only the sum takes the factors: 10
        // QSOs at factor 1 and 5 at factor 2 show as 10 and 5 and give 20. writeSum false leaves
        // row 11 to a caller that has more to add.
        int running = 0;
        for (int b = 1; b <= 10; ++b) {
            if (!Allowed(b))
                continue;
            g_[size_t(b - 1)][size_t(col)] = n[size_t(b)];
            running += weighted ? Factor(b) * n[size_t(b)] : n[size_t(b)];
        }
        if (writeSum)
            g_[11][size_t(col)] = running;
        return running;
    }
    int M1Wide() const { return r_.StatesExtraM1 ? d1_.Split() : d1_.Whole(); }
    int M2Wide() const { return r_.StatesExtraM2 ? d2_.Split() : d2_.Whole(); }
    bool WveRuns() const { return r_.DXCCextraMultiState && (r_.StatesExtraM1 || r_.StatesExtraM2); }
    // The W/VE extras per band into column col (0: nowhere); adds to running.
    void WveExtras(int col, int &running) {
        if (!WveRuns() || !r_.MultiOnEachBand)
            return; // once per contest a worked W or VE changes no cell and adds nothing
        // W and VE are one extra each per allowed band. With both worked on a band of factor 2 the
        // cell rises by 2 and running by 4.
        for (int b = 1; b <= 10; ++b) {
            int extra = 0;
            if (Allowed(b))
                for (const auto *n : {&c_.w, &c_.ve})
                    if ((*n)[size_t(b)] > 0)
                        ++extra, running += Factor(b);
            if (col > 0)
                g_[size_t(b - 1)][size_t(col)] += extra;
        }
    }
    // The entity extras into column col (0: nowhere); adds to running (onceShare per worked
    // entity once per contest) and returns the entity counter.
    int EntityExtras(int col, int &running, int onceShare) {
        if (!r_.DXCCextraMultiArea)
            return 0;
        int counter = 0;
        // Per band, the cell and running take each worked entity of the list, but counter rises
        // just once for the band. Two entities on 20m and one on 40m at factor 1 add 3 to running
        // and return 2. Once per contest, counter rises per entity and no cell changes.
        if (r_.MultiOnEachBand) {
            for (int b = 1; b <= 10; ++b) {
                int extra = 0;
                if (Allowed(b))
                    for (const QString &e : r_.UsedCallAreas)
                        if (EntityOn(e, b))
                            ++extra, running += Factor(b);
                if (extra > 0)
                    ++counter;
                if (col > 0)
                    g_[size_t(b - 1)][size_t(col)] += extra;
            }
        } else {
            for (const QString &e : r_.UsedCallAreas)
                if (EntityAnywhere(e))
                    ++counter, running += onceShare;
        }
        return counter;
    }
    bool M1Dxcc() const { return SameText(r_.Multi1, "DXCC"); }
    bool M2Dxcc() const { return SameText(r_.Multi2, "DXCC"); }

    // One multiplier column col: the first multiplier per band (with the second added when
    // withM2 and the contest has two), the W/VE and entity extras, the weighted sum and the
    // whole count.
    void MultiColumn(int col, bool withM2) {
        // The sum is held back, since the second multiplier and the extras still go into running;
        // row 11 is written after them. onceShare is 0 in this function, so entities counted once
        // per contest raise row 10 but not row 11.
        int running = Loop(col, c_.m1, true, false);
        const bool two = withM2 && r_.NumberOfMultis == 2;
        if (two)
            for (int b = 1; b <= 10; ++b)
                if (Allowed(b)) {
                    g_[size_t(b - 1)][size_t(col)] += c_.m2[size_t(b)];
                    running += Factor(b) * c_.m2[size_t(b)];
                }
        WveExtras(col, running);
        const int counter = EntityExtras(col, running, 0);
        g_[11][size_t(col)] = running;
        g_[10][size_t(col)] = M1Wide() + (two ? M2Wide() : 0) + counter;
    }
    // Two multiplier columns, m1Col and the one after it: each multiplier per band, the W/VE
    // extras in the states' column and the entity extras in the DXCC column, added to their
    // sums; returns the entity counter.
    int MultiColumns(int m1Col) {
        const int m2Col = m1Col + 1;
        // These calls already write both sums, and the extras are added to them afterwards.
        // running therefore starts at 0 for each kind of extra and holds only what that kind adds.
        Loop(m1Col, c_.m1, true), Loop(m2Col, c_.m2, true);
        int running = 0;
        const int wveCol = r_.StatesExtraM1 ? m1Col : (r_.StatesExtraM2 ? m2Col : 0);
        WveExtras(wveCol, running);
        if (wveCol > 0)
            g_[11][size_t(wveCol)] += running;
        int counter = 0;
        if (r_.DXCCextraMultiArea) {
            running = 0;
            // With neither multiplier named DXCC, col is 0: cells and sums stay as they are, and
            // the layouts ignore the returned counter as well.
            const int col = M1Dxcc() ? m1Col : (M2Dxcc() ? m2Col : 0);
            counter = EntityExtras(col, running, 1);
            if (col > 0)
                g_[11][size_t(col)] += running;
        }
        return counter;
    }

    void Mode1() {
        Empty(10, {1, 2, 3, 5});
        Loop(1, c_.cw), Loop(2, c_.digi), Loop(3, c_.ssb);
        MultiColumn(4, true);
        Loop(5, c_.all);
    }
    void Mode3() {
        Empty(10, {1, 2, 5});
        Loop(1, c_.cw), Loop(2, c_.ssb);
        const int counter = MultiColumns(3);
        g_[10][3] = M1Wide() + (M1Dxcc() ? counter : 0);
        g_[10][4] = M2Wide() + (M2Dxcc() ? counter : 0);
        Loop(5, c_.all);
    }
    void Mode4() {
        Empty(10, {1, 2, 4, 5});
        Loop(1, c_.cw), Loop(2, c_.ssb);
        MultiColumn(3, false);
        Loop(4, c_.points), Loop(5, c_.all);
    }
    void Mode6() {
        Empty(10, {1, 4, 5});
        Loop(1, c_.valid);
        const int counter = MultiColumns(2);
        g_[10][2] = M1Wide();
        g_[10][3] = M2Wide();
        if (M1Dxcc())
            g_[10][2] += counter;
        else if (M2Dxcc())
            g_[10][3] += counter;
        Loop(4, c_.points), Loop(5, c_.all);
    }
    void Mode7() {
        Empty(10, {1, 3, 4, 5});
        Loop(1, c_.valid);
        MultiColumn(2, false);
        Loop(3, c_.points), Loop(4, c_.dupes), Loop(5, c_.all);
    }

    const Plugin::Rules &r_;
    Grid g_{};
    const DefinitionTally::Counts &c_;
    const DefinitionTally::Counts::Distinct &d1_, &d2_;
};

} // namespace

DefinitionTally::DefinitionTally() : c_(std::make_unique<Counts>()) {}
DefinitionTally::~DefinitionTally() = default;
DefinitionTally::DefinitionTally(DefinitionTally &&) noexcept = default;
DefinitionTally &DefinitionTally::operator=(DefinitionTally &&) noexcept = default;

// Dropping the id first makes Put serve new and edited rows alike; without it an edited QSO would
// count twice.
void DefinitionTally::Put(const DBModul::MultisRow &row) {
    Drop(row.id);
    rows_.insert(row.id, row);
    CountRow(*c_, row, 1);
}

void DefinitionTally::Drop(std::int64_t id) {
    const auto it = rows_.find(id);
    if (it == rows_.end())
        return;
    // Has to come before erase, as it reads the stored row to know which counters to lower.
    CountRow(*c_, *it, -1);
    rows_.erase(it);
}

Grid DefinitionTally::GridOf(const Plugin::Rules &rules) const {
    return GridBuilder(*c_, rules).Build();
}

// Goes through a fresh tally, so the grid of a whole log and one kept up row by row come from the
// same counting code. Of rows with the same id the last one counts.
Grid DefinitionGridOf(const Rows &rows, const Plugin::Rules &rules) {
    DefinitionTally t;
    for (const DBModul::MultisRow &r : rows)
        t.Put(r);
    return t.GridOf(rules);
}

// ---- the multiplier overview of a definition-file contest ---------------------------------------

namespace {

// Band column of the ten-column layouts: 160m 2, 80m 3, 40m 4, 20m 5, 15m 6, 10m 7, 6m 8.
int OverviewBandColumn(int b) {
    // 0 stands for 30m, 17m and 12m, which have no column, and at index 0 for a QSO on no band.
    static const int kCol[] = {0, 2, 3, 4, 0, 5, 0, 6, 0, 7, 8};
    return b >= 0 && b <= 10 ? kCol[b] : 0;
}

// The second word of a text split at single blanks (empty without one).
QString SecondWord(const QString &t) {
    // "001 DL K12" gives "DL". Blanks are not merged: with two blanks after "001" the second word
    // is empty.
    const qsizetype a = t.indexOf(QLatin1Char(' '));
    if (a < 0)
        return QString();
    const qsizetype b = t.indexOf(QLatin1Char(' '), a + 1);
    return t.mid(a + 1, b < 0 ? -1 : b - a - 1);
}

// A cut of the received exchange, and whether it is compared without regard to letter case.
struct Cut {
    bool any = false; // false: the cut matches no value
    bool caseless = false;
    int kind = 0; // see Apply
};

// The SQL expression of the exchange cut, applied to a text.
Cut ExpressionCut(const QString &expr) {
    Cut c;
    // An empty expression matches nothing, so rows of that type keep blank counts. A non-empty one
    // outside the list falls back to kind 0, the whole exchange. Letter case matters for these
    // cuts, unlike for those MultiCut and StateCut build themselves.
    c.any = !expr.isEmpty();
    if (expr == QLatin1String("substr(numrx,1,1)"))
        c.kind = 1;
    else if (expr == QLatin1String("substr(numrx,1,2)"))
        c.kind = 2;
    else if (expr == QLatin1String("substr(numrx,-1)"))
        c.kind = 3;
    else if (expr == QLatin1String("substr(numrx,-2)"))
        c.kind = 4;
    return c;
}

// kinds: 0 whole, 1..4 first/last characters, 10 last word, 11 first word, 12 second word,
// 13/14 the first one/two characters of the second word.
QString Apply(const Cut &c, const QString &numrx) {
    switch (c.kind) {
    case 1:
        return numrx.left(1);
    case 2:
        return numrx.left(2);
    case 3:
        return numrx.right(1);
    case 4:
        return numrx.right(2);
    case 10:
        // Without a blank lastIndexOf gives -1, and mid(0) returns the whole text as its last
        // word.
        return numrx.mid(numrx.lastIndexOf(QLatin1Char(' ')) + 1);
    case 11: {
        const qsizetype a = numrx.indexOf(QLatin1Char(' '));
        return a < 0 ? numrx : numrx.left(a);
    }
    case 12:
        return SecondWord(numrx);
    case 13:
        return SecondWord(numrx).left(1);
    case 14:
        return SecondWord(numrx).left(2);
    default:
        return numrx;
    }
}

Cut MultiCut(const Plugin::Rules &r) {
    const int t = r.RxNumberType, p = r.WhichPartIsMulti;
    Cut c;
    c.any = true;
    c.caseless = true;
    // These combinations are cut by words and never reach GetNumMultiQuerry. On "001 DL12" kind 12
    // gives "DL12", 13 gives "D", 14 gives "DL", 10 gives "DL12" and 11 gives "001".
    if ((t == 1 || t == 3) && (p == 5 || p == 6)) {
        c.kind = p == 5 ? 10 : 11;
        return c;
    }
    if (t == 2 && (p == 0 || p == 1 || p == 2 || p == 5 || p == 6)) {
        // The first word of the fixed text (part 6) is the second word after the serial number.
        c.kind = p == 0 || p == 6 ? 12 : (p == 1 ? 13 : (p == 2 ? 14 : 10));
        return c;
    }
    return ExpressionCut(Plugin::GetNumMultiQuerry(r));
}

Cut StateCut(const Plugin::Rules &r) {
    if (r.RxNumberType == 2 && r.WhichPartOfNumIsState == 0) {
        Cut c;
        c.any = c.caseless = true;
        c.kind = 14;
        return c;
    }
    return ExpressionCut(Plugin::GetNumStateQuerry(r));
}

// Both sides of a comparison must go through this with the same flag, the exchange when counted
// and the row's value when looked up, or a folded key would miss its value.
QString Key(const QString &v, bool caseless) {
    return caseless ? v.toCaseFolded() : v;
}

// The leading number SQLite's abs() reads from a text (0 for none), for "order by abs(m1), m1".
double AbsNumber(const QString &v) {
    // "-12.5" gives 12.5, "14A" gives 14 by way of CellNumber, and "ABC" gives 0.
    bool ok = false;
    const double d = v.trimmed().toDouble(&ok);
    if (ok)
        return std::abs(d);
    return std::abs(double(CellNumber(v)));
}

QStringList Distinct(const Rows &rows, bool m2, int group /*0 all, 1 W/VE, 2 other*/) {
    // seen answers whether a value is known while out collects; the final sort makes the result
    // independent of the order of the log. Group 0 also takes values whose dxcc is null, which
    // groups 1 and 2 both leave out.
    QSet<QString> seen;
    QStringList out;
    for (const DBModul::MultisRow &q : rows) {
        const QString &v = m2 ? q.m2 : q.m1;
        if (v.isEmpty() || (group == 1 && !IsWVE(q.dxcc)) || (group == 2 && !IsOther(q.dxcc)))
            continue;
        if (!seen.contains(v)) {
            seen.insert(v);
            out << v;
        }
    }
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) { return a < b; });
    return out;
}

} // namespace

ViewTable DefinitionOverviewLayout(const Plugin::Rules &r) {
    ViewTable t;
    // The band layout wins when both flags are set; DefinitionOverview then counts only QSOs in
    // the current mode.
    if (r.MultiOnEachBand) {
        t.headings = {"Multi", "Sum", "160m", "80m", "40m", "20m", "15m", "10m", "6m", "MultiType"};
        t.widths = QStringLiteral("*,*,*,*,*,*,*,*,*,0"); // the type column stays hidden
    } else if (r.MultiInEachMode) {
        t.headings = {"Multi", "Sum", "CW", "Digi", "Phone", "MultiType"};
        t.widths = QStringLiteral("*,*,*,*,*,0");
    } else {
        t.headings = {"Multi", "Worked", "MultiType"};
        t.widths = QStringLiteral("*,*,0");
    }
    // The type column is last in all three layouts. DefinitionOverview depends on that: it stores
    // there which map a row's counts come from.
    t.typeColumn = int(t.headings.size()) - 1;
    return t;
}

ViewTable DefinitionOverview(const Rows &rows, const Plugin::Rules &r, const QString &currentMode) {
    ViewTable t = DefinitionOverviewLayout(r);
    const int cols = int(t.headings.size());
    if (r.NumberOfMultis <= 0)
        return t;
    auto addRows = [&](const QStringList &values, const QString &type) {
        for (const QString &v : values) {
            QStringList cells(cols);
            cells[0] = v;
            cells[cols - 1] = type;
            t.rows.push_back(cells);
        }
    };
    // A separator has no type, so the loop that fills in the counts passes over it.
    auto separator = [&] {
        QStringList cells(cols);
        cells[0] = QStringLiteral("----");
        t.rows.push_back(cells);
    };
    const bool m1Dxcc = SameText(r.Multi1, "DXCC"), m2Dxcc = SameText(r.Multi2, "DXCC");
    if (r.StatesExtraM1) {
        addRows(Distinct(rows, false, 2),
                m1Dxcc && r.UseCallAreas ? QStringLiteral("Area") : QStringLiteral("DXCC"));
        separator();
        addRows(Distinct(rows, false, 1), QStringLiteral("State"));
    } else {
        QStringList values = Distinct(rows, false, 0);
        // Numbers come in order of size, "2" before "14", where plain text order would put "14"
        // first; equal numbers fall back to text order.
        std::stable_sort(values.begin(), values.end(), [](const QString &a, const QString &b) {
            const double x = AbsNumber(a), y = AbsNumber(b);
            return x != y ? x < y : a < b;
        });
        addRows(values, !m1Dxcc ? QStringLiteral("Multi")
                                : (r.UseCallAreas ? QStringLiteral("Area") : QStringLiteral("DXCC")));
    }
    if (r.NumberOfMultis == 2) {
        separator();
        const QString t2 = m2Dxcc && r.UseCallAreas ? QStringLiteral("Area") : QStringLiteral("DXCC");
        if (r.StatesExtraM2) {
            addRows(Distinct(rows, true, 2), t2);
            separator();
            addRows(Distinct(rows, true, 1), QStringLiteral("State"));
        } else {
            addRows(Distinct(rows, true, 0), t2);
        }
    }

    // The cell of a QSO: its band column, its mode group's column, or the Worked column; 0 none.
    const bool band = r.MultiOnEachBand, mode = r.MultiInEachMode;
    auto cellOf = [&](const DBModul::MultisRow &q) {
        if (band) {
            const int b = BandOf(q.band);
            if (b == 0 || !r.AllowedBands[size_t(b)] || (mode && q.mode != currentMode))
                return 0;
            return OverviewBandColumn(b);
        }
        if (mode) {
            const int g = GroupOf(q.mode);
            return g == 0 ? 0 : g + 1;
        }
        return 1;
    };
    // Counts by type and value: one map per row type, filled in one walk.
    const Cut multi = MultiCut(r), state = StateCut(r);
    // A QSO can count in several maps at once; the row's type later decides which one is read.
    // area and dxcc use columns of the log, the other two a cut of the received exchange. Ten
    // slots are enough, because the widest layout has ten columns and the last holds the type.
    QHash<QString, std::array<int, 10>> area, dxcc, states, multis;
    for (const DBModul::MultisRow &q : rows) {
        const int c = cellOf(q);
        if (c == 0)
            continue;
        if (!q.callarea.isNull())
            ++area[q.callarea][size_t(c)];
        if (!q.dxcc.isNull())
            ++dxcc[q.dxcc][size_t(c)];
        if (IsWVE(q.dxcc) && state.any)
            ++states[Key(Apply(state, q.numrx), state.caseless)][size_t(c)];
        if (multi.any)
            ++multis[Key(Apply(multi, q.numrx), multi.caseless)][size_t(c)];
    }
    const std::array<int, 10> none{};
    for (QStringList &cells : t.rows) {
        const QString &type = cells[cols - 1];
        const QString &v = cells[0];
        // Looking up with find instead of operator[] adds no entry, so n keeps pointing at a valid
        // one. A value without a QSO points to none and its cells stay blank.
        const std::array<int, 10> *n = nullptr;
        if (type == QLatin1String("Area"))
            n = area.contains(v) ? &*area.find(v) : &none;
        else if (type == QLatin1String("DXCC"))
            n = dxcc.contains(v) ? &*dxcc.find(v) : &none;
        else if (type == QLatin1String("State")) {
            const QString k = Key(v, state.caseless);
            n = states.contains(k) ? &*states.find(k) : &none;
        } else if (type == QLatin1String("Multi")) {
            const QString k = Key(v, multi.caseless);
            n = multis.contains(k) ? &*multis.find(k) : &none;
        } else {
            continue;
        }
        int sum = 0;
        for (int c = 1; c < cols - 1; ++c) {
            const int k = (*n)[size_t(c)];
            if (c == 1 && (band || mode))
                continue; // the Sum column, written below
            if (k > 0)
                cells[c] = QString::number(k);
            sum += k;
        }
        if ((band || mode) && sum > 0)
            cells[1] = QString::number(sum);
    }
    return t;
}

// ---- the built-in contests' tallies -----------------------------------------------------------

namespace {

// The position in the list decides the index, so bands has to be in the order of the band table.
int BandIndexIn(const QStringList &bands, const QString &band) {
    const int i = int(bands.indexOf(band));
    return i < 0 ? 0 : i + 1;
}

// The six-band map: 160, 80, 40, 20, 15, 10 m give 1..6; every other band 0.
int SixBand(int b) {
    static const int kMap[] = {0, 1, 2, 3, 0, 4, 0, 5, 0, 6, 0};
    return b >= 0 && b <= 10 ? kMap[b] : 0;
}

enum class Column { M1, M2, Dxcc, Numrx, Cq };

const QString &ColumnOf(const DBModul::MultisRow &q, Column c) {
    switch (c) {
    case Column::M1:
        return q.m1;
    case Column::M2:
        return q.m2;
    case Column::Dxcc:
        return q.dxcc;
    case Column::Numrx:
        return q.numrx;
    case Column::Cq:
        break;
    }
    return q.cq;
}

// A row's cells: the QSOs per band column n counts (from column 2 on), their sum in column 1.
QStringList CountCells(QStringList cells, const std::array<int, 12> &n, int cols) {
    // cols limits the cells to the headings and 12 to the array. Bands without a QSO stay blank,
    // but the sum is written even when it is 0.
    int sum = 0;
    for (int c = 2; c < cols && c < 12; ++c) {
        if (n[size_t(c)] > 0)
            cells[c] = QString::number(n[size_t(c)]);
        sum += n[size_t(c)];
    }
    cells[1] = QString::number(sum);
    return cells;
}

// Rows of the distinct non-empty values of one column (text order), each counting the QSOs whose
// match column holds the value, per band by the map (0 six-band, 1 five-band, 2 ten-band).
ViewTable Tally(const Rows &rows, Column rowsOf, Column match, int map, const QStringList &bands, bool vhf) {
    ViewTable t;
    t.headings = OverviewHeadings(vhf, bands);
    const int cols = int(t.headings.size());
    // The match column may differ from the one the rows come from, so a QSO is counted under its
    // match text whether or not that text is a row; the lookup at the end picks out what is
    // needed.
    QHash<QString, std::array<int, 12>> counts; // by the match column's text
    QSet<QString> seen;
    QStringList values;
    for (const DBModul::MultisRow &q : rows) {
        const QString &v = ColumnOf(q, rowsOf);
        if (!v.isEmpty() && !seen.contains(v)) {
            seen.insert(v);
            values << v;
        }
        const int b = BandIndexIn(bands, q.band);
        int col = 0;
        if (map == 2)
            col = b > 0 ? b + 1 : 0;
        else {
            // The five-band map drops 160m: its column keeps the heading and stays blank.
            const int r = (map == 1 && b == 1) ? 0 : SixBand(b);
            col = r > 0 ? r + 1 : 0;
        }
        auto &n = counts[ColumnOf(q, match)];
        if (col > 0 && col < 12)
            ++n[size_t(col)];
    }
    std::sort(values.begin(), values.end(), [](const QString &a, const QString &b) { return a < b; });
    // A text value against the integer column cq is compared as a number.
    QHash<QString, std::array<int, 12>> byNumber;
    // Adds up spellings of the same number, so "05" and "5" share one entry. Values that are no
    // integer keep the direct text lookup.
    if (match == Column::Cq)
        for (auto it = counts.begin(); it != counts.end(); ++it) {
            bool ok = false;
            const qlonglong n = it.key().toLongLong(&ok);
            if (ok) {
                auto &to = byNumber[QString::number(n)];
                for (size_t i = 0; i < 12; ++i)
                    to[i] += it.value()[i];
            }
        }
    for (const QString &v : values) {
        QStringList cells(cols);
        cells[0] = v;
        std::array<int, 12> n{};
        if (match == Column::Cq) {
            bool ok = false;
            const qlonglong k = v.toLongLong(&ok);
            if (ok)
                n = byNumber.value(QString::number(k));
            else
                n = counts.value(v);
        } else {
            n = counts.value(v);
        }
        t.rows.push_back(CountCells(std::move(cells), n, cols));
    }
    return t;
}

Column ColumnOf(OverviewColumn c) {
    switch (c) {
    case OverviewColumn::M1:
        return Column::M1;
    case OverviewColumn::M2:
        return Column::M2;
    case OverviewColumn::Dxcc:
        return Column::Dxcc;
    case OverviewColumn::Numrx:
        return Column::Numrx;
    case OverviewColumn::Cq:
        break;
    }
    return Column::Cq;
}

int BandMapOf(OverviewBands b) {
    return b == OverviewBands::Six ? 0 : b == OverviewBands::Five ? 1 : 2;
}

// The multipliers of the exchange that no column holds (CQ WW RTTY's states and provinces), after
// the rows of the columns: a row for each one a QSO that is no dupe counts, in text order, with the
// QSOs that hold it per band, as the score counts them.
void ExchangeMultipliers(const Rows &rows, const ContestContext &ctx, const QStringList &bands, bool vhf,
                         ViewTable &t) {
    const int cols = int(OverviewHeadings(vhf, bands).size());
    std::map<QString, std::array<int, 12>> counts;
    for (const DBModul::MultisRow &q : rows) {
        // Dupes, unknown bands and bands excluded from multipliers are skipped before counts[word]
        // makes a row. A QSO that gets past this on a band without a column still makes one, whose
        // sum may be 0.
        const QString word = ExchangeMultiplierOf(ctx, q.dxcc, q.mode, q.numrx);
        const int b = BandIndexIn(bands, q.band);
        if (word.isEmpty() || !q.doub.isEmpty() || b == 0 || ExcludedFromMultipliers(ctx, bands.value(b - 1)))
            continue;
        auto &n = counts[word];
        const int col = vhf ? b + 1 : (SixBand(b) > 0 ? SixBand(b) + 1 : 0);
        if (col > 0 && col < 12)
            ++n[size_t(col)];
    }
    for (const auto &[word, n] : counts) {
        QStringList cells(cols);
        cells[0] = word;
        t.rows.push_back(CountCells(std::move(cells), n, cols));
    }
}

// "label#name#abbreviation" lines: the label where it changes (letter case ignored), the
// abbreviation, and the QSOs whose received exchange is the abbreviation, per band.
ViewTable States(const Rows &rows, const TallySettings &s) {
    ViewTable t;
    t.headings = StatesHeadings();
    if (s.statesMissing) {
        t.message = QStringLiteral("Can't open 'US_States.txt'");
        return t;
    }
    // Keyed by the exchange as logged, so it has to equal the abbreviation exactly, letter case
    // included.
    QHash<QString, std::array<int, 7>> counts;
    for (const DBModul::MultisRow &q : rows) {
        const int r = SixBand(BandIndexIn(s.bands, q.band));
        if (r > 0)
            ++counts[q.numrx][size_t(r)];
    }
    QString label;
    QStringList lines = s.statesText.split(QLatin1Char('\n'));
    // A final line break leaves an empty last part, which would otherwise become an empty row.
    if (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // value() gives an empty text for a missing field, so a short line still makes a row. Band
        // r of the six stands in column r + 2, after Pre, Multi and Sum.
        const QStringList f = line.split(QLatin1Char('#'));
        QStringList cells(9);
        const QString l = f.value(0);
        if (l.compare(label, Qt::CaseInsensitive) != 0) {
            cells[0] = l;
            label = l;
        }
        cells[1] = f.value(2);
        const std::array<int, 7> n = counts.value(cells[1]);
        int sum = 0;
        for (int r = 1; r <= 6; ++r) {
            if (n[size_t(r)] > 0)
                cells[r + 2] = QString::number(n[size_t(r)]);
            sum += n[size_t(r)];
        }
        if (sum > 0)
            cells[2] = QString::number(sum);
        t.rows.push_back(cells);
    }
    return t;
}

bool NumericOrder(const QStringList &a, const QStringList &b) {
    return CompareNumbers(a.value(0), b.value(0)) < 0;
}

} // namespace

QStringList OverviewHeadings(bool vhf, const QStringList &bands) {
    QStringList h{QStringLiteral("Multi"), QStringLiteral("Sum")};
    if (vhf) {
        for (int i = 0; i < 10; ++i)
            h << bands.value(i);
    } else {
        // The positions of 160, 80, 40, 20, 15 and 10 m in the ten-band list, in the order SixBand
        // numbers them, so that a count in column r + 1 stands under the heading of its band.
        for (int b : {1, 2, 3, 5, 7, 9})
            h << bands.value(b - 1);
    }
    return h;
}

QStringList StatesHeadings() {
    return {"Pre", "Multi", "Sum", "160m", "80m", "40m", "20m", "15m", "10m"};
}

ViewTable BuiltInOverview(const Rows &rows, const TallySettings &s) {
    const ContestType &contest = ContestCaps(s.contestIdx);
    const bool vhf = contest.vhfBands;
    ViewTable t;
    // The states list has its own layout and needs no context, so it is settled before the rules
    // are asked.
    if (contest.statesList)
        return States(rows, s);
    ContestContext ctx;
    ctx.ContestIdx = s.contestIdx;
    ctx.DL = s.dl;
    ctx.MyCnt = s.myCnt;
    const Overview o = BuiltinRulesOf(contest).OverviewOf(ctx);
    if (!o.shown) {
        t.headings = OverviewHeadings(false, s.bands);
        return t;
    }
    t = Tally(rows, ColumnOf(o.rows), ColumnOf(o.match), BandMapOf(o.bands), s.bands, vhf);
    if (contest.zone != ZoneKind::None) {
        // The zone contests list their zones in numeric order.
        std::stable_sort(t.rows.begin(), t.rows.end(), NumericOrder);
        t.sortColumn = 0;
        t.numericFirstColumn = true;
    }
    // Has to follow the sort: a word without a leading number counts as 0 there and would move
    // ahead of the zones.
    ExchangeMultipliers(rows, ctx, s.bands, vhf, t);
    return t;
}

// ---- the worked-DXCC table ------------------------------------------------------------------

ViewTable WorkedDxcc(const Rows &rows, const QString &mode, const QStringList &bands) {
    // An empty mode takes every mode. A QSO on a band outside the list still makes the entity's
    // row and adds its call, but goes into slot 0, which neither a cell nor the QSOs sum reads.
    // bands should hold ten words, or the headings fall short of the 13 cells.
    ViewTable t;
    t.headings = QStringList{QStringLiteral("DXCC"), QStringLiteral("QSOs")} + bands.mid(0, 10) +
                 QStringList{QStringLiteral("Calls")};
    struct Entity {
        std::array<int, 11> bands{};
        QSet<QString> calls;
    };
    std::map<QString, Entity> entities; // ordered by the entity text
    for (const DBModul::MultisRow &q : rows) {
        if ((!mode.isEmpty() && q.mode != mode) || q.dxcc.isEmpty())
            continue;
        Entity &e = entities[q.dxcc];
        ++e.bands[size_t(BandIndexIn(bands, q.band))];
        if (!q.callsign.isNull())
            e.calls.insert(q.callsign);
    }
    for (const auto &[dxcc, e] : entities) {
        QStringList cells(13);
        cells[0] = dxcc;
        int sum = 0;
        for (int b = 1; b <= 10; ++b) {
            if (e.bands[size_t(b)] > 0)
                cells[b + 1] = QString::number(e.bands[size_t(b)]);
            sum += e.bands[size_t(b)];
        }
        cells[1] = QString::number(sum);
        // Counts different callsigns, so a station worked on five bands is one call but five QSOs.
        cells[12] = QString::number(e.calls.size());
        t.rows.push_back(cells);
    }
    return t;
}

} // namespace tarvik::stats
