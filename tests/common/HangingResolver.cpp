/*
 * Look-up threads block on one condition variable, steered through a hold time, a waiter count and
 * a release number that share one mutex. A timeout or a changed number ends the wait, and both
 * report a temporary failure.
 */
#include "tests/common/HangingResolver.h"

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace testsupport::HangingResolver {

namespace {
std::mutex mutex;
std::condition_variable wake;
int holdMs = 0;
int waiting = 0;
unsigned generation = 0; // counts releases

bool Held(const char *node) {
    if (!node)
        return false;
    const size_t n = std::strlen(node), s = std::strlen(kSuffix);
    // The length test keeps the pointer inside the name: "a.hang.invalid" has 14 characters
    // against 13, so comparison starts at offset 1.
    return n >= s && strcasecmp(node + n - s, kSuffix) == 0;
}

// Blocks as a look-up whose name servers do not answer.
void Hold() {
    std::unique_lock<std::mutex> lock(mutex);
    // Remembering the number seen on entry frees this waiter even if Arm() runs again before it
    // wakes.
    const unsigned mine = generation;
    ++waiting;
    wake.wait_for(lock, std::chrono::milliseconds(holdMs), [mine] { return generation != mine; });
    --waiting;
}
} // namespace

void Arm(int ms) {
    const std::lock_guard<std::mutex> lock(mutex);
    holdMs = ms;
}

int Waiting() {
    const std::lock_guard<std::mutex> lock(mutex);
    return waiting;
}

void Release() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        holdMs = 0;
        ++generation;
    }
    wake.notify_all();
}

} // namespace testsupport::HangingResolver

extern "C" int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints,
                           struct addrinfo **res) {
    if (testsupport::HangingResolver::Held(node)) {
        testsupport::HangingResolver::Hold();
        return EAI_AGAIN;
    }
    using Fn = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    // RTLD_NEXT finds the next definition after this one; calling getaddrinfo by name would
    // recurse.
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, res);
}
