// Loaded with LD_PRELOAD into a program that writes a database: SIGKILL at the moment it asks for
// its Nth sync to the disk (fsync or fdatasync; N from TARVIK_KILL_AT_SYNC), so that what it wrote
// before is on the disk and what it would have written after is not. A writer cut off inside a
// commit, at any of its steps, for the tests of what a log keeps.
//
// With TARVIK_KILL_FILE naming the database file (its name is compared, not its folder), the
// writes into that file are counted too (a commit writes its pages one write each):
// - TARVIK_KILL_AT_WRITE=K: SIGKILL before the Kth write, so that the file holds the pages written
//   before it and nothing of the others (a crash or a power cut between page writes);
// - TARVIK_COPY_AT_WRITE=K and TARVIK_COPY_TO=path: before the Kth write the file as it is then is
//   copied to path (read through the writer's own descriptor), and the writer goes on: a copy
//   taken by another program between two page writes.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

int syncs = 0;
int writes = 0;
constexpr int kFds = 4096;
bool target[kFds];

void KillAtThisSync() {
    static const char *at = getenv("TARVIK_KILL_AT_SYNC");
    if (at && ++syncs == atoi(at))
        raise(SIGKILL);
}

const char *BaseName(const char *path) {
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Whether a file opened under path is the database file named by TARVIK_KILL_FILE.
bool IsTarget(const char *path) {
    static const char *file = getenv("TARVIK_KILL_FILE");
    return file && path && strcmp(BaseName(path), BaseName(file)) == 0;
}

void Opened(int fd, const char *path) {
    if (fd >= 0 && fd < kFds)
        target[fd] = IsTarget(path);
}

// The file under fd copied to TARVIK_COPY_TO, through fd itself (a descriptor of the database
// opened and closed here would drop the writer's locks on it).
void CopyFile(int fd) {
    const char *to = getenv("TARVIK_COPY_TO");
    if (!to)
        return;
    using OpenFn = int (*)(const char *, int, ...);
    static auto *realOpen = reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, "open"));
    using PreadFn = ssize_t (*)(int, void *, size_t, off_t);
    static auto *realPread = reinterpret_cast<PreadFn>(dlsym(RTLD_NEXT, "pread"));
    using WriteFn = ssize_t (*)(int, const void *, size_t);
    static auto *realWrite = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "write"));
    const int out = realOpen(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0)
        return;
    char buf[65536];
    off_t at = 0;
    for (ssize_t n; (n = realPread(fd, buf, sizeof buf, at)) > 0; at += n)
        if (realWrite(out, buf, size_t(n)) != n)
            break;
    close(out);
}

void BeforeWrite(int fd) {
    if (fd < 0 || fd >= kFds || !target[fd])
        return;
    ++writes;
    static const char *killAt = getenv("TARVIK_KILL_AT_WRITE");
    static const char *copyAt = getenv("TARVIK_COPY_AT_WRITE");
    if (copyAt && writes == atoi(copyAt))
        CopyFile(fd);
    if (killAt && writes == atoi(killAt))
        raise(SIGKILL);
}

} // namespace

extern "C" {

int fdatasync(int fd) {
    KillAtThisSync();
    static auto *real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    return real(fd);
}

int fsync(int fd) {
    KillAtThisSync();
    static auto *real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

#define OPEN_LIKE(name)                                                                                      \
    int name(const char *path, int flags, ...) {                                                             \
        mode_t mode = 0;                                                                                     \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                                 \
            va_list ap;                                                                                      \
            va_start(ap, flags);                                                                             \
            mode = va_arg(ap, mode_t);                                                                       \
            va_end(ap);                                                                                      \
        }                                                                                                    \
        static auto *real = reinterpret_cast<int (*)(const char *, int, ...)>(dlsym(RTLD_NEXT, #name));      \
        const int fd = real(path, flags, mode);                                                              \
        Opened(fd, path);                                                                                    \
        return fd;                                                                                           \
    }
OPEN_LIKE(open)
OPEN_LIKE(open64)

#define OPENAT_LIKE(name)                                                                                    \
    int name(int dir, const char *path, int flags, ...) {                                                    \
        mode_t mode = 0;                                                                                     \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                                 \
            va_list ap;                                                                                      \
            va_start(ap, flags);                                                                             \
            mode = va_arg(ap, mode_t);                                                                       \
            va_end(ap);                                                                                      \
        }                                                                                                    \
        static auto *real = reinterpret_cast<int (*)(int, const char *, int, ...)>(dlsym(RTLD_NEXT, #name)); \
        const int fd = real(dir, path, flags, mode);                                                         \
        Opened(fd, path);                                                                                    \
        return fd;                                                                                           \
    }
OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)

int close(int fd) {
    if (fd >= 0 && fd < kFds)
        target[fd] = false;
    static auto *real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "close"));
    return real(fd);
}

ssize_t pwrite(int fd, const void *buf, size_t n, off_t at) {
    BeforeWrite(fd);
    static auto *real =
        reinterpret_cast<ssize_t (*)(int, const void *, size_t, off_t)>(dlsym(RTLD_NEXT, "pwrite"));
    return real(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void *buf, size_t n, off64_t at) {
    BeforeWrite(fd);
    static auto *real =
        reinterpret_cast<ssize_t (*)(int, const void *, size_t, off64_t)>(dlsym(RTLD_NEXT, "pwrite64"));
    return real(fd, buf, n, at);
}

ssize_t write(int fd, const void *buf, size_t n) {
    BeforeWrite(fd);
    static auto *real = reinterpret_cast<ssize_t (*)(int, const void *, size_t)>(dlsym(RTLD_NEXT, "write"));
    return real(fd, buf, n);
}
}
