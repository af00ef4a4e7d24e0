#include "tarvik/logio/CabrilloWriter.h"

#include <QDir>
#include <QSaveFile>

namespace tarvik::logio {

namespace {

// Columns of a result by name (case ignored), -1 when absent.
class Columns {
public:
    explicit Columns(const fw::Statement &st) {
        for (int i = 0; i < st.ColumnCount(); ++i) {
            const QString name = st.ColumnName(i).toLower();
            if (!index_.contains(name))
                index_.insert(name, i);
        }
    }
    int operator[](const QString &name) const { return index_.value(name, -1); }
    int operator[](const char *name) const { return (*this)[QString::fromLatin1(name)]; }

private:
    QHash<QString, int> index_;
};

QString Text(const fw::Statement &st, int column) {
    return column < 0 ? QString() : st.ColumnText(column);
}

QString ReadError(const QString &detail) {
    return QStringLiteral("The log could not be read: ") + detail;
}

bool Builtin(int contestIdx) {
    return contestIdx >= 0 && contestIdx <= 10;
}

// The columns the QSO lines of a contest read.
QStringList NeededColumns(int contestIdx) {
    QStringList c{"datetime", "callsign", "band", "mode", "qrgtx", "qrgrx", "rsttx", "rstrx", "trcvr"};
    if (contestIdx != 0)
        c.append({"numtx", "numrx"});
    return c;
}

QString MissingColumn(const QString &name) {
    return QStringLiteral("The log has no column \"%1\" for the QSO lines of its contest.").arg(name);
}

// The QSO lines; false with *error set when the rows cannot be read.
bool WriteQsos(fw::Database &db, const CabrilloJob &job, const TransmitterList &stations, QString &out,
               const QString &lineEnd, QString *error) {
    if (job.contestIdx == 10)
        return true; // the VHF contest has no QSO lines
    const QStringList needed = NeededColumns(job.contestIdx);
    QString sql = job.rows.sql;
    if (sql.isEmpty()) {
        // The whole log: only the columns the lines read, which keeps the sort small.
        const QStringList present = db.ColumnNamesOf(QStringLiteral("logbook"));
        for (const QString &name : needed) {
            if (!present.contains(name, Qt::CaseInsensitive)) {
                *error = MissingColumn(name);
                return false;
            }
        }
        sql = QStringLiteral("SELECT ") + needed.join(QStringLiteral(", ")) +
              QStringLiteral(" FROM logbook ORDER BY datetime, id");
    }
    fw::Statement st(db, sql);
    if (!st.IsValid() || !st.BindAll(job.rows.params)) {
        *error = ReadError(st.ErrorMessage());
        return false;
    }
    const Columns c(st);
    for (const QString &name : needed) {
        if (c[name] < 0) {
            *error = MissingColumn(name);
            return false;
        }
    }
    const int datetime = c["datetime"], callsign = c["callsign"], band = c["band"], mode = c["mode"];
    const int qrgtx = c["qrgtx"], qrgrx = c["qrgrx"], rsttx = c["rsttx"], rstrx = c["rstrx"];
    const int numtx = c["numtx"], numrx = c["numrx"], trcvr = c["trcvr"];
    const LineStyle style{job.myCall, !job.form.version2, TransmitterNumbered(job.form)};
    const bool builtin = Builtin(job.contestIdx);
    FrequencyMemo memo;
    QsoRow row;
    while (st.Step()) {
        row.datetime = Text(st, datetime);
        row.callsign = Text(st, callsign);
        row.band = Text(st, band);
        row.mode = Text(st, mode);
        row.qrgtx = Text(st, qrgtx);
        row.qrgrx = Text(st, qrgrx);
        row.rsttx = Text(st, rsttx);
        row.rstrx = Text(st, rstrx);
        row.numtx = Text(st, numtx);
        row.numrx = Text(st, numrx);
        row.trcvr = Text(st, trcvr);
        const int transmitter = stations.IndexOf(row.trcvr);
        if (builtin)
            AppendBuiltinQsoLine(out, row, job.contestIdx, transmitter, style, &memo);
        else
            out += DefinitionQsoLine(row, transmitter, job.definition, style);
        out += lineEnd;
    }
    if (st.Error()) {
        *error = ReadError(st.ErrorMessage());
        return false;
    }
    return true;
}

// The QTC lines of a WAEDC log, received and sent, in time order.
bool WriteQtcs(fw::Database &db, const CabrilloJob &job, QString &out, const QString &lineEnd,
               QString *error) {
    fw::Statement st(db, QStringLiteral("SELECT * FROM qtc ORDER BY datetime, id"));
    if (!st.IsValid()) {
        *error = ReadError(st.ErrorMessage());
        return false;
    }
    const Columns c(st);
    for (const char *name :
         {"datetime", "callsign", "band", "mode", "qtcnumber", "time", "dxcall", "num", "trx"}) {
        if (c[name] < 0) {
            *error =
                QStringLiteral("The log has no column \"%1\" for the QTC lines.").arg(QLatin1String(name));
            return false;
        }
    }
    const int datetime = c["datetime"], callsign = c["callsign"], band = c["band"], mode = c["mode"];
    const int qtcnumber = c["qtcnumber"], time = c["time"], dxcall = c["dxcall"], num = c["num"],
              trx = c["trx"];
    const LineStyle style{job.myCall, !job.form.version2, false};
    QtcRow row;
    while (st.Step()) {
        row.datetime = Text(st, datetime);
        row.callsign = Text(st, callsign);
        row.band = Text(st, band);
        row.mode = Text(st, mode);
        row.qtcnumber = Text(st, qtcnumber);
        row.time = Text(st, time);
        row.dxcall = Text(st, dxcall);
        row.num = Text(st, num);
        row.trx = Text(st, trx);
        AppendQtcLine(out, row, style);
        out += lineEnd;
    }
    if (st.Error()) {
        *error = ReadError(st.ErrorMessage());
        return false;
    }
    return true;
}

} // namespace

bool TransmitterList::Read(fw::Database &db, QString *error) {
    stations_.clear();
    first_.clear();
    // In the order of each station's first row, whatever indexes the log has.
    fw::Statement st(db, QStringLiteral("SELECT trcvr FROM logbook GROUP BY trcvr ORDER BY min(id)"));
    if (!st.IsValid()) {
        if (error)
            *error = ReadError(st.ErrorMessage());
        return false;
    }
    while (st.Step())
        Add(st.ColumnText(0));
    if (st.Error()) {
        if (error)
            *error = ReadError(st.ErrorMessage());
        return false;
    }
    return true;
}

void TransmitterList::Add(const QString &station) {
    const QString key = station.toLower();
    if (!first_.contains(key)) // of two equal entries the first counts
        first_.insert(key, static_cast<int>(stations_.size()));
    stations_ << station;
}

int TransmitterList::IndexOf(const QString &station) const {
    return first_.value(station.toLower(), -1);
}

TextResult CabrilloText(fw::Database &db, const CabrilloJob &job) {
    TextResult r;
    TransmitterList stations;
    if (!stations.Read(db, &r.error))
        return r;
    const QString lineEnd = job.form.LineEnd();
    QString out;
    out.reserve(1 << 16);
    for (const QString &line : HeaderLines(job.form)) {
        out += line;
        out += lineEnd;
    }
    if (!WriteQsos(db, job, stations, out, lineEnd, &r.error))
        return r;
    if (job.contestIdx == 5 && !WriteQtcs(db, job, out, lineEnd, &r.error))
        return r;
    out += QStringLiteral("END-OF-LOG:");
    out += lineEnd;
    r.text = std::move(out);
    return r;
}

QString WriteTextFile(const QString &path, const QString &text) {
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("The file could not be written: ") + QDir::toNativeSeparators(path) +
               QStringLiteral(" (") + reason + QLatin1Char(')');
    }
    return QString();
}

QString SafeFileName(const QString &name) {
    QString s = name;
    s.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    s.remove(QChar(0));
    return s;
}

} // namespace tarvik::logio
