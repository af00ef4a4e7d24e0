// CQ WW in RTTY: a station in the 48 states or Canada sends its state or province after the zone,
// a multiplier once per band beside countries and zones. The check of the typed exchange marks a
// new one as the call's marks are shown, and what it says equals what the score then counts.
#include "EntryTestSupport.h"

#include "tarvik/entry/LiveCheck.h"
#include "tarvik/entry/PrevQso.h"

#include <random>

namespace {

using namespace tarvik::entry;
using entrytest::EntryTest;

class ExchangeMarks : public EntryTest {
protected:
    ExchangeResult Typed(const QString &call, const QString &exchange, const QString &band = "20m",
                         const QString &mode = "RTTY") {
        checks.SetEntryLine(DXCC::mBandtox(band), false);
        return RunExchangeCheck({call, band, mode, exchange, entrytest::TestUtc()}, checks);
    }
    std::int64_t Multipliers() const {
        const tarvik::ScoreTotals &t = scoring.Totals();
        return t.m1Count + t.m2Count + t.m3Count;
    }
};

TEST_F(ExchangeMarks, ANewStateOrProvinceIsMarkedAsZonesAndCountriesAre) {
    OpenLog(tarvik::kWWDX);
    Log("K2AA", "20m", "RTTY", "05 MA", "2024-03-16 10:00:00");
    Log("VE3ABC", "20m", "RTTY", "04 ON", "2024-03-16 10:01:00");
    const struct {
        const char *call, *exchange, *band, *mode;
        bool checked, mark;
        const char *status;
        int bandState; // the entry line's band afterwards: 2 a new multiplier, 1 none, 0 not checked
    } cases[] = {
        {"K4XX", "05 CT", "20m", "RTTY", true, true, "*** CT needed multi  ***", 2},
        {"K4XX", "05 MA", "20m", "RTTY", true, false, "", 1},                            // MA worked here
        {"K4XX", "05 ct", "20m", "RTTY", true, true, "*** CT needed multi  ***", 2},     // typed small
        {"K4XX", "ct", "20m", "RTTY", true, true, "*** CT needed multi  ***", 2},        // the zone left out
        {"K4XX", "599 05 ct", "20m", "RTTY", true, true, "*** CT needed multi  ***", 2}, // the report first
        {"K4XX", "03 MA", "20m", "RTTY", true, false, "*** 3 needed zone  ***", 2},      // the typed zone
        {"K4XX", "05 MA", "40m", "RTTY", true, true, "***  CQ and DXCC Multi  ***", 2},
        {"VE2ZZ", "04 QC", "20m", "RTTY", true, true, "*** QC needed multi  ***", 2},
        {"VE2ZZ", "04 ON", "20m", "RTTY", true, false, "", 1},
        {"K2AA", "05 CT", "20m", "RTTY", true, false, "*** K2AA double ***", 1}, // a dupe counts nothing
        {"K4XX", "05 CT", "17m", "RTTY", true, false, "", 0},                    // no multipliers on 17 m
        {"K4XX", "05 C", "20m", "RTTY", false, false, "", 0},                    // not a whole exchange yet
        {"K4XX", "05", "20m", "RTTY", false, false, "", 0},
        {"K4XX", "05 XY", "20m", "RTTY", false, false, "", 0},  // no state of the list
        {"K4XX", "05 CT", "20m", "CW", false, false, "", 0},    // states count in RTTY only
        {"KH6AA", "31 HI", "20m", "RTTY", false, false, "", 0}, // outside the 48 states
        {"EA1XX", "14", "20m", "RTTY", false, false, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + c.exchange + " " + c.band + " " + c.mode);
        state.contest.Multi = {};
        const ExchangeResult r = Typed(c.call, c.exchange, c.band, c.mode);
        EXPECT_EQ(r.checked, c.checked);
        EXPECT_EQ(r.exchangeMark, c.mark);
        EXPECT_EQ(r.status.text, QString(c.status));
        EXPECT_EQ(state.contest.Multi[0][size_t(DXCC::mBandtox(c.band))], c.bandState);
    }
}

TEST_F(ExchangeMarks, TheMarksOfTheTypedExchangeAreWhatTheScoreCounts) {
    // Any order of QSOs: before each is logged, the check's marks (country, zone, state) are the
    // multipliers the score gains by it.
    const char *const calls[] = {"K1AA", "K2BB", "W3CC", "K4DD", "VE3AA", "VE2BB", "DL1AA", "EA1AA", "KH6AA"};
    const char *const states[] = {"MA", "CT", "NY", "ON", "QC", "ME"};
    const char *const bands[] = {"20m", "40m", "15m", "17m"};
    const char *const modes[] = {"RTTY", "RTTY", "CW"};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        OpenLog(tarvik::kWWDX, seed % 2 ? "Eu" : "NA", seed % 2 ? "DL" : "W");
        std::mt19937 rng(seed);
        auto pick = [&](const auto &list) { return list[rng() % std::size(list)]; };
        for (int i = 0; i < 120; ++i) {
            const QString call = pick(calls), band = pick(bands), mode = pick(modes);
            const Country c = DXCC::GetDXCC(call, "2024-03-16");
            const bool wve = c.DXCC == "W" || c.DXCC == "VE";
            const QString zone = QString::number(rng() % 3 ? c.Zone : c.Zone + 1);
            const QString typed =
                wve && mode == "RTTY" ? (rng() % 2 ? zone + " " : QString()) + pick(states) : zone;
            const ExchangeResult r = Typed(call, typed.toLower(), band, mode);
            ASSERT_EQ(r.checked, wve && mode == "RTTY") << call.toStdString() << " " << typed.toStdString();
            const std::int64_t before = Multipliers();
            const QString stored = r.checked ? r.q.NumRX : typed;
            Log(call, band, mode, stored,
                QString("2024-03-16 1%1:%2:00").arg(i / 60).arg(i % 60, 2, 10, QChar('0')));
            if (!r.checked)
                continue;
            const int said = int(!r.q.m1.isEmpty()) + int(!r.q.m2.isEmpty()) + int(r.exchangeMark);
            EXPECT_EQ(Multipliers() - before, said)
                << i << " " << call.toStdString() << " " << band.toStdString() << " " << stored.toStdString();
        }
        scoring.Close();
        DBModul::Close();
    }
}

TEST_F(ExchangeMarks, ThePreviousQsoCheckMarksTheStateTakenOver) {
    OpenLog(tarvik::kWWDX);
    Log("K2AA", "20m", "RTTY", "05 MA", "2024-03-16 10:00:00");
    Log("K3BB", "40m", "CW", "05", "2024-03-16 10:01:00");
    auto check = [&](const QString &band) {
        PrevQsoInput in;
        in.call = "K2AA";
        in.band = band;
        in.mode = "RTTY";
        in.bandIndex = DXCC::mBandtox(band);
        in.labelDxcc = "W";
        in.labelCnt = "NA";
        in.labelZone = "5";
        checks.SetEntryLine(in.bandIndex, false);
        return CheckPrevQso(in, checks);
    };
    // On 40 m the country and zone are worked (in CW), the state is not.
    const PrevQsoResult r = check("40m");
    EXPECT_EQ(r.numRx, "05 MA");
    EXPECT_EQ(r.status, "*** MA needed Multi  ***");
    EXPECT_EQ(state.contest.Multi[0][3], 2);
    EXPECT_TRUE(check("20m").dupe);
}

} // namespace
