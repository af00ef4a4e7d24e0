#include "tests/common/Fifo.h"

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

void UnblockFifo(const QString &path, const std::atomic<bool> &done, int afterMs) {
    for (int i = 0; i < afterMs / 10 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const QByteArray name = QFile::encodeName(path);
    while (!done) {
        for (const int how : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
            const int fd = ::open(name.constData(), how);
            char buf[65536];
            if (fd >= 0 && !(how & O_WRONLY))
                while (::read(fd, buf, sizeof buf) > 0) {
                }
            if (fd >= 0)
                ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace testsupport
