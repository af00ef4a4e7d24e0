// The round trip export -> import -> export of every contest, built in and from a definition,
// against a small model of a QSO: random QSOs (calls, date-times in every form another program
// may write into a log, bands, modes and submodes, reports, exchanges of the contest's words in
// the form the log stores them, frequencies, operators, notes) stored in a log, written by the
// ADIF export, read into a new log of the contest and written again. Each QSO whose date and time
// the log holds comes back with every column the file carries as the model says (its date-time
// in the log's own form), the second file holds the same records as the first, and a QSO whose
// date-time is none is named by the import, never merged into another. Many seeds.
#include "tests/tarvik/contest/DefinitionTestSupport.h"
#include "tests/tarvik/logio/LogioTestSupport.h"

#include "tarvik/contest/RowBuilder.h"
#include "tarvik/logdb/LogRows.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logio/AdifReader.h"
#include "tarvik/logio/AdifWriter.h"
#include "tarvik/logio/LogImport.h"

#include "common/country/DXCC.h"

#include <random>

// A namespace of its own: the test files of the program are compiled in batches.
namespace adif_round_trip {

using namespace tarvik;
using namespace tarvik::logio;

struct RoundTripCase {
    const char *what;
    int contest;
    std::function<void(contestdef::ContestDefinition &)> definition;
};

const RoundTripCase kCases[] = {
    {"DX pedition", kDXpedition, {}},
    {"CQ WW", kWWDX, {}},
    {"Field Day", kFieldDay, {}},
    {"IARU", kIARU, {}},
    {"WAG", kWAG, {}},
    {"WAEDC", kWAEDC, {}},
    {"WPX", kWPX, {}},
    {"ARRL DX, DX side", kARRLDXSide, {}},
    {"ARRL DX, W/VE side", kARRLWVESide, {}},
    {"unsupported", kUnsupported, {}},
    {"VHF", kVHF, {}},
    {"serial, canton optional (Helvetia)", kDefinitionFile,
     [](contestdef::ContestDefinition &d) {
         d.RXNumber = 2;
         d.WhichPartIsMulti = 5;
         d.RxNumberName = "Canton";
     }},
    {"serial, DOK optional (DARC 10m)", kDefinitionFile,
     [](contestdef::ContestDefinition &d) {
         d.RXNumber = 2;
         d.RxNumberName = "DOK";
     }},
    {"a text", kDefinitionFile, [](contestdef::ContestDefinition &d) { d.RXNumber = 1; }},
    {"a serial", kDefinitionFile, [](contestdef::ContestDefinition &d) { d.RXNumber = 0; }},
    {"a name and a state", kDefinitionFile,
     [](contestdef::ContestDefinition &d) {
         d.RXNumber = 3;
         d.WhichPartIsMulti = 5;
     }},
};

// The words the exchanges are made of: serials, zones and reports of every shape, texts and
// DOKs that begin with digits, powers, classes, sections, states, locators.
const QStringList kWords{"281",  "599",  "123", "579", "014",  "7",     "12",    "1234",   "14",
                         "5",    "40",   "ZH",  "GE",  "MA",   "NY",    "ON",    "P03",    "B01",
                         "25AJ", "55L3", "F11", "KW",  "25KW", "100",   "2A",    "EPA",    "1D",
                         "DX",   "DARC", "TED", "R1",  "X",    "123AB", "599TX", "JO40AB", "JN87AB"};
const QStringList kCalls{"DL", "DK", "HB9", "W1", "K2", "VE3", "G4", "F5", "JA1", "OE1", "SP5", "ON4"};
const QStringList kHf{"160m", "80m", "40m", "20m", "15m", "10m"};
const QStringList kVhfBands{"2m", "70cm"};

// A date-time in one of the forms a program may write into a log; the form the log's own rows
// have (empty: the text holds no date and time of day).
struct When {
    QString text, stored;
};
When RandomWhen(std::mt19937 &rng, int i) {
    const QString day = QStringLiteral("2024-03-%1").arg(10 + i % 15, 2, 10, QChar('0'));
    const int h = int(rng() % 24), m = i % 60, s = int(rng() % 60);
    const QString hm = QStringLiteral("%1:%2").arg(h, 2, 10, QChar('0')).arg(m, 2, 10, QChar('0'));
    const QString hms = hm + QStringLiteral(":%1").arg(s, 2, 10, QChar('0'));
    switch (rng() % 10) {
    case 0:
        return {day + " " + hm, day + " " + hm + ":00"};
    case 1:
        return {day + "T" + hms, day + " " + hms};
    case 2:
        return {day + "T" + hms + "Z", day + " " + hms};
    case 3:
        return {day + " " + hms + ".250", day + " " + hms};
    case 4:
        return {day, {}};
    case 5:
        return {day + " " + QString::number(h), {}};
    case 6:
        return {QStringLiteral("n/a"), {}};
    default:
        return {day + " " + hms, day + " " + hms};
    }
}

class AdifRoundTrip : public logiotest::CountryLogTest {
protected:
    // The records of an ADIF file as the reader takes them, each its fields in order.
    static QStringList Records(const QByteArray &file) {
        QStringList out;
        AdifScanner scan(file);
        AdifRecordFields rec;
        while (scan.Next(rec)) {
            QStringList fields;
            for (const auto &[name, value] : rec.fields)
                fields << QString::fromUtf8(name) + "=" + QString::fromUtf8(value);
            if (rec.broken != AdifRefusal::None || rec.truncated)
                fields << QStringLiteral("(broken)");
            out << fields.join(" | ");
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // The records of one list the other lacks, for the failure's text.
    static QString Apart(const QStringList &a, const QStringList &b) {
        QStringList out;
        for (const QString &r : a)
            if (!b.contains(r) && out.size() < 6)
                out << "  " + r;
        return out.join('\n');
    }
};

TEST_F(AdifRoundTrip, EveryContestsExportReadBackIsTheSameQsosAndWritesTheSameFile) {
    const int seeds = qEnvironmentVariableIntValue("TARVIK_ROUND_TRIP_SEEDS") > 0
                          ? qEnvironmentVariableIntValue("TARVIK_ROUND_TRIP_SEEDS")
                          : 4;
    const int qsos = 40;
    int compared = 0, named = 0;
    for (int seed = 1; seed <= seeds; ++seed)
        for (const RoundTripCase &c : kCases) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " " << c.what);
            std::mt19937 rng(unsigned(seed * 7919 + c.contest * 31 + int(c.what[0])));
            const auto pick = [&](const QStringList &from) { return from.at(int(rng() % from.size())); };
            const ContestType &contest = ContestCaps(c.contest);
            env->contestIdx = c.contest;
            env->vhfContest = contest.vhfBands;
            std::shared_ptr<Plugin::Engine> engine;
            if (c.definition)
                engine = std::make_shared<Plugin::Engine>(
                    contesttest::RulesOf([&](contestdef::ContestDefinition &d) {
                        c.definition(d);
                        d.AllowedModes = 2;
                        for (int b : contestdef::kBands)
                            d.AllowedBand[b] = true;
                    }));
            const ContestContext ctx = DerivationContext(c.contest, true, "EU");

            // The model's QSOs, stored as the log holds them.
            Open(c.contest, QString());
            ASSERT_TRUE(DBModul::AddSubmodeColumn(db));
            const QStringList columns = db.ColumnNamesOf("logbook");
            std::map<QString, std::map<QString, QString>> expected; // call -> column -> value
            int noWhen = 0;
            for (int i = 0; i < qsos; ++i) {
                const When when = RandomWhen(rng, i);
                QSO q;
                q.Callsign =
                    pick(kCalls) + QChar('A' + i % 26) + QChar('A' + i / 26 % 26) + QChar('A' + seed % 26);
                const Country country = DXCC::GetDXCC(q.Callsign, QStringLiteral("2024-03-16"));
                q.DXCC = country.DXCC == QLatin1String("??") ? QString() : country.DXCC;
                q.Cnt = country.Cnt;
                q.cq = country.Zone;
                q.ITU = country.ITU;
                q.DateTime = when.stored.isEmpty() ? QStringLiteral("2024-03-16 10:00:00") : when.stored;
                q.Band = contest.vhfBands ? pick(kVhfBands) : pick(kHf);
                const int mode = int(rng() % 6);
                q.Mode = QStringList{"CW", "SSB", "RTTY", "BPSK", "FM", "HELL"}[mode];
                const QString submode =
                    q.Mode == "BPSK" ? QStringList{"", "PSK63", "QPSK31"}[int(rng() % 3)] : "";
                const bool phone = q.Mode == "SSB" || q.Mode == "FM";
                const auto report = [&] {
                    return phone ? int(10 * (1 + rng() % 5) + 1 + rng() % 9)
                                 : int(100 * (1 + rng() % 5) + 10 * (1 + rng() % 9) + 1 + rng() % 9);
                };
                q.rstRX = report();
                q.rstTX = report();
                QStringList words;
                for (int w = int(rng() % 3); w >= 0; --w)
                    words << pick(kWords);
                q.NumRX = words.join(' ');
                q.NumTX = QString::number(i + 1);
                q.op = i % 3 ? QStringLiteral("DL1OP") : QString();
                q.note = i % 4 ? QString() : QStringLiteral("Jörg <eor> 100%");
                q.QRGRX = i % 2 ? QStringLiteral("%1.5").arg(14000 + i) : QString();
                q.trcvr = QStringLiteral("Run");
                const BuiltRow built = BuildRow(ctx, engine.get(), q, RowOptions{true, false});
                if (built.refused)
                    continue;
                QSO s = built.q;
                s.DateTime = when.text;
                DBModul::LogRow row = DBModul::RowFromQso(s);
                row.submode = submode;
                row.qrgrx = q.QRGRX;
                fw::DatabaseRecord rec;
                for (const auto &[name, value] :
                     std::vector<std::pair<const char *, QString>>{{"datetime", row.datetime},
                                                                   {"callsign", row.callsign},
                                                                   {"band", row.band},
                                                                   {"mode", row.mode},
                                                                   {"submode", row.submode},
                                                                   {"dxcc", row.dxcc},
                                                                   {"cnt", row.cnt},
                                                                   {"numrx", row.numrx},
                                                                   {"numtx", row.numtx},
                                                                   {"op", row.op},
                                                                   {"note", row.note},
                                                                   {"qrgrx", row.qrgrx},
                                                                   {"trcvr", row.trcvr}})
                    if (columns.contains(QLatin1String(name)))
                        rec.Column(QLatin1String(name), value);
                rec.IntegerColumn("rstrx", row.rstrx);
                rec.IntegerColumn("rsttx", row.rsttx);
                rec.IntegerColumn("cq", row.cq);
                ASSERT_TRUE(db.InsertRecord("logbook", rec)) << db.ErrorMessage().toStdString();
                if (when.stored.isEmpty()) {
                    ++noWhen;
                    continue;
                }
                std::map<QString, QString> &x = expected[row.callsign];
                x["datetime"] = when.stored;
                x["band"] = row.band;
                x["mode"] = row.mode;
                x["submode"] = row.submode;
                x["rstrx"] = QString::number(row.rstrx);
                x["rsttx"] = QString::number(row.rsttx);
                x["dxcc"] = row.dxcc;
                x["cq"] = QString::number(row.cq);
                x["op"] = row.op;
                x["note"] = row.note;
                if (contest.exchange) {
                    x["numrx"] = row.numrx;
                    x["numtx"] = row.numtx;
                }
            }
            const BytesResult first = AdifText(db, ExportJob{c.contest, "DL1XYZ", std::nullopt});
            ASSERT_TRUE(first.ok()) << first.error.toStdString();
            db.Close();

            // Read into a new log of the contest and written again.
            Open(c.contest, QString());
            ImportSettings s;
            s.contestIdx = c.contest;
            s.dl = true;
            s.myCnt = "EU";
            s.definition = engine;
            s.own.dl = true;
            s.own.myCQ = 14;
            s.own.myNum = "B01";
            const ImportOutcome o = ImportAdif(db, first.bytes, s);
            EXPECT_EQ(o.stored, int(expected.size())) << o.problems.join("\n").toStdString();
            EXPECT_EQ(o.refused, noWhen) << o.problems.join("\n").toStdString();
            named += o.refused;
            fw::RecordSet rs = db.SQLSelect("SELECT * FROM logbook");
            for (; !rs.AtEOF(); rs.MoveNext()) {
                const QString call = rs.Field("callsign").StringValue();
                SCOPED_TRACE(call.toStdString());
                const auto it = expected.find(call);
                ASSERT_NE(it, expected.end());
                for (const auto &[column, value] : it->second)
                    EXPECT_EQ(rs.Field(column).StringValue().toStdString(), value.toStdString())
                        << column.toStdString();
                ++compared;
            }
            const BytesResult second = AdifText(db, ExportJob{c.contest, "DL1XYZ", std::nullopt});
            ASSERT_TRUE(second.ok());
            QStringList kept;
            for (const QString &r : Records(first.bytes))
                if (!r.contains(QLatin1String("app_tarvik_datetime=")))
                    kept << r;
            const QStringList again = Records(second.bytes);
            EXPECT_EQ(again.size(), kept.size());
            EXPECT_TRUE(again == kept) << "written again, not first:\n"
                                       << Apart(again, kept).toStdString() << "\nfirst, not again:\n"
                                       << Apart(kept, again).toStdString();
            db.Close();
        }
    EXPECT_GT(compared, seeds * 15 * 5);
    EXPECT_GT(named, seeds);
}

} // namespace adif_round_trip
