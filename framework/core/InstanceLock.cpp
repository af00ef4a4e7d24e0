/*
 * Takes an exclusive flock, without waiting, on a file in the runtime folder and keeps the
 * descriptor in fd_, which stands for the lock: closing it, by Unlock or the destructor, ends the
 * lock.
 */
#include "framework/core/InstanceLock.h"

#include "framework/core/Paths.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fw {

InstanceLock::InstanceLock(const QString &name) {
    // A refused name leaves path_ empty, so TryLock returns false.
    if (!name.isEmpty() && !name.contains('/') && name != "." && name != "..")
        path_ = Paths::RuntimeFile(name);
}

InstanceLock::~InstanceLock() {
    Unlock();
}

bool InstanceLock::TryLock() {
    if (fd_ >= 0)
        return true;
    if (path_.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::Unlock() {
    if (fd_ < 0)
        return;
    ::close(fd_); // the file stays: removing it could let two holders lock two files
    fd_ = -1;
}

} // namespace fw
