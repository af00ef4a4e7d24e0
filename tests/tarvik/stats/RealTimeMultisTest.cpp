// The real-time multiplier model: the grid, the multiplier text and the needed-DXCC text for
// the band and mode of the main window, and the rule that following the log's events gives
// the same views as a fresh walk over the log.
#include "tests/tarvik/stats/MultisSupport.h"
#include "tests/tarvik/stats/StatsLog.h"

#include "tarvik/contest/PluginRules.h"
#include "tarvik/stats/RealTimeMultis.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace tarvik;
using namespace tarvik::stats;
using multistest::Made;
using multistest::Q;

namespace {

// These names pair by position with the values TextsOf writes, so a column added or moved here has
// to change there too.
const QStringList kColumns{"id", "callsign", "band", "mode", "dxcc", "m1", "m2"};

// Gives the row as name and value texts, the form in which a LogEvent carries it. The numeric id
// becomes text like the rest.
RowTexts TextsOf(const DBModul::MultisRow &r) {
    RowTexts t;
    t.names = kColumns;
    t.values = {QString::number(r.id), r.callsign, r.band, r.mode, r.dxcc, r.m1, r.m2};
    return t;
}

// The id travels twice, as text in the row and as a number in qso; the other qso fields keep their
// defaults. An edit event holds the new values and nothing of the old ones, so whoever follows it
// has to know by id what the row was before.
LogEvent Event(LogEvent::Kind kind, const DBModul::MultisRow &r) {
    LogEvent e;
    e.kind = kind;
    e.row = TextsOf(r);
    e.qso.id = qint32(r.id);
    return e;
}

// The rules are copied into the shared pointer. A test that changes its Rules afterwards doesn't
// reach a model or settings made earlier; it has to call this again or assign s.rules anew. The
// four entities are in text order, which fixes the indexes of DxccWords: DL is 0, W is 3.
RtSettings SettingsOf(const Plugin::Rules &r) {
    RtSettings s;
    s.rules = std::make_shared<const Plugin::Rules>(r);
    s.pluginContest = true;
    s.bands = statstest::kHfBands;
    s.entities = {"DL", "G", "VE", "W"};
    return s;
}

// One text per row, the value, a colon and the marks joined by commas. With the seven band
// columns, "14:,,,X,,," has its X in the fourth, 20m. A row with no marks and a row with a single
// empty mark both end at the colon.
QStringList GridText(const RealTimeMultis &m) {
    QStringList out;
    for (const RtGridRow &r : m.GridRows())
        out << r.value + ":" + r.marks.join(",");
    return out;
}

// A plus stands for a worked word, a minus for one still missing, so one comparison checks text,
// order and colour.
QStringList WordsText(const std::vector<RtWord> &words) {
    QStringList out;
    for (const RtWord &w : words)
        out << w.text + (w.worked ? "+" : "-");
    return out;
}

// A report multiplier with states as second multiplier, counted per band and mode.
Plugin::Rules StatesRules() {
    Plugin::Rules r = Made(3, 1);
    r.MultiOnEachBand = r.MultiInEachMode = true;
    r.StatesExtraM2 = true;
    r.ShortMultiList = {"NY", "ON"};
    r.MultiTableName = "CQ zones (internal)";
    return r;
}

TEST(RealTimeGrid, BandLayoutMarksAllowedBandsInTheCurrentMode) {
    Plugin::Rules r = StatesRules();
    // The index is not the position in kHfBands, where 6m stands at 9. A band that isn't allowed
    // keeps its column, as the headings below show, but gets no mark.
    r.AllowedBands[10] = false; // no 6m
    RealTimeMultis m(SettingsOf(r));
    m.SetBandMode("20m", "CW");
    m.Reset(multistest::Log({{"20m", "CW", "DL", "14"},
                             {"40m", "SSB", "DL", "14"},
                             {"6m", "CW", "DL", "14"},
                             {"15m", "CW", "W", "", "ny"},
                             {"15m", "CW", "G", "", "ON"}}));
    // The settings name ten bands, the grid shows seven: 30m, 17m and 12m get no column.
    EXPECT_EQ(m.GridHeadings(), (QStringList{"Multi", "160m", "80m", "40m", "20m", "15m", "10m", "6m"}));
    EXPECT_EQ(m.GridWidths(), "1.5*,*,*,*,*,*,*,*");
    const QStringList g = GridText(m);
    ASSERT_EQ(g.size(), 42) << "40 zones and the two list values";
    // Zones start at 1, so zone 14 is at index 13; the two list values follow the 40 zones at 40
    // and 41.
    EXPECT_EQ(g[13], "14:,,,X,,,") << "SSB on 40m is not the current mode; 6m is not allowed";
    EXPECT_EQ(g[40], "NY:,,,,X,,") << "a state from a W station, letter case ignored";
    EXPECT_EQ(g[41], "ON:,,,,,,") << "states count only from W and VE stations";
    // No new Reset: the model works the marks out again from the QSOs it holds. In SSB the 40m QSO
    // counts, so the X moves from the fourth column to the third.
    m.SetBandMode("20m", "SSB");
    EXPECT_EQ(GridText(m)[13], "14:,,X,,,,");
}

// ITU zones 1 to 90, every zone the check takes as a multiplier, in both windows.
TEST(RealTimeGrid, ItuZonesAreListedToNinety) {
    Plugin::Rules r = Made(3, 1);
    r.MultiTableName = "ITU zones (internal)";
    RealTimeMultis m(SettingsOf(r));
    m.SetBandMode("20m", "CW");
    m.Reset(multistest::Log({{"20m", "CW", "DL", "85"}}));
    const QStringList g = GridText(m);
    ASSERT_EQ(g.size(), 90);
    EXPECT_EQ(g[84].section(':', 0, 0), "85");
    EXPECT_TRUE(g[84].contains('X')) << g[84].toStdString();
    EXPECT_EQ(g[89].section(':', 0, 0), "90");
    const QStringList w = WordsText(m.TextWords());
    EXPECT_TRUE(w.contains("85+")) << w.join(' ').toStdString();
    EXPECT_TRUE(w.contains("90-")) << w.join(' ').toStdString();
    EXPECT_TRUE(Plugin::MultiIsValid(r, "90", 1, "DL")) << "the check's zones are the windows' zones";
}

TEST(RealTimeGrid, LayoutsAndLogRows) {
    Plugin::Rules r = Made(3, 1);
    r.MultiInEachMode = true;
    RealTimeMultis modes(SettingsOf(r));
    // No band or mode is set first, as the columns here are mode groups. RTTY marks Digi for B and
    // FM marks Phone for A, while the HELL QSO with A leaves no mark. The QSO with an empty
    // multiplier adds no row.
    modes.Reset(multistest::Log({{"20m", "RTTY", "DL", "B"},
                                 {"20m", "HELL", "DL", "A"},
                                 {"20m", "FM", "DL", "A"},
                                 {"20m", "CW", "DL", ""}}));
    EXPECT_EQ(modes.GridHeadings(), (QStringList{"Multi", "CW", "Digi", "Phone"}));
    EXPECT_EQ(GridText(modes), (QStringList{"A:,,X", "B:,X,"})) << "values from the log, in text order";
    r.MultiInEachMode = false;
    r.Multi1 = "prefix"; // no marks without a report or state multiplier
    RealTimeMultis worked(SettingsOf(r));
    worked.Reset(multistest::Log({{"20m", "CW", "DL", "DL1"}}));
    EXPECT_EQ(GridText(worked), (QStringList{"DL1:"}));
}

TEST(RealTimeGrid, CallAreasCountOnTheDxccMultiplier) {
    Plugin::Rules r = Made(1, 2);
    r.Multi1 = "rprt";
    r.Multi2 = "DXCC";
    r.UseCallAreas = true;
    r.UsedCallAreas = {"W"};
    r.ShortMultiList = {"W1"};
    RealTimeMultis m(SettingsOf(r));
    // The report is empty and the second multiplier, here the DXCC, is W1. Rows 0 and 2 have the
    // same text, so the index alone tells the list row from the call-area row; after the one list
    // value, ten rows are left for the areas of W.
    m.Reset(multistest::Log({{"20m", "CW", "W", "", "W1"}}));
    const QStringList g = GridText(m);
    ASSERT_EQ(g.size(), 11);
    EXPECT_EQ(g[0], "W1:") << "a list row compares the first multiplier";
    EXPECT_EQ(g[2], "W1:X") << "the call-area row compares the DXCC multiplier";
}

TEST(RealTimeText, WordsOfTheCurrentScope) {
    RealTimeMultis m(SettingsOf(StatesRules()));
    m.SetBandMode("20m", "CW");
    m.Reset(
        multistest::Log({{"20m", "CW", "DL", "3"}, {"20m", "CW", "W", "", "ny"}, {"40m", "CW", "DL", "5"}}));
    const QStringList w = WordsText(m.TextWords());
    ASSERT_EQ(w.size(), 44) << "40 zones and two list values, then the list again for the states";
    // The word for zone n is at n - 1. The list stands at 40 and 41, and again at 42 and 43 for
    // the states; the W station's "ny" is a second multiplier, so it colours 42 and not 40.
    EXPECT_EQ(w[2], "3+");
    EXPECT_EQ(w[4], "5-") << "worked on another band";
    EXPECT_EQ(w[40], "NY-") << "the first list colours from the first multiplier";
    EXPECT_EQ(w[42], "NY+");
    m.SetBandMode("40m", "CW");
    EXPECT_EQ(WordsText(m.TextWords())[4], "5+");
}

TEST(RealTimeDxcc, EntitiesAndTitles) {
    Plugin::Rules r = Made(3, 1);
    r.Multi1 = "DXCC";
    r.MultiInEachMode = true;
    RealTimeMultis m(SettingsOf(r));
    m.SetBandMode("20m", "SSB");
    m.Reset(multistest::Log({{"40m", "SSB", "g"}, {"20m", "CW", "DL"}}));
    EXPECT_EQ(m.DxccTitle(), "DXCCs SSB  (Real Time)");
    // With multipliers per mode the band doesn't matter: G from 40m SSB counts, DL from 20m CW
    // doesn't. The lower-case "g" finds its entity.
    EXPECT_EQ(WordsText(m.DxccWords()), (QStringList{"DL-", "G+", "VE-", "W-"}));
    RtSettings builtIn = SettingsOf(r);
    // The same rules, but for a contest that isn't a plugin the scope turns round: DL on 20m now
    // counts although it was CW, and G on 40m doesn't.
    builtIn.pluginContest = false;
    RealTimeMultis b(builtIn);
    b.SetBandMode("20m", "SSB");
    b.Reset(multistest::Log({{"40m", "SSB", "G"}, {"20m", "CW", "DL"}}));
    EXPECT_EQ(b.DxccTitle(), "DXCCs 20m  (Real Time)");
    EXPECT_EQ(WordsText(b.DxccWords()), (QStringList{"DL+", "G-", "VE-", "W-"})) << "current band, any mode";
}

TEST(RealTimeDxcc, EntityListsCountEachEntityOnce) {
    Plugin::Rules r = Made(3, 1);
    RtSettings s = SettingsOf(r);
    const std::vector<std::pair<QString, QString>> countries{
        {"IT9", "Eu"}, {"W", "NA"}, {"DL", "Eu"}, {"it9", "Eu"}, {"I", "Eu"}};
    EXPECT_EQ(RtEntities(s, countries), (QStringList{"DL", "I", "IT9", "W"})) << "a WAE entity once";
    r.AllowedQSOsMode = 1;
    r.AllowedConts[1] = true;
    // The settings hold a copy of the rules, so each change to r needs a new pointer before the
    // next call.
    s.rules = std::make_shared<const Plugin::Rules>(r);
    EXPECT_EQ(RtEntities(s, countries), (QStringList{"DL", "I", "IT9"}));
    r.AllowedQSOsMode = 2;
    r.AllowedDXCCs = {"W", "DL", "W"};
    s.rules = std::make_shared<const Plugin::Rules>(r);
    // The repeated W stays, unlike the repeated IT9 above, but the result is still in text order.
    EXPECT_EQ(RtEntities(s, countries), (QStringList{"DL", "W", "W"}))
        << "the definition's own list as written";
}

// The invariant: after 3,000 QSOs logged, edited and deleted, the followed model shows what a
// fresh walk over the log shows, for every band and mode.
TEST(RealTimeModel, FollowingTheLogEqualsAFreshWalk) {
    Plugin::Rules calls = Made(1, 2);
    calls.Multi1 = "rprt";
    calls.UseCallAreas = true;
    calls.UsedCallAreas = {"W", "VE"};
    calls.MultiOnEachBand = true;
    Plugin::Rules states = StatesRules();
    states.StatesExtraM1 = true;
    Plugin::Rules worked = Made(2, 1);
    const Plugin::Rules *cases[] = {&calls, &states, &worked};
    const char *bands[] = {"160m", "80m", "40m", "20m", "17m", "15m", "10m", "6m"};
    const char *modes[] = {"CW", "RTTY", "SSB", "BPSK", "FM", "HELL"};
    const char *dxccs[] = {"DL", "W", "VE", "G", "JA", "w"};
    const char *values[] = {"1", "14", "NY", "ny", "ON", "W1", "VE3", "A", "", "5"};
    for (const Plugin::Rules *rules : cases) {
        // The seed is fixed and no draw depends on the rules, so all three rule sets meet the same
        // sequence of changes and a failure can be repeated. Adding or moving a draw changes the
        // whole sequence.
        std::mt19937 rng(7);
        // The array is taken by reference because std::size needs the array itself, not a pointer
        // to it.
        auto pick = [&rng](auto &arr) { return arr[rng() % std::size(arr)]; };
        RealTimeMultis live(SettingsOf(*rules));
        QString lastBand = "20m", lastMode = "CW";
        live.SetBandMode(lastBand, lastMode);
        live.Reset({});
        // The expected log, kept by id. Ids go up and are not used again after a delete, so the
        // fresh model gets its rows in the order they were logged.
        std::map<std::int64_t, DBModul::MultisRow> log;
        std::int64_t next = 0;
        for (int i = 0; i < 3000; ++i) {
            // Draws 0 to 5 log a QSO, 6 and 7 change one, 8 and 9 delete one. That adds about 0.4
            // rows a step, some 1,200 at the end. An empty log forces a new QSO, which also keeps
            // the remainder by log.size() below from dividing by zero.
            const unsigned op = rng() % 10;
            if (op < 6 || log.empty()) {
                DBModul::MultisRow r = multistest::RowOf(
                    Q{pick(bands), pick(modes), pick(dxccs), pick(values), pick(values)}, ++next);
                log[r.id] = r;
                live.Follow(Event(LogEvent::Kind::QsoLogged, r));
            } else {
                auto it = log.begin();
                std::advance(it, rng() % log.size());
                if (op < 8) {
                    // Id and mode stay, the other fields are drawn anew. The model has to take the
                    // old values out of its counts as well as add the new ones, or a stale mark
                    // would differ from the fresh walk.
                    DBModul::MultisRow r = it->second;
                    r.band = pick(bands);
                    r.m1 = pick(values);
                    r.m2 = pick(values);
                    r.dxcc = pick(dxccs);
                    it->second = r;
                    live.Follow(Event(op == 6 ? LogEvent::Kind::QsoEdited : LogEvent::Kind::QsoRescored, r));
                } else {
                    // The event is built before the erase, which would leave the iterator invalid.
                    live.Follow(Event(LogEvent::Kind::QsoDeleted, it->second));
                    log.erase(it);
                }
            }
            // The last switch comes at step 2500, so the views compared below have taken 499
            // further changes one by one.
            if (i % 500 == 0) {
                lastBand = pick(bands);
                lastMode = pick(modes);
                live.SetBandMode(lastBand, lastMode); // the views follow the band and mode
            }
        }
        std::vector<DBModul::MultisRow> rows;
        for (const auto &[id, r] : log)
            rows.push_back(r);
        RealTimeMultis fresh(SettingsOf(*rules));
        fresh.SetBandMode(lastBand, lastMode);
        fresh.Reset(rows);
        EXPECT_EQ(live.QsoCount(), int(rows.size()));
        // The views as the changes left them, before any band or mode change works them out anew.
        EXPECT_EQ(GridText(live), GridText(fresh));
        EXPECT_EQ(WordsText(live.TextWords()), WordsText(fresh.TextWords()));
        EXPECT_EQ(WordsText(live.DxccWords()), WordsText(fresh.DxccWords()));
        // Other scopes show whether the counts behind the views are right too, not just the rows
        // shown last.
        for (const char *band : {"20m", "40m", "6m"})
            for (const char *mode : {"CW", "SSB", "RTTY"}) {
                SCOPED_TRACE(std::string(band) + " " + mode);
                live.SetBandMode(band, mode);
                fresh.SetBandMode(band, mode);
                EXPECT_EQ(GridText(live), GridText(fresh));
                EXPECT_EQ(WordsText(live.TextWords()), WordsText(fresh.TextWords()));
                EXPECT_EQ(WordsText(live.DxccWords()), WordsText(fresh.DxccWords()));
            }
    }
}

// The partial updates the windows take equal the views worked out whole.
TEST(RealTimeModel, ChangedRowsAreTheOnlyOnesThatChange) {
    RealTimeMultis m(SettingsOf(StatesRules()));
    m.SetBandMode("20m", "CW");
    m.Reset({});
    const QStringList before = GridText(m);
    const RtChange c =
        m.Follow(Event(LogEvent::Kind::QsoLogged, multistest::RowOf({"20m", "CW", "DL", "14"}, 1)));
    EXPECT_FALSE(c.gridRebuilt);
    EXPECT_EQ(c.gridRows, (std::vector<int>{13}));
    QStringList after = GridText(m);
    EXPECT_EQ(after[13], "14:,,,X,,,");
    // With the one reported row put back, the grids have to be equal, which proves that no
    // unreported row changed.
    after[13] = before[13];
    EXPECT_EQ(after, before);
    EXPECT_EQ(c.textWords, (std::vector<int>{13}));
    EXPECT_FALSE(c.textRebuilt);
    EXPECT_EQ(c.dxccWords, (std::vector<int>{0})) << "DL turned green on 20m";
    // A reload names no row to follow, so the answer is a request to read the log again.
    LogEvent reload;
    reload.kind = LogEvent::Kind::LogReloaded;
    EXPECT_TRUE(m.Follow(reload).reload);
}

} // namespace
