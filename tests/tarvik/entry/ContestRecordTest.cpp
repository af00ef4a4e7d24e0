// Every built-in contest's record held against what the paths that read it do: the rows and
// values a new log of the contest stores for the own station, the locator it asks for, what
// the previous-QSO check fills in from an earlier QSO of the call, and which second QSO is a
// dupe. The table says what each contest's rules are on the air; the checks after it hold the
// paths to each other (a fixed own exchange is what New Log stores as such; a serial, new in
// every QSO, is never filled in from an earlier one).
#include "EntryTestSupport.h"

#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/RowBuilder.h"
#include "tarvik/entry/PrevQso.h"
#include "tarvik/logdb/NewLogRows.h"
#include "tarvik/settings/OwnStation.h"

#include "common/country/ContestTypes.h"

#include <set>

namespace {

using namespace tarvik;
using namespace tarvik::entry;
using entrytest::EntryTest;

// The own-station values New Log sets.
std::set<std::string> SetValues(const DBModul::OwnStationValues &v) {
    std::set<std::string> out;
    const auto add = [&](bool set, const char *name) {
        if (set)
            out.insert(name);
    };
    add(v.MyDXCC.has_value(), "MyDXCC");
    add(v.MyCQ.has_value(), "MyCQ");
    add(v.MyCnt.has_value(), "MyCnt");
    add(v.FDMulti.has_value(), "FDMulti");
    add(v.MyNum.has_value(), "MyNum");
    add(v.DL.has_value(), "DL");
    add(v.AutoInc.has_value(), "AutoInc");
    return out;
}

struct ContestCase {
    int index;
    const char *myDxcc, *myCnt;             // the own station
    std::set<std::string> own;              // what New Log keeps of the own station
    bool locatorOptional;                   // New Log takes an empty own locator
    const char *call, *band, *rx, *locator; // an earlier QSO
    std::optional<const char *> filled;     // the received exchange filled in on another band
    const char *rxLocator;                  // the received locator filled in
    bool bandDupe;                          // a second QSO on the band in another mode is a dupe
};

const ContestCase kCases[] = {
    // The DX pedition logs a note (none here), which is taken over.
    {kDXpedition, "DL", "Eu", {}, false, "K1AM", "20m", "", "", "", "", false},
    // CQ WW: the zone stays the station's through the contest.
    {kWWDX, "DL", "Eu", {"MyDXCC", "MyCQ", "MyCnt", "MyNum"}, false, "K1AM", "20m", "5", "", "5", "", false},
    // Field Day: class and section; no distance is scored.
    {kFieldDay, "W", "NA", {"FDMulti", "MyNum"}, true, "K1AM", "20m", "2A EMA", "", "2A EMA", "", false},
    // IARU: the ITU zone or the society.
    {kIARU, "DL", "Eu", {"MyNum", "MyCnt"}, false, "K1AM", "20m", "8", "", "8", "", false},
    // Work All Germany from abroad: a German station's DOK is taken over; the own station sends serials.
    {kWAG, "EA", "Eu", {"DL"}, false, "DL1ABC", "20m", "B01", "", "B01", "", false},
    // WAEDC and WPX: serials.
    {kWAEDC, "DL", "Eu", {"MyCnt"}, false, "K1AM", "20m", "001", "", std::nullopt, "", false},
    {kWPX, "DL", "Eu", {"MyDXCC", "MyCnt"}, false, "K1AM", "20m", "001", "", std::nullopt, "", false},
    // ARRL DX: the W/VE station's state, the DX station's power.
    {kARRLDXSide, "DL", "Eu", {"MyNum"}, false, "K1AM", "20m", "MA", "", "MA", "", false},
    {kARRLWVESide, "W", "NA", {"MyNum"}, false, "DL1ABC", "20m", "100", "", "100", "", false},
    {kUnsupported, "DL", "Eu", {"AutoInc"}, false, "K1AM", "20m", "123", "", std::nullopt, "", false},
    // VHF: a serial and the locator; the locator is taken over, and a call is worked once per band.
    {kVHF, "DL", "Eu", {}, false, "DL1ABC", "2m", "001", "JO62QM", std::nullopt, "JO62QM", true},
};

TEST(ContestRecord, TheTableHoldsEveryBuiltInContest) {
    std::set<int> indexes;
    for (const ContestCase &c : kCases)
        indexes.insert(c.index);
    EXPECT_EQ(indexes.size(), std::size_t(kBuiltinContestCount));
    for (const ContestCase &c : kCases)
        EXPECT_TRUE(ContestCaps(c.index).builtin) << c.index;
}

// New Log: the own station's values, and the own fixed exchange exactly where the sent-exchange
// field starts from it.
TEST(ContestRecord, NewLogKeepsWhatTheContestAsksOfTheOwnStation) {
    for (const ContestCase &c : kCases) {
        const ContestType &caps = ContestCaps(c.index);
        SCOPED_TRACE(caps.name);
        for (const bool german : {false, true}) {
            DBModul::NewLogInput in;
            in.row = c.index;
            in.call = "DL1XYZ";
            in.locator = "JO31AB";
            in.info[0] = "B01";
            in.info[1] = "14";
            in.info[2] = "Eu";
            in.germanVisible = german;
            const DBModul::NewLogPlan plan = DBModul::PlanNewLog(in);
            EXPECT_EQ(plan.contestNumber, c.index);
            EXPECT_EQ(plan.values.PluginContest, std::optional<bool>(false));
            std::set<std::string> own = SetValues(plan.values);
            const bool dl = plan.values.DL.value_or(false);
            if (c.index == kWAG && german) { // the German station sends its DOK
                EXPECT_TRUE(dl);
                EXPECT_EQ(own, (std::set<std::string>{"DL", "MyNum"}));
            } else {
                EXPECT_EQ(own, c.own);
            }
            EXPECT_EQ(plan.values.MyNum.has_value(), caps.Exchange(dl, false).start == TxStart::MyNum);
        }
        EXPECT_EQ(!DBModul::NewLogLocatorRefusal(c.index, false, "").has_value(), c.locatorOptional);
        EXPECT_TRUE(DBModul::NewLogLocatorRefusal(c.index, false, "XX").has_value());
        EXPECT_FALSE(DBModul::NewLogLocatorRefusal(c.index, false, "JO31AB").has_value());
    }
}

// The sent-exchange field as a log opens and the sent exchange the row builder stores: a field
// that starts from the next serial stores a serial, one that starts from the own fixed exchange
// (or the one sent last) stores a text, a contest without one shows none, for every own station.
TEST(ContestRecord, TheSentFieldStartsWithWhatTheRowStores) {
    const auto serial = [](SentForm f) {
        return f == SentForm::Serial || f == SentForm::SerialAndText || f == SentForm::SerialAndLocator;
    };
    for (const ContestCase &c : kCases) {
        const ContestType &caps = ContestCaps(c.index);
        SCOPED_TRACE(caps.name);
        for (const bool dl : {false, true}) {
            for (const bool autoInc : {false, true}) {
                SCOPED_TRACE(std::string(dl ? "German" : "abroad") + (autoInc ? ", auto increment" : ""));
                const ContestContext ctx = DerivationContext(c.index, dl, c.myCnt);
                const SentForm form = SentFormOf(DescriptionOf(ctx, nullptr), ctx, autoInc);
                const ExchangeFields &field = caps.Exchange(dl, autoInc);
                EXPECT_EQ(field.start == TxStart::NextSerial, serial(form));
                // A text: the own fixed exchange, or the one sent last where the operator keeps it.
                const bool text = field.start == TxStart::MyNum || field.start == TxStart::MyCQ ||
                                  field.start == TxStart::LastListRow;
                EXPECT_EQ(text, form == SentForm::Text || form == SentForm::Zone);
                EXPECT_EQ(field.start == TxStart::Empty, form == SentForm::None);
                EXPECT_EQ(field.txVisible, form != SentForm::None);
                EXPECT_EQ(caps.SentSerial(dl, autoInc), serial(form));
            }
        }
    }
}

// The own station's rows named MyInfo_n, in writing order.
QList<DBModul::PrefsRow> MyInfoRows(const QList<DBModul::PrefsRow> &rows) {
    QList<DBModul::PrefsRow> out;
    for (const DBModul::PrefsRow &row : rows)
        if (row.first.startsWith("MyInfo_"))
            out << row;
    return out;
}

// The settings' info rows, Save's prefs rows and New Log's prefs rows lay out the record's
// own-station fields: caption, read-only state, the value shown and the row each is stored under.
TEST(ContestRecord, TheOwnStationFieldsAreTheRecordsOnEveryPath) {
    const QString typed[3] = {"B01", "14", "Eu"};
    for (const ContestCase &c : kCases) {
        const ContestType &caps = ContestCaps(c.index);
        const OwnFieldSet own = caps.OwnStation();
        for (const bool german : {false, true}) {
            SCOPED_TRACE(std::string(caps.name) + (german ? ", German station" : ""));
            MainState s;
            s.contest.ContestIdx = c.index;
            s.own.MyDXCC = "DL";
            s.own.MyCQ = 14;
            s.own.MyITU = 28;
            s.own.MyCnt = "EU";
            s.own.MyNum = "599 B01";
            s.own.DL = german;
            const QString shownText[] = {"", "DL", "14", "28", "EU", "599 B01"}; // by OwnValue
            const settings::InfoLayout layout = settings::LayoutInfo(s, settings::DefinitionInfo{});

            settings::OwnStationForm form;
            form.call = "DL1XYZ";
            form.locator = "JO31AB";
            form.info0Shown = german;
            DBModul::NewLogInput in;
            in.row = c.index;
            in.call = "DL1XYZ";
            in.locator = "JO31AB";
            in.germanVisible = german;
            for (int i = 0; i < 3; ++i) {
                form.info[size_t(i)] = typed[i];
                in.info[i] = typed[i];
            }
            const QList<DBModul::PrefsRow> saved = MyInfoRows(settings::OwnStationRows(c.index, form));
            const QList<DBModul::PrefsRow> created = MyInfoRows(DBModul::PlanNewLog(in).prefs);
            EXPECT_EQ(saved, created) << "Save stores the rows New Log made";

            for (size_t i = 0; i < own.size(); ++i) {
                SCOPED_TRACE("field " + std::to_string(i));
                const OwnField &f = own[i];
                const bool shown = f.used && (caps.ownInfo != OwnInfo::WAG || german);
                const settings::InfoField &field = layout.field[i];
                EXPECT_EQ(field.shown, shown);
                const DBModul::PrefsRow row{QString::fromLatin1(f.prefsRow), typed[i]};
                EXPECT_EQ(saved.contains(row), shown);
                EXPECT_EQ(created.contains(row), shown);
                if (!f.used)
                    continue;
                ASSERT_NE(f.caption, nullptr);
                EXPECT_FALSE(QString(f.caption).isEmpty());
                EXPECT_TRUE(QString(f.prefsRow).startsWith("MyInfo_")) << "a built-in contest's row";
                EXPECT_EQ(field.caption, std::optional<QString>(f.caption));
                const std::optional<bool> readOnly =
                    f.lock == OwnLock::Kept ? std::nullopt : std::optional<bool>(f.lock == OwnLock::ReadOnly);
                EXPECT_EQ(field.readOnly, readOnly);
                if (shown) {
                    EXPECT_EQ(field.value, std::optional<QString>(shownText[int(f.value)]));
                }
            }
        }
    }
}

class ContestRecordLog : public EntryTest {
protected:
    PrevQsoInput Input(const QString &call, const QString &band, const QString &mode) {
        PrevQsoInput in;
        in.call = call;
        in.band = band;
        in.mode = mode;
        in.bandIndex = DXCC::mBandtox(band);
        const Country country = DXCC::GetDXCC(call, QStringLiteral("2024-03-16"));
        in.labelDxcc = country.DXCC;
        in.labelCnt = country.Cnt;
        in.labelZone = QString::number(country.Zone);
        return in;
    }
    PrevQsoResult Check(const PrevQsoInput &in) {
        checks.SetEntryLine(in.bandIndex, true);
        return CheckPrevQso(in, checks);
    }
};

// The previous-QSO check: what it fills in from the earlier QSO on another band, and the dupe
// of a second QSO on the same band in another mode.
TEST_F(ContestRecordLog, ThePreviousQsoFillsWhatStaysTheStations) {
    for (const ContestCase &c : kCases) {
        const ContestType &caps = ContestCaps(c.index);
        SCOPED_TRACE(caps.name);
        OpenLog(c.index, c.myCnt, c.myDxcc);
        Log(c.call, c.band, "CW", c.rx, "2024-03-16 10:00:00", c.locator);
        const QString other = caps.vhfBands ? "70cm" : "40m";
        const PrevQsoResult r = Check(Input(c.call, other, "CW"));
        ASSERT_TRUE(r.ran);
        EXPECT_FALSE(r.dupe);
        const std::optional<QString> filled = c.filled ? std::optional<QString>(*c.filled) : std::nullopt;
        EXPECT_EQ(r.numRx, filled);
        EXPECT_EQ(r.rxLocator.value_or(QString()), c.rxLocator);
        if (caps.serial == SerialKind::Always) {
            EXPECT_EQ(r.numRx, std::nullopt) << "a serial is new in every QSO";
        }
        EXPECT_EQ(Check(Input(c.call, c.band, "SSB")).dupe, c.bandDupe);
        EXPECT_TRUE(Check(Input(c.call, c.band, "CW")).dupe);
        scoring.Close();
        DBModul::Close();
    }
}

} // namespace
