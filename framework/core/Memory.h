#pragma once
// The process's memory as the system sees it.

namespace fw {

// Hands the memory the allocator keeps free back to the system. After a big load whose
// temporary data are gone (a log read, a table built), so that the resident size is what
// stays in use, not the load's high-water mark.
void ReleaseFreedMemory();

// One heap for every thread. A worker that reads a log builds and frees a lot; with a heap of
// its own, what it freed stays with that heap, held for the worker alone. Done before main in
// every program that links this; a heap a thread made before stays in use.
void UseOneHeap();

} // namespace fw
