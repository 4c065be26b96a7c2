// Binds libplist once per process, on first use of a property list.

#include "platform/plist_library.h"

#include "kiv_common/libplist_names.h"
#include "platform/dynamic_library.h"

namespace {

// Looks up the libplist functions by name and keeps their addresses in one table for the life of
// the process. The first call of shared opens the library and binds the names; later calls return
// the same answer, a null one included, so a failed load is not tried again. One missing name
// withholds the whole table, so callers need to test only the pointer from shared, not each
// function.
bool bindAll(const DynamicLibrary& library, PlistLibrary& table) {
    return library.bind(table.freeNode, "plist_free") && library.bind(table.isBinary, "plist_is_binary") &&
           library.bind(table.fromXML, "plist_from_xml") && library.bind(table.fromBinary, "plist_from_bin") &&
           library.bind(table.toXML, "plist_to_xml") && library.bind(table.toBinary, "plist_to_bin") &&
           (library.bind(table.freeMemory, "plist_mem_free") ||
            library.bind(table.freeSerializedText, "plist_to_xml_free")) &&
           library.bind(table.nodeType, "plist_get_node_type") && library.bind(table.boolValue, "plist_get_bool_val") &&
           library.bind(table.integerValue, "plist_get_uint_val") && library.bind(table.uidValue, "plist_get_uid_val") &&
           library.bind(table.realValue, "plist_get_real_val") &&
           library.bind(table.stringValue, "plist_get_string_ptr") &&
           library.bind(table.dataValue, "plist_get_data_ptr") && library.bind(table.dateValue, "plist_get_date_val") &&
           library.bind(table.arraySize, "plist_array_get_size") &&
           library.bind(table.arrayItem, "plist_array_get_item") &&
           library.bind(table.newDictionaryIterator, "plist_dict_new_iter") &&
           library.bind(table.nextDictionaryItem, "plist_dict_next_item") &&
           library.bind(table.newBool, "plist_new_bool") && library.bind(table.newInteger, "plist_new_uint") &&
           library.bind(table.newReal, "plist_new_real") && library.bind(table.newString, "plist_new_string") &&
           library.bind(table.newData, "plist_new_data") && library.bind(table.newDate, "plist_new_date") &&
           library.bind(table.newArray, "plist_new_array") &&
           library.bind(table.appendArrayItem, "plist_array_append_item") &&
           library.bind(table.newDictionary, "plist_new_dict") &&
           library.bind(table.setDictionaryItem, "plist_dict_set_item");
}

}  // namespace

void PlistLibrary::releaseBuffer(char* buffer) const {
    // The second name is tried only when plist_mem_free did not bind, so in a table from shared a
    // null freeMemory means freeSerializedText is the bound one.
    if (freeMemory) {
        freeMemory(buffer);
    } else {
        freeSerializedText(buffer);
    }
}

const PlistLibrary* PlistLibrary::shared() {
    // A local static is initialized once even if threads arrive together, so none of them sees a
    // half-filled table.
    static const PlistLibrary* const table = [] () -> const PlistLibrary* {
        static const DynamicLibrary library{libplistFileNames};
        // Static because its address is returned and used after the initializer ends.
        static PlistLibrary bound{};
        return library.loaded() && bindAll(library, bound) ? &bound : nullptr;
    }();
    return table;
}
