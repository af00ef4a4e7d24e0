#include "tests/common/Fifo.h"

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

int UnblockFifo(const QString &path, const std::atomic<bool> &done, int afterMs) {
    int released = 0;
    for (int i = 0; i < afterMs / 10 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const QByteArray name = QFile::encodeName(path);
    while (!done) {
        for (const int how : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
            struct stat st {};
            if (::lstat(name.constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
                continue;
            const int fd = ::open(name.constData(), how);
            if (fd < 0)
                continue;
            bool waited = (how & O_WRONLY) != 0; // only a reader's open lets a writer's open through
            char buf[65536];
            if (!(how & O_WRONLY))
                while (::read(fd, buf, sizeof buf) > 0)
                    waited = true;
            released += waited;
            ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return released;
}

} // namespace testsupport
