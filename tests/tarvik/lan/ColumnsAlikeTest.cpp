// Every column of every QSO ends alike at every station of a team: three stations log QSOs as
// the entry line's Return does and edit them as the Edit QSO window does, in every built-in
// contest and in two definition-file contests (one that counts call areas); their logs are
// compared column by column. QSOs imported from an ADIF file reach the partners like typed
// ones, and a later edit of one applies there.
#include "tests/common/TestSupport.h"
#include "tests/common/country/CountryTestSupport.h"
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/PluginEngine.h"
#include "tarvik/logdb/LogRow.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logging/EditQso.h"
#include "tarvik/logging/NewQso.h"
#include "tarvik/logio/LogImport.h"

#include "common/contestdef/ContestDefinition.h"
#include "common/country/DXCC.h"

namespace {

using namespace lantest;
using namespace tarvik;

// The QSOs of every case, at stations 0, 1 and 2; the received exchange is the case's.
struct Typed {
    int at;
    const char *call, *band, *mode;
};
constexpr int kTyped = 8;
const Typed kContacts[kTyped] = {
    {0, "DL1ABC", "20m", "CW"},  {1, "K1ABC", "20m", "CW"},
    {2, "XX1ABC", "20m", "CW"},  {0, "DL1ABC", "20m", "CW"}, // a dupe: no points
    {1, "UA9ABC", "40m", "SSB"}, {2, "W5XYZ", "15m", "CW"},
    {0, "PA3ABC", "20m", "CW"},  {1, "VE3ABC", "10m", "CW"},
};

// A column of the row of a call, as every station should hold it after the edits.
struct Held {
    const char *call, *column, *value;
};

struct Case {
    const char *name;
    int contest;                  // kDefinitionFile: the rules of definition
    std::function<bool()> define; // loads the definition (Plugin::Model())
    const char *rx[kTyped];       // received exchange as typed
    const char *locator[kTyped];  // VHF: received locator
    const char *band;             // all QSOs on this band (nullptr: the contact's)
    const char *editedRx;         // the received exchange K1ABC's edit gives
    const char *otherBand;        // the band UA9ABC's edit gives
    std::vector<Held> held;
};
void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

// A definition file that counts W, VE and VK by call area: the entity (or its call area) is
// multiplier 1, once per band; 40 m carries no multiplier.
bool CallAreasDefinition(const QString &folder) {
    contestdef::ContestDefinition d;
    d.ContestName = QStringLiteral("Areas");
    d.AllowedModes = 2;
    d.RXNumber = 1;
    d.Multi_1 = 1;
    d.UseCallAreas = true;
    d.CallAreasToUse = QStringLiteral("W, VE, VK");
    d.MultiPerBand = true;
    for (int b : contestdef::kBands) {
        d.AllowedBand[b] = true;
        d.BandMulti[b] = b == 3 ? 0 : 1;
    }
    for (int g = 1; g <= 7; ++g) {
        d.Points[g] = 1;
        d.Points[21 + g] = 2;
        d.Points[42 + g] = 3;
    }
    if (!contestdef::SaveDefinition(d, folder + "/Areas.plist").ok())
        return false;
    return Plugin::Init("Areas.plist", folder).ok();
}

QString ScratchPlugins() {
    static QTemporaryDir dir;
    return dir.path();
}

const Case kCases[] = {
    {"DXpedition", kDXpedition, {}, {"", "QSL via W1AW", "", "", "", "", "", ""}, {}, nullptr, "", "20m", {}},
    {"WWDX",
     kWWDX,
     {},
     {"14", "5", "16", "14", "", "4", "14", ""}, // a call the country file cannot place has a zone typed
     {},
     nullptr,
     "3",
     "20m",
     {{"XX1ABC", "cq", "16"}, {"UA9ABC", "cq", "17"}}},
    {"FieldDay",
     kFieldDay,
     {},
     {"1A EMA", "2B WMA", "1A WMA", "1A EMA", "3A DX", "1D STX", "1A DX", "1A ONE"},
     {},
     nullptr,
     "4A CT",
     "20m",
     {}},
    {"IARU", kIARU, {}, {"28", "8", "15", "28", "DARC", "7", "27", ""}, {}, nullptr, "", "20m", {}},
    {"WAG",
     kWAG,
     {},
     {"B01", "5", "12", "B01", "NM", "7", "3", "9"},
     {},
     nullptr,
     "C05",
     "20m",
     {{"DL1ABC", "m2", "B"}, {"DL1ABC", "points", "3"}, {"PA3ABC", "points", "0"}}},
    {"WAEDC", kWAEDC, {}, {"1", "2", "3", "4", "5", "6", "7", "8"}, {}, nullptr, "12", "20m", {}},
    {"WPX", kWPX, {}, {"1", "2", "3", "4", "5", "6", "7", "8"}, {}, nullptr, "12", "20m", {}},
    {"ARRLDXSide",
     kARRLDXSide,
     {},
     {"100", "MA", "100", "100", "100", "TX", "100", "ON"},
     {},
     nullptr,
     "CT",
     "20m",
     {{"PA3ABC", "points", "0"}}},
    {"ARRLWVESide",
     kARRLWVESide,
     {},
     {"100", "100", "100", "100", "100", "100", "100", "100"},
     {},
     nullptr,
     "5",
     "20m",
     {{"K1ABC", "points", "0"}, {"PA3ABC", "points", "3"}}},
    {"Unsupported",
     kUnsupported,
     {},
     {"abc", "1", "x", "abc", "2", "3", "4", "5"},
     {},
     nullptr,
     "zz",
     "20m",
     {}},
    {"VHF",
     kVHF,
     {},
     {"1", "2", "3", "4", "5", "6", "7", "8"},
     {"JN48CD", "JN79AB", "JO50AA", "JN48CD", "ko85aa", "EM12KX", "JO22AB", "FN03AB"},
     "2m",
     "004 io91wm", // the locator stored in capitals, here and at the partners
     "70cm",
     {{"K1ABC", "m1", "IO91"},
      {"K1ABC", "numrx", "004 IO91WM"},
      {"UA9ABC", "numrx", "005 KO85AA"},
      {"UA9ABC", "m1", "KO85"},
      {"VE3ABC", "m1", "FN03"},
      {"XX1ABC", "m1", "JO50"},
      {"XX1ABC", "numrx", "003 JO50AA"}}},
    {"Helvetia",
     kDefinitionFile,
     [] {
         return Plugin::Init("Helvetia Contest.plist", testsupport::TestData("../../resources/Plugins")).ok();
     },
     {"5 BE", "1 ZH", "2 XX", "5 BE", "3 GE", "4 AG", "6 ZH", "7 VD"},
     {},
     nullptr,
     "9 UR",
     "20m",
     {}},
    {"CallAreas",
     kDefinitionFile,
     [] { return CallAreasDefinition(ScratchPlugins()); },
     {"1", "2", "3", "4", "5", "6", "7", "8"},
     {},
     nullptr,
     "12",
     "20m",
     {{"XX2ABC", "callarea", ""},
      {"K0ABC", "callarea", "W0"},
      {"K1ABC", "callarea", "W1"},
      {"UA9ABC", "callarea", "UA9"},
      {"VE3ABC", "callarea", "VE3"}}},
};

// Three stations of one contest, with the country file of the tests.
class Team : public FakeLan {
protected:
    void SetUp() override {
        ASSERT_TRUE(countryDir.isValid());
        countrytest::MakeCountryFile(countryDir.filePath("DXCC.rsd"),
                                     countrytest::TestData("dxcc_fixture.sql"), false);
        env = countrytest::UseEnvironment(countryDir.path());
        ASSERT_TRUE(DXCC::LoadTables(countryDir.filePath("DXCC.rsd")).ok());
        Plugin::DeInit();
    }
    void TearDown() override {
        nodes.clear();
        Plugin::DeInit();
        DXCC::ClearTables();
        CountryEnv::SetEnvironment(nullptr);
    }

    // Three stations on the contest, each paired with the others.
    void Three(int contest, const std::function<bool()> &define = {}) {
        if (define) {
            ASSERT_TRUE(define()) << "the definition does not load";
        }
        for (const char *name : {"S1", "S2", "S3"}) {
            LanStation &s = Add(name, contest);
            ContestContext ctx = s.Score().Context();
            ctx.MyLocator = QStringLiteral("JO31AB");
            s.Score().SetContext(ctx);
            if (contest == kDefinitionFile)
                s.Score().SetDefinitionRules(std::make_shared<Plugin::Engine>(Plugin::Model()));
        }
        ASSERT_TRUE(Pair(0, 1));
        ASSERT_TRUE(Pair(0, 2));
        ASSERT_TRUE(Pair(1, 2));
    }

    logging::LogOwner Owner(LanStation &s) const {
        logging::LogOwner o;
        o.contestIdx = s.ContestIdx();
        o.pluginContest = o.contestIdx == kDefinitionFile;
        o.myCQ = 14;
        o.myCnt = s.Score().Context().MyCnt;
        o.myLocator = QStringLiteral("JO31AB");
        o.station = s.Station();
        o.op = s.Op();
        return o;
    }

    // The entry line's Return: the country of the call, the row the logging prepares (its
    // questions answered with OK), stored through the log layer.
    std::int64_t Return(LanStation &s, const QString &stamp, const logging::EntryValues &e) {
        const Country country = DXCC::GetDXCC(e.call.toUpper(), stamp.left(10));
        MultiTable multi{};
        const logging::NewQso n =
            logging::PrepareQso(e, {}, Owner(s), stamp, country, s.Score(), multi, Plugin::Model());
        EXPECT_FALSE(n.refused) << n.refused->reason.toStdString();
        const DBModul::WriteResult w = DBModul::LogWriter(s.Db(), s.Events()).Insert(n.row);
        EXPECT_TRUE(w.ok) << w.error.toStdString();
        return w.ok ? w.id : -1;
    }

    // The Edit QSO window: its fields as it fills them from the row, changed, planned and saved.
    void EditWindow(LanStation &s, const QString &call,
                    const std::function<void(logging::EditFields &)> &change) {
        const std::int64_t id = IdOf(s, call);
        const std::optional<DBModul::LogRow> row = DBModul::ReadLogRow(s.Db(), id);
        ASSERT_TRUE(row) << call.toStdString() << " is not at " << s.Station().toStdString();
        logging::EditFields f;
        f.datetime = row->datetime;
        f.call = row->callsign;
        f.band = row->band;
        f.mode = row->mode;
        f.rstTX = QString::number(row->rsttx);
        f.rstRX = QString::number(row->rstrx);
        f.cq = QString::number(row->cq);
        if (ContestCaps(s.ContestIdx()).exchange) {
            f.numTX = row->numtx;
            f.numRX = row->numrx;
        }
        f.station = row->trcvr;
        f.op = row->op;
        change(f);
        const Country country = DXCC::GetDXCC(f.call.trimmed(), f.datetime.left(10));
        const logging::EditPlan plan =
            logging::PlanEdit(f, Owner(s), country, Plugin::Model(), [](logging::Question) { return true; });
        ASSERT_FALSE(plan.declined);
        ASSERT_FALSE(plan.refused) << plan.refused->reason.toStdString();
        EXPECT_EQ(DBModul::LogWriter(s.Db(), s.Events()).Update(id, plan.columns).status,
                  DBModul::RowWrite::Written);
    }

    // Every queue empty: every change is applied everywhere.
    bool Settled() {
        return time.RunUntil([&] { return Drained(); }, 60000);
    }

    void ExpectSameScores() {
        for (size_t i = 1; i < nodes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(At(int(i)).Score().TotalPoints().score, At(0).Score().TotalPoints().score);
        }
        for (size_t i = 0; i < nodes.size(); ++i)
            EXPECT_EQ(At(int(i)).Score().Rebuild(), 0)
                << "the marks of " << At(int(i)).Station().toStdString()
                << " are not what the whole log gives";
    }

    // The Import dialog's run on its own connection to the station's log, then what the main
    // window does once it ended: the log rescored and one reload with the QSOs stored.
    logio::ImportOutcome Import(LanStation &s, const QByteArray &adif) {
        logio::ImportOutcome o;
        {
            fw::Database run;
            run.DatabaseFile = s.Cfg().logPath;
            EXPECT_TRUE(run.Connect());
            logio::ImportSettings settings;
            settings.contestIdx = s.ContestIdx();
            settings.myCnt = s.OwnContinent();
            o = logio::ImportAdif(run, adif, settings);
            run.Close();
        }
        EXPECT_GE(s.Score().Rebuild(), 0);
        DBModul::LogWriter(s.Db(), s.Events()).Reloaded(LogEvent::Origin::Import, o.ids);
        return o;
    }

    QTemporaryDir countryDir;
    std::shared_ptr<CountryEnv::FixedEnvironment> env;
};

class ColumnsAlike : public Team, public ::testing::WithParamInterface<Case> {};

TEST_P(ColumnsAlike, LoggedAndEditedQsos) {
    const Case &c = GetParam();
    Three(c.contest, c.define);
    for (int i = 0; i < kTyped; ++i) {
        const Typed &t = kContacts[i];
        logging::EntryValues e;
        e.call = t.call;
        e.band = c.band ? c.band : t.band;
        e.mode = t.mode;
        e.rstRX = e.rstTX = logging::DefaultReport(t.mode);
        e.numRX = c.rx[i];
        e.numTX = QString::number(i + 1);
        e.rxLocator = c.locator[i];
        ASSERT_GT(Return(At(t.at), Time(60 * i), e), 0) << t.call;
    }
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    EXPECT_TRUE(SameColumns()) << "after logging";

    // A call the country file cannot place, a changed exchange, another band, another call area.
    EditWindow(At(1), "DL1ABC", [](logging::EditFields &f) { f.call = "XX2ABC"; });
    EditWindow(At(2), "K1ABC", [&](logging::EditFields &f) { f.numRX = c.editedRx; });
    EditWindow(At(0), "UA9ABC", [&](logging::EditFields &f) { f.band = c.otherBand; });
    EditWindow(At(0), "W5XYZ", [](logging::EditFields &f) { f.call = "K0ABC"; });
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    EXPECT_TRUE(SameColumns()) << "after the edits";
    ExpectSameScores();
    for (const Held &h : c.held)
        for (size_t i = 0; i < nodes.size(); ++i)
            EXPECT_EQ(
                At(int(i))
                    .Db()
                    .SQLScalar(QStringLiteral("SELECT %1 FROM logbook WHERE callsign = ?1").arg(h.column),
                               {h.call})
                    .StringValue(),
                h.value)
                << h.call << " " << h.column << " at " << At(int(i)).Station().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryContest, ColumnsAlike, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// QSOs imported at S1 reach S2 and S3 as typed ones do, with every column alike and the same
// score; S1's edit of one then applies there.
TEST_F(Team, ImportedQsosReachThePartners) {
    Three(kWPX);
    logging::EntryValues e;
    e.call = "PA3ABC";
    e.band = "20m";
    e.mode = "CW";
    e.rstRX = e.rstTX = "599";
    e.numRX = "7";
    e.numTX = "1";
    ASSERT_GT(Return(At(1), Time(0), e), 0);
    const QByteArray adif =
        "<CALL:6>DL1ABC<QSO_DATE:8>20240316<TIME_ON:6>100100<BAND:3>20M<MODE:2>CW<SRX:1>5<EOR>\n"
        "<CALL:5>K1ABC<QSO_DATE:8>20240316<TIME_ON:6>100200<BAND:3>40M<MODE:2>CW<SRX:2>12<EOR>\n"
        "<CALL:6>XX1ABC<QSO_DATE:8>20240316<TIME_ON:6>100300<BAND:3>20M<MODE:2>CW<SRX:1>3<EOR>\n"
        "<CALL:6>DL1ABC<QSO_DATE:8>20240316<TIME_ON:6>100400<BAND:3>20M<MODE:2>CW<SRX:1>4<EOR>\n"
        "<CALL:6>PA3ABC<QSO_DATE:8>20240316<TIME_ON:6>095900<BAND:3>20M<MODE:2>CW<SRX:1>6<EOR>\n";
    const logio::ImportOutcome o = Import(At(0), adif);
    ASSERT_EQ(o.stored, 5) << o.Summary().toStdString();
    EXPECT_EQ(At(0).Link().LastImport().qsos, 5);
    EXPECT_EQ(ImportQueuedText(At(0).Link().LastImport()).toStdString(),
              "The 5 imported QSOs are sent to the LAN partners: S2, S3.");
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    EXPECT_TRUE(SameColumns()) << "after the import";
    ExpectSameScores();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(At(i).Db().SQLScalar("SELECT count(*) FROM logbook").IntegerValue(), 6);

    EditWindow(At(0), "K1ABC", [](logging::EditFields &f) { f.call = "K0ABC"; });
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    EXPECT_TRUE(SameColumns()) << "after the edit of an imported QSO";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(
            At(i).Db().SQLScalar("SELECT count(*) FROM logbook WHERE callsign = 'K0ABC'").IntegerValue(), 1);
    ExpectSameScores();

    // The same file again adds only the QSO the edit changed.
    EXPECT_EQ(Import(At(0), adif).stored, 1);
    EXPECT_EQ(ImportQueuedText(At(0).Link().LastImport()).toStdString(),
              "The imported QSO is sent to the LAN partners: S2, S3.");
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(SameColumns());
    ExpectSameScores();
}

} // namespace
