// The in-memory country tables: loading from DXCC.rsd / WAE.rsd, the indexes
// that keep look-ups fast at full size, and the table searches.

#include "common/country/ContestTypes.h"
#include "common/country/CountryDbRead.h"
#include "common/country/CountryDbSchema.h"
#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"
#include "framework/core/Database.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>

namespace DXCC {

PrefixTable Prefix(1);
qint32 prefixcount = 0;
PrefixTable FullCall(1);
qint32 FullCallCount = 0;
std::vector<Country> DXEntry(1);
qint32 dxcount = 0;
bool DXCCBaseValid = false;

namespace {

Rules gRules = Rules::Logger;

bool Editor() {
    return gRules == Rules::Editor;
}

// An open hash table of ids (1, 2, ...; 0 marks an empty bucket), each found by its text
// (UTF-8), which keyOf(id) gives.
class IdHash {
public:
    // Room for this many ids, every bucket empty.
    void Reset(size_t ids) {
        size_t size = 16;
        while (size < ids + ids / 2) // at most two buckets in three in use
            size *= 2;
        buckets_.assign(size, 0);
        buckets_.shrink_to_fit();
    }
    // The bucket of the key: its id, or 0 where it would go.
    template <typename KeyOf> qint32 &At(QByteArrayView key, const KeyOf &keyOf) {
        return buckets_[Bucket(key, keyOf)];
    }
    template <typename KeyOf> qint32 Find(QByteArrayView key, const KeyOf &keyOf) const {
        return buckets_.empty() ? 0 : buckets_[Bucket(key, keyOf)];
    }

private:
    template <typename KeyOf> size_t Bucket(QByteArrayView key, const KeyOf &keyOf) const {
        const size_t mask = buckets_.size() - 1;
        for (size_t b = qHash(key) & mask;; b = (b + 1) & mask)
            if (buckets_[b] == 0 || keyOf(buckets_[b]) == key)
                return b;
    }
    std::vector<qint32> buckets_;
};

// The slots of a table by upper-case key: the hash holds the first slot of each key, and
// each slot the next slot of its key (0 ends the chain), so the slots of one key come in
// table order.
class Chains {
public:
    void Build(const PrefixTable &table, qint32 rows) {
        first_.Reset(size_t(rows));
        next_.assign(size_t(rows) + 1, 0);
        next_.shrink_to_fit();
        const auto keyOf = [&table](qint32 slot) { return table.Key(size_t(slot)); };
        for (qint32 i = rows; i >= 1; --i) { // backwards: each slot goes before the later ones
            qint32 &head = first_.At(table.Key(size_t(i)), keyOf);
            next_[size_t(i)] = head;
            head = i;
        }
    }
    // The first slot of the key, 0 for none.
    qint32 First(const PrefixTable &table, QByteArrayView key) const {
        return first_.Find(key, [&table](qint32 slot) { return table.Key(size_t(slot)); });
    }
    qint32 Next(qint32 slot) const { return next_[size_t(slot)]; }

private:
    IdHash first_;
    std::vector<qint32> next_;
};

struct Index {
    Chains prefix;
    Chains full;
    QHash<QString, qint32> entity; // first slot per key
    QHash<qint32, qint32> adif;    // slot per ADIF number; kSharedNumber: several entities have it
    qint32 prefixRows = -1, fullRows = -1, entityRows = -1;
    quint64 prefixVersion = 0, fullVersion = 0;
    const void *entityData = nullptr;
};

constexpr qint32 kSharedNumber = -1;

Index &Idx() {
    static Index idx;
    return idx;
}

// Zone overrides by key (ZoneKey), the keys in one text pool (UTF-8); the first row of a key
// wins.
class ZoneTable {
public:
    void Add(const LookupKey &key, ZoneOverride zones) {
        entries_.push_back(Entry{quint32(pool_.size()), quint32(key.View().size()), zones});
        pool_.append(key.View());
    }
    // Ready for look-ups, once every row is added.
    void Seal() {
        pool_.squeeze();
        entries_.shrink_to_fit();
        hash_.Reset(entries_.size());
        const auto keyOf = [this](qint32 id) { return Key(id); };
        for (size_t i = 0; i < entries_.size(); ++i) {
            qint32 &id = hash_.At(Key(qint32(i + 1)), keyOf);
            if (id == 0)
                id = qint32(i + 1);
        }
    }
    bool Find(const LookupKey &key, ZoneOverride *out) const {
        const qint32 id = hash_.Find(key.View(), [this](qint32 i) { return Key(i); });
        if (id == 0)
            return false;
        *out = entries_[size_t(id - 1)].zones;
        return true;
    }

private:
    struct Entry {
        quint32 start = 0, length = 0;
        ZoneOverride zones;
    };
    QByteArrayView Key(qint32 id) const {
        const Entry &e = entries_[size_t(id - 1)];
        return QByteArrayView(pool_.constData() + e.start, e.length);
    }
    QByteArray pool_; // UTF-8
    std::vector<Entry> entries_;
    IdHash hash_;
};

// Zone overrides by upper-case call or prefix and entity key.
struct ZoneTables {
    ZoneTable calls;
    ZoneTable prefixes;
};

LookupKey ZoneKey(QStringView text, QStringView dxcc) {
    LookupKey key(text.trimmed());
    key.Append('\x1f').Append(dxcc.trimmed());
    return key;
}

ZoneTables &Zones() {
    static ZoneTables zones;
    return zones;
}

qint32 Used(qint32 count, size_t size) {
    // Never read past the vector, whatever the count says.
    if (count < 0)
        return 0;
    return static_cast<qint32>(std::min<size_t>(static_cast<size_t>(count), size ? size - 1 : 0));
}

void Build() {
    Index &x = Idx();
    x.entity.clear();
    x.adif.clear();
    const qint32 np = Used(prefixcount, Prefix.size());
    const qint32 nf = Used(FullCallCount, FullCall.size());
    const qint32 nd = Used(dxcount, DXEntry.size());
    x.prefix.Build(Prefix, np);
    x.full.Build(FullCall, nf);
    x.entity.reserve(nd);
    for (qint32 i = 1; i <= nd; ++i) {
        const QString k = DXEntry[i].DXCC.toUpper();
        if (!x.entity.contains(k))
            x.entity.insert(k, i);
        // A number that several entities share (the WAE list's countries and their DXCC
        // entity) names none of them.
        const auto number = x.adif.constFind(DXEntry[i].ADIF);
        if (number == x.adif.constEnd())
            x.adif.insert(DXEntry[i].ADIF, i);
        else if (*number != kSharedNumber && DXEntry[*number].DXCC.toUpper() != k)
            x.adif.insert(DXEntry[i].ADIF, kSharedNumber);
    }
    x.prefixRows = prefixcount;
    x.fullRows = FullCallCount;
    x.entityRows = dxcount;
    x.prefixVersion = Prefix.Version();
    x.fullVersion = FullCall.Version();
    x.entityData = DXEntry.data();
}

const Index &Current() {
    const Index &x = Idx();
    if (x.prefixRows != prefixcount || x.fullRows != FullCallCount || x.entityRows != dxcount ||
        x.prefixVersion != Prefix.Version() || x.fullVersion != FullCall.Version() ||
        x.entityData != DXEntry.data())
        Build();
    return Idx();
}

QString SearchRows(const PrefixTable &table, const Chains &index, const QString &text,
                   const QString &sqlDate) {
    const QString d = sqlDate.left(10);
    for (qint32 slot = index.First(table, LookupKey(text).View()); slot > 0; slot = index.Next(slot))
        if (table.FromDate(size_t(slot)) <= d && table.ToDate(size_t(slot)) >= d)
            return table.Dxcc(size_t(slot));
    return QString();
}

// Rows of one open file, appended to the tables being built.
struct Tables {
    PrefixTable prefix{1};
    PrefixTable full{1};
    std::vector<Country> entities{Country{}};
    ZoneTables zones;
};

// One table read through, each row handed to sink; a table that exists but could not be read
// to its end is noted in `damaged` ("prefix: <reason>") with the rows read before the fault kept.
// Rows are taken one at a time, so that what a row leaves in memory lies together.
void ReadChecked(fw::Database &db, const QString &table, QStringList &damaged,
                 const CountryDb::RowSink &sink) {
    const CountryDb::TableRows t = CountryDb::ReadTable(db, table, sink);
    if (!t.Complete())
        damaged << table + QStringLiteral(": ") + t.error;
    // a missing table: no rows, no message
}

// Column positions by name, looked up at the first row; a missing column reads as empty text.
template <size_t N> struct Columns {
    std::array<const char *, N> names;
    std::array<int, N> at{};
    bool known = false;
    void Find(const QStringList &columns) {
        if (known)
            return;
        for (size_t i = 0; i < N; ++i)
            at[i] = int(columns.indexOf(QLatin1String(names[i]), 0));
        known = true;
    }
};

template <typename T> void ReserveFor(fw::Database &db, const QString &table, T &out) {
    const qint64 n = CountryDb::CountRows(db, table);
    if (n > 0)
        out.reserve(out.size() + size_t(n));
}

void ReadRows(fw::Database &db, const QString &table, PrefixTable &out, QStringList &damaged) {
    ReserveFor(db, table, out);
    Columns<4> c{{"prefix", "dxcc", "fromdate", "todate"}};
    ReadChecked(db, table, damaged, [&](const QStringList &columns, const QStringList &r) {
        c.Find(columns);
        out.push_back(Prefixtype{r.value(c.at[0]), r.value(c.at[1]), r.value(c.at[2]), r.value(c.at[3])});
    });
}

qint32 Whole(const QString &text) {
    return static_cast<qint32>(fw::SqlValue(text).IntegerValue());
}

// The area rows that override zones ("=CALL", "PREFIX*"); sub-area rows are left to the
// windows that list them.
void ReadZoneOverrides(fw::Database &db, ZoneTables &zones, QStringList &damaged) {
    Columns<4> c{{"dxcc", "area", "zone", "itu"}};
    ReadChecked(db, QStringLiteral("area"), damaged, [&](const QStringList &columns, const QStringList &r) {
        c.Find(columns);
        const QString label = r.value(c.at[1]).trimmed().toUpper();
        if (!IsZoneOverrideLabel(label))
            return;
        const bool call = label.startsWith(QLatin1Char(CountryDb::kZoneCallMark));
        ZoneTable &table = call ? zones.calls : zones.prefixes;
        table.Add(ZoneKey(call ? label.mid(1) : label.chopped(1), r.value(c.at[0])),
                  ZoneOverride{Whole(r.value(c.at[2])), Whole(r.value(c.at[3]))});
    });
}

void ReadFile(fw::Database &db, Tables &t, QStringList &damaged) {
    const size_t firstPrefix = t.prefix.size();
    ReadRows(db, QStringLiteral("prefix"), t.prefix, damaged);
    if (Editor()) // the editor reads its prefixes sorted: among rows of one prefix the first wins
        t.prefix.SortByPre(firstPrefix);
    ReadRows(db, QStringLiteral("fullcalls"), t.full, damaged);
    const QString dxcc = QStringLiteral("dxcc");
    ReserveFor(db, dxcc, t.entities);
    Columns<7> c{{"dxcc", "cntry", "cnt", "itu", "zone", "adif", "locator"}};
    ReadChecked(db, dxcc, damaged, [&](const QStringList &columns, const QStringList &r) {
        c.Find(columns);
        Country e;
        e.DXCC = r.value(c.at[0]);
        e.Cntry = r.value(c.at[1]);
        e.Cnt = r.value(c.at[2]);
        e.ITU = Whole(r.value(c.at[3]));
        e.Zone = Whole(r.value(c.at[4]));
        e.ADIF = Whole(r.value(c.at[5]));
        e.Locator = r.value(c.at[6]);
        t.entities.push_back(std::move(e));
    });
    ReadZoneOverrides(db, t.zones, damaged);
}

// Opens a country file read-only. A file that is not an SQLite database counts
// as not opened.
bool Open(fw::Database &db, const QString &path, QString *error) {
    db.DatabaseFile = path;
    if (path.isEmpty() || !db.ConnectReadOnly()) {
        *error = path + QStringLiteral(": ") + db.ErrorMessage();
        return false;
    }
    db.SQLScalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (db.Error()) {
        *error = path + QStringLiteral(": ") + db.ErrorMessage();
        db.Close();
        return false;
    }
    return true;
}

void Install(Tables &&t) {
    Prefix = std::move(t.prefix);
    FullCall = std::move(t.full);
    Prefix.Squeeze();
    FullCall.Squeeze();
    DXEntry = std::move(t.entities);
    prefixcount = static_cast<qint32>(Prefix.size()) - 1;
    FullCallCount = static_cast<qint32>(FullCall.size()) - 1;
    dxcount = static_cast<qint32>(DXEntry.size()) - 1;
    Zones() = std::move(t.zones);
    Zones().calls.Seal();
    Zones().prefixes.Seal();
    Build();
}

} // namespace

void SetRules(Rules rules) {
    gRules = rules;
}

Rules CurrentRules() {
    return gRules;
}

void ClearTables() {
    Install(Tables{});
    DXCCBaseValid = false;
}

void RebuildIndex() {
    Build();
}

LoadReport LoadTables(const QString &dxccPath, const QString &waePath) {
    LoadReport report;
    Tables t; // built aside and installed at the end: no look-up sees half a load
    // A table cut short by damage is reported; the rows read before the fault are used.
    const auto unusable = [&](const QString &path, const QString &problem) {
        report.unusable.push_back(UnusableFile{path, problem});
        report.details << path + QStringLiteral(": ") + problem;
    };
    // A table cut short by damage: the rows read before the fault are used, and the file is
    // named as one that cannot serve whole.
    auto readFile = [&](fw::Database &db, const QString &path) {
        QStringList damaged;
        ReadFile(db, t, damaged);
        db.Close();
        if (!damaged.isEmpty()) {
            report.complete = false;
            unusable(path, CountryDb::DamagedProblem(damaged));
        }
    };
    // A file that opens but cannot serve is closed unread and named.
    auto usable = [&](fw::Database &db, const QString &path) {
        const QString problem =
            QFileInfo(path).size() == 0 ? QStringLiteral("the file is empty") : CountryDb::UsableProblem(db);
        if (problem.isEmpty())
            return true;
        db.Close();
        unusable(path, problem);
        return false;
    };
    // A file that is there (or a link to one that is not) but does not open is named with the
    // reason; only a missing one is told as not opened.
    auto notOpened = [&](const QString &path, const QString &error, const QString &message) {
        const QFileInfo file(path);
        if (file.exists() || file.isSymLink()) {
            const QString problem = CountryDb::UsableProblem(path);
            unusable(path, problem.isEmpty() ? error : problem);
            return;
        }
        report.messages << message;
        report.details << error;
    };
    if (!waePath.isEmpty()) {
        fw::Database db;
        QString error;
        if (Open(db, waePath, &error)) {
            if (usable(db, waePath)) {
                readFile(db, waePath);
                report.waeRead = true;
            }
        } else {
            notOpened(waePath, error, QStringLiteral("Can't open WAE Data File!"));
        }
    }
    fw::Database db;
    QString error;
    if (Open(db, dxccPath, &error) && usable(db, dxccPath)) {
        readFile(db, dxccPath);
        report.dxccRead = true;
        Install(std::move(t));
        DXCCBaseValid = true;
        return report;
    }
    if (!error.isEmpty())
        notOpened(dxccPath, error, QStringLiteral("Can't open DXCC Data File!"));
    Install(Tables{});
    DXCCBaseValid = false;
    return report;
}

LoadReport DXCCInit() {
    const auto &env = CountryEnv::Env();
    const bool wae = !Editor() && (tarvik::ContestCaps(env.ContestIdx()).waeList || env.UseWAE());
    const QString waePath = wae ? env.CountryFilePath(QStringLiteral("WAE.rsd")) : QString();
    return LoadTables(env.CountryFilePath(QStringLiteral("DXCC.rsd")), waePath);
}

bool IsZoneOverrideLabel(const QString &areaLabel) {
    const QString l = areaLabel.trimmed();
    return l.size() > 1 && (l.startsWith(QLatin1Char(CountryDb::kZoneCallMark)) ||
                            l.endsWith(QLatin1Char(CountryDb::kZonePrefixMark)));
}

namespace {

bool FindZones(const ZoneTable &table, const QString &text, const QString &dxcc, ZoneOverride *out) {
    return table.Find(ZoneKey(text, dxcc), out);
}

} // namespace

bool CallZones(const QString &call, const QString &dxcc, ZoneOverride *out) {
    return FindZones(Zones().calls, call, dxcc, out);
}

bool PrefixZones(const QString &prefix, const QString &dxcc, ZoneOverride *out) {
    return FindZones(Zones().prefixes, prefix, dxcc, out);
}

QString SearchForFullCall(const QString &call, const QString &sqlDate) {
    return SearchRows(FullCall, Current().full, call, sqlDate);
}

QString SearchForPrefix(const QString &prefix, const QString &sqlDate) {
    return SearchRows(Prefix, Current().prefix, prefix, sqlDate);
}

Country SearchForDXCC(const QString &key) {
    const Index &x = Current();
    const auto it = x.entity.constFind(key.toUpper());
    if (it == x.entity.constEnd())
        return Country{};
    return DXEntry[*it];
}

qint32 GetAdifNumber(const QString &key) {
    if (key.isEmpty())
        return 0;
    return SearchForDXCC(key).ADIF;
}

Country ADIFtoCountry(qint32 adif) {
    Country r;
    if (Editor())
        r.DXCC = QStringLiteral("##");
    if (adif <= 0)
        return r;
    const Index &x = Current();
    const auto it = x.adif.constFind(adif);
    if (it == x.adif.constEnd() || *it == kSharedNumber)
        return r;
    const Country &c = DXEntry[*it];
    r.DXCC = c.DXCC;
    r.Zone = c.Zone;
    r.Cnt = c.Cnt;
    r.ITU = c.ITU;
    if (Editor())
        r.ADIF = adif;
    return r;
}

QString AdifToDXCC(qint32 adif) {
    if (adif > 0) {
        const Index &x = Current();
        const auto it = x.adif.constFind(adif);
        if (it != x.adif.constEnd() && *it != kSharedNumber)
            return DXEntry[*it].DXCC;
    }
    return QStringLiteral("##");
}

Country UnknownCountry() {
    Country r;
    r.DXCC = QStringLiteral("??");
    r.Cnt = QStringLiteral("??");
    r.Cntry = QStringLiteral("Unknown DXCC");
    return r;
}

} // namespace DXCC
