// A log whose pages are damaged opens, and the operator is told before the first QSO goes in.
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "tarvik/logdb/LogCheck.h"

#include <QFile>

using namespace DBModul;

namespace {

// Overwrites page `page` (1-based) of the file with bytes that are no b-tree page.
bool SpoilPage(const QString &path, qint64 page, qint64 pageSize) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * pageSize))
        return false;
    QByteArray junk(pageSize, '\0');
    for (qint64 i = 0; i < pageSize; ++i)
        junk[i] = char(0x5A ^ (i * 7));
    return f.write(junk) == pageSize;
}

// A log of 2,000 QSOs, closed and without journal files, and where its parts lie.
struct Layout {
    qint64 pageSize = 0, indexRoot = 0, tableRoot = 0, lastTablePage = 0;
};

Layout MakeLog(const QString &path) {
    Layout l;
    if (!CreateLogFile(path, 0, {}))
        return l;
    fw::Database db(path);
    if (!db.Connect())
        return l;
    db.BeginTransaction();
    for (int i = 0; i < 2000; ++i)
        db.SQLExecute(
            "INSERT INTO logbook (callsign, datetime, band, mode) VALUES (?1, ?2, '20', 'CW')",
            {QString("DL%1ABC").arg(i), QString("2026-01-01 10:%1:00").arg(i % 60, 2, 10, QChar('0'))});
    db.Commit();
    l.pageSize = db.SQLScalar("PRAGMA page_size").IntegerValue();
    l.indexRoot = db.SQLScalar("SELECT rootpage FROM sqlite_master WHERE name = 'Indexe'").IntegerValue();
    l.tableRoot = db.SQLScalar("SELECT rootpage FROM sqlite_master WHERE name = 'logbook'").IntegerValue();
    l.lastTablePage = db.SQLScalar("PRAGMA page_count").IntegerValue();
    db.Close();
    return l;
}

} // namespace

// Damage to an index or to the QSO rows: the log opens (what it holds can be read and exported)
// and one message names the file and what SQLite's check found.
TEST_F(LogdbTest, DamagedLogOpensWithAMessage) {
    const struct {
        const char *name;
        qint64 Layout::*page;
    } cases[] = {
        {"index root page", &Layout::indexRoot},
        {"table root page", &Layout::tableRoot},
        {"last page", &Layout::lastTablePage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString log = Path(QString("Damaged %1.rsd").arg(c.name));
        const Layout l = MakeLog(log);
        ASSERT_GT(l.pageSize, 0);
        ASSERT_GT(l.*c.page, 1);
        ASSERT_TRUE(SpoilPage(log, l.*c.page, l.pageSize));

        fw::DialogScript::Push("OK");
        DBInit(log);
        EXPECT_TRUE(DBisConnected);
        const QStringList shown = Messages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith("The log \"" + QFileInfo(log).fileName() +
                                        "\" is damaged: SQLite's check of "))
            << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains("start a new log")) << shown[0].toStdString();
        Close();
    }
}

// A sound log, freshly made or full, opens without a word; a log opened from the menu is
// checked as well.
TEST_F(LogdbTest, SoundLogOpensSilently) {
    const QString log = Path("Sound.rsd");
    ASSERT_GT(MakeLog(log).pageSize, 0);
    DBInit(log);
    EXPECT_TRUE(DBisConnected);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(DamageFound(*DBase), QString());

    const QString other = Path("Other.rsd");
    const Layout l = MakeLog(other);
    ASSERT_TRUE(SpoilPage(other, l.indexRoot, l.pageSize));
    QString problem;
    auto db = OpenLog(other, &problem);
    ASSERT_TRUE(db) << problem.toStdString();
    fw::DialogScript::Push("OK");
    Adopt(std::move(db), other);
    EXPECT_EQ(Messages().size(), 1);
}
