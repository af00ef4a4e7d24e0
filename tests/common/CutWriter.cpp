#include "tests/common/CutWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

namespace testsupport {

QString KillAtSyncLibrary() {
    const QString lib = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("tests/libkillatsync.so");
    return QFileInfo(lib).isFile() ? lib : QString();
}

QString CutPoint::Name() const {
    if (copyAt)
        return QStringLiteral("copy before write %1").arg(copyAt);
    if (write)
        return QStringLiteral("write %1").arg(write);
    return QStringLiteral("sync %1").arg(sync);
}

CutRun RunCutAtSync(const QString &program, const QStringList &args, int nth, const QByteArray &input) {
    CutPoint at;
    at.sync = nth;
    return RunCut(program, args, at, input);
}

CutRun RunCut(const QString &program, const QStringList &args, const CutPoint &at, const QByteArray &input) {
    CutRun r;
    const QString lib = KillAtSyncLibrary();
    if (lib.isEmpty() || program.isEmpty())
        return r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), lib);
    if (at.sync)
        env.insert(QStringLiteral("TARVIK_KILL_AT_SYNC"), QString::number(at.sync));
    if (!at.file.isEmpty())
        env.insert(QStringLiteral("TARVIK_KILL_FILE"), at.file);
    if (at.write)
        env.insert(QStringLiteral("TARVIK_KILL_AT_WRITE"), QString::number(at.write));
    if (at.copyAt) {
        env.insert(QStringLiteral("TARVIK_COPY_AT_WRITE"), QString::number(at.copyAt));
        env.insert(QStringLiteral("TARVIK_COPY_TO"), at.copyTo);
    }
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return r;
    r.started = true;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(10000);
    }
    r.killed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

CutRun Sqlite3CutAtSync(const QString &file, const QString &sql, int nth) {
    return RunCutAtSync(QStandardPaths::findExecutable(QStringLiteral("sqlite3")),
                        {QStringLiteral("-batch"), QStringLiteral("-bail"), QStringLiteral("-cmd"),
                         QStringLiteral(".timeout 10000"), file, sql},
                        nth);
}

CutRun Sqlite3Cut(const QString &file, const QString &sql, const CutPoint &at, const QByteArray &input) {
    CutPoint point = at;
    if (point.file.isEmpty())
        point.file = file;
    QStringList args{QStringLiteral("-batch"), QStringLiteral("-bail"), QStringLiteral("-cmd"),
                     QStringLiteral(".timeout 10000"), file};
    if (!sql.isEmpty())
        args << sql;
    return RunCut(QStandardPaths::findExecutable(QStringLiteral("sqlite3")), args, point, input);
}

namespace {

// sqlite3 on file with the commands given as its input; its output, or nothing when it failed.
std::optional<QString> Sqlite3Output(const QString &file, const QByteArray &commands) {
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")),
            {QStringLiteral("-batch"), QStringLiteral("-cmd"), QStringLiteral(".timeout 10000"), file});
    if (!p.waitForStarted(10000))
        return std::nullopt;
    p.write(commands);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QByteArray RolledBackBySqlite(const QString &file, const QString &journal, QString *check) {
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return {};
    const QString copy = scratch.filePath(QFileInfo(file).fileName());
    if (!QFile::copy(file, copy) || (QFileInfo::exists(journal) && !QFile::copy(journal, copy + "-journal")))
        return {};
    const std::optional<QString> out = Sqlite3Output(copy, "PRAGMA integrity_check;\n");
    if (!out)
        return {};
    if (check)
        *check = out->trimmed();
    QFile f(copy);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool RollbackChangesOnlyPageOne(const QString &file, const QString &journal) {
    const QByteArray rolled = RolledBackBySqlite(file, journal);
    QFile f(file);
    if (rolled.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray now = f.readAll();
    if (now.size() != rolled.size() || now.size() < 100)
        return false;
    const int bytes = quint8(now[16]) << 8 | quint8(now[17]);
    const qsizetype pageSize = bytes == 1 ? 65536 : bytes;
    return now.mid(pageSize) == rolled.mid(pageSize);
}

QStringList RowsOf(const QString &file) {
    QStringList rows;
    const std::optional<QString> tables = Sqlite3Output(
        file,
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name;\n");
    if (!tables)
        return {QStringLiteral("(sqlite3 failed)")};
    QByteArray commands = ".mode quote\n";
    for (const QString &t : tables->split('\n', Qt::SkipEmptyParts))
        commands += "SELECT '" + t.toUtf8() + "', rowid, * FROM \"" + t.toUtf8() + "\";\n";
    const std::optional<QString> out = Sqlite3Output(file, commands);
    if (!out)
        return {QStringLiteral("(sqlite3 failed)")};
    rows = out->split('\n', Qt::SkipEmptyParts);
    rows.sort();
    return rows;
}

bool HotJournalBeside(const QString &file) {
    QFile j(file + QStringLiteral("-journal"));
    if (!j.open(QIODevice::ReadOnly))
        return false;
    const QByteArray first = j.read(1);
    return !first.isEmpty() && first[0] != '\0';
}

quint32 ChangeCounter(const QString &file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray h = f.read(28);
    if (h.size() < 28)
        return 0;
    const auto *u = reinterpret_cast<const unsigned char *>(h.constData()) + 24;
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | u[3];
}

namespace {

quint32 Be32(const QByteArray &b, qsizetype at) {
    const auto *u = reinterpret_cast<const unsigned char *>(b.constData()) + at;
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | u[3];
}

void Put32(QByteArray &b, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (24 - 8 * i));
}

QByteArray Read(const QString &file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Write(const QString &file, const QByteArray &bytes) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The first segment's record count, the offset of its first record and the page size.
struct Segment {
    quint32 records = 0, sector = 0, pageSize = 0;
};
Segment SegmentOf(const QByteArray &j) {
    Segment s;
    if (j.size() < 28)
        return s;
    s.sector = Be32(j, 20);
    s.pageSize = Be32(j, 24);
    s.records = Be32(j, 8);
    if (s.records == 0xffffffffu && s.pageSize)
        s.records = quint32((j.size() - s.sector) / (s.pageSize + 8));
    return s;
}

} // namespace

QList<quint32> JournalRecordPages(const QString &journal) {
    const QByteArray j = Read(journal);
    const Segment s = SegmentOf(j);
    QList<quint32> pages;
    for (quint32 i = 0; s.pageSize && i < s.records; ++i) {
        const qsizetype at = s.sector + qsizetype(i) * (s.pageSize + 8);
        if (at + s.pageSize + 8 > j.size())
            break;
        pages << Be32(j, at);
    }
    return pages;
}

bool SetJournalPageCount(const QString &journal, quint32 pages) {
    QByteArray j = Read(journal);
    if (j.size() < 28)
        return false;
    Put32(j, 16, pages);
    return Write(journal, j);
}

bool AddPageOneOf(const QString &journal, const QString &file) {
    QByteArray j = Read(journal);
    const Segment s = SegmentOf(j);
    const QByteArray page = Read(file).left(s.pageSize);
    if (!s.pageSize || page.size() != qsizetype(s.pageSize))
        return false;
    const qsizetype end = s.sector + qsizetype(s.records) * (s.pageSize + 8);
    QByteArray record(4, '\0');
    Put32(record, 0, 1);
    record += page;
    quint32 sum = Be32(j, 12);
    for (qsizetype i = page.size() - 200; i > 0; i -= 200)
        sum += static_cast<unsigned char>(page[i]);
    QByteArray tail(4, '\0');
    Put32(tail, 0, sum);
    record += tail;
    j = j.left(end) + record;
    Put32(j, 8, s.records + 1);
    return Write(journal, j);
}

} // namespace testsupport
