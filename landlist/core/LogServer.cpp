#include "landlist/core/LogServer.h"

#include "common/plist/plist.h"

#include <QFileInfo>

namespace landlist::LogServer {

namespace {

bool Same(const QString &a, const char *b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

int PortNumber(const QString &text) {
    const QString t = text.trimmed();
    qint64 n = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        n = std::min<qint64>(n * 10 + (c.unicode() - '0'), 65535 * 10);
    }
    return n > 65535 ? 0 : int(n);
}

Settings FromDbi(const QString &dbi) {
    const QStringList f = dbi.split(QLatin1Char(','));
    Settings s;
    s.host = f.value(0);
    s.port = PortNumber(f.value(1));
    s.user = f.value(2);
    s.password = QByteArray::fromBase64(f.value(3).toLatin1());
    return s;
}

QString ReadDbi(const QString &path) {
    if (!QFileInfo(path).isFile())
        return QString();
    plist file(path);
    if (!file.root)
        return QString();
    return file.root->GetString(QStringLiteral("DBI"), QString());
}

QString QuoteIdentifier(const QString &name) {
    QString q = name;
    q.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + q + QLatin1Char('`');
}

SearchResult Search(const ConnectionFactory &factory, const Settings &settings) {
    SearchResult out;
    QStringList names;
    {
        std::unique_ptr<Connection> server = factory();
        if (!server->Connect(settings, QString())) {
            out.errors << server->ErrorText();
            return out;
        }
        out.connected = true;
        std::vector<QStringList> rows;
        if (!server->Query(QStringLiteral("SHOW DATABASES"), &rows))
            out.errors << server->ErrorText();
        for (const QStringList &r : rows)
            names << r.value(0);
        server->Close();
    }

    for (const QString &name : names) {
        std::unique_ptr<Connection> db = factory();
        if (!db->Connect(settings, name)) {
            out.errors << db->ErrorText();
            continue;
        }
        const QString quoted = QuoteIdentifier(name);
        std::vector<QStringList> tables;
        if (!db->Query(QStringLiteral("SHOW TABLE STATUS FROM ") + quoted, &tables)) {
            out.errors << db->ErrorText();
            db->Close();
            continue;
        }
        if (tables.size() < 2 || !Same(tables[0].value(0), "Logbook") || !Same(tables[1].value(0), "Prefs")) {
            db->Close();
            continue;
        }
        out.logs.push_back({name, tables[1].value(11)});
        std::vector<QStringList> prefixes;
        if (!db->Query(QStringLiteral("SELECT DISTINCT dxcc FROM ") + quoted +
                           QStringLiteral(".logbook ORDER BY dxcc"),
                       &prefixes))
            out.errors << db->ErrorText();
        for (const QStringList &p : prefixes) {
            const QString v = p.value(0);
            const bool known = std::any_of(out.prefixes.begin(), out.prefixes.end(), [&](const QString &x) {
                return x.compare(v, Qt::CaseInsensitive) == 0;
            });
            if (!v.isEmpty() && !known)
                out.prefixes << v;
        }
        db->Close();
    }
    out.prefixes.sort();
    return out;
}

namespace {

RenameOutcome RenameIn(Connection &db, const Settings &settings, const QString &log, const QString &from,
                       const QString &to) {
    RenameOutcome r{log, false, QString()};
    if (!db.Connect(settings, log)) {
        r.error = db.ErrorText();
        return r;
    }
    const QString table = QuoteIdentifier(log) + QStringLiteral(".logbook");
    std::vector<QStringList> columns;
    if (!db.Query(QStringLiteral("SHOW COLUMNS FROM ") + table, &columns)) {
        r.error = db.ErrorText();
        db.Close();
        return r;
    }
    QStringList targets; // dxcc always; m1 and m2 where the logbook has them
    for (const char *c : {"dxcc", "m1", "m2"}) {
        const bool present = std::any_of(columns.begin(), columns.end(),
                                         [&](const QStringList &row) { return Same(row.value(0), c); });
        if (present || Same(QLatin1String(c), "dxcc"))
            targets << QLatin1String(c);
    }
    if (!db.Begin()) {
        r.error = db.ErrorText();
        db.Close();
        return r;
    }
    for (const QString &c : targets) {
        const QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + c +
                            QStringLiteral(" = ? WHERE ") + c + QStringLiteral(" = ?");
        if (!db.Execute(sql, {to, from})) {
            r.error = db.ErrorText();
            db.Rollback();
            db.Close();
            return r;
        }
    }
    if (!db.Commit()) {
        r.error = db.ErrorText();
        db.Rollback();
        db.Close();
        return r;
    }
    db.Close();
    r.ok = true;
    return r;
}

} // namespace

std::vector<RenameOutcome> Rename(const ConnectionFactory &factory, const Settings &settings,
                                  const QStringList &logs, const QString &from, const QString &to) {
    std::vector<RenameOutcome> out;
    for (const QString &log : logs) {
        std::unique_ptr<Connection> db = factory();
        out.push_back(RenameIn(*db, settings, log, from, to));
    }
    return out;
}

QString RenameReport(const std::vector<RenameOutcome> &outcomes) {
    QStringList failed;
    for (const RenameOutcome &o : outcomes)
        if (!o.ok)
            failed << o.log + QStringLiteral(": ") + o.error;
    if (failed.isEmpty())
        return QStringLiteral("Done, changes are saved!");
    const int done = int(outcomes.size()) - int(failed.size());
    return QStringLiteral("Changes are saved in %1 of %2 logs. Not changed:\n")
               .arg(done)
               .arg(outcomes.size()) +
           failed.join(QLatin1Char('\n'));
}

} // namespace landlist::LogServer
