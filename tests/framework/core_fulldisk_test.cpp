// Whole-file writes on a full file system: the old file stays whole and the failure is told.
#include "framework/core/FolderItem.h"
#include "framework/core/SafeSave.h"
#include "tests/common/FullDisk.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>

namespace {

// A file that cannot be opened reads as empty, just like an empty one. The contents compared here
// are never empty, so a lost file still fails the comparison.
QByteArray ReadBack(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One writer of the framework: the error it reports, empty for success.
struct Writer {
    const char *name;
    std::function<QString(const QString &path, const QByteArray &bytes)> write;
};

const Writer kWriters[] = {
    {"WriteWholeFile", [](const QString &p, const QByteArray &b) { return fw::WriteWholeFile(p, b).error; }},
    {"WriteWholeFile owner only",
     [](const QString &p, const QByteArray &b) {
         return fw::WriteWholeFile(p, b, fw::FileAccess::OwnerOnly).error;
     }},
    {"SaveWholeFile", [](const QString &p, const QByteArray &b) { return fw::SaveWholeFile(p, b).error; }},
    {"FolderItem::WriteAllText",
     [](const QString &p, const QByteArray &b) {
         // The text passes through QString, so only bytes that are valid UTF-8 come back
         // unchanged; the runs of 'o' and 'n' used below are. The error is kept in the object, so
         // it is asked of the same one that wrote.
         const fw::FolderItem f(p);
         return f.WriteAllText(QString::fromUtf8(b)) ? QString() : f.LastError();
     }},
};

TEST(FullDisk, EveryWholeFileWriteKeepsTheOldFileAndSaysWhy) {
    testsupport::FullDisk disk;
    TARVIK_REQUIRE_FULL_DISK(disk);
    const QByteArray old(2307, 'o');
    const QByteArray replacement(9000, 'n');
    for (const Writer &w : kWriters) {
        SCOPED_TRACE(w.name);
        const QString path = disk.File(QStringLiteral("file.txt"));
        // The writers share one path on one disk, so what the writer before left, backups
        // included, goes first.
        QFile::remove(path);
        for (const QString &b : fw::Backups(path))
            QFile::remove(b);
        ASSERT_EQ(w.write(path, old), QString());
        ASSERT_TRUE(disk.Fill());

        const QString error = w.write(path, replacement);
        EXPECT_TRUE(error.contains(QStringLiteral("No space left on device"))) << error.toStdString();
        EXPECT_EQ(ReadBack(path), old);
        EXPECT_TRUE(fw::TemporaryFiles(path).isEmpty()) << fw::TemporaryFiles(path).join(' ').toStdString();

        // With room again the same call has to succeed, which ties the failure above to the full
        // disk and leaves space for the next writer.
        disk.Free();
        EXPECT_EQ(w.write(path, replacement), QString());
        EXPECT_EQ(ReadBack(path), replacement);
    }
}

TEST(FullDisk, AWriteThroughASymbolicLinkReachesItsTargetAndOwnerOnlyClosesAnOpenFile) {
    testsupport::ScratchDir dir;
    const QString target = dir.Write(QStringLiteral("real.plist"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    const QString link = dir.File(QStringLiteral("link.plist"));
    ASSERT_TRUE(QFile::link(target, link));

    ASSERT_TRUE(fw::WriteWholeFile(link, "new", fw::FileAccess::OwnerOnly).ok());
    // A new file renamed over the link's own path would have put a regular file in its place.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBack(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // st_mode also carries the file type, so the mask keeps just the permission bits: 0644 has
    // become 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Without the request the bits stay as they are.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    // 0640 differs from both earlier modes, so neither a repeated tightening nor a return to 0644
    // could pass.
    ASSERT_TRUE(fw::WriteWholeFile(link, "newer").ok());
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

} // namespace
