#include "framework/core/Memory.h"

#include <cstdlib> // defines __GLIBC__ with the C library's headers

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Under AddressSanitizer the sanitizer's allocator serves every allocation: the C library's heap
// is left unset, and trimming it reads heaps that were never made.
#if defined(__SANITIZE_ADDRESS__)
#define FW_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FW_SANITIZER_HEAP 1
#endif
#endif

namespace fw {

void ReleaseFreedMemory() {
#if defined(__GLIBC__) && !defined(FW_SANITIZER_HEAP)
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
