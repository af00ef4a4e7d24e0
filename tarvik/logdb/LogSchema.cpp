#include "tarvik/logdb/LogSchema.h"

#include "common/country/ContestTypes.h"
#include "framework/core/Database.h"

namespace DBModul {

namespace {

const char *const kPlainLogbook =
    "CREATE TABLE logbook (id integer,datetime datetime,callsign varchar,band varchar,mode varchar,"
    "rsttx integer,rstrx integer,qrgtx varchar,qrgrx varchar,doub varchar,dxcc varchar,cq integer,"
    "cnt varchar,trcvr varchar,op varchar,note varchar,PRIMARY KEY  (id))";

const char *const kQtcLogbook =
    "CREATE TABLE logbook (id integer,datetime datetime,callsign varchar,band varchar,mode varchar,"
    "rsttx integer,numtx varchar,rstrx integer,numrx varchar,points integer,m1 varchar,m2 varchar,"
    "qtc varchar,qrgtx varchar,qrgrx varchar,doub varchar,dxcc varchar,cq integer,cnt varchar,"
    "trcvr varchar,op varchar,note varchar,PRIMARY KEY  (id))";

const char *const kScoringLogbook =
    "CREATE TABLE logbook (id integer,datetime datetime,callsign varchar,band varchar,mode varchar,"
    "rsttx integer,numtx varchar,rstrx integer,numrx varchar,points integer,m1 varchar,m2 varchar,"
    "qrgtx varchar,qrgrx varchar,doub varchar,dxcc varchar,cq integer,cnt  varchar,trcvr varchar,"
    "op varchar,note varchar,prefix varchar,callarea varchar,PRIMARY KEY  (id))";

const char *const kQtcTable =
    "CREATE TABLE qtc (id integer,datetime datetime, callsign varchar, band varchar, mode varchar, "
    "qtcnumber varchar, time varchar, dxcall varchar, num varchar,points integer, trx varchar, "
    "PRIMARY KEY  (id))";

const char *const kQtcIndex = "CREATE INDEX QTCIndex ON qtc(dxcall,datetime)";
const char *const kIndexe = "CREATE INDEX Indexe ON logbook(callsign,datetime,band,mode)";
const char *const kPrefs = "CREATE TABLE prefs(entry VarChar, value VarChar, PRIMARY KEY(entry))";

} // namespace

QStringList SchemaStatements(int contestIndex) {
    QStringList out;
    switch (tarvik::ContestCaps(contestIndex).logLayout) {
    case tarvik::LogLayout::Plain:
        out << kPlainLogbook;
        break;
    case tarvik::LogLayout::Qtc:
        out << kQtcLogbook << kQtcTable << kQtcIndex;
        break;
    case tarvik::LogLayout::Scoring:
        out << kScoringLogbook;
        break;
    }
    out << kIndexe << kPrefs;
    return out;
}

QStringList LayoutColumns(int contestIndex) {
    const tarvik::LogLayout layout = tarvik::ContestCaps(contestIndex).logLayout;
    QStringList c{"id", "datetime", "callsign", "band", "mode", "rsttx"};
    if (layout != tarvik::LogLayout::Plain)
        c << "numtx";
    c << "rstrx";
    if (layout != tarvik::LogLayout::Plain)
        c << "numrx"
          << "points"
          << "m1"
          << "m2";
    if (layout == tarvik::LogLayout::Qtc)
        c << "qtc";
    c << "qrgtx"
      << "qrgrx"
      << "doub"
      << "dxcc"
      << "cq"
      << "cnt"
      << "trcvr"
      << "op"
      << "note";
    if (layout == tarvik::LogLayout::Scoring)
        c << "prefix"
          << "callarea";
    return c;
}

QStringList QtcColumns() {
    return {"id",   "datetime", "callsign", "band",   "mode", "qtcnumber",
            "time", "dxcall",   "num",      "points", "trx"};
}

bool AddSubmodeColumn(fw::Database &db, QString *error) {
    if (db.ColumnNamesOf(QStringLiteral("logbook")).contains(QStringLiteral("submode"), Qt::CaseInsensitive))
        return true;
    if (db.SQLExecute(QStringLiteral("ALTER TABLE logbook ADD COLUMN submode varchar")))
        return true;
    if (error)
        *error = db.ErrorMessage();
    return false;
}

QString SafeTableName(const QString &text) {
    return fw::SafeIdentifierBare(text);
}

QString SyncTableName(const QString &station, const QString &logname) {
    return SafeTableName(QStringLiteral("x") + station + QStringLiteral("_") + logname);
}

QString QuotedTableName(const QString &name) {
    return fw::SafeIdentifier(name);
}

} // namespace DBModul
