// The previous-QSO check of a confirmed call, its grid, and the call-check announcement.
#include "EntryTestSupport.h"

#include "tarvik/entry/PrevQso.h"

#include "tarvik/contest/ExchangeForm.h"

namespace {

using namespace tarvik::entry;
using entrytest::EntryTest;

// Runs the previous-QSO check on a hand-made entry line. Input supplies what the live check would
// have left in the labels, Check passes it on, and the tests compare the result with the QSOs,
// QTCs and callsign database rows they stored first.
class PrevQso : public EntryTest {
protected:
    // The entry line after the live check of call on 20 m CW.
    PrevQsoInput Input(const QString &call, const QString &mode = "CW", const QString &band = "20m") {
        PrevQsoInput in;
        in.call = call;
        in.band = band;
        in.mode = mode;
        in.bandIndex = DXCC::mBandtox(band);
        // The look-up is given a fixed day, that of the logged times below, so the country does
        // not depend on when the tests run.
        const Country c = DXCC::GetDXCC(call, QStringLiteral("2024-03-16"));
        in.labelDxcc = c.DXCC;
        in.labelCnt = c.Cnt;
        in.labelZone = QString::number(c.Zone);
        return in;
    }
    // The band index comes from the input itself, so the entry line in checks and the band being
    // queried agree.
    PrevQsoResult Check(const PrevQsoInput &in) {
        checks.SetEntryLine(in.bandIndex, true);
        return CheckPrevQso(in, checks);
    }
    // Adds n rows, one for each QTC, to those already there: 9 and then 1 make 10. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void AddQtcs(const QString &call, int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(DBModul::DBase->SQLExecute("INSERT INTO qtc (callsign) VALUES (?1)", {call}));
    }
};

// All four QSOs appear in the history, but the grid holds one time per band and mode. The first
// index is the band and the second the mode: [4][0] is 20 m CW and keeps the earlier of the two
// QSOs, [2][2] is 40 m SSB.
TEST_F(PrevQso, HistoryGridAndDupeVerdict) {
    OpenLog(1);
    Log("DL1ABC", "20m", "CW", "14", "2024-03-16 10:00:00");
    Log("DL1ABC", "20m", "CW", "14", "2024-03-16 11:00:00"); // a dupe: listed, not in the grid
    Log("DL1ABC", "40m", "SSB", "14", "2024-03-16 12:00:00");
    Log("DL1ABC", "20m", "BPSK", "14", "2024-03-16 13:00:00"); // no grid column for BPSK
    const PrevQsoResult r = Check(Input("DL1ABC"));
    // Both must hold before history is dereferenced; front() below likewise needs the size check.
    ASSERT_TRUE(r.ran && r.history);
    ASSERT_EQ(r.history->size(), 4u);
    EXPECT_EQ(r.history->front()[1], "2024-03-16 13:00:00"); // newest first
    EXPECT_EQ(r.grid[4][0], "2024-03-16 10:00:00");
    EXPECT_EQ(r.grid[2][2], "2024-03-16 12:00:00");
    EXPECT_EQ(r.grid[4][1], "");
    EXPECT_TRUE(r.dupe);
    EXPECT_FALSE(Check(Input("DL1ABC", "RTTY")).dupe);
    EXPECT_FALSE(Check(Input("DL1ABC/P")).dupe); // another call for every query
    // For a call without QSOs the history is present but empty, so the check did run.
    EXPECT_TRUE(Check(Input("DL1ABC/P")).history->empty());
}

TEST_F(PrevQso, NothingWithoutALogOrACall) {
    // This must come before OpenLog, as it is the case without a log.
    EXPECT_FALSE(Check(Input("DL1ABC")).ran);
    OpenLog(1);
    EXPECT_FALSE(Check(Input("")).ran);
}

TEST_F(PrevQso, WwdxTakesTheZoneOverAndReportsMultipliers) {
    OpenLog(1);
    Log("DL1ABC", "40m", "CW", "15");
    const PrevQsoResult r = Check(Input("DL1ABC"));
    // The logged 15 wins over the zone 14 that the country look-up gives for DL. The QSO was on 40
    // m, so on 20 m both zone and country are still needed.
    EXPECT_EQ(r.numRx, "15");
    EXPECT_EQ(r.status, kCqAndDxccMulti);
    EXPECT_EQ(r.statusColor, kGreen);
    // The check's multiplier verdict is read from the shared state, not from the result; it drops
    // from 2 to 1 once the zone and country are worked on 20 m.
    EXPECT_EQ(state.contest.Multi[0][5], 2);
    EXPECT_FALSE(r.dupe);
    // Worked before on 20 m: no multiplier.
    Log("DL1ABC", "20m", "SSB", "15");
    const PrevQsoResult again = Check(Input("DL1ABC"));
    // An empty text replaces the status shown, unlike std::nullopt further down, which leaves it
    // as it is. The SSB QSO supplies the multiplier without making CW a dupe.
    EXPECT_EQ(again.status, QString());
    EXPECT_EQ(state.contest.Multi[0][5], 1);
    // Never worked: no exchange, the status text is left alone.
    const PrevQsoResult none = Check(Input("EA1XX"));
    EXPECT_EQ(none.numRx, std::nullopt);
    EXPECT_EQ(none.status, std::nullopt);
    EXPECT_EQ(none.statusColor, kGreen);
}

TEST_F(PrevQso, ArrlDxCanadianProvinces) {
    OpenLog(7);
    // The province a call gives is one of the record's list, which the check takes: Newfoundland
    // and Labrador one area in ARRL DX, apart in CQ WW.
    struct Case {
        // The province is expected per list: VO2AB is NL in one and LB in the other. In VE3XX/7
        // the digit after the slash decides, giving BC rather than ON. VE0XX has no province, so
        // its empty text is not looked up in the lists.
        const char *call, *province, *cqww;
    } cases[] = {{"VO2AB", "NL", "LB"},   {"VO1AB", "NL", "NL"}, {"VY2AA", "PE", "PE"}, {"VE3XX", "ON", "ON"},
                 {"VE3XX/7", "BC", "BC"}, {"VY1AA", "YT", "YT"}, {"VY0AA", "NU", "NU"}, {"VE1AA", "NS", "NS"},
                 {"VE9AA", "NB", "NB"},   {"VA2AA", "QC", "QC"}, {"VE0XX", "", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(tarvik::ProvinceOfCall(c.call, tarvik::StateList::ArrlDx), QString(c.province));
        EXPECT_EQ(tarvik::ProvinceOfCall(c.call, tarvik::StateList::CqWw), QString(c.cqww));
        if (*c.province) {
            EXPECT_TRUE(tarvik::StateOrProvince(c.province, tarvik::StateList::ArrlDx));
            EXPECT_TRUE(tarvik::StateOrProvince(c.cqww, tarvik::StateList::CqWw));
        }
    }
    // LB is valid in the CQ WW list, as the loop has shown, but must be refused here; an
    // abbreviation good in one list is not good in both.
    EXPECT_FALSE(tarvik::StateOrProvince("LB", tarvik::StateList::ArrlDx));
    EXPECT_FALSE(tarvik::StateOrProvince("NF", tarvik::StateList::CqWw));
    EXPECT_FALSE(tarvik::StateOrProvince("PI", tarvik::StateList::ArrlDx));
    // The fill of a call of Newfoundland or Labrador is the province the check takes.
    for (const char *call : {"VO1AB", "VO2AB"}) {
        SCOPED_TRACE(call);
        const PrevQsoResult fill = Check(Input(call));
        EXPECT_EQ(fill.numRx, "NL");
        EXPECT_EQ(fill.status, NeededMultiPrev("NL"));
    }
    // Not in the log yet, so the province comes from the call: the 3 gives ON.
    const PrevQsoResult r = Check(Input("VE3XX"));
    EXPECT_EQ(r.numRx, "ON");
    EXPECT_EQ(r.status, NeededMultiPrev("ON"));
    // Worked before: the state of the newest QSO.
    Log("VE3XX", "40m", "CW", "QC");
    // The logged QC now replaces the ON derived from the call.
    EXPECT_EQ(Check(Input("VE3XX")).numRx, "QC");
}

// The QTC text turns from green to red at the tenth QTC: 9 are still green, 10 are red.
TEST_F(PrevQso, WaedcQtcCountsAndKey) {
    OpenLog(5);
    AddQtcs("W1AW", 9);
    PrevQsoResult r = Check(Input("W1AW"));
    EXPECT_EQ(r.status2, "*** 9 QTCs got from W1AW ***");
    EXPECT_EQ(r.status2Color, kGreen);
    AddQtcs("W1AW", 1);
    r = Check(Input("W1AW"));
    EXPECT_EQ(r.status2, "*** 10 QTCs got from W1AW ***");
    EXPECT_EQ(r.status2Color, kRed);
    // Two European stations: no QTC text in CW; not allowed in RTTY.
    r = Check(Input("EA1XX"));
    EXPECT_EQ(r.status2, std::nullopt);
    r = Check(Input("EA1XX", "RTTY"));
    EXPECT_EQ(r.status2, kQtcsNotAllowed);
    EXPECT_EQ(r.status2Color, kRed);

    // WaedcKey is tested directly, without the log. Outside Europe the key takes its digit from
    // the call, so UA0AA gives UA0 although its country is UA9. Between two Europeans it is empty
    // in CW and the country in RTTY.
    QSO q;
    q.Callsign = "W1AW";
    q.DXCC = "W";
    q.Cnt = "NA";
    EXPECT_EQ(WaedcKey(q, "CW", "Eu"), "W1");
    q.Callsign = "UA0AA";
    q.DXCC = "UA9";
    q.Cnt = "As";
    EXPECT_EQ(WaedcKey(q, "CW", "Eu"), "UA0");
    q.DXCC = "EA";
    q.Cnt = "Eu";
    EXPECT_EQ(WaedcKey(q, "CW", "Eu"), "");
    EXPECT_EQ(WaedcKey(q, "RTTY", "Eu"), "EA");
}

// The locator is sought in the log first and then in the callsign database. DL9XYZ/P finds the row
// of DL9XYZ, although the history treats such a call as a different one. A call found in neither
// place gets an empty text.
TEST_F(PrevQso, VhfLocatorFromTheLogOrTheCallsignDatabase) {
    OpenLog(10);
    Log("DL1ABC", "2m", "CW", "5", "2024-03-16 10:00:00", "JO62QM");
    entrytest::MakeVault(dir.filePath("Callvault.rsd"),
                         {{"DL9XYZ", "JN58TD", 0, 0}, {"YU1ABC", "KN04AA", 0, 0}});
    EXPECT_EQ(Check(Input("DL1ABC", "CW", "2m")).rxLocator, "JO62QM");
    EXPECT_EQ(Check(Input("DL9XYZ", "CW", "2m")).rxLocator, "JN58TD");
    EXPECT_EQ(Check(Input("DL9XYZ/P", "CW", "2m")).rxLocator, "JN58TD");
    EXPECT_EQ(Check(Input("DL8NEW", "CW", "2m")).rxLocator, "");
    PrevQsoInput typed = Input("DL9XYZ", "CW", "2m");
    typed.rxLocator = "JO31AB";
    // A locator already typed is kept: std::nullopt means there is nothing to fill in.
    EXPECT_EQ(Check(typed).rxLocator, std::nullopt);
    // A QSO logged without a locator offers no part of its number as one.
    Log("YU1ABC", "2m", "CW", "11", "2024-03-16 10:01:00", "");
    Log("YU2ABC", "2m", "CW", "12", "2024-03-16 10:02:00", "");
    // The logged QSO has no locator, so the search goes on to the database, which knows YU1ABC;
    // YU2ABC is not there and gets an empty text.
    EXPECT_EQ(Check(Input("YU1ABC", "CW", "2m")).rxLocator, "KN04AA");
    EXPECT_EQ(Check(Input("YU2ABC", "CW", "2m")).rxLocator, "");
    // One QSO per band, whatever the mode.
    EXPECT_TRUE(Check(Input("DL1ABC", "SSB", "2m")).dupe);
}

TEST(CallAnnouncement, StatusAndSpeech) {
    // Here status is the text on display before the call, and text is what must be there
    // afterwards. No colour is expected where a text is kept or cleared.
    struct Case {
        const char *name;
        bool dupe;
        const char *status, *call;
        bool speech;
        const char *text;
        std::optional<QColor> color;
        const char *spoken;
    } cases[] = {
        {"dupe", true, "", "DL1ABC", true, "*** DL1ABC double ***", kRed, "Dupe q.s.o."},
        {"new call", false, "", "DL1ABC", true, "*** DL1ABC needed call  ***", kGreen, "Needed callsign"},
        {"speech off", false, "", "DL1ABC", false, "*** DL1ABC needed call  ***", kGreen, ""},
        {"multiplier",
         false,
         "*** EA needed country  ***",
         "EA1XX",
         true,
         "*** EA needed country  ***",
         {},
         "New Multiplier"},
        {"not allowed",
         false,
         "***  QSO not allowed ***",
         "EA1XX",
         true,
         "***  QSO not allowed ***",
         {},
         "Q.S.O. is not allowed."},
        {"second Space",
         false,
         "*** DL1ABC needed call  ***",
         "DL1ABC",
         true,
         "*** DL1ABC needed call  ***",
         {},
         ""},
        {"old dupe withdrawn", false, "*** DL1AB double ***", "DL1ABC", true, "*** DL1ABC needed call  ***",
         kGreen, "Needed callsign"},
        {"empty call", false, "*** DL1AB double ***", "", true, "", {}, ""},
    };
    // A dupe outranks the other texts, and a multiplier or refusal already shown is kept and
    // spoken. A needed-call text already there is not spoken twice. A dupe text for DL1AB gives
    // way once the call is DL1ABC, and is cleared if the call is empty. With speech off only the
    // spoken text changes.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Announcement a = Announce(c.dupe, c.status, c.call, c.speech);
        EXPECT_EQ(a.status.text, QString(c.text));
        EXPECT_EQ(a.status.color, c.color);
        EXPECT_EQ(a.speak, QString(c.spoken));
    }
}

} // namespace
