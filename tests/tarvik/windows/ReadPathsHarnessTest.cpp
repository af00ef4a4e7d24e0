// The comparison harness of the paths that only read a contest's rules: a log per built-in
// contest, then for a set of calls on several bands and modes what the live check of the call
// field says, what the previous-QSO check says, the spot flag of each, the multiplier overview's
// rows, the statistics table's cells and the score line. It is not part of the suite: run it on
// two commits and compare the dumps, so that a change meant to keep behaviour shows every
// difference it makes.
//
//   TARVIK_READPATHS_DUMP=/tmp/before.txt ./tests/test_windows
//       --gtest_also_run_disabled_tests --gtest_filter='ReadPathsHarness.*'
#include "tests/tarvik/entry/EntryTestSupport.h"

#include "tarvik/cluster/MultiCheck.h"
#include "tarvik/entry/LiveCheck.h"
#include "tarvik/entry/PrevQso.h"
#include "tarvik/logdb/ContestStatsQueries.h"
#include "tarvik/stats/ContestTables.h"
#include "tarvik/stats/MultiViews.h"

#include "common/country/DXCC.h"

#include <QFile>

namespace {

using namespace tarvik;

// Writes one text dump for a list of contests and own stations. For each, Dump opens a log, LogAll
// stores the same sixteen QSOs, Probe prints one line per band, mode and call, and Views adds the
// overview, the tables and the score. All of them append to out_ through Line, and the test joins
// the texts and writes them to the file named by the environment variable. The dates and QSOs are
// fixed, so two dumps can be compared line by line.
struct Own {
    const char *name;
    int contest;
    const char *cnt;
    const char *dxcc;
};

struct Typed {
    const char *call, *band, *mode, *rx, *locator;
};

// QSOs of every kind the contests tell apart: own country and continent, other continents, W
// and VE with states, a dupe, 160 m and a WARC band, the three modes.
const Typed kLogged[] = {
    {"DL1AAA", "20m", "CW", "14", ""},    {"W1AW", "20m", "CW", "5", ""},
    {"W1AW", "20m", "CW", "5", ""},       {"K2AA", "20m", "RTTY", "05 MA", ""},
    {"K3BB", "40m", "RTTY", "05 NY", ""}, {"VE3ABC", "20m", "RTTY", "04 ON", ""},
    {"EA1XX", "40m", "SSB", "14", ""},    {"UA9XX", "20m", "CW", "17", ""},
    {"F5AA", "160m", "CW", "14", ""},     {"PA3AA", "30m", "CW", "14", ""},
    {"VK2AA", "15m", "SSB", "30", ""},    {"KH6AA", "10m", "RTTY", "31", ""},
    {"DL2BBB", "80m", "CW", "B01", ""},   {"I1AA", "20m", "RTTY", "15", ""},
    {"SV1AA", "20m", "CW", "20", ""},     {"TA1AA", "40m", "CW", "20", ""},
};

// Eight of these calls are in kLogged; DL3CCC, K4XX, VE2ZZ, EA8AA, KL7AA and ZZ9ZZ are not, so
// worked and new stations are both probed.
const char *const kProbeCalls[] = {"DL1AAA", "DL3CCC", "W1AW",  "K2AA", "K4XX",  "VE3ABC", "VE2ZZ",
                                   "EA1XX",  "EA8AA",  "UA9XX", "F5AA", "KH6AA", "KL7AA",  "ZZ9ZZ"};
// 17m has no logged QSO, so even a logged call is new on that band.
const char *const kProbeBands[] = {"20m", "40m", "160m", "17m"};
const char *const kProbeModes[] = {"CW", "RTTY", "SSB"};

class ReadPathsHarness : public entrytest::EntryTest {
protected:
    void Line(const QString &s) { out_ += s + "\n"; }

    // Logs kLogged in order, one minute apart from 10:00:00 to 10:15:00; the repeated W1AW comes
    // at 10:02, after the one at 10:01 that it duplicates.
    void LogAll(int contest) {
        int minute = 0;
        for (const Typed &t : kLogged) {
            QString rx = t.rx;
            // The two ARRL sides get just the last word of the received number: "05 MA" becomes
            // "MA", while "14" has no space and stays whole.
            if (contest == kARRLDXSide || contest == kARRLWVESide)
                rx = QString(t.rx).section(' ', -1);
            Log(t.call, t.band, t.mode, rx, QString("2024-03-16 10:%1:00").arg(minute++, 2, 10, QChar('0')),
                contest == kVHF ? QString("JO62QM") : QString());
        }
    }

    // Prints 4 bands x 3 modes x 14 calls = 168 lines per contest. The nesting order fixes the
    // order of the lines, so changing it makes every dump differ from older ones.
    void Probe() {
        for (const char *band : kProbeBands)
            for (const char *mode : kProbeModes)
                for (const char *call : kProbeCalls) {
                    checks.SetEntryLine(DXCC::mBandtox(band), false);
                    // Cleared for each call, so that the multi[...] column cannot show marks left
                    // by the call before.
                    state.contest.Multi = {};
                    const entry::LiveResult r =
                        entry::RunLiveCheck({call, band, mode, entrytest::TestUtc()}, checks);
                    entry::PrevQsoInput in;
                    in.call = call;
                    in.band = band;
                    in.mode = mode;
                    in.bandIndex = DXCC::mBandtox(band);
                    // The previous-QSO check gets its country, continent, zone and number from the
                    // live result, so a change in the live check can show up in the prev[...]
                    // column as well.
                    in.labelDxcc = r.dxcc;
                    in.labelCnt = r.cnt;
                    in.labelZone = r.zone;
                    in.numRx = r.numRx.value_or(QString());
                    const entry::PrevQsoResult p = entry::CheckPrevQso(in, checks);
                    QSO spot;
                    spot.Callsign = call;
                    spot.Band = band;
                    spot.Mode = mode;
                    // Looked up for the day of the logged QSOs, as prefixes are valid by date.
                    const Country c = DXCC::GetDXCC(call, "2024-03-16");
                    spot.DXCC = c.DXCC;
                    spot.Cnt = c.Cnt;
                    spot.cq = c.Zone;
                    spot.ITU = c.ITU;
                    // The last two arguments stay 20m and CW whatever band and mode the spot has.
                    const QString flag = cluster::MultiCheck(scoring, spot, "20m", "CW");
                    QStringList multi;
                    for (int b = 1; b <= 10; ++b)
                        multi << QString::number(state.contest.Multi[0][size_t(b)]);
                    // A "-" marks a value that was not set, which keeps it apart from one set to
                    // an empty text.
                    Line(QString("%1 %2 %3 live[%4|%5|%6|%7|%8] prev[%9|%10|%11] spot[%12] multi[%13]")
                             .arg(call, band, mode, r.status.text,
                                  r.status.color ? r.status.color->name() : QString("-"), r.zone,
                                  r.numRx.value_or("-"), r.dupe ? "dupe" : "")
                             .arg(p.status.value_or("-"), p.numRx.value_or("-"), p.dupe ? "dupe" : "", flag,
                                  multi.join(',')));
                }
    }

    // Prints what is computed from the whole log, so it has to run after LogAll.
    void Views(int contest) {
        QString error;
        const std::optional<stats::Rows> rows = stats::ReadRows(*DBModul::DBase, {}, &error);
        ASSERT_TRUE(rows) << error.toStdString();
        stats::TallySettings s;
        s.contestIdx = contest;
        s.dl = state.own.DL;
        s.myCnt = state.own.MyCnt;
        for (const char *b : {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"})
            s.bands << b;
        // Replaces the ten shortwave bands with ten others, so the number of bands stays the same.
        if (contest == kVHF)
            s.bands = QStringList{"2m", "70cm", "23cm", "13cm", "9cm", "6cm", "3cm", "1.25cm", "6mm", "4mm"};
        // One state per line, its fields parted by #. The log has received MA and NY but not CT,
        // so both worked and missing states occur.
        s.statesText = "Connecticut#Connecticut#CT\nMassachusetts#Massachusetts#MA\nNew York#New York#NY\n";
        const stats::ViewTable t = stats::BuiltInOverview(*rows, s);
        Line("overview: " + t.headings.join('|'));
        for (const QStringList &row : t.rows)
            Line("  " + row.join('|'));
        stats::LogTally tally(contest == kVHF);
        ASSERT_TRUE(DBModul::EachContestStatsRow(
            *DBModul::DBase, [&](const DBModul::ContestStatsRow &r) { tally.Put(r); }, {}, &error));
        // The tally is filled once above and read for each view; every cell is printed as
        // row,column=text.
        for (int view : {-1, 0, 1, 6}) {
            const stats::TableCells cells = stats::BuiltInTable(tally, contest, view);
            QStringList texts;
            for (const stats::CellText &c : cells.cells)
                texts << QString("%1,%2=%3").arg(c.row).arg(c.column).arg(c.text);
            Line(QString("table %1: ").arg(view) + texts.join(' ') +
                 " qtc=" + cells.qtcAvailable.value_or("-"));
        }
        Line("score: " + scoring.TotalPoints().text);
    }

    // Clears out_ first, so the returned text holds this contest alone.
    std::string Dump(const Own &own) {
        out_.clear();
        Line(QString("== %1").arg(own.name));
        OpenLog(own.contest, own.cnt, own.dxcc);
        LogAll(own.contest);
        Probe();
        Views(own.contest);
        return out_.toStdString();
    }

    QString out_;
};

// GoogleTest skips a test with the DISABLED_ prefix unless it is told to run disabled tests too.
TEST_F(ReadPathsHarness, DISABLED_EveryBuiltInContest) {
    // Some contests appear twice, from DL and from W, because the own country can change the
    // rules: CQ WW, WAG and WAEDC.
    const Own owns[] = {
        {"DX pedition", kDXpedition, "Eu", "DL"},
        {"CQ WW, DL", kWWDX, "Eu", "DL"},
        {"CQ WW, W", kWWDX, "NA", "W"},
        {"Field Day", kFieldDay, "NA", "W"},
        {"IARU", kIARU, "Eu", "DL"},
        {"WAG, DL", kWAG, "Eu", "DL"},
        {"WAG, abroad", kWAG, "NA", "W"},
        {"WAEDC, DL", kWAEDC, "Eu", "DL"},
        {"WAEDC, W", kWAEDC, "NA", "W"},
        {"WPX", kWPX, "Eu", "DL"},
        {"ARRL DX, DX", kARRLDXSide, "Eu", "DL"},
        {"ARRL DX, W", kARRLWVESide, "NA", "W"},
        {"unsupported", kUnsupported, "Eu", "DL"},
        {"VHF", kVHF, "Eu", "DL"},
    };
    std::string all;
    for (const Own &o : owns) {
        all += Dump(o);
        // Each contest opens its own log, so scoring and then the database are closed before the
        // next Dump.
        scoring.Close();
        DBModul::Close();
    }
    const QString path = qEnvironmentVariable("TARVIK_READPATHS_DUMP");
    ASSERT_FALSE(path.isEmpty()) << "set TARVIK_READPATHS_DUMP to the dump's file";
    QFile f(path);
    // Truncate drops what the file held, so the dumps of two commits need different paths.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray::fromStdString(all));
}

} // namespace
