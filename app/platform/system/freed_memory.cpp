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
