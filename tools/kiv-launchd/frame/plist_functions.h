#pragma once
// The libplist functions that job_property_list.cpp calls, opened on first use: only bootstrap reads
// property lists, so the other verbs (run many times per helper command) never load the library.
// libplist's header is included for the functions' exact types only; the program does not link it.
//
// The function types are those of the header the build is made against, the release the machine
// runs; plist_from_xml and plist_from_bin are bound rather than plist_from_memory, whose argument
// list differs between libplist-2.0 releases.

#include <plist/plist.h>

struct PlistFunctions {
    decltype(&plist_free) freeNode;
    decltype(&plist_is_binary) isBinary;
    decltype(&plist_from_xml) fromXML;
    decltype(&plist_from_bin) fromBinary;
    decltype(&plist_get_node_type) nodeType;
    decltype(&plist_dict_get_item) dictionaryItem;
    // The string's own bytes and length: plist_get_string_val aborts on a string holding a NUL.
    decltype(&plist_get_string_ptr) stringValue;
    decltype(&plist_get_bool_val) boolValue;
    decltype(&plist_get_uint_val) integerValue;
    decltype(&plist_array_get_size) arraySize;
    decltype(&plist_array_get_item) arrayItem;
    decltype(&plist_dict_new_iter) newDictionaryIterator;
    decltype(&plist_dict_next_item) nextDictionaryItem;

    // The bound functions, opened once per process; nullptr when no libplist-2.0 opens or one of
    // the functions is missing from it.
    static const PlistFunctions* shared();
};
