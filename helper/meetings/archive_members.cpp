/*
 * Narrows a looked-up member to an array of objects; one element of another type rejects the whole
 * list instead of being skipped.
 */
#include "meetings/archive_members.h"

#include <algorithm>

#include "frame/json_members.h"

const nlohmann::json* archiveObjectListMember(const nlohmann::json* object, std::string_view key) {
    const nlohmann::json* list = anyMember(object, key);
    if (list == nullptr || !list->is_array()) return nullptr;
    const bool objectsOnly =
        std::all_of(list->begin(), list->end(), [](const nlohmann::json& item) { return item.is_object(); });
    return objectsOnly ? list : nullptr;
}
