/*
 * Merges text lists of callsigns into the SQLite table data, which holds a locator and two flags
 * for a call. A list is read whole and cut into lines; a line is split into a call and a possible
 * locator, the call is brought to its stored form, and a lookup decides between inserting a row
 * and updating it. Each kind of list updates only its own column, so the lists can be imported in
 * any order, and importing one again adds no second row for a call. Prepare comes first, since the
 * import expects the table to exist.
 */
#include "callimport/core/CallDatabase.h"

#include "common/country/Calculations.h"
#include "common/country/CallText.h"
#include "framework/core/Database.h"
#include "framework/core/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringView>

namespace callimport {

namespace CallDatabase {

namespace {

struct Statements {
    const char *insert;
    const char *update;
};

// In both statements ?1 is the call, which lets the import bind them alike; ?2, the locator,
// exists only for VHF. The inserts fill the columns of the other lists with 0 or an empty text, to
// be set when those lists are merged.
Statements StatementsFor(ListKind kind) {
    switch (kind) {
    case ListKind::VHF:
        return {"INSERT INTO data (callsign, locator, dx, contest) VALUES (?1, ?2, 0, 0)",
                "UPDATE data SET locator = ?2 WHERE callsign = ?1"};
    case ListKind::DX:
        return {"INSERT INTO data (callsign, locator, dx, contest) VALUES (?1, '', 1, 0)",
                "UPDATE data SET dx = 1 WHERE callsign = ?1"};
    case ListKind::Contest:
        break;
    }
    return {"INSERT INTO data (callsign, locator, dx, contest) VALUES (?1, '', 0, 1)",
            "UPDATE data SET contest = 1 WHERE callsign = ?1"};
}

ImportResult Failed(ImportResult::Status status, const QString &error) {
    ImportResult r;
    r.status = status;
    r.error = error;
    return r;
}

bool IndexExists(fw::Database &db, const QString &name) {
    return db.SQLScalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?1", {name})
               .IntegerValue() > 0;
}

} // namespace

// Splits at semicolons if there are some, otherwise at blanks. "DL1ABC;JO31;x" gives DL1ABC and
// JO31, and what follows the second semicolon is dropped. Without a semicolon, the second word
// must be a locator; if it isn't, the whole line is returned as the call and EntryCall decides on
// it. The views point into the caller's text, which has to outlive them.
LineFields SplitLine(QStringView line) {
    if (const qsizetype semi = line.indexOf(u';'); semi >= 0) {
        const QStringView rest = line.mid(semi + 1);
        const qsizetype semi2 = rest.indexOf(u';');
        return {line.left(semi), semi2 < 0 ? rest : rest.left(semi2)};
    }
    const QStringView trimmed = line.trimmed();
    qsizetype gap = 0;
    while (gap < trimmed.size() && !trimmed[gap].isSpace())
        ++gap;
    const QStringView first = trimmed.left(gap), second = trimmed.mid(gap).trimmed();
    for (const QChar c : second)
        if (c.isSpace())
            return {line, {}}; // more than two words
    // A square ("JO31") or a whole locator ("JO31AB").
    const QString locator = second.toString().toUpper();
    // The locator check is given six characters, so a square is filled up first: "JO31" is tested
    // as "JO31LL".
    const bool square =
        locator.size() == 4 && Calculations::CheckLocatorIsValid(locator + QStringLiteral("LL"));
    if (!first.isEmpty() && (square || Calculations::CheckLocatorIsValid(locator)))
        return {first, second};
    return {line, {}};
}

// Returns the call as it is stored, or an empty string if the line is to be skipped. A locator
// that is too long or holds a control character rejects the whole line, not just the locator.
QString EntryCall(QStringView call, QStringView locator) {
    if (locator.size() > kMaxLocatorLength)
        return {};
    for (QChar c : locator)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return {};
    return CallText::StoredCall(call);
}

QString DatabasePath() {
    return fw::Paths::DataFile(kFileName);
}

bool Prepare(const QString &dbPath, QStringList *errors) {
    fw::Database db(dbPath);
    // Asked before opening, because creating the database makes the file exist.
    const bool existed = QFileInfo::exists(dbPath);
    if (!(existed ? db.Connect() : db.CreateDatabaseFile())) {
        if (errors)
            errors->append("Can't open the callsign database '" + QFileInfo(dbPath).fileName() +
                           "': " + db.ErrorMessage());
        return false;
    }
    // An existing file keeps its table, index and rows; only what is missing is made.
    if (!db.TableExists("data") && !db.SQLExecute(kCreateTable) && errors)
        errors->append(db.ErrorMessage());
    // errors is tested last, so the index is created even if the caller passes no list for the
    // messages.
    if (!IndexExists(db, "callidx") && !db.SQLExecute(kCreateIndex) && errors)
        errors->append(db.ErrorMessage());
    db.Close();
    return true;
}

// The list is read completely before the database is opened, so a file that can't be read leaves
// the database untouched.
ImportResult ImportFile(const QString &dbPath, ListKind kind, const QString &listPath) {
    QFile file(listPath);
    const QString name = QFileInfo(listPath).fileName();
    if (QFileInfo(listPath).isDir() || !file.open(QIODevice::ReadOnly))
        return Failed(ImportResult::Status::UnreadableList, "Can't read the file '" + name + "'!");
    const QByteArray text = file.readAll();
    // readAll returns whatever it got and has no way to report a failure, so the file's error
    // state tells a broken read from a short file.
    if (file.error() != QFileDevice::NoError)
        return Failed(ImportResult::Status::UnreadableList, "Can't read the file '" + name + "'!");
    return ImportText(dbPath, kind, text);
}

// The whole list goes through one transaction, and Commit is reached only if no statement failed.
// A call listed twice is inserted first and then found and updated; both lines count as records,
// and for VHF the later locator stays.
ImportResult ImportText(const QString &dbPath, ListKind kind, const QByteArray &bytes) {
    fw::Database db(dbPath);
    if (!db.Connect())
        return Failed(ImportResult::Status::NotConnected, db.ErrorMessage());

    const Statements sql = StatementsFor(kind);
    fw::Transaction tx(db);
    fw::Statement find(db, "SELECT 1 FROM data WHERE callsign = ?1");
    fw::Statement insert(db, sql.insert);
    fw::Statement update(db, sql.update);
    if (!tx.IsActive() || !find.IsValid() || !insert.IsValid() || !update.IsValid()) {
        const QString err = !find.IsValid()     ? find.ErrorMessage()
                            : !insert.IsValid() ? insert.ErrorMessage()
                            : !update.IsValid() ? update.ErrorMessage()
                                                : db.ErrorMessage();
        return Failed(ImportResult::Status::DatabaseFailed, "Database error: " + err);
    }

    ImportResult result;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    qsizetype pos = 0;
    const qsizetype n = bytes.size();
    while (pos < n) {
        // A line ends at "\n", "\r\n" or a lone "\r".
        qsizetype end = pos;
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const QByteArrayView raw = QByteArrayView(bytes).sliced(pos, end - pos);
        pos = end;
        // Steps over the line end: 2 for "\r\n", so that the pair doesn't yield an extra empty
        // line, otherwise 1. A last line without an end leaves pos at n, which ends the loop.
        if (pos < n)
            pos += (bytes[pos] == '\r' && pos + 1 < n && bytes[pos + 1] == '\n') ? 2 : 1;

        // Empty lines are passed over without counting as skipped, unlike the lines starting with
        // # or = below.
        if (raw.isEmpty())
            continue;
        if (raw[0] == '#' || raw[0] == '=') {
            ++result.skipped;
            continue;
        }
        const QString text = utf8.decode(raw);
        if (utf8.hasError()) { // bytes that are no text: no call either
            // Clears the error, which would otherwise still be set when the next line is decoded.
            utf8.resetState();
            ++result.skipped;
            continue;
        }
        const LineFields fields = SplitLine(QStringView(text));
        const QStringView callField = fields.call, locatorField = fields.locator;
        // Only VHF lists have their locator checked; for the other kinds a long or odd second
        // field doesn't cost the line its call.
        const QString call = EntryCall(callField, kind == ListKind::VHF ? locatorField : QStringView());
        if (call.isEmpty()) {
            ++result.skipped;
            continue;
        }
        // A locator as the logger holds one: in capitals, without the blanks around it.
        const QString locator = locatorField.trimmed().toString().toUpper();

        // SQLite refuses new bindings on a statement that has been stepped and not reset, so find
        // and write are both reset before each use.
        find.Reset();
        find.Bind(1, call);
        const bool found = find.Step();
        if (find.Error())
            return Failed(ImportResult::Status::DatabaseFailed, "Database error: " + find.ErrorMessage());
        fw::Statement &write = found ? update : insert;
        write.Reset();
        write.Bind(1, call);
        if (kind == ListKind::VHF)
            write.Bind(2, locator);
        if (!write.Execute())
            return Failed(ImportResult::Status::DatabaseFailed, "Database error: " + write.ErrorMessage());
        ++result.records;
    }
    // A lookup that stopped on a row is still an open read; resetting ends it before the commit.
    find.Reset();
    insert.Reset();
    update.Reset();
    if (!tx.Commit())
        return Failed(ImportResult::Status::DatabaseFailed, "Database error: " + db.ErrorMessage());
    db.Close();
    return result;
}

} // namespace CallDatabase

} // namespace callimport
