#pragma once
// Tests compare the exact sentence of a HelperError; this turns "throws X" into a value to compare.

#include <string>

#include "frame/helper_error.h"

// The message of the HelperError that `body` throws; "" when it throws none.
template <typename Body>
std::string helperErrorOf(Body&& body) {
    try {
        body();
    } catch (const HelperError& error) {
        return error.description();
    }
    return "";
}
