#pragma once
// The libplist functions that the property-list code calls, bound at run time. Private to
// property_list.cpp: it brings in libplist's header only for the functions' exact types, and the
// helper never links libplist, so a direct call by mistake fails to link.
//
// The function types are those of the header the build is made against, which is the release the
// machine runs. The releases differ in what is bound here in two ways only: plist_from_memory
// gained an argument, so plist_from_xml and plist_from_bin are bound instead; and the functions
// that free a serialized buffer (plist_to_xml_free and plist_to_bin_free until 2.2, one
// plist_mem_free from 2.3), so `releaseBuffer` calls whichever the library has.

#include <plist/plist.h>

struct PlistLibrary {
    decltype(&plist_free) freeNode;
    decltype(&plist_is_binary) isBinary;
    decltype(&plist_from_xml) fromXML;
    decltype(&plist_from_bin) fromBinary;
    decltype(&plist_to_xml) toXML;
    decltype(&plist_to_bin) toBinary;
    // One of the two is bound: plist_mem_free, or plist_to_xml_free (which, like plist_to_bin_free,
    // frees the buffer with the C library's free).
    void (*freeMemory)(void*);
    void (*freeSerializedText)(char*);
    void releaseBuffer(char* buffer) const;

    decltype(&plist_get_node_type) nodeType;
    decltype(&plist_get_bool_val) boolValue;
    decltype(&plist_get_uint_val) integerValue;
    decltype(&plist_get_uid_val) uidValue;
    decltype(&plist_get_real_val) realValue;
    decltype(&plist_get_string_ptr) stringValue;
    decltype(&plist_get_data_ptr) dataValue;
    // Spelled out: libplist 2.7 marks the date calls deprecated for its Unix-date ones, which the
    // releases before it lack; the types are the same on every release.
    void (*dateValue)(plist_t node, int32_t* seconds, int32_t* microseconds);
    decltype(&plist_array_get_size) arraySize;
    decltype(&plist_array_get_item) arrayItem;
    decltype(&plist_dict_new_iter) newDictionaryIterator;
    decltype(&plist_dict_next_item) nextDictionaryItem;

    decltype(&plist_new_bool) newBool;
    decltype(&plist_new_uint) newInteger;
    decltype(&plist_new_real) newReal;
    decltype(&plist_new_string) newString;
    decltype(&plist_new_data) newData;
    plist_t (*newDate)(int32_t seconds, int32_t microseconds);  // spelled out, as dateValue
    decltype(&plist_new_array) newArray;
    decltype(&plist_array_append_item) appendArrayItem;
    decltype(&plist_new_dict) newDictionary;
    decltype(&plist_dict_set_item) setDictionaryItem;

    // The bound functions, or nullptr when no libplist opens or one of them is missing.
    static const PlistLibrary* shared();
};
