/*
 * Checks media ids by length first, so the later begin() + 2 stays in range.
 */
#include "context/media_id.h"

#include <algorithm>

bool validMediaID(std::string_view id) {
    if (id.size() != 26 || id.substr(0, 2) != "m_") return false;
    return std::all_of(id.begin() + 2, id.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}
