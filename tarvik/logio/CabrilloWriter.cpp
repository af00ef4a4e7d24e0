/*
 * Builds a whole Cabrillo text in one string and writes finished texts or bytes to disk.
 * CabrilloText reads the transmitter list first, because each QSO line needs its station's
 * position there, then lets header, QSO lines, QTC lines and the closing line append to the same
 * buffer. The buffer goes into the result only after every step has succeeded, so a caller gets
 * either an error or the full text. QSOs lacking a part of their sent exchange do not stop the
 * export; they are gathered on the way and end up in the note.
 */
#include "tarvik/logio/CabrilloWriter.h"

#include "tarvik/logdb/ExportRows.h"
#include "tarvik/logio/OneLine.h"

#include "common/country/ContestTypes.h"
#include "framework/core/SafeSave.h"

#include <QDir>
#include <QMap>

namespace tarvik::logio {

namespace {

QString ReadError(const QString &detail) {
    return QStringLiteral("The log could not be read: ") + detail;
}

// The columns the QSO lines of a contest read.
QStringList NeededColumns(int contestIdx) {
    QStringList c{"datetime", "callsign", "band", "mode", "qrgtx", "qrgrx", "rsttx", "rstrx", "trcvr"};
    // Without an exchange the two number columns are not demanded, so a log that lacks them still
    // exports.
    if (ContestCaps(contestIdx).exchange)
        c.append({"numtx", "numrx"});
    return c;
}

QString MissingColumn(const QString &name) {
    return QStringLiteral("The log has no column \"%1\" for the QSO lines of its contest.").arg(name);
}

// The QSOs stored without a part of their sent exchange, by what they lack: how many, and the
// first ones named.
class Lacking {
public:
    void Look(SentForm sent, const QsoRow &row) {
        QStringList missing;
        // Only the list of missing parts matters here; the returned exchange is dropped.
        StoredSent(sent, row.numtx, &missing);
        if (missing.isEmpty())
            return;
        // The joined names are the key, so a QSO lacking two parts is counted once under "x and
        // y", not once under each. The first QSO of a kind creates its entry with count 0.
        Part &p = parts_[missing.join(QStringLiteral(" and "))];
        // The count runs on past the limit while the names stop at five, so the note stays short
        // in a log with thousands of such QSOs.
        if (++p.count <= kNamed)
            p.named << row.callsign + QLatin1Char(' ') + row.datetime;
    }
    QString Note() const {
        QStringList lines;
        // The map is sorted by its key, so the same log gives its note lines in the same order
        // each time.
        for (auto it = parts_.cbegin(); it != parts_.cend(); ++it) {
            QString line =
                it->count == 1
                    ? QStringLiteral("1 QSO is written without its sent %1 (the log holds none): ")
                          .arg(it.key())
                    : QStringLiteral("%1 QSOs are written without their sent %2 (the log holds none): ")
                          .arg(it->count)
                          .arg(it.key());
            line += it->named.join(QStringLiteral(", "));
            // With 8 QSOs, five are named and the line ends in " and 3 more"; with five or fewer
            // nothing is added.
            if (it->count > it->named.size())
                line += QStringLiteral(" and %1 more").arg(it->count - it->named.size());
            lines << line;
        }
        return lines.join(QLatin1Char('\n'));
    }

private:
    static constexpr int kNamed = 5;
    struct Part {
        int count = 0;
        QStringList named;
    };
    QMap<QString, Part> parts_;
};

// The QSO lines; false with *error set when the rows cannot be read.
bool WriteQsos(fw::Database &db, const CabrilloJob &job, const TransmitterList &stations, QString &out,
               const QString &lineEnd, QString *error, Lacking &lacking) {
    if (ContestCaps(job.contestIdx).vhfBands)
        return true; // the VHF contest has no QSO lines
    const QStringList needed = NeededColumns(job.contestIdx);
    DBModul::ExportRows st;
    // The shown rows come from a query built elsewhere, so the column check below applies to them
    // as well as to the whole log.
    const bool opened = job.rows ? st.OpenShown(db, *job.rows) : st.OpenQsos(db, needed);
    if (!opened) {
        *error = ReadError(st.Error());
        return false;
    }
    const DBModul::ExportRows &c = st;
    for (const QString &name : needed) {
        if (c.Column(name) < 0) {
            *error = MissingColumn(name);
            return false;
        }
    }
    // Positions are looked up once before the loop instead of by name for every row.
    const int datetime = c.Column("datetime"), callsign = c.Column("callsign"), band = c.Column("band"),
              mode = c.Column("mode");
    const int qrgtx = c.Column("qrgtx"), qrgrx = c.Column("qrgrx"), rsttx = c.Column("rsttx"),
              rstrx = c.Column("rstrx");
    const int numtx = c.Column("numtx"), numrx = c.Column("numrx"), trcvr = c.Column("trcvr");
    const LineStyle style{OneLine(job.myCall), !job.form.version2, TransmitterNumbered(job.form)};
    const bool builtin = ContestCaps(job.contestIdx).builtin;
    FrequencyMemo memo;
    QsoRow row;
    // One row object serves the whole loop. Every field is assigned on each pass, so nothing of
    // the previous QSO remains; a new field of QsoRow that the lines use must be filled here too.
    while (st.Next()) {
        row.datetime = OneLine(st.Text(datetime));
        row.callsign = OneLine(st.Text(callsign));
        row.band = OneLine(st.Text(band));
        row.mode = OneLine(st.Text(mode));
        row.qrgtx = OneLine(st.Text(qrgtx));
        row.qrgrx = OneLine(st.Text(qrgrx));
        row.rsttx = OneLine(st.Text(rsttx));
        row.rstrx = OneLine(st.Text(rstrx));
        row.numtx = OneLine(st.Text(numtx));
        row.numrx = OneLine(st.Text(numrx));
        row.trcvr = OneLine(st.Text(trcvr));
        const int transmitter = stations.IndexOf(row.trcvr);
        if (job.sent != SentForm::None)
            lacking.Look(job.sent, row);
        if (builtin)
            AppendBuiltinQsoLine(out, row, job.contestIdx, transmitter, style, &memo);
        else
            out += DefinitionQsoLine(row, transmitter, job.definition, style);
        out += lineEnd;
    }
    // Next() ends the loop both after the last row and on a read error. Without this question a
    // log that broke off halfway would pass as complete.
    if (st.Failed()) {
        *error = ReadError(st.Error());
        return false;
    }
    return true;
}

// The QTC lines of a WAEDC log, received and sent, in time order.
bool WriteQtcs(fw::Database &db, const CabrilloJob &job, QString &out, const QString &lineEnd,
               QString *error) {
    // job.rows narrows the QSOs alone; the QTC rows are opened without it.
    DBModul::ExportRows st;
    if (!st.OpenQtcs(db)) {
        *error = ReadError(st.Error());
        return false;
    }
    for (const char *name :
         {"datetime", "callsign", "band", "mode", "qtcnumber", "time", "dxcall", "num", "trx"}) {
        if (st.Column(QLatin1String(name)) < 0) {
            *error =
                QStringLiteral("The log has no column \"%1\" for the QTC lines.").arg(QLatin1String(name));
            return false;
        }
    }
    const int datetime = st.Column("datetime"), callsign = st.Column("callsign"), band = st.Column("band"),
              mode = st.Column("mode");
    const int qtcnumber = st.Column("qtcnumber"), time = st.Column("time"), dxcall = st.Column("dxcall"),
              num = st.Column("num"), trx = st.Column("trx");
    // QTC lines carry no transmitter number, whatever the form says, hence the fixed false.
    const LineStyle style{OneLine(job.myCall), !job.form.version2, false};
    QtcRow row;
    while (st.Next()) {
        row.datetime = OneLine(st.Text(datetime));
        row.callsign = OneLine(st.Text(callsign));
        row.band = OneLine(st.Text(band));
        row.mode = OneLine(st.Text(mode));
        row.qtcnumber = OneLine(st.Text(qtcnumber));
        row.time = OneLine(st.Text(time));
        row.dxcall = OneLine(st.Text(dxcall));
        row.num = OneLine(st.Text(num));
        row.trx = OneLine(st.Text(trx));
        AppendQtcLine(out, row, style);
        out += lineEnd;
    }
    // As with the QSOs, the end of the loop alone does not tell the last row from a failed read.
    if (st.Failed()) {
        *error = ReadError(st.Error());
        return false;
    }
    return true;
}

} // namespace

// Both containers are emptied first, so a second call replaces the list instead of extending it,
// and a failed read leaves it empty.
bool TransmitterList::Read(fw::Database &db, QString *error) {
    stations_.clear();
    first_.clear();
    QString problem;
    const std::optional<QStringList> read = DBModul::Transmitters(db, &problem);
    if (!read) {
        if (error)
            *error = ReadError(problem);
        return false;
    }
    for (const QString &station : *read)
        Add(station);
    return true;
}

void TransmitterList::Add(const QString &station) {
    const QString key = station.toLower();
    // A repeated station still takes a place in stations_. After "A", "a", "B" the look-up gives 0
    // for either form of A and 2 for B, so the numbers stay positions in Stations().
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
    // Room for 65536 characters up front spares the early regrowths; it is no limit, and longer
    // logs grow the string as usual.
    out.reserve(1 << 16);
    for (const QString &line : HeaderLines(job.form)) {
        out += line;
        out += lineEnd;
    }
    Lacking lacking;
    if (!WriteQsos(db, job, stations, out, lineEnd, &r.error, lacking))
        return r;
    // The contest is asked first, so the QTC table is not touched for contests without QTCs.
    if (ContestCaps(job.contestIdx).qtcs && !WriteQtcs(db, job, out, lineEnd, &r.error))
        return r;
    out += QStringLiteral("END-OF-LOG:");
    out += lineEnd;
    r.text = std::move(out);
    r.note = lacking.Note();
    return r;
}

QString WriteTextFile(const QString &path, const QString &text) {
    return WriteBytesFile(path, text.toUtf8());
}

QString WriteBytesFile(const QString &path, const QByteArray &bytes) {
    const fw::WholeFileSave saved = fw::WriteWholeFile(path, bytes);
    // The path is shown with the platform's own separators, followed by the save's reason in
    // brackets. An empty return means success, so callers must test for text, not for its absence,
    // to find a failure.
    if (!saved.ok())
        return QStringLiteral("The file could not be written: ") + QDir::toNativeSeparators(path) +
               QStringLiteral(" (") + saved.error + QLatin1Char(')');
    return QString();
}

QString SafeFileName(const QString &name) {
    QString s = name;
    // Both separators are replaced on every platform, so "A/B" and "A\B" each give "A_B" and two
    // different names can end up the same.
    s.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    // A null character would cut the name short where the system reads it as a C string. An empty
    // name comes back empty.
    s.remove(QChar(0));
    return s;
}

} // namespace tarvik::logio
