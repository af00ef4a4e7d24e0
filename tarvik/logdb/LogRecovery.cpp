/*
 * Brings back what this process had committed to an SQLite log whose write-ahead log was taken
 * from under it. ReadUnsaved copies schema and rows from the old connection into memory, packed to
 * a few bytes a value; once the log is open anew, WriteBack compares them with the file row by row
 * and writes those that need it, inside one outer transaction. The reading has to come first,
 * while the old connection is still open. RecoveryText turns the outcome into the operator's
 * message, and StoreQso starts a recovery, handed in as a function, when an insert failed for want
 * of the journal.
 */
#include "tarvik/logdb/LogRecovery.h"

#include "tarvik/logdb/DBModul.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace DBModul {

namespace {

// SQLite takes table names without regard to case, so the schema may spell this one differently.
bool IsLogbook(const QByteArray &table) {
    return table.compare("logbook", Qt::CaseInsensitive) == 0;
}

QString Quoted(const QByteArray &table) {
    return fw::SafeIdentifier(QString::fromUtf8(table));
}

// A row's values in a few bytes each, to be held for a whole log and compared as they are: per
// value its kind, then 8 bytes of a number or the length (4 bytes) and the bytes of a text or blob.
template <class T> void Append(QByteArray &bytes, T value) {
    bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
}
template <class T> T Take(const QByteArray &bytes, qsizetype &at) {
    T value{};
    // A value cut off at the end comes out as zero instead of being read past the buffer; at moves
    // on all the same, so Unpack's loop still ends.
    if (at + qsizetype(sizeof value) <= bytes.size())
        std::memcpy(&value, bytes.constData() + at, sizeof value);
    at += qsizetype(sizeof value);
    return value;
}

// With from = 1 the rowid, selected first by RowSql and ReadUnsaved, is left out and the values
// line up with the table's columns. A row of 7, "20m" and NULL takes 9 + 8 + 1 = 18 bytes: kind
// and number, then kind, length and three letters, then a kind alone.
QByteArray Pack(const fw::Statement &st, int from) {
    QByteArray bytes;
    for (int i = from; i < st.ColumnCount(); ++i) {
        const fw::SqlValue::Type type = st.ColumnType(i);
        bytes.append(char(type));
        switch (type) {
        case fw::SqlValue::Type::Null:
            break;
        case fw::SqlValue::Type::Integer:
            Append<qint64>(bytes, st.ColumnInt(i));
            break;
        case fw::SqlValue::Type::Double:
            Append<double>(bytes, st.ColumnDouble(i));
            break;
        case fw::SqlValue::Type::Text: {
            const QByteArrayView v = st.ColumnView(i);
            Append<quint32>(bytes, quint32(v.size()));
            bytes.append(v);
            break;
        }
        case fw::SqlValue::Type::Blob: {
            const QByteArray b = st.ColumnBytes(i);
            Append<quint32>(bytes, quint32(b.size()));
            bytes.append(b);
            break;
        }
        }
    }
    return bytes;
}

// The inverse of Pack: each round takes a kind byte and then what Pack wrote for that kind, so the
// two switches must change together. The values come out in column order, which WriteRow's
// parameter numbers rely on.
std::vector<fw::SqlValue> Unpack(const QByteArray &bytes) {
    std::vector<fw::SqlValue> values;
    for (qsizetype at = 0; at < bytes.size();) {
        switch (fw::SqlValue::Type(bytes.at(at++))) {
        case fw::SqlValue::Type::Null:
            values.emplace_back();
            break;
        case fw::SqlValue::Type::Integer:
            values.emplace_back(static_cast<long long>(Take<qint64>(bytes, at)));
            break;
        case fw::SqlValue::Type::Double:
            values.emplace_back(Take<double>(bytes, at));
            break;
        case fw::SqlValue::Type::Text: {
            const qsizetype n = Take<quint32>(bytes, at);
            values.emplace_back(QString::fromUtf8(bytes.mid(at, n)));
            at += n;
            break;
        }
        case fw::SqlValue::Type::Blob: {
            const qsizetype n = Take<quint32>(bytes, at);
            values.emplace_back(bytes.mid(at, n));
            at += n;
            break;
        }
        }
    }
    return values;
}

QString RowSql(const QByteArray &table) {
    return QStringLiteral("SELECT rowid, * FROM ") + Quoted(table) + QStringLiteral(" WHERE rowid = ?1");
}

// The row of rowid by st (RowSql): whether it exists, its values packed; false when it can't
// be read.
bool ReadRow(fw::Statement &st, std::int64_t rowid, bool *exists, QByteArray *values) {
    // One statement serves row after row, and SQLite refuses a new binding while it is still in
    // the middle of a result.
    st.Reset();
    *exists = false;
    if (!st.Bind(1, static_cast<long long>(rowid)))
        return false;
    if (st.Step()) {
        *exists = true;
        *values = Pack(st, 1);
    }
    // Step gives false both for a missing row and for a failure; only the error tells them apart.
    // The reset after it ends the read before WriteRow changes the table.
    const bool ok = !st.Error();
    st.Reset();
    return ok;
}

QsoName NameOf(const QStringList &columns, const std::vector<fw::SqlValue> &values, std::int64_t id) {
    QsoName n;
    for (int i = 0; i < columns.size() && size_t(i) < values.size(); ++i) {
        if (columns[i].compare(QLatin1String("callsign"), Qt::CaseInsensitive) == 0)
            n.call = values[size_t(i)].StringValue();
        else if (columns[i].compare(QLatin1String("datetime"), Qt::CaseInsensitive) == 0)
            n.time = values[size_t(i)].StringValue();
    }
    // A row without a call still needs a name in the operator's list, such as "QSO 42" for rowid
    // 42.
    if (n.call.isEmpty())
        n.call = QStringLiteral("QSO %1").arg(id);
    return n;
}

// The column that is the table's rowid (its INTEGER PRIMARY KEY), -1 when none is.
int RowidColumn(fw::Database &db, const QByteArray &table, const QStringList &columns) {
    // pk is 0 for a column outside the primary key, otherwise its place in the key counted from 1.
    fw::Statement st(db, QStringLiteral("SELECT name, upper(type), pk FROM pragma_table_info(?1)"));
    st.Bind(1, QString::fromUtf8(table));
    QString key;
    int keys = 0;
    while (st.Step())
        if (st.ColumnInt(2) > 0) {
            ++keys;
            if (st.ColumnText(1) == QLatin1String("INTEGER"))
                key = st.ColumnText(0);
        }
    // SQLite makes a column the rowid itself when it alone is the key and its type is exactly
    // INTEGER. With INT PRIMARY KEY, or a key of two columns, the rowid stays a separate number
    // and the result is -1.
    return keys == 1 && !key.isEmpty() ? int(columns.indexOf(key)) : -1;
}

// Stored anew is a row of this process whose rowid another program's row took meanwhile.
enum class Rewrite { None, Stored, StoredAnew, Changed, Deleted };

// What writing the row as it was takes, from the row as the log holds it now.
Rewrite Needed(const UnsavedRows::Row &row, bool exists, const QByteArray &now) {
    // The row was deleted here; when the file lacks it too, nothing is left to do.
    if (!row.exists)
        return exists ? Rewrite::Deleted : Rewrite::None;
    if (!exists)
        return Rewrite::Stored;
    // This has to come before the question of inserted: a QSO stored here may have reached the
    // file after all, and without this test it would go in a second time under a new number.
    if (now == row.values)
        return Rewrite::None;
    // Say this process stored QSO 101 and another program, not seeing it, stored its own 101. The
    // values differ and ours is marked inserted, so ours gets a new rowid and the other one stays.
    // A row that was there before and was changed here is set to our values instead.
    return row.inserted ? Rewrite::StoredAnew : Rewrite::Changed;
}

// Writes one row as it was (done: not None); true when it went in.
bool WriteRow(fw::Database &db, const UnsavedRows::Table &t, int rowidColumn, const UnsavedRows::Row &row,
              Rewrite done) {
    const QString table = Quoted(t.name);
    const long long rowid = row.rowid;
    if (done == Rewrite::Deleted)
        return db.SQLExecute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE rowid = ?1"),
                             {rowid});
    // names, marks and params run in parallel: column i is bound to ?(i + 1). A branch below that
    // adds or drops a column must keep the three in step.
    fw::SqlParams params = Unpack(row.values);
    QStringList names, marks;
    for (int i = 0; i < t.columns.size(); ++i) {
        names << fw::SafeIdentifier(t.columns[i]);
        marks << QStringLiteral("?%1").arg(i + 1);
    }
    if (done == Rewrite::Changed) {
        QStringList sets;
        for (int i = 0; i < names.size(); ++i)
            sets << names[i] + QStringLiteral(" = ") + marks[i];
        // The rowid follows the column values as the last parameter: with 3 columns it is ?4.
        params.push_back(rowid);
        return db.SQLExecute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                                 sets.join(QStringLiteral(", ")) +
                                 QStringLiteral(" WHERE rowid = ?%1").arg(params.size()),
                             params);
    }
    if (done == Rewrite::StoredAnew && rowidColumn >= 0) { // the database gives it its number
        // With columns id, callsign, band and rowidColumn 0, the values of callsign and band move
        // up to ?1 and ?2. That is why the last mark goes and not the one at rowidColumn: the
        // numbers stay without a gap.
        names.removeAt(rowidColumn);
        marks.removeLast();
        params.erase(params.begin() + rowidColumn);
    } else if (done != Rewrite::StoredAnew && rowidColumn < 0) {
        // No column carries the rowid, so it is named itself to keep the row's number. Where a
        // column is the rowid, its own value does that.
        params.push_back(rowid);
        names << QStringLiteral("rowid");
        marks << QStringLiteral("?%1").arg(params.size());
    }
    return db.SQLExecute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                             names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                             marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                         params);
}

} // namespace

// Everything is copied, so the result outlives the old connection. The rows are read even when a
// problem is found, because WriteBack then needs them to name the QSOs that are lost.
UnsavedRows ReadUnsaved(fw::Database &old) {
    UnsavedRows out;
    // An error left over from earlier use would otherwise pass for one of the check below.
    old.ClearError();
    // The old write-ahead log over the file as it is now: a view that is not whole is not used.
    const QString check = old.SQLScalar(QStringLiteral("PRAGMA quick_check")).StringValue();
    if (check != QLatin1String("ok"))
        out.problem = old.Error() ? old.ErrorMessage() : check;
    // SQLite's own tables can't be made by CREATE TABLE, and its automatic indexes, whose sql is
    // NULL, come with their table, so both are left out. The underscore is escaped because LIKE
    // takes it for any character. type <> 'table' is 0 for a table and 1 for the rest, so an index
    // finds its table already made.
    fw::RecordSet schema =
        old.SQLSelect(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                                     "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                     "ORDER BY type <> 'table', rowid"));
    for (int r = 0; r < schema.RecordCount(); ++r, schema.MoveNext())
        out.schema.push_back(
            {schema.Field(0).StringValue(), schema.Field(1).StringValue(), schema.Field(2).StringValue()});
    // Positions and not pointers, as the elements of tables move when it grows.
    std::map<QByteArray, int> index; // by lower-case name
    const auto tableOf = [&](const QByteArray &name) {
        auto it = index.find(name.toLower());
        if (it == index.end()) {
            it = index.emplace(name.toLower(), int(out.tables.size())).first;
            out.tables.push_back({name, {}, {}});
            UnsavedRows::Table &t = out.tables.back();
            fw::Statement info(old,
                               QStringLiteral("SELECT name, type, dflt_value FROM pragma_table_info(?1)"));
            info.Bind(1, QString::fromUtf8(name));
            while (info.Step()) {
                t.columns << info.ColumnText(0);
                // Only name, type and default are taken over, since ALTER TABLE can't add a
                // PRIMARY KEY or UNIQUE column, nor a NOT NULL one without a default.
                t.definitions << fw::SafeIdentifier(info.ColumnText(0)) + QLatin1Char(' ') +
                                     info.ColumnText(1) +
                                     (info.ColumnIsNull(2) ? QString() : " DEFAULT " + info.ColumnText(2));
            }
        }
        return it->second;
    };
    // Every row of every table, this process's marked, then this process's rows that are gone.
    std::map<std::pair<int, std::int64_t>, fw::ChangedRow> ours;
    // tableOf enters a changed table here before the schema loop reaches it, so the order of
    // tables is not that of the schema.
    for (const fw::ChangedRow &changed : old.UnsavedRows())
        ours.emplace(std::pair(tableOf(changed.table), changed.rowid), changed);
    for (const UnsavedRows::Object &o : out.schema) {
        if (o.type != QLatin1String("table"))
            continue;
        const QByteArray name = o.name.toUtf8();
        fw::Statement st(old, QStringLiteral("SELECT rowid, * FROM ") + Quoted(name));
        if (!st.IsValid()) // a table without rowids: not the logger's
            continue;
        const int t = tableOf(name);
        while (st.Step()) {
            const std::int64_t rowid = st.ColumnInt(0);
            const auto mine = ours.find({t, rowid});
            const bool found = mine != ours.end();
            // A row found in ours is then taken out of it. What remains after the last table was
            // changed by this process but is no longer in the view, which means it was deleted.
            out.rows.push_back({t, rowid, found, found && mine->second.inserted, true, Pack(st, 1)});
            if (found)
                ours.erase(mine);
        }
        // After a read that broke off, rows of ours not reached would look deleted; the problem
        // set here keeps WriteBack from acting on them.
        if (st.Error() && out.problem.isEmpty())
            out.problem = st.ErrorMessage();
    }
    for (const auto &[at, changed] : ours)
        out.rows.push_back({at.first, changed.rowid, true, changed.inserted, false, {}});
    old.ClearError();
    return out;
}

// WriteBack gives this list as its loss when the outer transaction can't begin or commit, as then
// none of the rows went in.
std::vector<QsoName> StoredQsos(const UnsavedRows &unsaved) {
    std::vector<QsoName> out;
    for (const UnsavedRows::Row &row : unsaved.rows) {
        const UnsavedRows::Table &t = unsaved.tables[size_t(row.table)];
        if (row.ours && row.exists && IsLogbook(t.name))
            out.push_back(NameOf(t.columns, Unpack(row.values), row.rowid));
    }
    return out;
}

// The counts gather in written and reach the caller only after the outer commit; on the early
// returns *rewritten stays zero.
std::vector<QsoName> WriteBack(fw::Database &db, const UnsavedRows &unsaved, Rewritten *rewritten) {
    std::vector<QsoName> lost;
    *rewritten = {};
    db.ClearError();
    fw::Transaction tx(db);
    if (!tx.IsActive())
        return StoredQsos(unsaved);
    // One set for all kinds of object is enough, as SQLite lets no index share a table's name.
    std::set<QString> have;
    {
        fw::RecordSet rs = db.SQLSelect(QStringLiteral("SELECT name FROM sqlite_master"));
        for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext())
            have.insert(rs.Field(0).StringValue().toLower());
    }
    // Tables, columns and indexes made since the last checkpoint are made again first.
    for (const UnsavedRows::Object &o : unsaved.schema)
        if (!have.count(o.name.toLower()))
            db.SQLExecute(o.sql);
    // A table for which no column names come back is passed over. columns and definitions share
    // the index i.
    for (const UnsavedRows::Table &t : unsaved.tables) {
        const QStringList now = db.ColumnNamesOf(QString::fromUtf8(t.name));
        for (int i = 0; i < t.columns.size(); ++i)
            if (!now.isEmpty() && !now.contains(t.columns[i], Qt::CaseInsensitive))
                db.SQLExecute(QStringLiteral("ALTER TABLE ") + Quoted(t.name) +
                              QStringLiteral(" ADD COLUMN ") + t.definitions[i]);
    }
    // An object that could not be made doesn't end the recovery; rows that need it fail one by one
    // below.
    db.ClearError();
    Rewritten written;
    // By table: the statement that reads a row, the rowid column, the rowids there are now.
    struct Fresh {
        fw::Statement read;
        int rowidColumn = -1;
        std::vector<std::int64_t> rowids; // ascending
    };
    std::map<int, Fresh> fresh;
    for (const UnsavedRows::Row &row : unsaved.rows) {
        const UnsavedRows::Table &t = unsaved.tables[size_t(row.table)];
        const bool qso = IsLogbook(t.name);
        if (!unsaved.problem.isEmpty()) { // nothing is taken from a view that is not whole
            if (row.ours && row.exists && qso)
                lost.push_back(NameOf(t.columns, Unpack(row.values), row.rowid));
            continue;
        }
        auto it = fresh.find(row.table);
        // Prepared at a table's first row and kept, so a log of 10000 QSOs takes one preparation
        // and not 10000.
        if (it == fresh.end()) {
            it =
                fresh
                    .emplace(row.table,
                             Fresh{fw::Statement(db, RowSql(t.name)), RowidColumn(db, t.name, t.columns), {}})
                    .first;
            // Taken once, before this loop writes to the table; it spares a query for each row of
            // others that the file still has.
            fw::Statement ids(db, QStringLiteral("SELECT rowid FROM ") + Quoted(t.name));
            while (ids.Step())
                it->second.rowids.push_back(ids.ColumnInt(0));
            // binary_search needs ascending order, and without ORDER BY SQLite may deliver the
            // rowids from an index in another one.
            std::sort(it->second.rowids.begin(), it->second.rowids.end());
        }
        Fresh &f = it->second;
        // Of the others' rows, those the log lacks; what another program changed stays.
        if (!row.ours && std::binary_search(f.rowids.begin(), f.rowids.end(), row.rowid))
            continue;
        bool exists = false;
        QByteArray now;
        bool ok = ReadRow(f.read, row.rowid, &exists, &now);
        // When the present row can't be read, nothing is written over it; ok stays false and the
        // row counts as failed.
        const Rewrite done = ok ? Needed(row, exists, now) : Rewrite::None;
        if (ok && done != Rewrite::None) {
            fw::Transaction one(db); // a row that can't be written leaves the others
            ok = one.IsActive() && WriteRow(db, t, f.rowidColumn, row, done) && one.Commit();
        }
        db.ClearError();
        if (!qso)
            continue;
        // A deletion that failed loses no QSO, and a row of others is not this process's to
        // report.
        if (!ok && row.exists && row.ours) {
            lost.push_back(NameOf(t.columns, Unpack(row.values), row.rowid));
        } else if (ok) {
            // Each comparison adds 0 or 1, so a row that needed nothing (None) is not counted.
            written.stored += done == Rewrite::Stored || done == Rewrite::StoredAnew;
            written.changed += done == Rewrite::Changed;
            written.deleted += done == Rewrite::Deleted;
        }
    }
    // The kept statements are let go before the commit, so none is still open on db when it runs.
    fresh.clear();
    if (!tx.Commit())
        return StoredQsos(unsaved);
    *rewritten = written;
    return lost;
}

QString RecoveryText(const QString &logName, const QStringList &taken, const JournalRecovery &r,
                     const QString &problem) {
    QString text =
        QStringLiteral("Another program took away the journal of the log \"") + logName +
        QStringLiteral("\"") +
        (taken.isEmpty() ? QString() : QStringLiteral(" (") + taken.join(QStringLiteral(", ")) + ")") +
        QStringLiteral(" while it was open here.");
    // The counts and losses are left out here, since without a reopened log nothing was written
    // back.
    if (!r.reopened)
        return text + QStringLiteral("\nThe log could not be opened anew: ") + problem +
               QStringLiteral("\nNothing is written to it until it is opened again.");
    text += QStringLiteral(" The log was opened anew");
    QStringList parts;
    // Only the first part names the unit: 2 stored and 1 changed give "2 QSOs stored, 1 changed",
    // while 1 changed alone gives "1 QSO changed".
    const auto count = [&parts](int n, const char *what) {
        if (n > 0)
            parts << (parts.isEmpty() ? QStringLiteral("%1 QSO%2 ").arg(n).arg(n == 1 ? "" : "s")
                                      : QStringLiteral("%1 ").arg(n)) +
                         QLatin1String(what);
    };
    count(r.rewritten.stored, "stored");
    count(r.rewritten.changed, "changed");
    count(r.rewritten.deleted, "deleted");
    if (!parts.isEmpty())
        text += QStringLiteral(" and what only the journal held was written into it again: ") +
                parts.join(QStringLiteral(", "));
    if (r.lost.empty())
        return text + QStringLiteral(". No QSO was lost.");
    text += QStringLiteral(".\nThese QSOs could not be kept; please log them again:");
    for (const QsoName &q : r.lost)
        text +=
            QStringLiteral("\n") + q.call + (q.time.isEmpty() ? QString() : QStringLiteral("  ") + q.time);
    // Reached only with lost QSOs, where it gives the reason for the loss.
    if (!problem.isEmpty())
        text += QStringLiteral("\n(") + problem + QStringLiteral(")");
    return text;
}

WriteResult StoreQso(const std::function<LogWriter()> &writer, const fw::DatabaseRecord &row,
                     const std::function<bool()> &recover) {
    WriteResult w = writer().Insert(row);
    // The conditions run from left to right, so recover() is called only for a failed insert with
    // the journal gone; a row refused for another reason goes straight back with its error. There
    // is one retry, and writer() is called again because the recovery replaces the connection.
    if (!w.ok && DBisConnected && DBase && !DBase->JournalIntact() && recover())
        w = writer().Insert(row);
    return w;
}

} // namespace DBModul
