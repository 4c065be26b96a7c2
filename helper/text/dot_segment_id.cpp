#include "text/dot_segment_id.h"

#include "frame/helper_error.h"

void refuseDotSegmentID(std::string_view id) {
    if (id == "." || id == "..") throw HelperError("The value of --id cannot be \".\" or \"..\".");
}
