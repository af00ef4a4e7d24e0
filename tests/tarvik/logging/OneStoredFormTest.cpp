// One QSO is stored alike whichever path brings it: the exchange an operator types (a report
// before it, glued to it or not, a part of the call after it, small letters, blanks) stored by
// Return, the same words saved on the edit page (split as Return split them, or typed there over
// what the page showed), and a record of another logger's ADIF file that
// carries the typed text in SRX_STRING give the same exchange columns, or are all refused; a
// stored row saved again on the edit page stays as it is. Random exchanges of every contest's
// words, many seeds.
#include "tests/tarvik/contest/ContestTestSupport.h"
#include "tests/tarvik/contest/DefinitionTestSupport.h"

#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/ContestRules.h"
#include "tarvik/contest/PluginEngine.h"
#include "tarvik/entry/EntryFields.h"
#include "tarvik/logging/EditQso.h"
#include "tarvik/logging/NewQso.h"
#include "tarvik/logio/LogImport.h"

#include "common/country/DXCC.h"

#include <random>

namespace {

using namespace tarvik;
using namespace tarvik::logging;

// A log of a contest: its index, whether the own station is German, the mode of its QSOs, the
// rules of a definition.
struct LogCase {
    const char *what;
    // The index and dl also go into the random seed. The definition logs share both, so for one
    // seed they get the same calls and words and differ only in how their rules read them.
    int contest;
    bool dl;
    // Empty for a built-in contest; the test takes a filled one as the sign to build rules and an
    // engine.
    std::function<void(contestdef::ContestDefinition &)> definition;
};

const LogCase kLogs[] = {
    {"CQ WW", kWWDX, true, {}},
    {"Field Day", kFieldDay, true, {}},
    {"IARU", kIARU, true, {}},
    {"WAG in Germany", kWAG, true, {}},
    {"WAG abroad", kWAG, false, {}},
    {"WAEDC", kWAEDC, true, {}},
    {"WPX", kWPX, true, {}},
    {"ARRL DX, DX side", kARRLDXSide, true, {}},
    {"ARRL DX, W/VE side", kARRLWVESide, true, {}},
    {"unsupported", kUnsupported, true, {}},
    {"VHF", kVHF, true, {}},
    {"serial and state", kDefinitionFile, true, [](contestdef::ContestDefinition &d) { d.RXNumber = 2; }},
    {"optional serial", kDefinitionFile, true,
     [](contestdef::ContestDefinition &d) {
         d.RXNumber = 2;
         d.WhichPartIsMulti = 5;
     }},
    {"name and state", kDefinitionFile, true,
     [](contestdef::ContestDefinition &d) {
         d.RXNumber = 3;
         d.WhichPartIsMulti = 5;
     }},
    {"a text", kDefinitionFile, true, [](contestdef::ContestDefinition &d) { d.RXNumber = 1; }},
};

const QStringList kCalls{"K1A", "W2B", "VE3C", "DL1D", "DL9E", "F5F", "JA1G", "KH6H", "UA9I", "PA3J", "VK2K"};
// Many words fit more than one role, which is what the readers must agree on: 599 may be a report
// or a number, 5nn12 is a report glued to a number, and /p belongs to the call. Small and capital
// letters are mixed, since the stored form must not depend on them.
const QStringList kWords{"599", "5nn", "579",  "59",    "5",     "05",   "14",     "25",     "45",
                         "7",   "007", "1234", "ma",    "on",    "NY",   "xx",     "ted",    "ham",
                         "2a",  "epa", "dx",   "b01",   "p03",   "darc", "jo31ab", "jn87ab", "jo62",
                         "100", "kw",  "/p",   "5nn25", "599tx", "5nn12"};

// The country file of the tests, with the band table of the log's contest.
class OneStoredForm : public contesttest::ScoringCountryTest {
protected:
    // The base class goes first because the environment is built from its countryDir. The pointer
    // is kept so that the test can switch the band table for each log.
    void SetUp() override {
        contesttest::ScoringCountryTest::SetUp();
        env = countrytest::UseEnvironment(countryDir.path());
    }
    // The environment is global to the country code, so it is taken away here; otherwise later
    // tests would go on using this fixture's.
    void TearDown() override {
        contesttest::ScoringCountryTest::TearDown();
        CountryEnv::SetEnvironment(nullptr);
    }
    std::shared_ptr<CountryEnv::FixedEnvironment> env;
};

TEST_F(OneStoredForm, ReturnTheEditPageAndTheImportStoreAlike) {
    const int seeds = 30, qsos = 24;
    int stored = 0, refused = 0;
    for (int seed = 1; seed <= seeds; ++seed)
        for (const LogCase &log : kLogs) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " " << log.what);
            // Each log has its own generator seeded from the loop values, so a failing seed and
            // log named in the trace can be run again without the ones before it.
            std::mt19937 rng(unsigned(seed * 131 + log.contest * 7 + int(log.dl)));
            const auto pick = [&](const QStringList &from) {
                return from.at(std::uniform_int_distribution<int>(0, int(from.size()) - 1)(rng));
            };
            ContestContext ctx = contesttest::OwnDL(log.contest);
            ctx.DL = log.dl;
            OpenLog(ctx);
            std::shared_ptr<Plugin::Engine> engine;
            Plugin::Rules rules;
            // For a built-in contest engine stays null and rules stay at their defaults, and both
            // are passed on like that below.
            if (log.definition) {
                rules = contesttest::RulesOf([&](contestdef::ContestDefinition &d) {
                    log.definition(d);
                    d.AllowedModes = 2;
                    for (int b : contestdef::kBands)
                        d.AllowedBand[b] = true;
                });
                engine = std::make_shared<Plugin::Engine>(rules);
                // The log must be open by now; the engine is shared with the scoring and is given
                // to the import as well.
                scoring.SetDefinitionRules(engine);
            }
            LogOwner owner;
            owner.contestIdx = log.contest;
            // Taken from the contest's own description, not from whether the case has a
            // definition.
            owner.pluginContest = !ContestCaps(log.contest).builtin;
            owner.dl = log.dl;
            owner.myCQ = 14;
            owner.myCnt = "Eu";
            owner.myLocator = "JO31AB";
            owner.myNum = log.contest == kARRLDXSide ? "100" : "MA";
            owner.station = "Run";
            owner.op = "DL1OP";
            const bool vhf = ContestCaps(log.contest).vhfBands;
            // One environment serves all logs, so this is set in both directions; a value left
            // from the VHF log would give the definition logs after it the wrong band table.
            env->vhfContest = vhf;
            const QString band = vhf ? "2m" : "20m";
            const QString sent = log.contest == kWWDX ? "14" : "5";

            // What Return made of each QSO. It is kept because the import runs once for the whole
            // log, after the loop, and is then checked against it.
            struct Expected {
                bool refused;
                QString time, numrx, numtx, cq, m2, rstrx;
            };
            std::vector<Expected> expected;
            QByteArray adif = "<eoh>\n";
            for (int i = 0; i < qsos; ++i) {
                // Of every five QSOs three are CW, one RTTY and one SSB, so reports of two and of
                // three digits both occur.
                const QString mode = i % 5 == 4 ? "SSB" : i % 5 == 3 ? "RTTY" : "CW";
                const bool phone = mode == "SSB";
                // The two added letters depend on i alone and differ for each QSO, so no call
                // comes twice in a log and no QSO is a dupe. For i = 3 and K1A the call is K1ADA.
                const QString call = pick(kCalls) + QChar('A' + i % 26) + QChar('A' + i / 26);
                QStringList typedWords;
                // Zero words are drawn too, which tests an empty exchange.
                const int n = std::uniform_int_distribution<int>(0, 3)(rng);
                for (int w = 0; w < n; ++w)
                    typedWords << pick(kWords);
                const QString typed = typedWords.join(rng() % 4 == 0 ? "  " : " ");
                // Each QSO has its own minute, from 10:00 to 10:23. The time is the key by which
                // the imported row is found again, so qsos must not exceed 60.
                const QString time = QString("2024-10-26 10:%1:00").arg(i, 2, 10, QChar('0'));
                const Country country = DXCC::GetDXCC(call, "2024-10-26");

                // The entry line's split, as Return's window does it.
                const ExchangeForm &form = DescriptionOf(ctx, engine.get()).Received(ctx, country.DXCC, mode);
                // Only a VHF log reads a locator apart from the serial; elsewhere the locator
                // stays empty and the whole exchange is in one text.
                const entry::SerialAndLocator both =
                    vhf ? entry::ReadSerialAndLocator(form, typed, QString(), phone)
                        : entry::SerialAndLocator{ReadReceived(form, typed, phone), {}};
                // A report typed before the exchange wins over the mode's default.
                const QString rst = both.read.report.value_or(DefaultReport(mode));
                EntryValues e;
                // A part such as /p typed after the exchange moves to the call. The country is
                // then looked up anew from the longer call, because such a part can change it.
                e.call = call + both.read.callSuffix;
                e.band = band;
                e.mode = mode;
                e.rstRX = rst;
                e.rstTX = DefaultReport(mode);
                e.numRX = both.read.exchange;
                e.numTX = sent;
                e.rxLocator = both.locator;
                const Country typedCountry = DXCC::GetDXCC(e.call, "2024-10-26");
                const NewQso r = PrepareQso(e, {}, owner, time, typedCountry, scoring, multi, rules);

                EditFields f;
                f.datetime = time;
                f.call = e.call;
                f.band = band;
                f.mode = mode;
                f.rstRX = rst;
                f.rstTX = e.rstTX;
                f.cq = QString::number(typedCountry.Zone);
                // The edit page has a single field for the received exchange, so serial and
                // locator are joined; trimming removes the blank left when either is empty.
                f.numRX = (e.numRX + " " + e.rxLocator).trimmed();
                f.numTX = vhf ? sent + " JO31AB" : sent;
                f.station = "Run";
                f.op = "DL1OP";
                // Every question is answered with yes, so a doubtful multiplier does not keep the
                // page from saving and only real refusals count.
                const EditPlan p = PlanEdit(f, owner, typedCountry, rules, [](Question) { return true; });

                SCOPED_TRACE(testing::Message() << call.toStdString() << " " << mode.toStdString() << " '"
                                                << typed.toStdString() << "'");
                // The message is evaluated only when the two disagree, and then exactly one is
                // refused, so the reason read is always there.
                EXPECT_EQ(bool(r.refused), bool(p.refused))
                    << (r.refused ? r.refused->reason : p.refused->reason).toStdString();
                if (!r.refused && !p.refused) {
                    for (const char *column : {"numrx", "numtx", "cq", "rstrx"})
                        EXPECT_EQ(r.row.Column(column), p.columns.Column(column)) << column;
                    // m2 is compared only where the contest keeps a value of the QSO in it; other
                    // uses of the column are left out.
                    if (RolesOf(ctx).m2 == ColumnRole::Value) {
                        EXPECT_EQ(r.row.Column("m2"), p.columns.Column("m2"));
                    }
                }
                // The words typed anew on the edit page (over other words the page showed), beside
                // the mode's report: read as Return reads them.
                EditFields retyped = f;
                // Call, report and exchange go back to what they were before the split, so the
                // page has to find the report and the call's suffix in the typed words itself.
                retyped.call = call;
                retyped.rstRX = DefaultReport(mode);
                retyped.numRX = typed;
                // This must differ from what is typed, so that the field counts as changed. No
                // draw can equal it, because the word list has no 1.
                retyped.numRXShown = QStringLiteral("1 XX");
                const EditPlan t =
                    PlanEdit(retyped, owner, typedCountry, rules, [](Question) { return true; });
                EXPECT_EQ(bool(r.refused), bool(t.refused))
                    << "typed on the edit page: "
                    << (r.refused ? r.refused->reason : t.refused->reason).toStdString();
                if (!r.refused && !t.refused) {
                    // The callsign is checked here as well, since this time the page itself had to
                    // move the suffix to the call.
                    for (const char *column : {"callsign", "numrx", "numtx", "cq", "rstrx"})
                        EXPECT_EQ(r.row.Column(column), t.columns.Column(column))
                            << "typed on the edit page: " << column;
                    if (RolesOf(ctx).m2 == ColumnRole::Value) {
                        EXPECT_EQ(r.row.Column("m2"), t.columns.Column("m2")) << "typed on the edit page";
                    }
                }
                if (!r.refused) {
                    // The stored row saved again on the edit page is read and stays as it is.
                    EditFields again = f;
                    // The fields now hold the stored form, for example a padded serial, which must
                    // be readable as input and come out unchanged.
                    again.numRX = r.row.Column("numrx");
                    again.numRXShown = again.numRX.toLower(); // as shown, whatever its letter case
                    again.numTX = r.row.Column("numtx");
                    again.rstRX = r.row.Column("rstrx");
                    again.cq = r.row.Column("cq");
                    const EditPlan q =
                        PlanEdit(again, owner, typedCountry, rules, [](Question) { return true; });
                    EXPECT_FALSE(q.refused) << "stored " << again.numRX.toStdString() << ": "
                                            << (q.refused ? q.refused->reason.toStdString() : "");
                    if (!q.refused) {
                        for (const char *column : {"numrx", "numtx", "cq", "rstrx"})
                            EXPECT_EQ(r.row.Column(column), q.columns.Column(column))
                                << "saved again: " << column;
                    }
                }
                // A refused QSO is entered as well, so that its absence after the import can be
                // checked; its other columns are then not read.
                expected.push_back({bool(r.refused), time, r.row.Column("numrx"), r.row.Column("numtx"),
                                    r.row.Column("cq"), r.row.Column("m2"), r.row.Column("rstrx")});

                // ADIF lengths are counted here in bytes of the UTF-8 text, so the value is
                // converted before it is measured: "ma on" gives a length of 5.
                const auto field = [](const char *name, const QString &value) {
                    const QByteArray v = value.toUtf8();
                    return "<" + QByteArray(name) + ":" + QByteArray::number(v.size()) + ">" + v;
                };
                // The call goes in without its suffix and no received report is written, so the
                // import must get both from srx_string or fall back to the mode's report.
                adif += field("call", call) + field("qso_date", "20241026") +
                        field("time_on", QString("10%1").arg(i, 2, 10, QChar('0'))) + field("band", band) +
                        field("mode", mode) + field("rst_sent", e.rstTX) + field("stx", sent);
                if (!typed.isEmpty())
                    adif += field("srx_string", typed);
                adif += "<eor>\n";
            }

            logio::ImportSettings s;
            s.contestIdx = log.contest;
            s.dl = log.dl;
            s.myCnt = "Eu";
            s.definition = engine;
            // The import gets the same own-station values as the owner above; a difference here
            // would show up as differing columns.
            s.own.myCQ = owner.myCQ;
            s.own.myNum = owner.myNum;
            s.own.myLocator = owner.myLocator;
            s.own.dl = log.dl;
            const logio::ImportOutcome o = logio::ImportAdif(db, adif, s);
            // An error concerns the import as a whole. Refused records are expected and must not
            // set it.
            ASSERT_TRUE(o.error.isEmpty()) << o.error.toStdString();
            for (const Expected &x : expected) {
                SCOPED_TRACE(x.time.toStdString());
                fw::RecordSet rs = db.SQLSelect(
                    "SELECT numrx, numtx, cq, m2, rstrx FROM logbook WHERE datetime = ?1", {x.time});
                // A refused record must leave no row. The counts have to match before the fields
                // are read, so a mismatch ends the test.
                ASSERT_EQ(rs.RecordCount() == 0, x.refused) << o.problems.join("\n").toStdString();
                if (x.refused) {
                    ++refused;
                    continue;
                }
                ++stored;
                EXPECT_EQ(rs.Field(0).StringValue(), x.numrx);
                EXPECT_EQ(rs.Field(1).StringValue(), x.numtx);
                EXPECT_EQ(rs.Field(2).StringValue(), x.cq);
                if (RolesOf(ctx).m2 == ColumnRole::Value) {
                    EXPECT_EQ(rs.Field(3).StringValue(), x.m2);
                }
                EXPECT_EQ(rs.Field(4).StringValue(), x.rstrx);
            }
            // The scoring works on the open log and is closed before the database; the next log
            // opens both again.
            scoring.Close();
            db.Close();
        }
    // Both outcomes are tried well.
    EXPECT_GT(stored, seeds * qsos);
    // Each QSO is counted once, 30 seeds x 15 logs x 24 QSOs = 10800 in all, and more than 720
    // must fall on either side. Otherwise a change that refuses or accepts nearly everything could
    // pass, as all paths would still agree.
    EXPECT_GT(refused, seeds * qsos);
}

} // namespace
