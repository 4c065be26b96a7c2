/*
 * Throws an error naming the flag when a value is exactly "." or "..".
 */
#include "frame/route_segment_option.h"

#include "frame/helper_error.h"

void requireRouteSegmentValue(const std::string& flag, const std::string& value) {
    if (value == "." || value == "..") {
        throw HelperError("The value of " + flag + " cannot be \".\" or \"..\".");
    }
}
