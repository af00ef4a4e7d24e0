// No stored QSO holds a value its contest cannot hold: records of random calls and exchanges
// (good ones, ones no contest holds, control characters, reports and parts of the call among
// them) imported into a log of each contest are stored exactly when a small model of the
// contest's exchange, read as the entry line reads typed words, takes them, and every stored row
// holds what the model allows; every other record is told. Many seeds.
#include "tests/common/country/CountryTestSupport.h"
#include "tests/tarvik/contest/DefinitionTestSupport.h"
#include "tests/tarvik/logio/LogioTestSupport.h"

#include "tarvik/logio/LogImport.h"

#include "common/country/DXCC.h"

#include <QRegularExpression>
#include <QSet>

#include <random>

using namespace tarvik::logio;

namespace {

const QStringList kCalls{"DL1ABC", "K1AB", "VE3EJ/P", "W6XYZ", "dl2xy",   "DL3AA/P", "//1",    "/P",
                         "K1AB/",  "C",    "X",       "DLABC", "K1AB//P", "K1-A",    "DL 1AB", "EA8\tAB"};
const QStringList kExchanges{
    "",     "4",      "14",       "40",         "41",       "0",       "599",    "5NN",       "599 4",
    "4 /P", "DARC",   "59945",    "12",         "012",      "12 NY",   "NY",     "2A EPA",    "1D WWA",
    "5A",   "2Z EPA", "2A XYZ",   "001 JO31AB", "001 jo31", "001 JO3", "JO31AB", "12A",       "B01",
    "B-01", "r1",     "12 NY ZZ", "5NN25",      "5nn1 NY",  "5NN",     "59925",  "599 12 NY", "001 JO31AB12"};

// Runs of control characters as blanks; the words of the text.
QStringList Words(const QString &text) {
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]+"));
    return QString(text).replace(control, QStringLiteral(" ")).split(' ', Qt::SkipEmptyParts);
}

bool Matches(const QString &text, const char *pattern) {
    return QRegularExpression(QStringLiteral("^(?:%1)$").arg(QLatin1String(pattern)),
                              QRegularExpression::CaseInsensitiveOption)
        .match(text)
        .hasMatch();
}

bool Number(const QString &w, int from, int to) {
    return Matches(w, "[0-9]{1,3}") && w.toInt() >= from && w.toInt() <= to;
}

// The words of a typed exchange as the contest reads them, with the call they belong to: a part
// of the call ("/P") to the call, a report glued to the exchange ("5NN25") apart where the
// exchange follows a report (not Field Day's), and a report before more words than the exchange
// has, or before an exchange that is whole without it ("599 12": the serial 12), left out.
struct Typed {
    QString call;
    QStringList words;
};
Typed Split(int contest, const QString &call, const QString &exchange) {
    const int words =
        contest == tarvik::kFieldDay || contest == tarvik::kVHF || contest == tarvik::kDefinitionFile ? 2 : 1;
    Typed t{call.trimmed().toUpper(), Words(exchange)};
    for (qsizetype i = t.words.size() - 1; i >= 0 && t.words.size() > 1; --i)
        if (Matches(t.words[i], "/[A-Z0-9]{1,4}")) {
            const QString part = t.words.takeAt(i).toUpper();
            if (!t.call.endsWith(part))
                t.call += part;
        }
    if (contest != tarvik::kFieldDay && !t.words.isEmpty() && Matches(t.words[0], "[1-5][1-9NEA]{2}.+") &&
        Matches(t.words[0], ".[1-9]*[NEA].*")) {
        const QString glued = t.words.takeFirst();
        t.words.prepend(glued.mid(3));
        t.words.prepend(glued.left(3));
    }
    // The report before more words than the exchange has, or (a definition's text being optional)
    // before a serial alone.
    if (t.words.size() > words && Matches(t.words[0], "[1-5][1-9NEA]{2}"))
        t.words.removeFirst();
    else if (contest == tarvik::kDefinitionFile && t.words.size() == 2 &&
             Matches(t.words[0], "[1-5][1-9NEA]{2}") && Matches(t.words[1], "[0-9]+"))
        t.words.removeFirst();
    return t;
}

// What a contest may hold, written from its rules: the call as a call, the exchange as its words.
bool Holds(int contest, const QString &typedCall, const QString &exchange) {
    const Typed t = Split(contest, typedCall, exchange);
    const QString &call = t.call;
    if (call.size() > 16 || !Matches(call, "[A-Z0-9]+(/[A-Z0-9]+)*") || !Matches(call, ".*[A-Z].*") ||
        !Matches(call, ".*[0-9].*"))
        return false;
    const QStringList &w = t.words;
    const Country country = DXCC::GetDXCC(call, QStringLiteral("2024-10-26"));
    static const QSet<QString> sections{"EPA", "WWA"}, states{"NY"};
    switch (contest) {
    case tarvik::kWWDX:
        return w.isEmpty() ? country.Zone >= 1 && country.Zone <= 40 : w.size() == 1 && Number(w[0], 1, 40);
    case tarvik::kIARU:
        return w.isEmpty() ? country.ITU >= 1 && country.ITU <= 90
                           : w.size() == 1 && (Number(w[0], 1, 90) || Matches(w[0], "[A-Z][A-Z0-9]*"));
    case tarvik::kFieldDay:
        return w.size() == 2 && Matches(w[0], "[1-9][0-9]?[A-F]") && sections.contains(w[1].toUpper());
    case tarvik::kWAG:
        return w.size() == 1 && Matches(w[0], country.DXCC == "DL" ? "[A-Z0-9]+" : "[0-9]+");
    case tarvik::kWAEDC:
    case tarvik::kWPX:
        return w.size() == 1 && Matches(w[0], "[0-9]+");
    case tarvik::kARRLDXSide: // a state from a station in the USA or Canada, anything from another
        return w.size() <= 1 && (w.isEmpty() || (country.DXCC != "W" && country.DXCC != "VE") ||
                                 states.contains(w[0].toUpper()));
    case tarvik::kVHF:
        return w.size() == 2 && Matches(w[0], "[0-9]+") && Matches(w[1], "[A-R]{2}[0-9]{2}[A-X]{2}");
    case tarvik::kDefinitionFile: // a serial and a fixed part, the second of which may be missing
        return (w.size() == 1 || w.size() == 2) && Matches(w[0], "[0-9]+");
    }
    return false;
}

class ImportGate : public logiotest::CountryLogTest {};

QByteArray Field(const char *name, const QString &value) {
    const QByteArray v = value.toUtf8();
    return "<" + QByteArray(name) + ":" + QByteArray::number(v.size()) + ">" + v;
}

TEST_F(ImportGate, NoStoredQsoHoldsAValueItsContestCannotHold) {
    const std::shared_ptr<const tarvik::DefinitionRules> definition =
        std::make_shared<Plugin::Engine>(contesttest::RulesOf([](contestdef::ContestDefinition &d) {
            d.RXNumber = 2;
            d.ValidIfNoRxNum = false;
        }));
    const int contests[] = {tarvik::kWWDX,       tarvik::kFieldDay, tarvik::kIARU,
                            tarvik::kWAG,        tarvik::kWAEDC,    tarvik::kWPX,
                            tarvik::kARRLDXSide, tarvik::kVHF,      tarvik::kDefinitionFile};
    const int seeds = 25, records = 60;
    int stored = 0, refused = 0;
    for (int seed = 1; seed <= seeds; ++seed)
        for (const int contest : contests) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " contest " << contest);
            std::mt19937 rng(unsigned(seed * 100 + contest));
            const auto pick = [&](const QStringList &from) {
                return from.at(std::uniform_int_distribution<int>(0, int(from.size()) - 1)(rng));
            };
            QByteArray file = "<eoh>\n";
            QSet<QString> held; // the times of the records the model takes
            for (int i = 0; i < records; ++i) {
                const QString call = pick(kCalls);
                QString exchange = pick(kExchanges);
                if (rng() % 5 == 0) // a control character somewhere in the exchange
                    exchange.insert(int(rng() % (exchange.size() + 1)),
                                    pick({"\r\n", "\t", QString(QChar(27))}));
                const QString time =
                    QString("%1%2").arg(i / 60, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0'));
                file += Field("call", call) + Field("qso_date", "20241026") + Field("time_on", time) +
                        Field("band", contest == tarvik::kVHF ? "2m" : "20m") + Field("mode", "CW");
                if (!exchange.isEmpty())
                    file += Field("srx_string", exchange);
                file += "<eor>\n";
                if (Holds(contest, call, exchange))
                    held.insert("2024-10-26 " + time.left(2) + ":" + time.mid(2) + ":00");
            }
            Open(contest, QString());
            env->vhfContest = contest == tarvik::kVHF; // the band table of the VHF bands
            ImportSettings s;
            s.contestIdx = contest;
            s.dl = true;
            s.myCnt = "Eu";
            if (contest == tarvik::kDefinitionFile)
                s.definition = definition;
            const ImportOutcome o = ImportAdif(db, file, s);
            ASSERT_TRUE(o.error.isEmpty()) << o.error.toStdString();
            EXPECT_EQ(o.stored + o.invalid + o.refused, records) << o.Summary().toStdString();
            EXPECT_EQ(o.stored, int(held.size())) << o.problems.join("\n").toStdString();
            stored += o.stored;
            refused += o.invalid + o.refused;
            fw::RecordSet rs = db.SQLSelect("SELECT datetime, callsign, numrx, cq FROM logbook");
            for (; !rs.AtEOF(); rs.MoveNext()) {
                const QString time = rs.Field(0).StringValue(), call = rs.Field(1).StringValue();
                const QString numrx = rs.Field(2).StringValue();
                EXPECT_TRUE(held.contains(time)) << call.toStdString() << " '" << numrx.toStdString() << "'";
                EXPECT_TRUE(Holds(contest, call, numrx))
                    << call.toStdString() << " '" << numrx.toStdString() << "'";
                EXPECT_FALSE(Matches(numrx, ".*[\\x00-\\x1f].*")) << "no control character is stored";
                if (contest == tarvik::kWWDX) { // the zone counted is the one received
                    EXPECT_EQ(rs.Field(3).IntegerValue(), numrx.toInt()) << call.toStdString();
                }
            }
            db.Close();
        }
    // Both kinds came up often enough to mean something.
    EXPECT_GT(stored, seeds * 20);
    EXPECT_GT(refused, seeds * 100);
}

// Another log of the program brings what an older build stored: its QSOs are checked as every
// QSO of the log's contest is, and each one refused is named by its call and time.
TEST_F(ImportGate, AnotherLogsQsosAreCheckedAndNamed) {
    QTemporaryDir otherDir;
    fw::Database other;
    ASSERT_TRUE(logiotest::MakeLog(other, otherDir.filePath("other.rsd"), tarvik::kWWDX, QString()));
    ASSERT_TRUE(other.SQLExecute(
        "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, numrx, op) VALUES "
        "('2024-10-26 12:00:00', 'DL1ABC', '20m', 'CW', 599, 599, '14', 'OP'), "
        "('2024-10-26 12:01:00', 'K1AB', '20m', 'CW', 599, 599, '59', 'OP'), "
        "('2024-10-26 12:02:00', '//1', '20m', 'CW', 599, 599, '14', 'OP'), "
        "('2024-10-26 12:03:00', 'W6XYZ', '20m', 'CW', 599, 599, '3', 'O' || char(10) || 'P')"));
    Open(tarvik::kWWDX, QString());
    ImportSettings s;
    s.contestIdx = tarvik::kWWDX;
    const ImportOutcome o = ImportOtherLog(db, other, s);
    EXPECT_EQ(o.Summary(), "2 QSOs imported, 2 QSOs the contest cannot hold skipped");
    EXPECT_EQ(o.problems, (QStringList{"K1AB 2024-10-26 12:01:00: CQ zone must be 1-40",
                                       "//1 2024-10-26 12:02:00: Call has an empty part at a /",
                                       "W6XYZ 2024-10-26 12:03:00: control characters replaced by blanks"}));
    EXPECT_EQ(db.SQLScalar("SELECT group_concat(callsign || ' ' || op, ', ') FROM logbook").StringValue(),
              "DL1ABC OP, W6XYZ O P");
    other.Close();
}

} // namespace
