// Loaded with LD_PRELOAD into a program that writes a database: SIGKILL at the moment it asks for
// its Nth sync to the disk (fsync or fdatasync; N from TARVIK_KILL_AT_SYNC), so that what it wrote
// before is on the disk and what it would have written after is not. A writer cut off inside a
// commit, at any of its steps, for the tests of what a log keeps.
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

int syncs = 0;

void KillAtThisSync() {
    static const char *at = getenv("TARVIK_KILL_AT_SYNC");
    if (at && ++syncs == atoi(at))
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
}
