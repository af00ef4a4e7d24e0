#include "landlist/core/PrivateFile.h"

#include <QFile>

namespace landlist {

bool MakePrivate(const QString &path) {
    if (!QFile::exists(path))
        return true;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace landlist
