// A lock on a name in the runtime folder that one running program holds at a time
// (flock on the file RuntimeFolder()/<name>; the file stays, the lock ends with its holder,
// also when the holder dies).
#pragma once

#include <QString>

namespace fw {

class InstanceLock {
public:
    explicit InstanceLock(const QString &name);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // True when this object holds the lock afterwards; false while another holder has it.
    bool TryLock();
    void Unlock();
    bool IsLocked() const { return fd_ >= 0; }
    QString Path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};

} // namespace fw
