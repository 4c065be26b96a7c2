#pragma once
// The helper's one error type: a sentence meant for the user, shown unchanged as the reply's message.

#include <stdexcept>
#include <string>

class HelperError : public std::runtime_error {
public:
    explicit HelperError(const std::string& message) : std::runtime_error(message) {}
    std::string description() const { return what(); }
};
