// Builds the shipped country databases DXCC.rsd and WAE.rsd from the public
// country files cty.dat and cty.csv (Debian package hamradio-files).
//
//   make_country_db <cty.dat> <cty.csv> <output folder>
//
// Entities become `dxcc` rows, plain aliases `prefix` rows, "=CALL" aliases
// `fullcalls` rows, all valid from 1900-01-01 to 9999-12-31. Entities marked
// "*" (WAE-only) go into WAE.rsd only. DXCC.rsd also gets the call areas of the
// USA, Canada, Australia and Russia, and the zones cty.dat gives single calls and
// prefixes ("=CALL(cq)[itu]", "PREFIX(cq)[itu]") as `area` rows labelled "=CALL" and
// "PREFIX*". Each file is written under a temporary name and renamed into place.

#include "common/country/Calculations.h"
#include "common/country/CountryDbSchema.h"
#include "common/country/DXCC.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// One country record of cty.dat, ready to be written. Both key and prefixes are plain text without
// the leading star; waeOnly alone decides which of the two databases takes the record.
struct Entity {
    QString key; // country key in our files
    QString name;
    int cq = 0;
    int itu = 0;
    QString cont; // "Eu", "NA", ...
    // Stays 0 when the csv has no number for the primary prefix.
    int adif = 0;
    QString locator;
    bool waeOnly = false;
    QStringList prefixes;
    QStringList calls;
    // Aliases with their own zones: area rows "=CALL" or "PREFIX*".
    struct Zones {
        QString label;
        // Both zones are filled in: if an alias overrides just one, the other is copied from the
        // entity, so a row is complete by itself.
        int cq, itu;
    };
    std::vector<Zones> zones;
};

// Ends the run from any depth by throwing; main catches it, prints the text and returns 1.
// Destructors run on the way, so an open Db and its statements are released.
[[noreturn]] void Fail(const QString &msg) {
    throw std::runtime_error(msg.toStdString());
}

// Text mode turns CRLF into LF, which the splitting at '\n' in ReadAdif and ReadCty relies on.
// Latin-1 gives every byte a character, so decoding cannot fail.
QString ReadAll(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        Fail("cannot read " + path);
    return QString::fromLatin1(f.readAll());
}

// cty.dat primary prefixes that must carry another key in our files.
QString KeyFor(const QString &primary) {
    // The result is what CheckKeys looks for and what all rows refer to: "K" becomes "W", "KL"
    // becomes "KL7", and a prefix such as "DL" passes through unchanged.
    if (primary == "K")
        return "W";
    if (primary == "KL")
        return "KL7";
    return primary;
}

// Ignores case and surrounding blanks, so " eu " gives "Eu". An unknown code stops the run instead
// of writing a row with an empty continent.
QString Continent(const QString &c) {
    static const QHash<QString, QString> map = {{"EU", "Eu"}, {"NA", "NA"}, {"SA", "SA"}, {"AF", "Af"},
                                                {"AS", "As"}, {"OC", "Oc"}, {"AN", "An"}};
    const auto it = map.constFind(c.trimmed().toUpper());
    if (it == map.constEnd())
        Fail("unknown continent " + c);
    return *it;
}

// Maps the first csv column to the number in the third. Lines with fewer than three columns or
// without a number there are skipped, and a repeated prefix keeps its last number.
QHash<QString, int> ReadAdif(const QString &csvPath) {
    QHash<QString, int> adif;
    const QStringList lines = ReadAll(csvPath).split('\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList f = line.split(',');
        if (f.size() < 3)
            continue;
        bool ok = false;
        const int n = f.at(2).trimmed().toInt(&ok);
        if (ok)
            adif.insert(f.at(0).trimmed(), n);
    }
    return adif;
}

// Turns each record, a header line followed by comma-separated aliases that may run over several
// lines, into one Entity. File order is kept, and with it the order of the rows written later.
std::vector<Entity> ReadCty(const QString &datPath, const QHash<QString, int> &adif) {
    // Matches every kind of override an alias can carry, so that removing all matches leaves the
    // bare call or prefix. The two patterns below only pick out the zone numbers.
    static const QRegularExpression overrides(R"(\(\d*\)|\[\d*\]|<[^>]*>|\{[^}]*\}|~[^~]*~)");
    static const QRegularExpression cqOverride(R"(\((\d+)\))"), ituOverride(R"(\[(\d+)\])");
    std::vector<Entity> out;
    const QStringList records = ReadAll(datPath).split(';');
    for (QString rec : records) {
        // The text after the last ';' is usually just a line end; trimming makes it empty and it
        // is dropped.
        rec = rec.trimmed();
        if (rec.isEmpty())
            continue;
        const int nl = rec.indexOf('\n');
        if (nl < 0)
            Fail("malformed record: " + rec.left(60));
        const QStringList head = rec.left(nl).split(':');
        // Index 7, the primary prefix, is the last field used, hence at least eight fields. A
        // short header stops the run before at() is called with an index that does not exist.
        if (head.size() < 8)
            Fail("malformed header: " + rec.left(nl));
        Entity e;
        e.name = head.at(0).trimmed();
        e.cq = head.at(1).trimmed().toInt();
        e.itu = head.at(2).trimmed().toInt();
        e.cont = Continent(head.at(3));
        const double lat = head.at(4).trimmed().toDouble();
        const double lonWest = head.at(5).trimmed().toDouble(); // cty.dat: positive west
        QString primary = head.at(7).trimmed();
        e.waeOnly = primary.startsWith('*');
        // The lookup comes before the star is cut off, so a starred entity is found under its
        // starred spelling in the csv. A prefix that is not listed gives 0.
        e.adif = adif.value(primary, 0);
        if (e.waeOnly)
            primary = primary.mid(1);
        e.key = KeyFor(primary);
        // The sign is turned because CalcLocator is given east-positive longitudes: 75.0 in
        // cty.dat, which is west, goes in as -75.0.
        e.locator = Calculations::CalcLocator(-lonWest, lat);
        QSet<QString> seenPrefix, seenCall;
        const QStringList aliases = rec.mid(nl + 1).split(',', Qt::SkipEmptyParts);
        for (QString a : aliases) {
            a = a.trimmed();
            const bool full = a.startsWith('=');
            if (full)
                a = a.mid(1);
            // The zones must be read before the next line strips the brackets. For "=AB1CD(3)[7]"
            // the '=' is already gone, cq captures 3, itu captures 7, and "AB1CD" remains.
            const QRegularExpressionMatch cq = cqOverride.match(a), itu = ituOverride.match(a);
            a = a.remove(overrides).trimmed().toUpper();
            if (a.isEmpty())
                continue;
            // Calls and prefixes are tracked apart, so the same text may occur once as each.
            // Within one kind the first occurrence wins, and a repeated alias is dropped together
            // with its zones.
            QSet<QString> &seen = full ? seenCall : seenPrefix;
            if (seen.contains(a))
                continue;
            seen.insert(a);
            (full ? e.calls : e.prefixes) << a;
            // An alias with an override is still an ordinary call or prefix; the zone entry comes
            // on top. "AB1(3)" in an entity with ITU zone 8 yields CQ 3 and ITU 8.
            if (cq.hasMatch() || itu.hasMatch())
                e.zones.push_back(
                    {full ? QString(CountryDb::kZoneCallMark) + a : a + CountryDb::kZonePrefixMark,
                     cq.hasMatch() ? cq.captured(1).toInt() : e.cq,
                     itu.hasMatch() ? itu.captured(1).toInt() : e.itu});
        }
        out.push_back(std::move(e));
    }
    return out;
}

// One row of the area table, its fields in the order in which WriteFile binds them.
struct AreaRowOut {
    QString key, label;
    int cq, itu;
    QString cont, locator;
};

// Collects the call-area rows from the DXCC rules. The entity list serves only to look up the CQ
// zone of UA; the zones of single aliases are added later by WriteFile.
std::vector<AreaRowOut> CallAreas(const std::vector<Entity> &entities) {
    // Holds pointers into the caller's vector, which must not change while this runs. Starred
    // entities are left out so that they cannot replace a DXCC entity with the same key.
    QHash<QString, const Entity *> byKey;
    for (const Entity &e : entities)
        if (!e.waeOnly)
            byKey.insert(e.key, &e);
    std::vector<AreaRowOut> rows;
    // USA and Canada: by area digit (W1 ... W0), Canada's special prefixes first.
    for (int d : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        const QString c = QString("W%1").arg(d);
        rows.push_back({"W", c, DXCC::GetWCQ(c), DXCC::GetWITU(c), "NA", DXCC::GetWLocator(c)});
    }
    for (const char *p : {"VO1", "VO2", "VY0", "VY1", "VY2"}) {
        const QString c = p;
        rows.push_back({"VE", c, DXCC::GetVECQ(c), DXCC::GetVEITU(c), "NA", DXCC::GetVELocator(c)});
    }
    for (int d : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        const QString c = QString("VE%1").arg(d);
        rows.push_back({"VE", c, DXCC::GetVECQ(c), DXCC::GetVEITU(c), "NA", DXCC::GetVELocator(c)});
    }
    // Australia: zones by area digit, locator of each state's capital.
    struct Capital {
        int digit;
        double lat, lon;
    };
    const Capital capitals[] = {{1, -35.28, 149.13}, {2, -33.87, 151.21}, {3, -37.81, 144.96},
                                {4, -27.47, 153.03}, {5, -34.93, 138.60}, {6, -31.95, 115.86},
                                {7, -42.88, 147.33}, {8, -12.46, 130.84}};
    // These longitudes are already positive to the east, so they are passed without the change of
    // sign that cty.dat values need.
    for (const Capital &cap : capitals) {
        const QString c = QString("VK%1").arg(cap.digit);
        rows.push_back({"VK", c, DXCC::GetVKCQ(c), DXCC::GetVKITU(c), "Oc",
                        Calculations::CalcLocator(cap.lon, cap.lat)});
    }
    // Russia: one row per ITU zone the call-area rules give.
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // ITU zones that already have a row. Each zone adds exactly one row, so the size of this set
    // is also the number of rows just appended, which the sort below depends on.
    QSet<int> done;
    // Tries calls such as UA9AAA, UA9BAA and so on. The first call that falls into a zone supplies
    // the CQ zone of its row, so the order of the digits matters.
    for (int d : {9, 8, 0}) {
        for (QChar l : letters) {
            const QString c = QString("UA%1%2AA").arg(d).arg(l);
            const int itu = DXCC::GetUA9ITU(c);
            // A result of 99 gets no row.
            if (itu == 99 || done.contains(itu))
                continue;
            done.insert(itu);
            rows.push_back(
                {"UA9", QString("ITU %1").arg(itu), DXCC::GetUA9CQ(c), itu, "As", DXCC::GetUA9Locator(itu)});
        }
    }
    const auto byZone = [](const AreaRowOut &a, const AreaRowOut &b) { return a.itu < b.itu; };
    // Sorts only the rows just appended: with 40 rows before and 10 zones found, rows 40 to 49 are
    // ordered by ITU zone and the earlier ones stay put.
    std::sort(rows.end() - done.size(), rows.end(), byZone);
    const Entity *ua = byKey.value("UA");
    // Must be emptied here: the UA rows need their own duplicate check, and the second sort takes
    // its range from the new count.
    done.clear();
    for (int d : {1, 3, 4}) {
        for (QChar l : letters) {
            const QString c = QString("UA%1%2AA").arg(d).arg(l);
            const int itu = DXCC::GetUAITU(c);
            if (done.contains(itu))
                continue;
            done.insert(itu);
            rows.push_back(
                {"UA", QString("ITU %1").arg(itu), ua ? ua->cq : 16, itu, "Eu", DXCC::GetUALocator(itu)});
        }
    }
    std::sort(rows.end() - done.size(), rows.end(), byZone);
    return rows;
}

// --- a minimal SQLite writer ----------------------------------------------------
class Db {
public:
    // QFile::encodeName gives the path in the form the file system expects. A failure throws, so a
    // constructed Db has an open handle.
    explicit Db(const QString &path) {
        if (sqlite3_open(QFile::encodeName(path).constData(), &db_) != SQLITE_OK)
            Fail("cannot create " + path);
    }
    ~Db() { sqlite3_close(db_); }
    void Exec(const char *sql) {
        char *err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(err ? err : "?");
            // The message was copied above and is freed here, because Fail throws and nothing
            // after it would run.
            sqlite3_free(err);
            Fail(QString("%1: %2").arg(sql, msg));
        }
    }
    // A prepared statement that is used again for every row: bind all parameters, then call Run.
    // The setters return the object so that a row can be written as one chain. It must be
    // destroyed before its Db.
    class Insert {
    public:
        Insert(sqlite3 *db, const char *sql) : db_(db) {
            if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK)
                Fail(sql);
        }
        ~Insert() { sqlite3_finalize(st_); }
        Insert &Text(int i, const QString &v) {
            const QByteArray b = v.toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy; the byte array is gone when this
            // method returns, long before Run uses the text.
            sqlite3_bind_text(st_, i, b.constData(), b.size(), SQLITE_TRANSIENT);
            return *this;
        }
        Insert &Int(int i, int v) {
            sqlite3_bind_int(st_, i, v);
            return *this;
        }
        void Run() {
            if (sqlite3_step(st_) != SQLITE_DONE)
                Fail(QString::fromUtf8(sqlite3_errmsg(db_)));
            // A statement that has been stepped must be reset before it can be bound again.
            // Clearing the bindings means a parameter forgotten in the next row becomes NULL
            // instead of keeping the previous row's value.
            sqlite3_reset(st_);
            sqlite3_clear_bindings(st_);
        }

    private:
        sqlite3 *db_;
        sqlite3_stmt *st_ = nullptr;
    };
    Insert Prepare(const char *sql) { return Insert(db_, sql); }

private:
    sqlite3 *db_ = nullptr;
};

// Writes one database; wae selects the tables, the statement for full calls and the entities. The
// areas are used only when wae is false.
void WriteFile(const QString &path, const std::vector<Entity> &entities, bool wae,
               const std::vector<AreaRowOut> &areas) {
    const QString tmp = path + ".tmp";
    QFile::remove(tmp);
    {
        // The inner block closes the database before the rename. Statements are declared after db
        // and so are finalized first, as sqlite3_close requires.
        Db db(tmp);
        // One transaction spans tables, rows and indexes; otherwise SQLite would commit, and sync
        // to disk, after every single insert.
        db.Exec("BEGIN");
        if (wae) {
            for (const char *sql : CountryDb::kWaeTables)
                db.Exec(sql);
        } else {
            for (const char *sql : CountryDb::kDxccTables)
                db.Exec(sql);
        }
        // Preparing has to wait until the tables exist, since SQLite checks table and column names
        // at this point.
        auto dx = db.Prepare(CountryDb::kInsertDxcc);
        auto pre = db.Prepare(CountryDb::kInsertPrefix);
        auto full = db.Prepare(wae ? CountryDb::kInsertWaeFullcalls : CountryDb::kInsertFullcalls);
        const QString from = CountryDb::kAlwaysFrom, to = CountryDb::kAlwaysTo;
        for (const Entity &e : entities) {
            if (e.waeOnly != wae)
                continue;
            dx.Text(1, e.key)
                .Text(2, e.name)
                .Int(3, e.cq)
                .Int(4, e.itu)
                .Text(5, e.cont)
                .Int(6, e.adif)
                .Text(7, e.locator)
                .Run();
        }
        for (const Entity &e : entities) {
            if (e.waeOnly != wae)
                continue;
            for (const QString &p : e.prefixes)
                pre.Text(1, p).Text(2, e.key).Text(3, from).Text(4, to).Run();
        }
        for (const Entity &e : entities) {
            if (e.waeOnly != wae)
                continue;
            for (const QString &c : e.calls) {
                full.Text(1, c).Text(2, e.key).Text(3, from).Text(4, to);
                // Only the DXCC statement gets a fifth parameter; the WAE one is run with four.
                if (!wae)
                    full.Int(5, CountryDb::kPrivatFalse);
                full.Run();
            }
        }
        if (!wae) {
            auto ar = db.Prepare(CountryDb::kInsertArea);
            for (const AreaRowOut &a : areas)
                ar.Text(1, a.key)
                    .Text(2, a.label)
                    .Int(3, a.cq)
                    .Int(4, a.itu)
                    .Text(5, a.cont)
                    .Text(6, a.locator)
                    .Run();
            // The zones cty.dat gives single calls and prefixes of an entity.
            for (const Entity &e : entities) {
                if (e.waeOnly)
                    continue;
                for (const Entity::Zones &z : e.zones)
                    ar.Text(1, e.key)
                        .Text(2, z.label)
                        .Int(3, z.cq)
                        .Int(4, z.itu)
                        .Text(5, e.cont)
                        .Text(6, e.locator)
                        .Run();
            }
        }
        // Created after the rows, so each index is built in one go instead of being updated by
        // every insert.
        for (const char *sql : CountryDb::kIndexes)
            db.Exec(sql);
        db.Exec("COMMIT");
    }
    // QFile::rename does not overwrite an existing file, so the old database has to go first.
    QFile::remove(path);
    if (!QFile::rename(tmp, path))
        Fail("cannot rename " + tmp + " to " + path);
}

// Stops the run when an expected country is absent, for example after a change in cty.dat. It
// tests the keys as KeyFor left them, so "W" is found only if "K" was translated.
void CheckKeys(const std::vector<Entity> &entities) {
    QSet<QString> dxcc, wae;
    for (const Entity &e : entities)
        (e.waeOnly ? wae : dxcc).insert(e.key);
    for (const char *k : {"W",   "KL7", "KH6", "VE",  "VK", "UA", "UA9", "EA", "EA6", "EA8",
                          "EA9", "SV",  "SV5", "SV9", "TA", "DL", "JA",  "ZS", "PY",  "ZL"})
        if (!dxcc.contains(k))
            Fail(QString("country key %1 missing in the DXCC list").arg(k));
    if (!wae.contains("TA1"))
        Fail("country key TA1 missing in the WAE list");
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <cty.dat> <cty.csv> <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const QString dat = QString::fromLocal8Bit(argv[1]);
        const QString csv = QString::fromLocal8Bit(argv[2]);
        const QString outDir = QString::fromLocal8Bit(argv[3]);
        // Everything is read and checked before the output folder is touched, so bad input leaves
        // existing databases as they are.
        const std::vector<Entity> entities = ReadCty(dat, ReadAdif(csv));
        CheckKeys(entities);
        if (!QDir().mkpath(outDir))
            Fail("cannot create " + outDir);
        WriteFile(outDir + "/" + CountryDb::kDxccFileName, entities, false, CallAreas(entities));
        WriteFile(outDir + "/" + CountryDb::kWaeFileName, entities, true, {});
    } catch (const std::exception &ex) {
        std::fprintf(stderr, "make_country_db: %s\n", ex.what());
        return 1;
    }
    return 0;
}
