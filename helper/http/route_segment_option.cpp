/*
 * Compares the whole value with the two dot segments, so "...", "a..b" and an empty value pass.
 */
#include "http/route_segment_option.h"

#include <string>

#include "frame/helper_error.h"

void requireRouteSegmentValue(std::string_view flag, std::string_view value) {
    if (value == "." || value == "..") {
        throw HelperError("The value of " + std::string(flag) + " cannot be \".\" or \"..\".");
    }
}
