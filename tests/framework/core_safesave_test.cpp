// Whole-file saves: what a failed or aborted write leaves, and the seeding of the data folder
// beside the remains of a save that died.
#include "framework/core/Paths.h"
#include "framework/core/SafeSave.h"
#include "framework/gui/Dialogs.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

void Write(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray Read(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A write that fails, or throws, leaves the old file alone and removes its temporary file
// with the journal it had made.
TEST(CoreSafeSave, FailedOrAbortedWriteLeavesOnlyTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("WAE.rsd");
    Write(path, "old");
    auto startWriting = [](const QString &tmp) {
        Write(tmp, "half");
        Write(tmp + "-journal", "journal");
    };
    const fw::WholeFileSave failed = fw::SaveWholeFile(path, [&](const QString &tmp, QString &error) {
        startWriting(tmp);
        error = "disk full";
        return false;
    });
    EXPECT_EQ(failed.outcome, fw::WholeFileSave::Outcome::WriteFailed);
    EXPECT_EQ(failed.error, "disk full");
    EXPECT_THROW(fw::SaveWholeFile(path,
                                   [&](const QString &tmp, QString &) -> bool {
                                       startWriting(tmp);
                                       throw std::runtime_error("interrupted");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"WAE.rsd"});
    EXPECT_EQ(Read(path), "old");
}

// A missing file whose backups or finished temporary file are still there is not replaced by
// the shipped default: the operator is told, and the remains are left for him.
TEST(CoreSafeSave, SeedingLeavesANameWithEarlierVersionsAlone) {
    const struct {
        const char *what;
        const char *earlier;
    } cases[] = {{"a backup", "DXCC.rsdxx"}, {"a finished temporary file", ".DXCC.rsd.new-Ab12Cd"}};
    QTemporaryDir home, res;
    testsupport::ScopedEnv h("TARVIK_HOME", home.path().toUtf8());
    testsupport::ScopedEnv r("TARVIK_RESOURCES", res.path().toUtf8());
    const QString data = fw::Paths::DataFolder();
    const QString shipped = res.path() + "/DXCC.rsd";
    Write(shipped, "shipped list");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(data + "/DXCC.rsd");
        Write(data + "/" + c.earlier, "the user's own list");
        fw::DialogScript::Push("OK");
        QStringList heldBack;
        EXPECT_FALSE(fw::Paths::SeedDataFolder(&heldBack).contains("DXCC.rsd"));
        EXPECT_EQ(heldBack, QStringList{"DXCC.rsd"});
        EXPECT_EQ(fw::DialogScript::Last().text,
                  "The file 'DXCC.rsd' is missing from " + data +
                      ", but earlier versions of it are there: " + c.earlier +
                      ".\nThe shipped file was not copied in their place. Rename the version you want to "
                      "keep to 'DXCC.rsd'.");
        EXPECT_FALSE(QFileInfo::exists(data + "/DXCC.rsd"));
        EXPECT_TRUE(fw::RemoveStaleTemporaryFiles(data + "/DXCC.rsd").isEmpty());
        EXPECT_EQ(Read(data + "/" + c.earlier), "the user's own list");
        QFile::remove(data + "/" + c.earlier);
    }
    // Without remains the default is seeded as before.
    EXPECT_TRUE(fw::Paths::SeedDataFolder().contains("DXCC.rsd"));
    EXPECT_EQ(Read(data + "/DXCC.rsd"), Read(shipped));
}

} // namespace
