// A corpus of QSOs typed in other loggers, read into fresh logs of their contests and written out
// again: the test of the stored exchanges builds this program in this tree and in an earlier
// release's (tests/common/EarlierProgram.h) and compares what the two store. It uses only what
// both releases have: the log's schema, the ADIF import (which reads an exchange text as the entry
// line's Return reads it), the scoring's rescoring of the whole log and the Cabrillo writer.
//
//   exchange-oracle <country folder> <work folder> < corpus > stored
//
// The corpus, one line each, fields apart by tabs:
//   log <name> <contest> <own call> <own CQ zone> <own continent> <own exchange> <German 0|1>
//       [<definition: received type> <multiplier part> <sent type>]
//   qso <call> <band> <mode> <report received or -> <exchange as typed><ADIF fields "<...>", if any>
//   end                                                  the log's QSOs are read in and written out
// What is written, per log:
//   log <name> stored=<n>
//   score <the score line>          after the whole log is rescored
//   row <column>=<value>|...        every column of every QSO but its id, in time order
//   cab <line>                      the Cabrillo file's QSO lines
#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/PluginEngine.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logio/CabrilloLines.h"
#include "tarvik/logio/CabrilloWriter.h"
#include "tarvik/logio/LogImport.h"

#include "common/contestdef/ContestDefinition.h"
#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"
#include "framework/core/Database.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

QByteArray Field(const char *name, const QString &value) {
    const QByteArray v = value.toUtf8();
    return "<" + QByteArray(name) + ":" + QByteArray::number(v.size()) + ">" + v;
}

struct Log {
    QString name;
    int contest = 0;
    QString ownCall, ownCnt, ownNum;
    int ownCq = 0;
    bool dl = false;
    bool definition = false;
    contestdef::ContestDefinition def;
    QByteArray records;
    int qsos = 0;
};

// Reads the log's QSOs into a fresh log and writes out what it holds; false when it cannot.
bool Run(const Log &log, const QString &work, QTextStream &out) {
    auto env = std::make_shared<CountryEnv::FixedEnvironment>();
    env->contestIdx = log.contest;
    env->vhfContest = log.contest == 10;
    CountryEnv::SetEnvironment(env);

    const QString path = QDir(work).filePath(log.name + ".rsd");
    QFile::remove(path);
    fw::Database db(path);
    if (!db.CreateDatabaseFile())
        return false;
    for (const QString &sql : DBModul::SchemaStatements(log.contest))
        if (!db.SQLExecute(sql))
            return false;
    tarvik::logio::ImportSettings s;
    s.contestIdx = log.contest;
    s.dl = log.dl;
    s.myCnt = log.ownCnt;
    s.own.myCQ = log.ownCq;
    s.own.myNum = log.ownNum;
    s.own.dl = log.dl;
    std::shared_ptr<Plugin::Engine> engine;
    if (log.definition) {
        Plugin::Rules rules;
        Plugin::ReadAllData(log.def, rules, nullptr);
        engine = std::make_shared<Plugin::Engine>(rules);
        s.definition = engine;
    }
    const tarvik::logio::ImportOutcome o = tarvik::logio::ImportAdif(db, "<eoh>\n" + log.records, s);
    out << "log " << log.name << " stored=" << o.stored << "\n";

    // The log rescored whole, as the logger does after an import: dupes, points and marks.
    const Country own = DXCC::GetDXCC(log.ownCall, QDate(2026, 6, 27));
    tarvik::ContestContext ctx;
    ctx.ContestIdx = log.contest;
    ctx.MyDXCC = own.DXCC;
    ctx.MyCnt = log.ownCnt;
    ctx.MyITU = own.ITU;
    ctx.DL = log.dl;
    ctx.MyLocator = QStringLiteral("JO62QM");
    ctx.FDMulti = 1;
    tarvik::Scoring scoring;
    if (engine)
        scoring.SetDefinitionRules(engine);
    if (!scoring.Open(db, ctx) || scoring.Rebuild() < 0)
        out << "score none\n";
    else
        out << "score " << scoring.TotalPoints().text << "\n";
    scoring.Close();

    fw::RecordSet rs = db.SQLSelect("SELECT * FROM logbook ORDER BY datetime, callsign");
    for (; !rs.AtEOF(); rs.MoveNext()) {
        QStringList columns;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const QString name = rs.ColumnName(i);
            if (name != QLatin1String("id"))
                columns << name + "=" + rs.Field(i).StringValue();
        }
        out << "row " << columns.join('|') << "\n";
    }
    tarvik::logio::CabrilloJob job;
    job.contestIdx = log.contest;
    job.myCall = log.ownCall;
    if (log.definition)
        job.definition = tarvik::logio::LayoutOf(log.def);
    const tarvik::logio::TextResult cabrillo = tarvik::logio::CabrilloText(db, job);
    for (const QString &line : cabrillo.text.split('\n'))
        if (line.startsWith(QLatin1String("QSO:")))
            out << "cab " << QString(line).remove('\r') << "\n";
    db.Close();
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: exchange-oracle <country folder> <work folder> < corpus\n");
        return 2;
    }
    const DXCC::LoadReport loaded = DXCC::LoadTables(QDir(args[1]).filePath("DXCC.rsd"));
    if (!loaded.ok()) {
        std::fprintf(stderr, "exchange-oracle: the country file cannot be read\n");
        return 2;
    }
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 2;
    QFile outFile;
    if (!outFile.open(stdout, QIODevice::WriteOnly))
        return 2;
    QTextStream out(&outFile);
    Log log;
    while (!in.atEnd()) {
        const QStringList f = QString::fromUtf8(in.readLine()).remove('\n').split('\t');
        if (f.value(0) == QLatin1String("log") && f.size() >= 8) {
            log = Log();
            log.name = f[1];
            log.contest = f[2].toInt();
            log.ownCall = f[3];
            log.ownCq = f[4].toInt();
            log.ownCnt = f[5];
            log.ownNum = f[6];
            log.dl = f[7] == QLatin1String("1");
            if (f.size() >= 11) {
                log.definition = true;
                log.def.ContestName = log.name;
                log.def.RXNumber = f[8].toInt();
                log.def.WhichPartIsMulti = f[9].toInt();
                log.def.TXNumber = f[10].toInt();
                log.def.RxNumberName = QStringLiteral("State");
            }
        } else if (f.value(0) == QLatin1String("qso") && f.size() >= 6) {
            // One QSO a minute, in the corpus's order.
            const int minute = log.qsos++;
            const QString time = QStringLiteral("%1%2")
                                     .arg(minute / 60 % 24, 2, 10, QLatin1Char('0'))
                                     .arg(minute % 60, 2, 10, QLatin1Char('0'));
            QByteArray r = Field("call", f[1]) + Field("qso_date", QStringLiteral("20260627")) +
                           Field("time_on", time) + Field("band", f[2]) + Field("mode", f[3]);
            if (f[4] != QLatin1String("-"))
                r += Field("rst_rcvd", f[4]);
            // The exchange as typed, then any ADIF fields of another logger as they stand.
            const qsizetype raw = f[5].indexOf(QLatin1Char('<'));
            const QString typed = raw < 0 ? f[5] : f[5].left(raw);
            if (!typed.isEmpty())
                r += Field("srx_string", typed);
            if (raw >= 0)
                r += f[5].mid(raw).toUtf8();
            log.records += r + "<eor>\n";
        } else if (f.value(0) == QLatin1String("end")) {
            if (!Run(log, args[2], out)) {
                std::fprintf(stderr, "exchange-oracle: the log %s cannot be made\n", qPrintable(log.name));
                return 1;
            }
        }
    }
    out.flush();
    return 0;
}
