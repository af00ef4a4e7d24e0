#include "tarvik/logdb/LogGuard.h"

#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogParts.h"
#include "tarvik/logdb/QtcRows.h"

#include "framework/core/ShownText.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <memory>
#include <unordered_map>

namespace DBModul {

namespace {

// The SQL of an object as SQLite keeps it: the statement that made it without "IF NOT EXISTS".
QString AsKept(QString sql) {
    return sql.replace(QStringLiteral("IF NOT EXISTS "), QString());
}

// The program's indexes that run SQL (a condition, an expression), by their SQL as kept.
const QStringList &OwnIndexSql() {
    static const QStringList sql = [] {
        QStringList out;
        for (const QString &s : LanMarks::IndexStatements() + QtcIndexStatements())
            out << AsKept(s);
        return out;
    }();
    return sql;
}

bool IsOwnIndexName(const QString &name) {
    for (const QString &sql : OwnIndexSql())
        if (sql.section(QLatin1Char(' '), 2, 2).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The words of an SQL text outside its strings, quoted names and comments, in upper case; every
// other character that is not blank is a word of its own ("(").
QStringList Words(const QString &sql) {
    QStringList out;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
                   c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n) {
                if (sql[i] == close) {
                    if (close != QLatin1Char(']') && i + 1 < n && sql[i + 1] == close) {
                        i += 2; // a doubled quote inside
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out << QStringLiteral("'"); // a string or a quoted name: what it says does not count
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            const qsizetype from = i;
            while (i < n &&
                   (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_') || sql[i] == QLatin1Char('$')))
                ++i;
            out << sql.mid(from, i - from).toUpper();
        } else {
            out << QString(c);
            ++i;
        }
    }
    return out;
}

// What of a table's SQL would run or decide in a write of the program: empty when nothing.
QString TableCode(const QString &sql) {
    const QStringList w = Words(sql);
    for (qsizetype i = 0; i < w.size(); ++i) {
        const QString next = w.value(i + 1);
        if (w[i] == QLatin1String("CHECK"))
            return QStringLiteral("a CHECK");
        if ((w[i] == QLatin1String("GENERATED") && next == QLatin1String("ALWAYS")) ||
            (w[i] == QLatin1String("AS") && next == QLatin1String("(")))
            return QStringLiteral("a generated column");
        if (w[i] == QLatin1String("DEFAULT") && next == QLatin1String("("))
            return QStringLiteral("a DEFAULT worked out by an expression");
        if (w[i] == QLatin1String("ON") && next == QLatin1String("CONFLICT"))
            return QStringLiteral("an ON CONFLICT clause");
        if (w[i] == QLatin1String("UNIQUE"))
            return QStringLiteral("a UNIQUE constraint");
        if (w[i] == QLatin1String("COLLATE") && next != QLatin1String("BINARY") &&
            next != QLatin1String("NOCASE") && next != QLatin1String("RTRIM"))
            return QStringLiteral("a collation of its own");
    }
    return {};
}

// Whether the index runs SQL or decides what a write may store: an expression, a condition, UNIQUE.
// Nothing when the schema can't be read.
std::optional<bool> IndexRunsSql(fw::Database &db, const QString &name, const QString &table) {
    fw::Statement expr(db, QStringLiteral("SELECT count(*) FROM pragma_index_xinfo(?1) WHERE key = 1 AND "
                                          "cid = -2"));
    fw::Statement list(db, QStringLiteral("SELECT \"unique\", partial FROM pragma_index_list(?1) WHERE name "
                                          "= ?2"));
    if (!expr.IsValid() || !list.IsValid())
        return std::nullopt;
    expr.Bind(1, name);
    list.Bind(1, table);
    list.Bind(2, name);
    if (!expr.Step() || expr.Error())
        return std::nullopt;
    const bool expression = expr.ColumnInt(0) > 0;
    const bool listed = list.Step();
    if (list.Error())
        return std::nullopt;
    return expression || (listed && (list.ColumnInt(0) != 0 || list.ColumnInt(1) != 0));
}

bool GeneratedColumns(fw::Database &db, const QString &table) {
    fw::Statement st(db,
                     QStringLiteral("SELECT count(*) FROM pragma_table_xinfo(?1) WHERE hidden IN (2, 3)"));
    st.Bind(1, table);
    return st.IsValid() && st.Step() && st.ColumnInt(0) > 0;
}

} // namespace

SchemaCode CodeOfLog(fw::Database &db) {
    SchemaCode code;
    fw::Statement st(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, "
                                        "name"));
    struct Object {
        QString type, name, table, sql;
        bool noSql;
    };
    std::vector<Object> objects;
    while (st.IsValid() && st.Step())
        objects.push_back(
            {st.ColumnText(0), st.ColumnText(1), st.ColumnText(2), st.ColumnText(3), st.ColumnIsNull(3)});
    code.unread = !st.IsValid() || st.Error();
    const auto shown = [](const QString &type, const QString &name, const QString &what = {}) {
        return type + QStringLiteral(" \"") + fw::ShownText(name) + QLatin1Char('"') +
               (what.isEmpty() ? QString() : QStringLiteral(" (") + what + QLatin1Char(')'));
    };
    bool lanqso = false;
    for (const Object &o : objects)
        lanqso = lanqso || (o.type == QLatin1String("table") && o.name == QLatin1String("lanqso"));
    for (const Object &o : objects) {
        if (o.type == QLatin1String("trigger")) {
            const LanMarks::TriggerKind kind = LanMarks::KindOfTrigger(o.name, o.sql);
            // Without the LAN's table of QSOs (another program dropped it) the digest's triggers would
            // fail every write they follow: taken out as another build's are, the LAN's start makes
            // both again.
            if (kind == LanMarks::TriggerKind::OtherBuild || (kind == LanMarks::TriggerKind::Own && !lanqso))
                code.otherBuild << o.name;
            else if (kind == LanMarks::TriggerKind::Foreign)
                code.foreign << shown(o.type, o.name);
        } else if (o.type == QLatin1String("view")) {
            code.foreign << shown(o.type, o.name);
        } else if (o.type == QLatin1String("index") && !o.noSql) {
            if (OwnIndexSql().contains(o.sql))
                continue;
            const std::optional<bool> runs = IndexRunsSql(db, o.name, o.table);
            if (!runs) {
                code.unread = true;
            } else if (*runs) {
                if (IsOwnIndexName(o.name))
                    code.otherBuildIndexes << o.name;
                else
                    code.foreign << shown(o.type, o.name);
            }
        } else if (o.type == QLatin1String("table") &&
                   !o.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) &&
                   !o.sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive)) {
            QString what = TableCode(o.sql);
            if (what.isEmpty() && GeneratedColumns(db, o.name))
                what = QStringLiteral("a generated column");
            if (!what.isEmpty())
                code.foreign << shown(o.type, o.name, what);
        }
    }
    db.ClearError();
    return code;
}

QString ForeignSqlReason(const QStringList &foreign) {
    return QStringLiteral("it holds SQL of its own that would run in the logger's writes (%1). A log file is "
                          "data: the file is left as it is; open a copy without them")
        .arg(foreign.join(QStringLiteral(", ")));
}

bool DropOtherBuilds(fw::Database &db, const SchemaCode &code) {
    if (code.otherBuild.isEmpty() && code.otherBuildIndexes.isEmpty())
        return true;
    const bool own = !db.InTransaction();
    bool ok = !own || db.BeginTransaction();
    for (const QString &name : code.otherBuild)
        ok = ok && db.SQLExecute(QStringLiteral("DROP TRIGGER IF EXISTS ") + fw::QuotedName(name));
    for (const QString &name : code.otherBuildIndexes)
        ok = ok && db.SQLExecute(QStringLiteral("DROP INDEX IF EXISTS ") + fw::QuotedName(name));
    if (!own)
        return ok;
    if (ok)
        return db.Commit();
    db.Rollback();
    return false;
}

namespace {

// The log's connection lets no trigger run but the program's own (by name; its SQL is judged with
// the schema): a statement that would run another (one put into the file since it opened: a copy
// put back in place, another program's SQL) is refused as it is prepared (SQLITE_AUTH), so that it
// writes nothing. Reads are let through whatever names them: SQLite names a statement's own common
// table expressions as it names views, and a view that only reads changes nothing (the untrusted
// schema setting keeps it from functions that could).
int OwnTriggersOnly(void *, int action, const char *, const char *, const char *, const char *inner) {
    if (!inner || LanMarks::IsOwnTriggerName(inner))
        return SQLITE_OK;
    if (action == SQLITE_SELECT || action == SQLITE_READ || action == SQLITE_FUNCTION ||
        action == SQLITE_RECURSIVE)
        return SQLITE_OK;
    return SQLITE_DENY;
}

// What the guard of a connection last found: the schema version it looked at.
struct Guard {
    fw::Statement version;
    std::int64_t seen = -1;
};

thread_local std::unordered_map<const sqlite3 *, std::weak_ptr<Guard>> guarded;

std::int64_t VersionNow(Guard &g) {
    const std::int64_t v = g.version.Step() ? g.version.ColumnInt(0) : -1;
    g.version.Reset();
    return v;
}

// What the words of a hold of the guard hold, and no other hold's.
constexpr const char *kHeldMark = "\" now holds SQL of its own that would run in the logger's writes (";

QString HeldText(const fw::Database &db, const QStringList &foreign) {
    return QStringLiteral("The log \"") + parts::FileName(db.DatabaseFile) + QLatin1String(kHeldMark) +
           foreign.join(QStringLiteral(", ")) +
           QStringLiteral("): nothing is written into it. A log file is data: open a copy without them "
                          "(Log > Open).");
}

// The look at the schema where it changed: false (writes held) when the file brought SQL of its own.
bool Look(fw::Database &db, Guard &g) {
    const std::int64_t v = VersionNow(g);
    if (v >= 0 && v == g.seen)
        return true;
    const SchemaCode code = CodeOfLog(db);
    if (code.unread)
        return true; // SQLite's own statements tell what is wrong with it
    if (!code.foreign.isEmpty()) {
        db.HoldWrites(HeldText(db, code.foreign));
        g.seen = v;
        return false;
    }
    if (!DropOtherBuilds(db, code))
        return false;
    g.seen = VersionNow(g);
    return true;
}

} // namespace

void GuardConnection(fw::Database &db) {
    if (!db.IsConnected())
        return;
    std::erase_if(guarded, [](const auto &g) { return g.second.expired(); });
    if (const auto it = guarded.find(db.Handle()); it != guarded.end() && !it->second.expired())
        return;
    sqlite3_set_authorizer(db.Handle(), &OwnTriggersOnly, nullptr);
    auto g = std::make_shared<Guard>();
    g->version = fw::Statement(db, QStringLiteral("PRAGMA schema_version"));
    g->seen = VersionNow(*g); // the file as it was judged when it opened
    guarded[db.Handle()] = g;
    // Held by the connection: gone when it closes.
    db.OnEachWrite([g](fw::Database &on) { return Look(on, *g); });
}

QString GuardSchema(fw::Database &db) {
    if (!db.IsConnected())
        return {};
    const auto it = guarded.find(db.Handle());
    const std::shared_ptr<Guard> g = it == guarded.end() ? nullptr : it->second.lock();
    if (!g)
        return {};
    const auto heldHere = [&db] { return db.WritesHeld().contains(QLatin1String(kHeldMark)); };
    if (VersionNow(*g) != g->seen) {
        const SchemaCode code = CodeOfLog(db);
        if (!code.unread && !code.foreign.isEmpty()) {
            db.HoldWrites(HeldText(db, code.foreign));
        } else if (!code.unread) {
            // Its cause gone (taken out again): the writes go in again.
            if (heldHere())
                db.HoldWrites({});
            if (DropOtherBuilds(db, code))
                g->seen = VersionNow(*g);
        }
        db.ClearError();
    }
    return heldHere() ? db.WritesHeld() : QString();
}

} // namespace DBModul
