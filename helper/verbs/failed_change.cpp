// The one sentence of a change that failed and was put back.

#include "verbs/failed_change.h"

std::string failedChangeMessage(std::string_view what, std::string_view restored, std::string_view originalError) {
    std::string message(what);
    message.append(" failed. ").append(restored).append(" Original error: ").append(originalError);
    return message;
}
