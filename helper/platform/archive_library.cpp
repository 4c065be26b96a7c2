// Opens libarchive on first use and binds its functions.

#include "platform/archive_library.h"

#include <mutex>

#include "platform/dynamic_library.h"

namespace {

struct LoadedArchiveLibrary {
    DynamicLibrary library{"libarchive.so.13", "libarchive.13.dylib"};
    ArchiveFunctions functions;
    bool ready = false;

    LoadedArchiveLibrary() {
        bool bound = library.loaded();
#define KIV_ARCHIVE_BIND(name) bound = bound && library.bind(functions.name, #name);
        KIV_ARCHIVE_FUNCTIONS(KIV_ARCHIVE_BIND)
#undef KIV_ARCHIVE_BIND
        ready = bound;
    }
};

}  // namespace

const ArchiveFunctions* archiveFunctions() {
    static std::once_flag once;
    static const LoadedArchiveLibrary* loaded = nullptr;
    // Never freed: the library stays open for the life of the process, like a linked library.
    std::call_once(once, [] { loaded = new LoadedArchiveLibrary(); });
    return loaded->ready ? &loaded->functions : nullptr;
}
