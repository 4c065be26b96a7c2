// Frees a block of 4 MB, as a helper's reply is freed once parsed, then asks for one of 512 KB, as
// the next reply's buffer is, and prints whether that one came from a mapping of its own ("mapped")
// or from the heap ("heap"). With "--kept" the application's setting is made first.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system/freed_memory.h"

namespace {

// Held where the compiler cannot see it unused, so that no allocation below is left out.
void* volatile held = nullptr;

void* touched(std::size_t size) {
    void* block = std::malloc(size);
    if (block) std::memset(block, 1, size);
    return block;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--kept") == 0) keepLargeBlocksInTheirOwnMappings();
    held = touched(4 << 20);
    std::free(held);
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    held = touched(512 << 10);
    const bool mapped = mallinfo2().hblkhd >= mappedBefore + (512 << 10);
    std::free(held);
    std::puts(mapped ? "mapped" : "heap");
    return 0;
}
