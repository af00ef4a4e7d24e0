/*
 * Keeps the counts of the open log and writes the statistics table from them. A full count runs
 * from Recount through a posted Start to Count on the worker and back to Deliver, which stores the
 * counts, replays the changes queued meanwhile and calls Render. A single change goes from Follow
 * through Take straight to Render, without a walk. Render turns the counts into cells and Apply
 * writes and reports those that differ. At most one of tally_ and definition_ is held at a time,
 * and Render and Take go by which one it is.
 */
#include "tarvik/stats/ContestStatistics.h"

#include "tarvik/contest/ContestContext.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/stats/DefinitionStats.h"
#include "tarvik/stats/MultiViews.h"

#include "framework/core/Thread.h"

#include <map>

namespace tarvik::stats {

// What the worker hands to Deliver. When ok is set, exactly one of the two tallies is there, and
// plugin tells which; on failure both are null.
struct ContestStatistics::Outcome {
    bool ok = false;
    QString error;
    bool plugin = false;
    std::shared_ptr<DefinitionTally> definition; // the counts of a definition-file contest
    std::shared_ptr<LogTally> tally;             // the counts of a built-in contest
};

namespace {

using Outcome = ContestStatistics::Outcome;

// The worker's walk: the definition's grid, or the counts of every table.
Outcome Count(fw::Database &db, const StatsSettings &s, const Cancelled &cancelled) {
    Outcome o;
    if (!db.IsConnected()) {
        o.error = db.ErrorMessage();
        return o;
    }
    if (s.pluginContest) {
        auto tally = std::make_shared<DefinitionTally>();
        // A walk that returns false leaves before the tally is put into the outcome, so its
        // partial counts are dropped.
        if (!DBModul::EachMultisRow(
                db, [&tally](const DBModul::MultisRow &row) { tally->Put(row); }, cancelled, &o.error))
            return o;
        o.ok = o.plugin = true;
        o.definition = std::move(tally);
        return o;
    }
    // The band set is fixed when the tally is made. Show and Follow compare it with the present
    // contest's and walk again when it differs.
    auto tally = std::make_shared<LogTally>(ContestCaps(s.contestIdx).vhfBands);
    if (!DBModul::EachContestStatsRow(
            db, [&tally](const DBModul::ContestStatsRow &row) { tally->Put(row); }, cancelled, &o.error))
        return o;
    o.tally = std::move(tally);
    o.ok = true;
    return o;
}

// Turns a column's text into a typed value; a null text returns the default value. For a text the
// result is a view of the bytes just added to *keep, so it lasts no longer than they do.
DBModul::StatsValue ValueOf(const QString &text, bool integerColumn, std::vector<QByteArray> *keep) {
    DBModul::StatsValue v;
    if (text.isNull())
        return v;
    if (integerColumn) {
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        // Only a text that survives the round trip counts as a whole number: "14" does, "014" and
        // "+5" stay text.
        if (ok && QString::number(n) == text) {
            v.kind = DBModul::StatsValue::Kind::Integer;
            v.number = n;
            return v;
        }
    }
    keep->push_back(text.toUtf8());
    v.kind = DBModul::StatsValue::Kind::Text;
    v.text = std::string_view(keep->back().constData(), size_t(keep->back().size()));
    return v;
}

bool IsQsoChange(LogEvent::Kind k) {
    return k == LogEvent::Kind::QsoLogged || k == LogEvent::Kind::QsoEdited ||
           k == LogEvent::Kind::QsoRescored || k == LogEvent::Kind::QsoDeleted;
}

} // namespace

// Unlike StatsRowOf, which passes a null text on as no value, this gives null only for a column
// the row does not carry.
DBModul::MultisRow MultisRowOf(const RowTexts &row) {
    auto column = [&row](const char *name) {
        const QString v = row.Value(QString::fromLatin1(name));
        // A column the row carries reads as its text (an empty text stays empty, not NULL).
        return row.names.contains(QString::fromLatin1(name), Qt::CaseInsensitive) && v.isNull()
                   ? QString(QLatin1String(""))
                   : v;
    };
    DBModul::MultisRow r;
    r.id = row.Value(QStringLiteral("id")).toLongLong();
    r.callsign = column("callsign");
    r.band = column("band");
    r.mode = column("mode");
    r.doub = column("doub");
    r.dxcc = column("dxcc");
    r.cq = column("cq");
    r.m1 = column("m1");
    r.m2 = column("m2");
    r.numrx = column("numrx");
    r.callarea = column("callarea");
    r.points = row.Value(QStringLiteral("points")).toLongLong();
    return r;
}

DBModul::ContestStatsRow StatsRowOf(const RowTexts &row, std::vector<QByteArray> *keep) {
    // Nine is the number of ValueOf calls below, each of which adds at most one text.
    keep->reserve(keep->size() + 9); // the texts must not move while the row points at them
    auto column = [&row](const char *name) { return row.Value(QString::fromLatin1(name)); };
    DBModul::ContestStatsRow r;
    r.id = column("id").toLongLong();
    r.band = ValueOf(column("band"), false, keep);
    r.mode = ValueOf(column("mode"), false, keep);
    r.doub = ValueOf(column("doub"), false, keep);
    r.dxcc = ValueOf(column("dxcc"), false, keep);
    r.cq = ValueOf(column("cq"), true, keep);
    r.m1 = ValueOf(column("m1"), false, keep);
    r.m2 = ValueOf(column("m2"), false, keep);
    r.points = ValueOf(column("points"), true, keep);
    r.qtc = ValueOf(column("qtc"), false, keep);
    return r;
}

ContestStatistics::ContestStatistics(StatisticsTable &table) : table_(table) {
    // Looks at Waiting when the job reports, so the owner can set it after construction.
    job_.Waiting = [this](bool on) {
        if (Waiting)
            Waiting(on);
    };
}

// Defined here because the header only declares DefinitionTally, and deleting it through the
// unique_ptr needs the full type.
ContestStatistics::~ContestStatistics() = default;

void ContestStatistics::Recount() {
    // The walk under way no longer fits the log: it is dropped and started again.
    if (job_.Busy())
        job_.Cancel();
    pending_ = true;
    Schedule();
    NotifyCounting();
}

void ContestStatistics::Show() {
    const StatsSettings s = Settings ? Settings() : StatsSettings{};
    const bool held = s.pluginContest
                          ? definition_ != nullptr
                          : tally_ != nullptr && tally_->Vhf() == ContestCaps(s.contestIdx).vhfBands;
    // A walk under way was started with the settings of that moment, so a view asked for meanwhile
    // begins a new one.
    if (!held || Counting()) {
        Recount();
        return;
    }
    Render();
}

void ContestStatistics::Follow(const LogEvent &e) {
    if (e.kind == LogEvent::Kind::NoteAdded)
        return;
    const StatsSettings s = Settings ? Settings() : StatsSettings{};
    // A deletion needs no more than the id; the other changes need the stored row, and without it
    // the log has to be walked again.
    const bool counts = IsQsoChange(e.kind) && (e.kind == LogEvent::Kind::QsoDeleted || !e.row.Empty());
    if (counts && Counting() && walking_) {
        // The walk may have read the log before or after this change: the change is taken
        // again on its result (taking a row or dropping an id twice changes nothing).
        queued_.push_back(e);
        return;
    }
    const bool held = s.pluginContest
                          ? definition_ != nullptr
                          : tally_ != nullptr && tally_->Vhf() == ContestCaps(s.contestIdx).vhfBands;
    // Also reached when a walk is scheduled but none has begun: Recount then adds nothing, as the
    // pending Start will read the log with this change in it.
    if (!counts || !held || Counting()) {
        Recount();
        return;
    }
    Take(e);
    Render();
}

void ContestStatistics::Take(const LogEvent &e) {
    if (definition_) {
        // The id comes from the stored row if the event carries one, else from the event's QSO.
        if (e.kind == LogEvent::Kind::QsoDeleted)
            definition_->Drop(e.row.Empty() ? e.qso.id : e.row.Value(QStringLiteral("id")).toLongLong());
        else
            definition_->Put(MultisRowOf(e.row));
        return;
    }
    if (!tally_)
        return;
    if (e.kind == LogEvent::Kind::QsoDeleted) {
        tally_->Drop(e.row.Empty() ? e.qso.id : e.row.Value(QStringLiteral("id")).toLongLong());
        return;
    }
    // Must live until Put returns, because the row's texts point into it.
    std::vector<QByteArray> keep;
    tally_->Put(StatsRowOf(e.row, &keep));
}

// A Start already posted cannot be called back. It finds pending_ false and ends without a walk;
// until then Counting() stays true.
void ContestStatistics::Cancel() {
    job_.Cancel();
    pending_ = false;
    walking_ = false;
    queued_.clear();
    tally_.reset();
    definition_.reset();
    NotifyCounting();
}

bool ContestStatistics::Counting() const {
    return scheduled_ || job_.Busy();
}

// Several requests before the posted call runs share one Start, so a burst of Recounts gives one
// walk.
void ContestStatistics::Schedule() {
    if (scheduled_)
        return;
    scheduled_ = true;
    // The posted call may run after this object is gone. The weak pointer then no longer locks,
    // and this is not touched.
    std::weak_ptr<char> alive = alive_;
    fw::Thread::PostToMain([this, alive] {
        if (alive.lock())
            Start();
    });
}

void ContestStatistics::Start() {
    // Cleared first, so that from here on a new Recount can post another Start.
    scheduled_ = false;
    const QString path = LogPath ? LogPath() : QString();
    if (!pending_ || path.isEmpty()) {
        pending_ = false; // without a log nothing is counted and no cell changes
        NotifyCounting();
        return;
    }
    pending_ = false;
    tally_.reset();
    definition_.reset();
    const StatsSettings s = Settings ? Settings() : StatsSettings{};
    walking_ = true;
    // The settings go to the worker as a copy; the Settings callback itself is asked on the main
    // thread only.
    job_.Start<Outcome>(
        path, [s](fw::Database &db, const Cancelled &c) { return Count(db, s, c); },
        [this](Outcome o) { Deliver(std::move(o)); });
}

void ContestStatistics::Deliver(Outcome o) {
    walking_ = false;
    std::vector<LogEvent> queued;
    // Emptied on failure as well: there are no counts to put the changes on, and the next walk
    // reads the log anew.
    queued.swap(queued_);
    if (!o.ok) {
        if (Failed)
            Failed(o.error);
        NotifyCounting();
        return;
    }
    if (o.plugin)
        definition_ = std::make_unique<DefinitionTally>(std::move(*o.definition));
    else
        tally_ = std::make_unique<LogTally>(std::move(*o.tally));
    // Comes after the counts are stored and before Render, so the table is written once with the
    // queued changes included.
    for (const LogEvent &e : queued)
        Take(e);
    NotifyCounting();
    Render();
}

void ContestStatistics::Render() {
    const StatsSettings s = Settings ? Settings() : StatsSettings{};
    if (definition_) {
        // A definition-file contest: its grid from the counts held (no cells without its rules).
        if (s.definition)
            Apply(DefinitionCells(definition_->GridOf(*s.definition), *s.definition).cells);
        // Told even when no cell changed or the rules are absent.
        if (Counted)
            Counted();
        return;
    }
    if (!tally_)
        return;
    const TableCells t = BuiltInTable(*tally_, s.contestIdx, s.statistic);
    Apply(t.cells);
    if (t.qtcAvailable && QtcAvailable)
        QtcAvailable(*t.qtcAvailable);
    if (Counted)
        Counted();
}

// Writes the cells whose text differs from the table's and reports them in one call, after the
// table holds them all. Cells not named in the list keep their text.
void ContestStatistics::Apply(const std::vector<CellText> &cells) {
    // A cell written twice (a count, then its band weight) shows its last text once.
    std::map<std::pair<int, int>, size_t> last;
    // If entries 3 and 8 name the same cell, 8 remains here and 3 is skipped below. Otherwise both
    // would be written and reported each time, even with nothing changed.
    for (size_t i = 0; i < cells.size(); ++i)
        last[{cells[i].row, cells[i].column}] = i;
    std::vector<CellText> changed;
    for (size_t i = 0; i < cells.size(); ++i) {
        const CellText &c = cells[i];
        if (last[{c.row, c.column}] != i || table_.Cell(c.row, c.column) == c.text)
            continue;
        table_.SetCell(c.row, c.column, c.text);
        changed.push_back(c);
    }
    if (!changed.empty() && Shown)
        Shown(changed);
}

void ContestStatistics::NotifyCounting() {
    const bool now = Counting();
    if (now == counting_)
        return;
    // Stored before the call, so a listener that leads back here is not told the same state twice.
    counting_ = now;
    if (CountingChanged)
        CountingChanged();
}

} // namespace tarvik::stats
