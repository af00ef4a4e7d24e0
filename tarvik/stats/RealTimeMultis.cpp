/*
 * Keeps three views of worked multipliers current while QSOs arrive: a grid, a multiplier text and
 * a needed-DXCC text. Reset counts a whole log into three tallies and keeps each QSO by id; after
 * that Follow takes one event at a time. Take adjusts the tallies and collects the folded keys it
 * touched, and the views look those keys up in their indexes and re-mark just those places. A view
 * is built anew when its list of values, the band or the mode changes. A change with reload set
 * has counted nothing: the caller has to read the log again and call Reset.
 */
#include "tarvik/stats/RealTimeMultis.h"

#include "tarvik/contest/QsoGate.h"

#include <algorithm>

namespace tarvik::stats {

namespace {

// The position is the mode number used in the tallies and bit masks. Entry 0 stands for an unknown
// mode, so the order must not change without GroupModes.
const char *const kModes[] = {"", "CW", "RTTY", "SSB", "BPSK", "FM", "HELL"};
// Bits 0 to 10 for bands and 0 to 6 for modes. Bit 0 is included, so a QSO on an unknown band or
// in an unknown mode still counts wherever no single band or mode is asked for.
constexpr quint32 kAllBands = 0x7FF, kAllModes = 0x7F;
// Band columns of the grid's band layout: 160, 80, 40, 20, 15, 10, 6 m.
constexpr int kGridBands[] = {1, 2, 3, 5, 7, 9, 10};

bool Same(const QString &a, const char *b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}
QString Fold(const QString &v) {
    return v.toCaseFolded();
}
bool IsWVE(const QString &dxcc) {
    return dxcc == QLatin1String("W") || dxcc == QLatin1String("VE");
}
// Index 0, an unknown band or mode, gives an empty mask, and Worked finds nothing under an empty
// mask.
quint32 Bit(int i) {
    return i > 0 ? (1u << i) : 0u;
}
// CW; RTTY and BPSK; SSB and FM.
quint32 GroupModes(int group) {
    return group == 1 ? Bit(1) : group == 2 ? (Bit(2) | Bit(4)) : (Bit(3) | Bit(5));
}
bool CaselessLess(const QString &a, const QString &b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Texts that differ only in case fall back to an exact comparison, so their order does not
    // depend on the order they came in.
    return c != 0 ? c < 0 : a < b;
}

} // namespace

RtQso RtQsoOf(const DBModul::MultisRow &row) {
    return {row.id, row.band, row.mode, row.dxcc, row.m1, row.m2};
}

RtQso RtQsoOf(const RowTexts &row) {
    RtQso q;
    q.id = row.Value(QStringLiteral("id")).toLongLong();
    q.band = row.Value(QStringLiteral("band"));
    q.mode = row.Value(QStringLiteral("mode"));
    q.dxcc = row.Value(QStringLiteral("dxcc"));
    q.m1 = row.Value(QStringLiteral("m1"));
    q.m2 = row.Value(QStringLiteral("m2"));
    return q;
}

QStringList RtEntities(const RtSettings &s, const std::vector<std::pair<QString, QString>> &countries) {
    const Plugin::Rules *r = s.rules.get();
    QStringList out;
    if (s.pluginContest && r && r->AllowedQSOsMode == 2) {
        // Only this branch keeps duplicates and ignores countries; the list is still sorted below.
        out = r->AllowedDXCCs; // the definition's own list, as written
    } else {
        QStringList conts;
        // Positions 1 to 7 must match the indexes of AllowedConts; entry 0 is not used.
        static const char *const kConts[] = {"", "Eu", "NA", "SA", "Af", "As", "Oc", "An"};
        if (r)
            for (int n = 1; n <= 7; ++n)
                if (r->AllowedConts[size_t(n)])
                    conts << QLatin1String(kConts[n]);
        const bool byContinent = s.pluginContest && r && r->AllowedQSOsMode == 1;
        QSet<QString> seen; // an entity of the WAE list and of the DXCC list is listed once
        for (const auto &[dxcc, cnt] : countries) {
            if (byContinent && !conts.contains(cnt, Qt::CaseInsensitive))
                continue;
            const QString k = Fold(dxcc);
            if (dxcc.isEmpty() || seen.contains(k))
                continue;
            seen.insert(k);
            out << dxcc;
        }
    }
    std::stable_sort(out.begin(), out.end(), CaselessLess);
    return out;
}

// ---- counts ------------------------------------------------------------------------------------

void RealTimeMultis::Tally::Add(const QString &value, int band, int mode, bool wve, int delta) {
    Counts &n = byKey[Fold(value)];
    // Each band and mode pair has two neighbouring slots: other stations, then W/VE. Band 3, mode
    // 1, W/VE gives (3 * 7 + 1) * 2 + 1 = 45. The highest index is (10 * 7 + 6) * 2 + 1 = 153, so
    // more bands or modes need a larger array and a new factor here and in Worked.
    n[size_t((band * 7 + mode) * 2 + (wve ? 1 : 0))] += delta;
    // Spellings are counted apart from the folded key, because the lists show values as logged.
    // One whose last QSO goes is removed and so leaves the lists, while its entry in byKey stays
    // with zero counts.
    int &e = exact[value];
    e += delta;
    if (e <= 0)
        exact.remove(value);
}

// The key must already be case-folded, as Add stores it. With wveOnly just the W/VE slot of each
// pair is looked at, otherwise either slot is enough.
bool RealTimeMultis::Tally::Worked(const QString &key, quint32 bands, quint32 modes, bool wveOnly) const {
    const auto it = byKey.constFind(key);
    if (it == byKey.cend())
        return false;
    const Counts &n = *it;
    for (int b = 0; b <= 10; ++b) {
        if (!(bands & (1u << b)))
            continue;
        for (int m = 0; m <= 6; ++m) {
            if (!(modes & (1u << m)))
                continue;
            const size_t i = size_t((b * 7 + m) * 2);
            if (n[i + 1] > 0 || (!wveOnly && n[i] > 0))
                return true;
        }
    }
    return false;
}

RealTimeMultis::RealTimeMultis(RtSettings s) : s_(std::move(s)) {
    // Working on a copy means the rest of the code needs no null check: without rules, loaded is
    // false and the grid and the multiplier text stay empty.
    if (s_.rules)
        r_ = *s_.rules;
    else
        r_.loaded = false;
    // Rendering here gives the views their rows and words before the first Reset, all still
    // unworked.
    RenderGrid();
    RenderText();
    RenderDxcc();
}

int RealTimeMultis::BandIndex(const QString &band) const {
    // The band number is the place in the settings' list plus one, so that list must follow the
    // layout kGridBands expects, with 40 m third and 20 m fifth. An unlisted band, or one past the
    // tenth, gives 0.
    const int i = int(s_.bands.indexOf(band));
    return i < 0 || i > 9 ? 0 : i + 1;
}

int RealTimeMultis::ModeIndex(const QString &mode) {
    for (int m = 1; m <= 6; ++m)
        if (mode == QLatin1String(kModes[m]))
            return m;
    return 0;
}

// Adds a QSO with delta 1 and takes it out with -1. To cancel exactly, the removal must be given
// the same field values as the addition, which is why whole QSOs are kept in byId_.
void RealTimeMultis::Count(const RtQso &q, int delta, RtChange *c) {
    const int b = BandIndex(q.band), m = ModeIndex(q.mode);
    const bool wve = IsWVE(q.dxcc);
    auto add = [&](Tally &t, const QString &v, QSet<QString> &keys, bool *values) {
        if (v.isEmpty())
            return;
        // Comparing before and after shows whether a spelling appeared or vanished. An edit that
        // removes and re-adds a sole value raises the flag although the list ends up the same, so
        // the views compare their lists before rebuilding.
        const bool had = t.exact.contains(v);
        t.Add(v, b, m, wve, delta);
        keys.insert(Fold(v));
        if (values && had != t.exact.contains(v))
            *values = true;
    };
    add(m1_, q.m1, c->m1, &c->m1Values);
    add(m2_, q.m2, c->m2, &c->m2Values);
    // No list is built from logged DXCC spellings, so a change among them needs no flag.
    add(dxcc_, q.dxcc, c->dxcc, nullptr);
}

void RealTimeMultis::Reset(const std::vector<DBModul::MultisRow> &rows) {
    byId_.clear();
    m1_ = Tally();
    m2_ = Tally();
    dxcc_ = Tally();
    RtChange ignored;
    // The rows are expected to have distinct ids: a repeated one would be counted twice but kept
    // once, and a later removal would take out only one of them.
    for (const DBModul::MultisRow &row : rows) {
        const RtQso q = RtQsoOf(row);
        byId_.insert(q.id, q);
        Count(q, 1, &ignored);
    }
    RenderGrid();
    RenderText();
    RenderDxcc();
}

bool RealTimeMultis::SetBandMode(const QString &band, const QString &mode) {
    if (band == bandText_ && mode == modeText_)
        return false;
    bandText_ = band;
    modeText_ = mode;
    // The marks depend on these numbers, so they are set before the views are rendered.
    band_ = BandIndex(band);
    mode_ = ModeIndex(mode);
    RenderGrid();
    RenderText();
    RenderDxcc();
    return true;
}

RtChange RealTimeMultis::Follow(const LogEvent &e) {
    RtChange c = Take(e);
    if (c.reload || c.Empty())
        return c;
    // The tallies are already up to date here; the views only read them and report which rows and
    // words to redraw.
    c.gridRows = GridRowsOf(c, &c.gridRebuilt);
    c.textWords = TextWordsOf(c, &c.textRebuilt);
    c.dxccWords = DxccWordsOf(c);
    return c;
}

RtChange RealTimeMultis::Take(const LogEvent &e) {
    RtChange c;
    using K = LogEvent::Kind;
    switch (e.kind) {
    case K::NoteAdded:
        return c;
    case K::LogOpened:
    case K::LogReloaded:
        c.reload = true;
        return c;
    case K::QsoDeleted: {
        // The id comes from the row when the event carries one, else from its QSO. A QSO that was
        // never counted changes nothing.
        const std::int64_t id = e.row.Empty() ? e.qso.id : e.row.Value(QStringLiteral("id")).toLongLong();
        const auto it = byId_.find(id);
        if (it != byId_.end()) {
            // Must come before the erase, as it reads the stored QSO through the iterator.
            Count(*it, -1, &c);
            byId_.erase(it);
        }
        return c;
    }
    case K::QsoLogged:
    case K::QsoEdited:
    case K::QsoRescored: {
        RtQso q;
        if (!e.row.Empty()) {
            q = RtQsoOf(e.row);
        } else {
            q.id = e.qso.id;
            q.band = e.qso.Band;
            q.mode = e.qso.Mode;
            q.dxcc = e.qso.DXCC;
            q.m1 = e.qso.m1;
            q.m2 = e.qso.m2;
        }
        // Logged, edited and rescored QSOs share one path: if the id is known, its old values are
        // counted out first. A QSO reported twice therefore counts once, and an edit of an id not
        // yet held simply adds it.
        const auto it = byId_.find(q.id);
        if (it != byId_.end())
            Count(*it, -1, &c);
        byId_.insert(q.id, q);
        Count(q, 1, &c);
        return c;
    }
    }
    return c;
}

// ---- the grid ----------------------------------------------------------------------------------

QStringList RealTimeMultis::GridHeadings() const {
    // Bands take precedence when multipliers count per band and per mode; the mode then narrows
    // the marks in MarkGridRow. GridWidths has to test in the same order to give as many widths as
    // there are headings.
    if (r_.MultiOnEachBand)
        return {"Multi", "160m", "80m", "40m", "20m", "15m", "10m", "6m"};
    if (r_.MultiInEachMode)
        return {"Multi", "CW", "Digi", "Phone"};
    return {"Multi", "Worked"};
}

QString RealTimeMultis::GridWidths() const {
    if (r_.MultiOnEachBand)
        return QStringLiteral("1.5*,*,*,*,*,*,*,*");
    // The first 10 characters are "1.5*,*,*,*", four columns; the first 6 are "1.5*,*", two
    // columns.
    return QStringLiteral("1.5*,*,*,*").left(r_.MultiInEachMode ? 10 : 6);
}

// The values of the grid's rows in order; *firstArea: the first call-area row.
QStringList RealTimeMultis::GridValues(int *firstArea) const {
    QStringList v;
    if (!r_.loaded) {
        *firstArea = 0;
        return v;
    }
    const bool cq =
        Same(r_.MultiTableName, "CQ zones (internal)") || Same(r_.MultiTableTwoName, "CQ zones (internal)");
    const bool itu =
        Same(r_.MultiTableName, "ITU zones (internal)") || Same(r_.MultiTableTwoName, "ITU zones (internal)");
    if (cq)
        for (int i = 1; i <= kLastCqZone; ++i)
            v << QString::number(i);
    if (itu)
        for (int i = 1; i <= kLastItuZone; ++i)
            v << QString::number(i);
    v << r_.ShortMultiList;
    // Without zones or a fixed list, the rows are the values logged so far, so the grid grows and
    // shrinks with the log. This is the case in which a new value can force a rebuild.
    if (v.isEmpty() && !Same(r_.Multi1, "DXCC")) {
        v << m1_.exact.keys();
        if (r_.StatesExtraM2)
            v << m2_.exact.keys();
    }
    *firstArea = int(v.size());
    // Each prefix gives ten rows: W becomes W0 to W9. They come last, so that a single index
    // separates them from the other rows.
    if (r_.UseCallAreas)
        for (const QString &e : r_.UsedCallAreas)
            for (int d = 0; d <= 9; ++d)
                v << e + QString::number(d);
    return v;
}

void RealTimeMultis::MarkGridRow(RtGridRow &row) const {
    const int cols = int(GridHeadings().size()) - 1;
    // Starting from blank marks lets an X disappear when its last QSO is deleted. After that,
    // marks are only added, so a row marked from both tallies shows an X where either has one.
    row.marks = QStringList(cols);
    const QString key = Fold(row.value);
    const bool perMode = r_.MultiOnEachBand && r_.MultiInEachMode;
    auto mark = [&](const Tally &t, bool wveOnly) {
        for (int c = 1; c <= cols; ++c) {
            quint32 bands = kAllBands, modes = kAllModes;
            if (r_.MultiOnEachBand) {
                // Columns skip some band numbers: column 3 is 40 m, band 3, but column 4 is 20 m,
                // band 5. A band the rules do not allow stays blank.
                const int b = kGridBands[c - 1];
                if (!r_.AllowedBands[size_t(b)])
                    continue;
                bands = Bit(b);
                // With multipliers per band and mode, each band column shows the current mode
                // only; if that mode is unknown, the mask is empty and no column is marked.
                modes = perMode ? Bit(mode_) : kAllModes;
            } else if (r_.MultiInEachMode) {
                modes = GroupModes(c);
            }
            if (t.Worked(key, bands, modes, wveOnly))
                row.marks[c - 1] = QStringLiteral("X");
        }
    };
    if (row.area) {
        if (!r_.UseCallAreas)
            return;
        if (Same(r_.Multi1, "DXCC"))
            mark(m1_, false);
        else if (Same(r_.Multi2, "DXCC"))
            mark(m2_, false);
        return;
    }
    const bool marking = Same(r_.Multi1, "rprt") || Same(r_.Multi1, "rprtnotserial") || r_.StatesExtraM1;
    if (!marking)
        return;
    // When states count as the first multiplier, only W/VE stations mark the row; for report
    // multipliers every station does.
    mark(m1_, r_.StatesExtraM1);
    if (r_.StatesExtraM2)
        mark(m2_, true);
}

void RealTimeMultis::RenderGrid() {
    int firstArea = 0;
    gridValuesShown_ = GridValues(&firstArea);
    grid_.assign(size_t(gridValuesShown_.size()), RtGridRow{});
    gridIndex_.clear();
    for (int i = 0; i < gridValuesShown_.size(); ++i) {
        RtGridRow &row = grid_[size_t(i)];
        row.value = gridValuesShown_[i];
        row.area = i >= firstArea;
        MarkGridRow(row);
        // One folded value can stand in several rows, for instance when a logged value appears in
        // both tallies, so the index holds a list of rows for each key.
        gridIndex_[Fold(row.value)].push_back(i);
    }
}

std::vector<int> RealTimeMultis::GridRowsOf(const RtChange &c, bool *rowsChanged) {
    *rowsChanged = false;
    if (!c.full && (c.m1Values || c.m2Values)) {
        int firstArea = 0;
        // A raised flag only means the list may differ. If it does, row numbers shift, so
        // everything is rendered again and all rows are reported.
        if (GridValues(&firstArea) != gridValuesShown_) {
            RenderGrid();
            *rowsChanged = true;
        }
    } else if (c.full) {
        RenderGrid();
        *rowsChanged = true;
    }
    std::vector<int> out;
    if (*rowsChanged) {
        for (int i = 0; i < int(grid_.size()); ++i)
            out.push_back(i);
        return out;
    }
    for (const QSet<QString> *keys : {&c.m1, &c.m2})
        for (const QString &k : *keys)
            for (int i : gridIndex_.value(k)) {
                // Each touched row is marked and reported, whether or not its marks come out
                // different.
                MarkGridRow(grid_[size_t(i)]);
                out.push_back(i);
            }
    std::sort(out.begin(), out.end());
    // One row can be reached through an m1 key and an m2 key; unique removes only neighbours,
    // hence the sort first.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// ---- the multiplier text -----------------------------------------------------------------------

quint32 RealTimeMultis::ScopeBands() const {
    // The text shows the current band alone when multipliers count per band. An unknown band gives
    // an empty mask, and then no word is worked.
    return r_.MultiOnEachBand ? Bit(band_) : kAllBands;
}

quint32 RealTimeMultis::ScopeModes() const {
    return r_.MultiInEachMode ? Bit(mode_) : kAllModes;
}

// The two candidate lists, one after the other; *list2Start: where the second begins.
QStringList RealTimeMultis::TextLists(int *list2Start) const {
    QStringList one, two;
    if (r_.loaded) {
        if (Same(r_.MultiTableName, "CQ zones (internal)") ||
            Same(r_.MultiTableTwoName, "CQ zones (internal)"))
            for (int i = 1; i <= kLastCqZone; ++i)
                one << QString::number(i);
        if (Same(r_.MultiTableName, "ITU zones (internal)") ||
            Same(r_.MultiTableTwoName, "ITU zones (internal)"))
            for (int i = 1; i <= kLastItuZone; ++i)
                one << QString::number(i);
        one << r_.ShortMultiList;
        if (r_.StatesExtraM2)
            two << r_.ShortMultiList;
        if (r_.UseCallAreas)
            for (const QString &e : r_.UsedCallAreas)
                for (int d = 0; d <= 9; ++d)
                    (Same(r_.Multi1, "DXCC") ? one : two) << e + QString::number(d);
        // With fewer than two values from the rules, the logged values are appended, so this list
        // too can change with the log. The second list does the same below, but only when states
        // are its multiplier.
        if (one.size() < 2)
            one << m1_.exact.keys();
        if (two.size() < 2 && r_.StatesExtraM2)
            two << m2_.exact.keys();
    }
    *list2Start = int(one.size());
    return one + two;
}

bool RealTimeMultis::TextWorked(int list, const QString &value) const {
    const QString key = Fold(value);
    if (list == 1) {
        // For any other kind of first multiplier the words are listed but never shown as worked.
        const bool filled = Same(r_.Multi1, "rprt") || Same(r_.Multi1, "rprtnotserial") || r_.StatesExtraM1 ||
                            (Same(r_.Multi1, "DXCC") && r_.UseCallAreas);
        return filled && m1_.Worked(key, ScopeBands(), ScopeModes(), r_.StatesExtraM1);
    }
    // States as second multiplier count W/VE stations; call areas on a DXCC second multiplier
    // count every station.
    if (r_.StatesExtraM2 && m2_.Worked(key, ScopeBands(), ScopeModes(), true))
        return true;
    return Same(r_.Multi2, "DXCC") && r_.UseCallAreas && m2_.Worked(key, ScopeBands(), ScopeModes(), false);
}

void RealTimeMultis::RenderText() {
    int start = 0;
    textValuesShown_ = TextLists(&start);
    text_.assign(size_t(textValuesShown_.size()), RtWord{});
    // Runs parallel to text_ and remembers the list of each word, because the same value can be
    // worked in one list and still needed in the other.
    textList_.assign(text_.size(), 1);
    textIndex_.clear();
    for (int i = 0; i < textValuesShown_.size(); ++i) {
        textList_[size_t(i)] = i < start ? 1 : 2;
        text_[size_t(i)] = {textValuesShown_[i], TextWorked(textList_[size_t(i)], textValuesShown_[i])};
        textIndex_[Fold(textValuesShown_[i])].push_back(i);
    }
}

std::vector<int> RealTimeMultis::TextWordsOf(const RtChange &c, bool *wordsChanged) {
    *wordsChanged = false;
    if (c.full) {
        RenderText();
        *wordsChanged = true;
    } else if (c.m1Values || c.m2Values) {
        int start = 0;
        // Compares the values in order; even a swap needs a new render, since the indexes are
        // positions.
        if (TextLists(&start) != textValuesShown_) {
            RenderText();
            *wordsChanged = true;
        }
    }
    std::vector<int> out;
    if (*wordsChanged) {
        for (int i = 0; i < int(text_.size()); ++i)
            out.push_back(i);
        return out;
    }
    for (const QSet<QString> *keys : {&c.m1, &c.m2})
        for (const QString &k : *keys)
            for (int i : textIndex_.value(k)) {
                const bool w = TextWorked(textList_[size_t(i)], text_[size_t(i)].text);
                // Unlike the grid, only words whose state flips are reported. A second QSO with a
                // value already worked in this scope gives an empty result.
                if (w != text_[size_t(i)].worked) {
                    text_[size_t(i)].worked = w;
                    out.push_back(i);
                }
            }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// ---- the needed-DXCC text -------------------------------------------------------------------

QString RealTimeMultis::DxccTitle() const {
    const bool multi = s_.pluginContest && r_.loaded && (Same(r_.Multi1, "DXCC") || Same(r_.Multi2, "DXCC"));
    const QString tail = QStringLiteral("  (Real Time)");
    // When DXCCs are multipliers per band and per mode, the title names both, in line with the
    // scope RenderDxcc counts in.
    if (multi && r_.MultiOnEachBand && r_.MultiInEachMode)
        return QStringLiteral("DXCCs ") + bandText_ + QLatin1Char(' ') + modeText_ + tail;
    if (multi && !r_.MultiOnEachBand && r_.MultiInEachMode)
        return QStringLiteral("DXCCs ") + modeText_ + tail;
    return QStringLiteral("DXCCs ") + bandText_ + tail;
}

void RealTimeMultis::RenderDxcc() {
    dxccWords_.clear();
    dxccIndex_.clear();
    const bool multi = s_.pluginContest && r_.loaded && (Same(r_.Multi1, "DXCC") || Same(r_.Multi2, "DXCC"));
    // Outside a DXCC multiplier contest an entity is worked if it was logged on the current band
    // in any mode. On band 3 the mask is 1 << 3 = 8.
    quint32 bands = Bit(band_), modes = kAllModes;
    if (multi) {
        bands = r_.MultiOnEachBand ? Bit(band_) : kAllBands;
        modes = r_.MultiInEachMode ? Bit(mode_) : kAllModes;
    }
    for (int i = 0; i < s_.entities.size(); ++i) {
        const QString &e = s_.entities[i];
        dxccWords_.push_back({e, dxcc_.Worked(Fold(e), bands, modes, false)});
        dxccIndex_[Fold(e)].push_back(i);
    }
}

std::vector<int> RealTimeMultis::DxccWordsOf(const RtChange &c) {
    std::vector<int> out;
    if (c.full) {
        RenderDxcc();
        for (int i = 0; i < int(dxccWords_.size()); ++i)
            out.push_back(i);
        return out;
    }
    // The scope must be worked out exactly as in RenderDxcc, or words updated by an event would
    // follow another rule than those drawn in full.
    const bool multi = s_.pluginContest && r_.loaded && (Same(r_.Multi1, "DXCC") || Same(r_.Multi2, "DXCC"));
    quint32 bands = Bit(band_), modes = kAllModes;
    if (multi) {
        bands = r_.MultiOnEachBand ? Bit(band_) : kAllBands;
        modes = r_.MultiInEachMode ? Bit(mode_) : kAllModes;
    }
    for (const QString &k : c.dxcc)
        for (int i : dxccIndex_.value(k)) {
            // The keys were folded by Count, so they fit both the index and the tally as they are.
            // An entity missing from the list has no index entry and is passed over.
            const bool w = dxcc_.Worked(k, bands, modes, false);
            if (w != dxccWords_[size_t(i)].worked) {
                dxccWords_[size_t(i)].worked = w;
                out.push_back(i);
            }
        }
    // No duplicates can arise here: the keys are a set, and each word is indexed under a single
    // key.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace tarvik::stats
