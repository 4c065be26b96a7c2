#include "platform/system/freed_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void returnFreedMemory() {
#if defined(__GLIBC__)
    // 0 keeps no padding at the top of the heap; free pages within it are given back too.
    malloc_trim(0);
#endif
}

void keepLargeBlocksInTheirOwnMappings() {
#if defined(__GLIBC__)
    // The library's own starting size; setting it at all keeps it, and the heap's top is given
    // back past its default 128 KB for good too.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void keepOneHeapForAllThreads() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}
