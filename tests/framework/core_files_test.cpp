// Paths under TARVIK_HOME, seeding of the data folder, FolderItem.
#include "framework/core/FolderItem.h"
#include "framework/core/Paths.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using testsupport::ScopedEnv;

// Exercises path lookup, first-start seeding and file operations on real files in temporary
// folders. The path tests point TARVIK_HOME or TARVIK_RESOURCES at such a folder before calling
// Paths, so the user's own data stays out of play. Write and Read go through Qt directly, which
// lets the seeding results be judged without relying on FolderItem. The FolderItem tests look at
// the disk after refused operations as well as successful ones, because a refusal must leave
// existing files as they were.
void Write(const QString &path, const QByteArray &bytes) {
    // Opening a QFile for writing does not create missing parent folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray Read(const QString &path) {
    QFile f(path);
    // The marker tells a missing file from an empty one, which reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(CorePaths, EverythingLivesUnderTarvikHome) {
    QTemporaryDir home;
    ScopedEnv env("TARVIK_HOME", home.path().toUtf8());
    EXPECT_EQ(fw::Paths::DataFolder(), home.path() + "/data");
    EXPECT_EQ(fw::Paths::PreferencesFolder(), home.path() + "/config");
    EXPECT_EQ(fw::Paths::RuntimeFolder(), home.path() + "/run");
    EXPECT_EQ(fw::Paths::DataFile("DXCC.rsd"), home.path() + "/data/DXCC.rsd");
    EXPECT_EQ(fw::Paths::PreferencesFile("TarvikOwn.plist"), home.path() + "/config/TarvikOwn.plist");
    // The temporary home started empty, so these folders exist because the calls above created
    // them.
    for (const QString &f : {QString("/data"), QString("/config"), QString("/run")})
        EXPECT_TRUE(QFileInfo(home.path() + f).isDir()) << f.toStdString();
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(home.path() + "/run").constData(), &st), 0);
    // The mask drops the file type bits that st_mode also holds; 0700 leaves access to the owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A runtime folder left with looser rights is tightened.
    chmod(QFile::encodeName(home.path() + "/run").constData(), 0755);
    // Called for its effect on the rights; the returned path was checked above.
    fw::Paths::RuntimeFolder();
    ASSERT_EQ(stat(QFile::encodeName(home.path() + "/run").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(CorePaths, ResourceFolderFollowsTheEnvironment) {
    QTemporaryDir res;
    ScopedEnv env("TARVIK_RESOURCES", res.path().toUtf8());
    EXPECT_EQ(fw::Paths::ResourceFolder(), res.path());
    EXPECT_EQ(fw::Paths::ResourceFile("scripts/1"), res.path() + "/scripts/1");
}

TEST(CorePaths, SeedingCopiesMissingDefaultsOnly) {
    QTemporaryDir home, res;
    ScopedEnv h("TARVIK_HOME", home.path().toUtf8());
    ScopedEnv r("TARVIK_RESOURCES", res.path().toUtf8());
    Write(res.path() + "/DXCC.rsd", "shipped dxcc");
    Write(res.path() + "/WAE.rsd", "shipped wae");
    Write(res.path() + "/multipliers.rsd", "shipped mult");
    Write(res.path() + "/Plugins/CQWW.txt", "shipped plugin");
    Write(res.path() + "/Plugins/Mine.txt", "shipped mine");
    // Lies beside the defaults but must not be copied: seeding does not take over whatever the
    // resource folder holds.
    Write(res.path() + "/unrelated.txt", "x");
    // The user already has an edited WAE.rsd and plugin.
    Write(home.path() + "/data/WAE.rsd", "user wae");
    Write(home.path() + "/data/Plugins/Mine.txt", "user mine");

    QStringList copied = fw::Paths::SeedDataFolder();
    // The order of the returned list is not tested. Sorting is case-sensitive, so "Plugins" comes
    // before "multipliers".
    copied.sort();
    EXPECT_EQ(copied, QStringList({"DXCC.rsd", "Plugins/CQWW.txt", "multipliers.rsd"}));
    EXPECT_EQ(Read(home.path() + "/data/DXCC.rsd"), "shipped dxcc");
    EXPECT_EQ(Read(home.path() + "/data/WAE.rsd"), "user wae");
    EXPECT_EQ(Read(home.path() + "/data/Plugins/Mine.txt"), "user mine");
    EXPECT_EQ(Read(home.path() + "/data/Plugins/CQWW.txt"), "shipped plugin");
    EXPECT_FALSE(QFile::exists(home.path() + "/data/Callvault.rsd")); // not shipped
    EXPECT_FALSE(QFile::exists(home.path() + "/data/unrelated.txt"));

    // A second start copies nothing and keeps the user's changes.
    Write(home.path() + "/data/DXCC.rsd", "user dxcc");
    // The return value lists what was copied, so empty means nothing was touched, even though
    // DXCC.rsd now differs from the shipped one.
    EXPECT_TRUE(fw::Paths::SeedDataFolder().isEmpty());
    EXPECT_EQ(Read(home.path() + "/data/DXCC.rsd"), "user dxcc");
}

TEST(CoreFolderItem, AtomicWriteKeepsOldFileOnFailure) {
    QTemporaryDir dir;
    const fw::FolderItem file(dir.filePath("TarvikOwn.plist"));
    ASSERT_TRUE(file.WriteAllText("old contents"));
    EXPECT_EQ(file.ReadAllText(), "old contents");

    // The write fails half way (file size limit): the old file stays, no temporary is left.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the limit; ignored, the write
    // returns an error that AtomicWrite can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowers the soft limit alone, since an unprivileged process cannot raise a hard limit again.
    // The 64 KiB written below exceed these 1024 bytes.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = file.AtomicWrite(QByteArray(64 * 1024, 'n'));
    // Limit and handler are restored before any result is checked, so a failing check cannot leave
    // them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(file.LastError().isEmpty());
    EXPECT_EQ(file.ReadAllText(), "old contents");
    // Hidden files are listed too, so a leftover temporary with a leading dot would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"TarvikOwn.plist"}));

    // A target whose parent is a regular file cannot be written.
    const fw::FolderItem blocked = file.Child("x");
    // Either outcome is accepted for a child of a regular file: an invalid item, or a valid one
    // that does not exist.
    EXPECT_FALSE(blocked.IsValid() && blocked.Exists());
    const fw::FolderItem underFile(dir.filePath("TarvikOwn.plist/x.plist"));
    EXPECT_FALSE(underFile.AtomicWrite("new"));
    EXPECT_EQ(file.ReadAllText(), "old contents");

    // A folder in the way is not replaced.
    const fw::FolderItem folder(dir.filePath("sub"));
    ASSERT_TRUE(folder.CreateAsFolder());
    EXPECT_FALSE(folder.WriteAllText("x"));
    EXPECT_TRUE(folder.Directory());

    // The explicit length 9 counts the zero byte, 3 + 1 + 5; without it the array would end after
    // "new".
    ASSERT_TRUE(file.AtomicWrite(QByteArray("new\0bytes", 9)));
    EXPECT_EQ(file.ReadAll(), QByteArray("new\0bytes", 9));
    EXPECT_EQ(file.Length(), 9);
}

// Child takes a single name, not a path. A refused name gives an invalid item whose calls return
// false, so callers may check late.
TEST(CoreFolderItem, ChildRefusesPathTricks) {
    QTemporaryDir dir;
    const fw::FolderItem root(dir.path());
    for (const QString &bad : {QString(".."), QString("."), QString(""), QString("../etc"), QString("a/b"),
                               QString("x") + QChar(0)}) {
        const fw::FolderItem c = root.Child(bad);
        EXPECT_FALSE(c.IsValid()) << bad.toStdString();
        EXPECT_FALSE(c.WriteAllText("x"));
        EXPECT_FALSE(c.Exists());
    }
    const fw::FolderItem ok = root.Child("DL1ABC log.sqlite");
    EXPECT_TRUE(ok.IsValid());
    EXPECT_EQ(ok.Parent(), root);
    EXPECT_EQ(ok.Name(), "DL1ABC log.sqlite");
    EXPECT_EQ(ok.Extension(), "sqlite");
}

TEST(CoreFolderItem, MoveCopyDeleteAndList) {
    QTemporaryDir dir;
    const fw::FolderItem root(dir.path());
    fw::FolderItem a = root.Child("a.txt");
    ASSERT_TRUE(a.WriteAllText("A"));
    ASSERT_TRUE(root.Child("b.txt").WriteAllText("B"));
    EXPECT_EQ(a.ModificationDate().Year() >= 2024, true);

    // Rename never overwrites.
    EXPECT_FALSE(a.Rename("b.txt"));
    EXPECT_EQ(root.Child("b.txt").ReadAllText(), "B");
    EXPECT_FALSE(a.Rename("../escape.txt"));
    // A successful rename also updates the item itself: from here on a stands for c.txt. The
    // refused ones left it at a.txt.
    ASSERT_TRUE(a.Rename("c.txt"));
    EXPECT_EQ(a.Name(), "c.txt");
    EXPECT_FALSE(root.Child("a.txt").Exists());

    // Copy into a folder and onto a file.
    const fw::FolderItem sub = root.Child("sub");
    ASSERT_TRUE(sub.CreateAsFolder());
    // A folder as target receives the file under its own name; a file as target is replaced, where
    // Rename would refuse.
    ASSERT_TRUE(a.CopyTo(sub));
    EXPECT_EQ(sub.Child("c.txt").ReadAllText(), "A");
    ASSERT_TRUE(root.Child("b.txt").CopyTo(sub.Child("c.txt")));
    EXPECT_EQ(sub.Child("c.txt").ReadAllText(), "B");

    std::vector<QString> names;
    for (const auto &c : root.Children())
        names.push_back(c.Name());
    // Compared in sequence, so the order of Children matters here, and the subfolder is listed
    // along with the files.
    EXPECT_EQ(names, (std::vector<QString>{"b.txt", "c.txt", "sub"}));
    EXPECT_EQ(sub.Count(), 1);

    EXPECT_FALSE(sub.Delete()); // not empty
    EXPECT_TRUE(sub.DeleteRecursive());
    EXPECT_FALSE(sub.Exists());
    EXPECT_TRUE(a.Delete());
    EXPECT_FALSE(a.Exists());
    // Starts as true so that the failed read has to clear it; the empty text alone could also come
    // from an empty file.
    bool ok = true;
    EXPECT_EQ(a.ReadAllText(&ok), "");
    EXPECT_FALSE(ok);

    // The file does not exist yet; the first append creates it.
    ASSERT_TRUE(root.Child("log.txt").AppendText("one\n"));
    ASSERT_TRUE(root.Child("log.txt").AppendText("two\n"));
    EXPECT_EQ(root.Child("log.txt").ReadAllText(), "one\ntwo\n");
}

} // namespace
