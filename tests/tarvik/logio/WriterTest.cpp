// The Cabrillo run on a log: which rows and QTCs it takes, logs it refuses, and files that
// cannot be written.
#include "tests/tarvik/logio/LogioTestSupport.h"

#include "tarvik/logio/CabrilloSource.h"
#include "tarvik/logio/CabrilloWriter.h"

#include "framework/core/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

using namespace tarvik::logio;
using namespace logiotest;

namespace {

// Each test opens a log in the fixture's db first, then builds a job for it; the contest index is
// given to both, so a test can make them disagree on purpose.
class CabrilloWriter : public LogTest {
protected:
    CabrilloJob Job(int contest) {
        CabrilloJob job;
        job.form = BasicForm("X");
        job.form.field[8] = "TWO";
        job.contestIdx = contest;
        job.myCall = "QX1AA";
        return job;
    }
    // The tag goes into the pattern after "^", so only lines that begin with it are kept. A failed
    // run is recorded but does not stop the test, so callers must cope with an empty list.
    QStringList Lines(const CabrilloJob &job, const char *tag) {
        const TextResult r = CabrilloText(db, job);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        // Splitting at the line ends removes them, so endsWith() on a line checks its last column.
        return r.text.split("\r\n").filter(QRegularExpression(QString("^") + tag));
    }
};

TEST_F(CabrilloWriter, ShownQsosOnlyInTheirOrderWithNumbersOfTheWholeLog) {
    Open(1, "wwdx.sql");
    CabrilloJob job = Job(1);
    RowQuery shown;
    shown.band = "20m";
    shown.sort = RowQuery::Sort::Call; // QW3CC/QV7 logged after QZ9ZZ
    job.rows = shown;
    const QStringList qsos = Lines(job, "QSO:");
    // Must stop the test here: indexing a shorter list below would be out of range.
    ASSERT_EQ(qsos.size(), 2);
    EXPECT_TRUE(qsos[0].contains("QW3CC/QV7") && qsos[0].endsWith(" 0"));
    EXPECT_TRUE(qsos[1].contains("QZ9ZZ"));
    // The station of the last QSO is fourth in the list of the whole log.
    shown = RowQuery();
    shown.band = "10m"; // QT5EE alone
    job.rows = shown;
    // Stations count from 0, so the fourth reads 3; numbering only the one row shown would give 0.
    // value(0) yields an empty string if no line came, which fails the check without a crash.
    EXPECT_TRUE(Lines(job, "QSO:").value(0).endsWith(" 3"));
}

TEST_F(CabrilloWriter, QtcLinesOnlyForWaedc) {
    Open(1, "wwdx.sql");
    // The insert needs a qtc table, which is taken from the schema of contest 5. With a QTC really
    // stored, the empty result below is due to the contest and not to a lack of rows.
    ASSERT_TRUE(db.SQLExecute(DBModul::SchemaStatements(5).at(1)));
    ASSERT_TRUE(db.SQLExecute(
        "INSERT INTO qtc (datetime, callsign, band, mode, qtcnumber, time, dxcall, num, trx) "
        "VALUES ('2010-11-27 10:00:00', 'QY2BB', '20m', 'CW', '1/1', '0005', 'QZ9ZZ', '1', 'TX')"));
    EXPECT_TRUE(Lines(Job(1), "QTC:").isEmpty());
    db.Close();
    Open(5, "waedc.sql");
    EXPECT_EQ(Lines(Job(5), "QTC:").size(), 5);
}

TEST_F(CabrilloWriter, WaedcWithoutQtcsEndsAfterTheLastQso) {
    Open(5, "waedc.sql");
    // The table stays and only its rows go, so this is a log with no QTCs, not one that lacks the
    // table.
    ASSERT_TRUE(db.SQLExecute("DELETE FROM qtc"));
    const TextResult r = CabrilloText(db, Job(5));
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.text.endsWith(" 0\r\nEND-OF-LOG:\r\n"));
}

TEST_F(CabrilloWriter, RefusesALogWithoutTheContestsColumns) {
    Open(0, "dxpedition.sql");
    // The job asks for contest 1 on a log made for contest 0, and the error has to name the column
    // that is absent.
    const TextResult r = CabrilloText(db, Job(1));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.text.isEmpty());
    EXPECT_TRUE(r.error.contains("numtx"));
    // Its own contest needs no exchange columns.
    EXPECT_TRUE(CabrilloText(db, Job(0)).ok());
}

TEST_F(CabrilloWriter, RefusesAQueryTheLogRejects) {
    Open(1, "wwdx.sql");
    CabrilloJob job = Job(1);
    job.rows = RowQuery();
    // The database stays open but the table is gone, so the failure comes from the query itself.
    ASSERT_TRUE(db.SQLExecute("ALTER TABLE logbook RENAME TO gone"));
    const TextResult r = CabrilloText(db, job);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.startsWith("The log could not be read"));
}

TEST_F(CabrilloWriter, EmptyLogGivesHeaderAndEnd) {
    Open(6, QString());
    const TextResult r = CabrilloText(db, Job(6));
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.text.contains("QSO:"));
    EXPECT_TRUE(r.text.startsWith("START-OF-LOG: 3.0\r\n"));
    EXPECT_TRUE(r.text.endsWith("\r\nEND-OF-LOG:\r\n"));
}

TEST_F(CabrilloWriter, DefinitionContestWithoutDefinitionKeepsItsLine) {
    // Until a definition is loaded every start column is 0: the fields follow one another.
    Open(99, "darc10m.sql");
    EXPECT_EQ(Lines(Job(99), "QSO:").value(0), "QSO: 28030 CW 2020-01-12 0900 QX1AA 001 QB1BB B01");
}

class LogDefinition : public LogTest {
protected:
    // Inserts a new row, so call it once per log; a later change of the name is an UPDATE. The
    // ASSERT leaves only this helper, not the calling test.
    void Name(const QString &file) {
        ASSERT_TRUE(db.SQLExecute("INSERT INTO prefs (entry, value) VALUES ('PluginFilename', ?)", {file}));
    }
    const QString plugins = fw::Paths::ResourceFile("Plugins");
};

TEST_F(LogDefinition, ReadFromTheFileTheLogNames) {
    Open(99, "darc10m.sql");
    Name("DARC 10m Contest.plist");
    const auto def = DefinitionOfLog(db, plugins);
    ASSERT_TRUE(def.has_value());
    EXPECT_EQ(def->ContestCabrilloName, QStringList{"DARC-10"});
    // A start column other than 0 shows that the layout was taken from the loaded definition.
    EXPECT_EQ(LayoutOf(*def).start[8], 81);
}

TEST_F(LogDefinition, NameNeverLeavesTheFolderAndMissingFilesAreSaid) {
    Open(99, QString());
    QString problem;
    EXPECT_FALSE(DefinitionOfLog(db, plugins, &problem).has_value());
    EXPECT_EQ(problem, "The log names no definition file.");
    // A path in the name: only its file name counts, looked up in the folder.
    Name("../Plugins/../../etc/Helvetia Contest.plist");
    // The name is cut to "Helvetia Contest.plist", which the folder holds.
    EXPECT_TRUE(DefinitionOfLog(db, plugins).has_value());
    ASSERT_TRUE(db.SQLExecute("UPDATE prefs SET value = 'Nothing.plist' WHERE entry = 'PluginFilename'"));
    EXPECT_FALSE(DefinitionOfLog(db, plugins, &problem).has_value());
    EXPECT_EQ(problem, "Can't find Plugin-file named: Nothing.plist");
}

class WriteTextFileTest : public testsupport::ScratchTest {};

TEST_F(WriteTextFileTest, ReplacesTheFileWhole) {
    // The old content is far longer than the new 18 bytes, so writing over it without truncating
    // would leave x's at the end.
    const QString path = scratch.Write("QX1AA.cbr", QByteArray(1000, 'x'));
    EXPECT_EQ(WriteTextFile(path, "START-OF-LOG: 3.0\r"), "");
    // The lone carriage return must come back as it was: no line end is translated.
    EXPECT_EQ(ReadFile(path), "START-OF-LOG: 3.0\r");
    // Hidden files are listed too, so a temporary file left behind would show up.
    EXPECT_EQ(QDir(scratch.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"QX1AA.cbr"});
}

TEST_F(WriteTextFileTest, FailureIsReportedAndTheOldFileStays) {
    const QString missing = scratch.File("no/such/folder/QX1AA.cbr");
    EXPECT_TRUE(WriteTextFile(missing, "text").startsWith("The file could not be written: "));
    EXPECT_FALSE(QFileInfo::exists(missing));

    const QString path = scratch.Write("QX1AA.cbr", "old");
    // Takes write permission from the folder, not from the file, so the write has to fail because
    // nothing can be created or replaced there.
    ASSERT_EQ(chmod(scratch.Path().toLocal8Bit().constData(), 0555), 0);
    const QString problem = WriteTextFile(path, "new");
    // Restored before the checks, so that the scratch folder can be removed whatever they find.
    chmod(scratch.Path().toLocal8Bit().constData(), 0755);
    if (getuid() != 0) { // root writes anywhere
        EXPECT_TRUE(problem.contains(path)) << problem.toStdString();
        EXPECT_EQ(ReadFile(path), "old");
    }
}

TEST(SafeFileName, NoFolderInAnOwnCall) {
    EXPECT_EQ(SafeFileName("QX1AA/P"), "QX1AA_P");
    // The dots may stay: without a slash, ".._QX1AA" is a plain name inside the folder.
    EXPECT_EQ(SafeFileName("../QX1AA"), ".._QX1AA");
}

} // namespace
