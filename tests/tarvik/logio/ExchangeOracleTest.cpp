// Every exchange the previous release stored is stored alike: a corpus of real exchanges per
// contest and own station (every Field Day class of 1 to 40 transmitters in phone and CW, the ARRL
// and RAC sections, ARRL DX states and powers, serials, zones and societies, VHF locators with /p,
// definitions of each form, other loggers' ADIF fields) is read by the previous release, built
// from this repository's history, and by this build (tests/tools/ExchangeOracle.cpp: the import,
// which reads an exchange text as Return does, then the rescoring of the whole log), and every
// stored column, the score line and every Cabrillo line are compared. A difference fails unless the list of
// intended changes beside this test (ExchangeOracleChanges.txt) names it with its reason; an entry that no
// difference needs fails too. Each Cabrillo QSO line of this build is checked against the sponsor's column
// template.
#include "tests/common/EarlierProgram.h"
#include "tests/common/country/CountryTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using testsupport::EarlierProgram;

const QStringList kLibraries{"tarvik_logio",      "tarvik_contest", "tarvik_logdb",
                             "common_contestdef", "common_country", "framework_core"};

// The sections of the ARRL and RAC, as the sponsor lists them.
const QStringList kSections{
    "CT",  "EMA", "ME", "NH",  "RI",  "VT",  "WMA", "ENY", "NLI", "NNJ", "NNY", "SNJ", "WNY", "DE", "EPA",
    "MDC", "WPA", "AL", "GA",  "KY",  "NC",  "NFL", "SC",  "SFL", "WCF", "TN",  "VA",  "PR",  "VI", "AR",
    "LA",  "MS",  "NM", "NTX", "OK",  "STX", "WTX", "EB",  "LAX", "ORG", "SB",  "SCV", "SDG", "SF", "SJV",
    "SV",  "PAC", "AZ", "EWA", "ID",  "MT",  "NV",  "OR",  "UT",  "WWA", "WY",  "AK",  "MI",  "OH", "WV",
    "IL",  "IN",  "WI", "CO",  "IA",  "KS",  "MN",  "MO",  "NE",  "ND",  "SD",  "AB",  "BC",  "GH", "MB",
    "NB",  "NL",  "NS", "ONE", "ONN", "ONS", "PE",  "QC",  "SK",  "TER", "DX"};
const QStringList kStates{"CT", "ME", "MA", "NH", "RI", "VT", "NJ", "NY", "DE", "DC", "MD", "PA", "AL",
                          "FL", "GA", "KY", "NC", "SC", "TN", "VA", "AR", "LA", "MS", "NM", "OK", "TX",
                          "CA", "AZ", "ID", "MT", "NV", "OR", "UT", "WA", "WY", "MI", "OH", "WV", "IL",
                          "IN", "WI", "CO", "IA", "KS", "MN", "MO", "NE", "ND", "SD"};
const QStringList kProvinces{"NB", "NS", "QC", "ON", "MB", "SK", "AB", "BC", "NT", "NL", "NU", "YT", "PE"};

// A call of the USA, Canada, Germany or Japan, the nth of its kind.
QString Call(const char *prefix, int n) {
    QString suffix;
    for (int k = 0; k < 3; ++k, n /= 26)
        suffix.prepend(QChar('A' + n % 26));
    return QLatin1String(prefix) + suffix;
}

class Corpus {
public:
    // contest, own call, CQ zone, continent, own exchange, German; a definition's received
    // type, multiplier part, sent type.
    void Log(const QString &name, int contest, const QString &call, int cq, const QString &cnt,
             const QString &own, bool dl = false, const QString &definition = {}) {
        text_ += QStringList{"log", name,          QString::number(contest), call, QString::number(cq), cnt,
                             own,   dl ? "1" : "0"}
                     .join('\t');
        if (!definition.isEmpty())
            text_ += '\t' + QString(definition).replace(' ', '\t');
        text_ += '\n';
    }
    void Qso(const QString &call, const QString &mode, const QString &exchange, const QString &report = "-",
             const QString &band = "20m") {
        text_ += QStringList{"qso", call, band, mode, report, exchange}.join('\t') + '\n';
    }
    void End() { text_ += "end\n"; }
    const QString &Text() const { return text_; }

private:
    QString text_;
};

Corpus MakeCorpus() {
    Corpus c;
    // ARRL Field Day: every class in phone and CW, every section, as typed and after a report.
    for (const char *mode : {"SSB", "CW"}) {
        const bool phone = QLatin1String(mode) == QLatin1String("SSB");
        c.Log(QStringLiteral("fieldday-") + mode, 2, "K1XYZ", 5, "NA", "2A EPA");
        int n = 0;
        for (int transmitters = 1; transmitters <= 40; ++transmitters)
            for (const char letter : QByteArray("ABCDEF")) {
                const QString exchange =
                    QString::number(transmitters) + QChar(letter) + " " + kSections[n % kSections.size()];
                c.Qso(Call("K1", n), mode, (n + 1) % 7 == 0 ? exchange.toLower() : exchange);
                ++n;
            }
        for (const QString &typed : {QString(phone ? "59 2A EPA" : "599 2A EPA"), QString("3A SV /P"),
                                     QString("2A EPA/M"), QString("2A"), QString("EPA"), QString("2Z EPA")})
            c.Qso(Call("W2", n++), mode, typed);
        c.End();
    }
    // ARRL DX at a DX station: the states and provinces of the USA and Canada.
    c.Log("arrldx-dx", 7, "DL1ABC", 14, "EU", "100");
    int n = 0;
    for (const QString &state : kStates) {
        c.Qso(Call("W1", n), "CW", (n + 1) % 3 ? state : "599 " + state);
        ++n;
    }
    for (const QString &province : kProvinces) {
        c.Qso(Call("VE3", n), "SSB", (n + 1) % 2 ? province.toLower() : "59 " + province);
        ++n;
    }
    c.Qso(Call("W3", n++), "CW", "5nnma");
    c.Qso(Call("W3", n++), "CW", "XX");
    c.End();
    // ARRL DX at a station in the USA: the powers of DX stations.
    c.Log("arrldx-w", 8, "K1XYZ", 5, "NA", "MA");
    n = 0;
    for (const char *power : {"100", "KW", "1K", "5", "1500", "599 100", "5nn1k", "599kw", "59 400", "ERP"})
        c.Qso(Call("DL1", n++), QLatin1String(power).startsWith(QLatin1String("59 ")) ? "SSB" : "CW", power);
    c.End();
    // WPX and WAEDC: serials.
    for (const auto &[name, contest] : {std::pair{"wpx", 6}, {"waedc", 5}}) {
        c.Log(name, contest, "DL1ABC", 14, "EU", "");
        n = 0;
        for (const char *serial :
             {"1", "7", "12", "123", "1234", "001", "599 12", "5nn12", "59 7", "12A", "5991"}) {
            const QString sent = QString::number(n + 1); // the own serial, from the record
            c.Qso(Call("K1", n++), QLatin1String(serial).startsWith(QLatin1String("59 ")) ? "SSB" : "CW",
                  serial + QString("<STX:%1>%2").arg(sent.size()).arg(sent));
        }
        c.End();
    }
    // CQ WW from Europe, from the USA and from Canada, in CW, SSB and RTTY.
    for (const auto &[name, call, cq, cnt, own] : {std::tuple{"cqww-eu", "DL1ABC", 14, "EU", "14"},
                                                   {"cqww-w", "K1XYZ", 5, "NA", "5 MA"},
                                                   {"cqww-ve", "VE3XYZ", 4, "NA", "4 ON"}}) {
        c.Log(name, 1, call, cq, cnt, own);
        n = 0;
        for (const char *mode : {"CW", "SSB"})
            for (const char *zone : {"5", "05", "14", "599 14", "5nn25", "14 /p", "45"})
                c.Qso(Call("DL2", n++), mode, zone);
        for (const QString &state : kStates.mid(0, 12)) {
            c.Qso(Call("W4", n), "RTTY", (n + 1) % 2 ? "5 " + state : "599 05 " + state);
            ++n;
        }
        for (const QString &province : kProvinces)
            c.Qso(Call("VE2", n++), "RTTY", "04 " + province);
        for (const char *dx : {"14", "599 14", "25"})
            c.Qso(Call("JA1", n++), "RTTY", dx);
        c.End();
    }
    // IARU: ITU zones and societies.
    c.Log("iaru", 3, "DL1ABC", 14, "EU", "28");
    n = 0;
    for (const char *zone : {"28", "8", "08", "599 28", "DARC", "599 ARRL", "R1", "AC", "91", "59945"})
        c.Qso(Call("DL3", n++), "CW", zone);
    c.End();
    // Work All Germany at a German station: DOKs and serials.
    c.Log("wag", 4, "DL1ABC", 14, "EU", "B01", true);
    n = 0;
    for (const char *dok : {"B01", "599 B01", "nm", "Z99"})
        c.Qso(Call("DL4", n++), "CW", dok);
    for (const char *serial : {"1", "12", "599 123"})
        c.Qso(Call("K4", n++), "CW", serial);
    c.End();
    // IARU Region 1 VHF: serials and locators, with /p.
    c.Log("vhf", 10, "DL1ABC", 14, "EU", "");
    n = 0;
    for (const char *typed : {"1 JO40AB", "15 jo40ab/p", "599 015 JO40AB", "12 jn87ab /p", "7 JO62QM",
                              "599 jo62qm", "13", "1 JO4"})
        c.Qso(Call("DL5", n++), "CW", typed, "-", "2m");
    c.End();
    // Definitions: a serial; a serial and a state; a serial or a county; a name and a state; a
    // state alone.
    for (const auto &[name, form] : {std::pair{"def-serial", "0 0 0"},
                                     {"def-serial-state", "2 0 0"},
                                     {"def-serial-county", "2 5 0"},
                                     {"def-name-state", "3 5 1"},
                                     {"def-state", "1 0 1"}}) {
        c.Log(name, 99, "K1XYZ", 5, "NA", "MA", false, form);
        n = 0;
        for (const char *typed : {"5", "12 MA", "599 12 ny", "5 ma", "13", "599 tx", "5nn7 tx", "ted oh",
                                  "599 ted oh", "12", "599 12", "599 mid", "ma"})
            c.Qso(Call("W6", n++), "CW", typed);
        c.End();
    }
    // Other loggers' ADIF: the exchange in the fields of its words.
    c.Log("adif-fieldday", 2, "K1XYZ", 5, "NA", "2A EPA");
    c.Qso("K2AAA", "SSB", "<CLASS:2>2A<ARRL_SECT:3>WPA");
    c.Qso("K2AAB", "SSB", "<CLASS:3>12A<ARRL_SECT:3>ENY<RST_RCVD:2>59");
    c.Qso("K2AAC", "CW", "<SRX_STRING:7>11A EPA<RST_RCVD:3>599");
    c.End();
    c.Log("adif-wpx", 6, "DL1ABC", 14, "EU", "");
    c.Qso("K2AAA", "CW", "<SRX:2>12<STX:1>3");
    c.Qso("K2AAB", "CW", "<SRX:4>0012<STX_STRING:3>004");
    c.End();
    c.Log("adif-arrldx", 7, "DL1ABC", 14, "EU", "100");
    c.Qso("K2AAA", "CW", "<STATE:2>NY");
    c.Qso("VE3AAB", "CW", "<VE_PROV:2>ON");
    c.End();
    c.Log("adif-cqww", 1, "K1XYZ", 5, "NA", "5 MA");
    c.Qso("DL2AAA", "RTTY", "<CQZ:2>14");
    c.Qso("K2AAB", "RTTY", "<CQZ:1>5<STATE:2>NY");
    c.Qso("K2AAC", "CW", "<CQZ:1>5");
    c.End();
    c.Log("adif-vhf", 10, "DL1ABC", 14, "EU", "");
    c.Qso("DL2AAA", "CW", "<SRX:2>15<GRIDSQUARE:6>JO40AB", "-", "2m");
    c.End();
    return c;
}

// One log's output: its rows by time and call, its Cabrillo lines in the rows' order.
struct Stored {
    int stored = -1;
    QString score;                                      // the score line after the whole log is rescored
    std::map<QString, std::map<QString, QString>> rows; // key: datetime and call
    QStringList keys;                                   // in time order
    QStringList cab;
};

std::map<QString, Stored> Read(const QString &text) {
    std::map<QString, Stored> out;
    Stored *log = nullptr;
    for (const QString &line : text.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("log ")) {
            const QStringList f = line.split(' ');
            log = &out[f.value(1)];
            log->stored = f.value(2).section('=', 1).toInt();
        } else if (line.startsWith("row ") && log) {
            std::map<QString, QString> columns;
            for (const QString &c : line.mid(4).split('|'))
                columns[c.section('=', 0, 0)] = c.section('=', 1);
            const QString key = columns["datetime"] + " " + columns["callsign"];
            log->rows[key] = columns;
            log->keys << key;
        } else if (line.startsWith("score ") && log) {
            log->score = line.mid(6);
        } else if (line.startsWith("cab ") && log) {
            log->cab << line.mid(4);
        }
    }
    return out;
}

struct Intended {
    QRegularExpression log, column, change;
    QString reason;
    int used = 0;
};

std::vector<Intended> ReadIntended(const QString &path) {
    std::vector<Intended> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString &line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        const QStringList p = line.split('\t');
        if (p.size() < 4)
            continue;
        out.push_back({QRegularExpression(QRegularExpression::wildcardToRegularExpression(p[0])),
                       QRegularExpression("^(?:" + p[1] + ")$"), QRegularExpression(p[2]), p[3]});
    }
    return out;
}

QString RunOracle(const QString &exe, const QString &countries, const QString &work, const QString &corpus) {
    QProcess p;
    p.start(exe, {countries, work});
    if (!p.waitForStarted(10000))
        return {};
    p.write(corpus.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(10 * 60 * 1000);
    EXPECT_EQ(p.exitCode(), 0) << exe.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The sponsor's column template of a Cabrillo QSO line: the words after the frequency, mode, date
// and time are the own call, the sent exchange, the worked call and the received one.
void CheckTemplate(const QString &log, const QString &line) {
    const QStringList w = line.split(' ', Qt::SkipEmptyParts);
    SCOPED_TRACE((log + ": " + line).toStdString());
    ASSERT_GE(w.size(), 6);
    EXPECT_TRUE(QRegularExpression("^(CW|PH|RY|DG|FM)$").match(w[2]).hasMatch());
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}$").match(w[3]).hasMatch());
    EXPECT_TRUE(QRegularExpression("^\\d{4}$").match(w[4]).hasMatch());
    const QStringList ex = w.mid(5);
    const auto match = [&](const char *pattern) {
        EXPECT_TRUE(QRegularExpression(QLatin1String(pattern)).match(ex.join(' ')).hasMatch()) << pattern;
    };
    if (log.startsWith("cqww") && w[2] == "RY") // rst zone state-or-DX, sent and received
        match("^\\S+ [1-5][1-9][1-9] \\d{1,2} [A-Z]{2} \\S+ [1-5][1-9][1-9] \\d{1,2} [A-Z]{2}$");
    else if (log.startsWith("cqww"))
        match("^\\S+ (?:[1-5][1-9]|[1-5][1-9][1-9]) \\d{1,2} \\S+ (?:[1-5][1-9]|[1-5][1-9][1-9]) \\d{1,2}$");
    else if (log.contains("fieldday")) // call class section, sent and received, no report
        match("^\\S+ [1-9]\\d?[A-F] [A-Z]{2,3} \\S+ [1-9]\\d?[A-F] [A-Z]{2,3}$");
    else if (log.startsWith("wpx") || log.startsWith("waedc") || log == "adif-wpx")
        match("^\\S+ \\d{2,3} \\d{3,} \\S+ \\d{2,3} \\d{3,}$");
    else if (log.startsWith("arrldx-dx") || log == "adif-arrldx") // power sent, state received
        match("^\\S+ \\d{2,3} \\S+ \\S+ \\d{2,3} [A-Z]{2}$");
}

TEST(StoredLikeTheRelease, EveryExchangeOfTheCorpus) {
    const testsupport::BuiltStation earlier =
        EarlierProgram(testsupport::kStampedRelease, "exchange-oracle",
                       qEnvironmentVariable("TARVIK_TEST_DATA") + "/../tools/ExchangeOracle.cpp", kLibraries);
    ASSERT_TRUE(earlier.problem.isEmpty()) << earlier.problem.toStdString();
    const QString ours = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("tests/exchange-oracle");
    ASSERT_TRUE(QFile::exists(ours)) << ours.toStdString();
    const QString countries = QFileInfo(countrytest::Resource("DXCC.rsd")).absolutePath();
    ASSERT_TRUE(QFile::exists(QDir(countries).filePath("DXCC.rsd"))) << countries.toStdString();

    const QString corpus = MakeCorpus().Text();
    // TARVIK_ORACLE_CORPUS=<file> keeps the corpus, to feed another build's exchange-oracle by hand.
    if (const QString keep = qEnvironmentVariable("TARVIK_ORACLE_CORPUS"); !keep.isEmpty()) {
        QFile f(keep);
        if (f.open(QIODevice::WriteOnly))
            f.write(corpus.toUtf8());
    }
    QTemporaryDir workEarlier, workOurs;
    const std::map<QString, Stored> before =
        Read(RunOracle(earlier.exe, countries, workEarlier.path(), corpus));
    const std::map<QString, Stored> after = Read(RunOracle(ours, countries, workOurs.path(), corpus));
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(before.size(), after.size());

    std::vector<Intended> intended =
        ReadIntended(qEnvironmentVariable("TARVIK_TEST_DATA") + "/../tarvik/logio/ExchangeOracleChanges.txt");
    EXPECT_FALSE(intended.empty()) << "the list of intended changes is read";
    QStringList unlisted;
    const auto differs = [&](const QString &log, const QString &key, const QString &column,
                             const QString &was, const QString &is) {
        const QString change = was + " => " + is;
        for (Intended &i : intended)
            if (i.log.match(log).hasMatch() && i.column.match(column).hasMatch() &&
                i.change.match(change).hasMatch()) {
                ++i.used;
                return;
            }
        unlisted << log + "\t" + column + "\t" + key + "\t" + change;
    };
    for (const auto &[name, a] : after) {
        const auto it = before.find(name);
        if (it == before.end()) {
            differs(name, "", "log", "", "made");
            continue;
        }
        const Stored &b = it->second;
        if (a.score != b.score)
            differs(name, "", "score", b.score, a.score);
        QStringList keys = b.keys;
        for (const QString &k : a.keys)
            if (!b.rows.count(k))
                keys << k;
        for (const QString &k : keys) {
            const auto ra = a.rows.find(k), rb = b.rows.find(k);
            if (ra == a.rows.end() || rb == b.rows.end()) {
                differs(name, k, "row", rb == b.rows.end() ? "none" : "stored",
                        ra == a.rows.end() ? "none" : "stored");
                continue;
            }
            std::map<QString, QString> columns = rb->second;
            for (const auto &[c, v] : ra->second)
                columns.emplace(c, QString());
            for (const auto &[c, unused] : columns) {
                const QString was = rb->second.count(c) ? rb->second.at(c) : QString("(no column)");
                const QString is = ra->second.count(c) ? ra->second.at(c) : QString("(no column)");
                if (was != is)
                    differs(name, k, c, was, is);
            }
            // The Cabrillo line of the row, in both.
            const auto ia = a.keys.indexOf(k), ib = b.keys.indexOf(k);
            if (ia < a.cab.size() && ib < b.cab.size() && a.cab[ia] != b.cab[ib])
                differs(name, k, "cab", b.cab[ib], a.cab[ia]);
        }
        for (const QString &line : a.cab)
            CheckTemplate(name, line);
    }
    EXPECT_TRUE(unlisted.isEmpty()) << unlisted.size()
                                    << " differences from the previous release not in the list:\n"
                                    << unlisted.mid(0, 80).join('\n').toStdString();
    for (const Intended &i : intended)
        EXPECT_GT(i.used, 0) << "an intended change no difference needs: " << i.log.pattern().toStdString()
                             << " " << i.column.pattern().toStdString() << " " << i.reason.toStdString();
}

} // namespace
