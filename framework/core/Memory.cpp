#include "framework/core/Memory.h"

#include <cstdlib> // defines __GLIBC__ with the C library's headers

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fw {

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void UseOneHeap() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

namespace {
// Before main, so before any thread: a heap a thread made before stays in use by later threads.
const bool oneHeap = [] {
    UseOneHeap();
    return true;
}();
} // namespace

} // namespace fw
