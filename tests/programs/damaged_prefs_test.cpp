// Each program with a preferences file started on a damaged one (cut off, empty, NUL bytes,
// garbage, keys and values that no longer pair up): it comes up, keeps the damaged file beside the place as
// "<name>.damaged", and quits with exit code 0 on SIGTERM; a file it writes meanwhile is a fresh, whole one.
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Names an executable under bin/ and the preferences file it reads in home/config. The program
// string also becomes the test's name suffix, so it must be unique and hold only letters, digits
// and underscores.
struct DamagedProgram {
    const char *program;
    const char *prefs;
};

class DamagedPrefs : public testing::TestWithParam<DamagedProgram> {};

// Gives an empty array both for an empty file and for one that cannot be opened.
QByteArray readAllOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_P(DamagedPrefs, StartsOnDefaultsAndKeepsTheDamagedFile) {
    const DamagedProgram &p = GetParam();
    const QString exe = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath(QString("bin/") + p.program);
    if (!QFile::exists(exe))
        GTEST_SKIP() << exe.toStdString() << " not built yet";

    // The sound file the damages are cut from. They find their places by searching for its text,
    // so its keys, tabs and newlines must stay in step with the table below.
    const QByteArray whole =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "\t<key>Name</key>\n\t<string>DL1ABC</string>\n\t<key>Op</key>\n\t<string>op</string>\n"
        "\t<key>WinMain</key>\n\t<dict>\n\t\t<key>left</key>\n\t\t<integer>40</integer>\n"
        "\t</dict>\n</dict>\n</plist>\n";
    // Overwrites in place, so the length stays the same; a range past the end is clipped. With 16
    // bytes from "<key>Op" the NULs cover that whole key element, the newline, the tab and the "<"
    // of the following string.
    const auto withNuls = [&whole](qsizetype at, qsizetype count) {
        QByteArray b = whole;
        for (qsizetype i = at; i < at + count && i < b.size(); ++i)
            b[i] = '\0';
        return b;
    };
    // Removes the first occurrence only; the part must match byte for byte, or nothing is removed.
    const auto without = [&whole](const QByteArray &part) {
        return QByteArray(whole).remove(whole.indexOf(part), part.size());
    };
    QByteArray noise(6000, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator gen(1234);
    for (char &c : noise)
        c = char(gen.bounded(256));
    const struct {
        const char *name;
        QByteArray bytes;
    } damages[] = {
        {"cut off", whole.left(whole.indexOf("<integer>"))},
        {"empty", QByteArray()},
        {"NUL bytes", QByteArray(4096, '\0')},
        {"garbage", noise},
        {"missing key line", without("\t<key>Op</key>\n")},
        {"orphan string",
         QByteArray(whole).insert(whole.indexOf("\t<key>WinMain"), "\t<string>DL1ABC</string>\n")},
        {"NULs over a key", withNuls(whole.indexOf("<key>Op"), 16)},
        {"NUL-filled middle third", withNuls(whole.size() / 3, whole.size() / 3)},
        {"unpaired dict", without("\t\t<integer>40</integer>\n")},
    };
    for (const auto &d : damages) {
        SCOPED_TRACE(d.name);
        // A new home for each damage, so no ".damaged" file from an earlier round can satisfy or
        // upset the checks.
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString config = home.filePath("home/config");
        ASSERT_TRUE(QDir().mkpath(config));
        const QString prefs = QDir(config).filePath(p.prefs);
        {
            // The block closes the file, which flushes the bytes to disk before the program
            // starts.
            QFile f(prefs);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(d.bytes);
        }
        QProcess proc;
        const QString problem =
            testsupport::StartUntilShown(proc, exe, home.filePath("home"), home.filePath("ready"));
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        // Up: the damaged file is already out of the way.
        EXPECT_EQ(readAllOf(prefs + ".damaged"), d.bytes);

        ::kill(pid_t(proc.processId()), SIGTERM);
        ASSERT_TRUE(proc.waitForFinished(30000)) << "did not quit on SIGTERM";
        // A process that SIGTERM itself kills counts as CrashExit, so this passes only if the
        // program handles the signal and exits by itself.
        EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proc.exitCode(), 0) << proc.readAll().toStdString();

        // Checked again because saving at the end must neither replace the kept copy nor set a
        // second one aside.
        EXPECT_EQ(readAllOf(prefs + ".damaged"), d.bytes);
        EXPECT_FALSE(QFile::exists(prefs + ".damaged-2"));
        // Writing a new file is optional; if there is one, the closing tags show that it was not
        // cut short.
        if (QFile::exists(prefs)) {
            const QByteArray fresh = readAllOf(prefs);
            EXPECT_TRUE(fresh.startsWith("<?xml")) << fresh.left(200).toStdString();
            EXPECT_TRUE(fresh.endsWith("</dict>\n</plist>\n")) << fresh.right(200).toStdString();
        }
    }
}

// Callimport and Zonelist keep no preferences file.
INSTANTIATE_TEST_SUITE_P(Programs, DamagedPrefs,
                         testing::Values(DamagedProgram{"tarvik", "TarvikOwn.plist"},
                                         DamagedProgram{"landlist", "LandlistOwn.plist"},
                                         DamagedProgram{"ruleforge", "RuleforgeOwn.plist"}),
                         [](const testing::TestParamInfo<DamagedProgram> &i) {
                             return std::string(i.param.program);
                         });

} // namespace
