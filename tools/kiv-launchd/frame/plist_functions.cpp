// Opens libplist and binds its functions once per process, on the first property list read.

#include "frame/plist_functions.h"

#include <dlfcn.h>

#include "kiv_common/libplist_names.h"

namespace {

// Looks up libplist functions by name at run time and keeps them in one process-wide table.
// shared() opens the first library that loads, then bindAll passes the table's fields to bind,
// which stores the symbol addresses. A single missing symbol withholds the table, so callers get a
// complete one or nullptr.
template <class Function>
bool bind(void* library, Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

void* openLibrary() {
    for (const char* name : libplistFileNames) {
        // RTLD_NOW makes a library with unresolvable functions fail here, so that the next name is
        // tried, instead of failing at a later call.
        if (void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return library;
    }
    return nullptr;
}

bool bindAll(void* library, PlistFunctions& table) {
    return bind(library, table.freeNode, "plist_free") && bind(library, table.isBinary, "plist_is_binary") &&
           bind(library, table.fromXML, "plist_from_xml") && bind(library, table.fromBinary, "plist_from_bin") &&
           bind(library, table.nodeType, "plist_get_node_type") &&
           bind(library, table.dictionaryItem, "plist_dict_get_item") &&
           bind(library, table.stringValue, "plist_get_string_ptr") &&
           bind(library, table.boolValue, "plist_get_bool_val") &&
           bind(library, table.integerValue, "plist_get_uint_val") &&
           bind(library, table.arraySize, "plist_array_get_size") &&
           bind(library, table.arrayItem, "plist_array_get_item") &&
           bind(library, table.newDictionaryIterator, "plist_dict_new_iter") &&
           bind(library, table.nextDictionaryItem, "plist_dict_next_item");
}

}  // namespace

// The static initialiser runs once, even with concurrent first callers, and a failure is kept too:
// after one nullptr no later call tries again.
const PlistFunctions* PlistFunctions::shared() {
    // The library stays open for the life of the process: the bound functions point into it.
    static const PlistFunctions* const table = []() -> const PlistFunctions* {
        static PlistFunctions bound{};
        void* library = openLibrary();
        return library && bindAll(library, bound) ? &bound : nullptr;
    }();
    return table;
}
