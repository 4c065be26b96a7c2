// Asks the C library's allocator one question and prints its answer. With "--kept" the
// application's settings are made first, as its main does before any thread starts.
//   large-block: frees a block of 4 MB, as a helper's reply is freed once parsed, then asks for
//     one of 512 KB, as the next reply's buffer is: did it come from a mapping of its own
//     ("mapped") or from the heap ("heap")?
//   thread-block: a new thread asks for a small block, as a worker parsing a reply does: did it
//     come from the main thread's heap ("main heap") or from another ("other heap")?
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/system/freed_memory.h"

namespace {

// Held where the compiler cannot see it unused, so that no allocation below is left out.
void* volatile held = nullptr;

void* touched(std::size_t size) {
    void* block = std::malloc(size);
    if (block) std::memset(block, 1, size);
    return block;
}

const char* largeBlockAnswer() {
    held = touched(4 << 20);
    std::free(held);
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    held = touched(512 << 10);
    const bool mapped = mallinfo2().hblkhd >= mappedBefore + (512 << 10);
    std::free(held);
    return mapped ? "mapped" : "heap";
}

// Whether the address lies in the main thread's heap, the "[heap]" line of the process's map.
bool inMainHeap(const void* address) {
    std::ifstream maps("/proc/self/maps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (std::string line; std::getline(maps, line);) {
        if (line.find("[heap]") == std::string::npos) continue;
        const std::uintptr_t low = std::stoull(line, nullptr, 16);
        const std::uintptr_t high = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
        return at >= low && at < high;
    }
    return false;
}

const char* threadBlockAnswer() {
    held = touched(64);  // the main thread's heap exists before the worker asks
    void* fromThread = nullptr;
    std::thread([&fromThread] { fromThread = touched(64); }).join();
    const bool main = inMainHeap(fromThread);
    std::free(fromThread);
    std::free(held);
    return main ? "main heap" : "other heap";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string question = argc > 1 ? argv[1] : "";
    if (argc > 2 && std::strcmp(argv[2], "--kept") == 0) {
        keepLargeBlocksInTheirOwnMappings();
        keepOneHeapForAllThreads();
    }
    if (question == "large-block") return std::puts(largeBlockAnswer()) < 0;
    if (question == "thread-block") return std::puts(threadBlockAnswer()) < 0;
    std::fputs("usage: kiv-allocator-probe large-block|thread-block [--kept]\n", stderr);
    return 2;
}
