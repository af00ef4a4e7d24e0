// A small file system of its own that a test can fill to the last byte: a tmpfs mounted
// on a scratch folder (it needs root, as CI runs), unmounted when the test ends.
//
//     testsupport::FullDisk disk;
//     TARVIK_REQUIRE_FULL_DISK(disk);
//     ... the old files ...; ASSERT_TRUE(disk.Fill()); ... the save under test ...; disk.Free();
#pragma once

#include "tests/common/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

class FullDisk {
public:
    explicit FullDisk(int kilobytes = 512) {
        if (!dir_.isValid()) {
            why_ = "no scratch folder for the file system";
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0700";
        if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) != 0) {
            why_ = QStringLiteral("a tmpfs cannot be mounted here (%1; it needs root)")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        mounted_ = true;
    }
    ~FullDisk() {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool Mounted() const { return mounted_; }
    std::string Why() const { return why_.toStdString(); }
    QString Path() const { return dir_.path(); }
    QString File(const QString &name) const { return QDir(dir_.path()).filePath(name); }

    // Takes every free block; true when the file system is full afterwards.
    bool Fill() {
        const int fd =
            ::open(QFile::encodeName(Filler()).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        static const char block[4096] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        while (::write(fd, block, 1) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    // Gives the blocks back.
    void Free() { ::unlink(QFile::encodeName(Filler()).constData()); }

private:
    QString Filler() const { return File(QStringLiteral(".filler")); }

    QTemporaryDir dir_;
    bool mounted_ = false;
    QString why_;
};

} // namespace testsupport

// Skips (a failure under CI) when the test cannot have its own small file system.
#define TARVIK_REQUIRE_FULL_DISK(disk)                                                                       \
    do {                                                                                                     \
        if (!(disk).Mounted())                                                                               \
            TARVIK_SKIP_WITHOUT_PEER((disk).Why());                                                          \
    } while (false)
